/*
 * Lays out one chart pane and paints its header, value scale, cursor label and indicators. Place
 * derives the inner rectangle from the outer one, and the header, the buttons and the pixel
 * mapping inherited from ZBPaneMap work from that. DrawScale does more than paint: it stores
 * bottom_remainder, which YOfValue and ValueAtY read, so in a sub-pane it has to run before
 * anything that must line up with its grid. The title, header values and label decimals come from
 * the first instance in moduls, while DrawIndicators goes through the whole list.
 */
#include "app/charts/indicators/zb_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/chart_texts.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_paint.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr wchar_t kLabelFace[] = L"微软雅黑";

// Selects a font for the life of the object.
class ScopedFont {
 public:
  // Keeps the previously selected font in old_, because the destructor must put it back before
  // deleting this one: a GDI object must not be deleted while it is selected in a DC.
  ScopedFont(HDC dc, int height) : dc_(dc), font_(ChartCreateFont(height, FW_NORMAL, kLabelFace)) {
    old_ = SelectObject(dc_, font_);
  }
  ~ScopedFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  // A copy would delete the same font handle a second time.
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// LineTo leaves out the end point, so the pixel at (x2, y2) itself is not drawn.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Changes ASCII letters only, so Chinese characters in an output name pass through untouched.
std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'a' && c <= L'z')
      c = static_cast<wchar_t>(c - L'a' + L'A');
  return s;
}

bool Contains(const char* text, const char* part) {
  return std::strstr(text, part) != nullptr;
}

// The size depends on the font selected in the DC at the moment of the call, so the header font
// has to be selected first.
SIZE Measure(HDC dc, const std::wstring& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Takes the rectangle by value because DrawTextW wants a writable one. The DC's text colour and
// background mode are put back afterwards.
void DrawLabel(HDC dc, RECT r, const std::wstring& text, COLORREF color, UINT format) {
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old = SetTextColor(dc, color);
  DrawTextW(dc, text.c_str(), -1, &r, format);
  SetTextColor(dc, old);
  SetBkMode(dc, old_mode);
}

}  // namespace

// The magnitude chooses the form, so -25000 is treated like 25000. The choice is made before
// rounding: 9999.999 with 2 decimals still takes the last branch and reads 10000.00. That branch
// first builds its own format, "%.2lf" for 2 decimals.
std::wstring ZBScaleLabel(double v, int decimals) {
  const double a = std::fabs(v);
  if (a >= 1000000)
    return FormatNumberWanYi(v);
  if (a >= 10000)
    return sysapi::FormatW(L"%.0lf", v);
  return sysapi::FormatW(sysapi::FormatW(L"%%.%dlf", decimals).c_str(), v);
}

// Only stores its arguments. The buttons come from SetUpButtons, which reads main, so main has to
// be set between the two.
_tagTREGION::_tagTREGION(DuiLib::CControlUI* target,
                         DuiLib::CControlUI* owner_control,
                         int kind,
                         int layout_variant)
    : chart_kind(kind), variant(layout_variant), owner(owner_control), notify_target(target) {}

// Creates the buttons with empty rectangles; PlaceButtons gives them their positions. It returns
// without effect when the owner has no window yet, so it can be called again later, and the
// created() tests keep a later call from making the buttons twice.
void _tagTREGION::SetUpButtons() {
  if (chart_kind != kZBChartTimeSharing || main || owner == nullptr || close_button.created() ||
      drop_button.created())
    return;
  DuiLib::CPaintManagerUI* pm = owner->GetManager();
  HWND host = pm != nullptr ? pm->GetPaintWindow() : nullptr;
  if (host == nullptr)
    return;
  // The click handler keeps a raw pointer to this pane, so the pane must stay at its address as
  // long as its buttons can be clicked.
  auto set_up = [this, host](ZBPaneButton* button, const wchar_t* normal, const wchar_t* hover,
                             const wchar_t* pressed, const wchar_t* tip) {
    button->Create(host, 0, 0, 0, 0, nullptr);
    button->SetText(L"");
    button->SetClickHandler(
        [this](int id, const wchar_t* caption) { OnZBButtonClick(id, caption); });
    button->SetImages(normal, hover, pressed);
    if (tip != nullptr)
      button->SetTipTextFromResource(tip);
  };
  set_up(&drop_button, L"kline\\images\\drop_normal.png", L"kline\\images\\drop_hover.png",
         L"kline\\images\\drop_hover.png", nullptr);
  if (variant == 1)
    return;
  set_up(&explain_button, L"kline\\images\\zbjs_nor.png", L"kline\\images\\zbjs_hover.png",
         L"kline\\images\\zbjs_sel.png", charttext::IDR_TEXT_KLINE_ZBSET_COMM);
  set_up(&close_button, L"kline\\images\\close_normal.png", L"kline\\images\\close_hover.png",
         L"kline\\images\\close_hover.png", charttext::IDR_TEXT_KLINE_SUBREGION_CLOSE);
}

// The offsets let the receiver of a click tell both the button and the pane from one number: pane
// 2 has the ids 2, 0x10002 and 0x80002.
void _tagTREGION::Renumber(int32_t i) {
  index = i;
  drop_button.id = i;
  explain_button.id = i + 0x10000;
  close_button.id = i + 0x80000;
}

void _tagTREGION::OnZBButtonClick(int id, const wchar_t*) {
  if (owner == nullptr || owner->GetManager() == nullptr)
    return;
  owner->GetManager()->SendNotify(notify_target, L"ZB_BTN_CLICK", static_cast<WPARAM>(id), 0, true);
}

// The strip runs from the outer top to the inner top. A time-sharing sub-pane leaves its first
// pixel row free, and the time-sharing main pane takes off again the 10 pixels Place added: with
// rc.top 0 and a top margin, inner.top is 30 and the header ends at 20.
void _tagTREGION::GetHeaderRect(RECT* out) const {
  out->left = rc.left;
  out->right = rc.right;
  out->top = rc.top + ((chart_kind == kZBChartTimeSharing && !main) ? 1 : 0);
  out->bottom = inner.top - ((chart_kind == kZBChartTimeSharing && main) ? 10 : 0);
}

// An area from x 0 to 800 gives an inner rectangle from 70 to 730, or from 150 when wide_left is
// set. An all-zero area, used for hidden panes, puts inner.right left of inner.left, which BarAtX
// answers with 0.
void _tagTREGION::Place(const RECT& area, bool top_margin_flag, bool wide_left_flag) {
  rc = area;
  top_margin = top_margin_flag;
  wide_left = wide_left_flag;
  inner.left = area.left + (wide_left ? 150 : 70);
  inner.top = area.top + (top_margin ? 20 : 0);
  inner.right = area.right - 70;
  inner.bottom = area.bottom;
  if (chart_kind == kZBChartTimeSharing && main)
    inner.top += 10;
  // Has to come last, since the header rectangle the buttons are centred in is taken from rc and
  // inner.
  PlaceButtons();
}

void _tagTREGION::PlaceButtons() {
  if (main)
    return;
  RECT h;
  GetHeaderRect(&h);
  const int x0 = h.right - 8 + header_x;
  // Centres a 12 pixel button: for a header from 1 to 20 the integer division gives 3, so the
  // button starts at 4.
  const int yc = (h.bottom - h.top - 12) / 2 + header_y + h.top;
  if (close_button.created())
    close_button.Move(x0 - 12, yc, 12, 12);
  // Placed relative to close_button.rect, so the close button must be moved first. The button gets
  // a size only when the first instance's formula has a description; otherwise it shrinks to
  // nothing.
  if (explain_button.created()) {
    const CalcFormulaRecord* record = nullptr;
    if (!moduls.empty() && ZBMgr::GetInstance()->self() != nullptr)
      record = ZBMgr::GetInstance()->self()->GetFormula(moduls[0]->kind, moduls[0]->name.c_str());
    const char* description = record != nullptr ? record->description : nullptr;
    if (description != nullptr && *description != '\0')
      explain_button.Move(close_button.rect.left - 82, yc, 74, 12);
    else
      explain_button.Move(0, 0, 0, 0);
  }
  if (drop_button.created())
    drop_button.Move(h.left + header_x + 8, yc, 12, 12);
}

// Without a cursor this is the last visible bar; with one, a selected bar wins over the bar under
// the mouse. The lower limit is 0, not begin, and an empty range (end 0) also gives 0, so callers
// must still check the result against the bar count.
int32_t _tagTREGION::ShownBar() const {
  const int32_t last = end - 1;
  int32_t bar = last;
  if (cursor_shown)
    bar = selected_bar != kZBNoIndex ? selected_bar : BarAtX(mouse.x);
  return std::max<int32_t>(0, std::min(bar, last));
}

std::vector<ZBHeaderItem> _tagTREGION::HeaderItems(HDC dc) const {
  std::vector<ZBHeaderItem> items;
  if (moduls.empty() || dc == nullptr)
    return items;
  RECT h;
  GetHeaderRect(&h);
  const ZBModul* m = moduls[0];
  const int32_t bar = ShownBar();
  int x = h.left + 10;
  // Values must end before this x; the title is not held to it.
  const int value_end = h.right - (main ? 80 : 40);
  // Title: the name, then the parameters above 0.
  std::string title = m->name == "\xD6\xF7\xC1\xA6\xBF\xD8\xC5\xCC\xB8\xB1"  // 主力控盘副
                          ? "\xD6\xF7\xC1\xA6\xBF\xD8\xC5\xCC"               // 主力控盘
                          : m->name;
  if (m->kernel != nullptr) {
    int32_t count = 0;
    CalcParamEntry** params = m->kernel->GetParams(&count);
    bool first = true;
    for (int32_t i = 0; i < count; ++i) {
      const float value = params[i]->value;
      // The cast truncates, so a parameter of 0.5 counts as 0 and is left out. Values 12, 26 and 9
      // give "(12,26,9) ".
      const int v = static_cast<int>(value);
      if (v <= 0)
        continue;
      title += sysapi::FormatA(first ? "(%d" : ",%d", v);
      first = false;
    }
    if (!first)
      title += ") ";
  }
  ZBHeaderItem title_item;
  title_item.text = sysapi::GbkToWide(title);
  const SIZE title_size = Measure(dc, title_item.text);
  title_item.color = ChartColor(kChartAxisText);
  title_item.rect = RECT{x, h.top, x + title_size.cx + 2, h.bottom};
  items.push_back(title_item);
  x += title_size.cx + 13;
  // Values of the outputs at the bar shown.
  int32_t count = 0;
  const CalcOutputDesc* descs = m->Descriptors(&count);
  // Output values are valid only below bar_count, so for a bar outside it the header keeps just
  // the title.
  if (descs == nullptr || bar < 0 || bar >= m->bar_count)
    return items;
  const std::vector<COLORREF> colors = ZBOutputColors(descs, count);
  // With 2 decimals this becomes "%s : %.2lf", so an output MA5 at 10.5 reads "MA5 : 10.50".
  const std::wstring format = sysapi::FormatW(L"%%s : %%.%dlf", m->decimals);
  bool have_previous = false;
  uint32_t previous_group = 0;
  for (int32_t k = 0; k < count; ++k) {
    const CalcOutputDesc& d = descs[k];
    if (d.directive != 0 || m->outputs[k].empty())
      continue;
    const float v = m->outputs[k][bar];
    if (ZBIsNoValue(v) || Contains(d.name, "DUMP") || Contains(d.name, "IFF"))
      continue;
    const uint32_t group = d.groupId;
    // Of neighbouring outputs with the same group id, one value is shown. An output skipped above
    // does not set previous_group, so the next one of its group can take its place.
    if (have_previous && group == previous_group)
      continue;
    have_previous = true;
    previous_group = group;
    ZBHeaderItem item;
    item.text = Upper(sysapi::FormatW(format.c_str(), sysapi::GbkToWide(d.name).c_str(), v));
    const SIZE size = Measure(dc, item.text);
    // Stops at the first value that does not fit instead of trying shorter ones after it, so no
    // value is missing from the middle.
    if (x + size.cx > value_end)
      break;
    item.color = colors[k];
    // Colour sticks are coloured by value, not by output: above 0.001 rise, otherwise fall, zero
    // included.
    if (d.style == kLineStyleColorStick)
      item.color = ChartColor(v > 0.001f ? kChartRise : kChartFall);
    item.rect = RECT{x, h.top, x + size.cx + 2, h.bottom};
    items.push_back(item);
    x += size.cx + 13;
  }
  return items;
}

void _tagTREGION::DrawHeader(HDC dc) {
  if (moduls.empty() || dc == nullptr)
    return;
  RECT h;
  GetHeaderRect(&h);
  FillSolid(dc, h, ChartColor(kChartHeaderBack));
  Line(dc, h.left, h.bottom - 1, h.right, h.bottom - 1, ChartColor(kChartHeaderLine));
  if (!main)
    Line(dc, h.left, h.top, h.right, h.top, ChartColor(kChartHeaderLine));
  // Must be selected before HeaderItems is called, because the item rectangles are measured with
  // it.
  ScopedFont font(dc, 12);
  for (const ZBHeaderItem& item : HeaderItems(dc))
    DrawLabel(dc, item.rect, item.text, item.color, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// Splits the height into equal rows of at least 20 pixels and keeps the leftover in
// bottom_remainder. A height of 113 gives 5 rows of 22 and a remainder of 3, so the top grid line
// lies 3 pixels below inner.top, where YOfValue puts the maximum.
void _tagTREGION::DrawScale(HDC dc) {
  if (main || moduls.empty() || dc == nullptr)
    return;
  const int height = inner.bottom - inner.top;
  if (height <= 20)
    return;
  const int rows = height / 20;
  const int step = height / rows;
  bottom_remainder = height - step * rows;
  // Recognises the wide left margin set by Place; the grid then continues to the left in a second
  // colour.
  const bool wide = inner.left - rc.left == 150;
  for (int k = 1; k <= rows; ++k) {
    const int y = inner.bottom - k * step;
    Line(dc, inner.left, y, inner.right, y, ChartColor(kChartGrid));
    if (wide)
      Line(dc, rc.left + 70, y, inner.left, y, ChartColor(kChartGrid2));
  }
  const bool ranged = HasRange();
  const double span = ranged ? max - min : 0;
  // Worked out from the height less the remainder, unlike the scale field, so that labels agree
  // with the grid lines. For a range of 10 to 20 on 110 pixels it is 11 pixels per unit, and the
  // line at 44 pixels reads 14.
  const double scale_here = span == 0 ? 0 : (height - bottom_remainder) / span;
  const int decimals = moduls[0]->decimals;
  ScopedFont font(dc, 12);
  for (int k = 0; k <= rows; ++k) {
    double v = 0;
    int top = 0;
    // The bottom label sits above its line and the top one hangs from inner.top, which keeps both
    // inside the pane; those between are centred on their lines.
    if (k == 0) {
      top = inner.bottom - 12;
      v = ranged ? min : 0;
    } else if (k == rows) {
      top = inner.top;
      v = ranged ? max : 0;
    } else {
      top = inner.bottom - k * step - 6;
      v = (ranged && scale_here != 0) ? k * step / scale_here + min : 0;
    }
    DrawLabel(dc, RECT{rc.left, top, rc.left + 65, top + 12}, ZBScaleLabel(v, decimals),
              ChartColor(kChartAxisText), DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  }
}

// A selected bar gets just the vertical line. The horizontal line and the value box need a free
// mouse inside the inner rectangle, and the box is drawn even when draw_lines is false.
void _tagTREGION::DrawCursorLabel(HDC dc, COLORREF color, bool draw_lines) {
  if (moduls.empty() || dc == nullptr)
    return;
  int x = inner.left;
  // Right of the last visible bar the vertical line stays on that bar.
  if (selected_bar == kZBNoIndex)
    x = end > begin ? std::min<int>(mouse.x, XOfBar(end - 1)) : inner.left;
  else
    x = XOfBar(selected_bar);
  HPEN pen = CreatePen(PS_DASHDOT, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  if (draw_lines) {
    MoveToEx(dc, x, inner.top, nullptr);
    LineTo(dc, x, inner.bottom);
  }
  const bool inside = mouse.x >= inner.left && mouse.x < inner.right && mouse.y >= inner.top &&
                      mouse.y < inner.bottom;
  if (selected_bar == kZBNoIndex && inside) {
    if (draw_lines) {
      MoveToEx(dc, inner.left, mouse.y, nullptr);
      LineTo(dc, inner.right, mouse.y);
    }
    // Centres the 18 pixel box on the mouse but keeps it in the pane; if the pane is lower than
    // the box, inner.top wins.
    const int top = std::max<int>(inner.top, std::min<int>(mouse.y - 9, inner.bottom - 18));
    const RECT box{rc.left, top, rc.left + 74, top + 18};
    FillSolid(dc, box, ChartColor(kChartCursorLabel));
    ScopedFont font(dc, 12);
    DrawLabel(dc, RECT{box.left, box.top, box.right - 4, box.bottom},
              ZBScaleLabel(ValueAtY(mouse.y), moduls[0]->decimals), RGB(255, 255, 255),
              DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Instances are drawn in list order, so later ones paint over earlier ones.
void _tagTREGION::DrawIndicators(HDC dc) {
  for (ZBModul* m : moduls)
    ZBDrawIndicator(dc, *this, m);
}
