// Drawing tools: the figures of one chart's drawings. 100 shapes (every
// class, and one palisade at its 4,000-line capacity) on a 1600 x 800 price
// pane: a paint, the hit test of a mouse move, loading and saving the
// drawing file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/draw_text.h"
#include "app/charts/tests/support/draw_surface.h"
#include "app/charts/tests/support/linear_rect_map.h"

namespace {

LinearMapSpec BenchSpec() {
  LinearMapSpec spec;
  spec.first = 20240102;
  spec.bar = 8;
  spec.bars = 200;
  spec.high = 12;
  spec.low = 8;
  spec.pane = RECT{0, 0, 1600, 800};
  return spec;
}

// A chart's drawings: one shape of each of the 30 tools with classes
// besides palisades, then 69 of the kinds users draw most (segments, lines,
// rays, rectangles, level and time lines, notes, arrows), drawn as users
// draw them: the second and third points 8 to 30 bars and 0.3 to 1.2 away
// from the first. Then the palisade whose copies lie on its own line (so it
// runs to the store's capacity). |every_tool| draws the 99 shapes with the
// 30 tools in turn instead (three times as many pane-wide level, time and
// grid shapes).
void AddHundredShapes(CDrawManager* m, LinearRectMap* map, bool every_tool = false) {
  static const int kTools[] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 13, 14, 15, 19, 20,
                               21, 22, 23, 26, 32, 33, 34, 35, 41, 42, 43, 44, 45, 54, 57};
  static const std::pair<int, int> kCommon[] = {{21, 20}, {20, 10}, {22, 8}, {41, 8}, {1, 5},
                                                {10, 5},  {54, 5},  {55, 2}, {56, 2}, {57, 4}};
  std::vector<int> tools(std::begin(kTools), std::end(kTools));
  if (every_tool) {
    while (tools.size() < 99)
      tools.push_back(kTools[tools.size() % std::size(kTools)]);
  } else {
    for (const auto& [tool, n] : kCommon)
      tools.insert(tools.end(), n, tool);
  }
  std::mt19937 rng(100);
  std::uniform_int_distribution<int> bar(5, 150);
  std::uniform_int_distribution<int> bars_away(8, 30);
  std::uniform_real_distribution<double> price(8.8, 11.2);
  std::uniform_real_distribution<double> price_away(0.3, 1.2);
  std::bernoulli_distribution down(0.5);
  for (int tool : tools) {
    CDrawBase* s = m->CreateShape(tool);
    const int b0 = bar(rng);
    const double p0 = price(rng);
    s->set_point(0, DrawPoint{map->KeyOfBar(b0), p0});
    for (int p = 1; p < 3; ++p) {
      int b = tool == 4 ? b0 : b0 + bars_away(rng);
      double q = p0 + (down(rng) ? -1 : 1) * price_away(rng);
      s->set_point(p, DrawPoint{map->KeyOfBar(b), q});
    }
    s->set_count(std::min(3, s->GetPointCount()));
    if (tool == 54)
      static_cast<CDrawText*>(s)->SetText(L"均线突破\r\nMA break");
    s->CompletePoints(m);
  }
  // Palisades: P0 (84, 400), P1 (164, 320), P2 (124, 360) on one line.
  CDrawBase* p = m->CreateShape(24);
  p->set_point(0, DrawPoint{map->KeyOfBar(10), 10.0});
  p->set_point(1, DrawPoint{map->KeyOfBar(20), 10.4});
  p->set_point(2, DrawPoint{map->KeyOfBar(15), 10.2});
  p->set_count(3);
}

class Chart {
 public:
  // The chart paints into a 1920 x 1080 window.
  explicit Chart(bool every_tool = false)
      : map_(BenchSpec()), manager_(&map_), surface_(1920, 1080) {
    AddHundredShapes(&manager_, &map_, every_tool);
    manager_.Draw(surface_.dc(), map_.pane());
  }
  CDrawManager& manager() { return manager_; }
  LinearRectMap& map() { return map_; }
  HDC dc() { return surface_.dc(); }

 private:
  LinearRectMap map_;
  CDrawManager manager_;
  DrawSurface surface_;
};

// Goal: 3 ms. One paint of the 100 shapes, the palisade at capacity included.
void BM_DrawHundredShapes(benchmark::State& state) {
  Chart chart;
  int palisade_lines = chart.manager().shapes().back()->segments_drawn();
  for (auto _ : state)
    chart.manager().Draw(chart.dc(), chart.map().pane());
  state.counters["palisade_lines"] = palisade_lines;
}
BENCHMARK(BM_DrawHundredShapes)->Unit(benchmark::kMillisecond);

// For comparison: the 30 tools in turn (with the palisade), and the chart's
// mix without the palisade.
void BM_DrawHundredShapesEveryToolInTurn(benchmark::State& state) {
  Chart chart(true);
  for (auto _ : state)
    chart.manager().Draw(chart.dc(), chart.map().pane());
}
BENCHMARK(BM_DrawHundredShapesEveryToolInTurn)->Unit(benchmark::kMillisecond);

void BM_DrawNinetyNineShapes(benchmark::State& state) {
  Chart chart;
  chart.manager().SetSelected(chart.manager().shapes().back().get());
  chart.manager().DeleteSelected();
  for (auto _ : state)
    chart.manager().Draw(chart.dc(), chart.map().pane());
  int lines = 0;
  for (const auto& s : chart.manager().shapes())
    lines += s->segments_drawn();
  state.counters["lines"] = lines;
  if (getenv("VSKA_BENCH_DETAIL")) {
    // Where the time of a paint goes, shape by shape.
    for (const auto& s : chart.manager().shapes()) {
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 20; ++i) {
        s->ResetPaintCount();
        s->Draw(chart.dc(), chart.map().pane(), &chart.manager());
      }
      double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count() /
          20;
      std::printf("type %2d lines %4d labels %3zu %8.1f us\n", s->type(), s->segments_drawn(),
                  s->labels_drawn().size(), us);
    }
  }
}
BENCHMARK(BM_DrawNinetyNineShapes)->Unit(benchmark::kMillisecond);

// Goal: 0.2 ms. The hit test of one mouse move over the pane (mostly a miss,
// which asks every shape).
void BM_HitTestShapes(benchmark::State& state) {
  Chart chart;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(1, 1599);
  std::uniform_int_distribution<int> y(1, 799);
  int hits = 0;
  for (auto _ : state) {
    int handle;
    hits += chart.manager().HitTestShapes(POINT{x(rng), y(rng)}, &handle) != nullptr;
  }
  state.counters["hit_share"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HitTestShapes)->Unit(benchmark::kMicrosecond);

struct DrawingFolder {
  DrawingFolder() {
    path =
        std::filesystem::temp_directory_path() / ("vska_charts_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
  }
  ~DrawingFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// The same save with the flush to disk left out (temporary file and rename
// kept): the figure excludes the disk's own flush time.
bool CommitWithoutSync(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".bench";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = ::close(fd) == 0 && ok;
  return ok && ::rename(temp.c_str(), path.c_str()) == 0;
}

// Goal: 2 ms, flush to disk excluded. Writes the 100 shapes to their file.
void BM_SaveHundredShapes(benchmark::State& state) {
  DrawingFolder folder;
  Chart chart;
  chart.manager().SetFolder(folder.path.wstring());
  chart.manager().keeper()->set_committer(&CommitWithoutSync);
  chart.manager().SetStock(1, L"600000", 0);
  AddHundredShapes(&chart.manager(), &chart.map());
  for (auto _ : state) {
    chart.manager().SetDirty();
    if (!chart.manager().Save())
      state.SkipWithError("save failed");
  }
  state.counters["bytes"] = static_cast<double>(
      std::filesystem::file_size(CFileKeep::ToNativePath(chart.manager().FilePath())));
}
BENCHMARK(BM_SaveHundredShapes)->Unit(benchmark::kMillisecond);

// Goal: 2 ms. Reads the 100 shapes' file back (open, read, decode, check,
// build the shapes).
void BM_LoadHundredShapes(benchmark::State& state) {
  DrawingFolder folder;
  Chart chart;
  chart.manager().SetFolder(folder.path.wstring());
  chart.manager().SetStock(1, L"600000", 0);
  AddHundredShapes(&chart.manager(), &chart.map());
  chart.manager().SetDirty();
  chart.manager().Save();
  for (auto _ : state) {
    if (!chart.manager().Load())
      state.SkipWithError("load failed");
  }
  state.counters["shapes"] = static_cast<double>(chart.manager().shapes().size());
}
BENCHMARK(BM_LoadHundredShapes)->Unit(benchmark::kMillisecond);

}  // namespace
