// The messages the client sends to the quote server: a 16-byte head and a
// NUL-terminated text in one frame, built in the connection's shared buffers
// under its send lock, and the subscription counts that decide when a
// subscription is sent or withdrawn.

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base64.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "constants/startup_date.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/request_stores.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "qnet/frame.h"
#include "qnet/frame_check.h"

namespace data_center::net {

namespace {

constexpr char kAccountFile[] = "config/hq_account.ini";
constexpr char kAccountSection[] = "HqAccount";

void PutHead(unsigned char* p, const HqMsgHead& head) {
  byte_order::WriteLe<int32_t>(p, head.reqId);
  byte_order::WriteLe<int32_t>(p + 4, head.kind);
  byte_order::WriteLe<int32_t>(p + 8, head.time);
  byte_order::WriteLe<int32_t>(p + 12, head.subCode);
}

// The ids of |req|'s securities, "%d" each, joined by ",".
std::string SecurityIdList(const structs::RegStockHq_req& req) {
  std::string ids;
  ids.reserve(req.stocks.size() * 10);
  char one[16];
  for (size_t i = 0; i < req.stocks.size(); ++i) {
    const structs::StkInfo& s = req.stocks[i];
    const int n = std::snprintf(one, sizeof(one), "%d", SecurityIdFromMarketCode(s.code, s.market));
    if (i != 0)
      ids.push_back(',');
    ids.append(one, static_cast<size_t>(n));
  }
  return ids;
}

// Quote types of a quote subscription by kind (and for kind 0 by level).
// False when the kind/level pair has none.
bool QuoteTypesOf(int32_t kind, int32_t level, std::vector<int32_t>* types) {
  switch (kind) {
    case 0:
      if (level == 1) {
        *types = {100, 102};
        return true;
      }
      if (level == 15) {
        *types = {100, 102, 110, 130, 132, 134, 170};
        return true;
      }
      return false;
    case 2:
      *types = {100, 102, 170};
      return true;
    case 8:
      *types = {130};
      return true;
    case 9:
      *types = {170};
      return true;
    case 10:
      *types = {100, 102, 120, 123};
      return true;
    case 11:
      *types = {100, 102, 130, 170};
      return true;
    case 12:
      *types = {100, 102, 130, 134, 170};
      return true;
    case 13:
      *types = {136};
      return true;
    default:
      return false;
  }
}

// Market prefix and push data type of a whole-market block type; false for a
// block type without a subscription text.
bool FullMarketRow(int32_t block_type, int32_t* prefix, int32_t* data_type) {
  switch (block_type) {
    case EBT_BLK_ALL:
      *prefix = 800000000;
      *data_type = 0x19000000;
      return true;
    case EBT_SH_A:
      *prefix = 100000000;
      *data_type = 0x20000000;
      return true;
    case EBT_SZ_A:
      *prefix = 200000000;
      *data_type = 0x20000000;
      return true;
    case 10:
      *prefix = 300000000;
      *data_type = 0x23000000;
      return true;
    case EBT_SH_ZS:
      *prefix = 100000000;
      *data_type = 0x10000000;
      return true;
    case EBT_SZ_ZS:
      *prefix = 200000000;
      *data_type = 0x10000000;
      return true;
    case EBT_GOLD:
    case EBT_WORLD_GOLD:
      // The gold markets' contracts as whole-market records (prefix: the
      // first id of their table): they alone carry the settlement price
      // and the open interest.
      *prefix = kForeignIdBase + (block_type == EBT_GOLD ? 49 : 9) * kForeignIdSpan;
      *data_type = 0x20000000;
      return true;
    default:
      return false;
  }
}

int32_t KLineSubCode(int32_t line_type) {
  switch (line_type) {
    case 0:
      return 90;
    case 1:
      return 300;
    case 2:
      return 301;
    case 3:
      return 302;
    case 4:
      return 303;
    case 5:
      return 304;
    case 7:
      return 91;
    case 8:
      return 92;
    case 9:
      return 93;
    case 10:
      return 94;
    default:
      return 0;
  }
}

}  // namespace

const char* QuoteTypeName(int32_t type) {
  switch (type) {
    case 100:
      return "QUOTE_TYPE_SNAPSHOT";
    case 101:
      return "QUOTE_TYPE_SNAPSHOT_AUX";
    case 102:
      return "QUOTE_TYPE_SNAPSHOT_CALC";
    case 110:
      return "QUOTE_TYPE_QUOTE_INFO";
    case 120:
      return "QUOTE_TYPE_KLINE_MIN";
    case 121:
      return "QUOTE_TYPE_AUTO_MIN_KLINE";
    case 122:
      return "QUOTE_TYPE_MIN_DATA";
    case 123:
      return "QUOTE_TYPE_KLINE_AUCTION_PRICE";
    case 124:
      return "QUOTE_TYPE_KLINE_AU_PR_PRV_CHG";
    case 125:
      return "QUOTE_TYPE_LEADER_INDEX_MIN";
    case 130:
      return "QUOTE_TYPE_TRADE_RECORD";
    case 131:
      return "QUOTE_TYPE_TRADE_STAT_BY_PX";
    case 132:
      return "QUOTE_TYPE_TRADE_STAT_BY_VOL_TURNVOER";
    case 133:
      return "QUOTE_TYPE_TRADE_STAT_BY_VOL_TURNVOER_MIN";
    case 134:
      return "QUOTE_TYPE_TRADE_STAT_EX_BY_VOL_TURNVOER";
    case 140:
      return "QUOTE_TYPE_TRADE_STATUS";
    case 141:
      return "QUOTE_TYPE_MARKET_TIME";
    case 160:
      return "QUOTE_TYPE_ORDER_RECORD";
    case 165:
      return "QUOTE_TYPE_ENTRUST_CHANGE_DETAIL";
    case 166:
      return "QUOTE_TYPE_ORDER_QUEUE";
    case 170:
      return "QUOTE_TYPE_UDE_INFO";
    case 171:
      return "QUOTE_TYPE_UDE_INFO_MIN";
    case 175:
      return "QUOTE_TYPE_LIMIT_INFO";
    default:
      return "";
  }
}

const char* BlockTypeName(int32_t type) {
  switch (type) {
    case 0:
      return "EBT_SH_A";
    case 1:
      return "EBT_SH_B";
    case 2:
      return "EBT_SZ_A";
    case 3:
      return "EBT_SZ_B";
    case 6:
      return "EBT_A";
    case 7:
      return "EBT_B";
    case 30:
      return "EBT_BLK_ALL";
    case 10422:
      return "EBT_ZS";
    case 10423:
      return "EBT_SH_ZS";
    case 10424:
      return "EBT_SZ_ZS";
    case EBT_GOLD:
      return "EBT_GOLD";
    case EBT_WORLD_GOLD:
      return "EBT_WORLD_GOLD";
    default:
      return "";
  }
}

bool LoadHqAccount(std::string* user, std::string* password) {
  const std::string file = sysapi::JoinPath(sysapi::InstallDir(), kAccountFile);
  // The file holds the quote password: only its owner should be able to read it.
  struct stat st;
  if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
    fw::log::LogWarning(
        "HqConnection::LoadHqAccount|%s holds the quote password and can be read by group or "
        "others (mode %03o); chmod 600 it",
        file.c_str(), static_cast<unsigned>(st.st_mode & 0777));
  }
  char user_buf[256] = {};
  char password_buf[256] = {};
  sysapi::GetPrivateProfileStringA(kAccountSection, "UserName", "", user_buf, sizeof(user_buf),
                                   file.c_str());
  sysapi::GetPrivateProfileStringA(kAccountSection, "Password", "", password_buf,
                                   sizeof(password_buf), file.c_str());
  const bool ok = user_buf[0] != '\0' && password_buf[0] != '\0';
  if (ok) {
    *user = user_buf;
    *password = password_buf;
  }
  // The password does not outlive this call on the stack.
  volatile char* p = password_buf;
  for (size_t i = 0; i < sizeof(password_buf); ++i)
    p[i] = 0;
  return ok;
}

// ---------------------------------------------------------------------------
// The send procedure

std::tm HqConnection::LocalNow() const {
  if (local_now_)
    return local_now_();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int32_t HqConnection::Today() const {
  const std::tm local = LocalNow();
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool HqConnection::DirectSendLocked(int32_t frame_type, unsigned char* head, size_t text_len) {
  if (no_account_.load(std::memory_order_acquire))
    return false;
  const std::tm local = LocalNow();
  byte_order::WriteLe<int32_t>(head + 8, local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec);
  const size_t payload_len = kHeadLen + text_len + 1;
  const uint32_t body_len = static_cast<uint32_t>(payload_len + 4);
  const size_t frame_len = qnet::frame::kHeaderLen + body_len;
  // Every byte of the frame is written below, so only those bytes are
  // touched (the rest of the buffer is never sent).
  unsigned char* out = send_buffer_.get();
  qnet::frame::WriteHeader(out, frame_type, body_len);
  std::memcpy(out + qnet::frame::kHeaderLen, head, payload_len);
  qnet::frame::WriteCheckWord(out + qnet::frame::kHeaderLen, body_len, qnet::FrameCheckMask());
  qnet::IConnectionManager* manager = Manager();
  if (manager == nullptr) {
    fw::log::LogInfo("HqConnection::DirectSend|GetConnectionManager fail");
    return false;
  }
  return manager->DirectSend(conn_id(), reinterpret_cast<const char*>(out),
                             static_cast<uint32_t>(frame_len)) != -1;
}

bool HqConnection::SendTextLocked(int32_t frame_type,
                                  const HqMsgHead& head,
                                  const char* text,
                                  size_t len) {
  if (len + kHeadLen + 1 > kRequestBufferSize ||
      len + kHeadLen + 1 + kFrameOverhead > kSendBufferSize) {
    fw::log::LogError("HqConnection::SendText|text too long, len=%d, frame_type=%d",
                      static_cast<int>(len), frame_type);
    return false;
  }
  unsigned char* buf = request_buffer_.get();
  PutHead(buf, head);
  std::memcpy(buf + kHeadLen, text, len);
  buf[kHeadLen + len] = '\0';
  return DirectSendLocked(frame_type, buf, len);
}

bool HqConnection::SendFormattedLocked(int32_t frame_type,
                                       const HqMsgHead& head,
                                       const char* fmt,
                                       ...) {
  unsigned char* buf = request_buffer_.get();
  const size_t capacity = kRequestBufferSize - kHeadLen;
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(reinterpret_cast<char*>(buf + kHeadLen), capacity, fmt, args);
  va_end(args);
  if (n < 0 || static_cast<size_t>(n) >= capacity) {
    fw::log::LogError("HqConnection::SendText|text too long, frame_type=%d", frame_type);
    return false;
  }
  PutHead(buf, head);
  return DirectSendLocked(frame_type, buf, static_cast<size_t>(n));
}

bool HqConnection::SendHeartbeatMessage(int32_t req_id) {
  std::lock_guard<std::mutex> lock(send_lock_);
  unsigned char* buf = heartbeat_buffer_.get();
  PutHead(buf, HqMsgHead{req_id, 0, 0, 0});
  buf[kHeadLen] = '\0';
  return DirectSendLocked(kFrameHeartbeat, buf, 0);
}

// ---------------------------------------------------------------------------
// Login

bool HqConnection::SendUserLogin(const structs::GetUserLogin_req& req) {
  std::lock_guard<std::mutex> lock(send_lock_);
  // After a new login the server knows no subscription, level-2 ones
  // included.
  hq_refs_.clear();
  datacenter::requst::HQ_RegTransData::GetInstance()->Clear();
  datacenter::requst::HQ_RegOrderQueue::GetInstance()->Clear();
  full_market_refs_.clear();
  login_generation_.fetch_add(1, std::memory_order_acq_rel);
  std::string user = req.userName;
  std::string password = req.password;
  if (user.empty() && !LoadHqAccount(&user, &password)) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
      fw::log::LogError(
          "HqConnection::SendUserLogin|no quote-server account in the installation's "
          "configuration (config/hq_account.ini), nothing is sent on the quote connection");
    }
    no_account_.store(true, std::memory_order_release);
    return false;
  }
  no_account_.store(false, std::memory_order_release);
  const bool ok =
      SendFormattedLocked(kFrameLogin, HqMsgHead{1, 0, 0, 0},
                          "Version=1.20\nUserName=%s\nPassword=%s", user.c_str(), password.c_str());
  // The request buffer keeps no password once the frame has gone.
  std::memset(request_buffer_.get(), 0, kHeadLen + 64 + user.size() + password.size());
  std::memset(send_buffer_.get(), 0,
              qnet::frame::kHeaderLen + kHeadLen + 64 + user.size() + password.size());
  std::fill(password.begin(), password.end(), '\0');
  return ok;
}

bool HqConnection::SendLevel2Verification(int32_t req_id,
                                          int16_t first,
                                          int16_t second,
                                          const std::string& login_time,
                                          const std::string& token_bytes,
                                          const std::string& data_bytes) {
  std::string token;
  std::string data;
  miscutil::Base64Encode(token_bytes.data(), token_bytes.size(), &token);
  miscutil::Base64Encode(data_bytes.data(), data_bytes.size(), &data);
  // A login time with a line break would add a field of its own.
  std::string time = login_time;
  std::replace(time.begin(), time.end(), '\n', ' ');
  std::lock_guard<std::mutex> lock(send_lock_);
  const bool ok = SendFormattedLocked(kFrameLogin, HqMsgHead{req_id, 0, 0, kLevel2LoginSubCode},
                                      "Version=1.20\nLevel2=%d,%d\nLoginTime=%s\nToken=%s\nData=%s",
                                      first, second, time.c_str(), token.c_str(), data.c_str());
  // The shared buffers keep no credential once the frame has gone.
  const size_t used = kHeadLen + 64 + time.size() + token.size() + data.size();
  std::memset(request_buffer_.get(), 0, std::min(used, kRequestBufferSize));
  std::memset(send_buffer_.get(), 0, std::min(qnet::frame::kHeaderLen + used, kSendBufferSize));
  std::fill(token.begin(), token.end(), '\0');
  std::fill(data.begin(), data.end(), '\0');
  return ok;
}

// ---------------------------------------------------------------------------
// Quote subscriptions

void HqConnection::AddHqRef(const structs::RegStockHq_req& req, int32_t type) {
  std::lock_guard<std::mutex> lock(send_lock_);
  AddHqRefLocked(req, type);
}

void HqConnection::ReleaseHqRef(const structs::RegStockHq_req& req, int32_t type) {
  std::lock_guard<std::mutex> lock(send_lock_);
  ReleaseHqRefLocked(req, type);
}

void HqConnection::AddHqRefLocked(const structs::RegStockHq_req& req, int32_t type) {
  for (const structs::StkInfo& s : req.stocks) {
    const int32_t id = SecurityIdFromMarketCode(s.code, s.market);
    const int32_t count = ++hq_refs_[id][type];
    fw::log::LogInfo("[AddHqRef]SecurityID:%d,Type:%s,Ref:%d", id, QuoteTypeName(type), count);
  }
}

void HqConnection::ReleaseHqRefLocked(const structs::RegStockHq_req& req, int32_t type) {
  std::string release;
  char one[16];
  for (const structs::StkInfo& s : req.stocks) {
    const int32_t id = SecurityIdFromMarketCode(s.code, s.market);
    int32_t& count = hq_refs_[id][type];
    --count;
    if (count < 0) {
      // Never counted (or counted before the last login): nothing to
      // withdraw for this one; the others are still released.
      count = 0;
      fw::log::LogInfo("[ReleaseHqRef-]SecurityID:%d,Type:%s,Ref already <=0", id,
                       QuoteTypeName(type));
      continue;
    }
    fw::log::LogInfo("[ReleaseHqRef-]SecurityID:%d,Type:%s,Ref:%d", id, QuoteTypeName(type), count);
    if (count == 0) {
      const int n = std::snprintf(one, sizeof(one), "%d", id);
      if (!release.empty())
        release.push_back(',');
      release.append(one, static_cast<size_t>(n));
    }
  }
  if (release.empty())
    return;
  SendFormattedLocked(kFrameSubscribe, HqMsgHead{0, 0, 0, 0}, "%s=-%d", release.c_str(), type);
  fw::log::LogInfo("[UNREG STOCK HQ]SecurityID:%s,Type:%s", release.c_str(), QuoteTypeName(type));
}

bool HqConnection::SendStockHqSubscribe(const structs::RegStockHq_req& req, int32_t req_id) {
  if (req.stocks.empty())
    return false;
  std::vector<int32_t> types;
  if (!QuoteTypesOf(req.kind, req.level, &types)) {
    fw::log::LogError("HqConnection::SendStockHqSubscribe|unknown kind:%d, level:%d, reqid:%d",
                      req.kind, req.level, req_id);
    return false;
  }
  if (req.ePushFlag == structs::E_HQ_PUSH_REG) {
    std::string text = SecurityIdList(req);
    text.push_back('=');
    char one[16];
    for (size_t i = 0; i < types.size(); ++i) {
      const int n = std::snprintf(one, sizeof(one), "%s+%d", i == 0 ? "" : ",", types[i]);
      text.append(one, static_cast<size_t>(n));
    }
    std::lock_guard<std::mutex> lock(send_lock_);
    const bool ok =
        SendTextLocked(kFrameSubscribe, HqMsgHead{req_id, 0, 0, 0}, text.data(), text.size());
    for (int32_t t : types)
      AddHqRefLocked(req, t);
    return ok;
  }
  if (req.ePushFlag == structs::E_HQ_PUSH_CANCEL) {
    std::lock_guard<std::mutex> lock(send_lock_);
    for (int32_t t : types)
      ReleaseHqRefLocked(req, t);
  }
  return true;
}

int32_t HqConnection::HqRefCount(int32_t security_id, int32_t type) const {
  std::lock_guard<std::mutex> lock(send_lock_);
  auto it = hq_refs_.find(security_id);
  if (it == hq_refs_.end())
    return 0;
  auto jt = it->second.find(type);
  return jt == it->second.end() ? 0 : jt->second;
}

int32_t HqConnection::FullMarketRefCount(int32_t block_type) const {
  std::lock_guard<std::mutex> lock(send_lock_);
  auto it = full_market_refs_.find(block_type);
  return it == full_market_refs_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------
// Whole-market subscriptions

void HqConnection::SubscribeFullMarketData(int32_t block_type) {
  std::lock_guard<std::mutex> lock(send_lock_);
  SubscribeFullMarketDataLocked(block_type);
}

void HqConnection::UnSubscribeFullMarketData(int32_t block_type) {
  std::lock_guard<std::mutex> lock(send_lock_);
  UnSubscribeFullMarketDataLocked(block_type);
}

void HqConnection::SubscribeFullMarketDataLocked(int32_t block_type) {
  int32_t& count = full_market_refs_[block_type];
  int32_t prefix = 0;
  int32_t data_type = 0;
  if (count == 0 && FullMarketRow(block_type, &prefix, &data_type)) {
    fw::log::LogInfo("[SubscribeFullMarketData]Type:%s", BlockTypeName(block_type));
    SendFormattedLocked(kFrameSubscribe, HqMsgHead{0, 0, 0, 1}, "%d=+%d", prefix, data_type);
  }
  ++count;
  fw::log::LogInfo("[AddFullMarketTypeRef]Type:%s,Ref:%d", BlockTypeName(block_type), count);
}

void HqConnection::UnSubscribeFullMarketDataLocked(int32_t block_type) {
  int32_t& count = full_market_refs_[block_type];
  --count;
  if (count < 0) {
    count = 0;
    return;
  }
  int32_t prefix = 0;
  int32_t data_type = 0;
  if (count == 0 && FullMarketRow(block_type, &prefix, &data_type)) {
    fw::log::LogInfo("[UnSubscribeFullMarketData]Type:%s", BlockTypeName(block_type));
    SendFormattedLocked(kFrameSubscribe, HqMsgHead{0, 0, 0, 1}, "%d=-%d", prefix, data_type);
  }
  fw::log::LogInfo("[ReleaseFullMarketTypeRef]Type:%s,Ref:%d", BlockTypeName(block_type), count);
}

bool HqConnection::SendType2StockSimple(const structs::RegType2StockSimple_req& req) {
  std::vector<int32_t> blocks;
  switch (req.blockType) {
    case 0:
      blocks = {0};
      break;
    case 2:
      blocks = {2};
      break;
    case 6:
      blocks = {0, 2};
      break;
    case 7:
      blocks = {1, 3};
      break;
    case 10:
      blocks = {10};
      break;
    case 30:
      blocks = {30};
      break;
    case 10422:
      blocks = {10423, 10424};
      break;
    case 10423:
      blocks = {10423};
      break;
    case 10424:
      blocks = {10424};
      break;
    case EBT_GOLD:
    case EBT_WORLD_GOLD:
      if (req.market != (req.blockType == EBT_GOLD ? 49 : 9)) {
        fw::log::LogInfo("[HQ_RegType2StockSimple]Type Error");
        return false;
      }
      blocks = {req.blockType};
      break;
    default:
      fw::log::LogInfo("[HQ_RegType2StockSimple]Type Error");
      return false;
  }
  // Only the whole-market messages themselves are sent; the request buffer
  // is not sent again afterwards.
  std::lock_guard<std::mutex> lock(send_lock_);
  for (int32_t b : blocks) {
    if (req.ePushFlag == structs::E_HQ_PUSH_REG)
      SubscribeFullMarketDataLocked(b);
    else if (req.ePushFlag == structs::E_HQ_PUSH_CANCEL)
      UnSubscribeFullMarketDataLocked(b);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Queries

bool HqConnection::SendMinDataRequest(const structs::GetMinData_req& req, int32_t req_id) {
  const int32_t id = SecurityIdFromMarketCode(req.code, req.market);
  std::lock_guard<std::mutex> lock(send_lock_);
  const HqMsgHead head{req_id, 0, 0, 0};
  if (req.ePushFlag == structs::E_HQ_PUSH_REG)
    return SendFormattedLocked(kFrameSubscribe, head, "%d=+%d", id, 120);
  if (req.ePushFlag == structs::E_HQ_PUSH_CANCEL)
    return SendFormattedLocked(kFrameSubscribe, head, "%d=", id);
  return false;
}

bool HqConnection::SendFileInfoQuery(const std::string& file_name, int32_t req_id) {
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameQuery, HqMsgHead{req_id, 0, 0, 77}, "%s=?", file_name.c_str());
}

bool HqConnection::SendFileRangeQuery(const std::string& file_name,
                                      int32_t first,
                                      int32_t count,
                                      int32_t req_id) {
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameQuery, HqMsgHead{req_id, 0, 0, 76}, "%s=%d-%d",
                             file_name.c_str(), first, first + count - 1);
}

bool HqConnection::SendKLineQuery(const structs::RegKLine_req& req, int32_t req_id) {
  if (req.ePushFlag == structs::E_HQ_PUSH_CANCEL)
    return false;
  const int32_t sub_code = KLineSubCode(req.eLineType);
  if (sub_code == 0)
    return false;
  const int32_t id = SecurityIdFromMarketCode(req.code, req.market);
  const int32_t count = std::abs(req.iWantNum);
  std::lock_guard<std::mutex> lock(send_lock_);
  const int32_t date = req.lDate != 0 ? static_cast<int32_t>(req.lDate / 10000) : Today();
  return SendFormattedLocked(kFrameQuery, HqMsgHead{req_id, 0, 0, sub_code}, "%d=%d,%d", id, date,
                             count);
}

bool HqConnection::SendHisMinBatchQuery(const structs::GetHisMinBatchData_req& req,
                                        int32_t req_id) {
  const int32_t id = SecurityIdFromMarketCode(req.code, req.market);
  std::lock_guard<std::mutex> lock(send_lock_);
  const int32_t date = req.date < 1 ? Today() : req.date;
  return SendFormattedLocked(kFrameQuery, HqMsgHead{req_id, 3, 0, 300}, "%d=%d,%d", id, date,
                             req.count);
}

bool HqConnection::SendDailyQuery(const structs::GetStockMFlowByDay_req& req,
                                  int32_t req_id,
                                  int32_t sub_code,
                                  const char*) {
  const int32_t id = SecurityIdFromMarketCode(req.code, req.market);
  std::lock_guard<std::mutex> lock(send_lock_);
  const int32_t date = req.date < 1 ? Today() : req.date;
  return SendFormattedLocked(kFrameQuery, HqMsgHead{req_id, 0, 0, sub_code}, "%d=%d,%d", id, date,
                             req.count);
}

bool HqConnection::SendMFlowByDayQuery(const structs::GetStockMFlowByDay_req& req, int32_t req_id) {
  return SendDailyQuery(req, req_id, 99, "SendMFlowByDayQuery");
}

bool HqConnection::SendMFlowByDayExQuery(const structs::GetStockMFlowByDay_req& req,
                                         int32_t req_id) {
  return SendDailyQuery(req, req_id, 380, "SendMFlowByDayExQuery");
}

bool HqConnection::SendZhRankQuery(const structs::GetZhRank_req& req, int32_t req_id) {
  int32_t rank = 0;
  switch (req.rankType) {
    case 0:
      rank = 5;
      break;
    case 2:
      rank = 6;
      break;
    case 6:
      rank = 2;
      break;
    case 30:
      rank = 13;
      break;
    case 31:
      rank = 134;
      break;
    case 32:
      rank = 131;
      break;
    case 33:
      rank = 132;
      break;
    default:
      rank = 0;
      break;
  }
  bool descending = false;
  int32_t field = 0;
  switch (req.sortType) {
    case 1:
      descending = true;
      field = 2007;
      break;
    case 2:
      field = 2007;
      break;
    case 4:
      descending = true;
      field = 2016;
      break;
    case 8:
      field = 2016;
      break;
    default:
      break;
  }
  std::lock_guard<std::mutex> lock(send_lock_);
  const HqMsgHead head{req_id, 0, 0, 71};
  if (descending)
    return SendFormattedLocked(kFrameQuery, head, "%d=-%d;%d-%d;%d,%d", rank, field, 0, req.count,
                               100, 102);
  return SendFormattedLocked(kFrameQuery, head, "%d=+%d;%d-%d;%d,%d", rank, field, 0, req.count,
                             100, 102);
}

bool HqConnection::SendTickQuery(int16_t market,
                                 const std::string& code,
                                 int32_t first,
                                 int32_t last,
                                 int32_t req_id) {
  const int32_t id = SecurityIdFromMarketCode(code, market);
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameQuery, HqMsgHead{req_id, 0, 0, 61}, "%d=%d-%d", id, first, last);
}

bool HqConnection::SendTransSubscription(int16_t market,
                                         const std::string& code,
                                         bool on,
                                         int32_t req_id) {
  const int32_t id = SecurityIdFromMarketCode(code, market);
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameSubscribe, HqMsgHead{req_id, 0, 0, 0}, "%d=%c%d", id,
                             on ? '+' : '-', static_cast<int>(QUOTE_TYPE_ORDER_RECORD));
}

bool HqConnection::SendTransQuery(const structs::RegTransData_req& req, int32_t req_id) {
  const int32_t id = SecurityIdFromMarketCode(req.code, req.market);
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameQuery, HqMsgHead{req_id, 0, 0, kTransQuerySubCode},
                             "%d=%d,%d,%d", id, req.startIndex, req.wantNum, req.date);
}

bool HqConnection::SendOrderQueueSubscription(int16_t market,
                                              const std::string& code,
                                              bool on,
                                              int32_t req_id) {
  const int32_t id = SecurityIdFromMarketCode(code, market);
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameSubscribe, HqMsgHead{req_id, 0, 0, 0}, "%d=%c%d", id,
                             on ? '+' : '-', static_cast<int>(QUOTE_TYPE_ORDER_QUEUE));
}

bool HqConnection::SendNXMQuery(int16_t market, const std::string& code) {
  const int32_t id = SecurityIdFromMarketCode(code, market);
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameQuery, HqMsgHead{0, 0, 0, 98}, "%d=NXM;%d,%d", id, 0, 1);
}

bool HqConnection::SendCMFBQuery(const structs::GetChip_req& req) {
  const int32_t id = SecurityIdFromMarketCode(req.code, req.market);
  const int32_t date = StartupDate.load();
  std::lock_guard<std::mutex> lock(send_lock_);
  return SendFormattedLocked(kFrameQuery, HqMsgHead{0, 0, 0, 501}, "%d=CMFB;%d,10", id, date);
}

}  // namespace data_center::net
