// The three holder-pool containers of the 沪深 tool area: executive trades
// (page 60, "ggjy"), foreign capital (page 71) and private funds (page 59).
// Each shows a row of option buttons above its page switcher "tab_main";
// an option shows its pool, made the first time it is chosen and kept
// afterwards. The executive container also fetches the user's executive
// follows into ExecLikeStore and reports how long it stays on screen.
//
// 高管监控, 高管增持 and 高管减仓 are ExecPoolPanel, 高管每月加减仓
// MarketHuShenToolExecPositionPerMonthPanel, 高管关注
// MarketHuShenToolExecLikePanel, 外资机构榜 and 外资关注
// MarketForeignBranchListPanel, 外资股票池
// MarketHuShenToolForeignStockPoolPanel, 私募动态
// MarketHuShenToolSmTrendsPanel (its pool kind from the container's
// options) and 私募被套股 MarketSmHookStockPanel.
//
// UI thread only. The parent container owns a container; a container's
// pools live in its "tab_main".
#ifndef APP_PANELS_HOLDERS_HOLDER_CONTAINERS_H_
#define APP_PANELS_HOLDERS_HOLDER_CONTAINERS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/webapi/exec_records.h"

namespace DuiLib {
class CTabLayoutUI;
}

namespace holders {

// " name[l,t,r,b]" of each of |names| that |panel| holds, in screen
// coordinates; empty without a window.
std::wstring ScreenRectsText(duilib_base::PanelBase* panel,
                             const std::vector<const wchar_t*>& names);

// A pool of a container: its type and title.
class HolderPoolBase : public duilib_base::PanelBase {
 public:
  HolderPoolBase(DuiLib::CPaintManagerUI* pm, LPCTSTR base_name, const std::wstring& title)
      : PanelBase(pm, base_name), title_(title) {}
  virtual bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) = 0;
  const std::wstring& title() const { return title_; }
  int panel_type() const { return panel_type_; }
  void set_panel_type(int type) { panel_type_ = type; }

 private:
  std::wstring title_;
  int panel_type_ = -1;
};

// Switching to a pool by type (the pools' own way to make their container
// show another pool).
class IMarketHushenExecPanelHandler {
 public:
  virtual ~IMarketHushenExecPanelHandler() = default;
  virtual void SelectPanelOption(int type) = 0;
};
class IMarketHushenForeignPanelHandler {
 public:
  virtual ~IMarketHushenForeignPanelHandler() = default;
  virtual void SelectPanelOption(int type) = 0;
};
class IMarketHushenToolSmMapPanelHandler {
 public:
  virtual ~IMarketHushenToolSmMapPanelHandler() = default;
  virtual void SelectPanelOption(int type) = 0;
};

// One option of a container: its button, the pool type it shows and the
// pool's title; |kind| is the private-fund pool kind (-1 none).
struct PoolOption {
  const wchar_t* option;
  int type;
  const wchar_t* title;
  int kind;
};

// What the three containers share: the pool switcher and the lazily made
// pools.
class HolderContainerBase {
 public:
  virtual ~HolderContainerBase() = default;
  // The pool of |type| in "tab_main"; null when it was never made.
  HolderPoolBase* FindPool(int type) const;
  // Shows the pool of |type|, making it the first time; false when the
  // container has no pool switcher or no such pool.
  bool SwitchToPanel(int type);
  // The type of the pool shown; -1 before any.
  int shown_type() const;
  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  // How many pools were made (each once).
  int made_count() const { return made_; }

 protected:
  HolderContainerBase(const PoolOption* options, int count, const wchar_t* log_name);
  void AttachOptions(duilib_base::PanelBase* panel);
  bool Option(const std::wstring& name, PoolOption* out) const;
  void SelectOption(duilib_base::PanelBase* panel, int type);
  HolderPoolBase* CreatePanel(int type);
  // The pool of |type| (the stand-in by default), not yet created.
  virtual HolderPoolBase* MakePool(int type, const wchar_t* title);
  // Logs where the options lie on the screen when that changed (the
  // program's checks click them).
  void LogOptionRects(duilib_base::PanelBase* panel);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
  DuiLib::CNotifyPump* pump_ = nullptr;

 private:
  const PoolOption* options_;
  int count_;
  const wchar_t* log_name_;
  int made_ = 0;
  std::wstring logged_rects_;
};

class MarketHushenToolExecsPanel : public duilib_base::TimerPanelBase,
                                   public HolderContainerBase,
                                   public IMarketHushenExecPanelHandler {
 public:
  explicit MarketHushenToolExecsPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenToolExecsPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SelectPanelOption(int type) override;
  void OnLikeList(int ok, const data_wapi_signal::GetLikeListRsp& rsp);
  int64_t like_list_id() const { return likeListId_; }

 protected:
  HolderPoolBase* MakePool(int type, const wchar_t* title) override;

 private:
  bool OnOptionNotify(void* param);
  int64_t likeListId_ = 0;
};

class MarketHushenToolForeignPanel : public duilib_base::PanelBase,
                                     public HolderContainerBase,
                                     public IMarketHushenForeignPanelHandler {
 public:
  explicit MarketHushenToolForeignPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenToolForeignPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SelectPanelOption(int type) override;
  // The institution list's followed-only switch and how often the list
  // was told to refresh.
  bool followed_only() const { return followedOnly_; }
  int list_refreshes() const { return listRefreshes_; }

 protected:
  HolderPoolBase* MakePool(int type, const wchar_t* title) override;

 private:
  bool OnOptionNotify(void* param);
  bool followedOnly_ = false;
  int listRefreshes_ = 0;
};

class MarketHushenToolSmMapPanel : public duilib_base::PanelBase,
                                   public HolderContainerBase,
                                   public IMarketHushenToolSmMapPanelHandler {
 public:
  explicit MarketHushenToolSmMapPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenToolSmMapPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SelectPanelOption(int type) override;
  // The pool kind the trends pool was told last (0 to 2); -1 before any.
  int pool_kind() const { return poolKind_; }

 protected:
  HolderPoolBase* MakePool(int type, const wchar_t* title) override;

 private:
  bool OnOptionNotify(void* param);
  int poolKind_ = -1;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_HOLDER_CONTAINERS_H_
