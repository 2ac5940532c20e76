// MainIndexList: the index page's list of the eight main indices: one row
// each with its name, change rate and latest value (grey "---" before a
// main index's first trade), sorted by name, change rate or latest value
// through the list's headers (a header's first click ascending, the next
// descending; at first the change rate descending), and a row's activation
// opening its index with the eight as the entry list. The order and the
// rows' screen rectangles are logged for the program's stages.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_INDEX_MAIN_LIST_H_
#define APP_PANELS_DETAIL_INDEX_MAIN_LIST_H_

#include <string>
#include <vector>

#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"

namespace index_detail {

// The main-list orders: 1/2 name descending/ascending, 3/4 change rate
// descending/ascending, 7/8 latest value descending/ascending.
// A three-way comparison of two rows' label texts (name, change rate text,
// value text) under |sort_type|: negative when |a| goes first, 0 for equal
// keys (and for other sort types). "---" reads as 0.
struct MainIndexRowTexts {
  std::wstring name, rate, value;
};
int CompareMainIndexTexts(const MainIndexRowTexts& a, const MainIndexRowTexts& b, int sort_type);

// The text of a main-list change rate: "%.2f" and "%", "-0.00%" as "0.00%".
std::wstring MainIndexRateText(double rate);

// What the list asks of the page that shows it.
class IMainIndexListOwner {
 public:
  virtual ~IMainIndexListOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  virtual DuiLib::CPaintManagerUI* PagePaintManager() const = 0;
};

class MainIndexList {
 public:
  static constexpr const wchar_t* kRowLayout = L"panel_layout\\mainIndexStockListItem.xml";

  explicit MainIndexList(IMainIndexListOwner* owner);
  MainIndexList(const MainIndexList&) = delete;
  MainIndexList& operator=(const MainIndexList&) = delete;

  // The rows of "main_index_list", grey, in the change-rate order.
  void Init();
  // The snapshots of the main indices into their rows, then the list sorted
  // again in its order.
  void Update(const std::vector<data_center::StockHqRecord>& list);
  void Sort(int sort_type);
  // A click on "name_header", "updown_header" or "newprice_header".
  void OnHeaderClick(const std::wstring& header);
  // Shows the arrow of the sort indicator |indicator| (the others hidden).
  void UpdateSortArrows(const wchar_t* indicator, bool ascending);
  // The list's comparator (CListUI::SortItems): two rows' label texts
  // under the sort type (CompareMainIndexTexts); 0 when a row lacks a label.
  static int CompareItems(UINT_PTR a, UINT_PTR b, UINT_PTR sort_type);
  // "itemactivate": a row of the list opens its index; false for another
  // control.
  bool OnItemActive(DuiLib::CControlUI* row);
  // Opens the index of |row| (a row of the list) through the main panel's
  // page handler.
  void OpenRow(DuiLib::CControlUI* row);
  // The rows' codes in list order.
  std::vector<std::wstring> Order() const;
  int sort_type() const { return sort_type_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }

  IMainIndexListOwner* owner_;
  int sort_type_ = 3;
  bool sort_flags_[3] = {false, false, false};
  std::wstring logged_rows_;
};

}  // namespace index_detail

#endif  // APP_PANELS_DETAIL_INDEX_MAIN_LIST_H_
