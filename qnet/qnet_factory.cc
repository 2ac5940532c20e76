#include "qnet/qnet_factory.h"

#include <exception>
#include <mutex>
#include <sstream>

#include "qnet/internal/connection_manager.h"
#include "qnet/internal/net_log.h"

#include "qnet/internal/config_manager.h"
#include "qnet/internal/http_manager.h"

namespace qnet {

namespace {

#define FACTORY_NAME(method) "qnet::WindowsQnetFactory::" method

// Created on the first GetQnetFactory (main thread, before other threads
// use the runtime) and destroyed by DestoryFactory. The lock keeps a first
// call from another thread from making a second factory.
WindowsQnetFactory* g_factory = nullptr;  // Guarded by FactoryLock().

std::mutex& FactoryLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

}  // namespace

WindowsQnetFactory::WindowsQnetFactory() {
  config_manager_ = std::make_shared<common::ConfigManager>();
  work_.emplace(io_.get_executor());
}

WindowsQnetFactory::~WindowsQnetFactory() {
  if (worker_ && worker_->joinable()) {
    // Only reached when UnInit was skipped: stop and join here rather
    // than destroy a running thread.
    io_.stop();
    if (!OnWorkerThread())
      worker_->join();
    else
      worker_->detach();
  }
}

bool WindowsQnetFactory::OnWorkerThread() const {
  return worker_id_.load() == std::this_thread::get_id();
}

IConfigManager* WindowsQnetFactory::GetConfigManager() {
  return config_manager_.get();
}

IConnectionManager* WindowsQnetFactory::GetConnectionManager() {
  return connection_manager_view_.load();
}

IHttpManager* WindowsQnetFactory::GetHttpManager() {
  return http_manager_view_.load();
}

bool WindowsQnetFactory::InitWorkService() {
  if (worker_ && !worker_->joinable()) {
    // A worker joined by UnInit: the context is made runnable again and a
    // new thread runs it, so Init after UnInit serves as the first did.
    worker_.reset();
    io_.restart();
  }
  if (!work_)
    work_.emplace(io_.get_executor());
  if (!worker_) {
    worker_ = std::make_unique<std::thread>([this] {
      worker_id_.store(std::this_thread::get_id());
      // A handler that throws must not end the worker: log and run on.
      for (;;) {
        try {
          io_.run();
          return;
        } catch (const std::exception& e) {
          NLOG_ERROR(FACTORY_NAME("WorkerThread"), "|exp:" << e.what());
        } catch (...) {
          NLOG_ERROR(FACTORY_NAME("WorkerThread"), "|unknown exception");
        }
      }
    });
    worker_id_.store(worker_->get_id());
  }
  NLOG_INFO(FACTORY_NAME("InitWorkService"), "|init work service");
  return true;
}

bool WindowsQnetFactory::Init() {
  if (initialised_)
    return true;
  try {
    NLOG_INFO(FACTORY_NAME("Init"), "|beg");
    InitWorkService();
    if (!connection_manager_)
      connection_manager_ = std::make_unique<connection::ConnectionManager>(net_options_);
    if (!http_manager_)
      http_manager_ = std::make_shared<http::HttpManager>();
    config_manager_->RefreshRuntimeInfo();
    if (!connection_manager_->Init(&io_)) {
      NLOG_ERROR(FACTORY_NAME("Init"), "|connection manager init fail");
      return false;
    }
    connection_manager_view_.store(connection_manager_.get());
    http_manager_->Init();
    http_manager_view_.store(http_manager_.get());
    initialised_ = true;
    NLOG_INFO(FACTORY_NAME("Init"), "|end");
    return true;
  } catch (const std::exception& e) {
    NLOG_ERROR(FACTORY_NAME("Init"), "|exp:" << e.what());
  } catch (...) {
    NLOG_ERROR(FACTORY_NAME("Init"), "|unknown exception");
  }
  return false;
}

void WindowsQnetFactory::UnInitWorkService() {
  io_.stop();  // Handlers not yet run are abandoned.
  if (worker_ && worker_->joinable())
    worker_->join();
  NLOG_INFO(FACTORY_NAME("UnInitWorkService"), "|uninit work service");
}

bool WindowsQnetFactory::UnInit() {
  if (!initialised_)
    return true;
  if (OnWorkerThread()) {
    // The worker cannot join itself, and the factory would then be
    // destroyed under the running thread.
    std::ostringstream id;
    id << std::hex << worker_id_.load();
    NLOG_ERROR(FACTORY_NAME("UnInit"), "|refused on the worker thread. id=" << id.str());
    return false;
  }
  NLOG_INFO(FACTORY_NAME("UnInit"), "|beg");
  connection_manager_view_.store(nullptr);
  http_manager_view_.store(nullptr);
  if (connection_manager_)
    connection_manager_->UnInit();
  if (http_manager_)
    http_manager_->UnInit();
  connection_manager_.reset();
  // The HTTP manager object stays until the factory goes (a later Init
  // takes it up again): a caller that took it before UnInit and is still
  // finishing a transfer, such as a web-API worker left running when its
  // pool's stop time ran out, closes its client through it afterwards.
  UnInitWorkService();
  initialised_ = false;
  NLOG_INFO(FACTORY_NAME("UnInit"), "|end");
  return true;
}

QNETFactory* GetQnetFactory() {
  std::lock_guard<std::mutex> lock(FactoryLock());
  if (g_factory == nullptr)
    g_factory = new WindowsQnetFactory();
  return g_factory;
}

void DestoryFactory() {
  WindowsQnetFactory* factory = nullptr;
  {
    std::lock_guard<std::mutex> lock(FactoryLock());
    factory = g_factory;
    g_factory = nullptr;
  }
  if (factory == nullptr)
    return;
  factory->config_manager_.reset();
  factory->work_.reset();
  delete factory;
  NLOG_INFO("qnet::DestoryFactory", "|destroy");
}

}  // namespace qnet
