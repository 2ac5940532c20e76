/*
 * Runs the network runtime for a test and records its callbacks. StartRuntime passes the options
 * to the factory and initialises it, OpenConnection installs the Recorder's static functions, and
 * these store each event by connection id under one mutex and wake the waiting test. The Recorder
 * is shared by all tests in the process, so SetUp clears it first.
 */
#include "qnet/tests/net_runtime_fixture.h"

#include "qnet/frame.h"

namespace qnet::test {

namespace {
// WaitChecks counts log lines holding this text, so it has to match what the periodic check logs.
constexpr char kCheckLine[] = "qnet::connection::ConnectionManager::CheckConnection|error=";
}

// Never deleted, so a callback that arrives late in shutdown still finds a valid object.
Recorder& Recorder::Get() {
  static Recorder* recorder = new Recorder();
  return *recorder;
}

void Recorder::Reset() {
  std::lock_guard<std::mutex> lock(mutex);
  conns.clear();
  heartbeat_frame.clear();
}

void Recorder::OnRecv(long id, const char* frame, uint32_t length) {
  Recorder& r = Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.conns[id].frames.emplace_back(frame, length);
  r.changed.notify_all();
}

void Recorder::OnSend(long id, long send_id, bool ok) {
  Recorder& r = Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.conns[id].sends.emplace_back(send_id, ok);
  r.changed.notify_all();
}

void Recorder::OnStatus(long id, enum_ConnStatus status) {
  Recorder& r = Get();
  auto* factory = static_cast<WindowsQnetFactory*>(GetQnetFactory());
  std::lock_guard<std::mutex> lock(r.mutex);
  r.conns[id].statuses.push_back(status);
  if (!factory->OnWorkerThread())
    r.conns[id].status_off_worker = true;
  r.changed.notify_all();
}

void Recorder::OnHeartbeat(long id) {
  Recorder& r = Get();
  std::string frame;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.conns[id].heartbeats;
    frame = r.heartbeat_frame;
    r.changed.notify_all();
  }
  // Sent from a copy after the lock is released: the mutex is not recursive, so a callback made
  // from inside DirectSend would otherwise deadlock on it.
  if (!frame.empty()) {
    GetQnetFactory()->GetConnectionManager()->DirectSend(id, frame.data(),
                                                         static_cast<uint32_t>(frame.size()));
  }
}

// Counts the whole history since Reset, so a status reported earlier satisfies the wait at once.
// To wait for a second connect, pass n = 2.
bool Recorder::WaitStatus(long id, int status, size_t n) {
  return WaitUntil(mutex, changed, [&] {
    size_t count = 0;
    for (int s : conns[id].statuses)
      count += s == status;
    return count >= n;
  });
}

bool Recorder::WaitFrames(long id, size_t n) {
  return WaitUntil(mutex, changed, [&] { return conns[id].frames.size() >= n; });
}

bool Recorder::WaitSends(long id, size_t n) {
  return WaitUntil(mutex, changed, [&] { return conns[id].sends.size() >= n; });
}

bool Recorder::WaitHeartbeats(long id, int n) {
  return WaitUntil(mutex, changed, [&] { return conns[id].heartbeats >= n; });
}

std::vector<int> Recorder::Statuses(long id) {
  std::lock_guard<std::mutex> lock(mutex);
  return conns[id].statuses;
}

std::vector<std::string> Recorder::Frames(long id) {
  std::lock_guard<std::mutex> lock(mutex);
  return conns[id].frames;
}

void NetRuntimeTest::SetUp() {
  rec_.Reset();
  SetFrameCheckMask(kMask);
  options_.check_period = milliseconds(25);
  options_.proxy_handshake_timeout = milliseconds(5000);
  // The lambda holds its own shared_ptr, so the clock stays valid even if the runtime calls it
  // after the fixture is gone.
  std::shared_ptr<std::atomic<int64_t>> clock = clock_;
  options_.now_s = [clock] { return clock->load(); };
}

void NetRuntimeTest::StartRuntime() {
  factory_ = static_cast<WindowsQnetFactory*>(GetQnetFactory());
  factory_->SetNetOptions(options_);
  ASSERT_TRUE(factory_->Init());
  manager_ = factory_->GetConnectionManager();
  ASSERT_NE(nullptr, manager_);
}

void NetRuntimeTest::TearDown() {
  // Null when the test never called StartRuntime.
  if (factory_ != nullptr) {
    EXPECT_TRUE(factory_->UnInit());
    DestoryFactory();
    factory_ = nullptr;
  }
  // The mask is a process-wide setting, so the default is put back for the tests that follow.
  SetFrameCheckMask(kFrameCheckMask);
}

long NetRuntimeTest::OpenConnection() {
  long id = -1;
  EXPECT_TRUE(manager_->Open(&id));
  // Callbacks are installed before any connect, so the first status change is not missed.
  manager_->SetRecvDataCallback(id, &Recorder::OnRecv);
  manager_->SetSendDataCallback(id, &Recorder::OnSend);
  manager_->SetConnStatusChangeCallback(id, &Recorder::OnStatus);
  manager_->SetHeartbeatCallback(id, &Recorder::OnHeartbeat);
  return id;
}

long NetRuntimeTest::ConnectTo(const QuoteSim& sim) {
  long id = OpenConnection();
  EXPECT_TRUE(manager_->Connected(id, sim.addr().c_str()));
  EXPECT_TRUE(rec_.WaitStatus(id, CONN_STATUS_CONNECTED));
  return id;
}

void NetRuntimeTest::NoReconnect(long id) {
  EXPECT_TRUE(manager_->SetReconnectTimes(id, 4));
}

bool NetRuntimeTest::WaitChecks(size_t n) {
  // The target is relative: with 7 matching lines now and n = 2 it waits for 9, so earlier checks
  // do not count.
  return log_.WaitFor(kCheckLine, log_.Count(kCheckLine) + n);
}

}  // namespace qnet::test
