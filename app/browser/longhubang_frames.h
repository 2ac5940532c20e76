// The dragon-tiger pop-up frames:
//   LongHuBangFrame     a stock's dragon-tiger entries of one day (from a
//                       K-line mark): date, kind, totals and the buying and
//                       selling seats of each entry; a right-click on a
//                       seat's cell offers copying its text;
//   LongHuBangPopFrame  the two seat lists of one entry (the latest-on-list
//                       page's enlarged seat window).
// FillSeatItem fills one seat row of either frame (and of the page).
//
// UI thread only. Each frame lives for one modal run: its opener creates,
// fills and runs it, then deletes it.
#ifndef APP_BROWSER_LONGHUBANG_FRAMES_H_
#define APP_BROWSER_LONGHUBANG_FRAMES_H_

#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/lhb_records.h"
#include "base/sigslot.h"

// Fills the named cells of a seat row (lhb_office_item.xml) from
// |seats|[index]; a missing cell is skipped.
void FillSeatItem(DuiLib::CControlUI* row,
                  const std::vector<data_wapi_signal::LhbBranchItem>& seats,
                  int index);

class LongHuBangFrame : public duilib_base::FrameBase,
                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"kline_longhubang_frame.xml";
  static constexpr const wchar_t* kEntryLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_lhxw.xml";
  static constexpr int kWidth = 880;
  static constexpr int kHeight = 529;

  LongHuBangFrame() = default;
  ~LongHuBangFrame() override = default;

  // Creates the window over |parent|, fills it with |items|, centres it and
  // runs it modally; the close result.
  static UINT Open(HWND parent, const std::vector<data_wapi_signal::LhbOnListStockItem>& items);

  std::vector<data_wapi_signal::LhbOnListStockItem> m_vecItems;
  void LoadContent();
  // The copy menu's text: the cell under |pt| of a seat row (its children
  // 2 to n-2); empty when the point hits none. Opens the menu when |open|.
  std::wstring PickCopyText(DuiLib::CControlUI* row, POINT pt, bool open);
  // The copy menu's item: the text to the clipboard.
  void CopyText();
  const std::wstring& copy_text() const { return m_strCopyText; }
  DuiLib::CContainerUI* list() const { return m_pList; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("KLineLongHuBangFrame"); }
  void InitWindow() override;

 private:
  bool OnSeatRowNotify(void* param);
  bool OnCopyMenuNotify(void* param);

  DuiLib::CContainerUI* m_pList = nullptr;  // Owned by the layout.
  std::wstring m_strCopyText;
};

class LongHuBangPopFrame : public duilib_base::FrameBase,
                           public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"long_hu_bang_pop_frame.xml";

  LongHuBangPopFrame() = default;
  ~LongHuBangPopFrame() override = default;

  // Creates the window over |parent| with the layout's size, fills it,
  // centres it and runs it modally; the close result.
  static UINT Open(HWND parent,
                   const std::vector<data_wapi_signal::LhbBranchItem>& buy,
                   const std::vector<data_wapi_signal::LhbBranchItem>& sell);
  // Creates the window (not shown modally) for a caller that runs it.
  bool CreateOver(HWND parent);

  std::vector<data_wapi_signal::LhbBranchItem> m_vecBuySeats;
  std::vector<data_wapi_signal::LhbBranchItem> m_vecSellSeats;
  void LoadContent();
  DuiLib::CContainerUI* buy_list() const { return m_pBuyList; }
  DuiLib::CContainerUI* sell_list() const { return m_pSellList; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  bool OnClosePainted(void* param);

  bool close_logged_ = false;
  DuiLib::CContainerUI* m_pBuyList = nullptr;   // Owned by the layout.
  DuiLib::CContainerUI* m_pSellList = nullptr;  // Owned by the layout.
};

#endif  // APP_BROWSER_LONGHUBANG_FRAMES_H_
