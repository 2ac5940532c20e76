/*
 * Times one request and its answer on a new connection to each server of a list. Start enters
 * every connection in a table under its id, and the static callbacks reach the instance through
 * GetInstance and find their entry by that id. The connected event stamps the send time and sends
 * the request, the answer turns the stamp into elapsed milliseconds, and PFNTestSpeedCallBack
 * stores and reports the result. The entry states, the count of running stops and the starting
 * flag together decide when FinishIfDone closes the connections.
 */
#include "datacenter/speed_test.h"

#include <chrono>
#include <exception>

#include "base/log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/market_records.h"
#include "qnet/frame.h"
#include "qnet/qnet_factory.h"
#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"
#include "qnet/tbc_request_packet.h"

namespace data_center {

namespace {

// The result states handed to the callback. An entry starts as waiting and leaves that state in
// PFNTestSpeedCallBack.
constexpr int32_t kStateAnswered = 0;
constexpr int32_t kStateFailed = 1;
constexpr int32_t kStateWaiting = 2;
constexpr size_t kCheckWordLen = 4;

// The steady clock does not follow changes of the system time. Only the difference of two values
// has a meaning.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The instance is never deleted, so a callback that arrives during static destruction still finds
// a live object.
TestSpeedConnection* TestSpeedConnection::GetInstance() {
  static TestSpeedConnection* const instance = new TestSpeedConnection();
  return instance;
}

qnet::IConnectionManager* TestSpeedConnection::Manager() const {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (test_manager_ != nullptr)
      return test_manager_;
  }
  return qnet::GetQnetFactory()->GetConnectionManager();
}

void TestSpeedConnection::SetConnectionManagerForTesting(qnet::IConnectionManager* manager) {
  std::lock_guard<std::mutex> lock(lock_);
  test_manager_ = manager;
}

void TestSpeedConnection::SetTickFunctionForTesting(TickFunction tick) {
  std::lock_guard<std::mutex> lock(lock_);
  tick_ = tick;
}

// Takes lock_ to copy the function pointer and calls it unlocked. The mutex is not recursive, so
// callers must not hold lock_.
int64_t TestSpeedConnection::Now() const {
  TickFunction tick;
  {
    std::lock_guard<std::mutex> lock(lock_);
    tick = tick_;
  }
  return tick != nullptr ? tick() : SteadyMs();
}

size_t TestSpeedConnection::size() const {
  std::lock_guard<std::mutex> lock(lock_);
  return table_.size();
}

// The caller must hold lock_. An empty table gives false, which is why FinishIfDone tests for
// emptiness separately.
bool TestSpeedConnection::AnyWaitingLocked() const {
  for (const auto& [id, entry] : table_) {
    if (entry.state == kStateWaiting)
      return true;
  }
  return false;
}

bool TestSpeedConnection::Start(const TestSpeedParam& param) {
  StopAll();
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Entries whose close failed go too. A late callback for one of their ids then finds no entry
    // and returns.
    table_.clear();
    // Results that arrive while servers are still being opened must not end
    // the test before every server is in the table.
    starting_ = true;
  }
  // Runs on every way out of Start, the early returns included. The inner block releases lock_
  // before FinishIfDone takes it again. That call ends the test when the last result came in while
  // starting_ still held the end back.
  struct StartingScope {
    TestSpeedConnection* self;
    ~StartingScope() {
      {
        std::lock_guard<std::mutex> lock(self->lock_);
        self->starting_ = false;
      }
      self->FinishIfDone();
    }
  } starting{this};
  qnet::IConnectionManager* manager = Manager();
  if (manager == nullptr)
    return false;
  for (const net::HqServerAddr& server : param.servers) {
    long id = -1;
    if (!manager->Open(&id)) {
      fw::log::LogError("TestSpeedConnection::Start | ,Get conn_id failed !");
      return false;
    }
    {
      std::lock_guard<std::mutex> lock(lock_);
      Entry entry;
      entry.ip = server.host;
      entry.port = server.port;
      entry.serverName = server.serverName;
      entry.state = kStateWaiting;
      // The entry has to be in the table before the callbacks are set and the connect begins,
      // because a callback with an unknown id is dropped.
      table_[id] = entry;
    }
    manager->SetConnStatusChangeCallback(id, &TestSpeedConnection::ConnStatusChangedCallback);
    manager->SetRecvDataCallback(id, &TestSpeedConnection::RecvDataCallback);
    manager->SetSendDataCallback(id, &TestSpeedConnection::SendDataCallback);
    // A reconnect would go through the connected case again, overwrite the send time and send a
    // second request.
    manager->SetAutoReconnect(id, false);
    manager->EnableHeartBeat(id, false);
    if (param.proxy.type != qnet::PROXY_TYPE_NONE) {
      const std::string proxy_addr = param.proxy.host + ":" + std::to_string(param.proxy.port);
      fw::log::LogInfo(
          "HqConnection::Start|connected. set proxyInfo |conn_id=%d, proxyaddr=%s, |proxyType = "
          "%d,|proxyUser=%s",
          static_cast<int>(id), proxy_addr.c_str(), static_cast<int>(param.proxy.type),
          param.proxy.user.c_str());
      manager->SetProxyInfo(id, param.proxy.type, proxy_addr.c_str(), param.proxy.user.c_str(),
                            param.proxy.password.c_str());
    }
    const std::string addr = server.host + ":" + std::to_string(server.port);
    // A connect refused at once counts as a result for this server, and the loop goes on with the
    // next one.
    if (!manager->Connected(id, addr.c_str())) {
      fw::log::LogError("TestSpeedConnection::Start | ,Connect failed addr=%s", addr.c_str());
      PFNTestSpeedCallBack(id, false);
    }
  }
  fw::log::LogInfo("TestSpeedConnection::Start end");
  return true;
}

// Marks the stop before the first close, so the disconnects it causes are not taken for failed
// servers. The mark is a count, not a flag, because this call may overlap a stop begun by
// FinishIfDone. StopAllMarked takes the mark back.
bool TestSpeedConnection::StopAll() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    ++stopping_;
  }
  return StopAllMarked();
}

// Works through a copy of the ids, so lock_ is free during each Close and entries can be erased
// along the way.
bool TestSpeedConnection::StopAllMarked() {
  std::vector<long> ids;
  {
    std::lock_guard<std::mutex> lock(lock_);
    for (const auto& [id, entry] : table_)
      ids.push_back(id);
  }
  qnet::IConnectionManager* manager = Manager();
  bool result = true;
  for (long id : ids) {
    std::string ip;
    int32_t port = 0;
    {
      std::lock_guard<std::mutex> lock(lock_);
      auto it = table_.find(id);
      // An overlapping stop may have erased the entry since the ids were copied.
      if (it == table_.end())
        continue;
      ip = it->second.ip;
      port = it->second.port;
    }
    // Without a manager nothing can be closed, so the entry stays in the table.
    if (manager == nullptr) {
      result = false;
      continue;
    }
    // The close may report the disconnect at once (on the runtime's thread);
    // while stopping, that report is ignored.
    if (manager->Close(id)) {
      fw::log::LogInfo("TestSpeedConnection::Stop|has connid=%d stopped", static_cast<int>(id));
      fw::log::LogInfo("TestSpeedConnection::StopAll|stop succ,ip=%s,port=%d", ip.c_str(), port);
      std::lock_guard<std::mutex> lock(lock_);
      table_.erase(id);
      result = true;
    } else {
      const std::string addr = ip + ":" + std::to_string(port);
      fw::log::LogError("TestSpeedConnection::Stop|close fail. conn_id=%d, curr_addr=%s",
                        static_cast<int>(id), addr.c_str());
      fw::log::LogError("TestSpeedConnection::StopAll|stop failed,ip=%s,port=%d", ip.c_str(), port);
      result = false;
    }
  }
  fw::log::LogInfo("TestSpeedConnection::StopAll|end");
  std::lock_guard<std::mutex> lock(lock_);
  // Taken back only after the last close, so the status callback ignores disconnects for as long
  // as this loop runs.
  --stopping_;
  return result;
}

void TestSpeedConnection::ConnStatusChangedCallback(long conn_id, qnet::enum_ConnStatus status) {
  TestSpeedConnection* self = GetInstance();
  fw::log::LogInfo("TestSpeedConnection::ConnStatusChangedCallback|conn_id=%d, succ=%d",
                   static_cast<int>(conn_id), static_cast<int>(status));
  std::string ip, server_name;
  int32_t port = 0;
  {
    std::lock_guard<std::mutex> lock(self->lock_);
    auto it = self->table_.find(conn_id);
    if (it == self->table_.end()) {
      fw::log::LogWarning("TestSpeedConnection::ConnStatusChangedCallback| invalid conn_id=%d, ",
                          static_cast<int>(conn_id));
      return;
    }
    // A disconnect is no result during a stop, which causes it, nor once no server is waiting. The
    // test needs lock_, since it reads both the count and the table.
    if (status == qnet::CONN_STATUS_DISCONNECTED &&
        (self->stopping_ > 0 || !self->AnyWaitingLocked()))
      return;
    ip = it->second.ip;
    port = it->second.port;
    server_name = it->second.serverName;
  }
  switch (status) {
    case qnet::CONN_STATUS_CONNECTED: {
      fw::log::LogInfo("TestSpeedConnection::ConnStatusChangedCallback| connected ip=%s port=%d, ",
                       ip.c_str(), port);
      // The send time is taken before the call, so that an answer that
      // arrives at once finds it.
      const int64_t sent_at = self->Now();
      {
        std::lock_guard<std::mutex> lock(self->lock_);
        auto it = self->table_.find(conn_id);
        if (it != self->table_.end())
          it->second.tickTime = sent_at;
      }
      // No answer can follow a request that was not sent. Without this report the entry would stay
      // waiting and hold back the end of the test.
      if (!self->Send(conn_id, server_name, "serverInfo")) {
        fw::log::LogError(
            "TestSpeedConnection::SendTestSpeedPacket|  conn_id=%d,  send packet failed ",
            static_cast<int>(conn_id));
        self->PFNTestSpeedCallBack(conn_id, false);
      }
      break;
    }
    case qnet::CONN_STATUS_CONNECTING:
      fw::log::LogInfo("TestSpeedConnection::ConnStatusChangedCallback| connecting ip=%s port=%d, ",
                       ip.c_str(), port);
      break;
    case qnet::CONN_STATUS_DISCONNECTED:
      fw::log::LogInfo("TestSpeedConnection::ConnStatusChangedCallback| disconnect ip=%s port=%d, ",
                       ip.c_str(), port);
      self->PFNTestSpeedCallBack(conn_id, false);
      break;
  }
}

// Nothing to do here: the result comes from the answer, a disconnect or a failed Send.
void TestSpeedConnection::SendDataCallback(long, long, bool) {}

// Encodes in two layers: the bytes of the request body become the body field of the packet, which
// is then encoded as the envelope. An encoding error is caught and becomes false, so the caller
// handles it like any other failed send.
bool TestSpeedConnection::Send(long conn_id,
                               const std::string& server_name,
                               const std::string& func_name) {
  qnet::IConnectionManager* manager = Manager();
  if (manager == nullptr) {
    fw::log::LogError("TestSpeedConnection::Send|GetConnectionManager fail");
    return false;
  }
  if (!manager->IsConnConnected(conn_id)) {
    fw::log::LogError("TestSpeedConnection::Send|invalid send,conn is not connected!");
    return false;
  }
  std::string envelope;
  try {
    qnet::TbcOutputStream body_os;
    ServerInfoRequestBody body;  // a default request: reqShort0 -1, no parameters
    body.WriteTo(body_os);
    qnet::RequestPacket packet;
    packet.servantName = server_name;
    packet.funcName = func_name;
    packet.body.assign(body_os.data(), body_os.data() + body_os.size());
    packet.intTag4 = 0;
    packet.intTag9 = 600000;
    qnet::TbcOutputStream os;
    packet.WriteTo(os);
    envelope = os.ToString();
  } catch (const std::exception& e) {
    fw::log::LogError("TestSpeedConnection::Send|encode fail: %s", e.what());
    return false;
  }
  return manager->Send(conn_id, envelope.data(), static_cast<uint32_t>(envelope.size())) != -1;
}

void TestSpeedConnection::RecvDataCallback(long conn_id, const char* data, uint32_t length) {
  TestSpeedConnection* self = GetInstance();
  fw::log::LogInfo("TestSpeedConnection::RecvDataCallback|conn_id=%d,  length=%d",
                   static_cast<int>(conn_id), static_cast<int>(length));
  {
    std::lock_guard<std::mutex> lock(self->lock_);
    if (self->table_.count(conn_id) == 0) {
      fw::log::LogWarning("TestSpeedConnection::RecvDataCallback| invalid conn_id=%d, ",
                          static_cast<int>(conn_id));
      return;
    }
  }
  // Decoding can throw. The exception ends here instead of unwinding into the network runtime that
  // made the call, and the server is reported as failed.
  bool failed = false;
  try {
    self->HandleRecvData(conn_id, data, length);
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed) {
    fw::log::LogError("TestSpeedConnection::RecvDataCallback|exp. conn_id=%d",
                      static_cast<int>(conn_id));
    self->PFNTestSpeedCallBack(conn_id, false);
  }
}

// Undoes the two layers of Send: the frame yields a packet, and the packet's body yields the
// reply. The server counts as answered only if both decode and the return code is zero.
void TestSpeedConnection::HandleRecvData(long conn_id, const char* data, uint32_t length) {
  std::string ip;
  int32_t port = 0;
  {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = table_.find(conn_id);
    if (it == table_.end() || data == nullptr || length == 0) {
      fw::log::LogWarning("TestSpeedConnection::HandleRecvData| invalid conn_id=%d, ",
                          static_cast<int>(conn_id));
      return;
    }
    ip = it->second.ip;
    port = it->second.port;
  }
  // The runtime hands over the whole frame: the envelope lies between the
  // 12-byte header and the check word.
  qnet::RequestPacket packet;
  // A shorter frame leaves the packet empty, which is reported as a failure below.
  if (length >= qnet::frame::kHeaderLen + kCheckWordLen) {
    const uint32_t body_len =
        qnet::frame::ParseHeader(reinterpret_cast<const unsigned char*>(data)).body_len;
    const size_t available = length - qnet::frame::kHeaderLen;
    // The announced length is cut to the bytes that are there. If 100 bytes follow the header and
    // it announces 150, body is 100 and 96 of them are decoded.
    const size_t body = std::min<size_t>(body_len, available);
    // The lengths are unsigned, so without this test a body under four bytes would wrap to a huge
    // size in the subtraction.
    if (body >= kCheckWordLen) {
      qnet::TbcInputStream is(data + qnet::frame::kHeaderLen, body - kCheckWordLen);
      is.ReadFields(packet);
    }
  }
  bool ok = false;
  if (packet.body.empty()) {
    fw::log::LogError(
        "TestSpeedConnection::HandleRecvData|conn_id=%d, ip=%s,port=%d, tbc empty packet",
        static_cast<int>(conn_id), ip.c_str(), port);
  } else {
    ServerInfoReply reply;
    qnet::TbcInputStream is(packet.body.data(), packet.body.size());
    is.ReadFields(reply);
    if (reply.returnCode != 0) {
      fw::log::LogError(
          "TestSpeedConnection::HandleRecvData|conn_id=%d, ip=%s,port=%d, tbc read failed!",
          static_cast<int>(conn_id), ip.c_str(), port);
    } else {
      // Read before locking, because Now takes lock_ itself.
      const int64_t now = Now();
      std::lock_guard<std::mutex> lock(lock_);
      // Looked up again, since lock_ was free during decoding and a stop may have erased the
      // entry.
      auto it = table_.find(conn_id);
      if (it != table_.end()) {
        it->second.rspValue0 = reply.rsp.rspValue0;
        it->second.rspValue1 = reply.rsp.rspValue1;
        // The field changes its meaning here, from send time to elapsed time: sent at 5000 and
        // answered at 5042 leaves 42.
        it->second.tickTime = now - it->second.tickTime;
        ok = true;
      }
    }
  }
  PFNTestSpeedCallBack(conn_id, ok);
}

// Settles one server. The result is stored and copied under lock_, but the registered callback
// runs unlocked, so it may call into this class. Returns false only for an id that is not in the
// table.
bool TestSpeedConnection::PFNTestSpeedCallBack(long conn_id, bool success) {
  structs::GetTestNetRes_ans ans;
  {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = table_.find(conn_id);
    if (it == table_.end()) {
      fw::log::LogWarning("TestSpeedConnection::PFNTestSpeedCallBack| invalid conn_id=%d, ",
                          static_cast<int>(conn_id));
      return false;
    }
    Entry& e = it->second;
    fw::log::LogInfo(
        "TestSpeedConnection::PFNTestSpeedCallBack|  ip=%s port=%d, succ = %d,ticktime=%lld",
        e.ip.c_str(), e.port, success ? 1 : 0, static_cast<long long>(e.tickTime));
    if (success) {
      e.state = kStateAnswered;
    } else {
      e.state = kStateFailed;
      // While waiting, this may still hold the send time, which must not be reported as a
      // duration.
      e.tickTime = 0;
    }
    ans.ip = e.ip;
    ans.port = e.port;
    ans.tickTime = e.tickTime;
    ans.rspValue0 = e.rspValue0;
    ans.rspValue1 = e.rspValue1;
    ans.state = e.state;
  }
  // The callback gets a pointer to a local, valid only until it returns. It runs before
  // FinishIfDone, so this server's result is delivered before this thread closes the connections.
  if (auto fn =
          DataCenterManager::GetInstance()->FindTypedCallback<ServerInfoCallback>("serverInfo"))
    fn(&ans);
  FinishIfDone();
  return true;
}

// The test and the increment share one hold of lock_, so when several threads bring in the last
// results at once, one of them goes on and the others see its mark. The lock is released before
// StopAllMarked, which takes it again.
void TestSpeedConnection::FinishIfDone() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    // During Start a table with no waiting entry may only mean that the next server is not entered
    // yet.
    if (table_.empty() || AnyWaitingLocked() || stopping_ > 0 || starting_)
      return;
    ++stopping_;
  }
  fw::log::LogInfo(L"TestSpeedConnection::PFNTestSpeedCallBack| 测速完成 关闭所有连接! ");
  StopAllMarked();
}

}  // namespace data_center
