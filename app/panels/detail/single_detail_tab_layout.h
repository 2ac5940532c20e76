// The single-stock detail container and the base of its detail pages.
//
// CSingleDetailTabLayoutUI ("SingleDetailTabLayout" in the main panel's
// layout, control "singledetail_tablayout") hosts the detail pages of one
// security, keeps the entries that tell how a page was opened (from a list:
// the list and the position; from the keyboard wizard: the market's code
// order) under ids of one process-wide counter, and steps to the previous
// or next security with Page Up / Page Down (shortcuts 16 and 17) or the
// mouse wheel. A step sequence starts with the first step and ends when the
// key is released or the wheel has rested for 100 ms (tested every 80 ms);
// the page reached is then told OnSwitchFinished and takes over the state
// of the page the sequence started on.
//
// SingleDetailPanelBase binds a detail page to one security; a bind during
// a step sequence keeps the content (OnBoundWhileSwitching), otherwise the
// page loads the new security (OnBoundNormally).
//
// UI thread only. The layout owns its pages; entries are shared with their
// openers until the layout drops them.
#ifndef APP_PANELS_DETAIL_SINGLE_DETAIL_TAB_LAYOUT_H_
#define APP_PANELS_DETAIL_SINGLE_DETAIL_TAB_LAYOUT_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/duilib_base/panel_base.h"
#include "app/duilib_base/single_detail_holder.h"
#include "app/grid/shortcut_handler.h"
#include "datacenter/market_store_records.h"
#include "platform/duikit/tab_layout_ui.h"

// The view state handed from one detail page to the next.
struct SingleDetailRememberState {
  int16_t stockType = -1;
  int32_t viewKind = 0;
  int32_t dayCount = 1;
  int32_t value2 = 1;
  int32_t period = 100;
  uint8_t flag = 1;
};

class ISingleDetailPanelRememberStateInfoGetter {
 public:
  virtual ~ISingleDetailPanelRememberStateInfoGetter() = default;
  virtual bool GetRememberStateInfo(SingleDetailRememberState* state) = 0;
};

// An entry opened from a list (SingleDetailListEnterInfo) is the common
// grid's record, app/controls/common_grid_services.h.

namespace single_detail {

inline constexpr int kShortcutF7 = 15;
inline constexpr int kShortcutPageUp = 16;
inline constexpr int kShortcutPageDown = 17;

// One step of a list entry: moves its index (wrapping both ways, also from
// a position outside the list) and gives the security there; false for an
// empty list.
bool StepListEnter(::SingleDetailPanelListEnter* entry, bool previous, StockKey* out);

}  // namespace single_detail

class SingleDetailPanelBase : public duilib_base::PanelBase,
                              public shortcut_rel::IShortCutHandler,
                              public ISingleDetailPanelRememberStateInfoGetter {
 public:
  static constexpr const wchar_t* kClearSwitchImages[4] = {
      L"res='util\\ss_clear_switch.png' source='0,0,16,16'",
      L"res='util\\ss_clear_switch.png' source='16,0,32,16'",
      L"res='util\\ss_clear_switch.png' source='32,0,48,16'",
      L"res='util\\ss_clear_switch.png' source='48,0,64,16'"};

  explicit SingleDetailPanelBase(DuiLib::CPaintManagerUI* pm);
  ~SingleDetailPanelBase() override;

  LPVOID GetInterface(LPCTSTR name) override;

  // False (only the entry id changes) for the security already bound.
  virtual bool BindDetail(int setcode, const std::wstring& code, int enter_id);
  virtual void UnbindDetail();
  bool IsBound() const { return m_bBound; }
  virtual void OnSwitchFinished() {}
  virtual void OnBoundWhileSwitching() {}
  virtual void OnBoundNormally() {}
  virtual void TakeOverState(ISingleDetailPanelRememberStateInfoGetter*) {}
  virtual void OnShortcutF7() {}
  // The main window's replay time and the signals that update the page's
  // chart from outside, for the pages that carry a K-line chart.
  virtual void OnLiveTimeChanged(int /*time*/) {}
  virtual void SetUpdateSignals(const std::vector<std::wstring>& /*signals*/) {}
  bool GetRememberStateInfo(SingleDetailRememberState*) override { return false; }
  // shortcut_rel::IShortCutHandler: F7 released runs OnShortcutF7.
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;

  void set_holder(single_detail_interface::ISingleDetailHolder* holder) { m_pHolder = holder; }
  single_detail_interface::ISingleDetailHolder* holder() const { return m_pHolder; }
  bool GetHolderFullScreen() const { return m_pHolder && m_pHolder->GetFullScreen(); }
  int setcode() const { return m_nSetCode; }
  const std::wstring& code() const { return m_strCode; }
  const std::wstring& name() const { return m_strName; }
  int16_t stock_type() const { return m_nStockType; }
  int enter_id() const { return m_nEnterId; }

  // A control of the page's layout by name, looked up once (the layout's
  // controls stay for the page's life; absent ones are looked up again).
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  DuiLib::CLabelUI* Label(const wchar_t* name) const;

 protected:
  // Registers the F7 shortcut for the window (once there is one).
  void RegisterBaseShortcut();

  int m_nSetCode = -1;
  std::wstring m_strCode;
  std::wstring m_strName;
  int16_t m_nStockType = -1;
  int m_nEnterId = 0;
  bool m_bBound = false;
  single_detail_interface::ISingleDetailHolder* m_pHolder = nullptr;  // not owned
  std::wstring m_clearSwitchImages[4];

 private:
  bool shortcut_registered_ = false;
  mutable std::unordered_map<std::wstring, DuiLib::CControlUI*> found_controls_;
};

class CSingleDetailTabLayoutUI : public DuiLib::CTabLayoutUI,
                                 public shortcut_rel::IShortCutHandler,
                                 public single_detail_interface::ISingleDetailHolder {
 public:
  static constexpr UINT kWheelTimer = 1;
  static constexpr UINT kWheelTimerMs = 80;
  static constexpr DWORD kWheelRestMs = 100;

  CSingleDetailTabLayoutUI();
  ~CSingleDetailTabLayoutUI() override;

  LPCTSTR GetClass() const override { return L"SingleDetailTabLayoutUI"; }
  LPVOID GetInterface(LPCTSTR name) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // Entries: kept under a new id; the entry of the shown page goes when a
  // new one comes in.
  int AddEnter(std::shared_ptr<SingleDetailPanelEnterInfo> entry);
  std::shared_ptr<SingleDetailPanelEnterInfo> Enter(int id) const;
  size_t enter_count() const { return m_mapEnters.size(); }
  bool GetSingleDetailEnterCommandByID(int id);
  // The three one-shot flags of entry |id|; false (logged) when the layout
  // holds no entry for it.
  bool GetDetailEnterFlags(int id, uint8_t flags[3]) const;
  // Clears the first flag of entry |id|; false (logged) without the entry.
  bool ClearDetailEnterFlag(int id);

  SingleDetailPanelBase* GetCurDetailPanel();
  void SwitchStockFromSingleDetail(bool previous, int16_t setcode, std::wstring code);
  void SwitchSteps(bool previous, int count);
  void EndSwitch();
  // The wheel timer's tick (also what a kit timer event runs).
  void OnWheelTimer();

  // shortcut_rel::IShortCutHandler: Page Up / Page Down while shown.
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;
  // ISingleDetailHolder
  bool IsSwitching() override { return m_bSwitching; }
  bool GetStateFlag() override { return m_bStateFlag; }
  void SetStateFlag(bool on) override { m_bStateFlag = on; }
  bool GetFullScreen() override { return m_bFullScreen; }
  void SetFullScreen(bool on) override { m_bFullScreen = on; }

  bool timer_running() const { return m_bTimerRunning; }
  int16_t switch_setcode() const { return m_nSwitchSetCode; }
  const std::wstring& switch_code() const { return m_strSwitchCode; }
  // For tests: the tick count the wheel logic reads (0: the real clock).
  void set_clock_for_test(DWORD (*clock)()) { clock_ = clock; }

 private:
  DWORD Now() const;
  // The entry under |id|; null, logged, without one.
  SingleDetailPanelEnterInfo* EnterOrLog(int id) const;
  bool ShownNow() const;

  bool m_bTimerHooked = false;
  bool m_bTimerRunning = false;
  DWORD m_dwLastWheel = 0;
  int16_t m_nSwitchSetCode = 0;
  std::wstring m_strSwitchCode;
  SingleDetailPanelBase* m_pOriginPanel = nullptr;  // a page of this layout
  std::map<int, std::shared_ptr<SingleDetailPanelEnterInfo>> m_mapEnters;
  bool m_bSwitching = false;
  bool m_bStateFlag = false;
  bool m_bFullScreen = false;
  bool shortcuts_registered_ = false;
  DWORD (*clock_)() = nullptr;
};

#endif  // APP_PANELS_DETAIL_SINGLE_DETAIL_TAB_LAYOUT_H_
