/*
 * Starts the local servers the HTTP tests talk to and produces the certificates, files, digests
 * and log records they compare. MakeTestCa writes the certificate files whose paths NginxServer
 * puts into its configuration. Each server constructor forks a child and learns or chooses its
 * port, and its destructor ends and reaps that child. A failed start shows as port 0 instead of an
 * error, so tests look at port() first. The two MD5 helpers give lowercase hex, so a downloaded
 * file can be compared directly with a source file or with a computed body.
 */
#include "qnet/tests/http_test_util.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>
#include <openssl/evp.h>

#include "base/log_backend.h"
#include "platform/sysapi/files.h"

namespace qnet::http::testing {
namespace {

// Binding to port 0 lets the kernel choose an unused port, which getsockname then reads back; 0 is
// returned when either call fails. The socket is closed before returning, so nothing reserves the
// port until the server binds it. NginxServer therefore picks new ports on each attempt.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

// Each successful probe is a real connection that the server accepts and then sees closed without
// a request.
bool CanConnect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return ok;
}

// Waits (bounded: about 10 s) until the child listens on |port|.
bool WaitListening(pid_t pid, int port) {
  for (int i = 0; i < 1000; ++i) {
    if (CanConnect(port))
      return true;
    int status = 0;
    // WNOHANG makes this a poll. A child that has already exited, for example because its port was
    // taken, ends the wait at once instead of after the full 1000 rounds of 10 ms.
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Finishes the digest and frees |ctx|, so the caller must not use the context afterwards.
std::string HexDigest(EVP_MD_CTX* ctx) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  EVP_MD_CTX_free(ctx);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first: byte 0xa7 becomes "a7".
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

}  // namespace

// system() also gives a non-zero value when the shell cannot be started or a signal ends it, so
// those cases count as failure too.
bool RunCommand(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

bool MakeTestCa(const std::string& dir, const std::string& name, TestCa* ca) {
  ca->ca_cert = dir + "/" + name + "_ca.pem";
  ca->server_cert = dir + "/" + name + "_server.pem";
  ca->server_key = dir + "/" + name + "_server.key";
  const std::string ca_key = dir + "/" + name + "_ca.key";
  const std::string csr = dir + "/" + name + "_server.csr";
  const std::string ext = dir + "/" + name + "_ext.cnf";
  if (!WriteFile(ext, "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"))
    return false;
  const std::string quiet = " >/dev/null 2>&1";
  // The steps depend on each other: the first makes the self-signed authority, the second a server
  // key and signing request, the third signs that request with the authority's key. The && chain
  // stops at the first failure. -nodes leaves the keys unencrypted, so no command stops to ask for
  // a passphrase.
  return RunCommand(
             "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1"
             " -nodes -days 2 -subj /CN=" +
             name + "-test-ca -keyout " + ca_key + " -out " + ca->ca_cert + quiet) &&
         RunCommand(
             "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
             " -subj /CN=127.0.0.1 -keyout " +
             ca->server_key + " -out " + csr + quiet) &&
         RunCommand("openssl x509 -req -in " + csr + " -CA " + ca->ca_cert + " -CAkey " + ca_key +
                    " -CAcreateserial -days 2 -extfile " + ext + " -out " + ca->server_cert +
                    quiet);
}

SimServer::SimServer() {
  int in_pipe[2];
  int out_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0)
    return;
  const std::string script = std::string(VSKA_SOURCE_DIR) + "/tools/http_sim/http_sim.py";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    ::execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  // The parent has just closed its copies of the child's pipe ends. Without that, fgets below
  // would never see end of file if python3 failed to start, because the parent itself would still
  // hold the write end open.
  stdin_fd_ = in_pipe[1];
  FILE* out = ::fdopen(out_pipe[0], "r");
  char line[64] = {0};
  // Blocks until the simulator prints its first line, which must look like "PORT 40123". On end of
  // file or other text port_ keeps its 0.
  if (out != nullptr && std::fgets(line, sizeof(line), out) != nullptr)
    std::sscanf(line, "PORT %d", &port_);
  if (out != nullptr)
    std::fclose(out);
}

SimServer::~SimServer() {
  if (stdin_fd_ >= 0)
    ::close(stdin_fd_);  // The simulator ends when its input closes.
  // waitpid without WNOHANG blocks until the child is gone, so no zombie process is left behind.
  if (pid_ > 0) {
    int status = 0;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, &status, 0);
  }
}

std::string SimServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Makes up to five attempts, each with new ports, a rewritten nginx.conf and a new child. pid_ is
// set only once every requested port accepts connections, which also ends the loop.
NginxServer::NginxServer(const std::string& dir, const std::string& root, const TestCa* tls) {
  for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
    port_ = FreePort();
    tls_port_ = tls != nullptr ? FreePort() : 0;
    std::ostringstream conf;
    // With the daemon and the master process both off, nginx stays in the forked process, so the
    // pid kept here is the one that serves, and signalling and reaping it stops the server. The
    // pid file, error log and temporary paths point into |dir|, so no system folder has to be
    // writable.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n  access_log off;\n  sendfile on;\n"
         << "  client_body_temp_path " << dir << "/body;\n"
         << "  proxy_temp_path " << dir << "/proxy;\n"
         << "  fastcgi_temp_path " << dir << "/fastcgi;\n"
         << "  uwsgi_temp_path " << dir << "/uwsgi;\n"
         << "  scgi_temp_path " << dir << "/scgi;\n"
         << "  types { text/plain txt; application/octet-stream bin; }\n"
         << "  default_type application/octet-stream;\n"
         << "  gzip on;\n  gzip_types text/plain;\n  gzip_min_length 1;\n"
         << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root << ";\n  }\n";
    // The HTTPS server shares |root| with the plain one, so the same path gives the same file
    // through Url and TlsUrl.
    if (tls != nullptr) {
      conf << "  server {\n    listen 127.0.0.1:" << tls_port_ << " ssl;\n"
           << "    ssl_certificate " << tls->server_cert << ";\n"
           << "    ssl_certificate_key " << tls->server_key << ";\n"
           << "    root " << root << ";\n  }\n";
    }
    conf << "}\n";
    const std::string conf_path = dir + "/nginx.conf";
    WriteFile(conf_path, conf.str());
    pid_t pid = ::fork();
    if (pid == 0) {
      int null_fd = ::open("/dev/null", O_RDWR);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      ::execl("/usr/sbin/nginx", "nginx", "-p", (dir + "/").c_str(), "-e",
              (dir + "/error.log").c_str(), "-c", conf_path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (WaitListening(pid, port_) && (tls == nullptr || WaitListening(pid, tls_port_))) {
      pid_ = pid;
    } else {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  }
  // Clears the ports of the last failed attempt so that callers do not take them for a running
  // server.
  if (pid_ <= 0)
    port_ = tls_port_ = 0;
}

NginxServer::~NginxServer() {
  if (pid_ > 0) {
    int status = 0;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, &status, 0);
  }
}

std::string NginxServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string NginxServer::TlsUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(tls_port_) + path;
}

// ftruncate sets the length without writing data, so the gaps between markers read as zeros and
// take little disk space even for very large sizes.
bool MakeMarkedSparseFile(const std::string& path, int64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    return false;
  bool ok = ::ftruncate(fd, size) == 0;
  // A marker is written only where all 16 bytes fit, so the file never grows past |size|. A size
  // of 65552 gets markers at 0 and 65536, while 65551 gets only the first.
  for (int64_t offset = 0; ok && offset + 16 <= size; offset += 64 * 1024) {
    char marker[32];
    // '@' and 15 digits make exactly 16 characters, as in "@000000000065536" for offset 65536. The
    // remainder keeps the number from needing a 16th digit.
    std::snprintf(marker, sizeof(marker), "@%015lld",
                  static_cast<long long>(offset) % 1000000000000000LL);
    ok = ::pwrite(fd, marker, 16, offset) == 16;
  }
  ::close(fd);
  return ok;
}

// Replaces existing content. If the file cannot be opened the stream is already in a failed state,
// so the write does nothing and the result is false.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// An empty result can also mean an empty file; FileExists tells a missing file apart.
std::string ReadFile(const std::string& path) {
  std::string bytes;  // Empty when the file cannot be read.
  return sysapi::ReadFileToString(path, &bytes) ? bytes : std::string();
}

bool FileExists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// Hashes in pieces of 1 MiB, so large sparse files need not fit in memory. A file that cannot be
// opened gives the digest of zero bytes, the same as an empty file.
std::string Md5OfFile(const std::string& path) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    std::vector<char> buffer(1 << 20);
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
      EVP_DigestUpdate(ctx, buffer.data(), static_cast<size_t>(n));
    ::close(fd);
  }
  return HexDigest(ctx);
}

std::string Md5OfPattern(int64_t size) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  std::vector<unsigned char> block;
  block.reserve(1 << 16);
  for (int64_t i = 0; i < size; ++i) {
    // Byte 4098 is 28686 % 256 = 14 and byte 4099 is (28693 + 1) % 256 = 22. Without the i / 4099
    // term the sequence would repeat every 256 bytes, and blocks swapped at such distances would
    // go unnoticed.
    block.push_back(static_cast<unsigned char>((i * 7 + i / 4099) % 256));
    // Flushing when the reserved capacity is reached keeps the vector from growing; the update
    // after the loop hashes the remainder.
    if (block.size() == block.capacity()) {
      EVP_DigestUpdate(ctx, block.data(), block.size());
      block.clear();
    }
  }
  EVP_DigestUpdate(ctx, block.data(), block.size());
  return HexDigest(ctx);
}

// Held through shared_ptr by the capture and by both appenders, so it stays valid for whichever of
// them is released last.
struct LogCapture::State {
  std::mutex lock;
  std::vector<std::string> lines;  // Guarded by lock.
};

namespace {

class CaptureAppender : public log4cplus::Appender {
 public:
  explicit CaptureAppender(std::shared_ptr<LogCapture::State> state) : state_(std::move(state)) {}
  // log4cplus expects this call in the destructor of each concrete appender, while its overrides
  // such as close() can still be reached.
  ~CaptureAppender() override { destructorImpl(); }
  void close() override {}

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    // The two loggers have separate appenders that fill the same vector, and Lines reads it from
    // the test's thread, so the lock must belong to the shared state.
    std::lock_guard<std::mutex> lock(state_->lock);
    state_->lines.push_back(event.getMessage());
  }

 private:
  std::shared_ptr<LogCapture::State> state_;
};

const char* const kCapturedLoggers[] = {"qnet", "client"};

}  // namespace

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
  fw::log::ClientLogger();  // Initialises log4cplus.
  for (const char* name : kCapturedLoggers) {
    log4cplus::Logger logger = log4cplus::Logger::getInstance(name);
    logger.setLogLevel(log4cplus::ALL_LOG_LEVEL);
    log4cplus::SharedAppenderPtr appender(new CaptureAppender(state_));
    // The destructor finds the appender again by this name, so both places must use the same text.
    appender->setName(LOG4CPLUS_TEXT("http_test_capture"));
    logger.addAppender(appender);
  }
}

LogCapture::~LogCapture() {
  for (const char* name : kCapturedLoggers) {
    log4cplus::Logger logger = log4cplus::Logger::getInstance(name);
    logger.removeAppender(LOG4CPLUS_TEXT("http_test_capture"));
    // Sets a fixed level, not the one found by the constructor: after a capture both loggers stand
    // at ERROR.
    logger.setLogLevel(log4cplus::ERROR_LOG_LEVEL);
  }
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(state_->lock);
  return state_->lines;
}

}  // namespace qnet::http::testing
