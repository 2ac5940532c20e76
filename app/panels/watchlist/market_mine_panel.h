// MarketMinePanel: the my-stocks page of the watchlist (自选). A bar of the
// user's groups as tabs ("name(count)", as many as fit, the rest behind
// 更多) over a live quote grid of the selected group (ZiXuanGuDataModel)
// with the K-line and time-sharing charts of its current stock. Groups are
// added and renamed through GroupName, deleted from a tab's menu or its
// delete button after the user centre agreed, and dragged into order;
// stocks are copied, moved and removed from the grid's menu (CMenuZXG) or
// with Delete, and opened with a double click, Enter, F5, F10 or F1.
// Beside the grid: a monitor web page at the left (folded away with its
// button) and under it an analysis area with the news, notices and
// research reports of the grid's current stock in one web view that moves
// between the three tabs; an article clicked there opens in the main
// panel's web pop-up (MarketMineController).
//
// The page's prompts and the name dialog are modal; both go through
// replaceable runners so that tests can answer them.
//
// UI thread only. The grid owns the model; the kit tree owns the controls.
#ifndef APP_PANELS_WATCHLIST_MARKET_MINE_PANEL_H_
#define APP_PANELS_WATCHLIST_MARKET_MINE_PANEL_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/browser/js_dialog_handler_base.h"
#include "app/controls/custom_menu_wnd.h"
#include "app/controls/template_layouts.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/watchlist/group_name_dialog.h"
#include "app/panels/watchlist/zixuangu_data_model.h"
#include "app/panels/watchlist/zxg_group_controls.h"
#include "app/webapi/data_wapi_records.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/sigslot.h"
#include "platform/duikit/menu_ui.h"

class CGridCtrlUI;

// Receives "open.zx-info-list" from the analysis pages and shows the
// article in the main panel's web pop-up, captioned by the page it came
// from. Only an http or https address is opened.
class MarketMineController : public cefrel::IOnjsDialogHandler,
                             public cefrel::IOnTitleChangeHandler {
 public:
  // Shows (caption, address) in a pop-up; the default is the main panel's.
  using PopShow = std::function<bool(const std::wstring&, const std::wstring&)>;
  MarketMineController();
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  bool OnTitleChange(const std::wstring*, CCefWebUI*) override { return true; }
  void SetPopShow(PopShow show) { show_ = std::move(show); }

 private:
  PopShow show_;
};

// The grid's stock menu: 查看, 置顶, 复制到 (a submenu of the other
// groups), 移动到, 从本组删除, 删除自选 and 预警. A click comes back to the
// panel as "gridlist_menu" (lParam a MenuZxgClick, wParam the selected
// rows), sent synchronously while the menu still lives.
struct MenuZxgClick {
  int16_t market = 0;
  std::wstring code;
  std::wstring name;
  std::wstring command;
  int tag = 0;
};

class CMenuZXG : public DuiLib::CMenuWnd {
 public:
  CMenuZXG(DuiLib::CControlUI* sender,
           int16_t market,
           std::wstring code,
           std::wstring name,
           std::vector<std::pair<std::wstring, int>> groups,
           std::vector<HQRowIndex> selected);
  // Builds the menu from |layout| at |point| (screen) and shows it.
  void Show(const wchar_t* layout, POINT point, DuiLib::CPaintManagerUI* main_manager);

 private:
  bool OnItemNotify(void* param);
  DuiLib::CControlUI* sender_;
  int16_t market_;
  std::wstring code_;
  std::wstring name_;
  std::vector<std::pair<std::wstring, int>> groups_;
  std::vector<HQRowIndex> selected_;
  bool multi_ = false;
};

// A group tab's menu (新建分组, 重命名, 删除分组): the items the opener does
// not allow are left out; OnClosed fires with the menu when it goes.
class CMineOptionMenuWnd : public CCustomMenuWnd {
 public:
  CMineOptionMenuWnd(std::wstring owner_virtual_wnd, bool allow_rename_delete, bool allow_add);
  DuiLib::CEventSource OnClosed;

 protected:
  ~CMineOptionMenuWnd() override;
};

class MarketMinePanel : public duilib_base::PanelBase,
                        public sigslot::has_slots<sigslot::multi_threaded_local>,
                        public ZiXuanGuDataModel::IModalForPanelHanlder,
                        public CJsDialogHandlerBase,
                        public IZxgPanelHanlder {
 public:
  // (title, body, ok_cancel) → true on OK.
  using Prompt = std::function<bool(const std::wstring&, const std::wstring&, bool)>;
  // Runs the name dialog: (add mode, group id, current name) → result.
  using NameRunner = std::function<GroupName::Result(bool, int, const std::wstring&)>;
  // Sends a group delete request (tests replace it).
  using DeleteSender = std::function<void(const HttpRequestZxgGroupInfo&)>;

  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_optional_stock_panel\\market_mine_panel.xml";

  explicit MarketMinePanel(DuiLib::CPaintManagerUI* pm);
  ~MarketMinePanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  // The layout's charts.
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
    return Init(parent, pump);
  }
  bool Init(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  void SetPrompt(Prompt p) { prompt_ = std::move(p); }
  void SetNameRunner(NameRunner r) { name_runner_ = std::move(r); }
  void SetDeleteSender(DeleteSender s) { delete_sender_ = std::move(s); }
  // The layout built by Init (a file of the skin or the XML text itself).
  void SetLayout(std::wstring layout) { layout_ = std::move(layout); }
  // The container's handler, given every page command after the panel.
  void SetForwardHandler(cefrel::IOnjsDialogHandler* h) { forward_ = h; }

  // ---- Web pages ----
  // "native.event" (a page's push registration, answered), then the
  // container's handler and the common handling ("open.web",
  // "userbase.info").
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  bool OnPushMsg();
  // The address of analysis page |name| for the current stock; empty
  // without a stock or for another name.
  std::wstring BuildZxListUrl(const std::wstring& name) const;
  bool CreateWebPanelByName(DuiLib::CControlUI* page);
  // The analysis pages' one web view (made on first use).
  CCefWebUI* CreateHeldControl();
  // A web view of the layout; like every web view of the page it leaves the
  // keyboard focus where it is when it switches its load layers.
  static DuiLib::CControlUI* CreateWebControl();
  void ShowAnalysisPanel();
  void ToggleAnalysisPanel();
  void SelectAnalysisTab(int page);
  void FoldWeb(bool fold);

  // ---- IModalForPanelHanlder / IZxgPanelHanlder ----
  void OnCurrStockChanged(short market, const std::wstring& code) override;
  HWND GetOwnerHwnd() override;
  void OnGroupEmpty(bool empty) override {}

  // ---- Group bar ----
  bool RelayoutGroupTabs();
  void ShowAddGroupDialog();
  void AddGroup(const std::wstring& name, const std::string& server_id);
  void SelectGroup(int group_id);
  void ShowGroupOptionMenu(COptionExUI* option);
  void ShowHiddenGroupMenu(POINT client_point);
  void ReNameGroupOption();
  void DeleteGroupOption();
  void SendDeleteGroupRequest(int group_id);
  void OnDeleteGroupRsp(int success, data_wapi_signal::EditZxgGroupRsp& rsp);
  void OnGroupTabMoved(int destination, int source);
  void OnZxgPlateDateUpdate(int& code, int& arg, int& group);
  static std::wstring ShortenGroupName(const std::wstring& name);
  // fit = (width - s(50) - s(86)) / s(152) for a bar |width| wide.
  int FitCount(int width) const;

  // ---- Grid ----
  void ShowGridMenu(int16_t market,
                    const std::string& code,
                    const std::string& name,
                    int x,
                    int y,
                    const std::vector<HQRowIndex>& selected);
  bool OnGridMenuCommand(const MenuZxgClick& click, const std::vector<HQRowIndex>& selected);
  bool OnNotifyGrid(void* param);
  void OnVisibleChanged(bool visible);
  void OnMainWndShowStateChanged(int state, HWND hwnd);
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  // New code tables list more (or fewer) of the groups' stocks: the tabs
  // count again.
  void OnMarketCodes(const data_center::structs::RegCodes_ans& ans,
                     const data_center::structs::RegCodes_req& req,
                     const data_center::structs::ResultMsg& msg);

  // ---- State (tests) ----
  ZiXuanGuDataModel* model() const { return model_; }
  CGridCtrlUI* grid() const { return grid_; }
  CZXGTabLayoutUI* bar() const { return bar_; }
  const std::vector<CContainerzxgExUI*>& items() const { return items_; }
  int current_group() const { return current_group_; }
  int64_t pending_delete_id() const { return pending_delete_id_; }
  COptionExUI* right_clicked() const { return right_clicked_; }
  void set_right_clicked(COptionExUI* o) { right_clicked_ = o; }
  const std::vector<std::wstring>& action_log() const { return action_log_; }
  MarketMineController* controller() const { return controller_; }
  CCefWebUI* analysis_web() const { return analysis_web_; }
  CCefWebUI* monitor_web() const { return monitor_web_; }
  const std::wstring& shown_page() const { return shown_page_; }
  bool push_registered() const { return reg_push_msg_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnItemClick(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnTabSelect(DuiLib::TNotifyUI& msg);

 private:
  struct HiddenEntry {
    int group_id = 0;
    std::wstring menu_name;
    std::wstring label;
  };

  bool OnNotifyThis(void* param);
  void InitMonitorWeb();
  void InitTip();
  void ReleaseWebArea();
  bool OnHeldWebDestroyed(void* param);
  bool InitSimpleAnalysis();
  CCefWebUI* LoadZxListWeb(DuiLib::CContainerUI* page, const std::wstring& url);
  void OnAnalysisTabSelected(int page);
  void SetSwitchImage(bool open);
  bool OnBarSize(void* param);
  // After a paint: the screen places of the tabs, the buttons and the grid
  // (one log line each when they changed), for the program's stages.
  bool OnBarPainted(void* param);
  bool OnBarItemMoved(void* param);
  bool OnOptionRightClick(void* param);
  bool OnOptionClick(void* param);
  bool OnOptionDragEnd(void* param);
  bool OnDeleteClick(void* param);
  bool OnOptionMenuNotify(void* param);
  bool OnGroupOptionMenuClosed(void* param);
  void AddGroupOption(const ZxgPlateInfo& info);
  void SetOptionTexts(CContainerzxgExUI* item, const std::wstring& shown_name);
  CContainerzxgExUI* ItemOf(DuiLib::CControlUI* control) const;
  CContainerzxgExUI* ItemOfGroup(int group_id) const;
  void DoDeleteGroupOption(int group_id);
  void RemoveRows(const std::vector<HQRowIndex>& rows, int group, bool check_grid);
  void OpenStockDetail(const HQRowIndex& row, int flag);
  void OnModelRefresh();
  // One log line of the groups and the rows shown of the current one.
  void LogGroups();
  void SendSelf(const wchar_t* type, WPARAM w = 0, LPARAM l = 0, bool async = true);
  bool Ask(const std::wstring& title, const std::wstring& body, bool ok_cancel);
  std::wstring Text(const wchar_t* key) const;
  int S(int value) const;
  bool GridUsable() const;

  ZiXuanGuDataModel* model_ = nullptr;  // Owned by the grid.
  CGridCtrlUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  CZXGTabLayoutUI* bar_ = nullptr;
  DuiLib::CControlUI* add_button_ = nullptr;
  DuiLib::CControlUI* hide_button_ = nullptr;
  bool adding_ = false;
  bool deleting_ = false;
  bool tabs_built_ = false;
  COptionExUI* right_clicked_ = nullptr;
  CMineOptionMenuWnd* option_menu_ = nullptr;  // The open group tab menu.
  int current_group_ = 0;
  std::vector<HiddenEntry> hidden_;
  std::vector<CContainerzxgExUI*> items_;
  int option_counter_ = 1;
  int menu_counter_ = 1;
  bool visible_ = true;
  short stock_market_ = -1;
  std::wstring stock_code_;
  int64_t pending_delete_id_ = 0;
  HttpRequestZxgGroupInfo last_delete_;
  Prompt prompt_;
  NameRunner name_runner_;
  DeleteSender delete_sender_;
  std::vector<std::wstring> action_log_;
  std::wstring places_;
  std::wstring layout_ = kLayout;
  // The web area.
  MarketMineController* controller_ = nullptr;
  std::unique_ptr<duilib_base::ControlHolder> holder_;
  CCefWebUI* analysis_web_ = nullptr;  // Owned by the holder until placed.
  CCefWebUI* monitor_web_ = nullptr;
  std::vector<CCefWebUI*> held_webs_;  // Made by CreateHeldControl, alive.
  std::wstring shown_page_;
  cefrel::IOnjsDialogHandler* forward_ = nullptr;
  bool reg_push_msg_ = false;
};

#endif  // APP_PANELS_WATCHLIST_MARKET_MINE_PANEL_H_
