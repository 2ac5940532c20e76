/*
 * Turns the grid's notifications into actions on the row's security. OnGridNotify is the entry: it
 * reads the row's key and opens a detail page, changes the watchlist, opens the menu or tells the
 * listener. Menu commands come back as "gridlist_menu" and go through OnMenuNotify, which may post
 * "errorforioptionzxg" to the grid itself so that the limit box is shown by a later notification.
 * SetMenuOwner must have run before any of this works, because it binds the handler. Watchlist
 * additions arrive separately, through the signal connected in the constructor.
 */
#include "app/controls/common_grid_ui.h"

#include <cwchar>

#include "app/controls/msg_box_wnd.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace {

using common_grid::CommonGridServices;

// Returns a copy, so callers that need a C string must use it within the same expression or keep
// the copy.
std::wstring SkinText(const wchar_t* id) {
  return DuiLib::CResourceManager::GetInstance()->GetText(id).str();
}

bool Is(const DuiLib::TNotifyUI& msg, const wchar_t* type) {
  return msg.sType == type;
}

}  // namespace

// Connects to the services bound at this moment, while the other methods ask for them on each use.
// Services that should deliver the stocks-added signal must therefore be bound before the grid is
// created.
CCommonGridUI::CCommonGridUI() {
  CommonGridServices().ZxgStockAdded().connect(this, &CCommonGridUI::OnZxgStockAdded);
}

// The signal connections go with the control (has_slots cuts them).
CCommonGridUI::~CCommonGridUI() = default;

LPCTSTR CCommonGridUI::GetClass() const {
  return _T("CommonGrid");
}

// Answers just these two names; the base class is not asked, so other interface names give null.
// |pstrName| must not be null.
LPVOID CCommonGridUI::GetInterface(LPCTSTR pstrName) {
  if (std::wcscmp(pstrName, _T("CommonGrid")) == 0 || std::wcscmp(pstrName, _T("Control")) == 0)
    return static_cast<CCommonGridUI*>(this);
  return nullptr;
}

DuiLib::CControlUI* CCommonGridUI::Create() {
  return new CCommonGridUI;
}

// May be called again to change the owner or listener: the pointers are replaced, while the
// delegate is bound just the first time. Both must stay valid while notifications can arrive, as
// they are kept without ownership.
void CCommonGridUI::SetMenuOwner(DuiLib::CPaintManagerUI* owner, DuiLib::CControlUI* listener) {
  owner_ = owner;
  listener_ = listener;
  if (!notify_bound_) {
    OnNotify += DuiLib::MakeDelegate(this, &CCommonGridUI::OnGridNotify);
    notify_bound_ = true;
  }
}

// Opens the security together with the grid's whole stock list, so the detail view knows its
// neighbours. With the third of five stocks opened, the entry holds five keys and index 2. Nothing
// opens if the security is no longer in the model's list.
void CCommonGridUI::OpenStockDetail(int16_t market,
                                    const std::string& code,
                                    const std::string& name,
                                    int f1,
                                    int f10,
                                    int f5) {
  if (code.empty() || name.empty() || !grid() || !grid()->model())
    return;
  std::vector<StockKey> list;
  grid()->model()->GetStockList(&list, 0);
  const int index = SingleDetailPanelListEnter::FindIndex(market, code, list);
  if (index < 0)
    return;
  SingleDetailPanelListEnter entry;
  SingleDetailPanelListEnter::Create(index, list, &entry);
  // OnGridNotify sets at most one of the three, and a double click, Return or "menu_check" sets
  // none.
  if (f1)
    entry.f1 = true;
  else if (f10)
    entry.f10 = true;
  else if (f5)
    entry.f5 = true;
  common_grid::ICommonGridServices& services = CommonGridServices();
  // Checked before storing, since the default services would answer id 0 and open nothing.
  if (!services.HasPageTagHandler())
    return;
  const int entry_id = services.UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring wcode = sysapi::GbkToWide(code);
  const std::wstring wname = sysapi::GbkToWide(name);
  // F10 and F1 leave the choice of page by type to the posted calls. F5 has no call of its own: it
  // follows the type tests below, and its flag travels in the entry alone.
  if (f10) {
    services.PostOpenStockByType(market, wcode, wname, entry_id);
  } else if (f1) {
    services.PostOpenSingleStockByType(market, wcode, wname, entry_id);
  } else if (stockcategory::IsBlock_Ansi(market, code.c_str())) {
    services.ShowBlockStock(wcode, wname, entry_id);
  } else if (stockcategory::IsShangHaiZhiShu_Ansi(market, code.c_str()) ||
             stockcategory::IsShenZhenZhiShu_Ansi(market, code.c_str())) {
    services.ShowIndexStock(market, wcode, wname, entry_id);
  } else {
    services.ShowSingleStock(market, wcode, wname, entry_id);
  }
}

// |x| and |y| are client coordinates of the paint window. Without a manager they are passed on
// unconverted.
void CCommonGridUI::ShowContextMenu(int16_t market,
                                    const std::string& code,
                                    const std::string& name,
                                    int x,
                                    int y,
                                    const std::vector<HQRowIndex>& selected) {
  common_grid::ICommonGridServices& services = CommonGridServices();
  common_grid::QuoteMenuRequest request;
  request.market = market;
  request.code = sysapi::GbkToWide(code);
  request.name = sysapi::GbkToWide(name);
  request.grid = this;
  request.not_in_zxg = !services.IsInZxg(market, code, -1);
  // The groups are needed just for adding, so a stock already in some group gets an empty list.
  if (request.not_in_zxg) {
    for (const common_grid::ZxgGroup& group : services.ZxgGroups())
      request.groups.emplace_back(group.name, group.id);
  }
  request.selected = selected;
  // The pointer is passed, not the text: a string given to SetMenuSkin must live as long as the
  // grid may use it.
  request.skin = menu_skin_;
  POINT pt{x, y};
  if (m_pManager)
    ::ClientToScreen(m_pManager->GetPaintWindow(), &pt);
  request.screen_point = pt;
  request.alignment = 6;
  request.main_manager = m_pManager;
  services.ShowQuoteMenu(request);
}

// Asynchronously through the owner's manager, which gives the message its
// last mouse point (the click's).
void CCommonGridUI::ForwardToListener(const wchar_t* type, const HQRowIndex& key) {
  if (!owner_ || !listener_)
    return;
  owner_->SendNotify(
      listener_, type,
      static_cast<WPARAM>(data_center::SecurityIdFromCodeString(key.market, key.code)), 0, true);
}

bool CCommonGridUI::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Notifications of other controls are ignored. Each path returns true, whether or not something
  // was done.
  if (!msg || msg->pSender != this)
    return true;
  // Must come before the row is read: for these two types wParam holds a pointer or a result code,
  // not a row number.
  if (Is(*msg, L"gridlist_menu") || Is(*msg, L"errorforioptionzxg")) {
    OnMenuNotify(*msg);
    return true;
  }
  const int row = static_cast<int>(msg->wParam);
  // Looks the row up only in the branches that need it. A row without user data gives null, and
  // the action is skipped.
  auto key_of = [this, row]() { return GetRowUserData(row); };
  if (Is(*msg, L"notify_grid_db_click") || Is(*msg, L"notify_grid_vk_return") ||
      Is(*msg, L"notify_grid_vk_f1") || Is(*msg, L"notify_grid_vk_f10") ||
      Is(*msg, L"notify_grid_vk_f5")) {
    if (std::shared_ptr<HQRowIndex> key = key_of()) {
      OpenStockDetail(static_cast<int16_t>(key->market), key->code, key->name,
                      Is(*msg, L"notify_grid_vk_f1"), Is(*msg, L"notify_grid_vk_f10"),
                      Is(*msg, L"notify_grid_vk_f5"));
    }
  } else if (Is(*msg, L"notify_grid_vk_insert")) {
    if (std::shared_ptr<HQRowIndex> key = key_of())
      AddByInsertKey(*key);
  } else if (Is(*msg, L"notify_grid_vk_delete")) {
    if (std::shared_ptr<HQRowIndex> key = key_of())
      DeleteByDeleteKey(*key);
  } else if (Is(*msg, L"notify_grid_right_click")) {
    std::shared_ptr<HQRowIndex> key = key_of();
    if (!key)
      return true;
    // The sender may pass the click point through lParam; otherwise the message's own mouse point
    // serves. Either way it is a client point, which ShowContextMenu converts.
    POINT pt = msg->lParam ? *reinterpret_cast<const POINT*>(msg->lParam) : msg->ptMouse;
    if (menu_skin_ && *menu_skin_) {
      std::vector<HQRowIndex> selected;
      std::vector<int> rows;
      if (grid())
        grid()->GetSelectRows(&rows);
      // Rows without user data are left out, so |selected| can be shorter than |rows|. It may also
      // be empty, as the clicked key is passed separately.
      for (int r : rows) {
        if (std::shared_ptr<HQRowIndex> k = GetRowUserData(r))
          selected.push_back(*k);
      }
      ShowContextMenu(static_cast<int16_t>(key->market), key->code, key->name, pt.x, pt.y,
                      selected);
    } else {
      ForwardToListener(L"notify_grid_right_click", *key);
    }
  } else if (Is(*msg, L"notify_grid_select")) {
    if (!listener_)
      return true;
    std::shared_ptr<HQRowIndex> key = key_of();
    if (!key)
      return true;
    // Set before the message is queued, so the listener finds the grid's name when the message
    // reaches it.
    listener_->SetUserData(GetName());
    const int16_t market = static_cast<int16_t>(key->market);
    // The same type tests as in OpenStockDetail; the two must agree, or a row announced as an
    // index would open as something else.
    const wchar_t* type = L"stockitemselected";
    if (stockcategory::IsBlock_Ansi(market, key->code.c_str()))
      type = L"blockitemselected";
    else if (stockcategory::IsShangHaiZhiShu_Ansi(market, key->code.c_str()) ||
             stockcategory::IsShenZhenZhiShu_Ansi(market, key->code.c_str()))
      type = L"indexitemselected";
    ForwardToListener(type, *key);
  }
  return true;
}

// The meaning of wParam depends on the type: a result code for "errorforioptionzxg", a pointer to
// the selected rows for "gridlist_menu".
void CCommonGridUI::OnMenuNotify(DuiLib::TNotifyUI& msg) {
  if (Is(msg, L"errorforioptionzxg")) {
    ShowLimit(static_cast<int>(msg.wParam));
    return;
  }
  if (!Is(msg, L"gridlist_menu"))
    return;
  const auto* item = reinterpret_cast<const common_grid::QuoteMenuItem*>(msg.lParam);
  const auto* selected = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  if (!item || !selected)
    return;
  common_grid::ICommonGridServices& services = CommonGridServices();
  if (item->command == L"menu_check") {
    OpenStockDetail(item->market, item->code, item->name, 0, 0, 0);
  } else if (item->command == L"menu_add") {
    // The order matters: a hidden grid stops at the first test and changes nothing. The limit is
    // posted rather than shown here, so the box opens after this notification has returned, by way
    // of OnGridNotify and ShowLimit.
    if (IsVisible() &&
        services.AddToZxgBatchEx(*selected, item->group_id) == common_grid::kZxgAddBatchLimit &&
        m_pManager)
      m_pManager->SendNotify(this, L"errorforioptionzxg", common_grid::kZxgAddBatchLimit, 0, true);
  } else if (item->command == L"menu_delete") {
    if (IsVisible() && services.DelFromZxgBatchEx(*selected) == common_grid::kZxgDeleteBatchLimit &&
        m_pManager)
      m_pManager->SendNotify(this, L"errorforioptionzxg", common_grid::kZxgDeleteBatchLimit, 0,
                             true);
  } else if (owner_ && listener_) {
    // Commands not handled above go to the listener, with the command text itself as the
    // notification type.
    HQRowIndex key{item->market, item->code, item->name};
    ForwardToListener(item->command.c_str(), key);
  }
}

// The batch texts are two skin strings with the number between them, 10 for adding and 50 for
// deleting. Codes such as kZxgOk give "", which makes ShowLimit do nothing.
std::wstring CCommonGridUI::LimitText(int code) {
  wchar_t text[512];
  switch (code) {
    case common_grid::kZxgFull2:
    case common_grid::kZxgFull:
      return SkinText(L"IDR_TIP_ZXG_NUM_MAX");
    case common_grid::kZxgAddBatchLimit:
      std::swprintf(text, 512, L"%ls%d%ls", SkinText(L"IDR_TIP_ZXG_NUM_MAX_ONE_TIME_1").c_str(),
                    common_grid::kAddBatchMax, SkinText(L"IDR_TIP_ZXG_NUM_MAX_ONE_TIME_2").c_str());
      return text;
    case common_grid::kZxgDeleteBatchLimit:
      std::swprintf(
          text, 512, L"%ls%d%ls", SkinText(L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_1").c_str(),
          common_grid::kDeleteBatchMax, SkinText(L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_2").c_str());
      return text;
    default:
      return L"";
  }
}

void CCommonGridUI::ShowLimit(int code) {
  const std::wstring body = LimitText(code);
  if (body.empty())
    return;
  // Before an owner is set, the box opens without an owner window.
  ShowLimitBox(owner_ ? owner_->GetPaintWindow() : nullptr, body);
}

void CCommonGridUI::ShowLimitBox(HWND owner, const std::wstring& body) {
  const std::wstring title = SkinText(L"IDR_MSGBOX_CATION_STR");
  CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), nullptr, body.c_str(), kMsgBoxOk,
                         kMsgBoxIconWarning);
}

// Adds to group 0 with the price, unless the stock is already in some group. This runs at once,
// and results other than those tested below are ignored.
void CCommonGridUI::AddByInsertKey(const HQRowIndex& key) {
  common_grid::ICommonGridServices& services = CommonGridServices();
  const int16_t market = static_cast<int16_t>(key.market);
  if (services.IsInZxg(market, key.code, -1))
    return;
  const int result = services.AddToZxg(market, key.code, 0, true);
  if (result == common_grid::kZxgOk) {
    // Sent with this grid as sender. OnGridNotify has no branch for the type, so it serves other
    // handlers of the manager's notifications.
    if (m_pManager)
      m_pManager->SendNotify(this, L"successforioptionzxg", 0, 0, true);
    Invalidate();
  } else if (result == common_grid::kZxgFull || result == common_grid::kZxgFull2) {
    // Both results mean the watchlist is full.
    ShowLimit(common_grid::kZxgFull);
  } else if (result == common_grid::kZxgFailed) {
    fw::log::LogError(
        L"[MarketHushenHangqingHSGTPanel] AddStockByInsertKey添加自选失败... market[%d], code[%S].",
        key.market, key.code.c_str());
  }
}

// The counterpart of AddByInsertKey: a stock found in no group is left alone, and success is
// announced with the same message type.
void CCommonGridUI::DeleteByDeleteKey(const HQRowIndex& key) {
  common_grid::ICommonGridServices& services = CommonGridServices();
  const int16_t market = static_cast<int16_t>(key.market);
  if (!services.IsInZxg(market, key.code, -1))
    return;
  const int result = services.DelFromZxg(market, key.code);
  if (result == common_grid::kZxgOk) {
    if (m_pManager)
      m_pManager->SendNotify(this, L"successforioptionzxg", 0, 0, true);
    Invalidate();
  } else if (result == common_grid::kZxgFailed) {
    fw::log::LogError(
        L"[MarketHushenHangqingHSGTPanel] DeleteStockByDeleteKey删除自选失败... market[%d], "
        L"code[%S].",
        key.market, key.code.c_str());
  }
}

// Just code 0 drops the model's cached data, so that rows are built anew with the changed
// watchlist. The control itself is repainted for any code.
void CCommonGridUI::OnZxgStockAdded(int& code, int&, int&) {
  if (code == 0 && grid() && grid()->model()) {
    grid()->model()->ClearCache();
    grid()->Invalidate();
  }
  DuiLib::CControlUI::Invalidate();
}
