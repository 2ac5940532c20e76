/*
 * Presents private-fund changes in one stock: a window with two lists of funds, and a small window
 * describing a single holding. In the first, Show stores the stock, type and query date, and
 * RequestData builds the request from them, so Show has to run first. The answer arrives later
 * through a shared signal, is matched by request id, kept in member lists and turned into rows.
 * Activating a row passes the fund on to the chart by writing its fields and sending a second
 * request, whose answer is not handled here. The second window is filled from one record in a
 * single call.
 */
#include "app/browser/simu_frames.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/miscutil_system.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

// Ends with a separator, because layout file names are appended to it directly.
constexpr wchar_t kFolder[] = L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\";
constexpr DWORD kStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
// Colours are ARGB with full alpha. Red marks entering and adding, green marks reducing and
// leaving.
constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kGreen = 0xFF31ED24;

// Null goes through as null, and so does a control that is not a container, so Child can be called
// on a missing row or cell without a check by its caller.
DuiLib::CContainerUI* Box(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}
DuiLib::CControlUI* Child(DuiLib::CControlUI* row, const wchar_t* name) {
  DuiLib::CContainerUI* b = Box(row);
  return b ? b->FindSubControl(name) : nullptr;
}
void SetColour(DuiLib::CControlUI* c, DWORD colour) {
  if (auto* l = c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr)
    l->SetTextColor(colour);
}
// "%s股" of the amount, "---" when there is none.
std::wstring Shares(double v) {
  return miscutil::FormatAmountText(v) + L"股";
}
// Turns a yyyymmdd number into a year and report name. 20240930 / 100 % 100 gives month 9 and
// 20240930 / 10000 gives 2024, so the text is "2024年三季报". A month outside 1 to 9, including 0,
// falls through to the annual report.
std::wstring PeriodName(int yyyymmdd) {
  const int month = yyyymmdd / 100 % 100;
  const wchar_t* name = month >= 1 && month <= 3   ? L"一季报"
                        : month >= 4 && month <= 6 ? L"半年报"
                        : month >= 7 && month <= 9 ? L"三季报"
                                                   : L"年报";
  return sysapi::FormatW(L"%d年%s", yyyymmdd / 10000, name);
}

}  // namespace

// The signal is common to all users of the web API, so this slot also hears answers to requests
// made elsewhere; OnSmChangeDetailRsp sorts them out by request id.
SiMuFrame::SiMuFrame(HWND owner, kline::CKLineChartPanelUI* chart) : chart_(chart) {
  Create(owner, L"SiMuFrame", kStyle, WS_EX_LEFT, 0, 0, 880, 483);
  data_wapi_signal::GetCommonSignals().sigGetSmChangeDetail.connect(
      this, &SiMuFrame::OnSmChangeDetailRsp);
}

SiMuFrame::~SiMuFrame() {
  // Runs before the members are destroyed, so no answer can reach a slot whose lists are already
  // gone.
  data_wapi_signal::GetCommonSignals().sigGetSmChangeDetail.disconnect(this);
}

DuiLib::CDuiString SiMuFrame::GetSkinFile() {
  return (std::wstring(kFolder) + L"kline_simu_frame.xml").c_str();
}

void SiMuFrame::InitWindow() {}

std::wstring SiMuFrame::Text(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  // The conditional yields a std::wstring, so the characters are copied before the temporary
  // returned by GetText goes away.
  return c ? c->GetText().GetData() : std::wstring();
}

// The selected page index, or -1 when the control is missing or is not a tab layout.
int SiMuFrame::TabPage(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

DuiLib::CListUI* SiMuFrame::List(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

// Prepares the window for one stock and period without asking for data. Type 1 gives the entering
// and adding form; another value gives the reducing and leaving form. The controls are checked
// before any member changes, so a layout that lacks one of them leaves the earlier state whole.
void SiMuFrame::Show(int type,
                     int showDate,
                     int queryDate,
                     const std::wstring& code,
                     int16_t market) {
  for (const wchar_t* n : {L"smTitle", L"simuEnterExitType", L"simuAddDecrType",
                           L"simuEnterExitDate", L"enter_list", L"decr_list", L"add_list"}) {
    if (!m_pm.FindControl(n))
      return;
  }
  market_ = market;
  code_ = code;
  type_ = type;
  const bool in = type == 1;
  m_pm.FindControl(L"smTitle")->SetText(in ? L"私募新进及增持数据" : L"私募减持及退出数据");
  DuiLib::CControlUI* first = m_pm.FindControl(L"simuEnterExitType");
  DuiLib::CControlUI* second = m_pm.FindControl(L"simuAddDecrType");
  first->SetText(in ? L"新进" : L"减持");
  second->SetText(in ? L"增持" : L"退出");
  SetColour(first, in ? kRed : kGreen);
  SetColour(second, in ? kRed : kGreen);
  // Both forms share one layout, so the pair of lists belonging to the other form has to be
  // hidden. FillList later also hides a list that turns out empty.
  for (const wchar_t* n : {L"add_list", L"enter_list"}) {
    if (DuiLib::CControlUI* c = m_pm.FindControl(n))
      c->SetVisible(in);
  }
  // "exit_list" is not among the controls checked at the top, so this lookup can still come back
  // null.
  for (const wchar_t* n : {L"decr_list", L"exit_list"}) {
    if (DuiLib::CControlUI* c = m_pm.FindControl(n))
      c->SetVisible(!in);
  }
  // The opening usage report of the window.
  data_wapi::DurationStatisticInfo info;
  info.startTime = static_cast<int64_t>(std::time(nullptr));
  info.eventCode = "stay";
  info.moduleCode = in ? "smxj" : "smjc";
  info.eventType = info.moduleCode;
  // A fresh GUID per call keeps two openings of the window apart in the report.
  info.eventId = sysapi::WideToUtf8(miscutil::NewGuidString());
  DataWapi::GetInstance()->DurationStatistic(info);
  // The two dates serve different ends: showDate becomes the text on both halves of the window,
  // while queryDate goes into the request.
  show_date_ = showDate;
  query_date_ = queryDate;
  const std::wstring date = miscutil::FormatDateYmd(showDate);
  m_pm.FindControl(L"simuEnterExitDate")->SetText(date.c_str());
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"simuAddDecrDate"))
    c->SetText(date.c_str());
}

// Resets the tabs and sends the request for what Show stored. The retry button comes here too, so
// selecting outer page 0 also leaves the failure page 3. The inner tabs stay on page 1 until the
// answer moves them to page 0 for rows or page 2 for an empty list.
void SiMuFrame::RequestData() {
  auto select = [this](const wchar_t* name, int page) {
    DuiLib::CControlUI* c = m_pm.FindControl(name);
    if (auto* t = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr)
      t->SelectItem(page);
  };
  select(L"kline_sm_tab", 0);
  select(L"kline_sm_enter_tab", 1);
  select(L"kline_sm_add_tab", 1);
  const int32_t id = data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(code_), market_);
  // One request carries both statuses of a type, so a single answer fills both halves. For other
  // types nothing is sent and req_id_ keeps its value.
  const wchar_t* statuses = type_ == 1 ? L"1,2" : (type_ == 2 ? L"3,4" : nullptr);
  if (!statuses)
    return;
  // The new id replaces the previous one, so a late answer to an earlier request no longer matches
  // and is dropped.
  req_id_ = DataWapi::GetInstance()->GetSmChangeDetail(id, query_date_, statuses);
}

// Takes the answer to the latest request, stores its lists and picks a page for each half. Rows
// are built only if at least one half has funds.
void SiMuFrame::OnSmChangeDetailRsp(int ok, const data_wapi_signal::GetSmChangeDetailRsp& rsp) {
  // An id of 0 means nothing has been requested yet, so an answer that itself carries 0 must not
  // match.
  if (req_id_ == 0 || rsp.request.requestId != req_id_)
    return;
  auto select = [this](const wchar_t* name, int page) {
    DuiLib::CControlUI* c = m_pm.FindControl(name);
    if (auto* t = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr)
      t->SelectItem(page);
  };
  auto text = [this](const wchar_t* name, const wchar_t* t) {
    if (DuiLib::CControlUI* c = m_pm.FindControl(name))
      c->SetText(t);
  };
  // On failure both counts become "---" and the outer tab shows page 3. The stored lists are left
  // as they were.
  if (ok != 1) {
    text(L"simuEnterExitNum", L"---");
    text(L"simuAddDecrNum", L"---");
    select(L"kline_sm_tab", 3);
    return;
  }
  // All four lists are copied because rsp is just a reference. Which two are shown depends on
  // type_.
  add_ = rsp.addList;
  enter_ = rsp.enterList;
  decr_ = rsp.decrList;
  exit_ = rsp.exitList;
  if (type_ != 1 && type_ != 2)
    return;
  // The first half holds entering or reducing funds, the second adding or leaving ones. FillLists
  // uses the same pairing, and the two must stay in step.
  const auto& first = type_ == 1 ? enter_ : decr_;
  const auto& second = type_ == 1 ? add_ : exit_;
  if (!first.empty()) {
    select(L"kline_sm_enter_tab", 0);
  } else {
    // Needed when both halves are empty: FillLists is then not called, and nothing else would
    // write the 0.
    text(L"simuEnterExitNum", L"0");
    select(L"kline_sm_enter_tab", 2);
  }
  if (!second.empty()) {
    select(L"kline_sm_add_tab", 0);
  } else {
    text(L"simuAddDecrNum", L"0");
    select(L"kline_sm_add_tab", 2);
  }
  if (!first.empty() || !second.empty())
    FillLists();
}

// Rebuilds both halves from the stored lists without a new request. It checks the type itself
// because it can also be called from outside.
void SiMuFrame::FillLists() {
  if (type_ != 1 && type_ != 2)
    return;
  const bool in = type_ == 1;
  const auto& first = in ? enter_ : decr_;
  const auto& second = in ? add_ : exit_;
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"simuEnterExitNum"))
    c->SetText(sysapi::FormatW(L"%d", static_cast<int>(first.size())).c_str());
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"simuAddDecrNum"))
    c->SetText(sysapi::FormatW(L"%d", static_cast<int>(second.size())).c_str());
  // List, row layout and data are chosen by the same flag and must agree: a row layout holds just
  // the cells its kind of change needs.
  FillList(in ? L"enter_list" : L"decr_list",
           in ? L"kline_simu_enter_item.xml" : L"kline_simu_decr_item.xml", first);
  FillList(in ? L"add_list" : L"exit_list",
           in ? L"kline_simu_add_item.xml" : L"kline_simu_exit_item.xml", second);
}

// Replaces the rows of one list. It can be called repeatedly, since old rows are removed first and
// an empty result hides the list.
void SiMuFrame::FillList(const wchar_t* name,
                         const wchar_t* layout,
                         const std::vector<data_wapi_signal::SmChangeDetailItem>& items) {
  DuiLib::CListUI* list = List(name);
  if (!list)
    return;
  list->RemoveAll();
  list->SetVisible(!items.empty());
  const std::wstring path = std::wstring(kFolder) + layout;
  for (size_t i = 0; i < items.size(); ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(path.c_str(), nullptr, nullptr, &m_pm);
    // A row that cannot be built is skipped, yet its number is used up, because numbering follows
    // the item's index and not the count of rows.
    if (!row)
      continue;
    list->Add(row);
    FillSmItem(row, items[i], static_cast<int>(i));
    row->OnNotify += DuiLib::MakeDelegate(this, &SiMuFrame::OnItemNotify);
  }
  // The list stays while its rows are replaced, so the earlier binding is removed before a new one
  // is added. This keeps one binding however often the list is refilled.
  list->OnNotify -= DuiLib::MakeDelegate(this, &SiMuFrame::OnItemNotify);
  list->OnNotify += DuiLib::MakeDelegate(this, &SiMuFrame::OnItemNotify);
}

// Serves all four row layouts: a cell is looked up by name and passed over when the layout lacks
// it. Add a column by giving its cell a name and a lookup here.
void SiMuFrame::FillSmItem(DuiLib::CControlUI* row,
                           const data_wapi_signal::SmChangeDetailItem& item,
                           int index) {
  DuiLib::CControlUI* num = Child(row, L"num");
  DuiLib::CControlUI* name = Child(row, L"name");
  if (num && name) {
    num->SetText(sysapi::FormatW(L"%d", index + 1).c_str());
    if (DuiLib::CControlUI* bull = Child(row, L"bull"))
      bull->SetVisible(item.bullFlag);
    const std::wstring holder = sysapi::GbkToWide(item.holderName);
    name->SetText(holder.c_str());
    name->SetToolTip(holder.c_str());
    // The id travels with the row as user data on the name cell, where ChooseFund reads it back.
    // The visibility of "bull" is read back in the same way.
    name->SetUserData(item.holderId.c_str());
    if (DuiLib::CControlUI* d = Child(row, L"reportdate"))
      d->SetText(miscutil::FormatDateYmd(std::atoi(item.endDateInt.c_str())).c_str());
  }
  if (DuiLib::CControlUI* c = Child(row, L"holdCost"))
    c->SetText(sysapi::FormatW(L"%.2f", item.avgHoldingCost).c_str());
  // The temporary string lives until SetText returns, so passing its c_str() through the
  // conditional is valid.
  if (DuiLib::CControlUI* c = Child(row, L"holdCount"))
    c->SetText(item.holdVolume > 0 ? Shares(item.holdVolume).c_str() : L"---");
  if (DuiLib::CControlUI* c = Child(row, L"addCount")) {
    c->SetText(item.changeVolume > 0 ? Shares(item.changeVolume).c_str() : L"---");
    if (item.changeVolume > 0)
      SetColour(c, kRed);
  }
  if (DuiLib::CControlUI* c = Child(row, L"decrCount"))
    c->SetText(Shares(item.changeVolume).c_str());
  if (DuiLib::CControlUI* c = Child(row, L"exitCount"))
    c->SetText(L"退出");
}

// Shared by rows and lists. A right click opens the copy menu for the cell under the mouse, and
// activating a row selects its fund.
bool SiMuFrame::OnItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  if (msg->sType == L"itemrclick")
    PickCopyText(msg->pSender, msg->ptMouse, true);
  else if (msg->sType == L"itemactivate")
    ChooseFund(msg->pSender);
  return true;
}

// The result is also kept in m_strCopyText, because the menu's click arrives later through
// OnCopyMenuNotify and CopyText reads it there. Clearing it first stops a miss from leaving the
// text of an earlier click.
std::wstring SiMuFrame::PickCopyText(DuiLib::CControlUI* row, POINT pt, bool open) {
  m_strCopyText.clear();
  auto* c = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  const int n = c ? c->GetCount() : 0;
  for (int k = 1; k <= n - 1; ++k) {
    DuiLib::CControlUI* cell = c->GetItemAt(k);
    const RECT rc = cell->GetPos();
    // Left and top edges count as inside, right and bottom do not. With cells spanning 0 to 100
    // and 100 to 200, x = 100 hits just the second.
    if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom)
      continue;
    const std::wstring cls = cell->GetClass();
    if (cls == L"LabelUI") {
      m_strCopyText = cell->GetText().GetData();
    } else if (cls == L"HorizontalLayoutUI") {
      if (DuiLib::CControlUI* name = Child(cell, L"name"))
        m_strCopyText = name->GetText().GetData();
    }
  }
  if (open && row->GetManager()) {
    // The mouse point is relative to the paint window, while the menu is placed in screen
    // coordinates.
    POINT screen = pt;
    ::ClientToScreen(row->GetManager()->GetPaintWindow(), &screen);
    auto* menu = new CCControlMenu;
    menu->SetOwner(this);
    menu->OnMenuNotify += DuiLib::MakeDelegate(this, &SiMuFrame::OnCopyMenuNotify);
    menu->Init(nullptr, L"menu_layout/menu_common_copy.xml", screen, row->GetManager(), nullptr,
               CCControlMenu::kChartAlignment);
  }
  return m_strCopyText;
}

void SiMuFrame::CopyText() {
  desktop::SetClipboardText(sysapi::WideToUtf8(m_strCopyText));
}

bool SiMuFrame::OnCopyMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->pSender && msg->sType == DUI_MSGTYPE_ITEMCLICK)
    CopyText();
  return true;
}

// Makes the chart show the fund of a row: clears the selection in the other half, requests the
// fund's indicator data and writes the fund into the chart.
void SiMuFrame::ChooseFund(DuiLib::CControlUI* row) {
  DuiLib::CControlUI* parent = row ? row->GetParent() : nullptr;
  // A row's parent is the list's inner body, so the named list is one level further up.
  DuiLib::CControlUI* owner = parent ? parent->GetParent() : nullptr;
  const std::wstring list = owner ? owner->GetName().GetData() : L"";
  // Clears the lists of the other half, so that one fund at most looks selected in the window.
  // Index -1 selects nothing.
  const bool first = list == L"enter_list" || list == L"decr_list";
  for (const wchar_t* n : first ? std::vector<const wchar_t*>{L"exit_list", L"add_list"}
                                : std::vector<const wchar_t*>{L"enter_list", L"decr_list"}) {
    if (DuiLib::CListUI* l = List(n))
      l->SelectItem(-1, false, false);
  }
  DuiLib::CControlUI* name = Child(row, L"name");
  if (!name)
    return;
  DuiLib::CControlUI* bull = Child(row, L"bull");
  const bool is_bull = bull && bull->IsVisible();
  const int32_t id = data_center::SecurityIdFromCodeString(market_, sysapi::WideToGbk(code_));
  const std::wstring holder_text = name->GetUserData().GetData();
  wchar_t* end = nullptr;
  // The whole text must be a number: "123a" stops at the "a" and counts as 0. Empty text needs its
  // own test, because there the end pointer already stands on the terminator.
  long long holder = std::wcstoll(holder_text.c_str(), &end, 10);
  if (holder_text.empty() || !end || *end != L'\0')
    holder = 0;  // Not a number: sent as 0.
  const int64_t req = DataWapi::GetInstance()->GetCirHolderChangeZbData(id, holder);
  if (!chart_)
    return;
  // The chart's texts are GBK. It gets the holder id as the original text, even where 0 was sent,
  // and the request id of the data just asked for.
  chart_->m_strPrivateFundHolder = sysapi::WideToGbk(name->GetText().GetData());
  chart_->m_llCirHolderReqId = req;
  chart_->m_strPrivateFundHolderId = sysapi::WideToGbk(holder_text);
  chart_->m_bShowPrivateFundSpans = 1;
  chart_->m_bPrivateFundFlag = is_bull;
}

void SiMuFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  if (name == L"retry_load")
    RequestData();
  else if (name == L"closebtn")
    Close(2);
  else
    FrameBase::OnClick(msg);
}

SiMuPopFrame::SiMuPopFrame(HWND owner) {
  Create(owner, L"SiMuPopFrame", kStyle, WS_EX_LEFT, 0, 0, 138, 140);
  // kStyle contains WS_VISIBLE, so the new window has to be hidden explicitly. The handle is null
  // if creation failed.
  if (GetHWND())
    ::ShowWindow(GetHWND(), SW_HIDE);
}

DuiLib::CDuiString SiMuPopFrame::GetSkinFile() {
  return (std::wstring(kFolder) + L"kline_simu_pop_frame.xml").c_str();
}

std::wstring SiMuPopFrame::Text(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? c->GetText().GetData() : std::wstring();
}

void SiMuPopFrame::SetData(const SmHolderPopInfo& info) {
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"sm_name")) {
    const std::wstring name = sysapi::GbkToWide(info.name);
    // Measured after conversion, so it counts characters and not GBK bytes. Seven characters are
    // shown whole at 15 * 7 = 105 wide; eight are cut to six plus "..." at a fixed 100.
    if (name.size() < 8) {
      c->SetText(name.c_str());
      c->SetFixedWidth(15 * static_cast<int>(name.size()));
    } else {
      c->SetText((name.substr(0, 6) + L"...").c_str());
      c->SetFixedWidth(100);
    }
  }
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"nsm_img"))
    c->SetVisible(info.flag != 0);
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"cgcb_lb"))
    c->SetText(sysapi::FormatW(L"%.2f", info.cost).c_str());
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"ccl_lb"))
    c->SetText(info.amount <= 0 ? L"---" : miscutil::FormatInt64AmountText(info.amount).c_str());
  // Just records the height; the window is not resized here. With a row for the change it is 120,
  // without one 100.
  m_nHeight = 120;
  DuiLib::CControlUI* add = m_pm.FindControl(L"hl_add");
  DuiLib::CControlUI* reduce = m_pm.FindControl(L"hl_reduce");
  if (info.changeType == 2) {
    if (DuiLib::CControlUI* c = m_pm.FindControl(L"zcl_lb"))
      c->SetText(miscutil::FormatInt64AmountText(info.changeAmount).c_str());
    if (add)
      add->SetVisible(true);
    if (reduce)
      reduce->SetVisible(false);
  } else if (info.changeType == 3) {
    // The absolute value is shown, as the row itself says it is a reduction: -5000 is formatted as
    // 5000.
    if (DuiLib::CControlUI* c = m_pm.FindControl(L"jcl_lb"))
      c->SetText(miscutil::FormatInt64AmountText(std::llabs(info.changeAmount)).c_str());
    if (add)
      add->SetVisible(false);
    if (reduce)
      reduce->SetVisible(true);
  } else if (info.changeType == 0 || info.changeType == 1) {
    // Types 0 and 1 have no change amount to show, so both rows go and the height shrinks to
    // match.
    if (add)
      add->SetVisible(false);
    if (reduce)
      reduce->SetVisible(false);
    m_nHeight = 100;
  }
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"report"))
    c->SetText(PeriodName(info.reportDate).c_str());
}
