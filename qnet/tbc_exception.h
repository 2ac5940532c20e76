#ifndef QNET_TBC_EXCEPTION_H_
#define QNET_TBC_EXCEPTION_H_

#include <stdexcept>
#include <string>

namespace qnet {

// Errors of the TBC codec. Each carries one text, returned by what(). The
// codec throws them; callers catch at the call that decodes, log once and
// report failure, so none leaves a module.
class TbcException : public std::runtime_error {
 public:
  explicit TbcException(const std::string& what) : std::runtime_error(what) {}
};

// Buffer overflow and other decode errors.
class TbcDecodeException : public TbcException {
 public:
  explicit TbcDecodeException(const std::string& what) : TbcException(what) {}
};

// The field's type cannot be converted to the requested one, or the type
// code is invalid.
class TbcDecodeMismatch : public TbcDecodeException {
 public:
  explicit TbcDecodeMismatch(const std::string& what) : TbcDecodeException(what) {}
};

// A required field is missing.
class TbcDecodeRequireNotExist : public TbcDecodeException {
 public:
  explicit TbcDecodeRequireNotExist(const std::string& what) : TbcDecodeException(what) {}
};

// A size or length is out of range (also thrown by the writer for an
// over-long string).
class TbcDecodeInvalidValue : public TbcDecodeException {
 public:
  explicit TbcDecodeInvalidValue(const std::string& what) : TbcDecodeException(what) {}
};

namespace internal {

// Formats an exception text the way the codec always has: into a fixed buffer
// of |buffer_size| characters (64 or 128), cut to fit.
std::string TbcFormat(size_t buffer_size, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace internal

}  // namespace qnet

#endif  // QNET_TBC_EXCEPTION_H_
