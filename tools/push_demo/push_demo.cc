// push_demo: opens a push session the way the push service does and prints
// every push it receives, one line each (the GBK text shown as UTF-8), with
// the session's state changes.
//
//   push_demo URL [--ca FILE] [--user-id N] [--token TEXT] [--seconds N]
//
// URL is the push server ("https://host:port"; "http://" only to
// 127.0.0.1). --ca trusts a further certificate authority (PEM). The user
// id and token are sent Base64-encoded as the program sends them. Without
// --seconds it runs until interrupted. The session's warnings and errors go
// to standard error. Exit code 2 for a wrong command line.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <log4cplus/consoleappender.h>
#include <log4cplus/logger.h>

#include "base/base64.h"
#include "base/log_backend.h"
#include "base/miscutil_text.h"
#include "edition/edition.h"
#include "qnet/sio_session.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
  g_stop = true;
}

std::string B64(const std::string& text) {
  std::string out;
  miscutil::Base64EncodeString(text, &out);
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: push_demo URL [--ca FILE] [--user-id N] [--token TEXT] [--seconds N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Usage();
  std::string url = argv[1];
  std::string ca;
  std::string user_id = "0";
  std::string token;
  int seconds = 0;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc)
      return Usage();
    if (arg == "--ca")
      ca = argv[++i];
    else if (arg == "--user-id")
      user_id = argv[++i];
    else if (arg == "--token")
      token = argv[++i];
    else if (arg == "--seconds")
      seconds = std::atoi(argv[++i]);
    else
      return Usage();
  }
  // The session's warnings and errors (refused URL, failed handshake,
  // drops) go to standard error.
  fw::log::SilenceLog4cplus();
  static log4cplus::Logger& qnet_log = fw::log::NamedLogger("qnet");
  qnet_log.addAppender(log4cplus::SharedAppenderPtr(new log4cplus::ConsoleAppender(true)));
  qnet_log.setLogLevel(log4cplus::WARN_LOG_LEVEL);
  ::signal(SIGINT, OnSignal);
  ::signal(SIGTERM, OnSignal);

  sioclient::SioSessionConfig config;
  config.nsp = "client";
  config.accessKeyID = B64("");
  config.accessKeySecret = B64("");
  config.userId = B64(user_id);
  config.userToken = B64(token);
  config.clientId = B64("push_demo");
  config.clientType = B64("3");
  config.clientChildType = B64(edition::CodeText());
  config.clientVersion = B64("3,8,7,0");
  config.topics = {"push_event"};

  sioclient::ClientOptions options;
  options.ca_file = ca;
  std::mutex print_lock;
  std::atomic<int> count{0};
  {
    sioclient::SioSessionMap map(options);
    sioclient::SioSession* session = map.Open(url, config, [&](const std::string& gbk) {
      std::lock_guard<std::mutex> hold(print_lock);
      std::printf("push %d: %s\n", ++count, miscutil::GbkToUtf8(gbk).c_str());
      std::fflush(stdout);
    });
    bool connected = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!g_stop && (seconds <= 0 || std::chrono::steady_clock::now() < end)) {
      if (session->connected() != connected) {
        connected = session->connected();
        std::lock_guard<std::mutex> hold(print_lock);
        std::printf("%s\n", connected ? "connected" : "disconnected");
        std::fflush(stdout);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::printf("%d pushes\n", count.load());
  return 0;
}
