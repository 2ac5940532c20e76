/*
 * Helpers that build folder chains, convert, format and split text, read files and inflate
 * buffers. They share no state; each works only on its arguments. InflateBuffer validates its
 * arguments and picks the header format, then leaves the zlib loop to InflateWith and maps the
 * outcome to the public result codes.
 */
#include "datacenter/dc_file_util.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

namespace data_center {
namespace {

constexpr size_t kMaxPath = 260;

// Keeps corrupt data apart from other failures, because only kDataError makes InflateBuffer try
// again without a header.
enum class InflateStatus { kOk, kOutputFull, kDataError, kError };

// Makes one complete attempt in the format that |window_bits| selects. Once inflateInit2 has
// succeeded, the loop leaves only by break, so inflateEnd releases the zlib state on each outcome;
// a return inside the loop would leak it.
InflateStatus InflateWith(int window_bits,
                          const unsigned char* input,
                          uint32_t input_length,
                          unsigned char* output,
                          uint32_t capacity,
                          uint32_t* produced) {
  z_stream zs = {};
  if (inflateInit2(&zs, window_bits) != Z_OK)
    return InflateStatus::kError;
  zs.next_in = const_cast<Bytef*>(input);
  zs.avail_in = input_length;
  zs.next_out = output;
  zs.avail_out = capacity;
  InflateStatus status;
  for (;;) {
    uLong in_before = zs.total_in, out_before = zs.total_out;
    int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      status = InflateStatus::kOk;
      break;
    }
    if (rc == Z_DATA_ERROR) {
      status = InflateStatus::kDataError;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      status = InflateStatus::kError;
      break;
    }
    // A full output alone does not end the loop: when the data fit exactly, one more call may
    // still read the stream's trailer and return Z_STREAM_END. Only a call that moves neither
    // input nor output, or Z_BUF_ERROR, counts as stuck.
    bool progress = zs.total_in != in_before || zs.total_out != out_before;
    if (!progress || rc == Z_BUF_ERROR) {
      // Stuck: either the output is full or the input ended early.
      status = zs.avail_out == 0 ? InflateStatus::kOutputFull : InflateStatus::kError;
      break;
    }
  }
  *produced = static_cast<uint32_t>(zs.total_out);
  inflateEnd(&zs);
  return status;
}

}  // namespace

bool CreateDirectories(const wchar_t* path) {
  if (path == nullptr)
    return false;
  std::wstring copy(path);
  // The loop below creates a folder only when it reaches a separator, so without a trailing one
  // the last folder would be missed. "a/b" becomes "a/b/" and yields the prefixes "a/" and "a/b/".
  if (copy.empty() || (copy.back() != L'\\' && copy.back() != L'/'))
    copy.push_back(L'/');
  // The 1 is for the terminating NUL: 259 characters including the separator pass, 260 are
  // refused.
  if (copy.size() + 1 > kMaxPath)
    return false;
  for (size_t i = 0; i < copy.size(); ++i) {
    if (copy[i] != L'\\' && copy[i] != L'/')
      continue;
    std::string prefix = sysapi::NativePath(copy.substr(0, i + 1));
    struct stat st;
    if (::stat(prefix.c_str(), &st) == 0)
      continue;
    // EEXIST is accepted because another thread or process may create the folder between the stat
    // and this call.
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

std::string Utf8ToAnsi(const std::string& utf8) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  std::string text = sysapi::Utf8ToGbk(utf8.substr(0, utf8.find('\0')));
  return text.substr(0, text.find('\0'));
}

void FormatWithQuarterMark(std::string* out, double value, int32_t period) {
  std::string text = sysapi::FormatA("%.2f", value);
  switch (period) {
    case 3:
      text += "\xA2\xD9";  // ①
      break;
    case 6:
      text += "\xA2\xDA";  // ②
      break;
    case 9:
      text += "\xA2\xDB";  // ③
      break;
    case 12:
      text += "\xA2\xDC";  // ④
      break;
    default:
      break;
  }
  // The mark's two bytes count too: 1e18 prints as 22 characters and fits alone, but with a mark
  // it needs 25 bytes including the NUL and is cleared.
  if (text.size() + 1 > 24)
    text.clear();
  *out = std::move(text);
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  // An empty delimiter would be found at |pos| each time without advancing, so the loop below
  // would never end.
  if (delimiter.empty()) {
    if (!text.empty())
      pieces.push_back(text);
    return pieces;
  }
  size_t pos = 0;
  for (;;) {
    size_t found = text.find(delimiter, pos);
    if (found == std::string::npos)
      break;
    pieces.push_back(text.substr(pos, found - pos));
    pos = found + delimiter.size();
  }
  // "a,,b," split at "," gives "a", "" and "b"; |pos| then equals the size and no empty last piece
  // is added.
  if (pos < text.size())
    pieces.push_back(text.substr(pos));
  return pieces;
}

bool ReadWholeFile(const wchar_t* path, std::string* bytes) {
  if (path == nullptr || bytes == nullptr)
    return false;
  return sysapi::ReadFileToString(sysapi::NativePath(path), bytes);
}

int32_t InflateBuffer(const unsigned char* input,
                      uint32_t input_length,
                      unsigned char* output,
                      uint32_t* output_length) {
  if (input == nullptr || output == nullptr || output_length == nullptr || *output_length == 0)
    return kInflateError;
  uint32_t produced = 0;
  // 15 + 32: a zlib or gzip header, detected.
  InflateStatus status =
      InflateWith(15 + 32, input, input_length, output, *output_length, &produced);
  // Headerless deflate fails the header check as a data error. The second attempt restarts at the
  // first input byte and overwrites the output from its beginning; |*output_length| still holds
  // the full capacity, as it changes only on success.
  if (status == InflateStatus::kDataError)
    status = InflateWith(-15, input, input_length, output, *output_length, &produced);
  switch (status) {
    case InflateStatus::kOk:
      *output_length = produced;
      return kInflateOk;
    case InflateStatus::kOutputFull:
      return kInflateOutputFull;
    default:
      return kInflateError;
  }
}

}  // namespace data_center
