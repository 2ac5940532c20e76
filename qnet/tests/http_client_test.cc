// The HTTP manager, client, requests and downloads against nginx and the
// scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "qnet/internal/http_client.h"
#include "qnet/internal/http_downloader.h"
#include "qnet/internal/http_globals.h"
#include "qnet/internal/http_manager.h"
#include "qnet/tests/http_test_util.h"

namespace qnet::http {
namespace {

static_assert(!std::is_copy_constructible_v<HttpClient>);
static_assert(!std::is_copy_constructible_v<HttpManager>);

using testing::FileExists;
using testing::Md5OfFile;
using testing::Md5OfPattern;
using testing::ReadFile;
using testing::WriteFile;

constexpr int64_t kMiB = 1024 * 1024;

// Servers and files shared by the tests of one process.
struct Peers {
  testing::TempDir dir;
  testing::TestCa ca;
  testing::TestCa other_ca;
  std::unique_ptr<testing::NginxServer> nginx;
  std::unique_ptr<testing::SimServer> sim;
  std::string text;  // www/small.txt
};

Peers* g_peers = nullptr;

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (g_peers != nullptr)
      return;
    g_peers = new Peers();
    Peers& p = *g_peers;
    const std::string www = p.dir.File("www");
    testing::RunCommand("mkdir -p " + www);
    for (int i = 0; i < 2000; ++i)
      p.text += "line " + std::to_string(i) + " of a text that compresses well\n";
    WriteFile(www + "/small.txt", p.text);
    testing::MakeMarkedSparseFile(www + "/1m.bin", 1 * kMiB);
    testing::MakeMarkedSparseFile(www + "/6m.bin", 6 * kMiB);
    testing::MakeMarkedSparseFile(www + "/200m.bin", 200 * kMiB);
    ASSERT_TRUE(testing::MakeTestCa(p.dir.path(), "good", &p.ca));
    ASSERT_TRUE(testing::MakeTestCa(p.dir.path(), "other", &p.other_ca));
    p.nginx = std::make_unique<testing::NginxServer>(p.dir.path(), www, &p.ca);
    p.sim = std::make_unique<testing::SimServer>();
  }

  // The peers stop and their folder goes once the suite is over: each test
  // runs in a process of its own, so a leaked set would stay behind.
  static void TearDownTestSuite() {
    delete g_peers;
    g_peers = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(0, g_peers->nginx->port()) << "nginx did not start";
    ASSERT_NE(0, g_peers->sim->port()) << "http_sim did not start";
    SetCertificateBundlePath(g_peers->ca.ca_cert);
  }

  static std::string Nginx(const std::string& path) { return g_peers->nginx->Url(path); }
  static std::string NginxTls(const std::string& path) { return g_peers->nginx->TlsUrl(path); }
  static std::string Sim(const std::string& path) { return g_peers->sim->Url(path); }
  std::string Out(const std::string& name) const { return out_.File(name); }

  testing::TempDir out_;
};

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// --- Requests into memory --------------------------------------------------

TEST_F(HttpTest, NotFoundIsACompletedTransferWithItsStatusAndBody) {
  HttpClient client(Nginx("/missing.txt").c_str());
  EXPECT_TRUE(client.SendHttpRequest(false, false));
  EXPECT_EQ(404, client.GetHttpCode());
  EXPECT_EQ(0, client.GetCurlCode());
  EXPECT_NE(std::string(client.GetResponseText()).find("404"), std::string::npos);
}

TEST_F(HttpTest, RefusedConnectionReportsTheTransferError) {
  // A port that was free a moment ago and has no listener.
  testing::TempDir dir;
  int port = 0;
  {
    testing::SimServer gone;
    port = gone.port();
  }
  HttpClient client(("http://127.0.0.1:" + std::to_string(port) + "/").c_str());
  EXPECT_EQ(-1, client.GetCurlCode());
  EXPECT_FALSE(client.SendHttpRequest(false, false));
  EXPECT_EQ(7, client.GetCurlCode());  // CURLE_COULDNT_CONNECT
  std::string error;
  client.GetErrorString(error);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(0, client.GetHttpCode());
}

TEST_F(HttpTest, RedirectsAreFollowedUpToFive) {
  struct Case {
    int hops;
    bool completes;
    int curl_code;
  };
  const Case kCases[] = {{0, true, 0}, {5, true, 0}, {6, false, 47}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hops);
    HttpClient client(Sim("/redirect/" + std::to_string(c.hops)).c_str());
    EXPECT_EQ(c.completes, client.SendHttpRequest(false, true));
    EXPECT_EQ(c.curl_code, client.GetCurlCode());
    if (c.completes) {
      EXPECT_EQ(200, client.GetHttpCode());
      EXPECT_STREQ("done", client.GetResponseText());
    }
  }
}

TEST_F(HttpTest, PostDataIsSentOnlyForPosts) {
  struct Case {
    const char* label;
    bool is_post;
    std::string post_data;
    std::string expected;
  };
  const Case kCases[] = {
      {"empty post", true, "", "POST 0 yes "},
      {"post", true, "a=1&b=2", "POST 7 yes a=1&b=2"},
      {"get ignores post data", false, "a=1", "GET 0 no "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    HttpClient client(Sim("/echo").c_str());
    if (!c.post_data.empty()) {
      ASSERT_TRUE(client.SetPostData(c.post_data.data(), c.post_data.size()));
    }
    ASSERT_TRUE(client.SendHttpRequest(c.is_post, false));
    EXPECT_EQ(200, client.GetHttpCode());
    EXPECT_EQ(c.expected, client.GetResponseText());
  }
  HttpClient client(Sim("/echo").c_str());
  EXPECT_FALSE(client.SetPostData(nullptr, 3));
  EXPECT_FALSE(client.SetPostData("x", 0));
}

TEST_F(HttpTest, GzipBodyArrivesDecoded) {
  HttpClient client(Nginx("/small.txt").c_str());
  ASSERT_TRUE(client.SendHttpRequest(false, false));
  EXPECT_EQ(200, client.GetHttpCode());
  EXPECT_NE(std::string(client.GetResponseHeader()).find("Content-Encoding: gzip"),
            std::string::npos);
  size_t length = 0;
  const char* data = client.GetResponseData(&length);
  EXPECT_EQ(g_peers->text, std::string(data, length));
}

TEST_F(HttpTest, SetHeadersRefusesAnEmptyMap) {
  HttpClient client(Sim("/echo").c_str());
  EXPECT_TRUE(client.SetHeaders({{"X-Test", "1"}}));
  EXPECT_FALSE(client.SetHeaders({}));
  ASSERT_TRUE(client.SendHttpRequest(false, false));
  EXPECT_EQ(200, client.GetHttpCode());
}

// --- HTTPS -----------------------------------------------------------------

TEST_F(HttpTest, HttpsIsVerifiedAgainstTheBundle) {
  HttpClient client(NginxTls("/small.txt").c_str());
  ASSERT_TRUE(client.SendHttpRequest(false, false));
  EXPECT_EQ(200, client.GetHttpCode());
  EXPECT_EQ(g_peers->text, client.GetResponseText());

  HttpDownloader downloader;
  HttpDownloader::DownloadHelper* helper = downloader.helper();
  helper->set_url(NginxTls("/6m.bin"));
  helper->set_target_path(Wide(Out("tls.bin")));
  helper->set_max_parts(kClientMaxDownloadParts);
  EXPECT_EQ(0, helper->Download());
  EXPECT_EQ(Md5OfFile(g_peers->dir.File("www/6m.bin")), Md5OfFile(Out("tls.bin")));
}

TEST_F(HttpTest, HttpsFromAnUnknownAuthorityIsRefused) {
  struct Case {
    const char* label;
    bool use_ca_file;
  };
  const Case kCases[] = {{"other bundle", true}, {"system store", false}};
  SetCertificateBundlePath(g_peers->other_ca.ca_cert);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    HttpClient client(NginxTls("/small.txt").c_str());
    client.SetUseCaFile(c.use_ca_file);
    EXPECT_FALSE(client.SendHttpRequest(false, false));
    EXPECT_EQ(60, client.GetCurlCode());  // CURLE_PEER_FAILED_VERIFICATION
    EXPECT_EQ(0, client.GetHttpCode());
  }
  HttpClient client(NginxTls("/1m.bin").c_str());
  client.SetDownloadFilePath(Wide(Out("refused.bin")).c_str());
  EXPECT_FALSE(client.DownloadFile());
  EXPECT_FALSE(FileExists(Out("refused.bin")));
}

// A bundle path where no file is: the request is verified against the
// system's store (which does not know the test authority) instead of
// failing on the missing file (CURLE_SSL_CACERT_BADFILE, 77).
TEST_F(HttpTest, MissingBundleFallsBackToTheSystemStore) {
  SetCertificateBundlePath(g_peers->dir.File("no-such-folder/cacert.pem"));
  HttpClient client(NginxTls("/small.txt").c_str());
  EXPECT_FALSE(client.SendHttpRequest(false, false));
  EXPECT_EQ(60, client.GetCurlCode());  // CURLE_PEER_FAILED_VERIFICATION
}

// --- The manager's queue ---------------------------------------------------

std::mutex g_order_lock;
std::vector<std::string> g_order;  // Guarded by g_order_lock.

void RecordCompletion(IHttpClient* client, bool success) {
  {
    std::lock_guard<std::mutex> lock(g_order_lock);
    g_order.push_back(std::string(client->GetUserData()) + ":" +
                      (success ? client->GetResponseText() : "failed"));
  }
}

TEST_F(HttpTest, QueuedRequestsRunInOrderAsGets) {
  HttpManager manager;
  IHttpClient* early = manager.Open(Sim("/echo").c_str());
  EXPECT_FALSE(manager.SendRequest(early, &RecordCompletion));  // Before Init.
  manager.Close(early);
  EXPECT_EQ(nullptr, manager.Open(nullptr));

  ASSERT_TRUE(manager.Init());
  ASSERT_TRUE(manager.Init());
  {
    std::lock_guard<std::mutex> lock(g_order_lock);
    g_order.clear();
  }
  std::vector<IHttpClient*> clients;
  for (int i = 0; i < 8; ++i) {
    IHttpClient* client = manager.Open(Sim("/echo").c_str());
    ASSERT_NE(nullptr, client);
    client->SetUserData(std::to_string(i).c_str());
    client->SetPostData("body", 4);  // Queued requests ignore it.
    clients.push_back(client);
    ASSERT_TRUE(manager.SendRequest(client, &RecordCompletion));
  }
  manager.UnInit();  // Blocks until the queue is empty.
  EXPECT_FALSE(manager.SendRequest(clients[0], &RecordCompletion));
  for (IHttpClient* client : clients)
    manager.Close(client);

  std::lock_guard<std::mutex> lock(g_order_lock);
  ASSERT_EQ(8u, g_order.size());
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(std::to_string(i) + ":GET 0 no ", g_order[i]);
}

void CloseOnCompletion(IHttpClient* client, bool success) {
  std::lock_guard<std::mutex> lock(g_order_lock);
  g_order.push_back(std::string("download:") + (success ? "ok" : "failed"));
}

TEST_F(HttpTest, QueuedDownloadRunsOnTheWorker) {
  HttpManager manager;
  ASSERT_TRUE(manager.Init());
  IHttpClient* client = manager.Open(Nginx("/1m.bin").c_str());
  client->SetDownloadFilePath(Wide(Out("queued.bin")).c_str());
  {
    std::lock_guard<std::mutex> lock(g_order_lock);
    g_order.clear();
  }
  ASSERT_TRUE(manager.DownloadFile(client, &CloseOnCompletion));
  manager.UnInit();
  manager.Close(client);
  std::lock_guard<std::mutex> lock(g_order_lock);
  ASSERT_EQ(1u, g_order.size());
  EXPECT_EQ("download:ok", g_order[0]);
  EXPECT_EQ(Md5OfFile(g_peers->dir.File("www/1m.bin")), Md5OfFile(Out("queued.bin")));
}

// --- Downloads -------------------------------------------------------------

TEST_F(HttpTest, PartCountFollowsTheFileSize) {
  struct Case {
    int64_t size;
    int parts;
  };
  const Case kCases[] = {{0, 1},         {2 * kMiB, 1},  {2 * kMiB + 1, 1}, {6 * kMiB, 3},
                         {10 * kMiB, 5}, {50 * kMiB, 5}, {200 * kMiB, 10},  {2000 * kMiB, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(c.parts, PartCountForSize(c.size));
  }
}

TEST_F(HttpTest, RangedDownloadsMatchTheSource) {
  struct Case {
    const char* file;
    int parts;  // With the client's maximum of 5.
  };
  const Case kCases[] = {{"1m.bin", 1}, {"6m.bin", 3}, {"200m.bin", 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    HttpDownloader downloader;
    HttpDownloader::DownloadHelper* helper = downloader.helper();
    helper->set_url(Nginx(std::string("/") + c.file));
    helper->set_target_path(Wide(Out(c.file)));
    helper->set_max_parts(kClientMaxDownloadParts);
    bool completed = false;
    downloader.SetCompletionCallback(
        [&](int, bool success, const std::string&) { completed = success; });
    ASSERT_EQ(0, helper->Download());
    EXPECT_TRUE(completed);
    EXPECT_TRUE(helper->ranges_accepted());
    EXPECT_EQ(c.parts, helper->max_parts());
    EXPECT_EQ(Md5OfFile(g_peers->dir.File(std::string("www/") + c.file)), Md5OfFile(Out(c.file)));
    EXPECT_FALSE(FileExists(Out(c.file) + ".dl"));
  }
}

// A download replaces an existing target; twice in a row with one helper,
// the old files' blocks are given back off the download's path and
// nothing but the target remains, and a file of the user's next to it
// named like a backup stays as it was.
TEST_F(HttpTest, DownloadsReplaceAnOldTargetAndLeaveOnlyIt) {
  for (const char* file : {"1m.bin", "6m.bin"}) {
    SCOPED_TRACE(file);
    const std::string target = Out(std::string("over_") + file);
    WriteFile(target, "previous");
    WriteFile(target + ".old", "the user's");
    {
      HttpDownloader downloader;
      HttpDownloader::DownloadHelper* helper = downloader.helper();
      helper->set_url(Nginx(std::string("/") + file));
      helper->set_target_path(Wide(target));
      helper->set_max_parts(kClientMaxDownloadParts);
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        helper->Reset();
        ASSERT_EQ(0, helper->Download());
        EXPECT_EQ(Md5OfFile(g_peers->dir.File(std::string("www/") + file)), Md5OfFile(target));
      }
    }
    EXPECT_FALSE(FileExists(target + ".dl"));
    EXPECT_FALSE(FileExists(target + ".dl.old"));
    EXPECT_EQ("the user's", ReadFile(target + ".old"));
  }
}

TEST_F(HttpTest, MatchingEntityTagSkipsTheDownload) {
  HttpClient first(Nginx("/1m.bin").c_str());
  first.SetDownloadFilePath(Wide(Out("etag.bin")).c_str());
  ASSERT_TRUE(first.DownloadFile());
  EXPECT_EQ(200, first.GetHttpCode());
  const std::string etag = first.GetETag();
  ASSERT_FALSE(etag.empty());
  EXPECT_EQ('"', etag.front());  // Quotes stay part of the tag.

  WriteFile(Out("etag.bin"), "kept");
  HttpClient second(Nginx("/1m.bin").c_str());
  second.SetDownloadFilePath(Wide(Out("etag.bin")).c_str());
  second.SetETag(etag);
  EXPECT_TRUE(second.DownloadFile());
  EXPECT_EQ(304, second.GetHttpCode());
  EXPECT_EQ("kept", ReadFile(Out("etag.bin")));
  EXPECT_FALSE(FileExists(Out("etag.bin") + ".dl"));

  HttpClient changed(Nginx("/1m.bin").c_str());
  changed.SetDownloadFilePath(Wide(Out("etag.bin")).c_str());
  changed.SetETag("\"an-older-tag\"");
  EXPECT_TRUE(changed.DownloadFile());
  EXPECT_EQ(200, changed.GetHttpCode());
  EXPECT_EQ(Md5OfFile(g_peers->dir.File("www/1m.bin")), Md5OfFile(Out("etag.bin")));
}

TEST_F(HttpTest, HeaderNamesAreMatchedWithoutCase) {
  struct Case {
    const char* label;
    std::string headers;
    std::string etag;
    bool ranges;
  };
  const Case kCases[] = {
      {"as written", "HTTP/1.1 200 OK\r\nETag: \"a\"\r\nAccept-Ranges: bytes\r\n\r\n", "\"a\"",
       true},
      {"lower case", "HTTP/2 200\r\netag: \"b\"\r\naccept-ranges: bytes\r\n\r\n", "\"b\"", true},
      {"no blank", "HTTP/1.1 200 OK\r\nEtag:\"c\"\r\n\r\n", "\"c\"", false},
      {"none", "HTTP/1.1 200 OK\r\nX-ETag-Like: 1\r\nAccept-Ranges: none\r\n\r\n", "", false},
      {"last response counts",
       "HTTP/1.1 302 Found\r\nETag: \"old\"\r\nAccept-Ranges: bytes\r\n\r\n"
       "HTTP/1.1 200 OK\r\nETag: \"new\"\r\n\r\n",
       "\"new\"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.etag, EntityTagFromHeaders(c.headers));
    EXPECT_EQ(c.ranges, HeadersAcceptRanges(c.headers));
  }
}

// Used to go wrong: lower-case "accept-ranges" and "etag" (as HTTP/2 sends
// them) were not recognised, so no ranges and no entity tag were used.
TEST_F(HttpTest, LowerCaseHeadersStillGiveRangesAndEntityTag) {
  const int64_t size = 6 * kMiB;
  HttpDownloader downloader;
  HttpDownloader::DownloadHelper* helper = downloader.helper();
  helper->set_url(Sim("/lower/" + std::to_string(size)));
  helper->set_target_path(Wide(Out("lower.bin")));
  helper->set_max_parts(kClientMaxDownloadParts);
  ASSERT_EQ(0, helper->Download());
  EXPECT_TRUE(helper->ranges_accepted());
  EXPECT_EQ(3, helper->max_parts());
  EXPECT_EQ("\"sim-" + std::to_string(size) + "\"", helper->etag_received());
  EXPECT_EQ(Md5OfPattern(size), Md5OfFile(Out("lower.bin")));
}

// Failed downloads: the error, and neither a partial target nor a ".dl"
// file left behind; an existing target stays as it was.
TEST_F(HttpTest, FailedDownloadsLeaveNothingBehind) {
  const std::string size = std::to_string(6 * kMiB);
  const std::string second_part = std::to_string(2 * kMiB);
  struct Case {
    const char* label;
    std::string path;
    int result;
  };
  const Case kCases[] = {
      {"range ignored", "/norange/" + size, 23},  // The first part's write stops.
      {"part answers 500", "/failrange/" + size + "/" + second_part, 22},
      {"no content length", "/nolength/1000", kDownloadSizeUnknown},
      {"not found", "/status/404", 22},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string target = Out("failed.bin");
    WriteFile(target, "previous");
    HttpDownloader downloader;
    HttpDownloader::DownloadHelper* helper = downloader.helper();
    helper->set_url(Sim(c.path));
    helper->set_target_path(Wide(target));
    helper->set_max_parts(kClientMaxDownloadParts);
    bool reported_success = true;
    downloader.SetCompletionCallback(
        [&](int, bool success, const std::string&) { reported_success = success; });
    int result = helper->Download();
    EXPECT_NE(0, result);
    if (c.result != 23) {
      EXPECT_EQ(c.result, result);
    }
    EXPECT_EQ("previous", ReadFile(target));
    EXPECT_FALSE(FileExists(target + ".dl"));
    if (c.result != kDownloadSizeUnknown) {
      EXPECT_FALSE(reported_success);
    }

    HttpClient client(Sim(c.path).c_str());
    client.SetDownloadFilePath(Wide(Out("fresh.bin")).c_str());
    EXPECT_FALSE(client.DownloadFile());
    EXPECT_FALSE(FileExists(Out("fresh.bin")));
    EXPECT_FALSE(FileExists(Out("fresh.bin") + ".dl"));
  }
}

// A reply past the client's limit used to be taken whole: a request into
// memory stops in the write callback, a download announced over the limit
// is not started; both fail with 23 and say why, and leave nothing behind. Under the limit both
// work as before.
TEST_F(HttpTest, RepliesPastTheLimitAreCutOffWithTheirReason) {
  const size_t limit = 1 * kMiB;
  struct Case {
    const char* label;
    std::string path;
    bool download;
    bool ok;
  };
  const Case kCases[] = {
      {"into memory, over", "/data/" + std::to_string(3 * kMiB), false, false},
      {"into memory, under", "/data/" + std::to_string(kMiB / 2), false, true},
      {"download, announced over", "/data/" + std::to_string(3 * kMiB), true, false},
      {"download, under", "/data/" + std::to_string(kMiB / 2), true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    HttpClient client(Sim(c.path).c_str());
    client.SetReplyLimits(limit, limit);
    const std::string target = Out("limited.bin");
    bool ok = false;
    if (c.download) {
      client.SetDownloadFilePath(Wide(target).c_str());
      ok = client.DownloadFile();
    } else {
      ok = client.SendHttpRequest(false, false) && client.GetHttpCode() == 200;
    }
    EXPECT_EQ(c.ok, ok);
    if (c.ok)
      continue;
    EXPECT_EQ(23, client.GetCurlCode());
    std::string error;
    client.GetErrorString(error);
    EXPECT_EQ("reply larger than 1048576 bytes", error);
    size_t length = 0;
    client.GetResponseData(&length);
    EXPECT_LE(length, limit);
    EXPECT_FALSE(FileExists(target));
    EXPECT_FALSE(FileExists(target + ".dl"));
  }
}

TEST_F(HttpTest, DownloadTimeLimitAppliesOnlyWhenSet) {
  // 300 KB spread over 2 s: a 1 s limit ends it with CURLE_OPERATION_TIMEDOUT.
  HttpClient limited(Sim("/slow/300000/2000").c_str());
  limited.SetDownloadFilePath(Wide(Out("slow.bin")).c_str());
  limited.SetDownloadTimeout(1);
  EXPECT_FALSE(limited.DownloadFile());
  EXPECT_EQ(28, limited.GetCurlCode());
  EXPECT_FALSE(FileExists(Out("slow.bin")));
  EXPECT_FALSE(FileExists(Out("slow.bin") + ".dl"));
}

// Used to go wrong: every download part got the client's 6 s total limit, so
// any download longer than 6 s failed.
TEST_F(HttpTest, DownloadLongerThanSixSecondsSucceeds) {
  HttpClient client(Sim("/slow/300000/6500").c_str());
  client.SetDownloadFilePath(Wide(Out("long.bin")).c_str());
  EXPECT_TRUE(client.DownloadFile());
  EXPECT_EQ(200, client.GetHttpCode());
  EXPECT_EQ(Md5OfPattern(300000), Md5OfFile(Out("long.bin")));
}

TEST_F(HttpTest, ClientSettersRefuseEmptyValues) {
  HttpClient client("http://127.0.0.1:1/");
  EXPECT_FALSE(client.SetDownloadFilePath(nullptr));
  EXPECT_FALSE(client.SetReservedValue(0));
  EXPECT_TRUE(client.SetReservedValue(7));
  EXPECT_FALSE(client.SetUserData(nullptr));
  EXPECT_TRUE(client.SetUserData("tag"));
  EXPECT_STREQ("tag", client.GetUserData());
  EXPECT_EQ(0, client.download_timeout());
}

}  // namespace
}  // namespace qnet::http
