// The file list of an upgrade, md5.txt: one line per file with its MD5 as
// four 32-bit state words, its size as low and high word and its path below
// the installation ("\bin\VSKAControl"). The list comes with a detached
// Ed25519 signature, md5.txt.sig, checked against the installation's public
// key before any entry is read. A file counts only when its size and MD5
// match the list.
//
// Files are reached only below an open folder, one path part at a time and
// never through a symbolic link (O_NOFOLLOW), so that no listed path and no
// link planted in a folder leads outside the installation or the cache.
// Pure functions over the given descriptors; any thread.
#ifndef UPDATER_FILE_LIST_H_
#define UPDATER_FILE_LIST_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace updater {

enum UpdateFileState {
  Installed = 0,  // The installed file matches, or the listed size is 0.
  Cached = 1,     // A matching copy waits in the cache folder.
  Missing = 2,    // To be downloaded.
};

struct UpdateFileEntry {
  uint32_t md5Words[4] = {};
  uint32_t sizeHigh = 0;
  uint32_t sizeLow = 0;
  std::wstring relativePath;       // As listed.
  std::vector<std::string> parts;  // Its checked parts, UTF-8.
  int state = Missing;
  uint64_t size() const { return (uint64_t{sizeHigh} << 32) | sizeLow; }
  // The path below a folder, "/"-joined ("bin/VSKAControl").
  std::string JoinedPath() const;
};

using UpdateFileList = std::vector<std::unique_ptr<UpdateFileEntry>>;

// The largest list and signature the updater reads.
constexpr uint64_t kMaxListBytes = 4 << 20;
constexpr uint64_t kMaxSignatureBytes = 4096;

// Splits a listed path at "\" and at "/". True when it begins with a
// separator and every part is a plain name: not empty, not "." or "..",
// without ":" or a zero character. |*parts| receives them (UTF-8).
bool SplitListedPath(const std::wstring& path, std::vector<std::string>* parts);

// Reads md5.txt (GBK text): white space at both ends removed, lines split
// at CR LF, reading stops at the first empty line. Every line must be 32
// hexadecimal digits, a tab, 16 hexadecimal digits, a tab and a path;
// anything else (a page of HTML, a truncated line) refuses the whole list.
// An entry whose path fails SplitListedPath is dropped (|*dropped| counts
// them). False for an empty list or a line of another form (|*why| says
// which); |*list| then stays empty.
bool ParseMd5List(const std::string& bytes, UpdateFileList* list, int* dropped, std::string* why);

// True when |signature| (64 bytes) is the Ed25519 signature of |list| under
// the public key in the PEM file |key_path|. |*why| says why not.
bool VerifyListSignature(const std::string& list,
                         const std::string& signature,
                         const std::string& key_path,
                         std::string* why);

// The MD5 state words (digest bytes 4k..4k+3 little-endian) and size of
// the open file |fd|, read from its start. False on a read error.
bool Md5OfFile(int fd, uint32_t words[4], uint64_t* size);

// Opens the folder |parts| below |root_fd| (O_DIRECTORY | O_NOFOLLOW at
// every step), creating missing folders with |mode| when |create|. -1 with
// errno set on failure (ELOOP for a link on the way).
int OpenFolderBelow(int root_fd, const std::vector<std::string>& parts, bool create, int mode);
// Opens the file of |parts| below |root_fd| with |flags| | O_NOFOLLOW (its
// folders created 0755 when |flags| has O_CREAT). -1 on failure.
int OpenFileBelow(int root_fd, const std::vector<std::string>& parts, int flags, int mode);

// 1 when the regular file of |parts| below |root_fd| has the entry's size
// and MD5, else 0.
int CompareFileMd5(int root_fd, const UpdateFileEntry& entry);
// The same on an open file: its type, size and MD5.
bool FileMatchesEntry(int fd, const UpdateFileEntry& entry);

// Installed when the installed file matches, else Cached when the cached
// copy does, else Missing.
UpdateFileState GetUpdateFileState(int install_fd, int cache_fd, const UpdateFileEntry& entry);

// The MD5 words of |bytes| as md5.txt writes them (the "abc" example:
// "98500190b04fd23c7d3f96d6727fe128").
std::string Md5WordsHex(const std::string& bytes);

}  // namespace updater

#endif  // UPDATER_FILE_LIST_H_
