/*
 * Fills the tab's two lists with rows built from a skin layout and reacts to clicks on them.
 * ShowResults normalises the text, FillPage rebuilds one list and names the page to show, and the
 * first row is selected after the page switch. CreateItem stores a row's data as attributes and a
 * tag on its two buttons. The click handlers and GetSelectResultItemData get it back through
 * RowOf, so no separate row array has to stay in step with the lists.
 */
#include "app/keyboard/search_result_frame.h"

#include <vector>

#include "app/keyboard/keyboard_services.h"
#include "app/keyboard/search_market.h"
#include "base/log.h"
#include "base/miscutil_text.h"

namespace {

constexpr const wchar_t* kItemLayout = L"IDR_JPJL_SEARCH_RESULT_ITEM_LAYOUT_XML";

// Lets callers pass the result of a lookup directly: a layout without that control is simply left
// alone.
void SetVisibleIf(DuiLib::CControlUI* control, bool visible) {
  if (control)
    control->SetVisible(visible);
}

// A missing control or attribute gives an empty string, since building a std::wstring from a null
// pointer is undefined.
std::wstring AttrOf(DuiLib::CControlUI* control, const wchar_t* name) {
  LPCTSTR value = control ? control->GetCustomAttribute(name) : nullptr;
  return value ? value : L"";
}

}  // namespace

// The model must not be null: FillPage and OnItemClick use it without a check.
SearchResultFrame::SearchResultFrame(std::unique_ptr<JpjlSearchRecordDbModel> records)
    : records_(std::move(records)) {}

// Defined here because destroying item_builder_ needs the complete CDialogBuilder, which the
// header itself only forward-declares.
SearchResultFrame::~SearchResultFrame() = default;

void SearchResultFrame::InitWindow() {
  // The casts are unchecked, so the skin must give these names to a tab layout and two lists. A
  // name that is not found leaves null, which the users of the three pointers test for.
  tab_ = static_cast<DuiLib::CTabLayoutUI*>(m_pm.FindControl(_T("search_content_tab")));
  result_list_ = static_cast<DuiLib::CListUI*>(m_pm.FindControl(_T("result_list")));
  record_list_ = static_cast<DuiLib::CListUI*>(m_pm.FindControl(_T("record_result_list")));
}

LRESULT SearchResultFrame::HandleCustomMessage(UINT msg,
                                               WPARAM wparam,
                                               LPARAM lparam,
                                               BOOL& handled) {
  handled = FALSE;
  // For WM_KILLFOCUS, wparam is the window that receives the focus. When that is this window
  // itself, the message is marked as handled.
  if (msg == WM_KILLFOCUS && reinterpret_cast<HWND>(wparam) == m_hWnd)
    handled = TRUE;
  return 0;
}

void SearchResultFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == _T("itemclick")) {
    OnItemClick(msg);
    return;
  }
  FrameBase::Notify(msg);
}

void SearchResultFrame::ShowResults(const std::wstring& text) {
  std::wstring half = text;
  miscutil::ToHalfWidth(&half);
  int page = FillPage(half);
  // current_page_ follows the tab only when the switch succeeded, so CurrentList keeps matching
  // the page on screen.
  if (tab_ && tab_->SelectItem(page))
    current_page_ = page;
  // Rows of a page not shown yet cannot be selected: the first row is
  // selected once its page shows.
  DuiLib::CListUI* list = page == kPageResults   ? result_list_
                          : page == kPageRecords ? record_list_
                                                 : nullptr;
  if (list && pending_select_ >= 0)
    list->SelectItem(pending_select_, false, false);
  pending_select_ = -1;
  fw::log::LogInfo(L"[SearchResultFrame] ShowResults page[%d] shown[%d] rows[%d] tab[%d].", page,
                   current_page_, result_list_ ? result_list_->GetCount() : -1, tab_ ? 1 : 0);
}

int SearchResultFrame::FillPage(const std::wstring& text) {
  if (!text.empty()) {
    std::vector<SearchResultItem> rows;
    // On this path the list keeps its former rows. They are cleared only when new ones replace
    // them.
    if (!SearchMarket(text, &rows) || rows.empty() || !result_list_)
      return kPageNoMatch;
    result_list_->SelectItem(-1, false, false);
    result_list_->RemoveAll();
    pending_select_ = -1;
    for (const SearchResultItem& row : rows) {
      DuiLib::CControlUI* item = CreateItem(row);
      if (!item)
        continue;
      // A list that refuses the item does not take it over, so it has to be deleted here.
      if (!result_list_->Add(item)) {
        delete item;
        continue;
      }
      // Remembers the place of the first row that really went in. If the first match fails to
      // build and the second is added, the count is 1 and the value is 0.
      if (pending_select_ < 0)
        pending_select_ = result_list_->GetCount() - 1;
    }
    return kPageResults;
  }
  if (!record_list_)
    return kPageNoRecord;
  record_list_->SelectItem(-1, false, false);
  record_list_->RemoveAll();
  pending_select_ = -1;
  bool any = false;
  for (const SearchResultItem& row : records_->records()) {
    DuiLib::CControlUI* item = CreateItem(row);
    if (!item)
      continue;
    if (!record_list_->Add(item)) {
      delete item;
      continue;
    }
    if (!any)
      pending_select_ = record_list_->GetCount() - 1;
    any = true;
  }
  // Judged by the rows added, not by the records held: if none of them can be built, the page for
  // no picks is shown.
  return any ? kPageRecords : kPageNoRecord;
}

// Returns a new row that belongs to the caller until a list accepts it, or null when the layout
// fails to build or its root is no list container.
DuiLib::CControlUI* SearchResultFrame::CreateItem(const SearchResultItem& row) {
  DuiLib::CControlUI* built = nullptr;
  if (item_builder_) {
    // Without a layout name the builder creates the controls again from the markup it parsed for
    // the first row.
    built = item_builder_->Create(nullptr, &m_pm, nullptr);
  } else {
    item_builder_ = std::make_unique<DuiLib::CDialogBuilder>();
    built = item_builder_->Create(kItemLayout, nullptr, nullptr, &m_pm, nullptr);
    // Read again at the next row when the layout did not build.
    if (!built)
      item_builder_.reset();
  }
  if (!built)
    return nullptr;
  if (!built->GetInterface(_T("ListContainerElement"))) {
    delete built;
    return nullptr;
  }
  auto find = [&](const wchar_t* name) { return m_pm.FindSubControlByName(built, name); };
  if (DuiLib::CControlUI* c = find(L"setcode"))
    c->SetText(row.categoryText.c_str());
  if (DuiLib::CControlUI* c = find(L"code"))
    c->SetText(row.code.c_str());
  if (DuiLib::CControlUI* c = find(L"name"))
    c->SetText(row.name.c_str());
  if (DuiLib::CControlUI* c = find(L"bktype"))
    c->SetText(row.blockKindText.c_str());
  DuiLib::CControlUI* add_btn = find(L"add_btn");
  DuiLib::CControlUI* added_prompt = find(L"added_prompt");
  // Both buttons carry the data because a click handler sees just the button that was pressed.
  for (DuiLib::CControlUI* button : {add_btn, added_prompt}) {
    if (!button)
      continue;
    button->AddCustomAttribute(kAttrSetcode, row.categoryText.c_str());
    button->AddCustomAttribute(kAttrCode, row.code.c_str());
    button->AddCustomAttribute(kAttrName, row.name.c_str());
    // Going through uint16_t keeps a negative market from being sign-extended: -1 is stored as
    // 65535, and RowOf's cast to int16_t turns it back into -1.
    button->SetTag(static_cast<UINT_PTR>(static_cast<uint16_t>(row.market)));
  }
  if (add_btn)
    add_btn->OnNotify += DuiLib::MakeDelegate(this, &SearchResultFrame::OnAddClick);
  if (added_prompt)
    added_prompt->OnNotify += DuiLib::MakeDelegate(this, &SearchResultFrame::OnAddedClick);
  DuiLib::CControlUI* add_container = find(L"add_container");
  // Compared by text, as a row has no category number. Function shortcuts are no securities, so
  // they get no watchlist buttons.
  if (row.categoryText == CategoryText(keyboard::CategoryFunction)) {
    SetVisibleIf(add_container, false);
  } else {
    SetVisibleIf(add_container, true);
    bool in_zxg = keyboard::KeyboardServices().IsInZxg(row.market, row.code, -1) != 0;
    SetVisibleIf(add_btn, !in_zxg);
    SetVisibleIf(added_prompt, in_zxg);
    fw::log::LogInfo(L"[SearchResultFrame] row market[%d] code[%s] watchlist mark[%d].",
                     static_cast<int>(row.market), row.code.c_str(), in_zxg ? 1 : 0);
  }
  SetVisibleIf(find(L"recently_used"), row.fromHistory);
  return built;
}

DuiLib::CListUI* SearchResultFrame::CurrentList() const {
  if (current_page_ == kPageResults)
    return result_list_;
  if (current_page_ == kPageRecords)
    return record_list_;
  return nullptr;
}

bool SearchResultFrame::GetSelectResultItemData(SearchResultItem* row) {
  DuiLib::CListUI* list = CurrentList();
  if (!list || list->GetCurSel() < 0)
    return false;
  DuiLib::CControlUI* item = list->GetItemAt(list->GetCurSel());
  if (!item)
    return false;
  // The add button is read even while it is hidden, since its attributes do not depend on whether
  // it shows.
  DuiLib::CControlUI* add_btn = m_pm.FindSubControlByName(item, L"add_btn");
  if (!add_btn)
    return false;
  *row = RowOf(add_btn);
  return true;
}

// Restores four fields. The former-name flag, block-kind text and history flag are not stored on
// the buttons and come back with their defaults.
SearchResultItem SearchResultFrame::RowOf(DuiLib::CControlUI* button) {
  SearchResultItem row;
  row.categoryText = AttrOf(button, kAttrSetcode);
  row.code = AttrOf(button, kAttrCode);
  row.name = AttrOf(button, kAttrName);
  row.market = static_cast<int16_t>(button->GetTag());
  return row;
}

void SearchResultFrame::OnItemClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  if (!sender || !sender->GetInterface(_T("ListContainerElement")))
    return;
  DuiLib::CControlUI* add_btn = m_pm.FindSubControlByName(sender, L"add_btn");
  if (!add_btn)
    return;
  // A copy, so the values passed to the handler stay valid even if the handler has the lists
  // rebuilt.
  SearchResultItem row = RowOf(add_btn);
  records_->PushRecord(row, true);
  if (handler_)
    handler_->OnItemSelected(row.market, row.code, row.name);
}

bool SearchResultFrame::OnAddClick(void* param) {
  return OnWatchlistButton(param, true);
}

bool SearchResultFrame::OnAddedClick(void* param) {
  return OnWatchlistButton(param, false);
}

bool SearchResultFrame::OnWatchlistButton(void* param, bool add) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The delegate is attached to the button's notifications in general, so anything but a click is
  // passed over here.
  if (!msg || msg->sType != _T("click") || !msg->pSender)
    return true;
  SearchResultItem row = RowOf(msg->pSender);
  if (row.code.empty())
    return true;
  // Adds go to the current group (-2), removals to every group (0).
  if (add)
    keyboard::KeyboardServices().AddToZxg(row.market, row.code, -2);
  else
    keyboard::KeyboardServices().DelFromZxg(row.market, row.code, 0);
  msg->pSender->SetVisible(false);
  // The counterpart is looked up below the pressed button's parent, which keeps the change within
  // this row. The layout must therefore put both buttons under one parent.
  if (DuiLib::CControlUI* parent = msg->pSender->GetParent())
    SetVisibleIf(m_pm.FindSubControlByName(parent, add ? L"added_prompt" : L"add_btn"), true);
  return true;
}
