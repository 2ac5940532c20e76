// LinearRectMap: a chart mapping for the drawing tools without a chart. Bars
// sit side by side from the pane's left edge, |bar| pixels each, with the
// keys first, first + step, ...; prices run linearly from |high| at the
// pane's top to |low| at its bottom. Off-screen answers are those of the
// K-line chart (-1). It counts redraws and tool-bar closes.
//
// The text form, for tools/draw_render:
//   linear:first=20240102,step=1,bar=8,bars=100,high=12,low=8,pane=0/0/800/400
// (every field optional; the defaults are those of LinearMapSpec).
#ifndef APP_CHARTS_TESTS_SUPPORT_LINEAR_RECT_MAP_H_
#define APP_CHARTS_TESTS_SUPPORT_LINEAR_RECT_MAP_H_

#include <cstdint>
#include <string>

#include "app/charts/drawing/rect_map_data.h"

struct LinearMapSpec {
  int64_t first = 1;
  int64_t step = 1;
  int bar = 8;
  int bars = 100;
  double high = 12;
  double low = 8;
  RECT pane{0, 0, 800, 400};
};

class LinearRectMap : public IRectMapData {
 public:
  explicit LinearRectMap(const LinearMapSpec& spec = LinearMapSpec(), HWND host = nullptr);

  // Parses the text form; false (|out| unchanged) on a malformed text.
  static bool Parse(const std::string& text, LinearMapSpec* out);

  int TimeToX(int64_t key) override;
  int64_t XToTime(int x) override;
  int BarsBetween(int x1, int x2) override;
  int PriceToY(double price) override;
  double PriceToYUnclamped(double price) override;
  double YToPrice(int y) override;
  void Redraw(const RECT* rect) override { ++redraws_; }
  HWND GetHostWnd() override { return host_; }
  void OnDrawToolBarClosed(int flag) override { closed_flag_ = flag; }

  const LinearMapSpec& spec() const { return spec_; }
  const RECT& pane() const { return spec_.pane; }
  void set_host(HWND host) { host_ = host; }
  int redraws() const { return redraws_; }
  int closed_flag() const { return closed_flag_; }
  // The key of bar |index| and the centre x of that bar.
  int64_t KeyOfBar(int index) const { return spec_.first + index * spec_.step; }
  int XOfBar(int index) const { return spec_.pane.left + index * spec_.bar + spec_.bar / 2; }

 private:
  int BarIndex(int x) const;

  LinearMapSpec spec_;
  HWND host_;
  int redraws_ = 0;
  int closed_flag_ = 0;
};

#endif  // APP_CHARTS_TESTS_SUPPORT_LINEAR_RECT_MAP_H_
