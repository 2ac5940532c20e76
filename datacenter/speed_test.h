#ifndef DATACENTER_SPEED_TEST_H_
#define DATACENTER_SPEED_TEST_H_

// data_center::TestSpeedConnection: measures candidate quote servers. Start
// opens one connection of the network runtime to each server (no automatic
// reconnection, no heartbeat), sends each a "serverInfo" call in the TBC
// request envelope once it is connected, and reports every server that
// answered or failed through the callback registered under "serverInfo" as
// a GetTestNetRes_ans. When no server is waiting any more, every test
// connection is closed.
//
// Threads: Start and StopAll run on the server-connectivity thread; the
// runtime callbacks run on the runtime's worker thread (the status callback
// also on a thread that closes a connection). The table is guarded by
// |lock_|, which is released around every call into the connection manager
// and around the "serverInfo" callback.
// Ownership: one process-wide instance (GetInstance), created on first use;
// its connections are closed at process exit.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "datacenter/hq_connection.h"
#include "qnet/i_connection_manager.h"

namespace data_center {

// The servers to test and the proxy in front of them.
struct TestSpeedParam {
  std::vector<net::HqServerAddr> servers;  // the weight is not used
  net::HqProxySettings proxy;
};

class TestSpeedConnection {
 public:
  // Monotonic milliseconds.
  using TickFunction = int64_t (*)();

  static TestSpeedConnection* GetInstance();

  TestSpeedConnection(const TestSpeedConnection&) = delete;
  TestSpeedConnection& operator=(const TestSpeedConnection&) = delete;

  // Discards the previous test and starts testing |param|'s servers. False
  // when there is no connection manager or a connection cannot be opened
  // (servers opened before keep testing). True for an empty list.
  bool Start(const TestSpeedParam& param);
  // Closes every test connection; entries whose close failed stay. The
  // result is that of the last entry (true for an empty table).
  bool StopAll();

  // Runtime callbacks.
  static void ConnStatusChangedCallback(long conn_id, qnet::enum_ConnStatus status);
  static void RecvDataCallback(long conn_id, const char* data, uint32_t length);
  static void SendDataCallback(long conn_id, long send_id, bool success);

  // Internal steps (public for tests).
  bool Send(long conn_id, const std::string& server_name, const std::string& func_name);
  void HandleRecvData(long conn_id, const char* data, uint32_t length);
  bool PFNTestSpeedCallBack(long conn_id, bool success);

  size_t size() const;

  // Seams: the connection manager (null: the runtime factory's) and the
  // clock (null: steady_clock).
  void SetConnectionManagerForTesting(qnet::IConnectionManager* manager);
  void SetTickFunctionForTesting(TickFunction tick);

 private:
  struct Entry {
    std::string ip;
    int32_t port = 0;
    int64_t tickTime = 0;  // send time while waiting, then elapsed ms
    int32_t rspValue0 = 0;
    int32_t rspValue1 = 0;
    std::string serverName;
    int32_t state = 2;  // 2 waiting, 0 answered, 1 failed
  };

  TestSpeedConnection() = default;
  ~TestSpeedConnection() = default;

  qnet::IConnectionManager* Manager() const;
  int64_t Now() const;
  bool AnyWaitingLocked() const;
  // Closes everything when the last waiting server got its result.
  void FinishIfDone();
  // StopAll's work. REQUIRES: the caller counted itself in |stopping_|.
  bool StopAllMarked();

  mutable std::mutex lock_;
  std::map<long, Entry> table_;                       // Guarded by lock_.
  int stopping_ = 0;                                  // Guarded by lock_; StopAll running.
  bool starting_ = false;                             // Guarded by lock_; Start running.
  qnet::IConnectionManager* test_manager_ = nullptr;  // Guarded by lock_.
  TickFunction tick_ = nullptr;                       // Guarded by lock_.
};

}  // namespace data_center

#endif  // DATACENTER_SPEED_TEST_H_
