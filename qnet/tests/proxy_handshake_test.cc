// Proxy handshakes: byte-exact requests and faulty replies against the
// simulator acting as a scripted proxy in front of itself, and tunnels
// through real proxies (microsocks, dante, tinyproxy) started on loopback.
#include <gtest/gtest.h>

#include "qnet/frame.h"
#include "qnet/internal/proxy_handshake.h"
#include "qnet/tests/net_runtime_fixture.h"

namespace qnet::test {
namespace {

// The destination the client asks the proxy for; the scripted proxy does
// not forward, it serves the frames itself.
constexpr char kDst[] = "127.0.0.1:4321";
constexpr char kDstHex[] =
    "7f000001"
    "10e1";  // address, port 4321

std::string Frame(int32_t type, const std::string& payload) {
  return frame::EncodeFrame(type, payload, NetRuntimeTest::kMask);
}

// A script for one connection: |handshake| steps, then one frame pushed
// (type 77) right behind the last handshake reply.
std::string ProxyScript(const std::string& handshake) {
  return R"({"connections": [{"handshake": [)" + handshake +
         R"(], "steps": [{"op": "send", "type": 77, "payload_text": "tunnel"}]}]})";
}

class ProxyHandshakeTest : public NetRuntimeTest {
 protected:
  // Connects through the scripted proxy |sim|; waits for status 0 (or 2
  // when |expect_ok| is false). A failing connection is not retried: the
  // retry would take the proxy's script of the next case.
  long Through(const QuoteSim& sim,
               enum_ProxyType type,
               const char* user,
               const char* password,
               bool expect_ok = true) {
    const long id = OpenConnection();
    if (!expect_ok)
      NoReconnect(id);
    manager_->SetProxyInfo(id, type, sim.addr().c_str(), user, password);
    EXPECT_TRUE(manager_->Connected(id, kDst));
    EXPECT_TRUE(rec_.WaitStatus(id, expect_ok ? CONN_STATUS_CONNECTED : CONN_STATUS_DISCONNECTED));
    return id;
  }
  // The handshake bytes the proxy read, in order.
  std::vector<std::string> HandshakeReads(QuoteSim& sim, size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) {
      SimEvent e;
      if (!sim.WaitFor("HANDSHAKE", &e))
        break;
      out.push_back(e.fields.size() > 2 ? e.fields[2] : "");
    }
    return out;
  }
  void ExpectTunnelFrame(long id) {
    ASSERT_TRUE(rec_.WaitFrames(id, 1));
    EXPECT_EQ(Frame(77, "tunnel"), rec_.Frames(id)[0]);
  }
};

TEST_F(ProxyHandshakeTest, Socks5WithoutAuthentication) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(ProxyScript(R"(
      {"op": "read", "n": 4}, {"op": "write", "hex": "0500"},
      {"op": "read", "n": 10}, {"op": "write", "hex": "05000001000000000000"})"),
                        kMask));
  StartRuntime();
  const long id = Through(sim, PROXY_TYPE_SOCKS5, "", "");
  EXPECT_EQ((std::vector<std::string>{"05020002", std::string("05010001") + kDstHex}),
            HandshakeReads(sim, 2));
  ExpectTunnelFrame(id);
  // The socket goes to the proxy, so the remote IP is the proxy's.
  std::string ip;
  manager_->GetRemoteIP(id, ip);
  EXPECT_EQ("127.0.0.1", ip);
}

TEST_F(ProxyHandshakeTest, Socks5WithUserAndPassword) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(ProxyScript(R"(
      {"op": "read", "n": 4}, {"op": "write", "hex": "0502"},
      {"op": "read", "n": 11}, {"op": "write", "hex": "0100"},
      {"op": "read", "n": 10}, {"op": "write", "hex": "05000001000000000000"})"),
                        kMask));
  StartRuntime();
  const long id = Through(sim, PROXY_TYPE_SOCKS5, "user", "pass");
  EXPECT_EQ((std::vector<std::string>{"05020002", "0104" + Hex("user") + "04" + Hex("pass"),
                                      std::string("05010001") + kDstHex}),
            HandshakeReads(sim, 3));
  ExpectTunnelFrame(id);
  // The password never reaches the log.
  for (const std::string& line : log_.Lines())
    EXPECT_EQ(std::string::npos, line.find("pass")) << line;
}

// A proxy that asks for user name and password when none is configured
// gets the empty sub-negotiation.
TEST_F(ProxyHandshakeTest, Socks5AskingForCredentialsGetsEmptyOnes) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(ProxyScript(R"(
      {"op": "read", "n": 4}, {"op": "write", "hex": "0502"},
      {"op": "read", "n": 3}, {"op": "write", "hex": "0100"},
      {"op": "read", "n": 10}, {"op": "write", "hex": "05000001000000000000"})"),
                        kMask));
  StartRuntime();
  const long id = Through(sim, PROXY_TYPE_SOCKS5, "", "");
  std::vector<std::string> reads = HandshakeReads(sim, 2);
  ASSERT_EQ(2u, reads.size());
  EXPECT_EQ("010000", reads[1]);
  ExpectTunnelFrame(id);
}

// CONNECT replies with a domain or an IPv6 bound address are longer than
// ten bytes (they used to leave bytes that corrupted the first frame).
TEST_F(ProxyHandshakeTest, Socks5ReplyIsReadByItsAddressType) {
  struct Case {
    const char* label;
    const char* reply;
  };
  const Case kCases[] = {
      {"ipv4",
       "05000001"
       "0a000001"
       "1f90"},
      {"domain",
       "05000003"
       "0b"
       "6578616d706c652e636f6d"
       "01bb"},
      {"ipv6",
       "05000004"
       "00000000000000000000000000000001"
       "1f90"},
  };
  std::string script = R"({"connections": [)";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    script += std::string(i ? "," : "") + R"({"handshake": [
        {"op": "read", "n": 4}, {"op": "write", "hex": "0500"},
        {"op": "read", "n": 10}], "steps": [{"op": "raw", "hex": ")" +
              kCases[i].reply + Hex(Frame(77, "tunnel")) + R"("}]})";
  }
  script += "]}";
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(script, kMask));
  StartRuntime();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const long id = Through(sim, PROXY_TYPE_SOCKS5, "", "");
    ExpectTunnelFrame(id);
  }
}

// Replies that refuse, or that never come, end the handshake with stage 5
// and close the connection.
TEST_F(ProxyHandshakeTest, FailedHandshakesClose) {
  struct Case {
    const char* label;
    enum_ProxyType type;
    const char* handshake;
    const char* line;
  };
  const Case kCases[] = {
      {"socks5 no acceptable method", PROXY_TYPE_SOCKS5,
       R"({"op": "read", "n": 4}, {"op": "write", "hex": "05ff"})",
       "proxy_socks5::RecvProxyPacket|proxy disconnected"},
      {"socks5 connect refused", PROXY_TYPE_SOCKS5,
       R"({"op": "read", "n": 4}, {"op": "write", "hex": "0500"},
          {"op": "read", "n": 10}, {"op": "write", "hex": "05050001000000000000"})",
       "proxy_socks5::RecvProxyPacket|proxy disconnected"},
      {"socks4 rejected", PROXY_TYPE_SOCKS4,
       R"({"op": "read", "n": 9}, {"op": "write", "hex": "005b000000000000"})",
       "proxy_socks4::RecvProxyPacket|proxy disconnected"},
      {"http 407", PROXY_TYPE_HTTP,
       R"({"op": "read_until", "delim_hex": "0d0a0d0a"},
          {"op": "write", "text": "HTTP/1.1 407 Proxy Authentication Required\r\nX: Connection established\r\n\r\n"})",
       "proxy_http::RecvProxyPacket|proxy disconnected"},
      // A short reply used to hang the handshake for ever.
      {"short reply then silence", PROXY_TYPE_SOCKS5,
       R"({"op": "read", "n": 4}, {"op": "write", "hex": "05"})",
       "ConnectProxy|proxy handshake timeout. addr="},
      {"http head without end", PROXY_TYPE_HTTP,
       R"({"op": "read_until", "delim_hex": "0d0a0d0a"},
          {"op": "write", "text": "HTTP/1.1 200 Connection established\r\n"})",
       "ConnectProxy|proxy handshake timeout. addr="},
  };
  // Long enough that a refusal arrives before it on a loaded machine under
  // ThreadSanitizer; the two silent cases wait for it in full.
  options_.proxy_handshake_timeout = milliseconds(4000);
  std::string script = R"({"connections": [)";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    script += std::string(i ? "," : "") + R"({"handshake": [)" + kCases[i].handshake +
              R"(], "recv": "none", "steps": [{"op": "wait_closed", "timeout_s": 5}]})";
  }
  script += "]}";
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(script, kMask));
  StartRuntime();
  const std::string fail = "OnProxyStageChanged|proxy connect fail. addr=";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.label);
    const size_t before = log_.Count(c.line);
    const size_t failed = log_.Count(fail);
    const long id = Through(sim, c.type, "", "", false);
    EXPECT_TRUE(log_.WaitFor(c.line, before + 1));
    EXPECT_EQ(failed + 1, log_.Count(fail));
    manager_->Close(id);
    // Each case is the one session on its own script: the proxy saw this
    // case's connection, and no other, end.
    SimEvent closed;
    ASSERT_TRUE(sim.WaitFor("CLOSED", &closed));
    EXPECT_EQ(std::to_string(i), closed.fields[1]);
  }
}

TEST_F(ProxyHandshakeTest, Socks4RequestIsExact) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(ProxyScript(R"(
      {"op": "read", "n": 9}, {"op": "write", "hex": "005a000000000000"})"),
                        kMask));
  StartRuntime();
  const long id = Through(sim, PROXY_TYPE_SOCKS4, "", "");
  EXPECT_EQ((std::vector<std::string>{"040110e17f00000100"}), HandshakeReads(sim, 1));
  ExpectTunnelFrame(id);
}

// The reply head is read up to its blank line and no further, so a frame
// sent right behind it in the same segment reaches the frame reader whole.
TEST_F(ProxyHandshakeTest, HttpConnectRequestsAreExact) {
  struct Case {
    const char* label;
    const char* user;
    const char* password;
    std::string request;
  };
  const Case kCases[] = {
      {"no credentials", "", "",
       std::string("CONNECT ") + kDst + " HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n"},
      {"basic authorisation", "user", "pass",
       std::string("CONNECT ") + kDst +
           " HTTP/1.0\r\nProxy-Authorization:Basic dXNlcjpwYXNz\r\n\r\n"},
  };
  const std::string reply = Hex("HTTP/1.0 200 Connection established\r\nProxy-agent: x/1\r\n\r\n") +
                            Hex(Frame(77, "tunnel"));
  std::string script = R"({"connections": [)";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    script += std::string(i ? "," : "") + R"({"handshake": [
        {"op": "read_until", "delim_hex": "0d0a0d0a"}],
        "steps": [{"op": "raw", "hex": ")" +
              reply + R"("}]})";
  }
  script += "]}";
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(script, kMask));
  StartRuntime();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const long id = Through(sim, PROXY_TYPE_HTTP, c.user, c.password);
    EXPECT_EQ((std::vector<std::string>{Hex(c.request)}), HandshakeReads(sim, 1));
    ExpectTunnelFrame(id);
  }
}

// SOCKS5 carries each credential with a one-byte length: longer ones are
// refused instead of being cut or wrapped around.
TEST_F(ProxyHandshakeTest, Socks5CredentialsOver255BytesAreRefused) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"connections": [{"handshake": [
      {"op": "read", "n": 4}, {"op": "write", "hex": "0502"}],
      "recv": "raw", "steps": [{"op": "wait_closed", "timeout_s": 10}]}]})",
                        kMask));
  StartRuntime();
  const std::string user(256, 'u');
  Through(sim, PROXY_TYPE_SOCKS5, user.c_str(), "pw", false);
  EXPECT_TRUE(
      log_.Contains("SendProxyPacket|proxy user or password longer "
                    "than 255 bytes. user_len=256"));
  ASSERT_TRUE(sim.WaitFor("CLOSED"));
  EXPECT_TRUE(sim.EventsOf("RAW").empty()) << "nothing of stage 2 was sent";
}

TEST(HttpConnectReplyTest, OnlyA2xxStatusLineSucceeds) {
  EXPECT_TRUE(proxy::IsHttpConnectSuccess("HTTP/1.1 200 Connection established\r\n\r\n"));
  EXPECT_TRUE(proxy::IsHttpConnectSuccess("HTTP/1.0 200 OK\r\n\r\n"));
  EXPECT_TRUE(proxy::IsHttpConnectSuccess("HTTP/1.1 204\r\n\r\n"));
  EXPECT_FALSE(
      proxy::IsHttpConnectSuccess("HTTP/1.1 403 Forbidden\r\nX: Connection established\r\n\r\n"));
  EXPECT_FALSE(proxy::IsHttpConnectSuccess("Connection established\r\n\r\n"));
  EXPECT_FALSE(proxy::IsHttpConnectSuccess("HTTP/1.1 2000 x\r\n\r\n"));
  EXPECT_FALSE(proxy::IsHttpConnectSuccess("HTTP/1.1 20\r\n\r\n"));
}

// ---------------------------------------------------------------------------
// Real proxies from the system, started on loopback for the test.

class RealProxyTest : public ProxyHandshakeTest {
 protected:
  // Starts |argv| as the proxy listening on |port|.
  void StartDaemon(const std::vector<std::string>& argv, uint16_t port) {
    ASSERT_TRUE(daemon_.Spawn(argv)) << argv[0];
    ASSERT_TRUE(WaitUntilListening(port)) << argv[0] << " did not listen";
  }
  // A tunnel through the proxy at |proxy_port| to the simulator, which
  // pushes a frame and echoes ours.
  void ExpectTunnel(enum_ProxyType type,
                    uint16_t proxy_port,
                    const char* user,
                    const char* password) {
    const long id = OpenConnection();
    const std::string proxy = "127.0.0.1:" + std::to_string(proxy_port);
    manager_->SetProxyInfo(id, type, proxy.c_str(), user, password);
    ASSERT_TRUE(manager_->Connected(id, sim_.addr().c_str()));
    ASSERT_TRUE(rec_.WaitStatus(id, CONN_STATUS_CONNECTED));
    ExpectTunnelFrame(id);
    const std::string out = Frame(10001, "through the proxy");
    EXPECT_GE(manager_->DirectSend(id, out.data(), out.size()), 0);
    ASSERT_TRUE(rec_.WaitFrames(id, 2));
    EXPECT_EQ(out, rec_.Frames(id)[1]);
  }
  void StartSim() {
    ASSERT_TRUE(sim_.Start(R"({"connections": [{
        "steps": [{"op": "send", "type": 77, "payload_text": "tunnel"}],
        "answers": [{"type": "*", "handler": "echo"}]}]})",
                           kMask));
  }
  void TearDown() override {
    ProxyHandshakeTest::TearDown();
    daemon_.Stop(milliseconds(0));
  }

  TempDir dir_;
  QuoteSim sim_;
  ChildProcess daemon_;
};

TEST_F(RealProxyTest, MicrosocksWithoutAndWithAuthentication) {
  if (!HaveProgram("microsocks"))
    GTEST_SKIP() << "microsocks is not installed (scripts/deps)";
  StartSim();
  StartRuntime();
  {
    SCOPED_TRACE("no authentication");
    const uint16_t port = PickFreePort();
    StartDaemon({"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)}, port);
    ExpectTunnel(PROXY_TYPE_SOCKS5, port, "", "");
    daemon_.Stop(milliseconds(0));
  }
  {
    SCOPED_TRACE("user and password");
    const uint16_t port = PickFreePort();
    StartDaemon(
        {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", "vska", "-P", "s3cret"},
        port);
    ExpectTunnel(PROXY_TYPE_SOCKS5, port, "vska", "s3cret");
    // A wrong password is refused by the proxy.
    const long id = OpenConnection();
    const std::string proxy = "127.0.0.1:" + std::to_string(port);
    manager_->SetProxyInfo(id, PROXY_TYPE_SOCKS5, proxy.c_str(), "vska", "x");
    ASSERT_TRUE(manager_->Connected(id, sim_.addr().c_str()));
    EXPECT_TRUE(rec_.WaitStatus(id, CONN_STATUS_DISCONNECTED));
    EXPECT_TRUE(log_.Contains("OnProxyStageChanged|proxy connect fail."));
  }
}

TEST_F(RealProxyTest, DanteSocks4AndSocks5) {
  if (!HaveProgram("danted"))
    GTEST_SKIP() << "dante-server is not installed (scripts/deps)";
  StartSim();
  StartRuntime();
  const uint16_t port = PickFreePort();
  const std::string conf =
      dir_.Write("danted.conf", "logoutput: " + dir_.path() + "/danted.log\n" +
                                    "internal: 127.0.0.1 port = " + std::to_string(port) +
                                    "\n"
                                    "external: 127.0.0.1\n"
                                    "clientmethod: none\n"
                                    "socksmethod: none\n"
                                    "user.privileged: root\n"
                                    "user.unprivileged: nobody\n"
                                    "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                                    "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n");
  StartDaemon({"danted", "-f", conf, "-p", dir_.path() + "/danted.pid", "-N", "1"}, port);
  {
    SCOPED_TRACE("socks4");
    ExpectTunnel(PROXY_TYPE_SOCKS4, port, "", "");
  }
  {
    SCOPED_TRACE("socks5");
    ExpectTunnel(PROXY_TYPE_SOCKS5, port, "", "");
  }
}

TEST_F(RealProxyTest, TinyproxyConnectWithoutAndWithAuthorisation) {
  if (!HaveProgram("tinyproxy"))
    GTEST_SKIP() << "tinyproxy is not installed (scripts/deps)";
  StartSim();
  StartRuntime();
  for (bool auth : {false, true}) {
    SCOPED_TRACE(auth ? "basic authorisation" : "open");
    const uint16_t port = PickFreePort();
    std::string text = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                       "MaxClients 8\nUser nobody\nGroup nogroup\n"
                       "LogLevel Info\nLogFile \"" +
                       dir_.path() + "/tinyproxy.log\"\n";
    if (auth)
      text += "BasicAuth vska s3cret\n";
    const std::string conf = dir_.Write("tinyproxy.conf", text);
    StartDaemon({"tinyproxy", "-d", "-c", conf}, port);
    ExpectTunnel(PROXY_TYPE_HTTP, port, auth ? "vska" : "", auth ? "s3cret" : "");
    daemon_.Stop(milliseconds(0));
  }
}

}  // namespace
}  // namespace qnet::test
