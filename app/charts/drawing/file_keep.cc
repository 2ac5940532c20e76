/*
 * Stores a list of text fields as one file and reads it back. WriteField gathers text in out_ and
 * Close encodes and commits it; OpenRead loads and decodes a whole file into in_, from which
 * ReadField takes one field after another. The mode decides which of the two works: in the wrong
 * mode ReadField reports the end and WriteField fails.
 */
#include "app/charts/drawing/file_keep.h"

#include <sys/stat.h>

#include <utility>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace {

constexpr wchar_t kFieldEnd = 0x001E;

}  // namespace

std::string CFileKeep::ToNativePath(const std::wstring& path) {
  return sysapi::NativePath(path);
}

CFileKeep::CFileKeep() = default;

CFileKeep::~CFileKeep() = default;

bool CFileKeep::OpenWrite(const std::wstring& path, const std::wstring& code, int period) {
  // Close may still have to store an earlier file under the old path_, so it must run before path_
  // changes.
  Close();
  path_ = ToNativePath(path);
  out_.clear();
  mode_ = Mode::kWriting;
  return true;
}

bool CFileKeep::OpenRead(const std::wstring& path, const std::wstring& code, int period) {
  Close();
  std::string native = ToNativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
    return false;
  // The size is checked again after reading, because the file can grow between the two calls.
  std::string bytes;
  if (!sysapi::ReadFileToString(native, &bytes) || bytes.size() > kMaxFileBytes)
    return false;
  return OpenReadBytes(bytes);
}

bool CFileKeep::OpenReadBytes(std::string_view bytes) {
  Close();
  in_ = DecodeFileText(bytes);
  in_pos_ = 0;
  mode_ = Mode::kReading;
  return true;
}

bool CFileKeep::Close() {
  Mode mode = mode_;
  mode_ = Mode::kClosed;
  in_.clear();
  in_.shrink_to_fit();
  in_pos_ = 0;
  if (mode != Mode::kWriting)
    return true;
  std::string bytes = EncodeFileText(out_);
  out_.clear();
  if (Commit(path_, bytes))
    return true;
  // Stays until TakeUnsaved fetches it or another failed store replaces it; a later successful
  // store does not clear it.
  unsaved_ = std::move(bytes);
  return false;
}

FieldRead CFileKeep::ReadField(std::wstring* field, size_t capacity) {
  field->clear();
  if (mode_ != Mode::kReading)
    return FieldRead::kEnd;
  // |capacity| counts a closing null as a C buffer would: with 4, the field "abcde" yields "abc"
  // and kTooLong.
  size_t keep = capacity > 0 ? capacity - 1 : 0;
  size_t end = in_.find(kFieldEnd, in_pos_);
  // Text after the last separator is still handed over, together with kEnd.
  if (end == std::wstring::npos) {
    field->assign(in_, in_pos_, std::min(keep, in_.size() - in_pos_));
    in_pos_ = in_.size();
    return FieldRead::kEnd;
  }
  size_t length = end - in_pos_;
  field->assign(in_, in_pos_, std::min(keep, length));
  // Skips the whole field even when it was cut short, so the next read starts at the next field.
  in_pos_ = end + 1;
  return length > keep ? FieldRead::kTooLong : FieldRead::kField;
}

bool CFileKeep::WriteField(std::wstring_view text) {
  if (mode_ != Mode::kWriting)
    return false;
  for (wchar_t c : text) {
    // A carriage return already in the text survives: CR LF is stored as CR CR LF, and decoding
    // drops only the one directly before the line feed.
    if (c == L'\n')
      out_.push_back(L'\r');
    out_.push_back(c);
  }
  out_.push_back(kFieldEnd);
  return true;
}

std::string CFileKeep::TakeUnsaved() {
  return std::exchange(unsaved_, std::string());
}

bool CFileKeep::Commit(const std::string& path, std::string_view bytes) {
  return committer_ ? committer_(path, bytes) : CommitAtomically(path, bytes);
}

void CFileKeep::set_committer(Committer committer) {
  committer_ = std::move(committer);
}

bool CFileKeep::CommitAtomically(const std::string& path, std::string_view bytes) {
  size_t slash = path.rfind('/');
  // A path without a folder part, or directly under the root, has no folder to create.
  if (slash != std::string::npos && slash > 0) {
    std::string folder = path.substr(0, slash);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 && !sysapi::CreateDirectories(folder))
      return false;
  }
  return sysapi::WriteFileAtomically(path, bytes);
}

std::string CFileKeep::EncodeFileText(std::wstring_view text) {
  std::string bytes = "\xFF\xFE";
  bytes += sysapi::WideToUtf16Le(text);
  return bytes;
}

std::wstring CFileKeep::DecodeFileText(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE)
    bytes.remove_prefix(2);
  std::wstring text = sysapi::Utf16LeToWide(bytes);
  // Text mode: carriage return plus line feed is one line feed.
  size_t out = 0;
  // Compacts in place; |out| cannot overtake |i|, so no unread character is overwritten.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
      continue;
    text[out++] = text[i];
  }
  text.resize(out);
  return text;
}
