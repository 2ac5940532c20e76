// 高管监控's way to its rows over the local web-API servers (tools/wapi_sim
// on 127.0.0.1): the pool asks the executive trade dates, the newest date's
// time list and its data file of 5,000 records (tools/fixtures/
// make_holder_files.py), parses it with a code-table lookup per record and
// fills its quote grid. Cold: no local copy, the file is downloaded, its
// MD5 checked and unpacked; warm: the copy of the same MD5 is there, only
// the time list is asked. One iteration is one new pool until its grid
// shows the rows. Figures are counters of the run; nothing here asserts a
// time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <json/value.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/holders/exec_pool_panel.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/duilib.h"
#include "qnet/tests/http_test_util.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 5000;
constexpr const char* kDate = "20261218";

class WindowPump : public DuiLib::CNotifyPump {};

// The servers, the market's codes and a host for the pools, made once.
class LoopbackPools {
 public:
  LoopbackPools() {
    std::string templ = (fs::temp_directory_path() / "vska-exec-bench.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    root_ = made != nullptr ? made : "";
    fs::create_directories(root_ + "/served/http");
    files_ = new wapi_test::WapiSim(nullptr, "", root_ + "/served");
    ok_ = !root_.empty() && files_->ok() && dialog_test::LoadSkin();
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    wapi_test::Peers();
    wapi_test::ResetPeers();
    const std::wstring cdn = L"127.0.0.1:" + std::to_wstring(files_->http_port());
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        (L"<Language><Text id=\"IDR_URL_GET_EXEC_FILES\" value=\"http://" + cdn +
         L"/manage/$DATE$/$FILENAME$\"/><Text id=\"IDR_URL_FILE_CDN_DOMAIN_NAME\" value=\"" + cdn +
         L"\"/></Language>")
            .c_str());
    ok_ = ok_ && qnet::http::testing::RunCommand("python3 '" + std::string(VSKA_SOURCE_DIR) +
                                                 "/tools/fixtures/make_holder_files.py' '" + root_ +
                                                 "/served/http' --date " + kDate +
                                                 " --families exec_short --count " +
                                                 std::to_string(kRecords) + " --seed 5 >/dev/null");
    Json::Value dates(Json::arrayValue);
    dates.append(20261216);
    dates.append(std::atoi(kDate));
    Json::Value order;
    order["route"] = "/IDR_URL_GET_EXEC_DATE_LIST";
    order["inline"] = wapi_test::Envelope(1, dates);
    ok_ = ok_ && wapi_test::Peers().sim->Control(order);
    // Every security of the file is known (as tools/fixtures numbers them).
    for (int16_t market : {0, 1}) {
      data_center::MarketCodesAnswer answer;
      answer.market = market;
      answer.fullFlag = 1;
      for (int i = 0; i < kRecords / 2; ++i) {
        data_center::KeySearchStockInfo info;
        char code[8];
        std::snprintf(code, sizeof code, "%06d", market == 1 ? 600000 + i : 1 + i);
        info.code = code;
        info.name = "N" + info.code;
        info.category = 2;
        answer.codes.push_back(info);
      }
      data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
    }
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  bool ok() const { return ok_; }
  // Drops the local copies of the dated files.
  void ForgetLocalFiles() {
    std::error_code ignored;
    fs::remove_all(root_ + "/user", ignored);
  }
  // A new monitor pool, run until it shows its rows (or a failure page);
  // the rows it shows.
  int NewPoolToRows() {
    host_->RemoveAll();
    auto* panel =
        new holders::ExecPoolPanel(&pm_, holders::HolderFamily::kExecMonitor, L"高管监控");
    panel->chain().set_data_root(std::wstring(root_.begin(), root_.end()) + L"/user/");
    if (!panel->Create(host_, &pump_))
      return -1;
    host_->SetPos(RECT{0, 0, 1200, 700});
    if (!loops_.RunUntil([&] { return panel->page() == 0 || panel->page() >= 2; },
                         std::chrono::milliseconds(20000)))
      return -1;
    return panel->page() == 0 ? panel->shown_rows() : -1;
  }

 private:
  std::string root_;
  bool ok_ = false;
  wapi_test::WapiSim* files_ = nullptr;
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

LoopbackPools& Shared() {
  static LoopbackPools* pools = new LoopbackPools;
  return *pools;
}

void RunPools(benchmark::State& state, bool cold) {
  LoopbackPools& p = Shared();
  if (!p.ok()) {
    state.SkipWithError("the servers or the fixture files could not be made");
    return;
  }
  p.ForgetLocalFiles();
  int rows = p.NewPoolToRows();  // The first download, outside the figures.
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      p.ForgetLocalFiles();
      state.ResumeTiming();
    }
    rows = p.NewPoolToRows();
    if (rows <= 0) {
      state.SkipWithError("the pool showed no rows");
      return;
    }
  }
  state.counters["rows"] = rows;
}

void BM_ExecPoolColdToRows(benchmark::State& state) {
  RunPools(state, true);
}
BENCHMARK(BM_ExecPoolColdToRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ExecPoolWarmToRows(benchmark::State& state) {
  RunPools(state, false);
}
BENCHMARK(BM_ExecPoolWarmToRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
