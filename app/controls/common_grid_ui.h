// CCommonGridUI: the quote grid with the program's standard list
// behaviour (layout tag "CommonGrid"). Double click or Return opens the
// row's stock, index or block in its detail view, F1, F5 and F10 open it
// on a particular detail page, Insert and Delete add the row's stock to
// the watchlist or remove it, a right click opens the quote context menu
// ("menu_layout/menu_hq.xml"; an empty menu skin forwards the click to the
// owning panel instead), and a selected row is told to the owning panel as
// "stockitemselected", "blockitemselected" or "indexitemselected" with the
// security id.
//
// Nothing is handled before SetMenuOwner names the owner's paint manager
// and the panel control that sends the forwarded notifications. The
// watchlist, the detail views and the menu are reached through
// common_grid::CommonGridServices().
//
// UI thread only.
#ifndef APP_CONTROLS_COMMON_GRID_UI_H_
#define APP_CONTROLS_COMMON_GRID_UI_H_

#include <string>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/grid/grid_ctrl_ui.h"

class CCommonGridUI : public CGridCtrlUI {
 public:
  CCommonGridUI();
  ~CCommonGridUI() override;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  // Stores both and starts handling the grid's notifications.
  void SetMenuOwner(DuiLib::CPaintManagerUI* owner, DuiLib::CControlUI* listener);
  // Null or "": no menu, right clicks are forwarded.
  void SetMenuSkin(const wchar_t* skin) { menu_skin_ = skin ? skin : L""; }
  const wchar_t* menu_skin() const { return menu_skin_; }

  void OpenStockDetail(int16_t market,
                       const std::string& code,
                       const std::string& name,
                       int f1,
                       int f10,
                       int f5);
  void ShowContextMenu(int16_t market,
                       const std::string& code,
                       const std::string& name,
                       int x,
                       int y,
                       const std::vector<HQRowIndex>& selected);
  bool OnGridNotify(void* param);
  void OnMenuNotify(DuiLib::TNotifyUI& msg);
  void OnZxgStockAdded(int& code, int& arg1, int& arg2);

  // The body of the limit box for a watchlist result; empty for codes
  // without one.
  static std::wstring LimitText(int code);

  static DuiLib::CControlUI* Create();

 protected:
  // Shows the warning box of a watchlist limit (OK only).
  virtual void ShowLimitBox(HWND owner, const std::wstring& body);

 private:
  void ForwardToListener(const wchar_t* type, const HQRowIndex& key);
  void AddByInsertKey(const HQRowIndex& key);
  void DeleteByDeleteKey(const HQRowIndex& key);
  void ShowLimit(int code);

  DuiLib::CPaintManagerUI* owner_ = nullptr;  // Not owned.
  DuiLib::CControlUI* listener_ = nullptr;    // Not owned.
  const wchar_t* menu_skin_ = L"menu_layout/menu_hq.xml";
  bool notify_bound_ = false;
};

#endif  // APP_CONTROLS_COMMON_GRID_UI_H_
