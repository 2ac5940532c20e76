// The chart classes as the program registers them, and every chart drawn
// with empty, flat, one-point and out-of-range data at ordinary, tiny and
// empty sizes: no division by zero reaches an int (the sanitizer build
// reports float-to-int overflow) and nothing is drawn outside the control.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/bar_chart_ui.h"
#include "app/controls/chart_controls.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/dashboard_ui.h"
#include "app/controls/line_chart_ex_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/polygon_label_ui.h"
#include "app/controls/ring_progress_ui.h"
#include "app/controls/subject_star_panel_ui.h"
#include "app/controls/tests/test_util.h"
#include "app/controls/tree_map_ui.h"

namespace {

using charts_test::Scene;

// Checks the registration table twice: by calling each entry's create function, and then by
// letting a layout make the controls from their tags.
TEST(ChartControlsTest, TwelveClassesCreateControlsOfTheirOwnClass) {
  const std::vector<app_controls::ControlClass>& classes = app_controls::ChartControlClasses();
  ASSERT_EQ(12u, classes.size());
  std::set<std::wstring> names;
  std::wstring layout;
  for (const app_controls::ControlClass& c : classes) {
    // Narrows character by character, which holds because the class names are plain ASCII.
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    names.insert(c.name);
    // The test owns what create returns, so each control is destroyed at the end of its turn.
    std::unique_ptr<DuiLib::CControlUI> control(c.create());
    ASSERT_NE(nullptr, control);
    // "C" + tag + "UI"; the class text drops the "C".
    std::wstring name = c.name;
    EXPECT_EQ(name.substr(1), control->GetClass());
    // Cuts the leading "C" and the trailing "UI", three characters in all: "CBarChartUI" has 11,
    // so 8 are taken from index 1, giving "BarChart".
    const std::wstring tag = name.substr(1, name.size() - 3);
    layout += L"<" + tag + L" name=\"" + tag + L"\" height=\"40\"/>";
  }
  // Comparing sets also catches a doubled name: twelve entries with one repeated would leave only
  // eleven names.
  EXPECT_EQ(
      (std::set<std::wstring>{L"CChartPieUI", L"CBarChartUI", L"CBarChartExUI", L"CDashboardUI",
                              L"CPolygonLabelUI", L"CPolygonMultiLabelUI", L"CTreeMapUI",
                              L"CLineChartUI", L"CLineChartExUI", L"CLineChartValSExUI",
                              L"CSubjectStarPanelUI", L"CRingProgressUI"}),
      names);
  // A layout naming the twelve tags gets the twelve controls.
  Scene s(400, 600, layout);
  // The layout gave each control its tag as its name, so the same cut of the class name finds it
  // again. Twelve rows of 40 take 480 of the scene's 600 pixels.
  for (const app_controls::ControlClass& c : classes) {
    std::wstring tag = std::wstring(c.name).substr(1, wcslen(c.name) - 3);
    DuiLib::CControlUI* control = s.pm.FindControl(tag.c_str());
    ASSERT_NE(nullptr, control) << tag.size();
    EXPECT_EQ(std::wstring(c.name).substr(1), control->GetClass());
  }
  s.Render();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Finite as a double, but far beyond what a float or an int can hold, so an unclamped conversion
// of it overflows.
constexpr double kHuge = 1e300;

// One way to fill a chart.
struct Fill {
  // Goes into the failure trace together with the tag and the size.
  const char* label;
  // Runs after the scene is built, since it looks the chart up by name in that scene.
  std::function<void(Scene&)> apply;
};

// Builds a map with one line, keyed by its colour. An empty vector still gives the line, only
// without points, which is a different case from no line at all.
LineChartLineMap Line(std::vector<double> values) {
  std::vector<LineChartPoint> points;
  for (double v : values) {
    LineChartPoint p;
    p.value = v;
    p.label = L"x";
    points.push_back(p);
  }
  return {{0xFFEA2827, points}};
}

template <class T>
T* Chart(Scene& s) {
  // The cast is unchecked: T must be the class, or a base of the class, that the scene's tag
  // created under the name "c".
  return static_cast<T*>(s.pm.FindControl(L"c"));
}

// Chooses the cases by tag. A tag without a branch gives an empty vector, which the table test
// rejects, so a newly registered chart class fails until it has cases here.
std::vector<Fill> Fills(const std::wstring& tag) {
  std::vector<Fill> out;
  // Shared by the three line charts. The inner lambda copies the values because it runs after this
  // function has returned; a reference would dangle.
  auto line_like = [&](std::vector<double> values, const char* label) {
    out.push_back({label, [values](Scene& s) {
                     auto* c = Chart<CLineChartUI>(s);
                     LineChartHeader h;
                     for (size_t i = 0; i < values.size(); ++i)
                       h.x_labels.push_back(L"x");
                     // Labels, points and tips all get the same count, so only the values vary
                     // between the cases.
                     c->SetData(h, Line(values), std::vector<std::wstring>(values.size(), L"tip"));
                     // Only the classes that have a marker get one. It is shown at slot 0 even for
                     // the empty line, where no point exists to carry it.
                     if (auto* ex = dynamic_cast<CLineChartExUI*>(c)) {
                       ex->marker_shown = true;
                       ex->marker_slot = 0;
                       ex->marker_values[0xFFEA2827][0] = values.empty() ? 0 : values[0];
                     }
                     if (auto* v = dynamic_cast<CLineChartValSExUI*>(c)) {
                       v->include_zero = false;
                       // The key must be the colour that Line uses, as that is how the series is
                       // identified.
                       v->SetSeriesOrderMap({{0xFFEA2827, 1}});
                     }
                   }});
  };
  if (tag == L"LineChart" || tag == L"LineChartEx" || tag == L"LineChartValSEx") {
    // Nothing is set, so the chart is drawn just as the layout created it.
    out.push_back({"no lines", [](Scene&) {}});
    line_like({}, "an empty line");
    line_like({kLineChartNoValue, kLineChartNoValue}, "no values");
    // A single point has no interval: the count minus one is 0 as a divisor for the horizontal
    // step.
    line_like({5}, "one point");
    // The largest value minus the smallest is 0, the divisor of a vertical scale.
    line_like({5, 5, 5}, "flat");
    line_like({0, 0}, "flat at zero");
    line_like({-3, -3}, "flat negative");
    line_like({-5, 0, -1}, "not positive");
    // The span is 2e300, still finite as a double, so a scale can be computed but its raw values
    // fit no pixel type.
    line_like({kHuge, -kHuge}, "huge");
    // NaN comes first on purpose: comparisons with it are false, so a minimum or maximum started
    // from the first value would never move off it. It becomes the marker value too.
    line_like({kNaN, 1, 2}, "not a number");
  } else if (tag == L"BarChart") {
    // The inner lambda captures by copy, as it outlives this function. Each key makes one item
    // with a single segment, and the first key doubles as the reference value, 0 when there are
    // none.
    auto bar = [&](double lo, double hi, std::vector<int32_t> keys, const char* label) {
      out.push_back({label, [=](Scene& s) {
                       BarChartData d;
                       d.minimum = lo;
                       d.maximum = hi;
                       d.reference_value = keys.empty() ? 0 : keys[0];
                       for (int32_t k : keys) {
                         BarChartItem item;
                         item.segments[k] = {0xFFEA2827, 0xFF26DE5B};
                         item.value_text = L"1";
                         item.x_label = L"label";
                         d.items.push_back(item);
                       }
                       // The legend entry is added in every case, so the legend is drawn even with
                       // no items.
                       BarChartLegendEntry e;
                       e.marker_size = 8;
                       e.name = L"n";
                       e.value = L"v";
                       d.legend.push_back(e);
                       Chart<CBarChartUI>(s)->data = d;
                     }});
    };
    bar(0, 1000, {}, "no items");
    // Both ends of the range are 5, so the range is 0 while an item still has to be placed in it.
    bar(5, 5, {5}, "one item, flat range");
    bar(0, 0, {0, 0}, "flat at zero");
    bar(-kHuge, kHuge, {1, -1}, "huge range");
    bar(kNaN, 1, {1}, "not a number");
    // At the widest size, 300 pixels, 500 items get 0.6 of a pixel each, which integer division
    // turns into 0.
    bar(0, 1000, std::vector<int32_t>(500, 10), "more items than pixels");
  } else if (tag == L"BarChartEx") {
    auto bars = [&](std::vector<double> values, const char* label) {
      out.push_back({label, [=](Scene& s) {
                       BarChartExData d;
                       for (size_t i = 0; i < values.size(); ++i) {
                         BarChartExItem item;
                         item.value = values[i];
                         // Items alternate by index, starting with up, so data with two or more
                         // bars draws both kinds.
                         item.up = i % 2 == 0;
                         item.value_text = L"1";
                         item.content = L"内容";
                         item.tip = L"tip";
                         d.items.push_back(item);
                       }
                       Chart<CBarChartExUI>(s)->SetData(d);
                       // Also called with no items, so selecting has to cope with an empty chart.
                       Chart<CBarChartExUI>(s)->SelectFirstBar();
                     }});
    };
    bars({}, "no items");
    bars({0, 0, 0}, "all zero");
    bars({-5, -1}, "all negative");
    bars({5}, "one bar");
    bars({kHuge, 1}, "huge");
    // At a width of 300 each bar has one pixel at most; at 12 there are 25 bars to a pixel.
    bars(std::vector<double>(300, 1), "more bars than pixels");
  } else if (tag == L"ChartPie") {
    out.push_back({"no slices", [](Scene&) {}});
    // The values 0, -1 and 1 add up to 0, so a plain sum would leave a zero divisor for the
    // shares.
    out.push_back({"zero and negative slices", [](Scene& s) {
                     Chart<CChartPieUI>(s)->AddItem(L"a", 0, 0xFFEA2827);
                     Chart<CChartPieUI>(s)->AddItem(L"b", -1, 0xFF26DE5B);
                     Chart<CChartPieUI>(s)->AddItem(L"c", 1, 0xFF26DE5B);
                   }});
  } else if (tag == L"TreeMap") {
    out.push_back({"no items", [](Scene&) {}});
    out.push_back({"zero weights", [](Scene& s) {
                     TreeMapItem a, b;
                     // The second item has children, so the nested level is laid out from default
                     // items as well.
                     b.children = {TreeMapItem(), TreeMapItem()};
                     Chart<CTreeMapUI>(s)->items = {a, b};
                   }});
    out.push_back({"huge and tiny", [](Scene& s) {
                     TreeMapItem a, b, c;
                     // 1e38 still fits a float, but its ratio to 1e-38 is 1e76, which does not.
                     // The NaN item would spoil a total that simply adds it.
                     a.value = 1e38;
                     b.value = 1e-38;
                     c.value = kNaN;
                     Chart<CTreeMapUI>(s)->items = {a, b, c};
                   }});
  } else if (tag == L"SubjectStarPanel") {
    // Pairs the extreme item with a default one, so the axes have to span from the defaults to the
    // extremes.
    auto modes = [&](int x, int y, int size, const char* label) {
      out.push_back({label, [=](Scene& s) {
                       auto* c = Chart<CSubjectStarPanelUI>(s);
                       StarItem far;
                       far.time = 100000;
                       // This is 1073741824; doubling it already overflows a 32-bit int.
                       far.count = 1 << 30;
                       far.rank = -5;
                       far.change = 1 << 30;
                       far.amount = std::numeric_limits<int64_t>::max();
                       c->SetItems({far, StarItem()});
                       c->SetModes(x, y, size);
                     }});
    };
    out.push_back({"no items", [](Scene& s) { Chart<CSubjectStarPanelUI>(s)->SetModes(2, 2, 0); }});
    modes(0, 1, 1, "time and count, extreme values");
    modes(2, 2, 0, "ranks, extreme values");
  } else if (tag == L"Dashboard") {
    out.push_back({"defaults", [](Scene&) {}});
    out.push_back({"huge value", [](Scene& s) { Chart<CDashboardUI>(s)->SetValue(kHuge); }});
    // Dividing by 1e-300 turns even a small value into a number no int can hold: 1 becomes 1e300.
    out.push_back({"tiny maximum", [](Scene& s) { Chart<CDashboardUI>(s)->SetMaximum(1e-300); }});
  } else if (tag == L"RingProgress") {
    out.push_back({"defaults", [](Scene&) {}});
    out.push_back(
        {"full", [](Scene& s) { Chart<CRingProgressUI>(s)->SetAttribute(L"value", L"100"); }});
  } else if (tag == L"PolygonMultiLabel") {
    out.push_back({"none", [](Scene&) {}});
    // The huge and the NaN value share the control with an ordinary 1, so a sum or a maximum over
    // them is affected as well.
    out.push_back({"huge", [](Scene& s) {
                     Chart<CPolygonMultiLabelUI>(s)->SetPolygons(
                         {{kHuge, 0xFFEA2827}, {1, 0xFF666666}, {kNaN, 0xFF61C869}}, true);
                   }});
  } else if (tag == L"PolygonLabel") {
    // The horizontal padding adds up to 1000 against a widest control of 300, so the width left
    // for clipping is -700.
    out.push_back({"padding wider than the label", [](Scene& s) {
                     Chart<CPolygonLabelUI>(s)->SetAttribute(L"clippadding", L"500,0,500,0");
                   }});
  }
  return out;
}

// Every class is run with each of its fills at each size, in a fresh scene, so no state carries
// over between combinations.
TEST(ChartDataTableTest, EmptyFlatAndExtremeDataDrawInsideTheControl) {
  struct Size {
    int w, h;
  };
  // Ordinary, tiny and thin; the chart sits at (20, 20) in a larger scene.
  const Size kSizes[] = {{300, 200}, {12, 8}, {1, 1}, {1, 300}};
  for (const app_controls::ControlClass& cls : app_controls::ChartControlClasses()) {
    const std::wstring tag = std::wstring(cls.name).substr(1, wcslen(cls.name) - 3);
    const std::vector<Fill> fills = Fills(tag);
    ASSERT_FALSE(fills.empty()) << tag.size();
    for (const Fill& fill : fills) {
      for (const Size& size : kSizes) {
        SCOPED_TRACE(std::string(tag.begin(), tag.end()) + ": " + fill.label + " at " +
                     std::to_string(size.w) + "x" + std::to_string(size.h));
        // The 20-pixel row and the 20-pixel spacer put the chart at (20, 20). The largest extents
        // end at 320, well inside the 400 by 400 scene.
        Scene s(400, 400,
                L"<HorizontalLayout height=\"20\"/><HorizontalLayout><Control width=\"20\"/><" +
                    tag + L" name=\"c\" width=\"" + std::to_wstring(size.w) + L"\" height=\"" +
                    std::to_wstring(size.h) + L"\" bkcolor=\"#FF1B1E24\"/></HorizontalLayout>");
        ASSERT_NE(nullptr, s.pm.FindControl(L"c"));
        fill.apply(s);
        // Painted once before the events, so they meet a chart that already has its layout and its
        // data drawn.
        s.Render();
        DuiLib::TEventUI e;
        // Half of a 1-pixel side rounds to 0, giving (20, 20), which is still inside the chart.
        e.ptMouse = POINT{20 + size.w / 2, 20 + size.h / 2};
        // The events go straight to the control. Leave comes last, so the second render shows the
        // chart after the pointer has gone.
        for (int type : {DuiLib::UIEVENT_DBLCLICK, DuiLib::UIEVENT_MOUSEMOVE,
                         DuiLib::UIEVENT_BUTTONUP, DuiLib::UIEVENT_MOUSELEAVE}) {
          e.Type = type;
          s.pm.FindControl(L"c")->Event(e);
        }
        s.Render();
        // Delivers what the events queued while the scene and its control still exist.
        s.pm.ProcessAsyncNotify();
        // Far corners of the scene stay the background: nothing spilled.
        EXPECT_EQ(0x101216u, s.Color(399, 399));
        // The first probe lies beyond the chart on both axes, this one level with the empty row
        // above it.
        EXPECT_EQ(0x101216u, s.Color(399, 5));
      }
    }
  }
}

}  // namespace
