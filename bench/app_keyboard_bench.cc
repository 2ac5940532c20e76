// The keyboard search over the generated market of 15,000 securities:
// SearchMarket per keystroke with a history of picks (p50/p99 per query
// length, over prefixes of codes, names and spellings), the index build
// cold (spellings computed) and warm (memoised) with the bytes it holds,
// a memoised spelling and the worst name's spelling count, a history
// write, and one typed character to the wizard window's rows laid out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/keyboard/code_list_file.h"
#include "app/keyboard/jpjl_search_record_db_model.h"
#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/keyboard_search_frame.h"
#include "app/keyboard/keyboard_services.h"
#include "app/keyboard/pinyin_resources.h"
#include "app/keyboard/py_name_mgr.h"
#include "app/keyboard/search_market.h"
#include "app/keyboard/search_result_frame.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"

namespace {

const std::vector<keyboard::CodeListEntry>& Codes() {
  static auto* codes =
      new std::vector<keyboard::CodeListEntry>(keyboard::ReadCodeList(VSKA_GENERATED_CODES));
  return *codes;
}

// A temporary data folder with a history of 20 picks, the singleton's
// index over the market. Kept for the whole run.
struct World {
  World() {
    dir = std::filesystem::temp_directory_path() / ("vska_kbbench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("VSKA_USER_DATA_DIR", dir.c_str(), 1);
    source = std::make_unique<keyboard::CodeListSource>(Codes());
    services = std::make_unique<keyboard::CodeListServices>(source.get(), L"bench");
    keyboard::SetKeyboardServices(services.get());
    keyboard::BuildSearchIndex(KeyBoardSearchMgr::GetInstance(), source.get());
    JpjlSearchRecordDbModel store;
    std::mt19937 rng(3);
    for (int i = 0; i < 20; ++i) {
      const auto& s = Codes()[rng() % Codes().size()];
      SearchResultItem item;
      item.market = static_cast<int16_t>(s.market);
      item.code = s.code;
      item.name = s.name;
      store.AddToSearchRecordDB(item);
    }
  }
  ~World() {
    keyboard::SetKeyboardServices(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<keyboard::CodeListSource> source;
  std::unique_ptr<keyboard::CodeListServices> services;
};

World& TheWorld() {
  static World* world = new World();
  static struct Cleanup {
    ~Cleanup() { delete world; }
  } cleanup;
  return *world;
}

// Prefixes of length |len| of codes, names and initials spellings; "6"
// and "A" at length 1.
std::vector<std::wstring> Queries(size_t len) {
  std::vector<std::wstring> out;
  if (len == 1) {
    out = {L"6", L"A", L"0", L"3", L"Z", L"X"};
    return out;
  }
  std::mt19937 rng(static_cast<unsigned>(len));
  PyNameMgr* names = PyNameMgr::GetInstance();
  for (int i = 0; i < 60; ++i) {
    const auto& s = Codes()[rng() % Codes().size()];
    std::wstring text;
    switch (i % 3) {
      case 0:
        text = s.code;
        break;
      case 1:
        text = s.name;
        break;
      default: {
        std::wstring py = names->GetPyName(s.name.c_str(), false);
        text = py.substr(0, py.find(L' '));
        break;
      }
    }
    if (text.size() >= len)
      out.push_back(text.substr(0, len));
  }
  return out;
}

// SearchMarket per keystroke: each iteration runs every query of the
// length once; counters give the p50 and p99 of one query in µs.
void BM_SearchMarketPerKeystroke(benchmark::State& state) {
  TheWorld();
  const auto queries = Queries(static_cast<size_t>(state.range(0)));
  std::vector<double> us, cpu_us;
  size_t hits = 0;
  auto thread_cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  };
  for (auto _ : state) {
    for (const std::wstring& q : queries) {
      std::vector<SearchResultItem> rows;
      const double c0 = thread_cpu();
      auto t0 = std::chrono::steady_clock::now();
      SearchMarket(q, &rows);
      auto t1 = std::chrono::steady_clock::now();
      cpu_us.push_back(thread_cpu() - c0);
      benchmark::DoNotOptimize(rows.data());
      hits += rows.empty() ? 0 : 1;
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  // Every query is a prefix of a listed code, name or spelling.
  if (hits == 0 && !us.empty())
    state.SkipWithError("no query found anything");
  // Wall time, and the thread's own CPU time (what a busy machine's other
  // work cannot stretch).
  auto percentiles = [&](std::vector<double>& v, const std::string& what) {
    std::sort(v.begin(), v.end());
    if (v.empty())
      return;
    state.counters["p50_" + what] = v[v.size() / 2];
    state.counters["p99_" + what] = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    state.counters["max_" + what] = v.back();
  };
  percentiles(us, "us");
  percentiles(cpu_us, "cpu_us");
  state.counters["queries"] = static_cast<double>(queries.size());
}
BENCHMARK(BM_SearchMarketPerKeystroke)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

// The index build: cold with a fresh name manager (every spelling
// computed), warm with the memoised one.
void BM_IndexBuild(benchmark::State& state) {
  TheWorld();
  const bool warm = state.range(0) != 0;
  PyNameMgrImpl warm_names(&keyboard::PinyinResource, L"/nonexistent/");
  if (warm) {
    KeyBoardSearchMgr mgr(&warm_names);
    keyboard::BuildSearchIndex(&mgr, TheWorld().source.get());
  }
  size_t bytes = 0;
  for (auto _ : state) {
    std::unique_ptr<PyNameMgrImpl> cold;
    PyNameMgr* names = &warm_names;
    if (!warm) {
      state.PauseTiming();
      cold = std::make_unique<PyNameMgrImpl>(&keyboard::PinyinResource, L"/nonexistent/");
      names = cold.get();
      state.ResumeTiming();
    }
    KeyBoardSearchMgr mgr(names);
    keyboard::BuildSearchIndex(&mgr, TheWorld().source.get());
    bytes = mgr.IndexBytes();
    state.PauseTiming();
    cold.reset();
    state.ResumeTiming();
  }
  state.counters["index_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["securities"] = static_cast<double>(TheWorld().source->size());
}
BENCHMARK(BM_IndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A memoised spelling; the counter is the spelling count of the worst
// name of the market.
void BM_MemoisedSpelling(benchmark::State& state) {
  PyNameMgrImpl names(&keyboard::PinyinResource, L"/nonexistent/");
  const std::wstring worst = L"行长乐会重参著曾";
  const std::wstring name = L"招商银行";
  names.GetFullPyName(name.c_str(), false);
  for (auto _ : state)
    benchmark::DoNotOptimize(names.GetFullPyName(name.c_str(), false));
  std::wstring all = names.GetFullPyName(worst.c_str(), false);
  state.counters["worst_spellings"] =
      static_cast<double>(all.empty() ? 0 : std::count(all.begin(), all.end(), L' ') + 1);
}
BENCHMARK(BM_MemoisedSpelling)->Unit(benchmark::kNanosecond);

// One pick stored in the history file (re-stamping rows already there).
void BM_HistoryWrite(benchmark::State& state) {
  TheWorld();
  JpjlSearchRecordDbModel store;
  std::mt19937 rng(5);
  for (auto _ : state) {
    const auto& s = Codes()[rng() % 200];
    SearchResultItem item;
    item.market = static_cast<int16_t>(s.market);
    item.code = s.code;
    item.name = s.name;
    benchmark::DoNotOptimize(store.AddToSearchRecordDB(item));
  }
}
BENCHMARK(BM_HistoryWrite)->Unit(benchmark::kMillisecond);

// One typed character to the wizard's rows laid out: the wizard window over
// the whole market, each iteration one character of a word (a code, name or
// spelling prefix of six characters) delivered to the window as the window
// layer does (WM_CHAR), its messages dispatched and the result frame laid
// out, as its next paint does; the wizard is emptied between words, outside
// the timing. Counters: p50 and p99 of one keystroke in µs, wall and the
// thread's own CPU time, over every keystroke and over those from the third
// character of a word on (*_from3, the keys that search the whole market
// with a query of three or more characters), and the rows of the last list.
void BM_KeystrokeToRowsLaidOut(benchmark::State& state) {
  TheWorld();
  static const bool skin =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  if (!skin) {
    state.SkipWithError("the skin package did not open");
    return;
  }
  auto pump = [] {
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  };
  auto thread_cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  };
  {
    KeyboardSearchFrame wizard;
    if (!wizard.Create(nullptr) || wizard.result_frame() == nullptr) {
      state.SkipWithError("the wizard window was not made");
      return;
    }
    const RECT at{100, 100, 412, 415};
    wizard.ShowAt(at);
    pump();
    const std::vector<std::wstring> words = Queries(6);
    DuiLib::CPaintManagerUI* results = wizard.result_frame()->GetPaintManager();
    std::vector<double> us, cpu_us, us_from3, cpu_us_from3;
    size_t word = 0, pos = 0, laid_out = 0;
    for (auto _ : state) {
      if (pos == words[word].size()) {
        state.PauseTiming();
        wizard.Hide();
        pump();
        word = (word + 1) % words.size();
        pos = 0;
        wizard.ShowAt(at);
        pump();
        state.ResumeTiming();
      }
      const double c0 = thread_cpu();
      const auto t0 = std::chrono::steady_clock::now();
      ::SendMessageW(wizard.GetHWND(), WM_CHAR, words[word][pos++], 0);
      pump();
      results->UpdateLayout();
      const auto t1 = std::chrono::steady_clock::now();
      const double cpu = thread_cpu() - c0;
      const double wall = std::chrono::duration<double, std::micro>(t1 - t0).count();
      cpu_us.push_back(cpu);
      us.push_back(wall);
      if (pos >= 3) {
        cpu_us_from3.push_back(cpu);
        us_from3.push_back(wall);
      }
      // The first row has its place in the list.
      DuiLib::CListUI* list = wizard.result_frame()->result_list();
      if (list != nullptr && list->GetCount() > 0) {
        const RECT r = list->GetItemAt(0)->GetPos();
        laid_out += r.bottom > r.top ? 1 : 0;
      }
    }
    if (laid_out == 0)
      state.SkipWithError("no keystroke laid out a row");
    auto percentiles = [&](std::vector<double>& v, const std::string& what) {
      std::sort(v.begin(), v.end());
      if (v.empty())
        return;
      state.counters["p50_" + what] = v[v.size() / 2];
      state.counters["p99_" + what] = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    };
    percentiles(us, "us");
    percentiles(cpu_us, "cpu_us");
    percentiles(us_from3, "us_from3");
    percentiles(cpu_us_from3, "cpu_us_from3");
    state.counters["keys_from3"] = static_cast<double>(us_from3.size());
    DuiLib::CListUI* list = wizard.result_frame()->result_list();
    state.counters["rows"] = list != nullptr ? list->GetCount() : 0;
    wizard.Hide();
    if (::IsWindow(wizard.GetHWND()))
      ::DestroyWindow(wizard.GetHWND());
    pump();
  }
}
BENCHMARK(BM_KeystrokeToRowsLaidOut)->Unit(benchmark::kMicrosecond);

}  // namespace
