// Test peers and helpers of the HTTP tests: nginx serving static files over
// HTTP and HTTPS (a certificate authority made with openssl at set-up), the
// scripted server tools/http_sim/http_sim.py, marked sparse files, MD5 of
// files and of the simulator's byte pattern, and a capture of every line
// written to the "qnet" and "client" loggers. All peers listen on 127.0.0.1
// and are stopped by their destructors.
#ifndef QNET_TESTS_HTTP_TEST_UTIL_H_
#define QNET_TESTS_HTTP_TEST_UTIL_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/tests/scoped_temp_dir.h"

namespace qnet::http::testing {

// A temporary folder, removed with its content by the destructor.
class TempDir : public base_test::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir("vska_http_") {}
};

// Runs |command| through the shell; true when it exits with 0.
bool RunCommand(const std::string& command);

// A certificate authority and a server certificate for 127.0.0.1 signed by
// it, made with openssl in |dir|.
struct TestCa {
  std::string ca_cert;
  std::string server_cert;
  std::string server_key;
};
bool MakeTestCa(const std::string& dir, const std::string& name, TestCa* ca);

// The scripted server; port() is 0 when it did not start.
class SimServer {
 public:
  SimServer();
  ~SimServer();
  int port() const { return port_; }
  std::string Url(const std::string& path) const;

 private:
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int port_ = 0;
};

// nginx serving |root| over HTTP, and over HTTPS when |tls| is given.
class NginxServer {
 public:
  NginxServer(const std::string& dir, const std::string& root, const TestCa* tls);
  ~NginxServer();
  int port() const { return port_; }
  int tls_port() const { return tls_port_; }
  std::string Url(const std::string& path) const;
  std::string TlsUrl(const std::string& path) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int tls_port_ = 0;
};

// A sparse file of |size| bytes with a 16-byte marker holding its offset
// every 64 KiB, so parts written at the wrong place change its MD5.
bool MakeMarkedSparseFile(const std::string& path, int64_t size);
// Writes |text| into |path|.
bool WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

std::string Md5OfFile(const std::string& path);
// MD5 of the simulator's body of |size| bytes.
std::string Md5OfPattern(int64_t size);

// Collects every line of the "qnet" and "client" loggers (levels opened to
// all) while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> Lines() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qnet::http::testing

#endif  // QNET_TESTS_HTTP_TEST_UTIL_H_
