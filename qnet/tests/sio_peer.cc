/*
 * Runs a Node script as a child process and follows it through the lines it prints. Start launches
 * it and learns its port from the output; later calls pull JSON event lines through ReadEvent,
 * which files them as counts, recorded connects and finished commands. Nothing reads in the
 * background, so these records grow only while a caller is inside Command, WaitConnect, WaitCount
 * or Drain. A port of zero stands for a peer that is not running.
 */
#include "qnet/tests/sio_peer.h"

#include <chrono>
#include <filesystem>

#include <json/json.h>

namespace sioclient::testing {
namespace {

std::string PeerDir() {
  return std::string(VSKA_SOURCE_DIR) + "/tools/sio_peer";
}

}  // namespace

SioPeer::~SioPeer() {
  Stop();
}

std::string SioPeer::Unavailable() {
  if (!qnet::test::HaveProgram("node"))
    return "node is not installed";
  if (!std::filesystem::exists(PeerDir() + "/node_modules/socket.io/package.json"))
    return "tools/sio_peer has no node_modules (scripts/deps runs npm ci there)";
  return "";
}

bool SioPeer::Start(const PeerOptions& options) {
  std::vector<std::string> argv = {"node", PeerDir() + "/sio_peer.js", "--idle", "60"};
  if (!options.cert.empty()) {
    argv.insert(argv.end(), {"--tls", options.cert, options.key});
    tls_ = true;
  }
  argv.insert(argv.end(), {"--ping-interval", std::to_string(options.ping_interval_ms),
                           "--ping-timeout", std::to_string(options.ping_timeout_ms),
                           "--max-payload", std::to_string(options.max_payload)});
  if (options.refuse)
    argv.push_back("--refuse");
  if (options.old_revision)
    argv.insert(argv.end(), {"--mode", "old"});
  if (!process_.Spawn(argv))
    return false;
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!process_.ReadLine(&line, milliseconds(15000)))
      return false;
    if (line.rfind("PORT ", 0) == 0) {
      // Cuts off the five characters of the prefix, so "PORT 8123" gives 8123.
      port_ = static_cast<uint16_t>(std::stoi(line.substr(5)));
      return true;
    }
  }
  return false;
}

std::string SioPeer::Url() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

bool SioPeer::ReadEvent(milliseconds timeout) {
  std::string line;
  if (!process_.ReadLine(&line, timeout))
    return false;
  Json::Value event;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // A line that is no JSON object still counts as a successful read. False is kept for a failed
  // ReadLine, so stray output does not end a caller's wait.
  if (!reader->parse(line.data(), line.data() + line.size(), &event, &errors) || !event.isObject())
    return true;
  const std::string kind = event["event"].asString();
  ++counts_[kind];
  if (kind == "connect") {
    PeerConnect c;
    c.nsp = event["nsp"].asString();
    for (const auto& name : event["query"].getMemberNames())
      c.query[name] = event["query"][name].asString();
    for (const auto& name : event["auth"].getMemberNames())
      c.auth[name] = event["auth"][name].asString();
    c.secure = event["secure"].asBool();
    connects_.push_back(c);
  } else if (kind == "done") {
    done_.push_back(event["cmd"].asString());
  }
  return true;
}

bool SioPeer::Command(const std::string& line, milliseconds timeout) {
  if (port_ == 0)
    return false;
  // The done event is matched by the first word alone: "push 42" waits for "push", and "drop",
  // which has no space, is taken whole.
  const std::string cmd = line.substr(0, line.find(' '));
  // Only entries filed after this point are looked at, so the done event of an earlier, equal
  // command cannot answer for this one.
  const size_t before = done_.size();
  if (!process_.WriteLine(line))
    return false;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    for (size_t i = before; i < done_.size(); ++i) {
      if (done_[i] == cmd)
        return true;
    }
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    // The deadline may pass between the loop's test and this call, so the wait is kept at 1 ms or
    // more.
    if (!ReadEvent(std::max(left, milliseconds(1))))
      return false;
  }
  return false;
}

bool SioPeer::WaitConnect(size_t n, PeerConnect* connect, milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (connects_.size() < n) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    // The wait shrinks with each event, so a stream of other events cannot stretch the total time.
    if (left.count() <= 0 || !ReadEvent(left))
      return false;
  }
  if (connect != nullptr)
    *connect = connects_[n - 1];
  return true;
}

size_t SioPeer::count(const std::string& kind) const {
  // A lookup with find leaves the map alone; operator[] would insert a zero entry and does not
  // compile in a const method.
  auto it = counts_.find(kind);
  return it == counts_.end() ? 0 : it->second;
}

bool SioPeer::WaitCount(const std::string& kind, size_t n, milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (count(kind) < n) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadEvent(left))
      return false;
  }
  return true;
}

void SioPeer::Drain(milliseconds time) {
  auto deadline = std::chrono::steady_clock::now() + time;
  while (true) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadEvent(left))
      return;
  }
}

void SioPeer::Stop() {
  // Makes a second Stop harmless, such as the destructor's after an explicit one.
  if (port_ == 0)
    return;
  process_.CloseInput();
  process_.Stop();
  port_ = 0;
}

}  // namespace sioclient::testing
