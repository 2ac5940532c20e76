/*
 * Shows the followed stocks in a grid and lets the user drop a follow or change the watchlist from
 * a right click. RefreshLikeGrid rebuilds the grid from ExecLikeStore. A right click arrives
 * through OnNotify, is decoded to market and code, and opens a menu whose choice comes back to
 * OnLikeMenuItem. An unfollow goes to the server first: the store and the grid change only in
 * OnDelLike, once the answer carries the id DelLike kept and reports success.
 */
#include "app/panels/holders/exec_like_panel.h"

#include <cwchar>

#include "app/controls/common_grid_ui.h"
#include "app/controls/custom_menu_wnd.h"
#include "app/controls/msg_box_wnd.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/exec_like_store.h"
#include "app/panels/holders/exec_pool_panel.h"
#include "app/panels/holders/grid_model_exec_stock.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"

namespace holders {
namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_exec_like_panel.xml";

// The store's codes are GBK bytes while the watchlist centre takes wide text, so the code is
// converted on each call.
bool InWatchlist(int market, const std::string& code) {
  return ZxgMgrCenter::GetInstance()->IsInZxg(static_cast<short>(market), sysapi::GbkToWide(code),
                                              -1) != 0;
}

}  // namespace

MarketHuShenToolExecLikePanel::MarketHuShenToolExecLikePanel(DuiLib::CPaintManagerUI* pm,
                                                             const std::wstring& title)
    : HolderPoolBase(pm, L"market_exec_add_position_container", title) {
  // The signal is shared: the executive pools send unfollows of their own over it, so OnDelLike
  // has to tell its answer by the request id.
  data_wapi_signal::GetCommonSignals().sigGetDelLike.connect(
      this, &MarketHuShenToolExecLikePanel::OnDelLike);
  // The default notice is a message box; set_notice replaces it. The paint manager is read when
  // the notice is shown, and without one the box gets no owner window.
  notice_ = [this](const std::wstring& body, int icon) {
    DuiLib::CPaintManagerUI* pm = paint_manager();
    const std::wstring title =
        DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_MSGBOX_CATION_STR").str();
    CMsgBoxWnd::ShowMsgBox(pm ? pm->GetPaintWindow() : nullptr, title.c_str(), nullptr,
                           body.c_str(), kMsgBoxOk, icon);
  };
}

MarketHuShenToolExecLikePanel::~MarketHuShenToolExecLikePanel() {
  // The signal hub is shared by all panels, so the slot is taken off before this object goes.
  data_wapi_signal::GetCommonSignals().sigGetDelLike.disconnect(this);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolExecLikePanel::OnSelfNotify);
}

bool MarketHuShenToolExecLikePanel::Create(DuiLib::CContainerUI* parent,
                                           DuiLib::CNotifyPump* pump) {
  // The controls below exist only after the layout is built, so a failed layout stops here with
  // tab_ and grid_ still null; the other methods check both.
  if (!CreateFromXml(parent, kLayout, pump))
    return false;
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_stock"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    // With an empty skin and this panel as menu owner, the right click is handled by OnSelfNotify,
    // which opens the follow menu.
    grid_->SetMenuSkin(L"");
    grid_->SetMenuOwner(paint_manager(), this);
    grid_->SetEmptyTips(L"暂无数据");
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolExecLikePanel::OnSelfNotify);
  RefreshLikeGrid();
  return true;
}

void MarketHuShenToolExecLikePanel::SetVisible(bool visible) {
  // Read before the base call, which changes it. Only the step from hidden to shown rebuilds the
  // grid; a repeated SetVisible(true) does not.
  const bool was = IsVisible();
  HolderPoolBase::SetVisible(visible);
  // Follows made in the other pools appear when the panel shows again.
  if (visible && !was && grid_)
    RefreshLikeGrid();
}

int MarketHuShenToolExecLikePanel::page() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

int MarketHuShenToolExecLikePanel::shown_rows() const {
  // Until a first model has been set there is nothing to count, so the result is 0.
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  return g && g->model() ? g->GetRowCount() : 0;
}

void MarketHuShenToolExecLikePanel::RefreshLikeGrid() {
  // Page 0 is chosen first and page 2 only when the store proves empty, so the grid comes back by
  // itself after a first follow.
  if (tab_)
    tab_->SelectItem(0);
  if (!grid_)
    return;
  const ExecLikeStore::Map follows = ExecLikeStore::GetInstance()->items();
  fw::log::LogInfo(L"[MarketHuShenToolExecLikePanel] follows[%d]",
                   static_cast<int>(follows.size()));
  if (follows.empty()) {
    if (tab_)
      tab_->SelectItem(2);
    return;
  }
  auto* model = new GridModelExecLikeStock;
  // The watchlist test is passed as a function, so the model can ask about a stock itself.
  model->InitColumns(follows, InWatchlist);
  grid_->SetDataModel(model, 1);
}

bool MarketHuShenToolExecLikePanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"notify_grid_right_click")
    return true;
  // The row's security id holds the market above the lowest eight digits. 100600000 gives market 1
  // and code "600000"; 1 gives market 0 and, padded to six digits, "000001". Without the padding
  // the leading zeros of a code would be lost.
  const int32_t id = static_cast<int32_t>(msg->wParam);
  wchar_t code[8];
  std::swprintf(code, 8, L"%06d", id % 100000000);
  PopupLikeMenu(id / 100000000 == 1 ? 1 : 0, sysapi::WideToGbk(code), msg->ptMouse);
  return true;
}

void MarketHuShenToolExecLikePanel::PopupLikeMenu(int market, const std::string& code, POINT at) {
  const std::string content = std::to_string(SecurityIdOf(market, code));
  // The menu reports only the name of the chosen item, so the stock it was opened for is
  // remembered here for OnLikeMenuItem.
  menuMarket_ = market;
  menuCode_ = code;
  lastMenuRemoved_ = LikeMenuRemovedItems(InWatchlist(market, code),
                                          ExecLikeStore::GetInstance()->Contains(content));
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  if (!w)
    return;
  ::ClientToScreen(w, &at);
  auto* menu = new CCustomMenuWnd(panel_name().str());
  menu->SetRemovedItems(lastMenuRemoved_);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolExecLikePanel::OnMenuNotify);
  menu->Init(nullptr, L"menu_layout/menu_like.xml", at, pm, nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
}

bool MarketHuShenToolExecLikePanel::OnMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == DUI_MSGTYPE_ITEMCLICK && msg->pSender)
    OnLikeMenuItem(msg->pSender->GetName().GetData());
  return true;
}

void MarketHuShenToolExecLikePanel::OnLikeMenuItem(const std::wstring& item) {
  const std::wstring code = sysapi::GbkToWide(menuCode_);
  if (item == L"menu_add_zx") {
    ZxgMgrCenter::GetInstance()->AddToZxg(static_cast<short>(menuMarket_), code, 0, true);
  } else if (item == L"menu_delete_zx") {
    ZxgMgrCenter::GetInstance()->DelFromZxg(static_cast<short>(menuMarket_), code, -1);
  } else if (item == L"menu_delete_like") {
    // Nothing is removed here; the row goes when OnDelLike gets the server's confirmation.
    DelLike(std::to_string(SecurityIdOf(menuMarket_, menuCode_)));
  }
  // A watchlist change leaves the set of rows as it is, so a repaint is enough and no model is
  // rebuilt.
  if (grid_ && (item == L"menu_add_zx" || item == L"menu_delete_zx"))
    grid_->Invalidate();
}

void MarketHuShenToolExecLikePanel::DelLike(const std::string& content) {
  DataWapi* wapi = DataWapi::GetInstance();
  // 300 is the module number of the executive follows. The id is kept before the request is sent,
  // so that OnDelLike can match the answer; a newer unfollow replaces it, and an earlier answer is
  // then ignored.
  HttpRequestInfo request = wapi->MakeDelLikeRequest(sysapi::GbkToWide(content), 300);
  delLikeId_ = request.requestId;
  wapi->GetDelLike(request);
}

void MarketHuShenToolExecLikePanel::OnDelLike(int ok, const data_wapi_signal::GetDelLikeRsp& rsp) {
  if (delLikeId_ == 0 || rsp.request.requestId != delLikeId_)
    return;
  // Cleared at once, so the same answer cannot be handled twice.
  delLikeId_ = 0;
  if (ok == 1)
    ExecLikeStore::GetInstance()->Remove(rsp.followContent);
  if (notice_)
    notice_(ok == 1 ? L"取消关注成功" : L"取消关注失败，请重试",
            ok == 1 ? kMsgBoxIconOk : kMsgBoxIconError);
  // Must follow the removal above, since the grid is rebuilt from the store. After a failure both
  // stay as they were.
  if (ok == 1)
    RefreshLikeGrid();
}

}  // namespace holders
