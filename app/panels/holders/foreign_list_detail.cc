// The detail area of MarketForeignBranchListPanel: the selected
// institution's base information, positions, trade records and follow.
#include <string>

#include "app/controls/chart_pie_ui.h"
#include "app/controls/common_grid_ui.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/cir_holder_stock_models.h"
#include "app/panels/holders/foreign_list_panel.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

constexpr const wchar_t* kClass = L"MarketForeignBranchListPanel";
// The follows of the foreign-capital module.
constexpr int kForeignModule = 200;

}  // namespace

// Runs once, from Create, before a holder is selected. It gives the charts placeholder content and
// fills positionGrid_, tradeGrid_ and bars_. A control absent from the layout leaves its pointer
// null, which is why the answer handlers test these members before using them.
void MarketForeignBranchListPanel::PrepareDetailControls() {
  if (auto* pie = dynamic_cast<CChartPieUI*>(FindSubControl(L"pie_invest_preference"))) {
    // Two equal halves stand until the first base information arrives; ShowBaseInfo clears them
    // and reuses the same two colours.
    pie->RemoveAllItems();
    pie->AddItem(L"--", 50.0, 0xFF244C8A);
    pie->AddItem(L"--", 50.0, 0xFFFCA423);
    pie->Invalidate();
  }
  bars_ = dynamic_cast<CBarChartUI*>(FindSubControl(L"barchart"));
  if (bars_) {
    bars_->data = HolderResultBars(data_wapi_signal::CirHolderBaseInfo());
    // Overrides the maximum HolderResultBars computed. The 100 lasts only until ShowBaseInfo
    // replaces the whole data object with one scaled to the real counts.
    bars_->data.maximum = 100;
    bars_->Invalidate();
  }
  // Pairs each grid's layout name with the member that receives it and the text it shows without
  // rows.
  const struct {
    const wchar_t* name;
    CCommonGridUI** grid;
    const wchar_t* empty;
  } kGrids[] = {{L"grid_last_position", &positionGrid_, L"暂无近期持股"},
                {L"grid_all_trade", &tradeGrid_, L"暂无作战记录"}};
  for (const auto& g : kGrids) {
    DuiLib::CControlUI* c = FindSubControl(g.name);
    *g.grid = c ? static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid")) : nullptr;
    if (!*g.grid)
      continue;
    if (GridCtrl* grid = (*g.grid)->grid()) {
      grid->default_sort_column = 2;
      grid->sort_column = 2;
    }
    (*g.grid)->SetMenuOwner(paint_manager(), this);
    (*g.grid)->SetEmptyTips(g.empty);
  }
}

// The row number is resolved by the grid's model and not by indexing records_: the model received
// a filtered copy, so the two do not line up. A missing model, one of another type or an unknown
// row gives null and the selection is ignored.
bool MarketForeignBranchListPanel::OnHolderGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"notify_grid_select" || !grid_)
    return true;
  GridCtrl* g = grid_->grid();
  auto* model = g ? dynamic_cast<GridModelCirHolderHero*>(g->model()) : nullptr;
  const CirHolderHeroDTO* hero =
      model ? model->RecordOfRow(static_cast<int>(msg->wParam)) : nullptr;
  if (hero)
    OnHolderSelected(*hero);
  return true;
}

// Gives -1 when the control is missing or is not a tab layout, so a caller can tell that from page
// 0. The const_cast is needed because FindSubControl cannot be called on a const panel.
int MarketForeignBranchListPanel::TabPage(const wchar_t* name) const {
  DuiLib::CControlUI* c = const_cast<MarketForeignBranchListPanel*>(this)->FindSubControl(name);
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

// Does nothing when the tab is missing. Both detail tabs use the same numbering: 0 rows, 1 request
// running, 2 empty list, 3 failed request.
void MarketForeignBranchListPanel::SelectTab(const wchar_t* name, int page) {
  if (DuiLib::CControlUI* c = FindSubControl(name)) {
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      tab->SelectItem(page);
  }
}

// Keeps exactly one of the two buttons visible, by looking up selectedCode_ among the keys of
// follows_. It has to run after either of them changes, hence the calls on selection and after a
// confirmed follow or unfollow.
void MarketForeignBranchListPanel::ShowFollowButtons() {
  DuiLib::CControlUI* add = FindSubControl(L"btn_add_like");
  DuiLib::CControlUI* del = FindSubControl(L"btn_del_like");
  if (!add || !del || selectedCode_.empty())
    return;
  const bool followed = follows_.count(selectedCode_) != 0;
  add->SetVisible(!followed);
  del->SetVisible(followed);
}

void MarketForeignBranchListPanel::OnHolderSelected(const CirHolderHeroDTO& hero) {
  // Set before everything else, since the follow buttons and the two list requests below read it.
  selectedCode_ = hero.orgCode;
  if (DuiLib::CControlUI* c = FindSubControl(L"label_holder_name")) {
    const std::wstring name = sysapi::GbkToWide(hero.holderName);
    c->SetText(name.c_str());
    c->SetToolTip(name.c_str());
  }
  ShowFollowButtons();
  // The three requests run independently and may be answered in any order. Each keeps its own id,
  // and selecting another holder overwrites all three, so late answers for the earlier holder no
  // longer match and are dropped.
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo base = wapi->MakeCirHolderBaseInfoRequest(selectedCode_);
  baseInfoId_ = base.requestId;
  wapi->PostGetCirHolderBaseInfo(base);
  RequestLastPositions(1, 20);
  RequestTradeRecords(1, 20);
  fw::log::LogInfo(L"[%s] holder[%S] selected", kClass, selectedCode_.c_str());
}

// Also serves the page buttons. The tab shows its loading page and the paging bar stays hidden
// until OnLastPositions decides, through ShowPositionState, whether it is needed.
void MarketForeignBranchListPanel::RequestLastPositions(int page, int page_size) {
  if (selectedCode_.empty())
    return;
  SelectTab(L"tab_1", 1);
  if (DuiLib::CControlUI* c = FindSubControl(L"pageinfolayout1"))
    c->SetVisible(false);
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeCirHolderLastPositionRequest(selectedCode_, page, page_size);
  // Stored before posting, so the id is already in place when the answer comes.
  positionsId_ = request.requestId;
  wapi->PostGetCirHolderLastPosition(request);
}

// The counterpart of RequestLastPositions for tab_2; its own id lets both lists page
// independently.
void MarketForeignBranchListPanel::RequestTradeRecords(int page, int page_size) {
  if (selectedCode_.empty())
    return;
  SelectTab(L"tab_2", 1);
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeCirHolderTradeRecordRequest(selectedCode_, page, page_size);
  tradesId_ = request.requestId;
  wapi->PostGetCirHolderTradeRecord(request);
}

void MarketForeignBranchListPanel::OnBaseInfo(
    int ok,
    const data_wapi_signal::GetCirHolderBaseInfoRsp& rsp) {
  // Zero means nothing was requested yet. The id is not cleared after a match; it is the next
  // selection's id that shuts out older answers.
  if (baseInfoId_ == 0 || rsp.request.requestId != baseInfoId_ || ok != 1)
    return;
  baseInfo_ = rsp.info;
  ShowBaseInfo();
}

// Draws from baseInfo_ alone, so it can be repeated without a new request.
void MarketForeignBranchListPanel::ShowBaseInfo() {
  const struct {
    const wchar_t* label;
    double value;
  } kRates[] = {{L"label_avg_profit_rate", baseInfo_.avgProfitRatio},
                {L"label_high_profit_rate", baseInfo_.maxProfitRatio}};
  for (const auto& r : kRates) {
    DuiLib::CControlUI* c = FindSubControl(r.label);
    if (auto* label = c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr) {
      // The value is already a percentage and is not scaled: 12.5 prints as "12.50%".
      label->SetText(sysapi::FormatW(L"%0.2f%%", r.value).c_str());
      // Red marks a gain, as is usual on mainland Chinese markets; green covers zero as well as
      // losses.
      label->SetTextColor(r.value > 0 ? 0xFFEA2827 : 0xFF31ED24);
    }
  }
  if (auto* pie = dynamic_cast<CChartPieUI*>(FindSubControl(L"pie_invest_preference"))) {
    DuiLib::CControlUI* first = FindSubControl(L"label_industry_1");
    DuiLib::CControlUI* second = FindSubControl(L"label_industry_2");
    // Reset first, because the loop below writes only as many labels as there are industries. A
    // holder with one industry would otherwise keep the previous holder's second name.
    if (first && second) {
      first->SetText(L"--");
      second->SetText(L"--");
    }
    pie->RemoveAllItems();
    int k = 0;
    for (const auto& [industry, weight] : baseInfo_.industryStat) {
      // Takes the first two entries in the container's own order. With three entries, k is 0 and 1
      // for the drawn ones and the third ends the loop; with none the pie is left without slices.
      if (k > 1)
        break;
      DuiLib::CControlUI* label = k == 0 ? first : second;
      const std::wstring text = sysapi::GbkToWide(industry);
      if (label) {
        label->SetText(text.c_str());
        label->SetToolTip(text.c_str());
      }
      pie->AddItem(L"--", weight, k == 0 ? 0xFF244C8A : 0xFFFCA423);
      ++k;
    }
    pie->Invalidate();
  }
  if (bars_) {
    bars_->data = HolderResultBars(baseInfo_);
    bars_->Invalidate();
  }
}

// A failed answer leads to page 3 of the tab and leaves the grid's model as it was.
void MarketForeignBranchListPanel::OnLastPositions(
    int ok,
    const data_wapi_signal::GetCirHolderLastPositionRsp& rsp) {
  if (positionsId_ == 0 || rsp.request.requestId != positionsId_)
    return;
  if (ok != 1) {
    ShowPositionState(3);
    return;
  }
  // Stored before ShowPositionState runs, which takes the page numbers and button states from it.
  positionPage_ = rsp.page;
  if (DuiLib::CControlUI* c = FindSubControl(L"label_last_position_num"))
    c->SetText(sysapi::FormatW(L"%d", rsp.page.total).c_str());
  if (positionGrid_) {
    auto* model = new GridModelCirHolderPositionStock;
    model->InitColumns(rsp.list);
    positionGrid_->SetDataModel(model, 1);
  }
  ShowPositionState(rsp.list.empty() ? 2 : 0);
  fw::log::LogInfo(L"[%s] positions[%d] of [%S]", kClass, static_cast<int>(rsp.list.size()),
                   selectedCode_.c_str());
}

// The paging bar appears only beside rows and only when there is more than one page. For the other
// states the method stops once the bar is hidden. With pageNum 2 of 3 pages the label reads 第2/3页.
void MarketForeignBranchListPanel::ShowPositionState(int page) {
  if (!FindSubControl(L"tab_1"))
    return;
  SelectTab(L"tab_1", page);
  DuiLib::CControlUI* bar = FindSubControl(L"pageinfolayout1");
  if (!bar)
    return;
  bar->SetVisible(page == 0 && positionPage_.pages > 1);
  if (page != 0)
    return;
  if (DuiLib::CControlUI* c = FindSubControl(L"page_info_label1"))
    c->SetText(sysapi::FormatW(L"第%d/%d页", positionPage_.pageNum, positionPage_.pages).c_str());
  if (DuiLib::CControlUI* c = FindSubControl(L"page_up_btn1"))
    c->SetEnabled(positionPage_.hasPreviousPage);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_down_btn1"))
    c->SetEnabled(positionPage_.hasNextPage);
}

// Follows the same steps as OnLastPositions, but updates its paging bar here instead of in a
// separate method.
void MarketForeignBranchListPanel::OnTradeRecords(
    int ok,
    const data_wapi_signal::GetCirHolderTradeRecordRsp& rsp) {
  if (tradesId_ == 0 || rsp.request.requestId != tradesId_)
    return;
  if (ok != 1) {
    SelectTab(L"tab_2", 3);
    return;
  }
  tradePage_ = rsp.page;
  // Both labels show the total reported with the page, not the number of rows received.
  for (const wchar_t* name : {L"label_operate_stock_num", L"label_all_trade_num"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->SetText(sysapi::FormatW(L"%d", rsp.page.total).c_str());
  }
  if (tradeGrid_) {
    auto* model = new GridModelCirHolderTradeRecord;
    model->InitColumns(rsp.list);
    tradeGrid_->SetDataModel(model, 1);
  }
  if (DuiLib::CControlUI* bar = FindSubControl(L"pageinfolayout2")) {
    if (DuiLib::CControlUI* c = FindSubControl(L"page_info_label2"))
      c->SetText(sysapi::FormatW(L"第%d/%d页", tradePage_.pageNum, tradePage_.pages).c_str());
    if (DuiLib::CControlUI* c = FindSubControl(L"page_up_btn2"))
      c->SetEnabled(tradePage_.hasPreviousPage);
    if (DuiLib::CControlUI* c = FindSubControl(L"page_down_btn2"))
      c->SetEnabled(tradePage_.hasNextPage);
    bar->SetVisible(tradePage_.pages > 1);
  }
  // The tab leaves its loading page last, after the grid and the paging bar have their new
  // content.
  SelectTab(L"tab_2", rsp.list.empty() ? 2 : 0);
  fw::log::LogInfo(L"[%s] trades[%d] of [%S]", kClass, static_cast<int>(rsp.list.size()),
                   selectedCode_.c_str());
}

// Only sends the request. follows_ and the buttons stay unchanged until OnFollowAdded sees the
// server's confirmation, so a failure needs no rollback.
void MarketForeignBranchListPanel::Follow() {
  if (selectedCode_.empty())
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request =
      wapi->MakeAddLikeRequest(sysapi::GbkToWide(selectedCode_), kForeignModule);
  followId_ = request.requestId;
  wapi->GetAddLike(request);
}

// Mirrors Follow; the entry leaves follows_ in OnFollowRemoved.
void MarketForeignBranchListPanel::Unfollow() {
  if (selectedCode_.empty())
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request =
      wapi->MakeDelLikeRequest(sysapi::GbkToWide(selectedCode_), kForeignModule);
  unfollowId_ = request.requestId;
  wapi->GetDelLike(request);
}

void MarketForeignBranchListPanel::OnFollowAdded(int ok,
                                                 const data_wapi_signal::GetAddLikeRsp& rsp) {
  if (followId_ == 0 || rsp.request.requestId != followId_)
    return;
  // Cleared at once, so a repeated answer is ignored and cannot show the message twice.
  followId_ = 0;
  if (ok != 1) {
    // Calling an empty std::function throws, hence the test.
    if (notice_)
      notice_(L"关注失败，请重试", 4);
    return;
  }
  data_wapi_signal::LikeListItem item;
  // The key comes from the answer and not from selectedCode_, because another holder may have been
  // selected while the request ran. ShowFollowButtons then compares it with the current selection.
  item.followContent = rsp.followContent;
  follows_.emplace(item.followContent, item);
  ShowFollowButtons();
  fw::log::LogInfo(L"[%s] followed[%S]", kClass, rsp.followContent.c_str());
  if (notice_)
    notice_(L"关注成功", 1);
}

void MarketForeignBranchListPanel::OnFollowRemoved(int ok,
                                                   const data_wapi_signal::GetDelLikeRsp& rsp) {
  if (unfollowId_ == 0 || rsp.request.requestId != unfollowId_)
    return;
  unfollowId_ = 0;
  if (ok != 1) {
    if (notice_)
      notice_(L"取消关注失败，请重试", 4);
    return;
  }
  // Erased before the two calls below, which both read follows_. The list is rebuilt because its
  // followed-only view depends on this set.
  follows_.erase(rsp.followContent);
  ShowFollowButtons();
  RefreshHolderList();
  if (notice_)
    notice_(L"取消关注成功", 1);
}

}  // namespace holders
