// EditSearchFrame: the result pop-up of a search edit (CSearchEditUI), a
// non-activating window under the box with two lists: the matching
// securities while the box holds text, the user's recent picks while it is
// empty. Matching runs the keyboard wizard's search with the panel's filter
// (0 all rows, 1 A shares, 2 blocks, 3 A shares and indices, 4 all but the
// level-1 industry blocks "申万一级") or, with candidates, keeps only the
// blocks among them.
//
// Choosing a row (a click, or Return on the selected row) writes the entry
// into the box by the edit's display mode, puts it first in the pop-up's
// recent picks (in memory: the history database is not written) and, with
// a target control, names the target "zxsb_search_btn", gives it the
// entry's name as text and the block's security id (800000000 + the code)
// as tag (the edit too) and sends the panel a "click" from it. Then the
// focus goes back to the panel's window and the pop-up hides.
//
// The pop-up shows under the box when a refresh finds rows, at the box's
// bottom-left corner (moved by the edit's offset, and by its left padding
// when it is not aligned to the box), at 192 x 200 scaled by the panel's
// DPI; it never takes the focus. It hides on Esc, when the edit loses the
// focus and when the panel's window does.
//
// UI thread only. Owned by its search edit (CSearchEditUI); the host
// manager and the target are the panel's and outlive it.
#ifndef APP_BROWSER_EDIT_SEARCH_FRAME_H_
#define APP_BROWSER_EDIT_SEARCH_FRAME_H_

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/frame_base.h"
#include "app/keyboard/jpjl_search_record_db_model.h"
#include "app/keyboard/search_result_item.h"

class EditSearchFrame : public duilib_base::FrameBase, public ISearchEditPopup {
 public:
  static constexpr const wchar_t* kLayout =
      L"frame_layout/edit_search_frame/search_result_frame.xml";
  static constexpr const wchar_t* kItemLayout = L"frame_layout/edit_search_frame/result_item.xml";
  static constexpr int kDefaultWidth = 192;
  static constexpr int kDefaultHeight = 200;
  static constexpr int kResultPage = 0;
  static constexpr int kHistoryPage = 1;

  enum Filter {
    kAll = 0,
    kAShares = 1,
    kBlocks = 2,
    kASharesAndIndices = 3,
    kNoLevelOneIndustry = 4
  };

  // The keyboard wizard's search (SearchMarket by default).
  using SearchFn = std::function<bool(const std::wstring&, std::vector<SearchResultItem>*)>;

  // A pop-up of |edit| over the panel of |host|; choices go to |target|
  // (may be null). |search| null: SearchMarket; |history| null: the
  // signed-in user's search history. Create makes the window.
  EditSearchFrame(DuiLib::CPaintManagerUI* host,
                  DuiLib::CControlUI* target,
                  CSearchEditUI* edit,
                  SearchFn search = nullptr,
                  std::unique_ptr<JpjlSearchRecordDbModel> history = nullptr);
  ~EditSearchFrame() override;

  // The program's factory of CSearchEditUI::SetPopupFactory: a made
  // pop-up, or null when its window could not be made.
  static std::unique_ptr<ISearchEditPopup> Make(DuiLib::CPaintManagerUI* host,
                                                DuiLib::CControlUI* target,
                                                CSearchEditUI* edit);
  // The pop-up of |edit| when it is one of these, else null (panels set
  // its filter and candidates through it).
  static EditSearchFrame* Of(CSearchEditUI* edit);

  // Makes the hidden window and finds its tab and lists; false when the
  // window could not be made.
  bool CreatePopup();

  // ISearchEditPopup
  bool OnEditNotify(DuiLib::TNotifyUI& msg) override;
  void FrameHide() override;
  bool IsVisible() const override;
  DuiLib::CTabLayoutUI* content_tab() const override { return tab_; }
  DuiLib::CListUI* result_list() const override { return result_list_; }
  DuiLib::CListUI* history_list() const override { return history_list_; }

  // Runs the search of the edit's text into the current list and shows or
  // hides the pop-up by its rows.
  void Refresh();
  // Chooses the entry of |code| and |name| (see the top).
  void ChooseEntry(const std::wstring& code, const std::wstring& name);

  int filter() const { return filter_; }
  void set_filter(int filter) { filter_ = filter; }
  // Blocks (GBK code, GBK name) the search is limited to; empty: none.
  const std::vector<std::pair<std::string, std::string>>& candidates() const { return candidates_; }
  void set_candidates(std::vector<std::pair<std::string, std::string>> candidates) {
    candidates_ = std::move(candidates);
  }
  // The size at 100 %.
  void SetSize(int width, int height) override {
    width_ = width;
    height_ = height;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  DuiLib::CListUI* current_list() const { return current_list_; }
  const std::vector<SearchResultItem>& results() const { return results_; }
  JpjlSearchRecordDbModel* history() const { return history_.get(); }
  // "itemclick" of a row chooses it.
  void Notify(DuiLib::TNotifyUI& msg) override;
  // The code and name labels of row |index| of the current list.
  bool RowEntry(int index, std::wstring* code, std::wstring* name) const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("EditSearchTips"); }
  void InitWindow() override;
  // WM_MOUSEACTIVATE (a click into the pop-up) gives the keyboard focus
  // back to the search edit; the message goes on.
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  // Watches the panel's window (a message filter of its manager): its loss
  // of the focus to any window but the pop-up hides the pop-up.
  class HostWatch : public DuiLib::IMessageFilterUI {
   public:
    explicit HostWatch(EditSearchFrame* frame) : frame_(frame) {}
    LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

   private:
    EditSearchFrame* frame_;  // Not owned; outlives this.
  };

  void Search(const std::wstring& text);
  void AddRow(const SearchResultItem& row);
  void Place();
  int Scaled(int n) const;
  void SelectRow(int index);

  DuiLib::CPaintManagerUI* host_;  // Not owned; the panel's.
  HWND host_window_ = nullptr;
  DuiLib::CControlUI* target_;  // Not owned; may be null.
  CSearchEditUI* edit_;         // Not owned; owns this.
  SearchFn search_;
  std::unique_ptr<JpjlSearchRecordDbModel> history_;
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  int filter_ = kAll;
  std::vector<std::pair<std::string, std::string>> candidates_;
  std::vector<SearchResultItem> results_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;      // Owned by the layout.
  DuiLib::CListUI* result_list_ = nullptr;   // Owned by the layout.
  DuiLib::CListUI* history_list_ = nullptr;  // Owned by the layout.
  DuiLib::CListUI* current_list_ = nullptr;
  HostWatch host_watch_{this};
  bool watching_host_ = false;
};

#endif  // APP_BROWSER_EDIT_SEARCH_FRAME_H_
