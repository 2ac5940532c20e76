// The chart's side of the event marks: the shown stock's entries of the
// shared mark tables, the per-stock mark lists of the web API, the
// highlighted bars, the dragon-tiger details, clicks and hover on the
// marks, and their refresh.
#include <algorithm>
#include <map>
#include <memory>

#include "app/charts/drawing/draw_image.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/kline/kline_chart.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/not_available.h"
#include "base/param_builder.h"
#include "base/time_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace kline {
namespace {

// These values index m_bMarkSwitch, so their order is the layout of that array. kLhxw gates the
// dragon-tiger label and kLhxj its star; kSmbd gates the two private-fund icons and kNsmbd the
// third one. kGmbd, kGgbd, kDzjy and kDybg gate public funds, executives, block trades and
// research reports.
enum MarkSwitch { kLhxw = 0, kLhxj, kSmbd, kNsmbd, kGmbd, kGgbd, kDzjy, kDybg };

// Left and top edges count as inside, right and bottom do not: a box from 90 to 110 takes x 90 to
// 109. A zeroed RECT therefore holds no point, and that is how a cleared mark stops taking clicks.
bool Holds(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

std::wstring SkinText(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).GetData();
}

// The installed private-fund change window (SetSiMuFrameOpener).
SiMuFrameOpener& SiMuOpener() {
  // A function-local static is built at the first call, so an opener can be installed before
  // anything has used it. It stays empty until then, and callers test it before the call. The four
  // accessors below work the same way.
  static SiMuFrameOpener opener;
  return opener;
}

SmHoverOpener& HoverOpener() {
  static SmHoverOpener opener;
  return opener;
}

LhbDetailsOpener& LhbOpener() {
  static LhbDetailsOpener opener;
  return opener;
}

ManagerFrameOpener& ManagerOpener() {
  static ManagerFrameOpener opener;
  return opener;
}

PublicOfferingOpener& PublicOpener() {
  static PublicOfferingOpener opener;
  return opener;
}

// The windows a mark opens: the web pages go to the main panel's web tags,
// the dragon-tiger details, the private-fund change, executive
// holding-change and public-fund report windows to the openers the program
// installed.
class ProgramMarkFrames : public IKLineMarkFrames {
 public:
  void ShowLongHuBang(const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp) override {
    if (LhbOpener()) {
      LhbOpener()(rsp);
      return;
    }
    // Only a program that installed no opener (a tool, a test) gets here.
    fw::log::LogWarning(L"[KLineMarkClick] dragon-tiger details: no window installed");
  }
  void NotifyPublicOffering(const std::wstring& code, int32_t date) override {
    fw::log::LogInfo(L"[KLineMarkClick] public offering %s %d", code.c_str(), date);
    if (PublicOpener())
      PublicOpener()(code, date);
  }
  // Forwards with a null chart, so an installed opener must cope with a call that names no chart.
  void ShowManagerFrame(int mode,
                        int32_t date,
                        const std::wstring& code,
                        const std::wstring& title,
                        const std::wstring& subtitle,
                        const std::wstring& date_text) override {
    ShowManagerFrameFor(nullptr, mode, date, code, title, subtitle, date_text);
  }
  // The title, subtitle and date text are dropped here; the opener gets the chart, mode, date and
  // code and has to derive its own headings.
  void ShowManagerFrameFor(CKLineChartPanelUI* chart,
                           int mode,
                           int32_t date,
                           const std::wstring& code,
                           const std::wstring&,
                           const std::wstring&,
                           const std::wstring&) override {
    fw::log::LogInfo(L"[KLineMarkClick] ManagerFrame mode %d %s %d", mode, code.c_str(), date);
    if (ManagerOpener())
      ManagerOpener()(chart, mode, date, code);
  }
  // Like ShowManagerFrame, this reaches the opener with a null chart.
  void ShowSiMuFrame(int kind,
                     int32_t date,
                     int32_t count,
                     const std::wstring& code,
                     int market) override {
    ShowSiMuFrameFor(nullptr, kind, date, count, code, market);
  }
  void ShowSiMuFrameFor(CKLineChartPanelUI* chart,
                        int kind,
                        int32_t date,
                        int32_t count,
                        const std::wstring& code,
                        int market) override {
    fw::log::LogInfo(L"[KLineMarkClick] SiMuFrame kind %d %d/%s %d %d", kind, market, code.c_str(),
                     date, count);
    if (SiMuOpener())
      SiMuOpener()(chart, kind, date, count, code, market);
  }
  bool OpenWebPage(int kind,
                   int sub_kind,
                   const std::wstring& title,
                   const std::wstring& url) override {
    global::IPageTagHandler* pages = global::MainPanelPageHandler();
    fw::log::LogInfo(L"[KLineMarkClick] page %d/%d %s %s%s", kind, sub_kind, title.c_str(),
                     mainpanel::RedactForLog(url).c_str(), pages ? L"" : L": no main panel");
    // The null test has to come first, as the log line above also runs when there is no main
    // panel. The result is then false and no page opens.
    return pages != nullptr &&
           pages->ShowWebTagPanel(static_cast<global::MainWeblayoutType>(kind),
                                  static_cast<global::WebLayoutType>(sub_kind), title, url);
  }
  // The program installs its pop-up (SetSmHoverOpener); without one a
  // hover shows nothing.
  void ShowSmHover(const SmHoverItem*) override {}
};

}  // namespace

// Replaces the opener set before; an empty one turns the window off again, because each use tests
// the opener first. The other setters below behave alike.
void SetSiMuFrameOpener(SiMuFrameOpener opener) {
  SiMuOpener() = std::move(opener);
}

void SetSmHoverOpener(SmHoverOpener opener) {
  HoverOpener() = std::move(opener);
}

void SetLhbDetailsOpener(LhbDetailsOpener opener) {
  LhbOpener() = std::move(opener);
}

void SetManagerFrameOpener(ManagerFrameOpener opener) {
  ManagerOpener() = std::move(opener);
}

void SetPublicOfferingOpener(PublicOfferingOpener opener) {
  PublicOpener() = std::move(opener);
}

// One stateless object serves every caller; the openers it uses live in the accessors above, so
// installing one later takes effect at once.
IKLineMarkFrames& ProgramMarkFramesOf() {
  static ProgramMarkFrames frames;
  return frames;
}

void CKLineChartPanelUI::SetHighlightDates(int32_t colour, const std::vector<int32_t>& dates) {
  // The callers give 0xRRGGBB; the painter's colours are opaque 0xAARRGGBB.
  m_clrHighlight = 0xFF000000u | (static_cast<uint32_t>(colour) & 0x00FFFFFFu);
  // The set sorts the dates and merges duplicates, so callers may pass them in any order and
  // repeat them.
  m_setHighlightDates = std::set<int32_t>(dates.begin(), dates.end());
  m_bRedrawAll = true;
  Invalidate();
}

// Sets the full-redraw flag together with the invalidation, as SetHighlightDates does, for a
// change in the marks rather than in the bars.
void CKLineChartPanelUI::MarksChanged() {
  m_bRedrawAll = true;
  Invalidate();
}

// --- Placement and icons -----------------------------------------------------------

namespace {

// A left or top of 0 counts as not placed, which covers the zeroed RECT of a mark that never got a
// position or was cleared when it left the window.
bool IsPlaced(const RECT& rc) {
  return rc.left != 0 && rc.top != 0;
}

// The skin image at |path|, loaded once per process (null when missing).
Gdiplus::Image* MarkImage(const wchar_t* path) {
  // A failed load is stored as null under its path too, so a missing image is looked for once and
  // not at every paint.
  static std::map<std::wstring, std::shared_ptr<Gdiplus::Image>> cache;
  auto it = cache.find(path);
  if (it == cache.end())
    it = cache.emplace(path, drawing::LoadSkinImage(path)).first;
  // The cache keeps ownership; callers must not delete the image.
  return it->second.get();
}

// Only the left and top of the rectangle are used: the image is drawn unscaled to the box, whose
// width and height matter for hit tests alone.
void DrawMarkImage(HDC hdc, const RECT& rc, const wchar_t* path) {
  if (!IsPlaced(rc))
    return;
  if (Gdiplus::Image* image = MarkImage(path)) {
    Gdiplus::Graphics g(hdc);
    g.DrawImage(image, static_cast<INT>(rc.left), static_cast<INT>(rc.top));
  }
}

void DrawMarkText(HDC hdc, const RECT& rc, const wchar_t* text, int rgb) {
  if (!IsPlaced(rc))
    return;
  // The drawing call takes a writable RECT pointer, so it gets a copy and the stored hit rectangle
  // cannot change.
  RECT r = rc;
  ChartDrawText(hdc, &r, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, rgb);
}

}  // namespace

// Places the marks of one bar: c is the centre x, yHigh and yLow the vertical ends of the bar.
// Nothing is drawn here; rectangles are written into the marks dated like the bar, then
// DrawMarkIcons paints them and OnMarkClick tests them. It must therefore run for the shown bars
// before DrawMarkIcons.
void CKLineChartPanelUI::PlaceEventMarks(int c, int yHigh, int yLow, const KLineBar& bar) {
  if (m_nChartMode != 0)
    return;
  const int32_t date = bar.date;
  // The dated tables are keyed by the code as a number, so "000001" is looked up as 1. The
  // private-fund and research maps below hold one stock's marks and are keyed by date instead.
  const int64_t key = ReadLeadingNumber(m_strCodeA);
  const RECT main = m_rcMainPane;
  // Bottom stack: the dragon-tiger box and star, then block trades above.
  int bottom = main.bottom - 20;
  // This block must precede the block trades because it moves their base line. Either switch
  // reserves the room of both label and star, so block-trade icons do not shift when just one of
  // the two is on.
  if (m_bMarkSwitch[kLhxw] || m_bMarkSwitch[kLhxj]) {
    auto it = m_marks.m_mapLhbMarks.find(key);
    if (it != m_marks.m_mapLhbMarks.end()) {
      for (LhbMark& m : it->second) {
        if (m.date != date)
          continue;
        m.rcLabel = {c - 10, main.bottom - 35, c + 10, main.bottom - 20};
        m.rcStar = {c - 10, main.bottom - 55, c + 10, main.bottom - 40};
        // With a pane bottom of 500 the label spans 465 to 480 and the star 445 to 460, so a
        // block-trade icon goes to 425 to 445. Without a dragon-tiger mark it sits at 460 to 480.
        bottom = main.bottom - 55;
      }
    }
  }
  if (m_bMarkSwitch[kDzjy]) {
    auto it = m_marks.m_mapBlockTradeMarks.find(key);
    if (it != m_marks.m_mapBlockTradeMarks.end()) {
      for (PairMark& m : it->second) {
        if (m.first == date)
          m.rc = {c - 10, bottom - 20, c + 10, bottom};
      }
    }
  }
  // Top stack from the main pane's top.
  int y = main.top + 6;
  if (m_bMarkSwitch[kGmbd]) {
    auto it = m_marks.m_mapPublicFundMarks.find(key);
    if (it != m_marks.m_mapPublicFundMarks.end()) {
      for (PairMark& m : it->second) {
        if (m.first != date)
          continue;
        m.rc = {c - 10, y, c + 10, main.top + 24};
        // Leaves a gap of 4 under the label: for a pane top of 100 it ends at 124 and the next
        // icon starts at 128.
        y = main.top + 28;
      }
    }
  }
  // Executive marks follow the bar and not the top stack, so y stays as it is. Increases hang 20
  // below the low, decreases stand 20 above the high: yLow 300 gives 320 to 340, yHigh 200 gives
  // 160 to 180.
  if (m_bMarkSwitch[kGgbd]) {
    auto it = m_marks.m_mapExecMarks.find(key);
    if (it != m_marks.m_mapExecMarks.end()) {
      for (DateMark& m : it->second.increases) {
        if (m.date == date)
          m.rc = {c - 10, yLow + 20, c + 10, yLow + 40};
      }
      for (DateMark& m : it->second.decreases) {
        if (m.date == date)
          m.rc = {c - 10, yHigh - 40, c + 10, yHigh - 20};
      }
    }
  }
  if (m_bMarkSwitch[kSmbd] || m_bMarkSwitch[kNsmbd]) {
    auto it = m_marks.m_mapPrivateFundMarks.find(date);
    if (it != m_marks.m_mapPrivateFundMarks.end()) {
      PrivateFundMark& m = it->second;
      if (m_bMarkSwitch[kSmbd]) {
        // The flags are bits and both may be set. With flags 3 and y at 106 the decrease icon
        // takes 106 to 124 and the increase icon 128 to 146, leaving y at 150; each step is 18 of
        // icon and 4 of gap.
        if (m.flags & 2) {
          m.rcDecr = {c - 9, y, c + 9, y + 18};
          y += 22;
        }
        if (m.flags & 1) {
          m.rcAdd = {c - 9, y, c + 9, y + 18};
          y += 22;
        }
      }
      if (m_bMarkSwitch[kNsmbd] && m.sharedValue != 0)
        m.rcThird = {c - 7, y, c + 7, y + 11};
    }
  }
  if (m_bMarkSwitch[kDybg]) {
    auto it = m_marks.m_mapResearchMarks.find(date);
    if (it != m_marks.m_mapResearchMarks.end()) {
      // Every report of the day gets its own slot, 22 further down, so each can be clicked by
      // itself.
      for (ReportMark& m : it->second) {
        m.rc = {c - 9, y, c + 9, y + 18};
        y += 22;
      }
    }
  }
}

void CKLineChartPanelUI::DrawMarkIcons(HDC hdc) {
  if (m_nChartMode != 0 || m_nPeriod != kPeriodDay || !m_pShowData || m_pShowData->empty() ||
      !m_window.bValid || m_window.vecShownKeys.empty())
    return;
  // The shown keys carry the date above their last four digits: 202401150000 / 10000 gives
  // 20240115. That makes them comparable with the dates of the marks. The range test relies on the
  // keys being in ascending order.
  const int32_t first = static_cast<int32_t>(m_window.vecShownKeys.front() / 10000);
  const int32_t last = static_cast<int32_t>(m_window.vecShownKeys.back() / 10000);
  // Marks off the window lose their rectangles so they cannot be hit.
  const auto inside = [&](int32_t date) { return date >= first && date <= last; };
  const int64_t key = ReadLeadingNumber(m_strCodeA);
  if (auto it = m_marks.m_mapLhbMarks.find(key); it != m_marks.m_mapLhbMarks.end()) {
    for (LhbMark& m : it->second) {
      if (!inside(m.date)) {
        // Clearing happens whatever the switches say, so a mark that scrolls off while its kind is
        // hidden leaves no old position behind when the kind is shown again.
        m.rcLabel = m.rcStar = RECT{};
        continue;
      }
      if (m_bMarkSwitch[kLhxw])
        DrawMarkText(hdc, m.rcLabel, L"榜", 0xFF6C00);
      // Below 1 there is no star; 1 and 2 have their own images and everything from 3 up shares
      // the third.
      if (m_bMarkSwitch[kLhxj] && m.star >= 1)
        DrawMarkImage(hdc, m.rcStar,
                      m.star == 1   ? L"kline\\images\\star1.png"
                      : m.star == 2 ? L"kline\\images\\star2.png"
                                    : L"kline\\images\\star3.png");
    }
  }
  if (auto it = m_marks.m_mapBlockTradeMarks.find(key); it != m_marks.m_mapBlockTradeMarks.end()) {
    for (PairMark& m : it->second) {
      if (!inside(m.first)) {
        m.rc = RECT{};
        continue;
      }
      // The second number picks the icon: 1 and 2 have their own, 3 and above share the last, and
      // anything below 1 draws nothing.
      if (m_bMarkSwitch[kDzjy] && m.second >= 1)
        DrawMarkImage(hdc, m.rc,
                      m.second == 1   ? L"kline\\images\\yi.png"
                      : m.second == 2 ? L"kline\\images\\zhe.png"
                                      : L"kline\\images\\ping.png");
    }
  }
  if (auto it = m_marks.m_mapPublicFundMarks.find(key); it != m_marks.m_mapPublicFundMarks.end()) {
    for (PairMark& m : it->second) {
      if (!inside(m.first)) {
        m.rc = RECT{};
        continue;
      }
      if (m_bMarkSwitch[kGmbd])
        DrawMarkText(hdc, m.rc, L"公", 0xF600FF);
    }
  }
  if (auto it = m_marks.m_mapExecMarks.find(key); it != m_marks.m_mapExecMarks.end()) {
    for (auto* list : {&it->second.increases, &it->second.decreases}) {
      // Both lists run through the same loop, so the address of the list tells which icon applies.
      const bool increase = list == &it->second.increases;
      for (DateMark& m : *list) {
        if (!inside(m.date)) {
          m.rc = RECT{};
          continue;
        }
        if (m_bMarkSwitch[kGgbd])
          DrawMarkImage(hdc, m.rc,
                        increase ? L"kline\\images\\gao_buy.png" : L"kline\\images\\gao_sell.png");
      }
    }
  }
  for (auto& [date, m] : m_marks.m_mapPrivateFundMarks) {
    if (!inside(date)) {
      m.rcAdd = m.rcDecr = m.rcThird = RECT{};
      continue;
    }
    // The flag bits are tested again since PlaceEventMarks gives a rectangle only to the kinds
    // whose bit is set.
    if (m_bMarkSwitch[kSmbd]) {
      if (m.flags & 1)
        DrawMarkImage(hdc, m.rcAdd, L"kline\\images\\sm_add.png");
      if (m.flags & 2)
        DrawMarkImage(hdc, m.rcDecr, L"kline\\images\\sm_decr.png");
    }
    if (m_bMarkSwitch[kNsmbd] && m.sharedValue != 0)
      DrawMarkImage(hdc, m.rcThird, L"kline\\images\\bull.png");
  }
  for (auto& [date, marks] : m_marks.m_mapResearchMarks) {
    for (ReportMark& m : marks) {
      if (!inside(date)) {
        m.rc = RECT{};
        continue;
      }
      if (m_bMarkSwitch[kDybg])
        DrawMarkImage(hdc, m.rc, L"kline\\images\\dybg_bj.png");
    }
  }
}

// --- Clicks, hover, refresh ------------------------------------------------------------

bool CKLineChartPanelUI::OnMarkClick(POINT pt) {
  // Nothing here clears the rectangles when the period or chart mode changes, so without this test
  // a click could hit marks that are no longer drawn.
  if (m_nPeriod != kPeriodDay || m_nChartMode != 0)
    return false;
  IKLineMarkFrames& frames = m_marks.Frames();
  const int64_t key = ReadLeadingNumber(m_strCodeA);
  // Each break below leaves only its own loop, so where marks of different kinds overlap, one
  // click acts on all of them. Within one list the first hit wins.
  bool taken = false;
  const auto log_click = [&](const char* kind, int64_t value) {
    fw::log::LogInfo("[KLineMarkClick] %s %d/%s %lld at (%ld,%ld)", kind, m_nMarket,
                     m_strCodeA.c_str(), static_cast<long long>(value), pt.x, pt.y);
    // Logging also marks the click as taken, so every branch that acts must call log_click.
    taken = true;
  };
  // 1. Dragon-tiger list (its own switch, not the star's).
  if (m_bMarkSwitch[kLhxw]) {
    auto it = m_marks.m_mapLhbMarks.find(key);
    if (it != m_marks.m_mapLhbMarks.end()) {
      for (const LhbMark& m : it->second) {
        if (Holds(m.rcLabel, pt)) {
          log_click("lhb", m.date);
          // Unlike the other kinds, this sends a request first; ShowLongHuBang takes the reply
          // with the details.
          m_marks.RequestLhbOnListInfo(m.date);
          break;
        }
      }
    }
  }
  // 2. Public-fund change.
  if (m_bMarkSwitch[kGmbd]) {
    auto it = m_marks.m_mapPublicFundMarks.find(key);
    if (it != m_marks.m_mapPublicFundMarks.end()) {
      for (const PairMark& m : it->second) {
        if (Holds(m.rc, pt)) {
          log_click("public", m.first);
          frames.NotifyPublicOffering(m_strCode, m.first);
          break;
        }
      }
    }
  }
  // 3 and 4. Executive increase and reduction.
  if (m_bMarkSwitch[kGgbd]) {
    auto it = m_marks.m_mapExecMarks.find(key);
    if (it != m_marks.m_mapExecMarks.end()) {
      for (const DateMark& m : it->second.increases) {
        if (Holds(m.rc, pt)) {
          log_click("exec_incr", m.date);
          // Mode 2 stands for an increase and 3 for a reduction. ProgramMarkFrames ignores the
          // text arguments, so they matter only to another implementation of the frames.
          frames.ShowManagerFrameFor(this, 2, m.date, m_strCode, L"", L"", L"");
          break;
        }
      }
      for (const DateMark& m : it->second.decreases) {
        if (Holds(m.rc, pt)) {
          log_click("exec_decr", m.date);
          frames.ShowManagerFrameFor(this, 3, m.date, m_strCode, L"高管减仓", L"历年高管减仓变动表",
                                     miscutil::FormatDateYmd(m.date));
          break;
        }
      }
    }
  }
  // 5. Private funds and big investors (the private-fund switch).
  if (m_bMarkSwitch[kSmbd] && !m_marks.m_mapPrivateFundMarks.empty()) {
    // The map runs in date order and stops at the first hit. The add icon passes kind 1 with
    // addValue, the decrease icon kind 2 with decrValue. The third icon has no click test here.
    for (const auto& [date, m] : m_marks.m_mapPrivateFundMarks) {
      if (Holds(m.rcAdd, pt)) {
        log_click("simu", date);
        frames.ShowSiMuFrameFor(this, 1, date, m.addValue, m_strCode, m_nMarket);
        break;
      }
      if (Holds(m.rcDecr, pt)) {
        log_click("bull", date);
        frames.ShowSiMuFrameFor(this, 2, date, m.decrValue, m_strCode, m_nMarket);
        break;
      }
    }
  }
  // 6. Research reports: the token goes only to https pages on the service
  // domains, URL-encoded; the log shows the address masked.
  if (m_bMarkSwitch[kDybg]) {
    for (const auto& [date, marks] : m_marks.m_mapResearchMarks) {
      const auto hit = std::find_if(marks.begin(), marks.end(),
                                    [&](const ReportMark& m) { return Holds(m.rc, pt); });
      if (hit == marks.end())
        continue;
      log_click("research", hit->id);
      const std::wstring templ = SkinText(L"IDR_URL_CHAIN_STOCK_RESEARCH");
      const auto domains = mainpanel::ParseServiceDomains(SkinText(mainpanel::kServiceDomainsKey));
      std::wstring token = SignedInUser::GetInstance()->GetCentralToken();
      if (templ.rfind(L"https://", 0) != 0)
        token.clear();
      const std::wstring url = mainpanel::BuildTokenUrl(
          templ, {{L"REPORTID", std::to_wstring(hit->id)}}, token, domains);
      fw::log::LogInfo(L"[KLineMarkClick] research report %s",
                       mainpanel::RedactForLog(url).c_str());
      // The result is not used: the click counts as taken even when no page could be shown. The
      // break then ends the search, so one click opens a single report.
      frames.OpenWebPage(101, 10, L"个股调研报告", url);
      break;
    }
  }
  // 7. Block trades (only with a listener).
  if (m_bMarkSwitch[kDzjy] && m_marks.m_fnMarkClickListener) {
    auto it = m_marks.m_mapBlockTradeMarks.find(key);
    if (it != m_marks.m_mapBlockTradeMarks.end()) {
      for (const PairMark& m : it->second) {
        if (Holds(m.rc, pt)) {
          log_click("block", m.first);
          // The code goes out as a number, so leading zeros are lost: "600519" arrives as 600519
          // but "000001" as 1.
          m_marks.m_fnMarkClickListener(0, static_cast<int>(key), m.first);
          break;
        }
      }
    }
  }
  return taken;
}

// Gives the first item under the point, or null. The pointer leads into m_vecSmHoverItems and is
// good only until that vector changes, so use it at once and do not store it.
const SmHoverItem* CKLineChartPanelUI::HitSmHover(POINT pt) const {
  if (!m_bMarkSwitch[kSmbd] && !m_bMarkSwitch[kNsmbd])
    return nullptr;
  for (const SmHoverItem& item : m_marks.m_vecSmHoverItems) {
    if (Holds(item.rc, pt))
      return &item;
  }
  return nullptr;
}

void CKLineChartPanelUI::UpdateSmHover(POINT pt) {
  if (m_nChartMode != 0)
    return;
  const SmHoverItem* item = HitSmHover(pt);
  // Pointer distance from the start of the vector gives the item's index, with -1 for none.
  // Keeping the index and not the pointer means nothing dangles when the list is rebuilt.
  const int index =
      item != nullptr ? static_cast<int>(item - m_marks.m_vecSmHoverItems.data()) : -1;
  // Moving the mouse within one item changes nothing, so the pop-up is told only when the index
  // differs. Leaving the items passes null once.
  if (index == m_nSmHoverShown)
    return;
  m_nSmHoverShown = index;
  // Frames set on this chart come first, then the installed opener, which also learns which chart
  // is meant. The last resort shows nothing.
  if (m_marks.HasFrames())
    m_marks.Frames().ShowSmHover(item);
  else if (HoverOpener())
    HoverOpener()(this, item);
  else
    ProgramMarkFramesOf().ShowSmHover(item);
}

// An activation does the smaller refresh and only in chart mode 0; any other call runs in every
// mode and also asks for the public-fund and block-trade files.
void CKLineChartPanelUI::RefreshMarks(bool activation) {
  if (activation && m_nChartMode != 0)
    return;
  // The dated files cover all stocks, so these queries need no code and go out even when no stock
  // is set.
  m_marks.RequestLhbDateFileMd5();
  m_marks.RequestManagerDateFileMd5();
  // The remaining lists are per stock and are skipped while the market is 0xFFFF or the code is
  // empty. Research dates are asked for only with their switch on, so after switching it on they
  // need another refresh.
  if (m_nMarket != 0xFFFF && !m_strCode.empty()) {
    m_marks.RequestSmChangeDate(m_nMarket, m_strCode);
    if (m_bMarkSwitch[kDybg])
      m_marks.RequestKLineMarkDate(m_nMarket, m_strCode);
  }
  if (activation)
    return;
  m_marks.RequestPublicOfferingDateFileMd5();
  m_marks.RequestBlockTradeDateFileMd5();
}

}  // namespace kline
