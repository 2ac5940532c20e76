// The K-line chart's indicator controls: the header buttons of every sub
// pane (made, placed, painted and dispatched), the indicator tab bars under
// the chart with their group menus, the pane, graph-style and
// valuation-period menus, the money-flow settings, the explanation window,
// the introduction page, the trend-line switches, the overlay entry, the
// mark label window and the stock compare launcher: here the pane header
// buttons and their dispatcher; kline_tabs_menus.cc the rest.
#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/kline_controls.h"
#include "app/charts/kline/kline_menu.h"
#include "app/charts/kline/kline_popup_wnds.h"
#include "app/charts/kline/kline_services.h"
#include "app/charts/kline/kline_setting_wnd.h"
#include "app/charts/kline/zb_setting_frame.h"
#include "app/charts/zb_set_wnd.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/msg_box_wnd.h"
#include "app/keyboard/search_market.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace kline {

// Builds one row of header buttons for each sub pane, places them according to the pane's first
// indicator, and turns a click's id into an action. CreatePaneButtons has to run before
// LayoutPaneButtons, which first hides a row and then shows the buttons that apply. Work that must
// not run inside a click is sent as an asynchronous notify and arrives in OnChartNotify, which
// also takes the compare window's requests. Buttons removed during a click are parked in a retired
// list, so the one being clicked stays alive. Small name-based functions choose menus, captions
// and starting settings, and a host object runs the modal windows.
std::wstring KLineText(const wchar_t* id, const wchar_t* fallback);

// ---------------------------------------------------------------------------
// Decisions.

std::wstring ZBPlainName(const std::wstring& name) {
  // Digits are dropped wherever they stand, so the variants of one indicator compare equal:
  // "趋势长盈13" becomes "趋势长盈". A name of digits alone becomes empty.
  std::wstring plain;
  for (wchar_t ch : name) {
    if (ch < L'0' || ch > L'9')
      plain += ch;
  }
  return plain;
}

std::wstring TrendLineZBName(bool line1, bool line2, bool line3) {
  std::wstring name = L"趋势长盈";
  if (line1)
    name += L"1";
  if (line2)
    name += L"2";
  if (line3)
    name += L"3";
  if (!line1 && !line2 && !line3)
    name += L"0";
  return name;
}

// The match is exact, so a name with digits fails; LayoutPaneButtons passes the result of
// ZBPlainName.
bool IsMoneyFlowZB(const std::wstring& name) {
  return name == L"主力资金" || name == L"龙虎资金" || name == L"散户资金" || name == L"净资金流";
}

// These two keep their graph style in nValue, where the money-flow indicators keep their days. A
// name must therefore not belong to both groups.
bool IsNorthFlowZB(const std::wstring& name) {
  return name == L"沪股通资金流入" || name == L"深股通资金流入";
}

// The result points at a string literal and stays valid for the whole run. An unknown button gives
// null, which the caller has to check.
const wchar_t* NavMenuLayout(const std::wstring& button) {
  static const std::pair<const wchar_t*, const wchar_t*> kMenus[] = {
      {L"kline_zb_ct_btn", L"menu_layout/menu_kline_nav_zb_ct.xml"},
      {L"kline_zb_sbql_btn", L"menu_layout/menu_kline_nav_zb_sbql.xml"},
      {L"kline_zb_dszy_btn", L"menu_layout/menu_kline_nav_zb_dszy.xml"},
      {L"kline_zb_znfz_btn", L"menu_layout/menu_kline_nav_zb_znfz.xml"},
      {L"kline_zb_zjjk_btn", L"menu_layout/menu_kline_nav_zb_zjjk.xml"},
  };
  for (const auto& [name, layout] : kMenus) {
    if (button == name)
      return layout;
  }
  return nullptr;
}

// The pane is tested together with the first name, so pane 0 gives 8025 whatever its indicator:
// "机构能量" gives 12527 in pane 2 but 8025 in pane 0. A result of 0 means there is no introduction.
int FunctionIntroTypeId(int pane, const std::wstring& zb) {
  if (pane == 0 || zb == L"四维共振")
    return 8025;
  if (zb == L"机构能量")
    return 12527;
  return 0;
}

// Any tag other than 5 and 10, 0 included, falls back to three years.
std::wstring ValuationPeriodCaption(int tag) {
  if (tag == 5)
    return L"近五年";
  if (tag == 10)
    return L"近十年";
  return L"近三年";
}

// The name sets the defaults first, then non-zero stored values override them. "主力资金" with value 7
// and graph 0 keeps op_graph_3 and selects op_days_x with "7" in the edit; with value 5 and graph
// 2 it selects op_days_5 and op_graph_2.
MFSettingChoice MFSettingStart(const std::wstring& zb, int value, int graph) {
  MFSettingChoice c;
  c.zb = zb;
  if (zb == L"主力资金" || zb == L"龙虎资金" || zb == L"散户资金") {
    c.graph = 3;
    c.graph_option = L"op_graph_3";
  } else if (zb == L"净资金流") {
    c.graph_option = L"op_graph_1";
  }
  // Zero stands for nothing stored, so the days fields keep the defaults of MFSettingChoice.
  if (value != 0) {
    c.days = value;
    switch (value) {
      case 1:
      case 3:
      case 5:
      case 10:
      case 13:
      case 15:
        c.days_option = L"op_days_" + std::to_wstring(value);
        break;
      // A day count without an option of its own goes into the free edit field as text.
      default:
        c.days_option = L"op_days_x";
        c.days_edit = std::to_wstring(value);
        break;
    }
  }
  if (graph != 0) {
    c.graph = graph;
    if (graph >= 1 && graph <= 3)
      c.graph_option = L"op_graph_" + std::to_wstring(graph);
  }
  return c;
}

// ---------------------------------------------------------------------------
// The program's host.

namespace {

// Holds no state, so one shared instance serves all callers. The Run methods block until their
// window closes and return 0 when it could not be created.
class ProgramControlHost : public IKLineControlHost {
 public:
  // choice is both input and output: it fills the dialog and is written back only on result 1, so
  // any other way of closing leaves the caller's values as they were.
  int RunMFSetting(HWND host, MFSettingChoice* choice) override {
    if (host == nullptr || choice == nullptr)
      return 0;
    ZBSettingFrame dialog(*choice);
    if (dialog.Create(host, _T("指标设置"),
                      WS_POPUPWINDOW | WS_DLGFRAME | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                      0, 0, 0, ZBSettingFrame::kWidth, ZBSettingFrame::kHeight) == nullptr)
      return 0;
    // Scaled by the host's DPI, centred over it.
    DuiLib::CPaintManagerUI* pm = dialog.GetPaintManager();
    const int scale = pm ? pm->GetScale() : 100;
    ::SetWindowPos(dialog.GetHWND(), nullptr, 0, 0, ZBSettingFrame::kWidth * scale / 100,
                   ZBSettingFrame::kHeight * scale / 100, SWP_NOMOVE | SWP_NOZORDER);
    dialog.CenterWindow();
    const int result = static_cast<int>(dialog.ShowModal());
    if (result == 1) {
      choice->days = dialog.periodDays;
      choice->graph = dialog.graphStyle;
    }
    return result;
  }
  // The keyboard wizard's search; nothing while it has no search manager.
  std::vector<OverlayHit> SearchMarket(const std::wstring& text) override {
    std::vector<SearchResultItem> rows;
    // The leading :: reaches the program-wide function; a plain SearchMarket would name this
    // method.
    if (!::SearchMarket(text, &rows)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::SearchMarket,%ls: the search is not available",
                       text.c_str());
      return {};
    }
    std::vector<OverlayHit> hits;
    for (const SearchResultItem& row : rows)
      hits.push_back({row.market, row.code, row.name, row.categoryText});
    return hits;
  }
  void ShowOverlayLimit(HWND host) override {
    CMsgBoxWnd::ShowMsgBox(host, L"提示", nullptr, L"叠加不得超过3个，请删除叠加后重新添加", 0, 2);
  }
  int RunOverlayInput(HWND host, std::wstring* text) override {
    KLine_overlay window;
    if (window.Create(host, _T("自定义"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, KLine_overlay::kWidth,
                      KLine_overlay::kHeight) == nullptr)
      return 0;
    // The window stays hidden while it is centred, so it is not seen jumping; ShowModal then shows
    // it.
    window.ShowWindow(false, false);
    window.CenterWindow();
    const int result = static_cast<int>(window.ShowModal());
    // The text is handed over whatever the result, so the caller has to judge by the returned
    // value. The object lives on this stack and can still be read after its window has closed.
    if (text != nullptr)
      *text = window.text();
    return result;
  }
  bool OpenUrl(const std::wstring& url) override { return mainpanel::OpenInBrowser(url); }
  // The window object stays the caller's: this method creates its window, runs it and returns, but
  // does not delete it.
  int RunStockCompare(HWND host, KLine_Stock_Compare* window) override {
    if (window == nullptr)
      return 0;
    // Set before Create, so the box is available as soon as the window exists. The lambda holds a
    // raw pointer to the window that stores it, so the two end together.
    window->SetMessageBox([window](const std::wstring& title, const std::wstring& text) {
      CMsgBoxWnd::ShowMsgBox(window->GetHWND(), title.c_str(), nullptr, text.c_str(), kMsgBoxOk,
                             kMsgBoxIconInfo);
    });
    if (window->Create(host, _T("股票对比"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0,
                       KLine_Stock_Compare::kWidth, KLine_Stock_Compare::kHeight) == nullptr)
      return 0;
    DuiLib::CPaintManagerUI* pm = window->GetPaintManager();
    // The scale is a percentage, 100 without a paint manager. At 150 the 532 by 350 window becomes
    // 798 by 525.
    const int scale = pm ? pm->GetScale() : 100;
    ::SetWindowPos(window->GetHWND(), nullptr, 0, 0, KLine_Stock_Compare::kWidth * scale / 100,
                   KLine_Stock_Compare::kHeight * scale / 100, SWP_NOMOVE | SWP_NOZORDER);
    window->CenterWindow();
    RECT where{0, 0, 0, 0};
    ::GetWindowRect(window->GetHWND(), &where);
    // The close button (×) on the screen, once laid out.
    RECT close{0, 0, 0, 0};
    if (pm != nullptr) {
      // The window has just been resized, so the layout is brought up to date before the button's
      // position is read. GetPos gives client coordinates, hence the conversion of both corners.
      // If the button is not found, the log shows zeros.
      pm->UpdateLayout();
      if (DuiLib::CControlUI* c = pm->FindControl(L"cancelbtn")) {
        close = c->GetPos();
        POINT tl{close.left, close.top}, br{close.right, close.bottom};
        ::ClientToScreen(window->GetHWND(), &tl);
        ::ClientToScreen(window->GetHWND(), &br);
        close = RECT{tl.x, tl.y, br.x, br.y};
      }
    }
    fw::log::LogInfo(
        "CKLineChartPanelUI::ShowStockCompare,kind:%d screen rect[%d,%d,%d,%d] close[%d,%d,%d,%d]",
        window->kind(), static_cast<int>(where.left), static_cast<int>(where.top),
        static_cast<int>(where.right), static_cast<int>(where.bottom), static_cast<int>(close.left),
        static_cast<int>(close.top), static_cast<int>(close.right), static_cast<int>(close.bottom));
    const int result = static_cast<int>(window->ShowModal());
    fw::log::LogInfo("CKLineChartPanelUI::ShowStockCompare,closed:%d", result);
    return result;
  }
};

// images are passed to SetImages in array order. tip is a text id for KLineText, or null for no
// tip. flow_colours marks the buttons that show a caption and need text colours.
struct PaneButtonSpec {
  int code;
  const wchar_t* images[3];
  const wchar_t* tip;
  bool flow_colours;
};

// In the order the vectors keep them.
const PaneButtonSpec kPaneButtons[] = {
    {kZBBtnMenu,
     {L"drop_normal.png", L"drop_hover.png", L"drop_hover.png"},
     L"IDR_TEXT_KLINE_MAIN_DROP",
     false},
    {kZBBtnExplain, {L"zbjs_nor.png", L"zbjs_hover.png", L"zbjs_sel.png"}, nullptr, false},
    {kZBBtnClose,
     {L"close_normal.png", L"close_hover.png", L"close_hover.png"},
     L"IDR_TEXT_KLINE_SUBREGION_CLOSE",
     false},
    {kZBBtnDays, {L"xiala_nor.png", L"xiala_hover_sel.png", L"xiala_hover_sel.png"}, nullptr, true},
    {kZBBtnGraph,
     {L"xiala_nor.png", L"xiala_hover_sel.png", L"xiala_hover_sel.png"},
     nullptr,
     true},
    {kZBBtnStyle,
     {L"xiala_nor.png", L"xiala_hover_sel.png", L"xiala_hover_sel.png"},
     nullptr,
     true},
    {kZBBtnIntro, {L"gnjx_normal.png", L"gnjx_hover.png", L"gnjx_selected.png"}, nullptr, false},
};
// These values index a pane's button row, which follows the order of kPaneButtons. An entry added
// or moved in one has to change in the other, or place would move the wrong button.
enum PaneButtonSlot {
  kSlotMenu,
  kSlotExplain,
  kSlotClose,
  kSlotDays,
  kSlotGraph,
  kSlotStyle,
  kSlotIntro
};

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  const std::wstring other = b;
  // Equal lengths let the loop use one index for both strings.
  if (a.size() != other.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(other[i]))
      return false;
  }
  return true;
}

}  // namespace

// Empty for a null manager, a missing pane, a pane without modules or a null first module. A
// non-empty result therefore proves that moduls[0] can be dereferenced, which LayoutPaneButtons
// relies on.
std::wstring FirstZBName(const ZBRegionMgr* mgr, int pane) {
  const _tagTREGION* r = mgr ? mgr->GetRegion(pane) : nullptr;
  if (r == nullptr || r->moduls.empty() || r->moduls[0] == nullptr)
    return std::wstring();
  return sysapi::GbkToWide(r->moduls[0]->name);
}

ZBParamRef ZBParam(const std::wstring& name) {
  std::pair<int32_t, int32_t>& p = ZBMgr::GetInstance()->GetParamOverride(sysapi::WideToGbk(name));
  return ZBParamRef{p.first, p.second};
}

IKLineControlHost& DefaultControlHost() {
  // Built on the first call and kept until the program ends, so the returned reference may be
  // stored.
  static ProgramControlHost host;
  return host;
}

// ---------------------------------------------------------------------------
// Set-up and teardown.

void CKLineChartPanelUI::InitControls() {
  // Needs an entry for each name that IsMoneyFlowZB and IsNorthFlowZB accept. LayoutPaneButtons
  // reads both maps with [], which would insert an empty entry for a missing key and leave the
  // button without a caption.
  m_controls.m_mapMFDefaultGraph = {{L"主力资金", 3},       {L"龙虎资金", 3},
                                    {L"散户资金", 3},       {L"净资金流", 1},
                                    {L"沪股通资金流入", 3}, {L"深股通资金流入", 3}};
  m_controls.m_mapMFGraphCaption = {{1, L"面积图"}, {2, L"同向柱"}, {3, L"异向柱"}};
  OnNotify += DuiLib::MakeDelegate(this, &CKLineChartPanelUI::OnChartNotify);
}

void CKLineChartPanelUI::DestroyControls() {
  if (m_controls.m_pLabelWnd != nullptr) {
    // The owner is detached first because DestroyWindow delivers its messages before it returns,
    // at a time when the chart is already being torn down.
    m_controls.m_pLabelWnd->ForgetOwner();
    if (m_controls.m_pLabelWnd->GetHWND() != nullptr &&
        ::IsWindow(m_controls.m_pLabelWnd->GetHWND()))
      ::DestroyWindow(m_controls.m_pLabelWnd->GetHWND());
    m_controls.m_pLabelWnd = nullptr;
  }
  m_compare.DeleteWindow();
  DestroyPaneButtons();
  // Emptied last, since DestroyPaneButtons may just have moved buttons into this list.
  m_controls.m_vecRetiredButtons.clear();
}

// ---------------------------------------------------------------------------
// Sub-pane header buttons.

void CKLineChartPanelUI::CreatePaneButtons() {
  DestroyPaneButtons();
  // Region 0 is the main pane and gets no row, so fewer than two regions means there is nothing to
  // build.
  if (!m_pZBRegionMgr || m_pZBRegionMgr->region_count() < 2)
    return;
  // The row for pane i is stored at index i - 1, as LayoutPaneButtons expects.
  for (int i = 1; i < m_pZBRegionMgr->region_count(); ++i) {
    std::vector<std::unique_ptr<EvntButton>> buttons;
    for (const PaneButtonSpec& spec : kPaneButtons) {
      auto b = std::make_unique<EvntButton>();
      if (m_hWnd != nullptr)
        b->Create(m_hWnd, 0, 0, 0, 0, nullptr);
      b->paint_enabled = 0;
      // Buttons start hidden; LayoutPaneButtons shows those that suit the pane's indicator.
      b->visible = 0;
      b->checkable = 0;
      b->id = ZBButtonId(i, spec.code);
      std::wstring paths[3];
      for (int k = 0; k < 3; ++k)
        paths[k] = std::wstring(L"kline/images/") + spec.images[k];
      b->SetImages(paths[0].c_str(), paths[1].c_str(), paths[2].c_str());
      if (spec.tip != nullptr)
        b->SetTipText(KLineText(spec.tip, L"").c_str());
      if (spec.flow_colours) {
        b->text_color_normal = RGB(0xBC, 0xBF, 0xC4);
        b->text_color_hover = RGB(0x2C, 0x7E, 0xFF);
        b->text_color_pressed = RGB(0x2C, 0x7E, 0xFF);
      }
      AddHandler(b->click_handlers, &CKLineChartPanelUI::OnHeaderButton, this);
      buttons.push_back(std::move(b));
    }
    m_controls.m_vecZBButtons.push_back(std::move(buttons));
  }
  // A rebuild raises the number twice when old rows existed, once in DestroyPaneButtons and once
  // here. A holder of an earlier number can test for a difference, not for a step of one.
  ++m_controls.m_nPaneButtonsGeneration;
}

void CKLineChartPanelUI::DestroyPaneButtons() {
  if (m_controls.m_vecZBButtons.empty())
    return;
  // A button may be the one whose click runs now: it goes when no click
  // is being dispatched.
  for (auto& pane : m_controls.m_vecZBButtons) {
    for (auto& b : pane) {
      b->visible = 0;
      // During a click the ownership moves to the retired list and a null pointer stays in the
      // row; otherwise the clear below frees the button.
      if (m_controls.m_nButtonDispatch > 0)
        m_controls.m_vecRetiredButtons.push_back(std::move(b));
    }
  }
  m_controls.m_vecZBButtons.clear();
  ++m_controls.m_nPaneButtonsGeneration;
}

void CKLineChartPanelUI::LayoutPaneButtons() {
  if (!m_pZBRegionMgr)
    return;
  const bool sub_headers = m_bShowSubZBHeader != 0;
  for (int i = 1; i < m_pZBRegionMgr->region_count(); ++i) {
    // Panes added since the last CreatePaneButtons have no row yet, and neither have those after
    // them.
    if (static_cast<size_t>(i - 1) >= m_controls.m_vecZBButtons.size())
      break;
    auto& buttons = m_controls.m_vecZBButtons[static_cast<size_t>(i - 1)];
    // The whole row is reset first, so a button not placed below disappears, also when the pane
    // has no indicator or the headers are switched off.
    for (auto& b : buttons) {
      b->Move(0, 0, 0, 0);
      b->visible = 0;
    }
    const std::wstring name = FirstZBName(m_pZBRegionMgr, i);
    if (name.empty())
      continue;
    const std::wstring plain = ZBPlainName(name);
    const _tagTREGION* pane = m_pZBRegionMgr->GetRegion(i);
    RECT h{0, 0, 0, 0};
    pane->GetHeaderRect(&h);
    const bool hasHeader = h.left != 0 || h.top != 0 || h.right != 0 || h.bottom != 0;
    // Centres a 12-pixel button in the header: top 100 and bottom 124 give 106.
    const int y0 = h.top + (h.bottom - h.top - 12) / 2;
    // x moves leftwards from the right edge. With the edge at 800, close sits at 780, explain at
    // 698 to 772, and the intro button at 628 to 689. Without an explanation x stays at 780 and
    // the intro button moves to 710.
    int x = h.right - 20;
    auto place = [&](int slot, int bx, int by, int w, int hgt) {
      EvntButton& b = *buttons[static_cast<size_t>(slot)];
      b.Move(bx, by, w, hgt);
      b.visible = 1;
    };
    if (sub_headers)
      place(kSlotClose, x, y0, 12, 12);
    if (sub_headers) {
      // The formula is looked up by the module's own GBK name, digits included. The dereference
      // relies on the non-empty name checked above.
      const CalcFormulaRecord* record =
          ZBMgr::GetInstance()->GetZB(0, pane->moduls[0]->name.c_str());
      // An indicator without a description gets no explain button, and x is left alone so that no
      // gap opens.
      if (record != nullptr && record->description != nullptr && record->description[0] != '\0') {
        x -= 82;
        place(kSlotExplain, x, y0, 74, 12);
      }
    }
    // The money-flow buttons sit at fixed places from the chart's left.
    const int left = m_rcClient.left;
    // Parameters belong to the full name, digits included, while the tests below use the plain
    // one.
    const ZBParamRef param = ZBParam(name);
    if (IsMoneyFlowZB(plain) && hasHeader && sub_headers) {
      wchar_t days[32];
      // A stored 0 is shown as one day: 0 gives "1日累计" and 5 gives "5日累计".
      std::swprintf(days, 32, L"%d日累计", param.nValue == 0 ? 1 : param.nValue);
      buttons[kSlotDays]->SetText(days);
      // The button is 96 wide from 320, so it ends at 416, exactly where the graph button begins.
      // Changing one width or offset means changing the other.
      place(kSlotDays, left + 320, y0 - 4, 96, 21);
      // Zero means no style was stored, so the indicator's default applies: "净资金流" gets 1 and the
      // caption "面积图".
      const int graph = param.nGraph != 0 ? param.nGraph : m_controls.m_mapMFDefaultGraph[plain];
      buttons[kSlotGraph]->SetText(m_controls.m_mapMFGraphCaption[graph].c_str());
      place(kSlotGraph, left + 416, y0 - 4, 96, 21);
    }
    if (IsNorthFlowZB(plain) && hasHeader && sub_headers) {
      // Here the style comes from nValue. The button takes the same place as the graph button,
      // which works because no indicator is in both groups.
      const int style = param.nValue != 0 ? param.nValue : m_controls.m_mapMFDefaultGraph[plain];
      buttons[kSlotStyle]->SetText(m_controls.m_mapMFGraphCaption[style].c_str());
      place(kSlotStyle, left + 416, y0 - 4, 96, 21);
    }
    if ((plain == L"四维共振" || plain == L"机构能量") && sub_headers)
      place(kSlotIntro, x - 70, y0 - 3, 61, 12);
    if (sub_headers)
      place(kSlotMenu, h.left + 8, y0, 12, 12);
  }
}

void CKLineChartPanelUI::DrawHeaderButtons(HDC hdc) {
  // A button without its picture and caption would be an empty frame.
  m_controls.ForEachHeaderButton([hdc](EvntButton& b) {
    // The width test also skips a button whose rectangle is still empty.
    if (b.visible && (b.image_normal != nullptr || !b.caption().empty()) &&
        b.rect.right > b.rect.left)
      b.Draw(hdc, 0, 0);
  });
}

// ---------------------------------------------------------------------------
// The header buttons' dispatcher.

void CKLineChartPanelUI::OnChartButtonClick(int id) {
  // The upper 16 bits hold the code and the lower 16 the pane: 0x00050002 is code 5 on pane 2 and
  // calls ToggleTrendLine(0, 2).
  const int code = id >> 16;
  const int pane = id & 0xFFFF;
  m_controls.m_nClickedPane = pane;
  switch (code) {
    case kZBBtnMenu:
      ShowPaneMenu(pane);
      break;
    case 5:
    case 6:
    case 7:
      ToggleTrendLine(code - 5, pane);
      break;
    // The last argument makes the notify asynchronous: it returns to OnChartNotify as "zbclose",
    // with the pane in wParam. Without a manager there is no queue, and the pane is deleted at
    // once.
    case kZBBtnClose:
      // Deleting the pane deletes the button being clicked: after the click.
      if (GetManager() != nullptr)
        GetManager()->SendNotify(this, L"zbclose", static_cast<WPARAM>(pane), 0, true);
      else
        DeleteZBPane(pane);
      break;
    case 10:
      ToggleZB(L"MA");
      break;
    case kZBBtnExplain:
      ShowZBIntro(pane);
      break;
    case 1:
    case kZBBtnDays:
    case kZBBtnGraph:
      ShowMFSetting(pane);
      break;
    case 19:
      ShowMainRightMenu(pane);
      break;
    case 20:
      ShowLabelSelectWnd();
      break;
    case kZBBtnIntro:
      OpenFunctionIntro(pane);
      break;
    // The braces limit the dialog's scope; without them the later case labels would jump over its
    // initialisation, which does not compile. Each break inside an if leaves the whole switch.
    case 22: {
      if (m_hWnd == nullptr)
        break;
      KLine_Setting dialog(&KLineSettingStore());
      if (dialog.Create(m_hWnd, _T("KLine_Setting"), WS_POPUP, 0, 0, 0, KLine_Setting::kWidth,
                        KLine_Setting::kHeight) == nullptr)
        break;
      dialog.CenterWindow();
      dialog.ShowModal();
      break;
    }
    case kZBBtnStyle:
      ShowGraphMenu(pane);
      break;
    case 25:
      ShowValuationMenu(pane);
      break;
    default:
      fw::log::LogInfo("CKLineChartPanelUI::OnChartButtonClick,code:%d pane:%d not available", code,
                       pane);
      break;
  }
}

// Returns true on every path, so other delegates attached to OnNotify still get the message.
bool CKLineChartPanelUI::OnChartNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Only messages sent by the chart itself are handled; those of other controls pass through.
  if (msg == nullptr || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == L"zbclose") {
    DeleteZBPane(static_cast<int>(msg->wParam));
  } else if (type == DUI_MSGTYPE_CLICK && EqualsNoCase(GetName().GetData(), L"klls_fresh")) {
    RefreshMarks(false);
  } else if (type == L"dui_msgtype_overlay_customize") {
    AddOverlayByInput();
  } else if (type == L"dui_msgtype_overlay_sh_index") {
    AddShIndexOverlay();
  } else if (type == L"kline_compare_right_menu") {
    if (msg->lParam == 1) {
      // The ends are copied before Show, which reads them and does not return until the window has
      // closed. The kind counts from zero, so a setting of 1 opens kind 0.
      m_compare.m_nCmpBeginIndex = m_pointer.sel_begin_bar;
      m_compare.m_nCmpEndIndex = m_pointer.sel_end_bar;
      m_compare.Show(g_nKLineSettingGpdb - 1);
    } else if (msg->lParam == 0 && m_nChartMode != 1) {
      FillIntervalStatistics(true);
    }
  } else if (type == L"timer") {
    OnTimer(static_cast<int>(msg->wParam));
  } else if (type == L"dui_restore_selectregion") {
    // The selection is dropped first. Restore merely posts the close, so the window may still
    // exist when the chart is invalidated.
    ResetSelection();
    m_compare.Restore();
    Invalidate();
  } else if (type == L"dui_change_tjdate") {
    // The edge has to move first, because FollowSelection reads the new ends and passes their
    // dates to the window.
    MoveSelectionEdge(static_cast<int>(msg->wParam));
    m_compare.FollowSelection(m_pointer.sel_begin_bar, m_pointer.sel_end_bar);
  } else if (type == L"dui_begin_compare_stock") {
    m_compare.Begin();
  }
  return true;
}

void CKLineChartPanelUI::AddShIndexOverlay() {
  // More than two means three are already shown, the most the message allows.
  if (m_mapOverlay.size() > 2) {
    ControlHost().ShowOverlayLimit(m_hWnd);
    return;
  }
  const int32_t key = OverlayKey(1, "000001");
  // An index that is already overlaid, or an empty slot list, ends the call without a message.
  if (m_mapOverlay.count(key) || m_dequeOverlaySlot.empty())
    return;
  KLStruct::OverlayStock o;
  o.market = 1;
  o.code = L"000001";
  o.codeA = "000001";
  o.name = L"上证指数";
  // The slot comes from the back of the free list, while the stock compare takes its slot from the
  // front.
  o.slot = m_dequeOverlaySlot.back();
  m_dequeOverlaySlot.pop_back();
  m_mapOverlay[key] = std::move(o);
  // Copied after the insert, so the saved set includes the index.
  m_mapOverlaySaved = m_mapOverlay;
  SelectShowData();
  m_input.ShowNewest(false);
  // The date takes the form of a bar key with zero minutes. The count equals the bars of the
  // current period, or 0 when none are loaded, so the overlay is asked to reach as far back as the
  // shown stock.
  KLineOverlaySyncReq(int64_t{TodayDate()} * 10000,
                      m_pCurPeriodData ? static_cast<int32_t>(m_pCurPeriodData->size()) : 0, true);
}

void CKLineChartPanelUI::SetActive(bool active) {
  // The embedded chart is shown or hidden the same way.
  if (IsTimeSharing(m_nPeriod) && m_fsEmbed.Chart() != nullptr)
    m_fsEmbed.Chart()->OnVisible(active);
  // Hiding closes what floats over the chart and drops the selection. Showing refreshes the marks,
  // except in mode 1 and in time-sharing periods.
  if (!active) {
    HideInfoBox();
    if (m_pNeighbours != nullptr && m_pNeighbours->HisTLineDlgVisible())
      m_pNeighbours->ShowHisTLineDlg(m_nCursorIndex, false, 0);
    ResetSelection();
  } else if (m_nChartMode != 1 && !IsTimeSharing(m_nPeriod)) {
    RefreshMarks(true);
  }
  // From here on both directions are handled: the drawing tool bar and the overlay requests are
  // switched on or off with the chart.
  ShowDrawToolBar(active);
  if (active)
    m_data.OverlayHQReqAll();
  else
    m_data.OverlayHQUnReq();
}

}  // namespace kline
