#include "app/panels/longhubang/lhb_zxsb_panel.h"

#include <climits>
#include <cwctype>
#include <memory>

#include "app/browser/block_category_menu_frame.h"
#include "app/browser/longhubang_frames.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/keyboard/py_name_mgr.h"
#include "app/panels/longhubang/grid_model_zxsb.h"
#include "app/panels/longhubang/lhb_stock_facts.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr wchar_t kSeatRowLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_office_item.xml";
constexpr const wchar_t* kWatched[] = {
    L"select_datetime", L"retry_load",       L"hy_category_btn",  L"zxsb_search_btn",
    L"zxsb_reset_btn",  L"zxsb_search_edit", L"op_bottom_switch", L"option_lhb_all",
    L"option_lhb_one",  L"option_lhb_two",   L"option_lhb_three", L"lhb_zxsb_sub_ZoomIn_btn"};

DuiLib::CTabLayoutUI* AsTab(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
}
void Select(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab)
    tab->SelectItem(page);
}

std::wstring ScreenRect(DuiLib::CControlUI* c) {
  if (!c || !c->GetManager() || !c->GetManager()->GetPaintWindow() || !c->IsVisible())
    return std::wstring();
  RECT r = c->GetPos();
  if (r.right <= r.left || r.bottom <= r.top)
    return std::wstring();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  HWND w = c->GetManager()->GetPaintWindow();
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                         static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
}

std::wstring WithoutSpaces(std::wstring text) {
  std::erase(text, L' ');
  return text;
}

}  // namespace

MarketLongHuBangZxsbPanel::MarketLongHuBangZxsbPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_lhb_container") {
  auto& lhb = data_wapi_signal::GetLhbSignals();
  lhb.sigGetLhbLastestOnListStock.connect(this, &MarketLongHuBangZxsbPanel::OnListRsp);
  lhb.sigGetLhbLastestOnListStockBranch.connect(this, &MarketLongHuBangZxsbPanel::OnSeatRsp);
}

MarketLongHuBangZxsbPanel::~MarketLongHuBangZxsbPanel() {
  disconnect_all();
  if (menu_ && menu_->GetHWND())
    ::DestroyWindow(menu_->GetHWND());
  menu_.reset();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbPanel::OnSelfNotify);
}

LPVOID MarketLongHuBangZxsbPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketLongHuBangZxsbPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketLongHuBangZxsbPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return CGridCtrlUI::Create();
  if (DuiLib::EqualNoCase(pstrClass, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

bool MarketLongHuBangZxsbPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketLongHuBangZxsbPanel::Create创建“龙虎榜最新上榜”窗格失败！！！");
    return false;
  }
  InitPage();
  return true;
}

void MarketLongHuBangZxsbPanel::InitPage() {
  // The industries: the first-level Shenwan blocks, then the second-level.
  lhb::ILhbStockFacts& facts = lhb::StockFacts();
  for (const char* category : {"SWYJHYBK", "SWEJHYBK"}) {
    for (const data_center::BlockItem& b : facts.BlocksOfCategory(category))
      industries_.emplace_back(b.code, b.name);
  }
  // The menu's tabs: the first pinyin initial of each industry's name.
  BlockCategoryMenuFrame::Categories categories;
  for (const auto& [code, name] : industries_) {
    const std::wstring initials =
        PyNameMgr::GetInstance()->GetPyName(sysapi::GbkToWide(name).c_str(), false);
    if (!initials.empty())
      categories[std::wstring(1, static_cast<wchar_t>(std::towupper(initials[0])))].emplace_back(
          code, name);
  }
  if (GetManager() && GetManager()->GetPaintWindow()) {
    menu_ = std::make_unique<BlockCategoryMenuFrame>(GetManager()->GetPaintWindow(), this);
    menu_->SetCategories(categories);
  }
  list_tab_ = AsTab(FindSubControl(L"lhb_zxsb_tab"));
  seat_tab_ = AsTab(FindSubControl(L"lhb_zxsb_sub_tab"));
  kline_tab_ = AsTab(FindSubControl(L"lhb_zxsb_kline_tab"));
  grid_ = dynamic_cast<CGridCtrlUI*>(FindSubControl(L"grid_zxsb_stock"));
  if (DuiLib::CControlUI* d = FindSubControl(L"select_datetime"))
    date_picker_ = static_cast<DuiLib::CDateTimeExUI*>(d->GetInterface(L"DateTimeEx"));
  if (DuiLib::CControlUI* l = FindSubControl(L"list_buy_office"))
    buy_list_ = static_cast<DuiLib::CListUI*>(l->GetInterface(L"List"));
  if (DuiLib::CControlUI* l = FindSubControl(L"list_sell_office"))
    sell_list_ = static_cast<DuiLib::CListUI*>(l->GetInterface(L"List"));
  if (DuiLib::CControlUI* k = FindSubControl(L"kchart"))
    kchart_ = static_cast<kline::CKLineChartPanelUI*>(k->GetInterface(L"KLineChartPanelUI"));
  if (DuiLib::CControlUI* f = FindSubControl(L"fchart"))
    fchart_ = static_cast<kline::CKLineChartPanelUI*>(f->GetInterface(L"KLineChartPanelUI"));
  if (DuiLib::CControlUI* h = FindSubControl(L"hy_filter_hlayout"))
    h->SetVisible(true);
  if (date_picker_) {
    date_picker_->no_today_button = true;
    date_picker_->LoadTradeDays(false);
  }
  if (fchart_) {
    fchart_->SetPeriod(kline::kPeriodTLine);
    fchart_->SetWatchlistKeys(true);
  }
  if (kchart_) {
    kchart_->SetPeriod(kline::kPeriodDay);
    kchart_->SetWatchlistKeys(true);
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbPanel::OnSelfNotify);
  for (const wchar_t* name : kWatched) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbPanel::OnControlNotify);
  }
  if (grid_) {
    grid_->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbPanel::OnGridNotify);
    grid_->OnPaint += DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbPanel::OnPainted);
    grid_->SetEmptyTips(L"暂无数据");
  }
  LoadList(GetSelectedDate());
  Select(list_tab_, 1);
}

int MarketLongHuBangZxsbPanel::GetSelectedDate() {
  return date_picker_ ? date_picker_->GetDateValue() : 0;
}

void MarketLongHuBangZxsbPanel::LoadList(int date) {
  if (DuiLib::CControlUI* b = FindSubControl(L"hy_category_btn")) {
    b->SetText(L"行业名称");
    b->SetToolTip(L"行业名称");
  }
  if (DuiLib::CControlUI* e = FindSubControl(L"zxsb_search_edit"))
    e->SetText(L"");
  if (DuiLib::CControlUI* tip = FindSubControl(L"zxsb_search_tip_label"))
    tip->SetVisible(false);
  list_request_ = DataWapi::GetInstance()->GetLhbLastestOnListStock(date);
  fw::log::LogInfo(L"[MarketLongHuBangZxsbPanel] list of [%d] asked.", date);
}

void MarketLongHuBangZxsbPanel::ShowRows(
    const std::vector<data_wapi_signal::LhbOnListStockItem>& rows) {
  if (!grid_)
    return;
  auto* model = new GridModelZxsb;
  model->SetRows(rows);
  grid_->SetDataModel(model, 1);
}

void MarketLongHuBangZxsbPanel::OnListRsp(
    int ok,
    const data_wapi_signal::GetLhbLastestOnListStockRsp& rsp) {
  if (rsp.request.requestId != list_request_)
    return;
  if (ok != 1) {
    Select(list_tab_, 3);
    Select(kline_tab_, 2);
    return;
  }
  if (rsp.items.empty()) {
    Select(list_tab_, 2);
    Select(seat_tab_, 2);
    Select(kline_tab_, 2);
    return;
  }
  Select(list_tab_, 0);
  Select(seat_tab_, 0);
  Select(kline_tab_, 0);
  rows_ = rsp.items;
  ShowRows(rows_);
  // The answer's day, whichever was asked for.
  const int day = rows_.front().tradeDate;
  if (date_picker_ && day > 0) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(day / 10000);
    t.wMonth = static_cast<WORD>(day / 100 % 100);
    t.wDay = static_cast<WORD>(day % 100);
    date_picker_->SetTime(t, false);
  }
  fw::log::LogInfo(L"[MarketLongHuBangZxsbPanel] list of [%d]: [%d] stocks.", day,
                   static_cast<int>(rows_.size()));
  if (grid_) {
    grid_->ClearSelectRows();
    grid_->SelectRow(0);
  }
}

void MarketLongHuBangZxsbPanel::SelectRow(int row) {
  if (!grid_)
    return;
  auto key = std::static_pointer_cast<HuShenLHB::GridLHBStockRowIndex>(grid_->GetRowUserData(row));
  if (!key)
    return;
  const std::wstring code = sysapi::GbkToWide(key->code);
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->SetStock(static_cast<uint16_t>(key->market), code, true, INT_MAX, 0);
  }
  Select(seat_tab_, 1);
  seat_request_ = DataWapi::GetInstance()->GetLhbLastestOnListStockBranch(GetSelectedDate(), code,
                                                                          key->waveType);
}

void MarketLongHuBangZxsbPanel::OnSeatRsp(
    int ok,
    const data_wapi_signal::GetLhbLastestOnListStockBranchRsp& rsp) {
  if (rsp.request.requestId != seat_request_)
    return;
  buy_seats_ = rsp.buyHeroBranch;
  sell_seats_ = rsp.sellHeroBranch;
  if (ok != 1) {
    Select(seat_tab_, 2);
    return;
  }
  const struct {
    DuiLib::CListUI* list;
    const std::vector<data_wapi_signal::LhbBranchItem>* seats;
  } kLists[] = {{buy_list_, &buy_seats_}, {sell_list_, &sell_seats_}};
  for (const auto& l : kLists) {
    if (!l.list)
      continue;
    l.list->RemoveAll();
    for (int i = 0; i < static_cast<int>(l.seats->size()); ++i) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* row = builder.Create(kSeatRowLayout, nullptr, nullptr, GetManager());
      if (!row)
        break;
      FillSeatItem(row, *l.seats, i);
      l.list->Add(row);
    }
  }
  Select(seat_tab_, buy_seats_.empty() && sell_seats_.empty() ? 2 : 0);
  fw::log::LogInfo(L"[MarketLongHuBangZxsbPanel] seats: [%d] buying, [%d] selling.",
                   static_cast<int>(buy_seats_.size()), static_cast<int>(sell_seats_.size()));
}

void MarketLongHuBangZxsbPanel::OpenDetail(int row) {
  if (!grid_)
    return;
  std::shared_ptr<HQRowIndex> key = grid_->GetRowUserData(row);
  if (!key)
    return;
  std::vector<StockKey> list;
  int found = -1;
  for (const auto& r : rows_) {
    if (r.market == key->market && r.stockCode == key->code)
      found = static_cast<int>(list.size());
    list.push_back({static_cast<int16_t>(r.market), sysapi::GbkToWide(r.stockCode)});
  }
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (found < 0 || !pages)
    return;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(found, list, &entry->list);
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  pages->ShowSingleStock(list[found].market, list[found].code, L"", entry_id, 0, 18, {});
}

void MarketLongHuBangZxsbPanel::ShowIndustry(const std::wstring& name, bool from_search) {
  if (DuiLib::CControlUI* b = FindSubControl(L"hy_category_btn")) {
    b->SetText(name.c_str());
    b->SetToolTip(name.c_str());
  }
  lhb::ILhbStockFacts& facts = lhb::StockFacts();
  std::vector<data_wapi_signal::LhbOnListStockItem> kept;
  for (const auto& r : rows_) {
    bool in = false;
    for (const std::string& block : facts.BlocksOf(static_cast<int16_t>(r.market), r.stockCode)) {
      const int32_t type = facts.BlockType(block);
      data_center::KeySearchStockInfo info;
      in = in || ((type == 5 || type == 6) && facts.GetCodeInfo(8, block, &info) &&
                  sysapi::GbkToWide(info.name) == name);
    }
    if (in)
      kept.push_back(r);
  }
  const int page = kept.empty() ? 2 : 0;
  Select(list_tab_, page);
  if (from_search)
    Select(kline_tab_, page);
  if (!kept.empty())
    ShowRows(kept);
}

void MarketLongHuBangZxsbPanel::SearchIndustry() {
  DuiLib::CControlUI* edit = FindSubControl(L"zxsb_search_edit");
  DuiLib::CControlUI* tip = FindSubControl(L"zxsb_search_tip_label");
  const std::wstring text = edit ? WithoutSpaces(edit->GetText().GetData()) : std::wstring();
  const std::string gbk = sysapi::WideToGbk(text);
  const std::pair<std::string, std::string>* match = nullptr;
  for (const auto& i : industries_) {
    if (!text.empty() && i.first == gbk) {
      match = &i;
      break;
    }
  }
  for (const auto& i : industries_) {
    if (!match && !text.empty() && i.second == gbk)
      match = &i;
  }
  if (!match) {
    if (edit)
      edit->SetText(L"");
    if (tip)
      tip->SetVisible(true);
    return;
  }
  ShowIndustry(sysapi::GbkToWide(match->second), true);
}

void MarketLongHuBangZxsbPanel::OnIndustryChosen(const std::wstring& code) {
  if (DuiLib::CControlUI* e = FindSubControl(L"zxsb_search_edit"))
    e->SetText(L"");
  data_center::KeySearchStockInfo block;
  if (!lhb::StockFacts().GetCodeInfo(8, sysapi::WideToGbk(code), &block))
    return;
  ShowIndustry(sysapi::GbkToWide(block.name), false);
}

void MarketLongHuBangZxsbPanel::ResetIndustry() {
  if (DuiLib::CControlUI* b = FindSubControl(L"hy_category_btn")) {
    b->SetText(L"行业名称");
    b->SetToolTip(L"行业名称");
  }
  if (DuiLib::CControlUI* e = FindSubControl(L"zxsb_search_edit"))
    e->SetText(L"");
  if (DuiLib::CControlUI* tip = FindSubControl(L"zxsb_search_tip_label"))
    tip->SetVisible(false);
  const int page = rows_.empty() ? 2 : 0;
  Select(list_tab_, page);
  Select(kline_tab_, page);
  if (!rows_.empty())
    ShowRows(rows_);
}

// ---- Notifications ----

bool MarketLongHuBangZxsbPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_VISIBLESETED) {
    const bool shown = msg->wParam != 0;
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->OnVisible(shown);
    }
    if (shown && GetManager())
      GetManager()->SendNotify(this, L"setlastestonliststockgridfocus", 0, 0, true);
    else if (!shown)
      LoadList(GetSelectedDate());
    if (!shown && menu_)
      menu_->Hide();
  } else if (type == BlockCategoryMenuFrame::kChosenNotify) {
    if (msg->wParam)
      OnIndustryChosen(*reinterpret_cast<const std::wstring*>(msg->wParam));
  } else if (type == L"setlastestonliststockgridfocus") {
    if (grid_ && grid_->grid() && grid_->grid()->current_row >= 0) {
      grid_->SetFocus();
      grid_->SeleteRowFocus(grid_->grid()->current_row);
    }
  }
  return true;
}

bool MarketLongHuBangZxsbPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  const std::wstring type = msg->sType.GetData();
  if (type == DuiLib::kDateTimeExNotifySetTime && name == L"select_datetime") {
    LoadList(GetSelectedDate());
    Select(list_tab_, 1);
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load") {
      LoadList(GetSelectedDate());
      Select(list_tab_, 1);
    } else if (name == L"hy_category_btn") {
      if (DuiLib::CControlUI* tip = FindSubControl(L"zxsb_search_tip_label"))
        tip->SetVisible(false);
      if (menu_ && GetManager()) {
        const RECT r = msg->pSender->GetPos();
        POINT at{r.left, r.bottom + 6};
        ::ClientToScreen(GetManager()->GetPaintWindow(), &at);
        menu_->ShowAt(at.x, at.y);
        fw::log::LogInfo(L"[MarketLongHuBangZxsbPanel] industry menu of [%d] industries shown.",
                         static_cast<int>(industries_.size()));
      }
    } else if (name == L"zxsb_search_btn") {
      SearchIndustry();
    } else if (name == L"zxsb_reset_btn") {
      ResetIndustry();
    } else if (name == L"lhb_zxsb_sub_ZoomIn_btn") {
      DuiLib::CPaintManagerUI* pm = GetManager();
      LongHuBangPopFrame::Open(pm ? pm->GetPaintWindow() : nullptr, buy_seats_, sell_seats_);
    }
  } else if (type == DUI_MSGTYPE_TEXTCHANGED) {
    if (DuiLib::CControlUI* tip = FindSubControl(L"zxsb_search_tip_label"))
      tip->SetVisible(false);
  } else if (type == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(L"Option"));
    const bool selected = option && option->IsSelected();
    if (name == L"op_bottom_switch") {
      if (DuiLib::CControlUI* bottom = FindSubControl(L"bottom_layout"))
        bottom->SetVisible(!selected);
      if (DuiLib::CControlUI* sub = FindSubControl(L"lhb_zxsb_sub_layout"))
        sub->SetFixedHeight(selected ? 30 : 395);
    } else if (selected && (name == L"option_lhb_one" || name == L"option_lhb_two" ||
                            name == L"option_lhb_three" || name == L"option_lhb_all")) {
      LoadList(GetSelectedDate());
    }
  }
  return true;
}

bool MarketLongHuBangZxsbPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_ || msg->pSender != grid_)
    return true;
  const int row = static_cast<int>(msg->wParam);
  if (msg->sType == L"notify_grid_select")
    SelectRow(row);
  else if (msg->sType == L"notify_grid_db_click" || msg->sType == L"notify_grid_vk_return")
    OpenDetail(row);
  return true;
}

bool MarketLongHuBangZxsbPanel::OnPainted(void*) {
  // One line per change of the grid's place or rows, for the program's
  // stages.
  const int rows =
      grid_ && grid_->grid() && grid_->grid()->model() ? grid_->grid()->model()->GetRowCount() : 0;
  const std::wstring place = ScreenRect(grid_) + sysapi::FormatW(L"|%d", rows);
  if (place == painted_place_)
    return true;
  painted_place_ = place;
  fw::log::LogInfo(L"[MarketLongHuBangZxsbPanel] grid rows[%d] %ls", rows,
                   ScreenRect(grid_).c_str());
  const std::wstring button = ScreenRect(FindSubControl(L"hy_category_btn"));
  if (!button.empty())
    fw::log::LogInfo(L"[MarketLongHuBangZxsbPanel] control[hy_category_btn] %ls", button.c_str());
  return true;
}
