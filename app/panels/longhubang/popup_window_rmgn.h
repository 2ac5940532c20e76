// PopupWindowRMGN: the hot-concept picker of the latest-on-list page, a
// drop-down of the day's concept tiles (from the sector star chart file)
// with a select-all option and three quick picks (the two largest of the
// limit-up, heat and main-force numbers). The chosen names show in the
// page's "rmgnbk" option, the chosen codes go to the page's list. Losing
// activation deselects "rmgnbk", which tells the page to apply the choice.
//
// UI thread only. The page creates the window once, keeps it and destroys
// it; the option and the code list are the page's and outlive it.
#ifndef APP_PANELS_LONGHUBANG_POPUP_WINDOW_RMGN_H_
#define APP_PANELS_LONGHUBANG_POPUP_WINDOW_RMGN_H_

#include <string>
#include <vector>

#include "app/panels/longhubang/star_chart_file.h"
#include "platform/duikit/window_impl_base.h"

namespace DuiLib {
class COptionUI;
class CContainerUI;
}  // namespace DuiLib

class PopupWindowRMGN : public DuiLib::WindowImplBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_zxsb_rmgn_combo_filter.xml";
  static constexpr const wchar_t* kNone = L"请选择热门概念";

  // The page's concept option and chosen codes (GBK), not owned.
  void Setup(std::vector<SectorStarChartRecord> records,
             DuiLib::COptionUI* option,
             std::vector<std::string>* codes);
  void BuildTiles();
  void ClearChoice();
  void ClearQuickPicks();
  // A press on tile |index|: its choice toggles.
  void PressTile(int index);
  // What a change of the four options does (the window's notifications).
  void OnSelectAll(bool selected);
  void OnQuickPicks();
  int tile_count() const;
  bool tile_selected(int index) const;
  DuiLib::COptionUI* Find(const wchar_t* name) const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("PopupWindowRMGN"); }
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  bool OnTileEvent(void* param);
  DuiLib::COptionUI* Tile(int index) const;
  void SetText(const std::wstring& text);
  void ShowSelectedNames();

  std::vector<SectorStarChartRecord> records_;
  DuiLib::COptionUI* option_ = nullptr;        // The page's; not owned.
  std::vector<std::string>* codes_ = nullptr;  // The page's; not owned.
  bool reacting_ = true;                       // Cleared while the window changes selections.
};

#endif  // APP_PANELS_LONGHUBANG_POPUP_WINDOW_RMGN_H_
