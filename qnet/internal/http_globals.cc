/*
 * Keeps the HTTP stack's process-wide state in one heap object and applies it to easy handles. The
 * first InitHttpGlobals call sets up libcurl, the DNS share and the default bundle path; each call
 * then counts a request and returns the bundle path in force. The changeable paths sit behind
 * bundle_lock and the numbers are atomic. HttpShareHandle reads share without a lock, so a thread
 * has to pass through InitHttpGlobals first.
 */
#include "qnet/internal/http_globals.h"

#include <curl/curl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/sysapi/paths.h"

namespace qnet::http {
namespace {

// One mutex per kind of data libcurl shares.
std::array<std::mutex, CURL_LOCK_DATA_LAST>& ShareLocks() {
  // Allocated once and not freed, so a transfer that is still running during static destruction
  // finds its mutexes.
  static auto* locks = new std::array<std::mutex, CURL_LOCK_DATA_LAST>();
  return *locks;
}

// The access kind is ignored, so readers exclude each other too. The range check has to match the
// one in UnlockShare, or a lock would stay held.
void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
  if (data >= 0 && data < CURL_LOCK_DATA_LAST)
    ShareLocks()[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*) {
  if (data >= 0 && data < CURL_LOCK_DATA_LAST)
    ShareLocks()[data].unlock();
}

struct Globals {
  std::once_flag once;
  CURLSH* share = nullptr;
  std::string default_bundle;
  std::mutex bundle_lock;
  std::string bundle_override;  // Guarded by bundle_lock.
  std::string system_store;     // Guarded by bundle_lock; empty: the system's.
  std::atomic<int> request_counter{0};
  std::atomic<long> connect_timeout_ms{0};
};

// Lives to the end of the process: transfers may run on threads that
// outlast static destruction.
Globals& TheGlobals() {
  static Globals* globals = new Globals();
  return *globals;
}

std::string DefaultBundlePath() {
  if (const char* env = std::getenv("VSKA_CA_BUNDLE"); env != nullptr && *env != '\0')
    return env;
  // The program's folder is kept with its slash: "/opt/app/tool" gives "/opt/app/cacert.pem". A
  // path without a slash gives an empty result, which means no bundle.
  std::string exe = sysapi::ExecutablePath();
  size_t slash = exe.find_last_of("/\\");
  if (slash == std::string::npos)
    return std::string();
  return exe.substr(0, slash + 1) + kCertificateBundleName;
}

std::string BundlePath() {
  Globals& g = TheGlobals();
  std::lock_guard<std::mutex> lock(g.bundle_lock);
  return g.bundle_override.empty() ? g.default_bundle : g.bundle_override;
}

std::string SystemStorePath() {
  Globals& g = TheGlobals();
  {
    std::lock_guard<std::mutex> lock(g.bundle_lock);
    if (!g.system_store.empty())
      return g.system_store;
  }
  // Read on each call, unlike VSKA_CA_BUNDLE, which is read once; a path from SetSystemStorePath
  // wins over it.
  const char* env = std::getenv("VSKA_SYSTEM_CA_FILE");
  return env != nullptr ? env : "";
}

}  // namespace

std::string InitHttpGlobals() {
  Globals& g = TheGlobals();
  std::call_once(g.once, [&g] {
    curl_global_init(CURL_GLOBAL_ALL);
    g.share = curl_share_init();
    if (g.share != nullptr) {
      curl_share_setopt(g.share, CURLSHOPT_LOCKFUNC, &LockShare);
      curl_share_setopt(g.share, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
      curl_share_setopt(g.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    g.default_bundle = DefaultBundlePath();
  });
  ++g.request_counter;
  return BundlePath();
}

CURLSH* HttpShareHandle() {
  return TheGlobals().share;
}

int CurrentRequestNumber() {
  return TheGlobals().request_counter.load();
}

// Without |use_ca_file| the bundle stays empty and the choice starts at the system store.
void ApplyCertificateOptions(CURL* handle, bool use_ca_file) {
  std::string bundle = use_ca_file ? BundlePath() : std::string();
  // A bundle that is not there would fail every transfer before it starts;
  // the system's store then verifies the peer instead.
  if (!bundle.empty() && ::access(bundle.c_str(), R_OK) == 0) {
    // libcurl copies string options, so the local path may go out of scope.
    curl_easy_setopt(handle, CURLOPT_CAINFO, bundle.c_str());
  } else if (std::string store = SystemStorePath(); !store.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, store.c_str());
  } else {
    curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  }
}

void SetSystemStorePath(const std::string& path) {
  Globals& g = TheGlobals();
  std::lock_guard<std::mutex> lock(g.bundle_lock);
  g.system_store = path;
}

void SetConnectTimeoutMs(long ms) {
  // Negative values become 0, for which HttpRequest leaves libcurl's connect limit alone.
  TheGlobals().connect_timeout_ms.store(ms > 0 ? ms : 0);
}

long ConnectTimeoutMs() {
  return TheGlobals().connect_timeout_ms.load();
}

void ApplyProtocolOptions(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

void SetCertificateBundlePath(const std::string& path) {
  Globals& g = TheGlobals();
  std::lock_guard<std::mutex> lock(g.bundle_lock);
  g.bundle_override = path;
}

}  // namespace qnet::http
