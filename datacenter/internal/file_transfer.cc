#include "datacenter/internal/file_transfer.h"

#include <cstring>
#include <map>

#include "base/byte_order.h"
#include "base/log.h"
#include "constants/startup_date.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/answer_common.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

constexpr int32_t kNameFieldLen = 64;

std::map<std::string, HqFileDownloadEntry>& DownloadTable() {
  static auto* table = new std::map<std::string, HqFileDownloadEntry>();
  return *table;
}

void SendThroughConnection(const std::string& name, int32_t first, int32_t length, int32_t req_id) {
  net::HqConnection::GetInstance()->SendFileRangeQuery(name, first, length, req_id);
}

FileRangeSender g_sender = &SendThroughConnection;

void Empty(HqFileDownloadEntry* entry) {
  entry->name.clear();
  entry->size = 0;
  entry->received = 0;
  entry->data.clear();
}

std::string NameField(const char* p) {
  const void* nul = std::memchr(p, 0, kNameFieldLen);
  const size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - p)
                                  : static_cast<size_t>(kNameFieldLen);
  return std::string(p, n);
}

void AnnounceTradeDate(const std::vector<uint8_t>& data) {
  if (data.size() < 8) {
    fw::log::LogWarning("[datacenter::processor::GetFile] %s holds %d bytes, no trading date",
                        kGlobalInfoFileName, static_cast<int>(data.size()));
    return;
  }
  const int32_t date = ReadLe<int32_t>(reinterpret_cast<const char*>(data.data()) + 4);
  if (!IsValidYmd(date)) {
    fw::log::LogWarning(
        "[datacenter::processor::GetFile] %s trading date %d is not a date, StartupDate stays %d",
        kGlobalInfoFileName, date, StartupDate.load());
    return;
  }
  StartupDate.store(date);
  for (int16_t market : {int16_t{1}, int16_t{0}, int16_t{8}}) {
    structs::RegCPTMin_ans ans;
    ans.dwTradeSequence = date;
    ans.dwTradeDate = date;
    ans.dwTradeTime = 0;
    structs::RegCPTMin_req req;
    req.market = market;
    Deliver(AnswerKind::regCPTMin, ans, req, MakeResult(0, 0, 0));
  }
}

}  // namespace

void SetFileRangeSender(FileRangeSender fn) {
  g_sender = fn != nullptr ? fn : &SendThroughConnection;
}

bool FindFileDownload(const std::string& name, HqFileDownloadEntry* entry) {
  auto& table = DownloadTable();
  auto it = table.find(name);
  if (it == table.end())
    return false;
  *entry = it->second;
  return true;
}

void ResetFileDownloads() {
  DownloadTable().clear();
}

void OnFileInfoReply(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head) || !Fits(len, 16, kNameFieldLen + 4))
    return;
  const int32_t size = ReadLe<int32_t>(body + 16 + kNameFieldLen);
  if (size <= 0)
    return;
  const std::string name = NameField(body + 16);
  if (size > kMaxFileSize) {
    fw::log::LogWarning("[datacenter::processor::GetFile] %s announces %d bytes, more than %d",
                        name.c_str(), size, kMaxFileSize);
    return;
  }
  HqFileDownloadEntry& entry = DownloadTable()[name];
  entry.name = name;
  entry.size = size;
  entry.received = 0;
  entry.checkText.clear();
  entry.data.clear();
  g_sender(name, 0, kFilePieceSize, head.reqId);
}

void OnFileRangeReply(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head) || !Fits(len, 16, kNameFieldLen + 8))
    return;
  const int32_t offset = ReadLe<int32_t>(body + 16 + kNameFieldLen);
  const int32_t piece_len = ReadLe<int32_t>(body + 20 + kNameFieldLen);
  if (piece_len <= 0 || !Fits(len, 24 + kNameFieldLen, piece_len))
    return;
  const std::string name = NameField(body + 16);
  auto& table = DownloadTable();
  auto it = table.find(name);
  if (it == table.end() || it->second.size <= 0)
    return;
  HqFileDownloadEntry& entry = it->second;
  const int64_t end = int64_t{offset} + piece_len;
  if (offset < 0 || end > entry.size) {
    fw::log::LogWarning(
        "[datacenter::processor::GetFile] %s piece %d+%d beyond its size %d, download abandoned",
        name.c_str(), offset, piece_len, entry.size);
    Empty(&entry);
    return;
  }
  if (offset != entry.received) {
    // A repeated or reordered piece: the file is built in order only.
    fw::log::LogWarning("[datacenter::processor::GetFile] %s piece at %d ignored, expected %d",
                        name.c_str(), offset, entry.received);
    return;
  }
  const char* piece = body + 24 + kNameFieldLen;
  entry.data.insert(entry.data.end(), piece, piece + piece_len);
  entry.received = static_cast<int32_t>(end);
  if (entry.received != entry.size) {
    g_sender(name, entry.received, kFilePieceSize, head.reqId);
    return;
  }
  std::vector<uint8_t> data = std::move(entry.data);
  entry.data = std::vector<uint8_t>();
  Empty(&entry);
  if (name == kGlobalInfoFileName) {
    AnnounceTradeDate(data);
    return;
  }
  structs::GetFile_ans ans;
  ans.changed = 1;
  ans.vBuf = std::move(data);
  ans.moreParts = 0;
  Deliver(AnswerKind::getFile, ans, structs::GetFile_req(),
          MakeResult(head.variant, head.reqId, 100));
}

}  // namespace data_center::answers

DC_REGISTER_QUERY_REPLY_HANDLER(77, &data_center::answers::OnFileInfoReply)
DC_REGISTER_QUERY_REPLY_HANDLER(76, &data_center::answers::OnFileRangeReply)
