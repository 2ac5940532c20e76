/*
 * Chooses the quote server, keeps the reconnect addresses current and saves the choice for the
 * next run. Init takes a server from the configuration or from one line's list, connects, and then
 * wires the signals. An announced server list passes through GetServerIPCallBack into a speed
 * test, whose answers set the best server of each level for later reconnections and for
 * SaveServers. started_ is the last target that Connect accepted, while current_server_ follows
 * the reported connected status.
 */
#include "app/login/proxy_and_server_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include "app/login/token_seal.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/perf_log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_protocal.h"
#include "datacenter/speed_test.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace login {
namespace {

ProxyAndServerManager* g_manager = nullptr;

// Value buffers of the profile reads, in characters.
constexpr DWORD kValueChars = 261;
constexpr DWORD kProxyChars = 2049;
// Entries read from one list at most: a damaged count must not keep the
// UI thread reading for ever.
constexpr int kMaxEntries = 4096;

constexpr int kDefaultPort = 8601;
constexpr char kDefaultServerName[] = "BJ1";
// Used where an entry brings no weight of its own; equal weights give such servers equal chances
// in PickServer.
constexpr int32_t kLineWeight = 50;
constexpr char kGradeSeparator[] = " | ";

std::wstring InstallConfigPath(const char* name) {
  return sysapi::Utf8ToWide(sysapi::JoinPath(sysapi::InstallDir(), std::string("config/") + name));
}

std::wstring UserDataPath(const wchar_t* name) {
  return miscutil::GetAppDataDir() + name;
}

// A directory, a missing file and a path that cannot be examined all count as no file.
bool FileExists(const std::wstring& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(sysapi::WideToUtf8(path), ignored);
}

std::wstring ReadWide(const wchar_t* section,
                      const wchar_t* key,
                      const wchar_t* fallback,
                      const std::wstring& file,
                      DWORD chars = kValueChars) {
  std::wstring buffer(chars, L'\0');
  // The read returns the number of characters copied; cutting the buffer to it removes the unused
  // null characters from the string.
  const DWORD n =
      sysapi::GetPrivateProfileStringW(section, key, fallback, buffer.data(), chars, file.c_str());
  buffer.resize(n);
  return buffer;
}

// Names, addresses and proxy fields are held in GBK while the profile calls take wide text, so the
// fallback is widened on the way in and the value narrowed on the way out.
std::string ReadGbk(const wchar_t* section,
                    const wchar_t* key,
                    const std::string& fallback,
                    const std::wstring& file,
                    DWORD chars = kValueChars) {
  return sysapi::WideToGbk(
      ReadWide(section, key, sysapi::GbkToWide(fallback).c_str(), file, chars));
}

int32_t ReadInt(const wchar_t* section,
                const wchar_t* key,
                int fallback,
                const std::wstring& file) {
  return static_cast<int32_t>(sysapi::GetPrivateProfileIntW(section, key, fallback, file.c_str()));
}

// Key(L"ip", 3) gives "ip3". ReadServerList numbers its keys from 1, ReadLineServerList from 0.
std::wstring Key(const wchar_t* name, int i) {
  return std::wstring(name) + std::to_wstring(i);
}

// The host of the installation's default quote-server address.
std::string DefaultHost() {
  const std::string addr = data_center::net::DefaultHqServerAddr();
  // Cuts at the last colon, so "host:8601" gives "host"; without a colon the whole address is
  // kept.
  return addr.substr(0, addr.rfind(':'));
}

data_center::HqServerParam ToParam(const HqServerInfo& info) {
  data_center::HqServerParam param;
  param.addr = info.addr;
  param.serverName = info.serverName;
  // The number read from the profile is cast directly, so the Type values in custom.ini have to
  // follow qnet::enum_ProxyType.
  param.proxy.type = static_cast<qnet::enum_ProxyType>(info.proxy.kind);
  param.proxy.host = info.proxy.address;
  param.proxy.port = info.proxy.port;
  param.proxy.user = info.proxy.user;
  param.proxy.password = info.proxy.password;
  return param;
}

std::vector<data_center::net::HqServerAddr> ToAddrs(const std::vector<ServerAddrItem>& list) {
  std::vector<data_center::net::HqServerAddr> out;
  out.reserve(list.size());
  for (const ServerAddrItem& item : list)
    out.push_back({item.ip, item.port, item.serverName, item.weight});
  return out;
}

// The decimal port that starts right after the colon; 0 when none starts
// there or it is out of range.
int32_t LinePort(const std::string& text) {
  int64_t value = 0;
  size_t i = 0;
  if (i >= text.size() || text[i] < '0' || text[i] > '9')
    return 0;
  // Reading stops at the first character that is not a digit, so "8601/x" gives 8601. The range
  // check after each digit keeps the 64-bit value from overflowing, however many digits follow.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::numeric_limits<int32_t>::max())
      return 0;
  }
  return static_cast<int32_t>(value);
}

std::string GradeText(const wchar_t* id) {
  return sysapi::WideToGbk(DuiLib::CResourceManager::GetInstance()->GetText(id).GetData());
}

// True only when the variable is exactly "proxy"; SaveServers then does not return.
bool HangRequested() {
  const char* env = std::getenv("VSKA_TEST_HANG");
  return env != nullptr && std::strcmp(env, "proxy") == 0;
}

}  // namespace

ServerIPListSignalType& ServerIPListSignal() {
  // Allocated once and not deleted, so slots that disconnect while the program exits still find a
  // live signal.
  static ServerIPListSignalType* const signal = new ServerIPListSignalType();
  return *signal;
}

ProxyAndServerManager* ProxyAndServerManager::GetInstance() {
  if (g_manager == nullptr)
    g_manager = new ProxyAndServerManager();
  return g_manager;
}

void ProxyAndServerManager::DestroyInstance() {
  delete g_manager;
  // Reset so that a later GetInstance builds a new manager instead of returning the deleted one.
  g_manager = nullptr;
}

ProxyAndServerManager::ProxyAndServerManager() : random_(std::random_device{}()) {}

std::wstring ProxyAndServerManager::CustomIniPath() {
  // Worked out on first use and then kept, so the reads and the final save use the same file.
  if (custom_path_.empty())
    custom_path_ = UserDataPath(L"data/custom.ini");
  return custom_path_;
}

// ---------------------------------------------------------------------------
// Reading the configuration.

void ProxyAndServerManager::ReadServerList(const wchar_t* section,
                                           std::vector<ServerAddrItem>* list) {
  list->clear();
  // Only the exact text "1" turns the filter on; a missing file or key leaves it off.
  const bool only443 =
      ReadWide(L"hqserver", L"only443", L"0", UserDataPath(L"work/hq_line.ini")) == L"1";
  const std::wstring file = InstallConfigPath("server.ini");
  int total = ReadInt(section, L"total", 0, file);
  if (total > kMaxEntries) {
    fw::log::LogWarning(L"[ProxyAndServerManager::ReadServerList] %s total=%d, reading %d", section,
                        total, kMaxEntries);
    total = kMaxEntries;
  }
  const std::string host = DefaultHost();
  // A missing key falls back to the default host, port 8601 or the name BJ1, so a total above the
  // written entries adds default servers. With only443 set those are dropped, since 8601 is not
  // 443.
  for (int i = 1; i <= total; ++i) {
    ServerAddrItem item;
    item.ip = ReadGbk(section, Key(L"ip", i).c_str(), host, file);
    item.port = ReadInt(section, Key(L"port", i).c_str(), kDefaultPort, file);
    if (only443 && item.port != 443)
      continue;
    item.serverName = ReadGbk(section, Key(L"servername", i).c_str(), kDefaultServerName, file);
    const int32_t weight = ReadInt(section, Key(L"weight", i).c_str(), 0, file);
    // Keeps the weight in 1..99, so each listed server can be drawn: a missing weight gives 1, and
    // 250 gives 99.
    item.weight = weight > 99 ? 99 : (weight <= 0 ? 1 : weight);
    list->push_back(std::move(item));
  }
}

void ProxyAndServerManager::ReadLineServerList(const std::wstring& line_id,
                                               std::vector<ServerAddrItem>* list) {
  list->clear();
  const std::wstring file = UserDataPath(L"work/harbor_idc_svr.pc.ini");
  // A missing section gives 0, and a negative count runs no pass of the loop, so the list then
  // stays empty.
  const int count = std::min(ReadInt(line_id.c_str(), L"count", 0, file), kMaxEntries);
  for (int i = 0; i < count; ++i) {
    const std::string text = ReadGbk(line_id.c_str(), Key(L"server_", i).c_str(), "", file);
    // The first colon parts host and port. Text without a colon, including that of a missing key,
    // is skipped, so the list can be shorter than count.
    const size_t colon = text.find(':');
    if (text.empty() || colon == std::string::npos)
      continue;
    ServerAddrItem item;
    item.ip = text.substr(0, colon);
    item.port = LinePort(text.substr(colon + 1));
    item.serverName = text;
    item.weight = kLineWeight;
    list->push_back(std::move(item));
  }
}

// Adds up the weights and returns the first entry whose running total exceeds r. With weights 50,
// 1 and 99, r = 49 gives index 0, r = 50 gives 1 and r = 51 gives 2. An r at or past the sum gives
// the last entry. An empty list gives 0, which is no valid index, so the caller must test for that
// first.
size_t ProxyAndServerManager::ChosenIndex(const std::vector<ServerAddrItem>& list, int64_t r) {
  int64_t total = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    total += std::max<int32_t>(list[i].weight, 0);
    if (total > r)
      return i;
  }
  return list.empty() ? 0 : list.size() - 1;
}

// Draws one server in proportion to its weight and fills the address and name; out->proxy is left
// untouched. With an empty list out stays unchanged.
bool ProxyAndServerManager::PickServer(const std::vector<ServerAddrItem>& list, HqServerInfo* out) {
  if (list.empty())
    return false;
  int64_t sum = 0;
  for (const ServerAddrItem& item : list)
    sum += std::max<int32_t>(item.weight, 0);
  int64_t r = 0;
  // Both bounds are inclusive, so r runs over exactly sum values and a weight of 50 owns 50 of
  // them. With a sum of 0 the range would be invalid; r stays 0 and ChosenIndex returns the last
  // entry.
  if (sum > 0)
    r = std::uniform_int_distribution<int64_t>(0, sum - 1)(random_);
  const ServerAddrItem& chosen = list[ChosenIndex(list, r)];
  out->addr = chosen.key();
  out->serverName = chosen.serverName;
  {
    // Code that reads picked_host_ has to take this lock as well.
    std::lock_guard<std::mutex> lock(host_lock_);
    picked_host_ = chosen.ip;
  }
  return true;
}

void ProxyAndServerManager::ReadProxySettings() {
  const std::wstring file = CustomIniPath();
  proxy_.kind = ReadInt(L"Proxy", L"Type", 0, file);
  proxy_.address = ReadGbk(L"Proxy", L"IP", "", file, kProxyChars);
  proxy_.port = ReadInt(L"Proxy", L"Port", 0, file);
  proxy_.user = ReadGbk(L"Proxy", L"User", "", file, kProxyChars);
  // Cleared first, so a password that is missing or does not open cannot leave the one from an
  // earlier read in use.
  proxy_.password.clear();
  const std::string sealed = sysapi::WideToUtf8(ReadWide(L"Proxy", L"Pwd", L"", file, kProxyChars));
  if (!sealed.empty()) {
    std::string plain;
    if (TokenSeal().Open(sealed, &plain)) {
      // The opened text is treated as UTF-8 and converted to GBK, the form of the other proxy
      // fields.
      proxy_.password = sysapi::WideToGbk(sysapi::Utf8ToWide(plain));
    } else {
      fw::log::LogWarning(
          "[ProxyAndServerManager::ReadProxySettings] the proxy password does not open with this "
          "installation's key; no password is used");
    }
  }
}

bool ProxyAndServerManager::ReadServerConfig(HqServerInfo* out) {
  const std::wstring fixed = InstallConfigPath("xxxx.ini");
  // A server from this file overrides the user's choice: the selection in custom.ini is not read,
  // and the reconnect methods return true without moving.
  if (FileExists(fixed)) {
    fixed_server_ = true;
    out->addr = ReadGbk(L"hqserver", L"address", DefaultHost() + ":8601", fixed);
    out->serverName = ReadGbk(L"hqserver", L"servername", kDefaultServerName, fixed);
  }
  // Read even with a fixed server, because Init offers the level-1 list for reconnection.
  ReadServerList(L"hqserverL1", &config_level1_);
  ReadServerList(L"hqserverL2", &config_level2_);
  if (!fixed_server_) {
    const std::wstring custom = CustomIniPath();
    auto_select_ = ReadInt(L"selecthqserver", L"isAuto", 1, custom) != 0;
    // From here on SaveServers may write, as auto_select_ now holds the user's setting and not its
    // default.
    choice_read_ = true;
    out->addr = ReadGbk(L"selecthqserver", L"address", "", custom);
    out->serverName = ReadGbk(L"selecthqserver", L"servername", "", custom);
    // An incomplete saved choice is replaced as a whole: PickServer overwrites both address and
    // name from the level-1 list.
    if (!out->complete() && !PickServer(config_level1_, out))
      return false;
  }
  ReadProxySettings();
  out->proxy = proxy_;
  // Copied after the proxy is filled in, so the target that ReConnectHqServerAuto uses in manual
  // mode carries it too.
  if (!auto_select_)
    manual_server_ = *out;
  return true;
}

// ---------------------------------------------------------------------------
// Connecting.

bool ProxyAndServerManager::Connect(const HqServerInfo& target) {
  if (!target.complete())
    return false;
  if (!data_center::DataCenterManager::GetInstance()->ConnectHqServer(ToParam(target)))
    return false;
  // Changed only after the data center accepted the target; a refused one leaves the server that
  // MoveTo can go back to.
  started_ = target;
  return true;
}

void ProxyAndServerManager::LogServer(const char* what, const HqServerInfo& server) {
  fw::log::LogInfo("%sAddr=%s,ServerName=%s,ProxyType=%d,ProxyIp=%s,ProxyPort=%d", what,
                   server.addr.c_str(), server.serverName.c_str(), server.proxy.kind,
                   server.proxy.address.c_str(), server.proxy.port);
}

void ProxyAndServerManager::WireSlots() {
  // Never twice: a second Init without a switch would deliver every answer
  // twice.
  disconnect_all();
  ServerIPListSignal().connect(this, &ProxyAndServerManager::GetServerIPCallBack);
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  hub->serverInfo.connect(this, &ProxyAndServerManager::GetTestSpeedCallBack);
  hub->netStatus.connect(this, &ProxyAndServerManager::GetNetStatusHandleData);
  // Ended in GetServerIPCallBack, when a server list answer arrives.
  PerfLog::Begin("ServerIPReq");
  DataWapi::GetInstance();
}

bool ProxyAndServerManager::Init() {
  HqServerInfo info;
  if (!ReadServerConfig(&info)) {
    fw::log::LogError(L"Get net config fail！！！");
    return false;
  }
  if (!Connect(info)) {
    fw::log::LogError(L"Connect hq server fail！！！");
    return false;
  }
  started_level1_ = info;
  LogServer("Connecting hq server!", info);
  // No announced servers are passed here, only the configured ones; GetServerIPCallBack sets both
  // lists once an announcement arrives.
  data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({}, ToAddrs(config_level1_));
  WireSlots();
  return true;
}

// Picks from the list of one line and ignores the saved selection. choice_read_ is not set on this
// path, so SaveServers writes only if an earlier Init() has read the choice.
bool ProxyAndServerManager::Init(const std::wstring& line_id) {
  ReadLineServerList(line_id, &line_list_);
  CustomIniPath();
  HqServerInfo info;
  if (!PickServer(line_list_, &info)) {
    fw::log::LogError(L"Get net config fail！！！");
    return false;
  }
  ReadProxySettings();
  info.proxy = proxy_;
  if (!Connect(info)) {
    fw::log::LogError(L"Connect hq server fail！！！");
    return false;
  }
  started_level1_ = info;
  LogServer("Connecting hq server!", info);
  data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({}, ToAddrs(line_list_));
  WireSlots();
  return true;
}

void ProxyAndServerManager::SwitchHqServer(const std::wstring& line_id) {
  // The slots go first, so nothing raised by the disconnect reaches this object during the switch.
  // A successful Init connects them again.
  disconnect_all();
  data_center::net::HqProtocal::GetInstance()->Disconnect();
  // "Auto" returns to the configured selection; other text is taken as a section name in the line
  // file.
  if (line_id == L"Auto")
    Init();
  else
    Init(line_id);
}

bool ProxyAndServerManager::MoveTo(const HqServerInfo& target, const wchar_t* fail) {
  // A copy, because Connect assigns started_ and the way back below needs the old server as a
  // separate value.
  const HqServerInfo previous = started_;
  data_center::net::HqProtocal::GetInstance()->Disconnect();
  if (Connect(target))
    return true;
  fw::log::LogError(fail);
  // The stop left no connection: the server in use before comes back.
  if (previous.complete() && !Connect(previous)) {
    fw::log::LogError("[ProxyAndServerManager] the previous server %s did not start again",
                      previous.addr.c_str());
  }
  // False even when the previous server came back, since the move itself failed.
  return false;
}

// Prefers the server found by the speed test; until there is one, the level-1 server last started
// is used.
HqServerInfo ProxyAndServerManager::LevelOneTarget() const {
  return best_level1_.complete() ? best_level1_ : started_level1_;
}

// Returns true with *switched false for a fixed server, so the caller must look at *switched
// before using *server, which is filled only after a real move.
bool ProxyAndServerManager::ReConnectLV2HqServer(bool* switched, HqServerInfo* server) {
  *switched = false;
  if (fixed_server_)
    return true;
  // The target comes from the speed test, else from the pair saved in custom.ini, else from a
  // weighted pick. It is stored in best_level2_ itself, so later calls reuse it until a speed test
  // replaces it.
  if (!best_level2_.complete()) {
    const std::wstring custom = CustomIniPath();
    best_level2_.addr = ReadGbk(L"bestlv2hqserver", L"address", "", custom);
    best_level2_.serverName = ReadGbk(L"bestlv2hqserver", L"servername", "", custom);
    if (!best_level2_.complete() && !PickServer(config_level2_, &best_level2_)) {
      // No level-2 server: the level-1 connection stays as it is.
      on_level2_ = false;
      fw::log::LogError(L"Reconnect L2 hq server fail！！！");
      return false;
    }
  }
  // Set before the move and taken back on failure, so a server list handled in between is passed
  // on as level 2.
  on_level2_ = true;
  if (!MoveTo(best_level2_, L"Reconnect L2 hq server fail！！！")) {
    on_level2_ = false;
    return false;
  }
  *switched = true;
  LogServer("Reconnecting L2 hq server!", best_level2_);
  // Until level-2 servers have been announced, the configured ones fill both lists.
  data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      ToAddrs(server_level2_.empty() ? config_level2_ : server_level2_), ToAddrs(config_level2_));
  *server = best_level2_;
  return true;
}

bool ProxyAndServerManager::ReConnectHqServerFromlv2Tolv1() {
  if (fixed_server_)
    return true;
  return MoveToLevelOne(LevelOneTarget());
}

// force matters only in automatic mode, where a call without it leaves the connection alone and
// reports success. In manual mode the user's own server is the target either way.
bool ProxyAndServerManager::ReConnectHqServerAuto(bool force) {
  on_level2_ = false;
  if (fixed_server_)
    return true;
  HqServerInfo target;
  if (auto_select_) {
    if (!force)
      return true;
    target = LevelOneTarget();
  } else {
    target = manual_server_;
  }
  return MoveToLevelOne(target);
}

bool ProxyAndServerManager::MoveToLevelOne(const HqServerInfo& target) {
  // Compared with the server last reported as connected, so a target already in use costs no
  // disconnect.
  if (current_server_ == target)
    return true;
  if (!target.complete()) {
    fw::log::LogError(L"Reconnect hq server fail！！！");
    return false;
  }
  if (!MoveTo(target, L"Reconnect hq server fail！！！"))
    return false;
  // Recorded only after the move worked, so a failed target does not become the fallback of
  // LevelOneTarget.
  started_level1_ = target;
  LogServer("Reconnecting hq server!", target);
  data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(ToAddrs(server_level1_),
                                                                      ToAddrs(config_level1_));
  return true;
}

void ProxyAndServerManager::GetNetStatusHandleData(const data_center::structs::NetStatus& status) {
  // Other states leave current_server_ at the server that was last connected.
  if (status.state != data_center::structs::NET_STATE_CONNECTED)
    return;
  fw::log::LogInfo("connect hq server succ!Addr=%s,ServerName=%s", status.addr.c_str(),
                   status.serverName.c_str());
  current_server_.addr = status.addr;
  current_server_.serverName = status.serverName;
  // Filled in from the settings in use, so that the comparison in MoveToLevelOne sees an address,
  // a name and a proxy.
  current_server_.proxy = proxy_;
  if (best_level2_.addr.empty()) {
    DataWapi::GetInstance();
    PerfLog::Begin("ServerIPReq");
  }
}

void ProxyAndServerManager::SaveServers() {
  if (!choice_read_) {
    // Without a read choice the defaults would overwrite the user's own
    // (a fixed server, or a shutdown before the first Init).
    fw::log::LogInfo("[ProxyAndServerManager::SaveServers] no choice was read; nothing saved");
  } else {
    WriteChoice();
  }
  // Comes after the write, so the choice has been handed to the profile before this thread stops
  // for good.
  if (HangRequested()) {
    fw::log::LogInfoForce("[ProxyAndServerManager::SaveServers] hanging on request");
    for (;;)
      std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

void ProxyAndServerManager::WriteChoice() {
  const std::wstring file = CustomIniPath();
  const std::filesystem::path folder =
      std::filesystem::path(sysapi::WideToUtf8(file)).parent_path();
  // A failure to create the folder is not reported; the writes below are tried either way.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  auto write = [&file](const wchar_t* section, const wchar_t* key, const std::string& value) {
    sysapi::WritePrivateProfileStringW(section, key, sysapi::GbkToWide(value).c_str(),
                                       file.c_str());
  };
  write(L"selecthqserver", L"isAuto", auto_select_ ? "1" : "0");
  // Automatic mode saves the best server of each level: ReadServerConfig tries the first pair at
  // the next start, ReConnectLV2HqServer the second.
  if (auto_select_) {
    write(L"selecthqserver", L"address", best_level1_.addr);
    write(L"selecthqserver", L"servername", best_level1_.serverName);
    write(L"bestlv2hqserver", L"address", best_level2_.addr);
    write(L"bestlv2hqserver", L"servername", best_level2_.serverName);
  } else {
    // Manual mode writes one section, chosen by the level in use; the other keeps its earlier
    // values.
    const wchar_t* section = on_level2_ ? L"bestlv2hqserver" : L"selecthqserver";
    write(section, L"address", manual_server_.addr);
    write(section, L"servername", manual_server_.serverName);
  }
  fw::log::LogInfo("[ProxyAndServerManager::SaveServers] servers saved");
}

// ---------------------------------------------------------------------------
// The announced servers and their speed test.

void ProxyAndServerManager::GetServerIPCallBack(int64_t req_id,
                                                const HQSys::HServerListRsp& rsp,
                                                int32_t result) {
  PerfLog::End("ServerIPReq");
  // A failed, foreign or empty answer returns before the tables are cleared, so the servers
  // announced earlier stay in use.
  if (result != 0) {
    fw::log::LogError(L"Get server ip fail！！！");
    return;
  }
  if (req_id != server_list_req_id_)
    return;
  if (rsp.servers.empty()) {
    fw::log::LogError(L"Get server ip is empty！！！");
    return;
  }
  // Each answer replaces what the previous one announced: one entry per
  // server, so no server weighs more in the reconnection than another.
  test_level1_.clear();
  test_level2_.clear();
  server_level1_.clear();
  server_level2_.clear();
  for (const HQSys::HServerListEntry& entry : rsp.servers) {
    ServerTestInfo info;
    info.ip = entry.address;
    info.port = entry.port;
    info.name = entry.server_name;
    info.level2 = entry.bL2;
    info.servant = entry.servant_name;
    // The reconnect entry carries the servant name as its server name, while the display name goes
    // only into the test record.
    const ServerAddrItem item{entry.address, entry.port, entry.servant_name, kLineWeight};
    const std::string key = item.key();
    auto& table = entry.bL2 ? test_level2_ : test_level1_;
    auto& list = entry.bL2 ? server_level2_ : server_level1_;
    // If an address appears twice within a level, the later entry wins in both table and list, but
    // the list keeps the position of the first.
    table[key] = info;
    auto same = std::find_if(list.begin(), list.end(),
                             [&key](const ServerAddrItem& it) { return it.key() == key; });
    if (same != list.end())
      *same = item;
    else
      list.push_back(item);
    fw::log::LogInfo("Get server ip succ!server_addr=%s,server_name=%s,bL2=%s,servant_name=%s",
                     key.c_str(), entry.server_name.c_str(), entry.bL2 ? "true" : "false",
                     entry.servant_name.c_str());
  }
  // The reconnect addresses follow the level in use; the other level's servers are only stored and
  // tested.
  if (on_level2_) {
    data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(ToAddrs(server_level2_),
                                                                        ToAddrs(config_level2_));
  } else {
    data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(ToAddrs(server_level1_),
                                                                        ToAddrs(config_level1_));
  }
  // Has to come after the tables are filled, because the test looks up each server there by key.
  DoTestSpeed();
}

void ProxyAndServerManager::DoTestSpeed() {
  std::vector<ServerAddrItem> all = server_level1_;
  all.insert(all.end(), server_level2_.begin(), server_level2_.end());
  RealDoTestSpeed(all);
}

void ProxyAndServerManager::RealDoTestSpeed(const std::vector<ServerAddrItem>& list) {
  if (list.empty())
    return;
  data_center::TestSpeedParam param;
  param.servers = ToAddrs(list);
  // The otherwise empty HqServerInfo only serves to pass proxy_ through the conversion in ToParam.
  param.proxy = ToParam(HqServerInfo{"", "", proxy_}).proxy;
  // Marked before the test starts, so this loop cannot overwrite an early answer. A key found in
  // both tables is marked in the level-1 table, which GetTestSpeedCallBack also searches first.
  for (const ServerAddrItem& item : list) {
    const std::string key = item.key();
    if (auto it = test_level1_.find(key); it != test_level1_.end())
      it->second.status = ServerTestInfo::kPending;
    else if (auto it2 = test_level2_.find(key); it2 != test_level2_.end())
      it2->second.status = ServerTestInfo::kPending;
    else
      fw::log::LogError(L"Real do test speed not find serveraddr！！！");
  }
  data_center::TestSpeedConnection* test = data_center::TestSpeedConnection::GetInstance();
  const bool started = test != nullptr && test->Start(param);
  // Ended by the first usable server of a level, not by the last answer of the test.
  PerfLog::Begin("TestNetReq");
  if (!started)
    fw::log::LogError(L"Test server speed fail！！！");
}

void ProxyAndServerManager::GetTestSpeedCallBack(
    const data_center::structs::GetTestNetRes_ans& ans) {
  // Must have the same form as ServerAddrItem::key(), which built the table keys; otherwise the
  // lookup finds nothing.
  const std::string key = ans.ip + ":" + std::to_string(ans.port);
  fw::log::LogInfo(
      "Test server speed succ!server_addr=%s,TickTime=%I64d,ConnNum=%d,MaxConnNum=%d,NetStatus=%d,"
      "ProxyType=%d,ProxyIp=%s,ProxyPort=%d",
      key.c_str(), static_cast<long long>(ans.tickTime), ans.rspValue0, ans.rspValue1, ans.state,
      proxy_.kind, proxy_.address.c_str(), proxy_.port);
  bool level2 = false;
  auto it = test_level1_.find(key);
  if (it == test_level1_.end()) {
    it = test_level2_.find(key);
    if (it == test_level2_.end()) {
      fw::log::LogError(L"Test server speed call back error！！！");
      return;
    }
    level2 = true;
  }
  const auto& table = level2 ? test_level2_ : test_level1_;
  // Worked out before this answer is stored, or the record would count itself. The best server of
  // a level is therefore the first usable one to answer: if one with 200 arrives before one with
  // 80, the 200 one stays best.
  const bool first_usable = std::none_of(table.begin(), table.end(), [](const auto& entry) {
    return entry.second.status == ServerTestInfo::kUsable;
  });
  ServerTestInfo& record = it->second;
  // Further answers for a disconnected server are dropped until a new test marks it pending or a
  // new announcement rebuilds its record.
  if (record.status == ServerTestInfo::kDisconnected)
    return;
  // Removes the grade of an earlier test, so "BJ1 | x" becomes "BJ1" and grades do not pile up.
  // This relies on the grade texts starting with the separator.
  if (const size_t cut = record.name.find(kGradeSeparator); cut != std::string::npos)
    record.name.resize(cut);
  record.status = ans.state;
  record.tickTime = ans.tickTime;
  record.connections = ans.rspValue0;
  record.maxConnections = ans.rspValue1;
  switch (ans.state) {
    case ServerTestInfo::kUsable: {
      // Reaching the limit already counts as full: 10 of 10 is refused, 9 of 10 is accepted.
      if (record.connections >= record.maxConnections) {
        // A full server takes nobody: it is not usable, so it does not keep
        // a later server of its level from becoming the best.
        record.status = ServerTestInfo::kDisconnected;
        record.name += GradeText(L"IDR_TEXT_SERVER_STATUS_DISCONN");
        break;
      }
      // The bounds are inclusive: 100 is still best, 101 to 300 better, 301 to 500 worse, and
      // anything above keeps the worst grade set here.
      const wchar_t* grade = L"IDR_TEXT_SERVER_STATUS_WORST";
      if (record.tickTime <= 100)
        grade = L"IDR_TEXT_SERVER_STATUS_BEST";
      else if (record.tickTime <= 300)
        grade = L"IDR_TEXT_SERVER_STATUS_BETTER";
      else if (record.tickTime <= 500)
        grade = L"IDR_TEXT_SERVER_STATUS_WORSE";
      record.name += GradeText(grade);
      if (first_usable) {
        PerfLog::End("TestNetReq");
        HqServerInfo& best = level2 ? best_level2_ : best_level1_;
        best.addr = key;
        // The servant name is stored, not the graded display name, as this field is passed on when
        // connecting and is written by SaveServers.
        best.serverName = record.servant;
        best.proxy = proxy_;
      }
      break;
    }
    case ServerTestInfo::kDisconnected:
      record.name += GradeText(L"IDR_TEXT_SERVER_STATUS_DISCONN");
      break;
    // An answer that still says pending brings no result: it is logged, and the name stays without
    // a grade.
    case ServerTestInfo::kPending:
      fw::log::LogError(L"Test server speed call back UNKNOWN！！！");
      break;
    default:
      break;
  }
}

}  // namespace login
