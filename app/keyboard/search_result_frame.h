// SearchResultFrame: the keyboard wizard's child window that lists the
// ranked matches of the typed text or, while the text is empty, the recent
// picks. Its tab "search_content_tab" has four pages: 0 nothing picked yet,
// 1 no match, 2 the matches ("result_list"), 3 the recent picks
// ("record_result_list"). Each row carries an add-to-watchlist button
// ("add_btn") and an added prompt ("added_prompt"); a click on a row
// stores the pick and tells the result handler.
//
// IKeyboardSearchResultHandler is what the wizard implements to open a
// clicked row.
//
// UI thread only. The wizard owns the window; the window owns its recent
// list; the result handler is not owned.
#ifndef APP_KEYBOARD_SEARCH_RESULT_FRAME_H_
#define APP_KEYBOARD_SEARCH_RESULT_FRAME_H_

#include <cstdint>
#include <memory>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "app/keyboard/jpjl_search_record_db_model.h"
#include "app/keyboard/search_result_item.h"

namespace DuiLib {
class CDialogBuilder;
}

class IKeyboardSearchResultHandler {
 public:
  virtual ~IKeyboardSearchResultHandler() = default;
  virtual void OnItemSelected(int16_t market,
                              const std::wstring& code,
                              const std::wstring& name) = 0;
};

class SearchResultFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kPageNoRecord = 0;
  static constexpr int kPageNoMatch = 1;
  static constexpr int kPageResults = 2;
  static constexpr int kPageRecords = 3;

  explicit SearchResultFrame(std::unique_ptr<JpjlSearchRecordDbModel> records =
                                 std::make_unique<JpjlSearchRecordDbModel>());
  ~SearchResultFrame() override;

  void SetResultHandler(IKeyboardSearchResultHandler* handler) { handler_ = handler; }
  // Shows the matches of |text| (half-width first), or the recent picks
  // when it is empty.
  void ShowResults(const std::wstring& text);
  // The selected row of page 2 or 3 (category text, market, code, name).
  bool GetSelectResultItemData(SearchResultItem* row);
  int current_page() const { return current_page_; }
  // The list of the current page (2 or 3), else null.
  DuiLib::CListUI* CurrentList() const;
  JpjlSearchRecordDbModel* records() { return records_.get(); }
  DuiLib::CListUI* result_list() const { return result_list_; }
  DuiLib::CListUI* record_list() const { return record_list_; }

  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

  static constexpr const wchar_t* kAttrSetcode = L"keyboard_result_item_data_setcode";
  static constexpr const wchar_t* kAttrCode = L"keyboard_result_item_data_code";
  static constexpr const wchar_t* kAttrName = L"keyboard_result_item_data_name";

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("IDR_JPJL_SEARCH_RESULT_FRAME_LAYOUT_XML");
  }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  int FillPage(const std::wstring& text);
  DuiLib::CControlUI* CreateItem(const SearchResultItem& row);
  void OnItemClick(DuiLib::TNotifyUI& msg);
  bool OnAddClick(void* param);
  bool OnAddedClick(void* param);
  // The add button (|add|) or the added prompt was clicked.
  bool OnWatchlistButton(void* param, bool add);
  static SearchResultItem RowOf(DuiLib::CControlUI* button);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CListUI* result_list_ = nullptr;
  DuiLib::CListUI* record_list_ = nullptr;
  int current_page_ = 0;
  int pending_select_ = -1;  // The row FillPage added first, to select.
  std::unique_ptr<JpjlSearchRecordDbModel> records_;
  // The row layout, read from the skin and parsed at the first row; every
  // row is built from it (a keystroke makes up to 20).
  std::unique_ptr<DuiLib::CDialogBuilder> item_builder_;
  IKeyboardSearchResultHandler* handler_ = nullptr;  // Not owned.
};

#endif  // APP_KEYBOARD_SEARCH_RESULT_FRAME_H_
