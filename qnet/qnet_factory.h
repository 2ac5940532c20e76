// The network runtime's entry: one process-wide factory that owns the asio
// io_context, the single worker thread that runs it, and the managers
// (connections, HTTP, runtime configuration) handed out to the program.
//
// Threads: Init, UnInit and DestoryFactory are called on the main thread;
// GetQnetFactory on any (concurrent first callers share one factory). The accessors may be called
// from any thread; the pointers they read change only in Init and UnInit.
#ifndef QNET_QNET_FACTORY_H_
#define QNET_QNET_FACTORY_H_

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "qnet/net_options.h"

namespace qnet {

class IConfigManager;
class IConnectionManager;
class IHttpManager;

namespace common {
class ConfigManager;
}
namespace connection {
class ConnectionManager;
}
namespace http {
class HttpManager;
}

// The factory interface. Objects are destroyed by DestoryFactory only.
class QNETFactory {
 public:
  virtual bool Init() = 0;
  virtual bool UnInit() = 0;
  virtual IConfigManager* GetConfigManager() = 0;
  // Managers this program never creates; always null.
  virtual void* GetReservedManager1() = 0;
  virtual void* GetReservedManager2() = 0;
  virtual void* GetReservedManager3() = 0;
  // Null outside Init ... UnInit.
  virtual IConnectionManager* GetConnectionManager() = 0;
  virtual IHttpManager* GetHttpManager() = 0;

 protected:
  ~QNETFactory() = default;
};

class WindowsQnetFactory final : public QNETFactory {
 public:
  WindowsQnetFactory();
  ~WindowsQnetFactory();
  WindowsQnetFactory(const WindowsQnetFactory&) = delete;
  WindowsQnetFactory& operator=(const WindowsQnetFactory&) = delete;

  // Starts the worker thread and creates and initialises the managers.
  // False when a step failed (logged); what was made before stays.
  bool Init() override;
  // Closes every connection, stops the worker thread and joins it. Refused
  // (false, logged) on the worker thread itself, which cannot join itself.
  bool UnInit() override;
  IConfigManager* GetConfigManager() override;
  void* GetReservedManager1() override { return nullptr; }
  void* GetReservedManager2() override { return nullptr; }
  void* GetReservedManager3() override { return nullptr; }
  IConnectionManager* GetConnectionManager() override;
  IHttpManager* GetHttpManager() override;

  // Main thread, before Init: periods, limits and clock of the framed
  // connections (the designed values by default).
  void SetNetOptions(const NetOptions& options) { net_options_ = options; }
  // The io_context the worker thread runs.
  boost::asio::io_context& io_context() { return io_; }
  // True on the worker thread.
  bool OnWorkerThread() const;

 private:
  friend void DestoryFactory();

  bool InitWorkService();
  void UnInitWorkService();

  // Shared pointers only so that this header needs no complete types.
  std::shared_ptr<common::ConfigManager> config_manager_;
  std::unique_ptr<connection::ConnectionManager> connection_manager_;
  std::shared_ptr<http::HttpManager> http_manager_;
  // Copies of the manager pointers for the accessors of other threads.
  std::atomic<IConnectionManager*> connection_manager_view_{nullptr};
  std::atomic<IHttpManager*> http_manager_view_{nullptr};
  bool initialised_ = false;
  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  std::unique_ptr<std::thread> worker_;
  std::atomic<std::thread::id> worker_id_{};
  NetOptions net_options_;
};

// The process-wide factory, created on the first call; never null.
QNETFactory* GetQnetFactory();
// Destroys the factory (call UnInit first); without one it does nothing.
void DestoryFactory();

}  // namespace qnet

#endif  // QNET_QNET_FACTORY_H_
