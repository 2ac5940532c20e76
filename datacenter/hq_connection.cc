#include "datacenter/hq_connection.h"

#include <utility>

#include <cstring>
#include <exception>

#include "base/log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/frame_handler_registry.h"
#include "qnet/frame.h"
#include "qnet/qnet_factory.h"

namespace data_center::net {

namespace {

// The bytes of the frames queued from the socket to data_worker_thread, counted as the frames'
// bytes plus what each queued frame costs beside them; at 32 MB a flood of small pushes stays
// within about 64 MB of resident memory.
QueueBudget& QueuedFrameBytes() {
  static QueueBudget* const budget = new QueueBudget(size_t{32} << 20, kFrameQueueLabels);
  return *budget;
}

constexpr char kWrapperName[] = "data_center::net::HqConnection::HandleRecvDataWrapper";

}  // namespace

// What a queued frame costs beside its bytes: its task, the string's heap block and the
// loop's queue node. Pushes are small (a quote is about 60 bytes), so counting the bytes
// alone let a full budget hold three to five times its size in memory.
constexpr size_t kQueuedFrameOverhead = 256;

// The frame's cost goes back to the budget when the frame is destroyed: after
// it was handled, and also when its task is dropped unrun (a stopped worker, a
// revoked factory), so no frame keeps its bytes counted for ever.
class QueuedFrame {
 public:
  explicit QueuedFrame(std::string bytes)
      : bytes_(std::move(bytes)), counted_(bytes_.size() + kQueuedFrameOverhead) {}
  QueuedFrame(QueuedFrame&& other) noexcept
      : bytes_(std::move(other.bytes_)), counted_(std::exchange(other.counted_, 0)) {}
  QueuedFrame& operator=(QueuedFrame&&) = delete;
  ~QueuedFrame() {
    if (counted_ != 0)
      QueuedFrameBytes().Give(counted_);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t counted_;
};

namespace {
constexpr int kLogWarning = 2;
constexpr int kLogError = 3;

std::atomic<int32_t> g_request_counter{0};

void EmptySendCallback(long, long, bool) {}

// host:port → host and port (0 when there is no colon or no number).
void SplitAddr(const std::string& addr, std::string* host, int32_t* port) {
  const size_t colon = addr.find(':');
  if (colon == std::string::npos) {
    *host = addr;
    *port = 0;
    return;
  }
  *host = addr.substr(0, colon);
  *port = std::atoi(addr.c_str() + colon + 1);
}

}  // namespace

int32_t NextRequestId() {
  return g_request_counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t CurrentRequestId() {
  return g_request_counter.load(std::memory_order_relaxed);
}

HqConnection* HqConnection::GetInstance() {
  // The process-wide reference; kept to exit (see the class comment).
  static HqConnection* const instance = new HqConnection();
  return instance;
}

HqConnection::HqConnection()
    : request_buffer_(new unsigned char[kRequestBufferSize]()),
      heartbeat_buffer_(new unsigned char[kHeartbeatBufferSize]()),
      send_buffer_(new unsigned char[kSendBufferSize]()),
      addr_random_(std::random_device{}()),
      method_factory_(this) {}

HqConnection::~HqConnection() {
  Stop();
}

void HqConnection::AddRef() {
  refs_.fetch_add(1, std::memory_order_relaxed);
}

void HqConnection::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete this;
}

qnet::IConnectionManager* HqConnection::Manager() const {
  if (qnet::IConnectionManager* m = test_manager_.load(std::memory_order_acquire))
    return m;
  return qnet::GetQnetFactory()->GetConnectionManager();
}

void HqConnection::SetConnectionManagerForTesting(qnet::IConnectionManager* manager) {
  test_manager_.store(manager, std::memory_order_release);
}

void HqConnection::SetLocalTimeForTesting(std::function<std::tm()> now) {
  std::lock_guard<std::mutex> lock(send_lock_);
  local_now_ = std::move(now);
}

void HqConnection::SeedAddressChoiceForTesting(uint32_t seed) {
  std::lock_guard<std::mutex> lock(addr_lock_);
  addr_random_.seed(seed);
}

std::string HqConnection::current_addr() const {
  std::lock_guard<std::mutex> lock(addr_lock_);
  return curr_addr_;
}

std::string HqConnection::current_server_name() const {
  std::lock_guard<std::mutex> lock(addr_lock_);
  return curr_server_name_;
}

std::vector<HqServerAddr> HqConnection::tried_addrs() const {
  std::lock_guard<std::mutex> lock(addr_lock_);
  return have_connected_addrs_;
}

// ---------------------------------------------------------------------------
// Starting and stopping

bool HqConnection::Start(const std::string& addr,
                         const std::string& server_name,
                         const HqProxySettings& proxy) {
  if (connected()) {
    const std::string current = current_addr();
    if (addr == current) {
      fw::log::LogWarning("HqConnection::Start|has connected. conn_id=%d, addr=%s",
                          static_cast<int>(conn_id()), current.c_str());
      return true;
    }
  }
  // A connection that is still open (connected elsewhere, or still trying)
  // is closed first, so that no forgotten connection keeps reconnecting.
  if (conn_id() != -1)
    Stop();
  qnet::IConnectionManager* manager = Manager();
  if (manager == nullptr)
    return false;
  long id = -1;
  if (!manager->Open(&id))
    return false;
  // Published before the first callback can arrive, so that the callbacks of
  // the new connection are recognised as current.
  conn_id_.store(id, std::memory_order_release);
  {
    // The texts are those of the new connection from the first status on.
    std::lock_guard<std::mutex> lock(addr_lock_);
    curr_addr_ = addr;
    curr_server_name_ = server_name;
  }
  manager->SetConnStatusChangeCallback(id, &HqConnection::ConnStatusChangedCallback);
  manager->SetRecvDataCallback(id, &HqConnection::RecvDataCallback);
  manager->SetSendDataCallback(id, &EmptySendCallback);
  manager->SetHeartbeatCallback(id, &HqConnection::SendHeartbeat);
  if (proxy.type != qnet::PROXY_TYPE_NONE) {
    const std::string proxy_addr = proxy.host + ":" + std::to_string(proxy.port);
    fw::log::LogInfo(
        "HqConnection::Start|connected. set proxyInfo |conn_id=%d, proxyAddr=%s, |proxyType = "
        "%d,|proxyUser=%s",
        static_cast<int>(id), proxy_addr.c_str(), static_cast<int>(proxy.type), proxy.user.c_str());
    manager->SetProxyInfo(id, proxy.type, proxy_addr.c_str(), proxy.user.c_str(),
                          proxy.password.c_str());
  }
  if (!manager->Connected(id, addr.c_str()))
    return false;
  AddConnectedAddr(addr, server_name);
  fw::log::LogInfo("HqConnection::Start|connected. conn_id=%d, addr=%s", static_cast<int>(id),
                   addr.c_str());
  return true;
}

bool HqConnection::Stop() {
  const long id = conn_id();
  if (id == -1)
    return true;
  qnet::IConnectionManager* manager = Manager();
  if (manager == nullptr)
    return false;
  const std::string addr = current_addr();
  fw::log::LogError("HqConnection::Stop|start conn_id=%d, curr_addr=%s", static_cast<int>(id),
                    addr.c_str());
  // Frames and statuses that the old connection still reports are stale from
  // here on.
  conn_id_.store(-1, std::memory_order_release);
  if (!manager->Close(id)) {
    fw::log::LogError("HqConnection::Stop|close fail. conn_id=%d, curr_addr=%s",
                      static_cast<int>(id), addr.c_str());
  }
  std::string server_name;
  {
    std::lock_guard<std::mutex> lock(addr_lock_);
    server_name = curr_server_name_;
    curr_addr_.clear();
    curr_server_name_.clear();
    have_connected_addrs_.clear();
  }
  fw::log::LogInfo("HqConnection::Stop|has stopped");
  // The closed connection's own reports are ignored as stale, so its end is
  // reported here, once.
  if (connected_.exchange(false, std::memory_order_acq_rel)) {
    structs::NetStatus report;
    report.state = structs::NET_STATE_DISCONNECTED;
    report.addr = addr;
    report.serverName = server_name;
    if (auto fn =
            DataCenterManager::GetInstance()->FindTypedCallback<NetStatusCallback>("netStatus"))
      fn(&report);
  }
  return true;
}

void HqConnection::SetReconnectAddrList(const std::vector<HqServerAddr>& primary,
                                        const std::vector<HqServerAddr>& secondary) {
  std::lock_guard<std::mutex> lock(addr_lock_);
  primary_addrs_ = primary;
  secondary_addrs_ = secondary;
}

// ---------------------------------------------------------------------------
// Runtime callbacks

void HqConnection::ConnStatusChangedCallback(long conn_id, qnet::enum_ConnStatus status) {
  HqConnection* self = GetInstance();
  fw::log::LogInfo("HqConnection::ConnStatusChangedCallback|conn_id=%d, succ=%d",
                   static_cast<int>(conn_id), static_cast<int>(status));
  // A report of a connection that is no longer current (closed by Stop or
  // replaced by a new Start) must not change the state of the current one.
  if (conn_id != self->conn_id()) {
    fw::log::LogWarning(
        "HqConnection::ConnStatusChangedCallback|stale conn_id=%d, curr_conn_id=%d, ignored",
        static_cast<int>(conn_id), static_cast<int>(self->conn_id()));
    return;
  }
  self->connected_.store(status == qnet::CONN_STATUS_CONNECTED, std::memory_order_release);
  structs::NetStatus report;
  switch (status) {
    case qnet::CONN_STATUS_CONNECTED:
      report.state = structs::NET_STATE_CONNECTED;
      self->DealAfterConnected(conn_id);
      NextRequestId();
      if (self->SendUserLogin(structs::GetUserLogin_req()) || !self->no_account())
        self->SendFileInfoQuery("GlobalInfo.dat", 0);
      break;
    case qnet::CONN_STATUS_CONNECTING:
      report.state = structs::NET_STATE_CONNECTING;
      break;
    case qnet::CONN_STATUS_DISCONNECTED:
      report.state = structs::NET_STATE_DISCONNECTED;
      self->ConnectNextAddr(conn_id);
      break;
    default:
      return;
  }
  report.addr = self->current_addr();
  report.serverName = self->current_server_name();
  if (auto fn = DataCenterManager::GetInstance()->FindTypedCallback<NetStatusCallback>("netStatus"))
    fn(&report);
}

void HqConnection::RecvDataCallback(long conn_id, const char* data, uint32_t length) {
  HqConnection* self = GetInstance();
  if (conn_id != self->conn_id())
    return;
  if (data == nullptr || length == 0) {
    fw::log::LogError("HqConnection::HandleRecvData|recv data empty. data is NULL or length = 0");
    return;
  }
  AsyncTaskManager* tasks = AsyncTaskManager::GetInstance();
  if (!tasks->worker_running())
    return;  // Shutting down: no worker will handle it (PostWorkerTask would log each one).
  try {
    // Over the byte budget this thread stops reading the socket until the worker catches up.
    QueuedFrameBytes().Take(length + kQueuedFrameOverhead, [self, conn_id] {
      return conn_id == self->conn_id() && AsyncTaskManager::GetInstance()->worker_running();
    });
    QueuedFrame frame(std::string(data, length));
    async_task::Task* task = self->method_factory_.NewRunnableMethod(
        &HqConnection::HandleQueuedFrame, conn_id, std::move(frame));
    AsyncTaskManager::GetInstance()->PostWorkerTask(task);
  } catch (const std::exception&) {
    fw::log::LogError("HqConnection::RecvDataCallback|exp. conn_id=%d", static_cast<int>(conn_id));
  }
}

void HqConnection::SendHeartbeat(long conn_id) {
  HqConnection* self = GetInstance();
  if (conn_id != self->conn_id())
    return;
  self->SendHeartbeatMessage(NextRequestId());
}

void HqConnection::SendDataCallback(long, long, bool) {}

void HqConnection::HandleQueuedFrame(long conn_id, const QueuedFrame& frame) {
  // A stopping worker still runs what is queued; after a flood that is up to the whole byte
  // budget of frames, which nobody will read now that the program ends.
  if (!AsyncTaskManager::GetInstance()->worker_running())
    return;
  HandleRecvDataWrapper(conn_id, frame.bytes());
}

void HqConnection::HandleRecvDataWrapper(long conn_id, const std::string& frame) {
  try {
    const long current = this->conn_id();
    if (conn_id != current) {
      fw::log::LogMessage(__FILE__, __LINE__, kWrapperName, kLogWarning).stream()
          << "conn_id unmatch. new_conn_id=" << conn_id << ", curr_conn_id=" << current;
      return;
    }
    if (frame.empty()) {
      fw::log::LogMessage(__FILE__, __LINE__, kWrapperName, kLogWarning).stream()
          << "recv data empty";
      return;
    }
    if (frame.size() < qnet::frame::kHeaderLen)
      return;  // The runtime hands over whole frames; a shorter one has no type.
    const qnet::frame::Header header =
        qnet::frame::ParseHeader(reinterpret_cast<const unsigned char*>(frame.data()));
    // Never hand a handler more than the frame holds.
    const size_t available = frame.size() - qnet::frame::kHeaderLen;
    const uint32_t body_len =
        header.body_len > available ? static_cast<uint32_t>(available) : header.body_len;
    FrameHandler handler = FindFrameHandler(header.type);
    if (handler == nullptr)
      return;
    handler(-1, 0, frame.data() + qnet::frame::kHeaderLen, static_cast<int32_t>(body_len));
  } catch (...) {
    fw::log::LogMessage(__FILE__, __LINE__, kWrapperName, kLogError).stream()
        << "exp. conn_id=" << conn_id;
  }
}

// ---------------------------------------------------------------------------
// Reconnection

void HqConnection::DealAfterConnected(long conn_id) {
  {
    std::lock_guard<std::mutex> lock(addr_lock_);
    have_connected_addrs_.clear();
  }
  qnet::IConnectionManager* manager = Manager();
  if (manager == nullptr) {
    fw::log::LogError("HqConnection::DealAfterConnected|GetConnectionManager fail");
    return;
  }
  if (!manager->SetReconnectTimes(conn_id, 0))
    fw::log::LogError("HqConnection::DealAfterConnected|SetReconnectTimes fail");
}

bool HqConnection::ConnectNextAddr(long conn_id) {
  std::string addr;
  std::string server_name;
  GetNextAddr(&addr, &server_name);
  if (addr.empty() || server_name.empty()) {
    addr = current_addr();
    server_name = current_server_name();
  }
  qnet::IConnectionManager* manager = Manager();
  if (manager == nullptr) {
    fw::log::LogError("HqConnection::ConnectNextAddr|GetConnectionManager fail");
    return false;
  }
  if (!manager->RefreshConnect(conn_id, addr.c_str())) {
    fw::log::LogError("HqConnection::ConnectNextAddr|RefreshConnect fail. conn_id=%d, curr_addr=%s",
                      static_cast<int>(conn_id), addr.c_str());
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(addr_lock_);
    curr_addr_ = addr;
    curr_server_name_ = server_name;
  }
  AddConnectedAddr(addr, server_name);
  return true;
}

void HqConnection::GetNextAddr(std::string* addr, std::string* server_name) {
  addr->clear();
  server_name->clear();
  std::lock_guard<std::mutex> lock(addr_lock_);
  auto untried = [this](const std::vector<HqServerAddr>& list) {
    std::vector<const HqServerAddr*> out;
    for (const HqServerAddr& a : list) {
      bool tried = false;
      for (const HqServerAddr& t : have_connected_addrs_)
        tried = tried || t == a;
      if (!tried)
        out.push_back(&a);
    }
    return out;
  };
  std::vector<const HqServerAddr*> candidates = untried(primary_addrs_);
  if (candidates.empty()) {
    fw::log::LogInfo("HqConnection::GetNextAddr|haveConnectedAddrList size:%d",
                     static_cast<int>(have_connected_addrs_.size()));
    candidates = untried(secondary_addrs_);
    if (candidates.empty())
      return;
  }
  // Weighted choice among the candidates; negative weights count as 0, and
  // when no candidate has weight every one is equally likely.
  int64_t total = 0;
  for (const HqServerAddr* c : candidates)
    total += c->weight > 0 ? c->weight : 0;
  const HqServerAddr* chosen = candidates.front();
  if (total <= 0) {
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    chosen = candidates[pick(addr_random_)];
  } else {
    std::uniform_int_distribution<int64_t> draw(0, total - 1);
    const int64_t r = draw(addr_random_);
    int64_t sum = 0;
    for (const HqServerAddr* c : candidates) {
      sum += c->weight > 0 ? c->weight : 0;
      if (r < sum) {
        chosen = c;
        break;
      }
    }
  }
  *addr = chosen->host + ":" + std::to_string(chosen->port);
  *server_name = chosen->serverName;
}

void HqConnection::AddConnectedAddr(const std::string& addr, const std::string& server_name) {
  HqServerAddr entry;
  SplitAddr(addr, &entry.host, &entry.port);
  entry.serverName = server_name;
  std::lock_guard<std::mutex> lock(addr_lock_);
  for (const HqServerAddr& a : have_connected_addrs_) {
    if (a == entry)
      return;
  }
  have_connected_addrs_.push_back(std::move(entry));
}

}  // namespace data_center::net
