// The watchlist's speed goals: IsInZxg over 30 groups of 1,000 stocks with
// a market of 20,000 codes (goal 1 us; beside it the walk over every
// group's rows and the market store's listing lookup that IsInZxg makes),
// the merge of a 1,000-stock list answer with its commit (goal 50 ms), one
// acknowledged action (goal 10 ms) and the sign-in load of 30,000 rows
// (goal 30 ms).
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/zxg/tests/zxg_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_texts.h"

namespace {

using zxg_test::CenterEnv;

std::wstring Code(int i) {
  return std::to_wstring(600000 + i);
}

// 30 groups of 1,000 rows in memory, a market of 20,000 codes.
struct Memory {
  Memory() {
    std::unordered_set<std::wstring>* listed = new std::unordered_set<std::wstring>();
    for (int i = 0; i < 20000; ++i)
      listed->insert(Code(i));
    SetZxgListedLookup([listed](short, const std::wstring& code) { return listed->count(code); });
    std::mt19937 rng(5);
    for (int g = 0; g < 30; ++g) {
      std::vector<ZxgStockRecord> rows;
      for (int i = 0; i < 1000; ++i)
        rows.emplace_back(1, Code(static_cast<int>(rng() % 20000)), 0.0);
      ZxgGroupStore::GetGroup(g).SetRows(std::move(rows));
    }
    std::vector<ZxgStockRecord> all;
    for (int g = 0; g < 30; ++g)
      for (const auto& r : ZxgGroupStore::GetGroup(g).rows())
        all.push_back(r);
    ZxgGroupStore::GetGroup(-1).SetRows(all);
  }
};

// 4,096 codes spread over the market.
std::vector<std::wstring> Probes() {
  std::vector<std::wstring> probes;
  for (int i = 0; i < 4096; ++i)
    probes.push_back(Code(i * 5 % 20000));
  return probes;
}

// IsInZxg(market, code, -1) for random codes of the market.
void BM_IsInZxgAnyGroup(benchmark::State& state) {
  static Memory memory;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const std::vector<std::wstring> probes = Probes();
  size_t n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(center->IsInZxg(1, probes[n++ & 4095], -1));
}
BENCHMARK(BM_IsInZxgAnyGroup);

// The reference: a walk over every group's rows, as a plain list would do.
void BM_IsInZxgWalkReference(benchmark::State& state) {
  static Memory memory;
  const std::vector<std::wstring> probes = Probes();
  size_t n = 0;
  for (auto _ : state) {
    const std::wstring& code = probes[n++ & 4095];
    bool found = false;
    for (int g = 0; g < 30 && !found; ++g)
      for (const auto& r : ZxgGroupStore::GetGroup(g).rows())
        if (r.market == 1 && r.code == code) {
          found = true;
          break;
        }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_IsInZxgWalkReference);

// The market store's listing alone (the stand-in's hash lookup), which
// every IsInZxg of a held stock asks as well.
void BM_IsInZxgListedLookupReference(benchmark::State& state) {
  static Memory memory;
  const std::vector<std::wstring> probes = Probes();
  size_t n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(IsZxgListed(1, probes[n++ & 4095]));
}
BENCHMARK(BM_IsInZxgListedLookupReference);

std::vector<data_wapi_signal::ZxgListItem> Items(int n, int offset) {
  std::vector<data_wapi_signal::ZxgListItem> items;
  for (int i = 0; i < n; ++i)
    items.push_back(zxg_test::Item(900, 1, Code(offset + i)));
  return items;
}

// A list answer of 1,000 stocks replacing 1,000 others, committed.
void BM_MergeThousandWithCommit(benchmark::State& state) {
  CenterEnv env;
  env.SignIn(L"bench");
  env.AnswerDownload({}, Items(1000, 0));
  int round = 0;
  for (auto _ : state) {
    env.center->GetAllZxgListFromServer();
    auto rsp = zxg_test::ListAnswer(*env.transport.Last("list"), Items(1000, (++round % 2) * 1000));
    env.center->OnZxgListRsp(1, rsp);
  }
  state.counters["rows"] = static_cast<double>(ZxgGroupStore::GetGroup(0).size());
}
BENCHMARK(BM_MergeThousandWithCommit)->Unit(benchmark::kMillisecond);

// One action: an add and its acknowledged answer, in a group of 1,000.
void BM_ActionAddAcknowledged(benchmark::State& state) {
  CenterEnv env;
  env.SignIn(L"bench");
  env.AnswerDownload({}, Items(1000, 0));
  int i = 0;
  for (auto _ : state) {
    env.center->AddToZxg(1, Code(5000 + i++), 0, false);
    auto rsp = zxg_test::UpdateAnswer(*env.transport.Last("add"), L"1");
    env.center->OnAddZxgRsp(1, rsp);
  }
}
BENCHMARK(BM_ActionAddAcknowledged)->Unit(benchmark::kMillisecond);

// The sign-in load of a file of 30 groups of 1,000 rows.
void BM_SignInLoadThirtyThousand(benchmark::State& state) {
  CenterEnv env;
  env.SignIn(L"bench");
  std::vector<data_wapi_signal::ZxgGroupItem> groups;
  std::vector<data_wapi_signal::ZxgListItem> items;
  for (int g = 1; g <= 29; ++g) {
    data_wapi_signal::ZxgGroupItem item;
    item.id = std::to_string(1000 + g);
    item.groupName = "g" + std::to_string(g);
    item.sortNum = g;
    item.defaultGroup = 1;
    groups.push_back(item);
  }
  for (int g = 0; g < 30; ++g)
    for (int i = 0; i < 1000; ++i)
      items.push_back(zxg_test::Item(g == 0 ? 900 : 1000 + g, 1, Code(i)));
  env.AnswerDownload(groups, items);
  for (auto _ : state)
    env.SignIn(L"bench", true);  // As the guest would: no download after.
  size_t rows = 0;
  for (int g = 0; g < 30; ++g)
    rows += ZxgGroupStore::GetGroup(g).size();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SignInLoadThirtyThousand)->Unit(benchmark::kMillisecond);

}  // namespace
