// The choice of the service domain against the local web-API server's two
// HTTPS listeners: A's certificate verifies with the client's bundle, B's
// only with the (stand-in) system store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"
#include "qnet/tests/http_test_util.h"

namespace {

using wapi_test::Peers;

// The texts of the table: |domains| under IDR_URL_DOMAIN_NAME<n> for the
// given numbers, and the probe template.
void LoadTexts(const std::vector<std::pair<int, std::wstring>>& domains,
               const std::wstring& probe = L"https://#DOMAINNAME#/IDR_URL_TEST") {
  // The pieces go into the attribute values unescaped, so a domain or probe passed here must not
  // hold a quote, an ampersand or an angle bracket.
  std::wstring xml = L"<Language><Text id=\"IDR_URL_TEST\" value=\"" + probe + L"\"/>";
  for (const auto& [n, domain] : domains) {
    // The number is part of the id, so {1, A()} and {3, B()} give IDR_URL_DOMAIN_NAME1 and
    // IDR_URL_DOMAIN_NAME3 with nothing at 2. That is how a test makes a gap.
    xml +=
        L"<Text id=\"IDR_URL_DOMAIN_NAME" + std::to_wstring(n) + L"\" value=\"" + domain + L"\"/>";
  }
  xml += L"</Language>";
  // The resource manager is one object for the whole process. Without the reset, a second domain
  // key of an earlier test would still be there and would close the gap that another test needs.
  DuiLib::CResourceManager::GetInstance()->ResetTextMap();
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str());
}

// Every test here works on process-wide objects (the peers, the signed-in user, the resource
// manager, DataWapi), so SetUp brings back a known start and each test loads its own texts.
class DomainSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    // The chosen domain outlives a test. Cleared here, what Current() returns later comes from the
    // selection under test.
    SignedInUser::GetInstance()->SetWebDomain(L"");
    // PEM files can be joined end to end, so this one bundle holds both authorities and verifies
    // both listeners. Tests that are not about certificates use it.
    both_ = dir_.File("both.pem");
    ASSERT_TRUE(qnet::http::testing::WriteFile(
        both_, qnet::http::testing::ReadFile(Peers().cas.a.ca_cert) +
                   qnet::http::testing::ReadFile(Peers().cas.b.ca_cert)));
  }
  void TearDown() override { wapi_test::ResetPeers(); }

  std::wstring A() const { return Peers().sim->Domain("https_a"); }
  std::wstring B() const { return Peers().sim->Domain("https_b"); }
  // The listeners the probes reached, in order.
  std::vector<std::string> Probes() {
    std::vector<std::string> listeners;
    // Requests are found by path, so this works while the probe template ends in /IDR_URL_TEST. An
    // attempt that fails in the TLS handshake sends no request and leaves no entry.
    for (const Json::Value& entry : Peers().sim->Log("/IDR_URL_TEST"))
      listeners.push_back(entry["listener"].asString());
    return listeners;
  }
  // Counts lines, not occurrences: a line that holds the part twice adds 1, since the comparison
  // gives 0 or 1.
  int Lines(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& l : lines)
      n += l.find(part) != std::string::npos;
    return n;
  }
  std::wstring Current() { return SignedInUser::GetInstance()->GetWebAccess().domain; }

  qnet::http::testing::TempDir dir_;
  std::string both_;
};

TEST_F(DomainSelectionTest, TwoKeysGiveTwoProbesInOrderAndStatusZeroKeepsTheFirst) {
  wapi_test::UseRuntimeHttp(both_, "");
  LoadTexts({{1, A()}, {2, B()}});
  // No listener is named, so A and B both give this reply and neither candidate passes.
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_TEST", "TestDomainName/status0"));
  qnet::http::testing::LogCapture capture;
  // The call still succeeds: when no candidate passes, the first of the list is taken, here A.
  EXPECT_TRUE(DataWapi::GetInstance()->TestDomainName());
  EXPECT_EQ(A(), Current());
  EXPECT_EQ((std::vector<std::string>{"https_a", "https_b"}), Probes());
  const std::vector<std::string> lines = capture.Lines();
  // The expected texts stop before the port, which belongs to the running server. Two error lines
  // show that both candidates were tried, and the single "domain name" line that one choice was
  // made.
  EXPECT_EQ(2, Lines(lines, "DataWapi::TestDomainName | status error, url:https://127.0.0.1:"));
  EXPECT_EQ(1, Lines(lines, "DataWapi::TestDomainName | domain name: 127.0.0.1:"));
  EXPECT_TRUE(DataWapi::GetInstance()->UsesCaBundle());
  // The candidates are the service domains of later token requests.
  EXPECT_EQ((std::vector<std::wstring>{A(), B()}),
            SignedInUser::GetInstance()->GetWebAccess().service_domains);
}

TEST_F(DomainSelectionTest, AnHttpErrorMovesOnToTheNextCandidate) {
  wapi_test::UseRuntimeHttp(both_, "");
  LoadTexts({{1, A()}, {2, B()}});
  // The third argument ties a route to one listener, so the same path can fail on A and succeed on
  // B.
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_TEST", "TestDomainName/http500", "https_a"));
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_TEST", "TestDomainName/ok", "https_b"));
  qnet::http::testing::LogCapture capture;
  EXPECT_TRUE(DataWapi::GetInstance()->TestDomainName());
  EXPECT_EQ(B(), Current());
  // The number in the log line is the HTTP status, here 500; a failure below HTTP shows 0 in the
  // same place.
  EXPECT_EQ(1, Lines(capture.Lines(), "DataWapi::TestDomainName | 数据获取失败，500, https://"));
}

TEST_F(DomainSelectionTest, ACertificateErrorRetriesWithTheSystemStoreAndKeepsIt) {
  // B verifies only with the store.
  wapi_test::UseRuntimeHttp(Peers().cas.a.ca_cert, Peers().cas.b.ca_cert);
  // B comes first so that the certificate failure is met at once. A would verify with the bundle,
  // so ending on B proves that the retry was made for the same candidate before moving on.
  LoadTexts({{1, B()}, {2, A()}});
  qnet::http::testing::LogCapture capture;
  EXPECT_TRUE(DataWapi::GetInstance()->TestDomainName());
  EXPECT_EQ(B(), Current());
  // The switch to the system store outlasts the selection, so later requests to B can verify too.
  EXPECT_FALSE(DataWapi::GetInstance()->UsesCaBundle());
  // The handshake with the bundle never reached the server; the repeat did.
  EXPECT_EQ((std::vector<std::string>{"https_b"}), Probes());
  // Status 0 means that no HTTP reply came at all, which is what a failed handshake leaves.
  EXPECT_EQ(1, Lines(capture.Lines(), "DataWapi::TestDomainName | 数据获取失败，0, https://"));
  EXPECT_EQ(1, Lines(capture.Lines(), "certificate source: system store"));
}

TEST_F(DomainSelectionTest, ARepeatThatFailsTooRestoresTheBundleAndMovesOn) {
  // Neither the bundle nor the store knows B; A answers.
  wapi_test::UseRuntimeHttp(Peers().cas.a.ca_cert, Peers().cas.a.ca_cert);
  LoadTexts({{1, B()}, {2, A()}});
  qnet::http::testing::LogCapture capture;
  EXPECT_TRUE(DataWapi::GetInstance()->TestDomainName());
  EXPECT_EQ(A(), Current());
  // The store did not help with B, so the bundle must be back in use before A is probed and
  // afterwards.
  EXPECT_TRUE(DataWapi::GetInstance()->UsesCaBundle());
  // The failed repeat has a text of its own, which tells it from the first failure with the
  // bundle.
  EXPECT_EQ(1, Lines(capture.Lines(), "数据获取失败(使用操作系统自带的证书)，0, https://"));
}

// Answers every id the bundles lack with a notice, as the program does.
class AnswerEveryId : public DuiLib::IQueryControlText {
 public:
  LPCTSTR QueryControlText(LPCTSTR, LPCTSTR) override {
    // The counter shows whether the resource manager turned to this provider at all.
    ++asked;
    return L"notice";
  }
  int asked = 0;
};

TEST_F(DomainSelectionTest, AGapInTheKeysEndsTheList) {
  wapi_test::UseRuntimeHttp(both_, "");
  // Also when a missing id's lookup answers with a text instead of the id.
  for (bool provider : {false, true}) {
    SCOPED_TRACE(provider ? "with a provider of missing texts" : "ids echoed");
    // SetUp runs once per test, not per pass. Without this reset the second pass would find the
    // first pass's probe in the log as well.
    ASSERT_TRUE(Peers().sim->Reset());
    AnswerEveryId answer;
    DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
    // Key 2 is missing, so the list ends after A, and B under key 3 is never probed.
    LoadTexts({{1, A()}, {3, B()}});
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_TEST", "TestDomainName/status0"));
    if (provider)
      rm->SetTextQueryInterface(&answer);
    EXPECT_TRUE(DataWapi::GetInstance()->TestDomainName());
    // The manager holds a plain pointer to a local of this pass, so it is taken back before the
    // pass ends. The check in between is an EXPECT, which does not return early and skip this
    // line.
    rm->SetTextQueryInterface(nullptr);
    EXPECT_EQ((std::vector<std::string>{"https_a"}), Probes());
    EXPECT_EQ(A(), Current());
    // The end of the list is found without asking the provider. Otherwise its "notice" could pass
    // for a domain, and the list would not end at the gap.
    EXPECT_EQ(0, answer.asked);
  }
}

TEST_F(DomainSelectionTest, RepliesThatAreNotAnAnswerMoveOn) {
  wapi_test::UseRuntimeHttp(both_, "");
  struct Case {
    const char* fixture;
    const char* line;
  };
  // Each reply is refused at a different stage with its own log line: text that does not parse, a
  // missing status, and a status of the wrong value or type.
  const Case kCases[] = {
      {"TestDomainName/not_json", "DataWapi::TestDomainName | doc parse error, url:"},
      {"TestDomainName/no_status", "DataWapi::TestDomainName | strRet error, url:"},
      {"TestDomainName/status_text1", "DataWapi::TestDomainName | status error, url:"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_TRUE(Peers().sim->Reset());
    LoadTexts({{1, A()}, {2, B()}});
    // Only A gets the bad reply. B keeps the server's answer after Reset, which the selection
    // accepts.
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_TEST", c.fixture, "https_a"));
    qnet::http::testing::LogCapture capture;
    EXPECT_TRUE(DataWapi::GetInstance()->TestDomainName());
    EXPECT_EQ(B(), Current());
    EXPECT_EQ(1, Lines(capture.Lines(), c.line));
    EXPECT_EQ(0, Lines(capture.Lines(), "maintenance")) << "the reply reached the log";
  }
}

TEST_F(DomainSelectionTest, NoCandidateLeavesTheDomainEmpty) {
  struct Case {
    const char* label;
    std::vector<std::pair<int, std::wstring>> domains;
    std::wstring probe;
  };
  // A candidate needs both a domain key and a template with the marker. The second case has a
  // domain but nowhere to put it, so no probe is sent.
  const Case kCases[] = {
      {"no domain key", {}, L"https://#DOMAINNAME#/IDR_URL_TEST"},
      {"probe without the marker", {{1, L"127.0.0.1:1"}}, L"https://fixed.example/IDR_URL_TEST"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // Cleared for each case, so that the empty domain checked below belongs to this pass.
    SignedInUser::GetInstance()->SetWebDomain(L"");
    LoadTexts(c.domains, c.probe);
    qnet::http::testing::LogCapture capture;
    EXPECT_FALSE(DataWapi::GetInstance()->TestDomainName());
    EXPECT_EQ(L"", Current());
    // The closing log line is written even when nothing was chosen.
    EXPECT_EQ(1, Lines(capture.Lines(), "DataWapi::TestDomainName | domain name: "));
    EXPECT_TRUE(Probes().empty());
  }
}

}  // namespace
