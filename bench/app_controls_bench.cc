// Chart controls: one off-screen paint of each chart at a panel's size with
// the data sizes feature panels give them, and the tree map's layout alone;
// list rows: a header click on a list sorted by its rows' sort values;
// message boxes: creation to first paint, on the display's GTK windows
// (DISPLAY set; the Xvfb figure).
// Each benchmark says which figure it measures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/bar_chart_ui.h"
#include "app/controls/chart_controls.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/dashboard_ui.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/item_variant_map.h"
#include "app/controls/line_chart_ex_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/msg_box_wnd.h"
#include "app/controls/ring_progress_ui.h"
#include "app/controls/subject_star_panel_ui.h"
#include "app/controls/tree_map_ui.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/files.h"
#include "platform/winc/gtk/gtk_backend.h"

namespace {

constexpr DWORD kColors[] = {0xFFEA2827, 0xFF26DE5B, 0xFFFFC75C, 0xFF2985FF, 0xFFB463FF,
                             0xFFFF983A, 0xFF00C7FF, 0xFF2EA742, 0xFFED2FFF, 0xFF96F1FF};

// One chart of |w| x |h| in a window-less manager with the dark skin's
// fonts, and an off-screen ARGB bitmap to paint it into.
class Stage {
 public:
  Stage(int w, int h, const std::wstring& control) : w_(w), h_(h) {
    for (const app_controls::ControlClass& c : app_controls::ChartControlClasses())
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    const std::wstring xml =
        L"<Window size=\"" + std::to_wstring(w) + L"," + std::to_wstring(h) +
        L"\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
        L"<Font id=\"1\" name=\"微软雅黑\" size=\"12\"/><Font id=\"1300\" name=\"微软雅黑\" "
        L"size=\"12\"/><VerticalLayout bkcolor=\"#FF101216\">" +
        control + L"</VerticalLayout></Window>";
    DuiLib::CDialogBuilder builder;
    root_ = builder.Create(xml.c_str(), nullptr, nullptr, &pm_);
    pm_.AttachDialog(root_);
    pm_.UpdateLayout();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(w, h);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Stage() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  template <class T>
  T* Get() {
    return static_cast<T*>(pm_.FindControl(L"c"));
  }
  void Paint() {
    const RECT all{0, 0, w_, h_};
    pm_.FindControl(L"c")->Paint(dc_, all);
  }
  void Event(int type, POINT pt) {
    DuiLib::TEventUI e;
    e.Type = type;
    e.ptMouse = pt;
    pm_.FindControl(L"c")->Event(e);
    pm_.ProcessAsyncNotify();
  }

 private:
  int w_, h_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CControlUI* root_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// One paint to warm the caches (fonts, text layouts), then one per
// iteration.
void PaintEach(benchmark::State& state, Stage* s) {
  s->Paint();
  for (auto _ : state)
    s->Paint();
}

std::vector<LineChartPoint> Walk(int n, double start, double step, int seed) {
  std::vector<LineChartPoint> out;
  double v = start;
  for (int i = 0; i < n; ++i) {
    v += std::sin(i * 0.37 + seed) * step;
    LineChartPoint p;
    p.value = v;
    out.push_back(p);
  }
  return out;
}

void LineFiveBy250(Stage* s) {
  auto* chart = s->Get<CLineChartUI>();
  LineChartLineMap lines;
  for (int l = 0; l < 5; ++l)
    lines[kColors[l]] = Walk(250, 1000 + 150 * l, 12, l);
  lines[kColors[0]][120].label = L"最高";
  LineChartHeader header;
  std::vector<std::wstring> tips;
  for (int i = 0; i < 250; ++i) {
    header.x_labels.push_back(i % 50 == 0 ? L"2024-0" + std::to_wstring(i / 50 + 1) : L"");
    tips.push_back(L"2024-05-17\n收盘 " + std::to_wstring(1000 + i));
  }
  chart->SetData(header, lines, tips);
}

// Figure: line chart, 5 lines x 250 points with rings on every point, one
// paint (goal <= 8 ms).
void BM_LineChart5x250WithRings(benchmark::State& state) {
  Stage s(800, 400,
          L"<LineChart name=\"c\" yscalewidth=\"50\" xscaleheight=\"20\" linewidth=\"2\" "
          L"showlinering=\"true\" showhcrossring=\"true\" enablecross=\"true\" "
          L"bordercolor=\"#FF2A2E35\"/>");
  LineFiveBy250(&s);
  PaintEach(state, &s);
}
BENCHMARK(BM_LineChart5x250WithRings)->Unit(benchmark::kMillisecond);

// Figure: the same chart repainted with its crosshair shown under the mouse:
// the lines, the hover rings from the curve cache and the tip (goal <= 8 ms).
void BM_LineChart5x250CrosshairRepaint(benchmark::State& state) {
  Stage s(800, 400,
          L"<LineChart name=\"c\" yscalewidth=\"50\" xscaleheight=\"20\" linewidth=\"2\" "
          L"showlinering=\"true\" showhcrossring=\"true\" enablecross=\"true\" "
          L"bordercolor=\"#FF2A2E35\"/>");
  LineFiveBy250(&s);
  s.Paint();
  s.Event(DuiLib::UIEVENT_DBLCLICK, POINT{420, 200});
  int x = 420;
  for (auto _ : state) {
    x = x >= 700 ? 100 : x + 7;  // The mouse moves along the plot.
    s.Event(DuiLib::UIEVENT_MOUSEMOVE, POINT{x, 200});
    s.Paint();
  }
}
BENCHMARK(BM_LineChart5x250CrosshairRepaint)->Unit(benchmark::kMillisecond);

// Figure: valuation chart, 6 lines x 500 dates with dashed stretches, one
// paint (goal <= 12 ms).
void BM_ValuationChart6x500(benchmark::State& state) {
  Stage s(900, 400,
          L"<LineChartValSEx name=\"c\" yscalewidth=\"40\" xscaleheight=\"20\" linewidth=\"2\" "
          L"bordercolor=\"#FF2A2E35\"/>");
  auto* chart = s.Get<CLineChartValSExUI>();
  LineChartLineMap lines;
  std::map<DWORD, int> order;
  for (int l = 0; l < 6; ++l) {
    std::vector<LineChartPoint> points = Walk(500, 40 + 20 * l, 3, l);
    for (int i = 200; i < 240 && l > 0; ++i)
      points[i].value = -1;  // A loss period: the bands run dashed.
    lines[kColors[l]] = points;
    order[kColors[l]] = l;
  }
  LineChartKeyedHeader header;
  for (int i = 0; i < 500; i += 100)
    header.x_labels[i] = std::to_wstring(2019 + i / 100);
  chart->include_zero = false;
  chart->SetSeriesOrderMap(order);
  chart->SetDataEx(header, lines, {});
  PaintEach(state, &s);
}
BENCHMARK(BM_ValuationChart6x500)->Unit(benchmark::kMillisecond);

// Figure: seasonality chart, 10 yearly lines x 12 months with the marker,
// one paint (goal <= 4 ms).
void BM_SeasonalityChart10x12(benchmark::State& state) {
  Stage s(600, 300,
          L"<LineChartEx name=\"c\" yscalewidth=\"30\" xscaleheight=\"20\" linewidth=\"2\" "
          L"bordercolor=\"#FF2A2E35\"/>");
  auto* chart = s.Get<CLineChartExUI>();
  LineChartLineMap lines;
  LineChartHeader header;
  for (int m = 1; m <= 12; ++m)
    header.x_labels.push_back(std::to_wstring(m) + L"月");
  for (int y = 0; y < 10; ++y) {
    lines[kColors[y]] = Walk(12, y - 5, 6, y);
    for (int m = 0; m < 12; ++m)
      chart->marker_values[kColors[y]][m] = lines[kColors[y]][m].value;
  }
  chart->SetData(header, lines, {});
  chart->marker_shown = true;
  chart->marker_slot = 5;
  PaintEach(state, &s);
}
BENCHMARK(BM_SeasonalityChart10x12)->Unit(benchmark::kMillisecond);

// Figure: bar chart, 60 categories with value labels and a 3-entry legend,
// one paint (goal <= 5 ms).
void BM_BarChart60WithLegend(benchmark::State& state) {
  Stage s(1000, 400,
          L"<BarChart name=\"c\" innerpadding=\"50,20,20,50\" textcolor=\"#FF8A9099\" "
          L"xruletextalign=\"center\"/>");
  BarChartData data;
  data.minimum = -1000;
  data.maximum = 1000;
  for (int i = 0; i < 60; ++i) {
    BarChartItem item;
    const int v = static_cast<int>(std::sin(i * 0.3) * 900);
    item.segments[v] = {v >= 0 ? 0xFFEA2827 : 0xFF26DE5B, 0};
    item.x_label = L"05-" + std::to_wstring(i % 30 + 1);
    item.value_text = std::to_wstring(v);
    item.tip = L"tip";
    data.items.push_back(item);
  }
  for (const wchar_t* name : {L"上涨", L"平盘", L"下跌"}) {
    BarChartLegendEntry e;
    e.marker_size = 8;
    e.name = name;
    e.value = L"1234";
    e.color = 0xFFEA2827;
    e.name_color = L"#8A9099";
    e.value_color = L"#EA2827";
    data.legend.push_back(e);
  }
  s.Get<CBarChartUI>()->data = data;
  PaintEach(state, &s);
}
BENCHMARK(BM_BarChart60WithLegend)->Unit(benchmark::kMillisecond);

// Figure: money-flow chart, 50 bars with value and x labels and a selected
// bar, one paint (goal <= 5 ms).
void BM_MoneyFlowChart50(benchmark::State& state) {
  Stage s(1100, 300,
          L"<BarChartEx name=\"c\" titletext=\"主力净流入\" clickenable=\"true\" "
          L"textcolor1=\"#FFEA2827\" textcolor2=\"#FF26DE5B\" xrulecolor=\"#FF2A2E35\"/>");
  BarChartExData data;
  for (int i = 0; i < 50; ++i) {
    BarChartExItem item;
    const double v = std::sin(i * 0.4) * 30;
    item.value = std::fabs(v);
    item.up = v > 0;
    item.color = item.up ? 0xFFA8302E : 0xFF1E8A44;
    item.value_text = std::to_wstring(static_cast<int>(v));
    item.x_label = L"板块";
    data.items.push_back(item);
  }
  auto* chart = s.Get<CBarChartExUI>();
  chart->SetData(data);
  chart->SelectFirstBar();
  PaintEach(state, &s);
}
BENCHMARK(BM_MoneyFlowChart50)->Unit(benchmark::kMillisecond);

std::vector<TreeMapItem> Blocks30x20() {
  std::vector<TreeMapItem> items;
  for (int b = 0; b < 30; ++b) {
    TreeMapItem parent;
    parent.name = L"板块" + std::to_wstring(b);
    for (int k = 0; k < 20; ++k) {
      TreeMapItem leaf;
      const double change = std::sin(b * 7 + k * 1.3) * 5;
      leaf.value = change * 100;
      leaf.name = L"个股";
      leaf.label = L"+1.23%";
      leaf.color = change >= 0 ? 0xFFA5383D : 0xFF33914E;
      leaf.id = b * 100 + k;
      parent.value += std::fabs(leaf.value);
      parent.children.push_back(leaf);
    }
    items.push_back(parent);
  }
  return items;
}

// Figure: tree map layout alone, 30 blocks x 20 stocks: the squarified
// layout of the blocks and of each block's stocks (goal <= 2 ms).
void BM_TreeMapLayout30x20(benchmark::State& state) {
  const std::vector<TreeMapItem> items = Blocks30x20();
  std::vector<float> top;
  std::vector<std::vector<float>> inner;
  for (const TreeMapItem& b : items) {
    top.push_back(static_cast<float>(std::fabs(b.value)));
    inner.emplace_back();
    for (const TreeMapItem& l : b.children)
      inner.back().push_back(static_cast<float>(std::fabs(l.value)));
  }
  for (auto _ : state) {
    std::vector<TreeMapRect> blocks = SquarifyLayout(top, TreeMapRect{1200, 700, 0, 0});
    for (size_t i = 0; i < blocks.size(); ++i) {
      std::vector<TreeMapRect> leaves = SquarifyLayout(
          inner[i], TreeMapRect{blocks[i].w - 4, blocks[i].h - 15, blocks[i].x, blocks[i].y + 15});
      benchmark::DoNotOptimize(leaves.data());
    }
  }
}
BENCHMARK(BM_TreeMapLayout30x20)->Unit(benchmark::kMicrosecond);

// Figure: tree map paint, 30 blocks x 20 stocks with titles and texts
// (goal <= 16 ms).
void BM_TreeMapPaint30x20(benchmark::State& state) {
  Stage s(1200, 700, L"<TreeMap name=\"c\" titlefont=\"0\" contentfont=\"0\"/>");
  s.Get<CTreeMapUI>()->SetItems(Blocks30x20());
  PaintEach(state, &s);
}
BENCHMARK(BM_TreeMapPaint30x20)->Unit(benchmark::kMillisecond);

// |n| themes spread over the day, counts 1 ... 12, changes of both signs.
std::vector<StarItem> Themes(int n) {
  std::vector<StarItem> items;
  for (int i = 0; i < n; ++i) {
    StarItem item;
    item.id = std::to_wstring(i);
    item.name = L"题材" + std::to_wstring(i);
    item.time = 15 + (i * 37) % 240;
    item.count = 1 + (i * 13) % 12;
    item.change = static_cast<int>(std::sin(i) * 500);
    item.amount = 5'000'000'000LL + (i % 40) * 1'000'000'000LL;
    items.push_back(item);
  }
  return items;
}

// Figure: theme star chart, 200 bubbles with names, one paint (goal <= 8 ms).
void BM_StarChart200(benchmark::State& state) {
  Stage s(1000, 600, L"<SubjectStarPanel name=\"c\"/>");
  s.Get<CSubjectStarPanelUI>()->SetItems(Themes(200));
  PaintEach(state, &s);
}
BENCHMARK(BM_StarChart200)->Unit(benchmark::kMillisecond);

// Figure: the star chart repainted after the mouse moved onto another
// bubble (its colours and sizes change, the hovered one grows).
void BM_StarChart200HoverChange(benchmark::State& state) {
  Stage s(1000, 600, L"<SubjectStarPanel name=\"c\"/>");
  auto* chart = s.Get<CSubjectStarPanelUI>();
  chart->SetItems(Themes(200));
  s.Paint();
  size_t next = 0;
  for (auto _ : state) {
    const StarItem& target = chart->items[next++ % chart->items.size()];
    s.Event(DuiLib::UIEVENT_MOUSEMOVE, POINT{target.x, target.y});
    s.Paint();
  }
}
BENCHMARK(BM_StarChart200HoverChange)->Unit(benchmark::kMillisecond);

// Figure: ring progress at 76% (152 arc pieces) with title and number, one
// paint (goal <= 3 ms).
void BM_RingProgress(benchmark::State& state) {
  Stage s(200, 200,
          L"<RingProgress name=\"c\" value=\"76\" title=\"完成度\" begincolor=\"#FFFF983A\" "
          L"endcolor=\"#FFEA2827\"/>");
  PaintEach(state, &s);
}
BENCHMARK(BM_RingProgress)->Unit(benchmark::kMillisecond);

// Figure: the ring when its value changes before every paint, so the arc is
// drawn again each time (goal <= 3 ms).
void BM_RingProgressValueChanges(benchmark::State& state) {
  Stage s(200, 200,
          L"<RingProgress name=\"c\" value=\"76\" title=\"完成度\" begincolor=\"#FFFF983A\" "
          L"endcolor=\"#FFEA2827\"/>");
  auto* ring = s.Get<CRingProgressUI>();
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    ring->SetAttribute(L"value", odd ? L"75" : L"76");
    s.Paint();
  }
}
BENCHMARK(BM_RingProgressValueChanges)->Unit(benchmark::kMillisecond);

// Figure: dashboard gauge of 300 pixels with all eleven labels, one paint
// with the value changed (the dial kept, the needle drawn) (goal <= 3 ms).
void BM_DashboardGauge(benchmark::State& state) {
  Stage s(300, 300, L"<Dashboard name=\"c\" bkcolor=\"#FF15181E\" text=\"情绪指数 69\"/>");
  auto* gauge = s.Get<CDashboardUI>();
  s.Paint();
  int value = 0;
  for (auto _ : state) {
    gauge->SetValue(value++ % 100);
    s.Paint();
  }
}
BENCHMARK(BM_DashboardGauge)->Unit(benchmark::kMillisecond);

// Figure: the gauge when its maximum changes before every paint, so the dial
// (rings, band, ticks, labels) is drawn again each time (goal <= 3 ms).
void BM_DashboardGaugeMaximumChanges(benchmark::State& state) {
  Stage s(300, 300, L"<Dashboard name=\"c\" bkcolor=\"#FF15181E\" text=\"情绪指数 69\"/>");
  auto* gauge = s.Get<CDashboardUI>();
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    gauge->SetMaximum(odd ? 100 : 200);
    s.Paint();
  }
}
BENCHMARK(BM_DashboardGaugeMaximumChanges)->Unit(benchmark::kMillisecond);

// Figure: pie of 20 slices with a hole, one paint (goal <= 2 ms).
void BM_Pie20Slices(benchmark::State& state) {
  Stage s(300, 300,
          L"<ChartPie name=\"c\" hollow=\"true\" hollowradius=\"50\" hollowbkcolor=\"#FF15181E\" "
          L"bordercolor1=\"#FF2A2E35\" bordercolor2=\"#FF15181E\"/>");
  auto* pie = s.Get<CChartPieUI>();
  for (int i = 0; i < 20; ++i)
    pie->AddItem(L"s", 1 + i % 7, kColors[i % 10]);
  PaintEach(state, &s);
}
BENCHMARK(BM_Pie20Slices)->Unit(benchmark::kMillisecond);

// Figure: a header click on a list of 5,000 rows sorted stably by a float
// column (the largest lists of the tool panels); goal <= 3 ms.
struct SortRow {
  ItemVariantMap values;
};

void BM_StableSortFloatColumn(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> price(-10, 10);
  std::vector<SortRow> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    for (int key = 0; key < 8; ++key)
      rows[static_cast<size_t>(i)].values.Set(key, SortValue::Int(key));
    if (i % 20 != 0)  // A few rows without a value.
      rows[static_cast<size_t>(i)].values.Set(3, SortValue::Float(price(gen)));
  }
  std::vector<const SortRow*> order;
  for (const SortRow& r : rows)
    order.push_back(&r);
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;  // Each click turns the direction, as the header does.
    StableSortRows(&order, 3, ascending,
                   [](const SortRow* r) -> const ItemVariantMap& { return r->values; });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_StableSortFloatColumn)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A box that stops its clock at its first paint and answers at once.
class TimedBox : public CMsgBoxWnd {
 public:
  static std::chrono::steady_clock::time_point painted;

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CMsgBoxWnd::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == WM_PAINT && !done_) {
      done_ = true;
      painted = std::chrono::steady_clock::now();
      Close(0);
    }
    return r;
  }

 private:
  bool done_ = false;
};
std::chrono::steady_clock::time_point TimedBox::painted;

// The skin package beside the programs (bin/ of the build folder) and the
// display's windows when there is a display.
bool OpenSkinForBoxes(bool* on_display) {
  static bool gtk = std::getenv("DISPLAY") &&
                    winc::gtk::InstallGtkBackend() == winc::gtk::GtkInstallStatus::kInstalled;
  *on_display = gtk;
  static bool opened = [] {
    const std::filesystem::path zip =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" /
        "VSKARes.zip";
    static std::string bytes;
    if (!sysapi::ReadFileToString(zip.string(), &bytes) || bytes.empty() ||
        !DuiLib::CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size())))
      return false;
    DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
    rm->LoadResource(_T("index.xml"));
    rm->LoadLanguage(rm->GetXmlPath(_T("IDR_I18N_STRING_XML")));
    for (const app_controls::ControlClass& c : app_controls::DialogControlClasses())
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    return true;
  }();
  return opened;
}

// Message box: from the call that creates an OK/Cancel warning box with a
// sub title over a kit window to the end of its first paint (goal: at most
// 100 ms on Xvfb).
void BM_MsgBoxCreateToFirstPaint(benchmark::State& state) {
  bool on_display = false;
  if (!OpenSkinForBoxes(&on_display)) {
    state.SkipWithError("no skin package in bin/");
    return;
  }
  // The headless window layer paints only when asked to render.
  if (!on_display) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  state.SetLabel("display (GTK)");
  class Owner : public DuiLib::WindowImplBase {
   protected:
    DuiLib::CDuiString GetSkinFile() override {
      return L"<Window size=\"900,600\"><VerticalLayout bkcolor=\"#FF101216\"/></Window>";
    }
    LPCTSTR GetWindowClassName() const override { return L"BoxBenchOwner"; }
  } owner;
  owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 600);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TimedBox::painted = start;
    auto* box = new TimedBox;  // Frees itself once it has answered.
    const int result =
        box->ShowMessageBox(owner.GetHWND(), L"提示", L"删除自选分组", L"确定要删除该分组吗？",
                            kMsgBoxOkCancel, kMsgBoxIconWarning);
    benchmark::DoNotOptimize(result);
    if (TimedBox::painted == start) {
      state.SkipWithError("the box was not shown and painted");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(TimedBox::painted - start).count());
  }
  ::DestroyWindow(owner.GetHWND());
}
BENCHMARK(BM_MsgBoxCreateToFirstPaint)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
