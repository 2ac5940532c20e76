// wapi_cli: the web API client from the command line.
//
//   wapi_cli probe --bundle <url_bundle.xml> [--ca-bundle <pem>]
//                  [--system-store <pem>] [--connect-timeout-ms <n>] [--verbose]
//
// probe loads the URL bundle (the loose form the program reads beside its
// installation) into the window kit's text table, runs the domain choice of
// the login window (DataWapi::TestDomainName) over the network runtime and
// prints the chosen domain and the certificate source, one per line:
//
//   domain: 127.0.0.1:8443
//   certificate source: bundle cacert.pem
//
// --ca-bundle replaces the bundle beside the program, --system-store the
// system's certificate store; --verbose writes the client's log lines to
// standard error. Exit code 0 when a domain was chosen, 1 when none, 2 on a
// usage error.
#include <log4cplus/consoleappender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/main/frame/skin_resources.h"
#include "app/webapi/data_wapi.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "qnet/internal/http_globals.h"
#include "qnet/qnet_factory.h"
#include "qnet/signed_in_user.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: wapi_cli probe --bundle <url_bundle.xml> [--ca-bundle <pem>]\n"
               "                      [--system-store <pem>] [--connect-timeout-ms <n>] "
               "[--verbose]\n");
  return 2;
}

// The bundle's text, read as the skin loader reads a loose copy.
bool LoadBundle(const std::string& path) {
  std::string bytes;
  if (!sysapi::ReadFileToString(path, &bytes) || bytes.empty())
    return false;
  const std::wstring text = app_main_frame::DecodeLooseBundle(bytes);
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "probe")
    return Usage();
  std::string bundle, ca_bundle, store;
  long connect_ms = 0;
  bool verbose = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc)
        return false;
      *out = argv[++i];
      return true;
    };
    std::string number;
    if (arg == "--bundle" && value(&bundle)) {
    } else if (arg == "--ca-bundle" && value(&ca_bundle)) {
    } else if (arg == "--system-store" && value(&store)) {
    } else if (arg == "--connect-timeout-ms" && value(&number)) {
      connect_ms = std::strtol(number.c_str(), nullptr, 10);
    } else if (arg == "--verbose") {
      verbose = true;
    } else {
      return Usage();
    }
  }
  if (bundle.empty())
    return Usage();
  // The program's folder functions make the installation folder current:
  // the paths are taken absolute first.
  for (std::string* path : {&bundle, &ca_bundle, &store}) {
    if (path->empty())
      continue;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path->c_str(), nullptr), &std::free);
    if (!real) {
      std::fprintf(stderr, "wapi_cli: no such file %s\n", path->c_str());
      return 2;
    }
    *path = real.get();
  }

  log4cplus::Initializer log_setup;
  // The network runtime's own lines are not the probe's.
  log4cplus::Logger::getRoot().addAppender(
      log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
  if (verbose) {
    log4cplus::Logger client = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("client"));
    client.addAppender(log4cplus::SharedAppenderPtr(new log4cplus::ConsoleAppender(true)));
    client.setLogLevel(log4cplus::ALL_LOG_LEVEL);
  }
  if (!LoadBundle(bundle)) {
    std::fprintf(stderr, "wapi_cli: cannot read the URL bundle %s\n", bundle.c_str());
    return 2;
  }
  if (!ca_bundle.empty())
    qnet::http::SetCertificateBundlePath(ca_bundle);
  if (!store.empty())
    qnet::http::SetSystemStorePath(store);
  if (connect_ms > 0)
    qnet::http::SetConnectTimeoutMs(connect_ms);
  qnet::GetQnetFactory()->Init();

  DataWapi* wapi = DataWapi::GetInstance();
  const bool chosen = wapi->TestDomainName();
  const SignedInUser::WebAccess access = SignedInUser::GetInstance()->GetWebAccess();
  std::printf("domain: %s\n", sysapi::WideToUtf8(access.domain).c_str());
  std::printf("certificate source: %s\n",
              access.use_ca_file ? "bundle cacert.pem" : "system store");
  std::fflush(stdout);
  wapi->Stop();
  qnet::GetQnetFactory()->UnInit();
  qnet::DestoryFactory();
  return chosen ? 0 : 1;
}
