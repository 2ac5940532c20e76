/*
 * Reads zip archives from a file or a memory copy and unpacks entries to disk or to a string.
 * Opening locates the end record and the central directory; ReadCentral then turns an index into
 * checked header data, GetEntry derives the name, attributes and times shown to callers, and
 * Decode streams the contents to a sink while counting bytes and computing the CRC. Extraction
 * goes through PrepareEntry, which settles the target and makes folders, and WriteEntry, which
 * fills a temporary file that is put in place afterwards. Header lookups change the offset list
 * and the entry cache, so they run on one thread, while ReadAt, Decode and WriteEntry are const
 * and run on several. The functions at the end wrap a reader in a handle and check it before each
 * call.
 */
#include "platform/sysapi/zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include <boost/endian/conversion.hpp>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace zip {
namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kEndSearchSpan = 65535;
constexpr size_t kChunk = 16384;
// FILETIME counts 100 ns steps from 1601; this is the count at 1 January 1970, the bridge between
// the two time scales below.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

// Zip fields are stored least significant byte first.
using boost::endian::load_little_u16;
using boost::endian::load_little_u32;

bool IsSeparator(wchar_t c) {
  return c == L'/' || c == L'\\';
}

bool HasDrive(std::wstring_view s) {
  return s.size() >= 2 && s[1] == L':' &&
         ((s[0] >= L'A' && s[0] <= L'Z') || (s[0] >= L'a' && s[0] <= L'z'));
}

// Checks lead bytes and continuation bytes, which is what GetEntry needs to choose between UTF-8
// and GBK. Example: the GBK pair C4 E3 starts like a two-byte sequence, but E3 & C0 is C0 and not
// 80, so the name is not UTF-8. An empty string passes.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size())
      return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        return false;
    }
    i += len;
  }
  return true;
}

// Removes drive prefixes, leading separators and everything up to and
// including the last ".." component until nothing changes.
std::wstring SanitizeName(std::wstring name) {
  // One pass is not enough, because each removal can expose another prefix. "C:\..\x" loses its
  // drive, then its separator, then "..", which leaves "\x"; the second pass takes the separator
  // and the third finds "x" unchanged. The result can be empty.
  for (;;) {
    std::wstring before = name;
    if (HasDrive(name))
      name.erase(0, 2);
    if (!name.empty() && IsSeparator(name[0]))
      name.erase(0, 1);
    size_t cut = std::wstring::npos;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
      // A component counts only when it is exactly two dots between separators or at the ends, so
      // "a..b" and "..." are kept. The scan does not stop at the first match, so cut ends after
      // the last one: "a/../../b" gives 7 and leaves "/b".
      if (name[i] == L'.' && name[i + 1] == L'.' && (i == 0 || IsSeparator(name[i - 1])) &&
          (i + 2 == name.size() || IsSeparator(name[i + 2])))
        cut = i + 2;
    }
    if (cut != std::wstring::npos)
      name.erase(0, cut);
    if (name == before)
      return name;
  }
}

// Times before 1970 work too: the unsigned arithmetic wraps, so -1 second comes out as 10000000
// steps below the epoch.
uint64_t UnixToFileTime(int64_t seconds) {
  return static_cast<uint64_t>(seconds) * 10000000ULL + kUnixEpochAsFileTime;
}

// DOS date and time, taken as local time, as a UTC FILETIME.
uint64_t DosToFileTime(uint16_t date, uint16_t time) {
  // The date packs years since 1980, month and day in 7, 4 and 5 bits: 0x5821 gives 44, 1 and 1,
  // so 1 January 2024. Seconds are stored halved. mktime normalises odd fields, so a zero date
  // becomes 30 November 1979 and is not an error.
  struct tm tm = {};
  tm.tm_year = 1980 + (date >> 9) - 1900;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  // A negative value makes mktime work out for itself whether daylight saving time applied on that
  // date.
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  return UnixToFileTime(t == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(t));
}

struct timespec FileTimeToTimespec(uint64_t ft) {
  struct timespec ts = {};
  int64_t hundred_ns = static_cast<int64_t>(ft - kUnixEpochAsFileTime);
  // Anything before 1970 is clamped to the epoch, which also discards the wrapped difference
  // computed above and keeps tv_nsec from going negative.
  if (ft < kUnixEpochAsFileTime)
    hundred_ns = 0;
  ts.tv_sec = static_cast<time_t>(hundred_ns / 10000000);
  ts.tv_nsec = static_cast<long>((hundred_ns % 10000000) * 100);
  return ts;
}

// Traditional PKWARE encryption.
class ZipCrypto {
 public:
  ZipCrypto() {
    // Keyed with the archive's password, which is always empty here.
  }
  // The key state advances with each plain byte, so one object serves one entry and must see all
  // its encrypted bytes once, in order, starting with the 12-byte header. Skipping or repeating a
  // byte garbles everything after it.
  unsigned char Decrypt(unsigned char c) {
    unsigned temp = (keys_[2] & 0xFFFF) | 2;
    unsigned char plain = static_cast<unsigned char>(c ^ ((temp * (temp ^ 1)) >> 8));
    Update(plain);
    return plain;
  }

 private:
  // A bare table step, without the inversion that zlib's crc32() applies before and after, so that
  // function cannot stand in for it.
  static uint32_t Crc(uint32_t crc, unsigned char b) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  }
  void Update(unsigned char c) {
    keys_[0] = Crc(keys_[0], c);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }
  uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};
};

bool CreateFolders(const std::string& path) {
  // Level by level, so that every missing parent is made.
  for (size_t i = 1; i <= path.size(); ++i) {
    // A prefix ends at each '/' and at the end of the path. Starting at 1 keeps the root's own
    // slash from producing an empty prefix: "/a/b" is tried as "/a", then "/a/b".
    if (i != path.size() && path[i] != '/')
      continue;
    std::string prefix = path.substr(0, i);
    struct stat st;
    if (::stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        return false;
      continue;
    }
    // EEXIST is accepted because the folder may have appeared between the stat and the mkdir.
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

}  // namespace

// One entry's header fields as stored, before GetEntry interprets them. The name is raw bytes in
// an undecided encoding. ReadCentral fills the whole record.
struct ZipReader::Central {
  uint16_t version_made_by = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc = 0;
  uint32_t compressed_size = 0;
  uint32_t uncompressed_size = 0;
  uint32_t external_attributes = 0;
  uint32_t local_offset = 0;
  std::string name;
  // From the local header.
  uint64_t data_offset = 0;
  std::string local_extra;
};

std::unique_ptr<ZipReader> ZipReader::Open(std::wstring_view path) {
  std::string native = sysapi::NativePath(path);
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  std::unique_ptr<ZipReader> zip(new ZipReader());
  // From here the reader owns the descriptor, so the early returns below close it through the
  // destructor.
  zip->fd_ = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return nullptr;
  zip->file_size_ = static_cast<uint64_t>(st.st_size);
  if (!zip->ReadDirectory())
    return nullptr;
  return zip;
}

std::unique_ptr<ZipReader> ZipReader::OpenFromMemory(const void* data, size_t size) {
  if (data == nullptr || size == 0)
    return nullptr;
  std::unique_ptr<ZipReader> zip(new ZipReader());
  // The bytes are copied, so the caller may release its buffer once this returns.
  zip->memory_.assign(static_cast<const char*>(data), size);
  zip->in_memory_ = true;
  zip->file_size_ = size;
  if (!zip->ReadDirectory())
    return nullptr;
  return zip;
}

bool ZipReader::ReadDirectory() {
  if (file_size_ < kEndRecordSize)
    return false;

  // The end record: the signature nearest to the end within the last 64 KiB.
  size_t span = static_cast<size_t>(std::min<uint64_t>(file_size_, kEndSearchSpan));
  std::vector<unsigned char> tail(span);
  uint64_t tail_start = file_size_ - span;
  if (!ReadAt(tail_start, tail.data(), span))
    return false;
  size_t found = std::string::npos;
  // Walks backwards, starting at the last place where a whole end record still fits. For a 22-byte
  // file span is 22, i starts at 1 and is lowered before use, so offset 0 is the one place tried.
  for (size_t i = span - kEndRecordSize + 1; i-- > 0;) {
    if (load_little_u32(&tail[i]) == kEndSignature) {
      found = i;
      break;
    }
  }
  if (found == std::string::npos)
    return false;
  const unsigned char* end = &tail[found];
  uint16_t disk = load_little_u16(end + 4);
  uint16_t central_disk = load_little_u16(end + 6);
  uint16_t entries_here = load_little_u16(end + 8);
  uint16_t entries_total = load_little_u16(end + 10);
  uint32_t central_size = load_little_u32(end + 12);
  uint32_t central_offset = load_little_u32(end + 16);
  uint64_t end_pos = tail_start + found;
  // Archives split over several disks are refused, and the directory must fit in front of the end
  // record. The latter keeps the subtraction for shift_ from going below zero.
  if (disk != 0 || central_disk != 0 || entries_here != entries_total ||
      end_pos < uint64_t{central_offset} + central_size)
    return false;
  // Stored offsets count from the archive's first byte, which need not be the file's first byte if
  // other data was put in front. With the end record at 1500, a stored offset of 900 and a size of
  // 100, shift_ is 500 and the directory starts at 1400. ReadCentral adds the same shift to local
  // headers.
  shift_ = static_cast<int64_t>(end_pos - central_offset - central_size);
  central_start_ = central_offset + static_cast<uint64_t>(shift_);
  central_end_ = end_pos;
  entry_count_ = entries_total;
  // The first header seeds the list that ReadCentral extends, so its back() has an element
  // whenever an index is valid.
  if (entry_count_ > 0)
    central_offsets_.push_back(central_start_);

  char cwd[4096];
  // The default target folder is the working directory at the time of opening; a later change of
  // directory does not move it. SetRootFolder replaces it.
  if (::getcwd(cwd, sizeof(cwd)) != nullptr)
    root_ = sysapi::WithTrailingSeparator(cwd);
  return true;
}

ZipReader::~ZipReader() {
  if (fd_ >= 0)
    ::close(fd_);
}

// Reads all len bytes or fails; meeting the end of the file early is a failure. pread carries its
// own offset and leaves no shared file position behind, which lets the workers of ExtractAll read
// through one descriptor at once.
bool ZipReader::ReadAt(uint64_t offset, void* buf, size_t len) const {
  auto* p = static_cast<char*>(buf);
  if (in_memory_) {
    // Compared by subtraction, because offset + len could wrap for a very large offset.
    if (offset > memory_.size() || len > memory_.size() - offset)
      return false;
    std::memcpy(p, memory_.data() + offset, len);
    return true;
  }
  while (len > 0) {
    ssize_t n = ::pread(fd_, p, len, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    len -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

ZRESULT ZipReader::SetRootFolder(std::wstring_view folder) {
  if (folder.size() > 259)
    return kZipArgs;
  std::wstring root(folder);
  // The separator matters because PrepareEntry joins root_ and the entry's name by plain
  // concatenation.
  if (root.empty() || !IsSeparator(root.back()))
    root.push_back(L'/');
  root_ = sysapi::NativePath(root);
  return kZipOk;
}

// Headers vary in length, so an entry's position is known only after reading those before it.
// central_offsets_ remembers the positions found, and each header is walked over once. The index
// must lie in [0, entry_count_), which the callers check. As the list grows here, this must not
// run on two threads at once.
ZRESULT ZipReader::ReadCentral(int index, Central* c) {
  // Walk forward from the last header visited to the wanted one.
  while (static_cast<int>(central_offsets_.size()) <= index) {
    uint64_t at = central_offsets_.back();
    unsigned char h[kCentralHeaderSize];
    if (at + kCentralHeaderSize > central_end_ || !ReadAt(at, h, sizeof(h)) ||
        load_little_u32(h) != kCentralSignature)
      return kZipCorrupt;
    // The fixed part is followed by the name, the extra field and the comment. A name of 8 bytes
    // with neither of the others puts the next header 54 bytes further on. That position is
    // checked only when it is read.
    uint64_t next = at + kCentralHeaderSize + load_little_u16(h + 28) + load_little_u16(h + 30) +
                    load_little_u16(h + 32);
    central_offsets_.push_back(next);
  }
  uint64_t at = central_offsets_[static_cast<size_t>(index)];
  unsigned char h[kCentralHeaderSize];
  // The position may have just been pushed by the loop above without a look at what is there, so
  // the signature and bounds are tested here as well.
  if (at + kCentralHeaderSize > central_end_ || !ReadAt(at, h, sizeof(h)) ||
      load_little_u32(h) != kCentralSignature)
    return kZipCorrupt;
  c->version_made_by = load_little_u16(h + 4);
  c->flags = load_little_u16(h + 8);
  c->method = load_little_u16(h + 10);
  c->dos_time = load_little_u16(h + 12);
  c->dos_date = load_little_u16(h + 14);
  c->crc = load_little_u32(h + 16);
  c->compressed_size = load_little_u32(h + 20);
  c->uncompressed_size = load_little_u32(h + 24);
  uint16_t name_len = load_little_u16(h + 28);
  c->external_attributes = load_little_u32(h + 38);
  c->local_offset = load_little_u32(h + 42);
  if (at + kCentralHeaderSize + name_len > central_end_)
    return kZipCorrupt;
  c->name.assign(name_len, '\0');
  if (name_len > 0 && !ReadAt(at + kCentralHeaderSize, c->name.data(), name_len))
    return kZipRead;

  // The local header must agree with the central one.
  uint64_t local = uint64_t{c->local_offset} + static_cast<uint64_t>(shift_);
  unsigned char l[kLocalHeaderSize];
  if (local + kLocalHeaderSize > file_size_ || !ReadAt(local, l, sizeof(l)) ||
      load_little_u32(l) != kLocalSignature)
    return kZipCorrupt;
  uint16_t local_method = load_little_u16(l + 8);
  // Method 0 is stored and 8 is deflate, the two that Decode handles.
  if (local_method != c->method || (c->method != 0 && c->method != 8))
    return kZipCorrupt;
  // Flag bit 3 means that the CRC and sizes follow the data, so the local header may hold zeros
  // for them. The central values are then used without comparison.
  if ((c->flags & 8) == 0 &&
      (load_little_u32(l + 14) != c->crc || load_little_u32(l + 18) != c->compressed_size ||
       load_little_u32(l + 22) != c->uncompressed_size))
    return kZipCorrupt;
  uint16_t local_name_len = load_little_u16(l + 26);
  uint16_t local_extra_len = load_little_u16(l + 28);
  if (local_name_len != name_len)
    return kZipCorrupt;
  // Uses the lengths from the local header, as its extra field may differ in size from the central
  // one.
  c->data_offset = local + kLocalHeaderSize + local_name_len + local_extra_len;
  c->local_extra.assign(local_extra_len, '\0');
  if (local_extra_len > 0 &&
      !ReadAt(local + kLocalHeaderSize + local_name_len, c->local_extra.data(), local_extra_len))
    return kZipCorrupt;
  if (c->data_offset + c->compressed_size > file_size_)
    return kZipCorrupt;
  return kZipOk;
}

// Index -1 asks for the archive as a whole and returns the number of entries in entry->index. The
// last entry looked up is cached, so repeated calls for it read nothing. On failure neither *entry
// nor the cache is changed.
ZRESULT ZipReader::GetEntry(int index, ZipEntry* entry) {
  if (entry == nullptr || index < -1 || index >= entry_count_)
    return kZipArgs;
  if (index == cached_index_ && cached_entry_) {
    *entry = *cached_entry_;
    return kZipOk;
  }
  if (index == -1) {
    *entry = ZipEntry();
    entry->index = entry_count_;
    return kZipOk;
  }
  Central c;
  ZRESULT r = ReadCentral(index, &c);
  if (r != kZipOk)
    return r;

  auto e = std::make_unique<ZipEntry>();
  e->index = index;
  // The name ends at its first NUL, if it has one; otherwise find gives npos and the minimum picks
  // the full size.
  std::string raw = c.name.substr(0, std::min(c.name.find('\0'), c.name.size()));
  // Flag 0x800 declares UTF-8. Without it the bytes decide, and those that do not form UTF-8 are
  // taken as GBK. Plain ASCII reads the same either way.
  std::wstring name = ((c.flags & 0x800) != 0 || IsValidUtf8(raw)) ? sysapi::Utf8ToWide(raw)
                                                                   : sysapi::GbkToWide(raw);
  if (name.size() > static_cast<size_t>(kZipNameLength))
    name.resize(kZipNameLength);
  name = SanitizeName(std::move(name));
  if (name.size() > static_cast<size_t>(kZipNameLength - 1))
    name.resize(kZipNameLength - 1);
  std::copy(name.begin(), name.end(), e->name);
  e->name[name.size()] = L'\0';

  // The upper 16 bits are first read as a Unix mode: 0x40000000 is the directory bit and
  // 0x00800000 the owner's write permission. Mode 0100444 gives 0x81240000, which lacks the write
  // bit and becomes read-only; 0100644 gives 0x81A40000 and does not.
  uint32_t ext = c.external_attributes;
  uint32_t attr = kZipAttrArchive;
  if (ext & 0x40000000)
    attr |= kZipAttrDirectory;
  if ((ext & 0x00800000) == 0)
    attr |= kZipAttrReadOnly;
  unsigned host = c.version_made_by >> 8;
  // For these host numbers the value computed from the mode is dropped and the attribute bits are
  // taken directly from the field.
  if (host == 0 || host == 7 || host == 11 || host == 14)
    attr = ext & (kZipAttrReadOnly | kZipAttrHidden | kZipAttrSystem | kZipAttrDirectory |
                  kZipAttrArchive);
  e->attributes = attr;

  uint64_t dos = DosToFileTime(c.dos_date, c.dos_time);
  // The DOS time stands in for all three times until a "UT" block supplies better ones.
  e->access_time = e->creation_time = e->write_time = dos;
  const auto* x = reinterpret_cast<const unsigned char*>(c.local_extra.data());
  size_t xlen = c.local_extra.size();
  for (size_t pos = 0; pos + 4 <= xlen;) {
    uint16_t size = load_little_u16(x + pos + 2);
    if (x[pos] == 'U' && x[pos + 1] == 'T') {
      size_t p = pos + 4, block_end = std::min(xlen, pos + 4 + size);
      if (p < block_end) {
        unsigned char flags = x[p++];
        // The block holds the times in this fixed order, but only those whose flag bit is set.
        // With flags 3 the write and access times are present and the creation time keeps its DOS
        // value.
        uint64_t* times[] = {&e->write_time, &e->access_time, &e->creation_time};
        for (int bit = 0; bit < 3; ++bit) {
          // p moves on only past times that are present, and a block cut short leaves the
          // remaining times as they were.
          if ((flags & (1 << bit)) && p + 4 <= block_end) {
            *times[bit] = UnixToFileTime(static_cast<int32_t>(load_little_u32(x + p)));
            p += 4;
          }
        }
      }
      break;
    }
    pos += 4 + size;
  }
  e->compressed_size = static_cast<int32_t>(c.compressed_size);
  e->uncompressed_size = static_cast<int32_t>(c.uncompressed_size);
  cached_index_ = index;
  cached_entry_ = std::move(e);
  *entry = *cached_entry_;
  return kZipOk;
}

// The sink receives data before the size and CRC of the whole entry are known, so a caller must
// discard what it collected unless the result is kZipOk. All working state is local, so different
// entries can be decoded at the same time.
ZRESULT ZipReader::Decode(const Central& c,
                          const std::function<bool(const char*, size_t)>& sink) const {
  if (c.uncompressed_size > max_entry_size_ || c.uncompressed_size > 0x7FFFFFFFu ||
      c.compressed_size > 0x7FFFFFFFu)
    return kZipCorrupt;
  uint64_t in_pos = c.data_offset;
  uint64_t in_left = c.compressed_size;
  ZipCrypto crypto;
  bool encrypted = (c.flags & 1) != 0;
  if (encrypted) {
    unsigned char header[12];
    if (in_left < 12 || !ReadAt(in_pos, header, 12))
      return kZipPassword;
    // The whole header is decrypted to bring the keys to the right state for the data; only its
    // last byte is compared. That byte repeats the top byte of the CRC, so 0xA1B2C3D4 expects
    // 0xA1. With flag bit 3 the DOS time's high byte is used instead.
    unsigned char last = 0;
    for (unsigned char b : header)
      last = crypto.Decrypt(b);
    unsigned char check = (c.flags & 8) ? static_cast<unsigned char>(c.dos_time >> 8)
                                        : static_cast<unsigned char>(c.crc >> 24);
    if (last != check)
      return kZipPassword;
    in_pos += 12;
    in_left -= 12;
  }

  z_stream zs = {};
  bool deflate = c.method == 8;
  // Negative window bits select raw deflate, as zip data carries no zlib header or trailer.
  if (deflate && inflateInit2(&zs, -MAX_WBITS) != Z_OK)
    return kZipFlate;
  std::vector<char> in(kChunk), out(kChunk);
  uint32_t crc = crc32(0, nullptr, 0);
  uint64_t produced = 0;
  bool stream_end = false;
  ZRESULT result = kZipOk;
  while (result == kZipOk && !stream_end) {
    // got stays 0 for an entry without stored bytes. A stored entry then ends at once, while a
    // deflated one fails, since even empty deflate data needs an end marker.
    size_t got = 0;
    if (in_left > 0) {
      got = static_cast<size_t>(std::min<uint64_t>(in_left, kChunk));
      if (!ReadAt(in_pos, in.data(), got)) {
        result = kZipRead;
        break;
      }
      in_pos += got;
      in_left -= got;
      if (encrypted) {
        for (size_t i = 0; i < got; ++i)
          in[i] = static_cast<char>(crypto.Decrypt(static_cast<unsigned char>(in[i])));
      }
    }
    if (!deflate) {
      if (got > 0) {
        produced += got;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(got));
        // Tested before the sink is called, so the sink never receives more than the announced
        // size. The deflate branch keeps the same order.
        if (produced > c.uncompressed_size)
          result = kZipFlate;
        else if (!sink(in.data(), got))
          result = kZipWrite;
      }
      if (in_left == 0)
        stream_end = true;
      continue;
    }
    zs.next_in = reinterpret_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(got);
    // One input chunk can expand to many output buffers, so inflate is called until it has taken
    // the input and left room in the output. A full output buffer means zlib may still hold data,
    // even when avail_in is 0.
    for (;;) {
      zs.next_out = reinterpret_cast<Bytef*>(out.data());
      zs.avail_out = static_cast<uInt>(out.size());
      int rc = inflate(&zs, Z_NO_FLUSH);
      size_t n = out.size() - zs.avail_out;
      produced += n;
      if (produced > c.uncompressed_size) {
        result = kZipFlate;  // More data than the header announced.
        break;
      }
      if (n > 0) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(n));
        if (!sink(out.data(), n)) {
          result = kZipWrite;
          break;
        }
      }
      if (rc == Z_STREAM_END) {
        stream_end = true;
        break;
      }
      if (rc == Z_BUF_ERROR)
        break;  // No progress possible without more input.
      if (rc != Z_OK) {
        result = kZipFlate;
        break;
      }
      if (zs.avail_in == 0 && zs.avail_out != 0)
        break;
    }
    if (result == kZipOk && !stream_end && in_left == 0)
      result = kZipFlate;  // Input used up before the end of the stream.
  }
  // Failures inside the loop set result and break instead of returning, so that this call releases
  // zlib's state on those paths too.
  if (deflate)
    inflateEnd(&zs);
  if (result == kZipOk && (produced != c.uncompressed_size || crc != c.crc))
    result = kZipFlate;
  return result;
}

// One entry on its way to a file: its records, its target and, once
// written, the temporary file that holds it.
struct ZipReader::EntryJob {
  ZipEntry entry;
  Central central;
  std::string target;
  bool folder = false;
  std::unique_ptr<sysapi::AtomicFileWriter> out;
  // Each worker writes to its own job alone, so results need no lock.
  ZRESULT result = kZipOk;
};

// Fills the job and makes the folders it needs, but writes no file data. It goes through GetEntry
// and ReadCentral, so it belongs on one thread. For a folder entry the work is finished here and
// target stays empty.
ZRESULT ZipReader::PrepareEntry(int index, std::wstring_view name, EntryJob* job) {
  if (index < 0 || index >= entry_count_)
    return kZipArgs;
  ZRESULT r = GetEntry(index, &job->entry);
  if (r != kZipOk)
    return r;
  r = ReadCentral(index, &job->central);
  if (r != kZipOk)
    return r;

  // An entry called "../" ends up here: sanitizing removes ".." and then the separator.
  if (name.empty())
    return kZipNoFile;  // Nothing is left of the entry's name.
  // A caller of Extract may name a full path, which bypasses root_. Names from GetEntry have lost
  // their drive and leading separators, so they are joined to root_.
  bool absolute = (!name.empty() && IsSeparator(name[0])) || HasDrive(name);
  std::string target = absolute ? sysapi::NativePath(name) : root_ + sysapi::NativePath(name);
  const Central& c = job->central;
  // Some archives mark folders only by a trailing separator. The raw name is examined, not the
  // target, so a folder entry stays a folder whatever name the caller gave.
  job->folder = (job->entry.attributes & kZipAttrDirectory) != 0 ||
                (!c.name.empty() && (c.name.back() == '/' || c.name.back() == '\\'));
  if (job->folder)
    return CreateFolders(target) ? kZipOk : kZipNoFile;

  while (target.size() > 1 && target.back() == '/')
    target.pop_back();
  size_t slash = target.rfind('/');
  // A slash at position 0 means the file sits directly under the root, where there is no folder to
  // make.
  if (slash != std::string::npos && slash > 0 && !CreateFolders(target.substr(0, slash)))
    return kZipNoFile;
  job->target = std::move(target);
  return kZipOk;
}

ZRESULT ZipReader::WriteEntry(EntryJob* job) const {
  sysapi::AtomicWriteOptions options;
  options.mode = (job->entry.attributes & kZipAttrReadOnly) ? 0444 : 0644;
  auto out = std::make_unique<sysapi::AtomicFileWriter>(job->target, options);
  if (!out->Open())
    return kZipNoFile;
  ZRESULT r = Decode(job->central, [&out](const char* data, size_t len) {
    return out->Append(std::string_view(data, len));
  });
  // The writer is still local at this point, so returning destroys it; job->out is set only for a
  // fully decoded entry.
  if (r != kZipOk)
    return r;
  // futimens expects the access time first and the modification time second.
  struct timespec times[2] = {FileTimeToTimespec(job->entry.access_time),
                              FileTimeToTimespec(job->entry.write_time)};
  ::futimens(out->fd(), times);  // Best effort, as the times are informational.
  job->out = std::move(out);
  return kZipOk;
}

ZRESULT ZipReader::Extract(int index, std::wstring_view name) {
  EntryJob job;
  ZRESULT r = PrepareEntry(index, name, &job);
  if (r != kZipOk || job.folder)
    return r;
  r = WriteEntry(&job);
  if (r != kZipOk)
    return r;
  // Reached only after Decode has confirmed the size and CRC, so a damaged entry is never
  // committed.
  return job.out->Commit() ? kZipOk : kZipNoFile;
}

namespace {

// Runs work(i) for i in [0, count) on up to |threads| threads, each taking
// the next i; the calling thread is one of them.
void OnWorkers(size_t count, size_t threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
      work(i);
  };
  std::vector<std::thread> team;
  for (size_t t = 1; t < std::min(threads, count); ++t)
    team.emplace_back(run);
  run();
  for (std::thread& t : team)
    t.join();
}

}  // namespace

ZRESULT ZipReader::ExtractAll() {
  // Every entry written first, each to a temporary file beside its target,
  // several entries at a time (each decodes on its own); then all flushed
  // to disk, several at a time (the file system commits them together);
  // then all put in place, and each folder flushed once. A failure before
  // the files are in place removes every temporary file: no file lands.
  std::vector<EntryJob> jobs(static_cast<size_t>(entry_count_));
  // Done on the calling thread because these lookups change the cache and the offset list. The
  // GetEntry call inside PrepareEntry is then answered from the cache.
  for (int i = 0; i < entry_count_; ++i) {
    ZipEntry entry;
    ZRESULT r = GetEntry(i, &entry);
    if (r != kZipOk)
      return r;
    r = PrepareEntry(i, entry.name, &jobs[static_cast<size_t>(i)]);
    if (r != kZipOk)
      return r;
  }
  // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  OnWorkers(jobs.size(), threads, [&](size_t i) {
    EntryJob& job = jobs[i];
    if (job.folder)
      return;
    job.result = WriteEntry(&job);
    if (job.result == kZipOk && !job.out->Finish())
      job.result = kZipWrite;
  });
  // Reports the first failure in archive order, whichever worker failed first. Past this check
  // every job that is not a folder has a writer, which the next stages dereference without a test.
  for (const EntryJob& job : jobs)
    if (job.result != kZipOk)
      return job.result;
  OnWorkers(jobs.size(), threads, [&](size_t i) {
    EntryJob& job = jobs[i];
    if (!job.folder && !job.out->Flush())
      job.result = kZipWrite;
  });
  for (const EntryJob& job : jobs)
    if (job.result != kZipOk)
      return job.result;
  std::vector<std::string> folders;
  for (EntryJob& job : jobs) {
    if (job.folder)
      continue;
    if (!job.out->Place())
      return kZipNoFile;
    // Files often share a folder, so each folder is kept once and flushed after all the files are
    // placed.
    std::string folder = sysapi::FolderOfPath(job.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  for (const std::string& folder : folders)
    sysapi::FlushFolder(folder);
  return kZipOk;
}

ZRESULT ZipReader::ExtractToMemory(int index, std::string* data) {
  if (data == nullptr || index < 0 || index >= entry_count_)
    return kZipArgs;
  Central c;
  ZRESULT r = ReadCentral(index, &c);
  if (r != kZipOk)
    return r;
  // The header's size is the archive's claim: deflate expands at most 1032 to 1, so no more
  // than that of the stored bytes, and no more than 16 MB, is reserved up front; the string
  // grows past it as the decoded bytes come.
  constexpr uint64_t kMaxDeflateRatio = 1032;
  constexpr uint64_t kMaxReserve = 16u << 20;
  // With 100 compressed bytes and a claimed size of 1 GB, at most 103200 bytes are reserved; a
  // claim of 500 bytes reserves 500.
  uint64_t reserve = std::min<uint64_t>(c.uncompressed_size, max_entry_size_);
  reserve = std::min(reserve, uint64_t{c.compressed_size} * kMaxDeflateRatio);
  reserve = std::min(reserve, kMaxReserve);
  std::string out;
  out.reserve(static_cast<size_t>(reserve));
  r = Decode(c, [&out](const char* p, size_t n) {
    out.append(p, n);
    return true;
  });
  // The caller's string is replaced only on success; after a failure it keeps its old contents.
  if (r == kZipOk)
    *data = std::move(out);
  return r;
}

// --- Handle interface -------------------------------------------------------

struct ZipHandle {
  static constexpr uint32_t kUnzipMagic = 0x555A4950;  // Marks "opened for unzipping".
  uint32_t mode = kUnzipMagic;
  std::unique_ptr<ZipReader> reader;
};

namespace {

// Tells a missing handle (kZipArgs) from one that is not open for unzipping (kZipNotUnzip). The
// functions below call it first, so a handle error is reported ahead of a bad argument.
ZRESULT Check(HZIP zip) {
  if (zip == nullptr)
    return kZipArgs;
  if (zip->mode != ZipHandle::kUnzipMagic || !zip->reader)
    return kZipNotUnzip;
  return kZipOk;
}

}  // namespace

// The caller owns the returned handle and gives it back through CloseZip. A null result covers a
// null path, a file that cannot be opened and one that is not a readable archive.
HZIP OpenZip(const wchar_t* path) {
  if (path == nullptr)
    return nullptr;
  std::unique_ptr<ZipReader> reader = ZipReader::Open(path);
  if (!reader)
    return nullptr;
  auto* handle = new ZipHandle();
  handle->reader = std::move(reader);
  return handle;
}

ZRESULT SetUnzipBaseDir(HZIP zip, const wchar_t* folder) {
  ZRESULT r = Check(zip);
  if (r != kZipOk)
    return r;
  return folder == nullptr ? kZipArgs : zip->reader->SetRootFolder(folder);
}

ZRESULT GetZipItem(HZIP zip, int index, ZipEntry* entry) {
  ZRESULT r = Check(zip);
  return r != kZipOk ? r : zip->reader->GetEntry(index, entry);
}

ZRESULT UnzipItem(HZIP zip, int index, const wchar_t* name) {
  ZRESULT r = Check(zip);
  if (r != kZipOk)
    return r;
  return name == nullptr ? kZipArgs : zip->reader->Extract(index, name);
}

ZRESULT CloseZip(HZIP zip) {
  ZRESULT r = Check(zip);
  if (r != kZipOk)
    return r;
  zip->mode = 0;
  // Destroys the reader along with the handle, which closes the archive's descriptor.
  delete zip;
  return kZipOk;
}

}  // namespace zip
