// One framed TCP connection of the network runtime: connects to its server
// directly or through a proxy, reports every status change, sends the
// caller's bytes (whole and in call order), receives frames into pooled
// pages and hands each to the receive function.
//
// Threads: the socket, the pools, the proxy object and the receive chain
// belong to the runtime's worker thread (the thread that runs |io|); every
// step that touches them runs there. Methods marked "Any thread" only read
// or write atomic settings, take |settings_lock_| for the address texts, or
// post to the worker. Status functions are called on the worker thread.
//
// Ownership: held by std::shared_ptr (the manager's table); every posted
// step and pending socket operation holds a reference, so a connection
// taken out of the table lives until its last pending operation is done.
#ifndef QNET_INTERNAL_CONNECTION_H_
#define QNET_INTERNAL_CONNECTION_H_

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "qnet/frame.h"
#include "qnet/i_connection_manager.h"
#include "qnet/net_options.h"

namespace qnet::proxy {
class proxy_base;
}

namespace qnet::connection {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // |io| is not owned and outlives this.
  Connection(boost::asio::io_context& io, const NetOptions& options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Any thread. Stores the proxy settings; the proxy object is prepared on
  // the worker thread, before any connect posted after this call.
  void SetProxyInfo(int type, const char* addr, const char* user, const char* password);
  // Any thread. Sets the server address and posts Connect.
  bool Start(const std::string& server_addr);
  // Worker thread (the periodic check). Posts a new Connect while
  // auto-reconnect is on and the reconnect count allows it.
  bool ReConnect();
  // Any thread. Copy |data| and post its write; the send id or -1.
  long Send(const char* data, uint32_t len);
  long DirectSend(const char* data, uint32_t len);
  // Any thread. Closes the socket on the worker thread (at once when
  // called there); status 2 is reported from the worker.
  void DisConn();
  // Any thread. As DisConn, and no connect attempt already under way may
  // complete: used when the connection leaves the table.
  void Close();
  // Worker thread. The silence rule.
  void CheckServerStatus();
  // Worker thread. Calls the heartbeat function.
  void SendHeartBeatInner();
  // Worker thread. The stage callback of the proxy object.
  void OnProxyStageChanged(int stage);

  // Worker thread.
  bool IsSocketOpen() const { return socket_.is_open(); }
  boost::asio::ip::tcp::socket& socket() { return socket_; }
  // Receive page runs taken and not given back.
  size_t recv_runs_outstanding() const { return recv_pool_.outstanding(); }

  // Any thread.
  long id() const { return id_; }
  enum_ConnStatus status() const { return status_.load(); }
  bool auto_reconnect() const { return auto_reconnect_.load(); }
  void set_auto_reconnect(bool on) { auto_reconnect_.store(on); }
  bool heartbeat() const { return heartbeat_.load(); }
  void set_heartbeat(bool on) { heartbeat_.store(on); }
  int reconnect_times() const { return reconnect_times_.load(); }
  void set_reconnect_times(int n) { reconnect_times_.store(n); }
  int64_t last_send_time() const { return last_send_time_.load(); }
  std::string server_addr() const;
  void set_server_addr(const std::string& addr);
  std::string remote_ip() const;
  void set_recv_callback(RecvDataCallback fn) { recv_fn_.store(fn); }
  void set_send_callback(SendDataCallback fn) { send_fn_.store(fn); }
  void set_status_callback(ConnStatusChangeCallback fn) { status_fn_.store(fn); }
  void set_heartbeat_callback(HeartbeatCallback fn) { heartbeat_fn_.store(fn); }

 private:
  struct PendingWrite {
    unsigned char* pages = nullptr;
    uint64_t page_count = 0;
    size_t length = 0;
    long send_id = 0;
    bool direct = false;
  };

  // Worker-thread steps.
  bool UpdateProxyInfo();
  bool ReCreateProxyPtr();
  bool Connect();
  void OnResolved(uint64_t generation,
                  const boost::system::error_code& ec,
                  const boost::asio::ip::tcp::resolver::results_type& results);
  void ConnectCallback(uint64_t generation, const boost::system::error_code& ec);
  void StartProxyConnect();
  long PostSend(const std::string& data, long send_id);
  long DirectPostSend(const std::string& data, long send_id);
  long QueueWrite(const std::string& data, long send_id, bool direct);
  void StartNextWrite();
  void SendCallback(const boost::system::error_code& ec, size_t transferred);
  // The receive chain. One read at a time is outstanding: RecvHead reads
  // what the socket has into the receive ring; HandleHeadData checks and
  // delivers every whole frame in it, keeps a frame that is not complete
  // yet, and hands a frame larger than the ring to RecvBody, which reads
  // the rest of it in place into the connection's large-frame buffer (or,
  // beyond kLargeFrameBufferMax, pages of its own) (HandleBodyData).
  void StartReceiving();
  void RecvHead();
  void HandleHeadData(uint64_t generation, const boost::system::error_code& ec, size_t n);
  // Delivers the whole frames at the ring's start. False when the chain
  // ended (a frame was refused or the connection was closed).
  bool DeliverFrames();
  void RecvBody(uint32_t body_len);
  void HandleBodyData(uint64_t generation,
                      const boost::system::error_code& ec,
                      size_t n,
                      unsigned char* pages,
                      uint64_t page_count,
                      uint32_t body_len);
  void ReleaseRing();
  void EndStaleChain(uint64_t generation);
  void SetConnStatus(enum_ConnStatus status);
  void DisConnInner();
  void CheckServerStatusInner();

  bool ProxyInUse() const;
  std::string Target() const;
  bool OnWorkerThread() const;
  int64_t Now() const { return options_.Now(); }

  boost::asio::io_context& io_;
  const NetOptions options_;

  // Worker thread.
  std::shared_ptr<proxy::proxy_base> proxy_;

  // Proxy type and the texts below are guarded by |settings_lock_|.
  mutable std::mutex settings_lock_;
  int proxy_type_ = PROXY_TYPE_NONE;
  std::string proxy_addr_;
  std::string proxy_user_;
  std::string proxy_password_;
  std::string server_addr_;
  std::string remote_ip_;

  std::atomic<bool> use_proxy_{false};
  std::atomic<bool> auto_reconnect_{false};
  std::atomic<enum_ConnStatus> status_{CONN_STATUS_DISCONNECTED};
  std::atomic<bool> heartbeat_{true};
  std::atomic<int> reconnect_times_{0};
  const long id_;

  // Worker thread.
  boost::asio::ip::tcp::socket socket_;
  boost::asio::ip::tcp::resolver resolver_;
  // Bumped by every disconnect, so that a lookup or connect started before
  // it cannot bring the connection up afterwards.
  uint64_t connect_generation_ = 0;
  std::atomic<bool> closed_{false};

  std::atomic<int64_t> last_send_time_{0};
  std::atomic<int64_t> last_recv_time_{0};
  std::atomic<int64_t> last_activity_time_{0};

  std::atomic<RecvDataCallback> recv_fn_{nullptr};
  std::atomic<SendDataCallback> send_fn_{nullptr};
  std::atomic<ConnStatusChangeCallback> status_fn_{nullptr};
  std::atomic<HeartbeatCallback> heartbeat_fn_{nullptr};

  // Worker thread.
  frame::PagePool send_pool_;
  frame::PagePool recv_pool_;
  // The receive ring: kRecvRingPages pages of |recv_pool_|, taken when
  // receiving starts and given back when the chain ends. Bytes
  // [recv_begin_, recv_end_) are received and not yet delivered.
  unsigned char* recv_ring_ = nullptr;
  size_t recv_begin_ = 0;
  size_t recv_end_ = 0;
  // The session (connect generation) whose chain reads into the ring.
  uint64_t recv_ring_generation_ = 0;
  bool recv_after_large_ = false;
  // The buffer frames larger than the ring are read into, kept for the
  // next one: it grows to the largest such frame up to kLargeFrameBufferMax
  // bytes (larger frames take pages of |recv_pool_|).
  std::unique_ptr<unsigned char[]> large_frame_;
  size_t large_frame_bytes_ = 0;
  bool first_connect_ = true;
  // Writes are started one at a time so frames stay whole and in order.
  std::deque<PendingWrite> write_queue_;
  bool write_in_flight_ = false;
};

}  // namespace qnet::connection

#endif  // QNET_INTERNAL_CONNECTION_H_
