// 高管关注: the stocks the user follows in the executive module
// (ExecLikeStore) in a quote grid, the code of a follow with new data
// marked. The grid is rebuilt from the store when the panel is made, when
// it is shown again (follows made in the other pools appear) and after a
// confirmed unfollow; a right click opens the follow menu, which here
// changes the watchlist or unfollows. "tab_main": 0 the grid, 2 no follow.
//
// UI thread only. The container's "tab_main" owns the panel.
#ifndef APP_PANELS_HOLDERS_EXEC_LIKE_PANEL_H_
#define APP_PANELS_HOLDERS_EXEC_LIKE_PANEL_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/panels/holders/holder_containers.h"
#include "app/webapi/exec_records.h"
#include "base/sigslot.h"

class CCommonGridUI;
namespace DuiLib {
class CTabLayoutUI;
}

namespace holders {

class MarketHuShenToolExecLikePanel : public HolderPoolBase, public sigslot::has_slots<> {
 public:
  MarketHuShenToolExecLikePanel(DuiLib::CPaintManagerUI* pm, const std::wstring& title);
  ~MarketHuShenToolExecLikePanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override;
  void SetVisible(bool visible = true) override;

  void RefreshLikeGrid();
  void PopupLikeMenu(int market, const std::string& code, POINT at);
  void OnLikeMenuItem(const std::wstring& item);
  void DelLike(const std::string& content);
  void OnDelLike(int ok, const data_wapi_signal::GetDelLikeRsp& rsp);

  using Notice = std::function<void(const std::wstring& body, int icon)>;
  void set_notice(Notice notice) { notice_ = std::move(notice); }
  int page() const;
  int shown_rows() const;
  const std::vector<std::wstring>& last_menu_removed() const { return lastMenuRemoved_; }

 private:
  bool OnSelfNotify(void* param);
  bool OnMenuNotify(void* param);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  int64_t delLikeId_ = 0;
  int menuMarket_ = 0;
  std::string menuCode_;
  std::vector<std::wstring> lastMenuRemoved_;
  Notice notice_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_EXEC_LIKE_PANEL_H_
