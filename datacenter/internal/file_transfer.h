// File transfer over the quote connection: the file-information reply
// (sub-code 77) starts a download that fetches the whole file in 20,480-byte
// pieces (sub-code 76 replies) into a process-wide table of downloads. A
// finished file is handed to "getFile", except the server's global
// information file "GlobalInfo.dat", whose trading date (int32 at byte 4)
// replaces StartupDate and is announced for markets 1, 0 and 8 under
// "regCPTMin".
//
// A piece is accepted only at the expected offset and when it fits the
// announced size; a piece reaching past the size abandons the download. An
// announced size above kMaxFileSize starts nothing. A trading date that is
// not a valid YYYYMMDD keeps the old StartupDate.
//
// Threads: data_worker_thread only; the table has no lock.
// Ownership: the table lives for the process; entries are emptied, never
// removed.
#ifndef DATACENTER_INTERNAL_FILE_TRANSFER_H_
#define DATACENTER_INTERNAL_FILE_TRANSFER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace data_center::answers {

inline constexpr int32_t kFilePieceSize = 20480;
inline constexpr int32_t kMaxFileSize = 64 << 20;
inline constexpr char kGlobalInfoFileName[] = "GlobalInfo.dat";

struct HqFileDownloadEntry {
  std::string name;
  int32_t size = 0;
  int32_t received = 0;
  std::string checkText;
  std::vector<uint8_t> data;
};

void OnFileInfoReply(const char* body, int32_t len);   // sub-code 77
void OnFileRangeReply(const char* body, int32_t len);  // sub-code 76

// Sends the range query of |length| bytes of |name| from |first|.
using FileRangeSender = void (*)(const std::string& name,
                                 int32_t first,
                                 int32_t length,
                                 int32_t req_id);
// Null restores the default (the quote connection).
void SetFileRangeSender(FileRangeSender fn);

// For tests: a copy of the entry of |name| (false when there is none), and
// a reset of the table.
bool FindFileDownload(const std::string& name, HqFileDownloadEntry* entry);
void ResetFileDownloads();

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_FILE_TRANSFER_H_
