/*
 * Carries out the shared work of the tool pages in free functions that keep no changing state
 * here; what lasts sits in the caller's variables, the date cache and the bound services. Dates
 * start at RequestTradeDates, whose id the page keeps, and come back through TakeTradeDatesFor
 * into the cache and the picker, which SetupDatePicker has left disabled until then. Grid
 * notifications enter HandleStockGridNotify, are mapped by GridActionOf and end in the detail
 * page, watchlist or menu calls. The remaining helpers find controls by name to set them up, focus
 * them or log their place.
 */
#include "app/tool_base/tool_panel_common.h"

#include <cstring>
#include <memory>

#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/data_wapi_records.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/duikit/ui_defs.h"
#include "platform/sysapi/encoding.h"

namespace tool_base {
namespace {

// A decimal number of 1 to 4 digits; -1 otherwise.
int DatePart(const std::wstring& text) {
  // The length cap keeps the value at 9999 or less, so the int arithmetic cannot overflow here or
  // in DateFromText, where 9999-12-31 becomes 99991231.
  if (text.empty() || text.size() > 4)
    return -1;
  int v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9')
      return -1;
    v = v * 10 + (c - L'0');
  }
  return v;
}

// Both ends count as inside.
bool InRange(int type, int low, int high) {
  return type >= low && type <= high;
}

}  // namespace

// Empty pieces are kept while splitting, so "2024--5" has three parts and fails in DatePart on the
// middle one, while a trailing dash adds a fourth part and fails the count.
int DateFromText(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (true) {
    const size_t dash = text.find(L'-', start);
    // For "2024-1-5" the dashes lie at 4 and 6, so the pieces are substr(0, 4), substr(5, 1) and
    // the rest from 7.
    parts.push_back(
        text.substr(start, dash == std::wstring::npos ? std::wstring::npos : dash - start));
    if (dash == std::wstring::npos)
      break;
    start = dash + 1;
  }
  if (parts.size() != 3)
    return 0;
  const int y = DatePart(parts[0]);
  const int m = DatePart(parts[1]);
  const int d = DatePart(parts[2]);
  // DatePart's -1 for a bad part is caught here too: y < 0 for the year, the lower bounds for
  // month and day. Year 0 passes, and the day limit is 31 whatever the month.
  if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31)
    return 0;
  return y * 10000 + m * 100 + d;
}

bool WantsFullDateList() {
  return DateListCache::GetInstance()->pick_dates().empty();
}

// The id is set in the request before it is sent. The caller must keep it as its pending id,
// because TakeTradeDates accepts a reply by that id alone.
int64_t RequestTradeDates(bool full_list) {
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->DayListRequest(
      L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", full_list ? kFullDateListSize : kShortDateListSize);
  wapi->GetSearchServerDayList(request);
  return request.requestId;
}

bool TakeTradeDates(int64_t expected,
                    int ok,
                    const data_wapi_signal::GetDayListRsp& rsp,
                    std::vector<int32_t>* merged) {
  // An expected id of 0 means no request is outstanding; without that test a reply carrying id 0
  // would match a page that waits for nothing.
  if (rsp.request.requestId != expected || expected == 0 || !ok || rsp.days.empty())
    return false;
  DateListCache* cache = DateListCache::GetInstance();
  // The result is read back from the cache, not from the reply: a short request asks for 5 days,
  // while the picker has to offer the whole list.
  cache->SetPickDates(std::vector<int32_t>(rsp.days.begin(), rsp.days.end()));
  *merged = cache->pick_dates();
  return true;
}

bool TakeTradeDatesFor(int64_t* pending,
                       int ok,
                       const data_wapi_signal::GetDayListRsp& rsp,
                       DuiLib::CDateTimeExUI* date) {
  std::vector<int32_t> merged;
  // On a refused reply the pending id stays as it was. Once a reply is taken the id becomes 0, so
  // a second reply with the same id is turned away.
  if (!TakeTradeDates(*pending, ok, rsp, &merged))
    return false;
  *pending = 0;
  // Without a picker the dates have still reached the shared cache, where other pages find them.
  if (date)
    FillDatePicker(date, merged);
  return true;
}

// Call this before the dates are filled in: run after FillDatePicker, it would disable the control
// again.
void SetupDatePicker(DuiLib::CDateTimeExUI* date) {
  if (!date)
    return;
  date->no_future_days = false;
  date->no_today_button = true;
  date->SetEnabled(false);
}

// An empty list returns before anything is touched, so the old days and the enabled state stay; it
// also guarantees that back() below has an element.
void FillDatePicker(DuiLib::CDateTimeExUI* date, const std::vector<int32_t>& dates) {
  if (!date || dates.empty())
    return;
  date->trading_days.clear();
  for (int32_t d : dates) {
    // Zeroing clears the weekday and time fields, which the date number does not supply. 20240105
    // splits into 20240105 / 10000 = 2024, 202401 % 100 = 1 and 20240105 % 100 = 5.
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(d / 10000);
    t.wMonth = static_cast<WORD>(d / 100 % 100);
    t.wDay = static_cast<WORD>(d % 100);
    date->trading_days.push_back(t);
  }
  date->SetEnabled(true);
  // The last entry is the latest only because the dates come in ascending order.
  date->SetTime(date->trading_days.back(), true);
}

// Names are compared exactly. "gridlist_menu" is not in the table and gives kNone, so
// HandleStockGridNotify has to deal with it before calling this.
GridAction GridActionOf(const std::wstring& type) {
  struct Entry {
    const wchar_t* type;
    GridAction action;
  };
  static const Entry kEntries[] = {
      {L"notify_grid_db_click", GridAction::kOpen},
      {L"notify_grid_vk_return", GridAction::kOpen},
      {L"notify_grid_select", GridAction::kSelect},
      {L"notify_grid_right_click", GridAction::kMenu},
      {L"notify_grid_vk_insert", GridAction::kInsert},
      {L"notify_grid_vk_delete", GridAction::kDelete},
      {L"notify_grid_vk_f1", GridAction::kF1},
      {L"notify_grid_vk_f10", GridAction::kF10},
      {L"notify_grid_vk_f5", GridAction::kF5},
  };
  for (const Entry& e : kEntries) {
    if (type == e.type)
      return e.action;
  }
  return GridAction::kNone;
}

// Every reason to refuse is checked before the entry is handed to the services, so a false return
// has registered no entry and opened no page.
bool OpenStockDetail(int16_t market,
                     const std::string& code,
                     const std::vector<StockKey>& list,
                     bool f1,
                     bool f10,
                     bool f5) {
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(market, code, &info))
    return false;
  const int index = SingleDetailPanelListEnter::FindIndex(market, code, list);
  if (index < 0)
    return false;
  SingleDetailPanelListEnter entry;
  SingleDetailPanelListEnter::Create(index, list, &entry);
  // At most one flag is set in the entry: f1 wins over f10, and f10 over f5.
  if (f1)
    entry.f1 = true;
  else if (f10)
    entry.f10 = true;
  else if (f5)
    entry.f5 = true;
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  if (!services.HasPageTagHandler())
    return false;
  const int type = info.category;
  const std::wstring wcode = sysapi::GbkToWide(code);
  const std::wstring wname = sysapi::GbkToWide(info.name);
  // The three groups do not overlap: a type of 5 or 11, for example, is in none of them and is
  // refused below.
  const bool index_type = type == 1 || type == 6;
  const bool stock_type = InRange(type, 2, 4) || InRange(type, 7, 10) || InRange(type, 70, 75);
  const bool block_type = InRange(type, 22, 32);
  if (!index_type && !stock_type && !block_type)
    return false;
  // The entry must be registered first, since the page calls below receive just its id and not the
  // list or the flags.
  const int entry_id = services.UpdateShowSingleDetailEnterInfo(entry);
  // The category is tested before the flags, so F1 and F10 pick a different call for stocks alone;
  // for an index or a block they travel only inside the entry.
  if (index_type) {
    services.ShowIndexStock(market, wcode, wname, entry_id);
  } else if (block_type) {
    services.ShowBlockStock(wcode, wname, entry_id);
  } else if (entry.f1) {
    services.PostOpenSingleStockByType(market, wcode, wname, entry_id);
  } else if (entry.f10) {
    services.PostOpenStockByType(market, wcode, wname, entry_id);
  } else {
    // F5 comes through here like a plain opening and differs only by entry.f5.
    services.ShowSingleStock(market, wcode, wname, entry_id);
  }
  return true;
}

// The caller repaints on kZxgOk alone, so the -1 for a stock already listed leaves the grid as it
// is. A full list is told to the user, a failure goes to the log.
int AddStockByInsertKey(HWND owner, int16_t market, const std::string& code) {
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  if (services.IsInZxg(market, code, -1))
    return -1;
  const int result = services.AddToZxg(market, code, 0, true);
  if (result == common_grid::kZxgFull) {
    IToolServices& tools = ToolServices();
    tools.ShowMessageBox(owner, tools.Text(L"IDR_MSGBOX_CATION_STR"),
                         tools.Text(L"IDR_TIP_ZXG_NUM_MAX"), 3);
  } else if (result == common_grid::kZxgFailed) {
    fw::log::LogError(
        L"[MarketHuShenToolStockRadarPanel] AddStockByInsertKey添加自选失败... "
        L"market[%d], code[%S].",
        static_cast<int>(market), code.c_str());
  }
  return result;
}

// The membership test is the reverse of the insert key's: -1 here means there was nothing to
// remove. No message box is shown on this path.
int DeleteStockByDeleteKey(int16_t market, const std::string& code) {
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  if (!services.IsInZxg(market, code, -1))
    return -1;
  const int result = services.DelFromZxg(market, code);
  if (result == common_grid::kZxgFailed) {
    fw::log::LogError(
        L"[MarketHushenHangqingBaojiaPanel] DeleteStockByDeleteKey删除自选失败... "
        L"market[%d], code[%S].",
        static_cast<int>(market), code.c_str());
  }
  return result;
}

// Two kinds of message arrive here. A menu choice carries pointers to the chosen item and the
// selected rows; the other notifications carry a row number in wParam, and the row's stock is
// looked up from it.
GridAction HandleStockGridNotify(DuiLib::TNotifyUI& msg,
                                 CGridCtrlUI* grid,
                                 HWND owner,
                                 HQRowIndex* row_out) {
  if (!grid)
    return GridAction::kNone;
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  std::vector<StockKey> list;
  // Filled before the branch because both the menu and the row path can open a detail page;
  // without a model it stays empty.
  if (grid->grid() && grid->grid()->model())
    grid->grid()->model()->GetStockList(&list, 0);
  if (msg.sType == L"gridlist_menu") {
    // The two pointers are borrowed from the sender and used during this call only. If either is
    // null the message is dropped as kNone.
    const auto* item = reinterpret_cast<const common_grid::QuoteMenuItem*>(msg.lParam);
    const auto* selected = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
    if (!item || !selected)
      return GridAction::kNone;
    if (item->command == L"menu_check") {
      OpenStockDetail(item->market, item->code, list, false, false, false);
    } else if (item->command == L"menu_add") {
      // A hidden grid leaves the watchlist unchanged; the choice is only logged.
      if (!grid->IsVisible())
        fw::log::LogWarning(
            L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid的IsVisible是false");
      else
        services.AddToZxgBatchEx(*selected, item->group_id);
    } else if (item->command == L"menu_delete") {
      if (!grid->IsVisible()) {
        fw::log::LogWarning(
            L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid的IsVisible是false");
      } else {
        const int result = services.DelFromZxgBatchEx(*selected);
        // Success needs just a repaint. Other results are sent on as a notification from the grid
        // with the result code in its first parameter, so that the page can report them.
        if (result == common_grid::kZxgOk)
          grid->Invalidate();
        else if (grid->GetManager())
          grid->GetManager()->SendNotify(grid, L"errorforioptionzxgbaojia", result, 0, true);
      }
    }
    // Unknown commands also end here as kMenu. The row output is not written on this path.
    return GridAction::kMenu;
  }
  const GridAction action = GridActionOf(msg.sType.GetData());
  if (action == GridAction::kNone)
    return action;
  const int row = static_cast<int>(msg.wParam);
  // The local shared pointer keeps the row's stock alive to the end of the call, even if the grid
  // drops the row while a page, menu or message box is opened.
  std::shared_ptr<HQRowIndex> key = grid->GetRowUserData(row);
  if (!key)
    return GridAction::kNone;
  const int16_t market = static_cast<int16_t>(key->market);
  switch (action) {
    case GridAction::kOpen:
    case GridAction::kF1:
    case GridAction::kF10:
    case GridAction::kF5:
      // A plain opening passes three false flags. The result is not looked at, so the action is
      // returned even when no page opened.
      OpenStockDetail(market, key->code, list, action == GridAction::kF1,
                      action == GridAction::kF10, action == GridAction::kF5);
      break;
    case GridAction::kInsert:
      if (AddStockByInsertKey(owner, market, key->code) == common_grid::kZxgOk)
        grid->Invalidate();
      break;
    case GridAction::kDelete:
      if (DeleteStockByDeleteKey(market, key->code) == common_grid::kZxgOk)
        grid->Invalidate();
      break;
    case GridAction::kMenu: {
      // A grid without the "CommonGrid" interface shows no menu, yet the break still leads to the
      // row output and kMenu is returned.
      auto* common = static_cast<CCommonGridUI*>(grid->GetInterface(L"CommonGrid"));
      if (!common)
        break;
      std::vector<HQRowIndex> selected;
      std::vector<int> rows;
      if (grid->grid())
        grid->grid()->GetSelectRows(&rows);
      // Selected rows that have no stock behind them are left out, so the menu may get fewer
      // entries than there are selected rows.
      for (int r : rows) {
        if (std::shared_ptr<HQRowIndex> k = grid->GetRowUserData(r))
          selected.push_back(*k);
      }
      // The sender may pass its own point in lParam; otherwise the mouse position of the message
      // is used.
      POINT pt = msg.lParam ? *reinterpret_cast<const POINT*>(msg.lParam) : msg.ptMouse;
      common->ShowContextMenu(market, key->code, key->name, pt.x, pt.y, selected);
      break;
    }
    // kSelect lands here: nothing is done, and the page gets the row's stock through the output
    // below.
    default:
      break;
  }
  if (row_out)
    *row_out = *key;
  return action;
}

// Order and uniqueness come from the set itself; each id is split into market and GBK code, and
// the code is widened.
std::vector<StockKey> StockKeysOfIds(const std::set<int32_t>& ids) {
  std::vector<StockKey> keys;
  keys.reserve(ids.size());
  for (int32_t id : ids) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    keys.push_back(StockKey{mc.market, sysapi::GbkToWide(mc.code)});
  }
  return keys;
}

// The reverse of StockKeysOfIds. The result has one text per entry in the order of the list, so
// duplicates are kept.
std::vector<std::wstring> VisualPickCodes(const std::vector<StockKey>& list) {
  std::vector<std::wstring> codes;
  codes.reserve(list.size());
  for (const StockKey& k : list) {
    const int32_t id = data_center::SecurityIdFromCodeString(k.market, sysapi::WideToGbk(k.code));
    codes.push_back(std::to_wstring(id));
  }
  return codes;
}

bool ImportToVisualPicking(HWND owner, const std::vector<StockKey>& list) {
  IToolServices& tools = ToolServices();
  // Tested before the page handler, so the user gets the message for an empty list even when there
  // is no handler.
  if (list.empty()) {
    tools.ShowMessageBox(owner, tools.Text(L"IDR_MSGBOX_CATION_STR"),
                         L"没有符合条件的股票可以导入到可视化选股", 4);
    return false;
  }
  global::IPageTagHandler* handler = tools.PageHandler();
  if (!handler)
    return false;
  handler->ShowStockPickVisualPanel(VisualPickCodes(list), L"");
  return true;
}

void LogScreenRects(DuiLib::CPaintManagerUI* pm,
                    DuiLib::CControlUI* root,
                    const wchar_t* prefix,
                    const std::vector<std::wstring>& names) {
  // This also covers a null manager, which the loop below uses unchecked.
  HWND window = pm ? pm->GetPaintWindow() : nullptr;
  if (!window)
    return;
  for (const std::wstring& name : names) {
    DuiLib::CControlUI* c =
        root ? pm->FindSubControlByName(root, name.c_str()) : pm->FindControl(name.c_str());
    if (!c || !c->IsVisible())
      continue;
    // The position is relative to the window's client area, so both corners are converted to
    // screen coordinates.
    const RECT rc = c->GetPos();
    POINT lt{rc.left, rc.top};
    POINT rb{rc.right, rc.bottom};
    ::ClientToScreen(window, &lt);
    ::ClientToScreen(window, &rb);
    fw::log::LogInfo(L"%s %s screen rect[%ld,%ld,%ld,%ld]", prefix, name.c_str(),
                     static_cast<long>(lt.x), static_cast<long>(lt.y), static_cast<long>(rb.x),
                     static_cast<long>(rb.y));
  }
}

void SelectTabPage(DuiLib::CContainerUI* panel, const wchar_t* name, int page) {
  if (DuiLib::CControlUI* c = panel->FindSubControl(name)) {
    // GetInterface is asked by name first, so a control of another kind under this name is not
    // cast to a tab layout.
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      tab->SelectItem(page);
  }
}

// The -1 cannot be confused with a page, as the page constants start at 0.
int TabPageOf(DuiLib::CContainerUI* panel, const wchar_t* name) {
  DuiLib::CControlUI* c = panel->FindSubControl(name);
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

CCommonGridUI* BindStockGrid(DuiLib::CContainerUI* panel, int sort_column) {
  DuiLib::CControlUI* c = panel->FindSubControl(L"grid_stock");
  auto* grid = c ? static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid")) : nullptr;
  if (!grid)
    return nullptr;
  // A missing inner grid skips only the sorting; the menu owner and the empty text are still set
  // and the control is returned.
  if (GridCtrl* g = grid->grid()) {
    g->default_sort_column = sort_column;
    g->sort_column = sort_column;
  }
  grid->SetMenuOwner(panel->GetManager(), panel);
  grid->SetEmptyTips(L"暂无数据");
  return grid;
}

void LogScreenRectsOnMove(DuiLib::CContainerUI* panel,
                          const wchar_t* watched,
                          RECT* last,
                          const wchar_t* prefix,
                          const std::vector<std::wstring>& names) {
  DuiLib::CControlUI* c = panel->FindSubControl(watched);
  // A missing or hidden control gives an all-zero rectangle, which fails the width test below. The
  // remembered place is then kept, so showing the control again at the same spot logs nothing.
  const RECT now = c && c->IsVisible() ? c->GetPos() : RECT{};
  // RECT is four LONGs without padding, so comparing bytes compares the values. As this runs on
  // painting, the test keeps unchanged positions from being logged each time.
  if (now.right <= now.left || std::memcmp(&now, last, sizeof(now)) == 0)
    return;
  *last = now;
  LogScreenRects(panel->GetManager(), panel, prefix, names);
}

// Focus is given in two steps: the panel being shown only sends a second notification, and that
// one moves the focus when it comes back through here. Both return true even if the manager is
// null.
bool HandleGridFocusNotify(const DuiLib::TNotifyUI& msg,
                           DuiLib::CContainerUI* panel,
                           CGridCtrlUI* grid) {
  DuiLib::CPaintManagerUI* pm = panel->GetManager();
  // A zero wParam means the panel was hidden; that case falls through and returns false.
  if (msg.sType == L"visibleseted" && msg.pSender == panel && msg.wParam) {
    if (pm)
      pm->SendNotify(panel, L"sethqbjgridfocus", 0, 0, true);
    return true;
  }
  if (msg.sType != L"sethqbjgridfocus")
    return false;
  if (grid && pm && pm->GetPaintWindow()) {
    pm->SetFocus(grid);
    grid->SeleteRowFocus(grid->GetCurRow());
  }
  return true;
}

// Values other than these two count as active, including numbers not known here.
bool IsActiveState(int state) {
  return state != 0 && state != 3;
}

}  // namespace tool_base
