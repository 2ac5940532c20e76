#ifndef APP_WEBAPI_DATA_FILES_H_
#define APP_WEBAPI_DATA_FILES_H_

// The pieces that the web API client's file operations share: the
// settings of the file routes, the bounded gzip reader and unpacker, the
// lock that keeps two tasks off one local path, and the reader of the
// packed indicator files.
//
// Any thread; PathLock blocks while another holder has the path.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/webapi/file_records.h"

namespace data_wapi {

// The settings of the file routes, from config/wapi.ini, section [files]:
//   source_port_from / source_port_to  the port rewrite of a list's source
//                    URL (":8602" / ":8080")
//   quote_server_prefix  what goes before the quote server's address in a
//                    CDN-first download ("http://")
//   max_unpacked_mb  the largest unpacked file (256)
// and the file source of config/qnet.ini [datafile] source (or
// VSKA_FILE_SOURCE), whose host is the only one a list's source URL may
// name.
struct FileSettings {
  std::wstring source_port_from = L":8602";
  std::wstring source_port_to = L":8080";
  std::wstring quote_server_prefix = L"http://";
  std::wstring source_host;  // Lower case; empty: no source URL is taken.
  size_t max_unpacked = size_t{256} << 20;
};
FileSettings LoadFileSettings(const std::wstring& wapi_ini, const std::wstring& qnet_ini);

// The host of an http or https URL, lower case; empty for another scheme
// or no host.
std::wstring UrlHost(const std::wstring& url);

// The whole file, gunzipped when it starts with the gzip magic, else as it
// is. False, |*bytes| untouched, when the file cannot be read, the stream
// is damaged or cut short, or the result would exceed |max_size|.
bool ReadWholeGzFile(const std::wstring& path, size_t max_size, std::vector<char>* bytes);

// |path| ending in ".gz" (any case) is unpacked through ReadWholeGzFile to
// the path without the suffix (|*unpacked|), written to a temporary name
// and renamed into place (a derived copy: not synced to disk). True only
// when at least one byte was written; |*bytes| (may be null) then holds
// them. A path without the suffix is left alone: true, |*unpacked| =
// |path|, |*bytes| untouched.
bool UnpackGzFile(const std::wstring& path,
                  size_t max_size,
                  std::wstring* unpacked,
                  std::vector<char>* bytes = nullptr);
bool HasGzSuffix(const std::wstring& path);

// Held while a task works on one local path; a second holder of the same
// path waits.
class PathLock {
 public:
  explicit PathLock(std::wstring path);
  ~PathLock();
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;

 private:
  std::wstring path_;
};

// --- Packed indicator files ----------------------------------------------------

// The header of an unpacked indicator file (little-endian).
struct ZbFileHeader {
  int32_t recordsOffset = 0;
  int32_t recordCount = 0;
  int64_t recordsLength = 0;
  int32_t recordSize = 0;
  int32_t partInfoOffset = 0;
  int32_t partCount = 0;       // 0 when the part block does not fit.
  int32_t partListLength = 0;  // Read only when partCount is 2 or more.
  std::string partList;        // Empty when the part block does not fit.
};

// Checks |bytes| against the header rules for records of |item_size|
// bytes: at least 29 bytes; the record area inside the file; when there
// are records, |item_size| ≤ recordSize and every record inside the record
// area; a part block whose count and length fit is read, and its list must
// fit too. Sums in 64 bits. False with |*why| on any failure.
bool ReadZbHeader(const std::vector<char>& bytes,
                  size_t item_size,
                  ZbFileHeader* header,
                  std::string* why);

// The first part name of |list| that is not "0", when it is 1 to 32 of
// [0-9A-Za-z_]. Empty when there is none or it has other characters.
std::string ZbPartName(const std::string& list, bool* invalid);

// The records of a checked file into |items| by the key at |key_offset|;
// a later record of the same key replaces the earlier one.
template <class Item>
void ParseZbDataRecords(std::map<int, Item>* items,
                        const std::vector<char>& bytes,
                        const ZbFileHeader& header,
                        size_t key_offset) {
  for (int64_t i = 0; i < header.recordCount; ++i) {
    const char* record = bytes.data() + header.recordsOffset + i * header.recordSize;
    Item item;
    std::memcpy(&item, record, sizeof(Item));
    int32_t key = 0;
    std::memcpy(&key, record + key_offset, sizeof(key));
    // Files hold their dates in ascending order: the end is the hint.
    items->insert_or_assign(items->end(), key, item);
  }
}

// The end of the previous calendar quarter of a yyyymmdd date.
int PreviousQuarterEnd(int date);

// The foreign holdings: the records, then for each date the end of the
// previous quarter as a zero entry where neither this file nor what
// |items| already holds has one.
void ParseForeignHoldRecords(std::map<int, ZbForeignHoldItem>* items,
                             const std::vector<char>& bytes,
                             const ZbFileHeader& header);

}  // namespace data_wapi

#endif  // APP_WEBAPI_DATA_FILES_H_
