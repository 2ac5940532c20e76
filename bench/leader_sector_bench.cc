// The leader-stock model page (龙头模型): one quote answer refilling a pool
// of 200 rows from the store; the sector-positioning judgement of 300
// change values against the composite with 46 groups of three sectors; and
// the sector-positioning page (卡位) taking a set of values for its 46
// groups: boxes painted and the ticked rotating groups' stocks listed. The
// pages run headless over the sector tools' recording services.
// Each benchmark says which figure it measures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/panels/sector_tools/kawei_panel.h"
#include "app/panels/sector_tools/kawei_rotation.h"
#include "app/panels/sector_tools/leader_stock_panel.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "app/store/hot_sector_data.h"
#include "app/webapi/data_wapi.h"
#include "datacenter/data_center_signals.h"

namespace {

namespace structs = data_center::structs;

class LeaderServices : public sector_test::FakeServices {
 public:
  int64_t RequestLtmxPool(int, int, int) override { return ++web_ids; }
  int64_t RequestLtmxEnterDates(int, int) override { return ++web_ids; }
};

class ScreenWindow : public DuiLib::CWindowWnd {
 public:
  ScreenWindow() { Create(nullptr, _T("screen"), WS_POPUP, 0, 0, 0, 1920, 1080); }
  ~ScreenWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("leader_bench_screen"); }
};

// Leader refill: one market-list answer refilling 200 leader rows (figure:
// the time per answer).
void BM_LeaderRefill200(benchmark::State& state) {
  LeaderServices services;
  sector_test::LoadSkin();
  ScreenWindow window;
  DuiLib::CPaintManagerUI pm;
  pm.Init(window.GetHWND());
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  DuiLib::CNotifyPump pump;
  auto* panel = new MarketLeaderStockModelPanel(&pm);
  panel->Create(host, &pump);
  std::vector<int> ids;
  for (int i = 0; i < 200; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    services.AddCode(1, code, "\xB9\xC9\xC6\xB1", 1);
    auto& q = services.Quote(1, code, 10.0 + i * 0.01, 0.1, 1.0);
    q.volume = 1000;
    q.extPrices2[2] = 0.5;
    ids.push_back(100000000 + 600000 + i);
  }
  data_wapi_signal::GetLtmxStockPoolListRsp rsp;
  rsp.request.requestId = 101;  // the first request: pool 1
  rsp.stockIdList = ids;
  data_wapi_signal::GetCommonSignals().sigGetLtmxStockPoolList(1, rsp);
  structs::RegType2StockSimple_ans ans;
  structs::RegType2StockSimple_req req;
  structs::ResultMsg ok;
  for (auto _ : state)
    panel->OnQuotes(ans, req, ok);
  state.counters["rows"] = panel->list(0)->GetCount();
  pm.AttachDialog(nullptr);
}
BENCHMARK(BM_LeaderRefill200)->Unit(benchmark::kMicrosecond);

// Rotation values: 300 values taken, the board indices judged and 46 groups
// of three sectors each (figure: the time per set).
void BM_KaWeiRotation300(benchmark::State& state) {
  std::vector<KaWeiValue> set = {{1, "000001", 0.5}};
  for (int i = 1; i < 300; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 880000 + i);
    set.push_back({8, code, (i % 7) * 0.2 - 0.4});
  }
  std::vector<std::vector<data_center::HotSectorMember>> groups(46);
  for (int g = 0; g < 46; ++g) {
    for (int k = 0; k < 3; ++k) {
      char code[8];
      std::snprintf(code, sizeof code, "%06d", 880000 + 1 + (g * 3 + k) * 2);
      groups[g].push_back({8, code});
    }
  }
  kawei::Rotation rotation;
  int rotating = 0;
  for (auto _ : state) {
    rotation.Take(set);
    benchmark::DoNotOptimize(rotation.IndexStates(set));
    rotating = 0;
    for (const auto& g : groups)
      rotating += rotation.GroupRotating(g) ? 1 : 0;
  }
  state.counters["rotating_groups"] = rotating;
}
BENCHMARK(BM_KaWeiRotation300)->Unit(benchmark::kMicrosecond);

// The 46 sub-groups the page shows (the four foreign-capital groups, then
// the layers of the theme rows), three sectors each, as the day's group file
// names them.
std::string FortySixGroups() {
  const char* layers[] = {"核心层", "支撑层", "外延层"};
  struct Row {
    const char* name;
    int first_layer;
  };
  const Row rows[] = {{"金融开放", 0}, {"出口转内销", 0}, {"消费内在化", 0}, {"进口替代化", 0},
                      {"基建", 0},     {"海洋", 0},       {"贸易", 0},       {"原材料", 0},
                      {"专用设备", 0}, {"互联网", 0},     {"工业", 0},       {"人工智能", 0},
                      {"钢铁", 1},     {"水泥", 1},       {"煤炭", 1}};
  int sector = 0;
  auto sub = [&sector](const std::string& name) {
    std::string xml = "<SubGroup name=\"" + name + "\">";
    for (int k = 0; k < 3; ++k)
      xml += "<HotSector>" + std::to_string(800880000 + ++sector) + "</HotSector>";
    return xml + "</SubGroup>";
  };
  std::string xml = "<HotSectorGroups><HotSectorGroup name=\"外来和尚会念经\">";
  for (const char* name : {"QFII", "MSCI", "深港通", "沪港通"})
    xml += sub(name);
  xml += "</HotSectorGroup>";
  for (const Row& row : rows) {
    xml += std::string("<HotSectorGroup name=\"") + row.name + "\">";
    for (int layer = row.first_layer; layer < 3; ++layer)
      xml += sub(std::string(row.name) + "-" + layers[layer]);
    xml += "</HotSectorGroup>";
  }
  return xml + "</HotSectorGroups>";
}

// 46 groups: one set of the composite and 138 sector values reaching the
// page (figure: the time per set). The sets alternate between every group
// rotating and every other group, so each set repaints the 46 boxes and
// lists the ticked rotating groups' stocks (20 per sector) again.
void BM_KaWei46Groups(benchmark::State& state) {
  LeaderServices services;
  sector_test::LoadSkin();
  data_center::HotSectorData* store = data_center::HotSectorData::GetInstance();
  store->Clear();
  store->LoadGroupsText(FortySixGroups());
  for (int b = 1; b <= 138; ++b) {
    char block[8];
    std::snprintf(block, sizeof block, "%06d", 880000 + b);
    auto& members = services.members[block];
    for (int k = 0; k < 20; ++k) {
      char code[8];
      std::snprintf(code, sizeof code, "%06d", 600000 + (b * 7 + k) % 1500);
      members.push_back({1, code, "", 0});
    }
  }
  for (int i = 0; i < 1500; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    services.AddCode(1, code, "\xB9\xC9\xC6\xB1", 2);
  }
  ScreenWindow window;
  DuiLib::CPaintManagerUI pm;
  pm.Init(window.GetHWND());
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  DuiLib::CNotifyPump pump;
  auto* panel = new MarketHuShenToolKaWeiPanel(&pm);
  panel->Create(host, &pump);
  std::vector<KaWeiValue> sets[2];
  for (int s = 0; s < 2; ++s) {
    sets[s].push_back({1, "000001", 0.5});
    for (int b = 1; b <= 138; ++b) {
      char code[8];
      std::snprintf(code, sizeof code, "%06d", 880000 + b);
      const int group = (b - 1) / 3;
      const bool up = s == 0 || group % 2 == 0;
      sets[s].push_back({8, code, up ? 1.0 + b * 0.01 : -0.5});
    }
  }
  int n = 0;
  for (auto _ : state)
    panel->OnKaWeiData(sets[n++ % 2]);
  state.counters["stocks"] = static_cast<double>(panel->stock_list().size());
  pm.AttachDialog(nullptr);
  store->Clear();
}
BENCHMARK(BM_KaWei46Groups)->Unit(benchmark::kMillisecond);

}  // namespace
