/*
 * Parses the file list into entries, checks its signature and decides whether a file on disk
 * matches an entry. ParseMd5List fills an entry's digest words, sizes and path parts;
 * OpenFileBelow walks those parts folder by folder, and FileMatchesEntry compares the opened file
 * with the entry. GetUpdateFileState runs that chain on the installed folder and then on the
 * cache. Parsing does not check the signature itself, so a caller has to run VerifyListSignature
 * on the same raw bytes first. No state is shared except a read buffer per thread.
 */
#include "updater/file_list.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "platform/sysapi/encoding.h"

namespace updater {
namespace {

// Reads exactly eight digits starting at |at| without a bounds check, so the caller must know that
// text[at + 7] exists. The first digit ends up highest: "0000001a" gives 26.
bool ParseHexWord(const std::wstring& text, size_t at, uint32_t* word) {
  uint32_t value = 0;
  for (size_t i = at; i < at + 8; ++i) {
    const wchar_t c = text[i];
    uint32_t digit;
    if (c >= L'0' && c <= L'9')
      digit = c - L'0';
    else if (c >= L'a' && c <= L'f')
      digit = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
      digit = c - L'A' + 10;
    else
      return false;
    value = value << 4 | digit;
  }
  *word = value;
  return true;
}

std::wstring Trim(const std::wstring& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::iswspace(text[a]))
    ++a;
  while (b > a && std::iswspace(text[b - 1]))
    --b;
  return text.substr(a, b - a);
}

void WordsOfDigest(const unsigned char digest[16], uint32_t words[4]) {
  for (int k = 0; k < 4; ++k) {
    // The lowest byte comes first: the MD5 of "abc" begins 90 01 50 98, which gives the word
    // 0x98500190. The casts come before the shifts so that a byte of 0x80 or more is not shifted
    // into the sign bit of an int.
    words[k] = uint32_t{digest[4 * k]} | uint32_t{digest[4 * k + 1]} << 8 |
               uint32_t{digest[4 * k + 2]} << 16 | uint32_t{digest[4 * k + 3]} << 24;
  }
}

}  // namespace

std::string UpdateFileEntry::JoinedPath() const {
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty())
      path += '/';
    path += part;
  }
  return path;
}

bool SplitListedPath(const std::wstring& path, std::vector<std::string>* parts) {
  parts->clear();
  if (path.empty() || (path[0] != L'\\' && path[0] != L'/'))
    return false;
  std::vector<std::string> out;
  size_t start = 1;
  while (true) {
    size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos)
      end = path.size();
    const std::wstring part = path.substr(start, end - start);
    // The explicit length 2 keeps the zero character in the search set; without it the constructor
    // would stop at the zero and look for ":" alone.
    if (part.empty() || part == L"." || part == L".." ||
        part.find_first_of(std::wstring(L":\0", 2)) != std::wstring::npos)
      return false;
    out.push_back(sysapi::WideToUtf8(part));
    if (end == path.size())
      break;
    start = end + 1;
  }
  *parts = std::move(out);
  return true;
}

bool ParseMd5List(const std::string& bytes, UpdateFileList* list, int* dropped, std::string* why) {
  list->clear();
  if (dropped != nullptr)
    *dropped = 0;
  const std::wstring text = Trim(sysapi::GbkToWide(bytes));
  if (text.empty()) {
    *why = "the list is empty";
    return false;
  }
  // Entries gather here and reach |*list| only after the last line, so a bad line halfway through
  // leaves no partial list behind.
  UpdateFileList parsed;
  size_t start = 0;
  int line_number = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos)
      end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r')
      line.pop_back();
    start = end + 1;
    ++line_number;
    if (line.empty())
      break;
    auto entry = std::make_unique<UpdateFileEntry>();
    // The two digit fields and two tabs take 50 characters, so the size test demands at least one
    // character of path. It comes first and keeps the indexing here and in ParseHexWord inside the
    // line.
    bool ok = line.size() > 32 + 1 + 16 + 1 && line[32] == L'\t' && line[49] == L'\t';
    for (int k = 0; ok && k < 4; ++k)
      ok = ParseHexWord(line, 8 * k, &entry->md5Words[k]);
    // The low word is listed before the high one: "0000040000000000" is low 0x400 and high 0, a
    // size of 1024 bytes.
    ok = ok && ParseHexWord(line, 33, &entry->sizeLow) && ParseHexWord(line, 41, &entry->sizeHigh);
    if (!ok) {
      *why = "line " + std::to_string(line_number) + " is not an entry of a file list";
      return false;
    }
    entry->relativePath = Trim(line.substr(50));
    if (!SplitListedPath(entry->relativePath, &entry->parts)) {
      if (dropped != nullptr)
        ++*dropped;
      continue;
    }
    parsed.push_back(std::move(entry));
  }
  *list = std::move(parsed);
  return true;
}

bool VerifyListSignature(const std::string& list,
                         const std::string& signature,
                         const std::string& key_path,
                         std::string* why) {
  FILE* file = std::fopen(key_path.c_str(), "re");
  if (file == nullptr) {
    *why = "no public key " + key_path;
    return false;
  }
  EVP_PKEY* key = PEM_read_PUBKEY(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (key == nullptr) {
    *why = "the public key " + key_path + " does not read";
    return false;
  }
  bool ok = false;
  if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
    *why = "the public key is not an Ed25519 key";
  } else if (signature.size() != 64) {
    *why = "the signature is not 64 bytes";
  } else {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named, and it verifies the whole message in
    // one call rather than in updates.
    ok = ctx != nullptr && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
         EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), reinterpret_cast<const unsigned char*>(list.data()),
                          list.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
      *why = "the signature does not verify";
  }
  EVP_PKEY_free(key);
  return ok;
}

bool Md5OfFile(int fd, uint32_t words[4], uint64_t* size) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) {
    EVP_MD_CTX_free(ctx);
    return false;
  }
  // Kept per thread, so that hashing many files allocates the 1 MiB once and threads do not share
  // it.
  static thread_local std::vector<char> buffer(1 << 20);
  uint64_t total = 0;
  off_t at = 0;
  bool ok = true;
  for (;;) {
    // Reading by position leaves the descriptor's own offset alone, so the caller can go on using
    // it, and the digest covers the file from byte 0 wherever that offset stands.
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ok = false;
      break;
    }
    if (n == 0)
      break;
    EVP_DigestUpdate(ctx, buffer.data(), static_cast<size_t>(n));
    total += static_cast<uint64_t>(n);
    at += n;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ok = ok && EVP_DigestFinal_ex(ctx, digest, &length) == 1 && length == 16;
  EVP_MD_CTX_free(ctx);
  if (!ok)
    return false;
  WordsOfDigest(digest, words);
  *size = total;
  return true;
}

int OpenFolderBelow(int root_fd, const std::vector<std::string>& parts, bool create, int mode) {
  // Works on a duplicate, because the loop closes each folder after stepping below it and
  // |root_fd| belongs to the caller. With no parts the duplicate itself is returned; the caller
  // closes the result in either case.
  int fd = ::fcntl(root_fd, F_DUPFD_CLOEXEC, 0);
  for (const std::string& part : parts) {
    if (fd < 0)
      return -1;
    int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST means someone else made the name in between. The second open applies the same
      // flags, so a link or a plain file under that name still fails.
      if (::mkdirat(fd, part.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST)
        next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // close may change errno, and callers need the reason of the failed open.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    fd = next;
  }
  return fd;
}

int OpenFileBelow(int root_fd, const std::vector<std::string>& parts, int flags, int mode) {
  if (parts.empty()) {
    errno = EINVAL;
    return -1;
  }
  const std::vector<std::string> folders(parts.begin(), parts.end() - 1);
  const int dir = OpenFolderBelow(root_fd, folders, (flags & O_CREAT) != 0, 0755);
  if (dir < 0)
    return -1;
  const int fd = ::openat(dir, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
  const int saved = errno;
  ::close(dir);
  errno = saved;
  return fd;
}

bool FileMatchesEntry(int fd, const UpdateFileEntry& entry) {
  struct stat st {};
  // The cheap checks come first, so a file of the wrong type or length is never hashed. The size
  // is compared again below with the bytes actually read, in case the file changed meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) != entry.size())
    return false;
  uint32_t words[4];
  uint64_t size = 0;
  return Md5OfFile(fd, words, &size) && size == entry.size() &&
         std::memcmp(words, entry.md5Words, sizeof(words)) == 0;
}

int CompareFileMd5(int root_fd, const UpdateFileEntry& entry) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the type check
  // then turns it down.
  const int fd = OpenFileBelow(root_fd, entry.parts, O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0)
    return 0;
  const bool match = FileMatchesEntry(fd, entry);
  ::close(fd);
  return match ? 1 : 0;
}

UpdateFileState GetUpdateFileState(int install_fd, int cache_fd, const UpdateFileEntry& entry) {
  if (CompareFileMd5(install_fd, entry) == 1)
    return Installed;
  if (CompareFileMd5(cache_fd, entry) == 1)
    return Cached;
  return Missing;
}

std::string Md5WordsHex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  uint32_t words[4];
  WordsOfDigest(digest, words);
  char hex[33];
  std::snprintf(hex, sizeof(hex), "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
  return hex;
}

}  // namespace updater
