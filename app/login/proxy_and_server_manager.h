// ProxyAndServerManager: decides which quote server the data center connects
// to, through which proxy, and where the connection moves when the user's
// rights change between level-1 and level-2 quotes. It reads five ini files:
//   - config/xxxx.ini of the installation: its presence alone fixes the
//     server ([hqserver] address, servername); no move is made then;
//   - config/server.ini: the configured lists [hqserverL1], [hqserverL2]
//     (total, ip%d, port%d, servername%d, weight%d; weights clamped to 1..99);
//   - work/hq_line.ini of the user's data folder: [hqserver] only443, where
//     only the exact text "1" keeps the port-443 entries alone;
//   - work/harbor_idc_svr.pc.ini: the servers of each named line (count,
//     server_%d as "ip:port", weight 50);
//   - data/custom.ini: the user's choice ([selecthqserver] isAuto, address,
//     servername), the best level-2 server ([bestlv2hqserver]) and the
//     proxy ([Proxy] Type, IP, Port, User, Pwd). Pwd is sealed with this
//     installation's own key (TokenSeal; tools/proxy_setting writes it); a
//     value that does not open reads as no password, with a warning.
// A missing host falls back to the [HqServer] DefaultHost of
// config/hq_account.ini.
//
// The weighted choice draws from the manager's own std::mt19937 (seeded
// once from the system's entropy; tests seed it): an entry wins the draws
// below its running total and at or above the previous one, so weights 10
// and 20 win one third and two thirds of the draws.
//
// The quote server's own server list (GetServerIPCallBack on the
// ServerIPListSignal) replaces the announced lists and the speed-test
// tables; every announced server is speed-tested, and the first usable
// answer of each level (connections below the limit) becomes the level's
// best server, which the moves between levels and SaveServers use. Grades
// are the skin's texts IDR_TEXT_SERVER_STATUS_* appended to the display
// name.
//
// A move picks its target first: with no target the connection stays as it
// is; a target the data center refuses to start brings the previous server
// back, and the manager stays on level 1.
//
// Threads: UI thread only; the hub's signals reach the slots on the UI
// thread. Ownership: a lazy process-wide instance (GetInstance), destroyed
// by the shutdown step (DestroyInstance) after its slots are cut.
//
// For shutdown tests the save can be made to hang: VSKA_TEST_HANG set to
// "proxy" makes SaveServers block.
#ifndef APP_LOGIN_PROXY_AND_SERVER_MANAGER_H_
#define APP_LOGIN_PROXY_AND_SERVER_MANAGER_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/login/hq_server_info.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

namespace HQSys {

// One server announced by the quote server.
struct HServerListEntry {
  std::string address;
  int32_t port = 0;
  std::string server_name;  // display name
  bool bL2 = false;
  std::string servant_name;
};

// The quote server's answer with its servers, in order.
struct HServerListRsp {
  std::vector<HServerListEntry> servers;
};

}  // namespace HQSys

namespace login {

// The signal of the server-list answer: request id, answer, result code (0
// success). Emitted on the UI thread by the list's producer.
using ServerIPListSignalType =
    sigslot::signal3<int64_t, const HQSys::HServerListRsp&, int32_t, sigslot::multi_threaded_local>;
ServerIPListSignalType& ServerIPListSignal();

// Speed-test state of one announced server.
struct ServerTestInfo {
  enum Status : int32_t { kUsable = 0, kDisconnected = 1, kPending = 2 };

  std::string ip;
  int32_t port = 0;
  std::string name;  // display name; a grade text is appended after a test
  bool level2 = false;
  std::string servant;
  int64_t tickTime = 0;
  int32_t connections = 0;
  int32_t maxConnections = 0;
  int32_t status = kPending;
};

class ProxyAndServerManager : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using Line = std::pair<std::wstring, std::wstring>;  // id, display name

  static ProxyAndServerManager* GetInstance();
  static void DestroyInstance();

  // Chooses a server from the configuration and starts the quote
  // connection; false (logged) when none can be chosen or the start is
  // refused.
  bool Init();
  // The same with a server of the named line.
  bool Init(const std::wstring& line_id);
  // Cuts the slots, stops the connection and runs Init() for exactly "Auto",
  // Init(line_id) otherwise.
  void SwitchHqServer(const std::wstring& line_id);

  // Moves the connection to the best level-2 server. With a fixed server:
  // |*switched| false, true. No level-2 server, or a start the data center
  // refuses: false, |*switched| false, on level 1 (the previous server
  // reconnected after a refusal). Else |*switched| true and |*server| the
  // level-2 server.
  bool ReConnectLV2HqServer(bool* switched, HqServerInfo* server);
  // Moves the connection back to level 1: the best level-1 server, else the
  // level-1 server in use before the move. The on-level-2 flag stays.
  bool ReConnectHqServerFromlv2Tolv1();
  // Clears on-level-2 and moves to the level-1 target (automatic selection,
  // only when |force|) or to the manual server.
  bool ReConnectHqServerAuto(bool force);
  // Writes the choice to data/custom.ini; nothing while no choice was read
  // from it (a fixed server, or no Init), so the user's own stays.
  void SaveServers();

  // The host (no port) of the server picked last; any thread (the web API's
  // file downloads read it on their pool thread).
  std::string GetPickedHost() const {
    std::lock_guard<std::mutex> lock(host_lock_);
    return picked_host_;
  }
  Line GetCurrentLine() const { return current_line_; }
  // Does not reconnect; callers call SwitchHqServer next.
  void SetCurrentLine(const Line& line) { current_line_ = line; }
  bool fixed_server() const { return fixed_server_; }
  const HqServerInfo& current_server() const { return current_server_; }

  // Slot of the hub's net-status signal.
  void GetNetStatusHandleData(const data_center::structs::NetStatus& status);
  // Slot of ServerIPListSignal.
  void GetServerIPCallBack(int64_t req_id, const HQSys::HServerListRsp& rsp, int32_t result);
  // Speed-tests the announced level-1 and level-2 servers together.
  void DoTestSpeed();
  // Marks |list| pending and starts its test.
  void RealDoTestSpeed(const std::vector<ServerAddrItem>& list);
  // Slot of the hub's speed-test signal.
  void GetTestSpeedCallBack(const data_center::structs::GetTestNetRes_ans& ans);

  // --- Internal steps, public for tests.
  bool ReadServerConfig(HqServerInfo* out);
  void ReadServerList(const wchar_t* section, std::vector<ServerAddrItem>* list);
  void ReadLineServerList(const std::wstring& line_id, std::vector<ServerAddrItem>* list);
  // False for an empty list (|*out| unchanged); else the address and server
  // name of a weighted choice (the proxy untouched) and the picked host.
  bool PickServer(const std::vector<ServerAddrItem>& list, HqServerInfo* out);
  // The index that draw |r| (0 <= r < sum of weights) chooses.
  static size_t ChosenIndex(const std::vector<ServerAddrItem>& list, int64_t r);
  void ReadProxySettings();

  // --- Inspection and seams for tests.
  void SeedForTesting(uint32_t seed) { random_.seed(seed); }
  const ProxyInfo& proxy() const { return proxy_; }
  bool auto_select() const { return auto_select_; }
  bool on_level2() const { return on_level2_; }
  const HqServerInfo& best_level1() const { return best_level1_; }
  const HqServerInfo& best_level2() const { return best_level2_; }
  const HqServerInfo& manual_server() const { return manual_server_; }
  const std::vector<ServerAddrItem>& line_list() const { return line_list_; }
  const std::vector<ServerAddrItem>& config_level1() const { return config_level1_; }
  const std::vector<ServerAddrItem>& config_level2() const { return config_level2_; }
  const std::vector<ServerAddrItem>& server_level1() const { return server_level1_; }
  const std::vector<ServerAddrItem>& server_level2() const { return server_level2_; }
  const std::map<std::string, ServerTestInfo>& test_level1() const { return test_level1_; }
  const std::map<std::string, ServerTestInfo>& test_level2() const { return test_level2_; }

 private:
  ProxyAndServerManager();
  ~ProxyAndServerManager() override = default;

  std::wstring CustomIniPath();
  // Starts the connection to |target| and remembers it; false when refused.
  bool Connect(const HqServerInfo& target);
  // The level-1 target of a move: the best level-1 server, else the level-1
  // server started last.
  HqServerInfo LevelOneTarget() const;
  // Stops the connection and starts |target|; on a refusal logs |fail| and
  // starts the previous server again.
  bool MoveTo(const HqServerInfo& target, const wchar_t* fail);
  // The common end of the two level-1 moves: nothing while connected to
  // |target|, false without one; else MoveTo and the level-1 reconnect lists.
  bool MoveToLevelOne(const HqServerInfo& target);
  void WireSlots();
  void WriteChoice();
  void LogServer(const char* what, const HqServerInfo& server);

  std::wstring custom_path_;
  ProxyInfo proxy_;
  std::map<std::string, ServerTestInfo> test_level1_;
  std::map<std::string, ServerTestInfo> test_level2_;
  HqServerInfo best_level1_;
  HqServerInfo best_level2_;
  HqServerInfo manual_server_;
  bool auto_select_ = true;
  bool choice_read_ = false;  // isAuto was read from data/custom.ini.
  bool on_level2_ = false;
  std::vector<ServerAddrItem> line_list_;
  std::vector<ServerAddrItem> config_level1_;
  std::vector<ServerAddrItem> config_level2_;
  std::vector<ServerAddrItem> server_level1_;
  std::vector<ServerAddrItem> server_level2_;
  HqServerInfo current_server_;
  bool fixed_server_ = false;
  mutable std::mutex host_lock_;
  std::string picked_host_;  // Under host_lock_.
  Line current_line_{L"Auto", L"自动选择"};
  int64_t server_list_req_id_ = 0;  // Set by the request of the list.
  HqServerInfo started_;            // The server started last.
  HqServerInfo started_level1_;     // The level-1 server started last.
  std::mt19937 random_;
};

}  // namespace login

#endif  // APP_LOGIN_PROXY_AND_SERVER_MANAGER_H_
