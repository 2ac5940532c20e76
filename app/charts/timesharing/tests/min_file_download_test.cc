// A past day's minute file end to end: the chart asks the web API client
// for it (the data-center adapter's CDN-first download, quote server only),
// tools/file_source serves it on 127.0.0.1, the answer reaches the chart on
// the UI loop and the chart loads the day (or, for a missing or refused
// file, nothing).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"

#ifndef VSKA_SOURCE_DIR
#error "VSKA_SOURCE_DIR must name the source tree"
#endif

namespace fsline {
namespace {

namespace fs = std::filesystem;

// tools/file_source serving |folder| on 127.0.0.1; stopped (its standard
// input closed) by the destructor.
class FileSource {
 public:
  // Forks the server with its standard input and output on pipes, then blocks until it prints its
  // port. If a pipe can't be made, port() stays 0, which SetUp checks, and the destructor finds
  // nothing to stop.
  explicit FileSource(const std::string& folder) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      // The child must drop its copy of the write end, or closing stdin_ in the parent would never
      // reach it as end of file.
      close(in[1]);
      close(out[0]);
      const std::string script = std::string(VSKA_SOURCE_DIR) + "/tools/file_source/file_source.py";
      execlp("python3", "python3", script.c_str(), folder.c_str(), nullptr);
      // Reached when execlp fails. _exit skips the exit handlers and stdio buffers copied from the
      // test process.
      _exit(127);
    }
    close(in[0]);
    // With the parent's copy closed, a child that dies early ends the fgets loop instead of
    // blocking it.
    close(out[1]);
    stdin_ = in[1];
    out_ = fdopen(out[0], "r");
    char line[128];
    while (out_ && std::fgets(line, sizeof(line), out_)) {
      if (std::sscanf(line, "PORT %d", &port_) == 1)
        break;
    }
  }
  ~FileSource() {
    if (stdin_ >= 0)
      close(stdin_);
    if (pid_ > 0) {
      int status = 0;
      // Polls 50 times at 100 ms, about five seconds, before SIGTERM. Once the child has been
      // reaped, the next waitpid returns -1 rather than 0, so the kill is skipped.
      for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        usleep(100 * 1000);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
      }
    }
    if (out_)
      std::fclose(out_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

// The recording services with the real download.
class DownloadingServices : public testing::RecordingServices {
 public:
  // The base class records the request for the test to inspect; the id returned is the real
  // download's, which the answer will carry.
  int64_t RequestFileCDNFirst(const std::wstring& server_path,
                              const std::wstring& local_path,
                              int flag) override {
    RecordingServices::RequestFileCDNFirst(server_path, local_path, flag);
    return DefaultFsLineServices().RequestFileCDNFirst(server_path, local_path, flag);
  }
};

// Builds one 44-byte record, with the unset bytes zero. memcpy is used because the 8-byte fields
// at 28 and 36 are not on 8-byte boundaries.
std::string Record(int index, uint32_t open, uint32_t price, int64_t vol, int64_t amount) {
  std::string r(44, '\0');
  std::memcpy(&r[4], &index, 4);
  std::memcpy(&r[12], &open, 4);
  std::memcpy(&r[24], &price, 4);
  std::memcpy(&r[28], &vol, 8);
  std::memcpy(&r[36], &amount, 8);
  return r;
}

class MinFileDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("fs_download_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "served" / "playback_data" / "2026" / "12" / "01");
    fs::create_directories(root_ / "app" / "work" / "min");
    services_.home_dir = sysapi::Utf8ToWide((root_ / "app").string() + "/");
    source_ = std::make_unique<FileSource>((root_ / "served").string());
    ASSERT_NE(source_->port(), 0);
    wapi_test::UseRuntimeHttp("", "");
    DataWapi* wapi = DataWapi::GetInstance();
    // Read, changed and written back, so the other settings keep their values.
    data_wapi::FileSettings settings = wapi->file_settings();
    settings.quote_server_prefix = L"http://";
    wapi->SetFileSettings(settings);
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(source_->port());
    wapi->SetQuoteServerSource([server] { return server; });
    chart_.SetPos({0, 0, 800, 500});
  }
  void TearDown() override {
    // DataWapi is a singleton that outlives the test; a source left behind would send later
    // requests to a stopped server.
    DataWapi::GetInstance()->SetQuoteServerSource(nullptr);
    source_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // request is made.
  void Serve(const std::string& bytes) {
    std::ofstream(root_ / "served" / "playback_data" / "2026" / "12" / "01" / "min_100600000.dat",
                  std::ios::binary)
        << bytes;
  }
  // count, unlike operator[], does not insert an empty day that would then look loaded.
  bool DayLoaded() const { return chart_.mapDayPoints.count(20261201) != 0; }

  // Members are destroyed in reverse order: the chart goes before the services, and the loops
  // last.
  wapi_test::AppLoopsEnv loops_;
  fs::path root_;
  std::unique_ptr<FileSource> source_;
  DownloadingServices services_;
  CFSLineChartPanelUI chart_;
};

TEST_F(MinFileDownloadTest, TheFileOfThePastDayArrivesAndTheChartLoadsIt) {
  std::string day;
  for (int i = 0; i < 241; ++i)
    day += Record(i, 100000, 100000 + i * 10, 1000, 1000000);
  Serve(day);
  chart_.SetStock(1, L"600000", 20261201, false);
  chart_.RequestLocalMinFile(1, "600000", 20261201);
  ASSERT_EQ(services_.requests.back().text.find(L"/playback_data/2026/12/01/min_100600000.dat|"),
            0u);
  ASSERT_GT(chart_.llFileReqId, 0);
  // The answer is delivered on the UI loop, so the test has to run it while waiting.
  ASSERT_TRUE(loops_.RunUntil([&] { return DayLoaded(); }));
  // The 241 records give 242 points. The last record holds 100000 + 240 * 10 = 102400, read as
  // 10.24, so file prices are in ten-thousandths.
  EXPECT_EQ(chart_.mapDayPoints[20261201].size(), 242u);
  EXPECT_DOUBLE_EQ(chart_.mapDayPoints[20261201].back().dPrice, 10.24);
  // The checked file took its final name; the download's name is gone.
  const fs::path final_path = root_ / "app" / "work" / "min" / "20261201_min_100600000.dat";
  EXPECT_TRUE(fs::exists(final_path));
  EXPECT_FALSE(fs::exists(final_path.string() + ".part"));
  EXPECT_EQ(chart_.llFileReqId, INT_MAX);
}

TEST_F(MinFileDownloadTest, AMissingOrRefusedFileLoadsNothing) {
  const fs::path part = root_ / "app" / "work" / "min" / "20261201_min_100600000.dat.part";
  // The missing file has to come first, since Serve leaves one in place for the rest of the test.
  for (const bool served : {false, true}) {
    SCOPED_TRACE(served);
    if (served)
      Serve("<html><body>not a minute file</body></html>\n");
    chart_.SetStock(1, L"600000", 20261201, false);
    chart_.RequestLocalMinFile(1, "600000", 20261201);
    const int64_t id = chart_.llFileReqId;
    ASSERT_GT(id, 0);
    // The day never loads here, so the wait is for the request id, which changes when a failed
    // answer is handled too.
    ASSERT_TRUE(loops_.RunUntil([&] { return chart_.llFileReqId != id; }));
    EXPECT_FALSE(DayLoaded());
    EXPECT_FALSE(fs::exists(part));
  }
}

// Another download's answer (a chip file, another chart's day) is not the
// chart's: its request id stays pending.
TEST_F(MinFileDownloadTest, OtherDownloadsAreNotTheCharts) {
  chart_.SetStock(1, L"600000", 20261201, false);
  // The pending id is set by hand and no download runs; 4243 differs from 4242, so the answer must
  // be ignored.
  chart_.llFileReqId = 4242;
  data_wapi_signal::HttpRequestFileCDNFirstRsp rsp;
  rsp.request.requestId = 4243;
  rsp.request.localPath = sysapi::Utf8ToWide((root_ / "nothing").string());
  chart_.OnMinFileDownloaded(1, rsp);
  EXPECT_EQ(chart_.llFileReqId, 4242);
}

}  // namespace
}  // namespace fsline
