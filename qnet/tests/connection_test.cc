// Framed connections against the quote-server simulator: frame round trips,
// the receive error paths, whole concurrent writes, the Send-path header,
// reconnect counting, heartbeats and the silence rule, and the factory's
// life cycle.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <gtest/gtest.h>
#include <boost/asio/post.hpp>

#include "qnet/frame.h"
#include "qnet/i_http_manager.h"
#include "qnet/internal/connection.h"
#include "qnet/internal/connection_manager.h"
#include "qnet/tests/net_runtime_fixture.h"

namespace qnet::test {
namespace {

static_assert(!std::is_copy_constructible_v<connection::Connection>);
static_assert(!std::is_copy_constructible_v<WindowsQnetFactory>);

std::string Frame(int32_t type, const std::string& payload) {
  return frame::EncodeFrame(type, payload, NetRuntimeTest::kMask);
}

using ConnectionTest = NetRuntimeTest;

TEST_F(ConnectionTest, FramesRoundTripInOrder) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{
      "steps": [
        {"op": "send", "type": 7},
        {"op": "send", "type": 8, "payload_len": 100, "seed": 3},
        {"op": "send", "type": 9, "payload_len": 1012, "count": 2}],
      "answers": [{"type": "*", "handler": "echo"}]}]})",
                        kMask));
  StartRuntime();
  const long id = ConnectTo(sim);
  ASSERT_TRUE(rec_.WaitFrames(id, 4));
  std::vector<std::string> frames = rec_.Frames(id);
  // An empty payload arrives as a 16-byte frame, header included.
  EXPECT_EQ(Frame(7, ""), frames[0]);
  EXPECT_EQ(16u, frames[0].size());
  EXPECT_EQ(Frame(8, Pattern(100, 3)), frames[1]);
  // Two frames written back to back are two deliveries, in order.
  EXPECT_EQ(Frame(9, Pattern(1012, 0)), frames[2]);
  EXPECT_EQ(frames[2], frames[3]);

  // Whole frames sent as they are come back through the echo.
  const std::string out = Frame(10001, "login text");
  EXPECT_GE(manager_->DirectSend(id, out.data(), out.size()), 0);
  SimEvent got;
  ASSERT_TRUE(sim.WaitFor("FRAME", &got));
  EXPECT_EQ("10001", got.fields[3]);
  EXPECT_EQ("1", got.fields[5]) << "check word accepted by the server";
  EXPECT_EQ(Hex("login text"), got.fields[7]);
  ASSERT_TRUE(rec_.WaitFrames(id, 5));
  EXPECT_EQ(out, rec_.Frames(id)[4]);
  ASSERT_TRUE(rec_.WaitSends(id, 1));
  {
    std::lock_guard<std::mutex> lock(rec_.mutex);
    EXPECT_TRUE(rec_.conns[id].sends[0].second);
  }
  EXPECT_TRUE(log_.Contains("qnet::connection::Connection::ConnectCallback|connect success. addr=" +
                            sim.addr()));
}

// Every way a received frame can be broken closes the connection with its
// error line and reports status 2; the broken frame is never delivered.
// Frames reach the receive function whole and in order however the bytes
// arrive: split anywhere over reads, many in one read, a frame exactly as
// large as the receive ring after the start of another, and frames larger
// than the ring (read into pages of their own) between small ones.
TEST_F(ConnectionTest, FramesSurviveAnySplitOverReads) {
  const std::vector<std::string> frames = {
      Frame(1, Pattern(100, 1)),
      Frame(2, ""),
      Frame(3, Pattern(5000, 2)),
      // 12 + body_len = the ring's size exactly.
      Frame(4, Pattern(frame::kRecvRingBytes - frame::kHeaderLen - 4, 3)),
      Frame(5, Pattern(300 * 1024, 4)),  // Larger than the ring.
      Frame(6, Pattern(7, 5)),
      Frame(7, Pattern(3 * 1024 * 1024, 6)),
      Frame(8, Pattern(100, 7)),
  };
  std::string wire;
  for (const std::string& f : frames)
    wire += f;
  // Cuts inside a header, inside a body, right after a header, between
  // frames, inside the large frames; each piece is one write with a pause.
  const size_t kCuts[] = {5,
                          frames[0].size() + 16,
                          frames[0].size() + frames[1].size() + 12,
                          frames[0].size() + frames[1].size() + 2000,
                          wire.size() / 3,
                          wire.size() / 2 + 3,
                          wire.size() - frames[7].size() - 9,
                          wire.size() - 1};
  std::string steps;
  size_t at = 0;
  for (size_t cut : kCuts) {
    steps += R"({"op": "raw", "hex": ")" + Hex(wire.substr(at, cut - at)) +
             R"("}, {"op": "sleep", "ms": 30}, )";
    at = cut;
  }
  steps += R"({"op": "raw", "hex": ")" + Hex(wire.substr(at)) + R"("})";
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": [)" + steps +
                            R"(, {"op": "wait_closed", "timeout_s": 20}, {"op": "close"}]}]})",
                        kMask));
  StartRuntime();
  const long id = ConnectTo(sim);
  ASSERT_TRUE(rec_.WaitFrames(id, frames.size()));
  const std::vector<std::string> got = rec_.Frames(id);
  ASSERT_EQ(frames.size(), got.size());
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(frames[i] == got[i]) << "frame " << i;
  manager_->Close(id);
}

TEST_F(ConnectionTest, EveryReceiveErrorClosesWithItsLine) {
  // |peer_wait_s|: how long the simulator waits for the client to close
  // before it closes itself. A frame the client rejects must be rejected by
  // the client, however slow the machine, so those cases wait long (the wait
  // ends as soon as the client closes); a cut-short frame needs the
  // simulator's close to end it.
  struct Case {
    const char* label;
    const char* step;
    const char* line;
    const char* peer_wait_s;
  };
  const Case kCases[] = {
      {"flag not -1", R"({"op": "send", "type": 5, "flag": 0})",
       "HandleHeadData|read msg content error. flag=0, body_len=4,type=5", "20"},
      {"check word of another mask", R"({"op": "send", "type": 5, "payload_len": 8, "check": 12})",
       "HandleBodyData|check the msg error. tail length = ", "20"},
      // Used to allocate up to 4 GiB of pages for the announced length.
      {"length over the cap",
       R"({"op": "send", "type": 5, "body_len": 4294967295, "header_only": true})",
       "HandleHeadData|body length over limit. body_len=4294967295, limit=67108864", "20"},
      {"length below the check word",
       R"({"op": "send", "type": 5, "body_len": 0, "header_only": true})",
       "HandleHeadData|read buff length error. trans=0, body_len=0", "20"},
      {"body cut short", R"({"op": "send", "type": 5, "payload_len": 50, "truncate": 30})",
       "HandleBodyData|read fail. addr=", "0.3"},
      {"header cut short", R"({"op": "raw", "hex": "ffffffff0500"})",
       "HandleHeadData|read fail. addr=", "0.3"},
  };
  StartRuntime();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // One simulator per case: the simulator hands out its scripts in accept
    // order, so a shared one would give every later case the wrong script
    // once one connection attempt more than planned reached it.
    QuoteSim sim;
    ASSERT_TRUE(sim.Start(std::string(R"({"connections": [{"steps": [)") + c.step +
                              R"(, {"op": "wait_closed", "timeout_s": )" + c.peer_wait_s +
                              R"(}, {"op": "close"}]}]})",
                          kMask));
    const size_t before = log_.Count(c.line);
    // A second session would read the broken frame again, or be cut by the
    // simulator's end while the next case counts its line.
    const long id = OpenConnection();
    NoReconnect(id);
    ASSERT_TRUE(manager_->Connected(id, sim.addr().c_str()));
    ASSERT_TRUE(rec_.WaitStatus(id, CONN_STATUS_CONNECTED));
    ASSERT_TRUE(rec_.WaitStatus(id, CONN_STATUS_DISCONNECTED));
    EXPECT_TRUE(log_.WaitFor(c.line, before + 1));
    EXPECT_TRUE(rec_.Frames(id).empty());
    manager_->Close(id);
  }
}

void ThrowingRecv(long, const char*, uint32_t) {
  throw std::runtime_error("receiver failed");
}

// A receive function that throws closes the connection, and the frame's
// pages still go back to the pool.
TEST_F(ConnectionTest, ThrowingReceiverGivesThePagesBack) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": [
      {"op": "send", "type": 5, "payload_len": 3000},
      {"op": "wait_closed", "timeout_s": 20}, {"op": "close"}]}]})",
                        kMask));
  StartRuntime();
  const long id = OpenConnection();
  manager_->SetRecvDataCallback(id, &ThrowingRecv);
  // A new session's ring is rightly out.
  NoReconnect(id);
  ASSERT_TRUE(manager_->Connected(id, sim.addr().c_str()));
  ASSERT_TRUE(rec_.WaitStatus(id, CONN_STATUS_DISCONNECTED));
  EXPECT_TRUE(log_.WaitFor("HandleBodyData|unknown exp. addr=", 1));
  auto conn = static_cast<connection::ConnectionManager*>(manager_)->GetConnection(id);
  ASSERT_NE(nullptr, conn);
  std::promise<size_t> outstanding;
  boost::asio::post(factory_->io_context(),
                    [&] { outstanding.set_value(conn->recv_runs_outstanding()); });
  EXPECT_EQ(0u, outstanding.get_future().get());
  manager_->Close(id);
}

// Large frames written from several threads at once arrive whole: the
// writes of one connection never interleave on the wire.
TEST_F(ConnectionTest, ConcurrentMegabyteDirectSendsArriveIntact) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"record_payload_max": 0, "connections": [{
      "steps": [{"op": "wait_frames", "count": 12}]}]})",
                        kMask));
  StartRuntime();
  const long id = ConnectTo(sim);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 3;
  std::map<uint32_t, int> expected;  // crc32 -> count
  std::vector<std::string> frames;
  for (int i = 0; i < kThreads * kPerThread; ++i) {
    frames.push_back(Frame(200 + i, Pattern(1 << 20, i)));
    ++expected[Crc32(Pattern(1 << 20, i))];
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kPerThread; ++k) {
        const std::string& f = frames[t * kPerThread + k];
        EXPECT_GE(manager_->DirectSend(id, f.data(), f.size()), 0);
      }
    });
  }
  for (auto& t : threads)
    t.join();
  std::map<uint32_t, int> got;
  for (int i = 0; i < kThreads * kPerThread; ++i) {
    SimEvent e;
    ASSERT_TRUE(sim.WaitFor("FRAME", &e)) << i;
    EXPECT_EQ(std::to_string((1 << 20) + 4), e.fields[4]);
    EXPECT_EQ("1", e.fields[5]);
    ++got[static_cast<uint32_t>(std::stoul(e.fields[6], nullptr, 16))];
  }
  EXPECT_EQ(expected, got);
  EXPECT_TRUE(rec_.WaitSends(id, kThreads * kPerThread));
  EXPECT_TRUE(manager_->IsConnConnected(id));
}

// Send puts a header of its own in front: n + 12 big-endian, four zero
// bytes (used to be uninitialised heap bytes), n + 12 little-endian.
TEST_F(ConnectionTest, SendPathBytesAreExact) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"recv": "raw",
      "steps": [{"op": "wait_bytes", "count": 34}]}]})",
                        kMask));
  StartRuntime();
  const long id = ConnectTo(sim);
  EXPECT_GE(manager_->Send(id, "hello", 5), 0);
  EXPECT_GE(manager_->Send(id, "abcde", 5), 0);
  std::string bytes;
  while (bytes.size() < 2 * 34) {
    SimEvent e;
    ASSERT_TRUE(sim.WaitFor("RAW", &e));
    bytes += e.fields[3];
  }
  EXPECT_EQ(
      "00000011"
      "00000000"
      "11000000" +
          Hex("hello") +
          "00000011"
          "00000000"
          "11000000" +
          Hex("abcde"),
      bytes);
}

TEST_F(ConnectionTest, SendsAreRefusedWhenNotConnected) {
  StartRuntime();
  const long id = OpenConnection();
  EXPECT_EQ(-1, manager_->Send(id, "x", 1));
  EXPECT_TRUE(
      log_.Contains("qnet::connection::Connection::Send|invalid send,conn is not connected!"));
  EXPECT_EQ(-1, manager_->DirectSend(id, "x", 0));
  EXPECT_TRUE(log_.Contains("DirectSend|invalid args. conn_id="));
  EXPECT_EQ(-1, manager_->Send(id + 1000, "x", 1));
  EXPECT_TRUE(log_.Contains("Send|not found. conn_id="));
}

TEST_F(ConnectionTest, IdsComeFromOneCounter) {
  StartRuntime();
  const long a = OpenConnection();
  const long b = OpenConnection();
  EXPECT_EQ(a + 1, b);
  EXPECT_FALSE(manager_->Open(nullptr));
  EXPECT_FALSE(manager_->Connected(a, "no-colon"));
  EXPECT_TRUE(log_.Contains("IsAddrValid|wrong addr format. addr=no-colon"));
  EXPECT_TRUE(log_.Contains("Connected|invalid args, conn_id="));
  EXPECT_TRUE(manager_->SetReconnectTimes(a, 2));
  EXPECT_FALSE(manager_->IsMaxReconnectTimes(a));
  EXPECT_TRUE(manager_->SetReconnectTimes(a, 3));
  EXPECT_TRUE(manager_->IsMaxReconnectTimes(a));
  EXPECT_TRUE(manager_->SetReconnectTimes(a, 4));
  EXPECT_FALSE(manager_->IsMaxReconnectTimes(a));
}

// DisConn and Close come from the caller's thread; the socket is closed on
// the worker thread, which also reports the status.
TEST_F(ConnectionTest, DisconnectsRunOnTheWorkerThread) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": []}]})", kMask));
  StartRuntime();
  const long a = ConnectTo(sim);
  const long b = ConnectTo(sim);
  manager_->DisConn(a);
  ASSERT_TRUE(rec_.WaitStatus(a, CONN_STATUS_DISCONNECTED));
  // Still in the table: the check reconnects it.
  ASSERT_TRUE(rec_.WaitStatus(a, CONN_STATUS_CONNECTED, 2));
  EXPECT_TRUE(manager_->Close(a));
  ASSERT_TRUE(rec_.WaitStatus(a, CONN_STATUS_DISCONNECTED, 2));
  // A closed connection is out of the table: never reconnected.
  ASSERT_TRUE(WaitChecks(4));
  EXPECT_EQ((std::vector<int>{1, 0, 2, 1, 0, 2}), rec_.Statuses(a));
  EXPECT_FALSE(manager_->Close(a));
  EXPECT_TRUE(log_.Contains("Close|release connection. conn_id="));
  EXPECT_FALSE(manager_->IsConnConnected(a));
  EXPECT_TRUE(manager_->IsConnConnected(b));
  std::lock_guard<std::mutex> lock(rec_.mutex);
  EXPECT_FALSE(rec_.conns[a].status_off_worker);
  EXPECT_FALSE(rec_.conns[b].status_off_worker);
}

// A lost connection is retried on four checks (counts 0 to 3) and then
// left closed while the check keeps warning.
TEST_F(ConnectionTest, ReconnectStopsAfterFourAttempts) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": [
      {"op": "stop_listening"}, {"op": "close"}]}]})",
                        kMask));
  StartRuntime();
  const long id = ConnectTo(sim);
  ASSERT_TRUE(rec_.WaitStatus(id, CONN_STATUS_DISCONNECTED));
  const std::string attempt = "qnet::connection::Connection::ConnectCallback|connect fail. addr=";
  ASSERT_TRUE(log_.WaitFor(attempt, 4));
  // Several more checks pass without another attempt.
  const std::string warn = "CheckConnection|reconnect, conn_id=" + std::to_string(id);
  const size_t warned = log_.Count(warn);
  ASSERT_TRUE(log_.WaitFor(warn, warned + 5));
  EXPECT_EQ(4u, log_.Count(attempt));
  size_t connecting = 0;
  for (int s : rec_.Statuses(id))
    connecting += s == CONN_STATUS_CONNECTING;
  EXPECT_EQ(1u + 4u, connecting);
  // A new address and a reset count bring it back.
  EXPECT_TRUE(manager_->RefreshConnect(id, sim.addr().c_str()));
  EXPECT_FALSE(manager_->IsMaxReconnectTimes(id));
  ASSERT_TRUE(log_.WaitFor(attempt, 5));
}

// Heartbeats are asked for only after more than the heartbeat period since
// the last send; the silence rule closes a connection that keeps sending
// and receives nothing.
TEST_F(ConnectionTest, HeartbeatAndSilenceRule) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": []}]})", kMask));
  StartRuntime();
  {
    std::lock_guard<std::mutex> lock(rec_.mutex);
    rec_.heartbeat_frame = Frame(10000, "hb");
  }
  const long id = ConnectTo(sim);
  manager_->SetAutoReconnect(id, false);
  AdvanceClock(30);  // Exactly the period: not yet due.
  ASSERT_TRUE(WaitChecks(3));
  {
    std::lock_guard<std::mutex> lock(rec_.mutex);
    EXPECT_EQ(0, rec_.conns[id].heartbeats);
  }
  AdvanceClock(1);
  ASSERT_TRUE(rec_.WaitHeartbeats(id, 1));
  ASSERT_TRUE(sim.WaitFor("FRAME", nullptr, {"0", "0", "10000"}));
  ASSERT_TRUE(rec_.WaitSends(id, 1));
  EXPECT_TRUE(manager_->IsConnConnected(id));

  // 300 s of silence measured from the connect, while the heartbeats go
  // out: the next heartbeat's write moves the activity time past the limit.
  AdvanceClock(300);
  ASSERT_TRUE(rec_.WaitStatus(id, CONN_STATUS_DISCONNECTED));
  EXPECT_TRUE(log_.Contains("CheckServerStatus|no data recevied from the server in 300s,addr=" +
                            sim.addr()));
  EXPECT_TRUE(manager_->IsMaxReconnectTimes(id));
  EXPECT_EQ(1u, log_.Count("CheckServerStatusInner|"));
}

// A silent server right after the connect is not taken for a dead one:
// the silence time counts from the connect (it used to count from 1970,
// closing a fresh connection at the first check after its first send).
TEST_F(ConnectionTest, FreshConnectionIsNotSilent) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": []}]})", kMask));
  StartRuntime();
  const long id = ConnectTo(sim);
  const std::string f = Frame(10001, "login");
  EXPECT_GE(manager_->DirectSend(id, f.data(), f.size()), 0);
  ASSERT_TRUE(rec_.WaitSends(id, 1));
  ASSERT_TRUE(WaitChecks(3));
  EXPECT_TRUE(manager_->IsConnConnected(id));
  EXPECT_FALSE(log_.Contains("no data recevied"));
}

TEST_F(ConnectionTest, HostNamesAreResolvedWithoutBlocking) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": [{"op": "send", "type": 3}]}]})", kMask));
  StartRuntime();
  const long id = OpenConnection();
  EXPECT_TRUE(manager_->Connected(id, ("localhost:" + std::to_string(sim.port())).c_str()));
  ASSERT_TRUE(rec_.WaitFrames(id, 1));
  std::string ip;
  manager_->GetRemoteIP(id, ip);
  EXPECT_TRUE(ip == "127.0.0.1" || ip == "::1") << ip;
  std::vector<int> statuses = rec_.Statuses(id);
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(CONN_STATUS_CONNECTING, statuses[0]);
  EXPECT_EQ(CONN_STATUS_CONNECTED, statuses[1]);
}

// ---------------------------------------------------------------------------
// The factory.

using QnetFactoryTest = NetRuntimeTest;

TEST_F(QnetFactoryTest, LifeCycle) {
  auto* factory = static_cast<WindowsQnetFactory*>(GetQnetFactory());
  EXPECT_EQ(factory, GetQnetFactory());
  EXPECT_TRUE(factory->UnInit());  // Before Init: nothing to do.
  EXPECT_EQ(nullptr, factory->GetConnectionManager());
  EXPECT_EQ(nullptr, factory->GetReservedManager1());
  factory->SetNetOptions(options_);
  ASSERT_TRUE(factory->Init());
  const size_t begins = log_.Count("qnet::WindowsQnetFactory::Init|beg");
  EXPECT_TRUE(factory->Init());  // Second Init: no log, no second thread.
  EXPECT_EQ(begins, log_.Count("qnet::WindowsQnetFactory::Init|beg"));
  EXPECT_EQ(1u, log_.Count("InitWorkService|init work service"));
  EXPECT_NE(nullptr, factory->GetConnectionManager());

  // UnInit on the worker thread would join itself: refused.
  std::promise<bool> on_worker;
  boost::asio::post(factory->io_context(), [&] { on_worker.set_value(factory->UnInit()); });
  EXPECT_FALSE(on_worker.get_future().get());
  EXPECT_TRUE(log_.Contains("UnInit|refused on the worker thread. id="));
  EXPECT_NE(nullptr, factory->GetConnectionManager());

  EXPECT_TRUE(factory->UnInit());
  EXPECT_EQ(nullptr, factory->GetConnectionManager());
  EXPECT_TRUE(log_.Contains("UnInitWorkService|uninit work service"));
  DestoryFactory();
  DestoryFactory();  // Nothing left: does nothing.
  EXPECT_EQ(1u, log_.Count("qnet::DestoryFactory|destroy"));
}

// A caller that took the HTTP manager before UnInit (a web-API worker left
// finishing its transfer) still closes its client through it afterwards.
TEST_F(QnetFactoryTest, AClientOpenedBeforeUnInitClosesAfterIt) {
  auto* factory = static_cast<WindowsQnetFactory*>(GetQnetFactory());
  factory->SetNetOptions(options_);
  ASSERT_TRUE(factory->Init());
  IHttpManager* http = factory->GetHttpManager();
  ASSERT_NE(nullptr, http);
  IHttpClient* client = http->Open("http://127.0.0.1:1/late");
  ASSERT_NE(nullptr, client);
  EXPECT_TRUE(factory->UnInit());
  EXPECT_EQ(nullptr, factory->GetHttpManager());
  http->Close(client);  // the sanitizer build sees a freed manager here
  // A later Init takes the same manager up again.
  ASSERT_TRUE(factory->Init());
  EXPECT_EQ(http, factory->GetHttpManager());
  EXPECT_TRUE(factory->UnInit());
  DestoryFactory();
}

// Init after UnInit starts a new worker: posted work runs there again.
TEST_F(QnetFactoryTest, InitAfterUnInitRunsANewWorker) {
  auto* factory = static_cast<WindowsQnetFactory*>(GetQnetFactory());
  factory->SetNetOptions(options_);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(factory->Init());
    ASSERT_NE(nullptr, factory->GetConnectionManager());
    std::promise<std::thread::id> ran;
    boost::asio::post(factory->io_context(), [&] { ran.set_value(std::this_thread::get_id()); });
    auto future = ran.get_future();
    ASSERT_EQ(std::future_status::ready, future.wait_for(std::chrono::seconds(5)));
    EXPECT_NE(std::this_thread::get_id(), future.get());
    EXPECT_TRUE(factory->UnInit());
  }
  EXPECT_EQ(2u, log_.Count("InitWorkService|init work service"));
  DestoryFactory();
}

// UnInit closes every open connection, in id order, with status 2 from
// the worker thread, and the check stops.
TEST_F(QnetFactoryTest, UnInitClosesEveryConnection) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"steps": []}]})", kMask));
  StartRuntime();
  const long a = ConnectTo(sim);
  const long b = ConnectTo(sim);
  EXPECT_TRUE(factory_->UnInit());
  std::vector<std::string> lines = log_.Lines();
  std::vector<std::string> closes;
  for (const auto& l : lines) {
    if (l.find("Clear|close conn. id=") != std::string::npos)
      closes.push_back(l.substr(l.find("id=") + 3));
  }
  EXPECT_EQ((std::vector<std::string>{std::to_string(a), std::to_string(b)}), closes);
  std::lock_guard<std::mutex> lock(rec_.mutex);
  for (long id : {a, b}) {
    ASSERT_FALSE(rec_.conns[id].statuses.empty());
    EXPECT_EQ(CONN_STATUS_DISCONNECTED, rec_.conns[id].statuses.back());
    EXPECT_FALSE(rec_.conns[id].status_off_worker);
  }
  // The check ends either through the cancelled wait or, when it was
  // already due at the cancel, through the stopped flag.
  EXPECT_TRUE(log_.Contains("CheckConnection|Operation canceled") ||
              log_.Contains("CheckConnection|stopped"));
  DestoryFactory();
  factory_ = nullptr;
}

// The refused addresses of the reconnect tests: each live one refuses a
// connection at once and is a port of its own, however many are picked.
TEST(RefusingPortTest, RefusesConnectionsAndNoTwoLiveOnesShareAPort) {
  std::deque<RefusingPort> ports(64);
  std::set<uint16_t> distinct;
  for (const RefusingPort& p : ports) {
    ASSERT_NE(0, p.port());
    distinct.insert(p.port());
  }
  EXPECT_EQ(ports.size(), distinct.size());
  EXPECT_EQ("127.0.0.1:" + std::to_string(ports[0].port()), ports[0].addr());
  for (const RefusingPort* p : {&ports.front(), &ports.back()}) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(p->port());
    EXPECT_NE(0, connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    EXPECT_EQ(ECONNREFUSED, errno);
    // Nothing else may take the port meanwhile.
    const int other = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(0, bind(other, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    EXPECT_EQ(EADDRINUSE, errno);
    close(other);
    close(fd);
  }
}

}  // namespace
}  // namespace qnet::test
