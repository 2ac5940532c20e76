// Test helpers of the quote connection: a capture of the client log, a
// connection manager that records what the connection hands it, the
// expected bytes of a message frame, and a probe frame handler registered
// under a frame type the program does not use.
#ifndef DATACENTER_TESTS_QUOTE_TEST_UTIL_H_
#define DATACENTER_TESTS_QUOTE_TEST_UTIL_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "qnet/i_connection_manager.h"
#include "qnet/tests/net_test_util.h"

namespace data_center::test {

// The frame type of the probe handler (registered by quote_test_util.cc).
inline constexpr int32_t kProbeFrameType = 990001;

struct ProbeRecord {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> bodies;
  int off_worker = 0;  // Calls that did not run on data_worker_thread.
  static ProbeRecord& Get();
  bool WaitBodies(size_t n);
  size_t Count();
};

// Every line written to the "client" logger while the capture lives.
class ClientLogCapture : public qnet::test::LogCapture {
 public:
  ClientLogCapture() : LogCapture("client") {}
};

// Records every DirectSend; other operations succeed and do nothing.
class CapturingConnectionManager : public qnet::IConnectionManager {
 public:
  bool Open(long* conn_id) override {
    *conn_id = next_id_++;
    return true;
  }
  bool SetRecvDataCallback(long, qnet::RecvDataCallback) override { return true; }
  bool SetSendDataCallback(long, qnet::SendDataCallback) override { return true; }
  bool SetConnStatusChangeCallback(long, qnet::ConnStatusChangeCallback) override { return true; }
  bool SetHeartbeatCallback(long, qnet::HeartbeatCallback) override { return true; }
  bool Connected(long, const char* addr) override {
    connected_addrs.push_back(addr);
    return true;
  }
  long Send(long, const char*, uint32_t) override { return -1; }
  long DirectSend(long, const char* data, uint32_t len) override {
    if (!keep_frames)
      return ++sends_;
    std::lock_guard<std::mutex> lock(mutex);
    frames.emplace_back(data, len);
    return static_cast<long>(frames.size());
  }
  void DisConn(long) override {}
  bool Close(long id) override {
    closed_ids.push_back(id);
    return true;
  }
  bool SetAutoReconnect(long, bool) override { return true; }
  bool EnableHeartBeat(long, bool) override { return true; }
  void SetProxyInfo(long,
                    qnet::enum_ProxyType type,
                    const char* addr,
                    const char* user,
                    const char* password) override {
    proxy = {std::to_string(type), addr, user, password};
  }
  bool IsConnConnected(long) override { return true; }
  bool RefreshConnect(long, const char* addr) override {
    refreshed_addrs.push_back(addr);
    return true;
  }
  bool IsMaxReconnectTimes(long) override { return false; }
  bool SetReconnectTimes(long, int) override { return true; }
  void GetRemoteIP(long, std::string& ip) override { ip.clear(); }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(frames, {});
  }

  std::mutex mutex;
  std::vector<std::string> frames;
  std::vector<std::string> connected_addrs;
  std::vector<std::string> refreshed_addrs;
  std::vector<long> closed_ids;
  std::vector<std::string> proxy;  // type, address, user, password
  bool keep_frames = true;

 private:
  long next_id_ = 100;
  long sends_ = 0;
};

// The frame of a message: header (flag -1, |type|, body length), the head
// {req_id, kind, time, sub_code}, |text| and its NUL, the check word.
std::string MessageFrame(int32_t type,
                         int32_t req_id,
                         int32_t kind,
                         int32_t time,
                         int32_t sub_code,
                         const std::string& text,
                         uint32_t mask);

// Decoded parts of a frame (for readable failures).
struct DecodedMessage {
  int32_t type = 0;
  int32_t req_id = 0;
  int32_t kind = 0;
  int32_t time = 0;
  int32_t sub_code = 0;
  std::string text;
};
DecodedMessage Decode(const std::string& frame);

}  // namespace data_center::test

#endif  // DATACENTER_TESTS_QUOTE_TEST_UTIL_H_
