#include "app/browser/edit_search_frame.h"

#include <utility>

#include "app/keyboard/search_market.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"

namespace {

// The type texts of the wizard's rows that the filters keep.
constexpr wchar_t kShanghaiA[] = L"沪A";
constexpr wchar_t kShenzhenA[] = L"深A";
constexpr wchar_t kIndex[] = L"指数";
constexpr wchar_t kBlock[] = L"板块";
constexpr wchar_t kLevelOneIndustry[] = L"申万一级";
// The market of the block ids a choice gives its target.
constexpr int kBlockMarket = 8;

bool KeptByFilter(int filter, const SearchResultItem& row) {
  switch (filter) {
    case EditSearchFrame::kAShares:
      return row.categoryText == kShenzhenA || row.categoryText == kShanghaiA;
    case EditSearchFrame::kBlocks:
      return row.categoryText == kBlock;
    case EditSearchFrame::kASharesAndIndices:
      return row.categoryText == kShenzhenA || row.categoryText == kShanghaiA ||
             row.categoryText == kIndex;
    case EditSearchFrame::kNoLevelOneIndustry:
      return row.blockKindText != kLevelOneIndustry;
    default:
      return true;
  }
}

DuiLib::CListUI* ListOf(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  DuiLib::CControlUI* c = pm->FindControl(name);
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List"))) : nullptr;
}

// Takes the keyboard from a control of the pop-up and all it holds (scroll
// bars included): a tab stop would draw the window focus into the pop-up as
// soon as its tab changes page (the kit focuses the next tab stop then), and
// a click would too; the keys would then go to the pop-up instead of the
// box. The pop-up's keys come through the edit's notifications.
DuiLib::CControlUI* NoKeyboard(DuiLib::CControlUI* c, LPVOID) {
  c->SetKeyboardEnabled(false);
  return nullptr;
}

void KeepKeyboardOff(DuiLib::CControlUI* root) {
  if (root)
    root->FindControl(&NoKeyboard, nullptr, DuiLib::UIFIND_ALL);
}

}  // namespace

EditSearchFrame::EditSearchFrame(DuiLib::CPaintManagerUI* host,
                                 DuiLib::CControlUI* target,
                                 CSearchEditUI* edit,
                                 SearchFn search,
                                 std::unique_ptr<JpjlSearchRecordDbModel> history)
    : host_(host),
      host_window_(host ? host->GetPaintWindow() : nullptr),
      target_(target),
      edit_(edit),
      search_(search ? std::move(search) : SearchFn(&SearchMarket)),
      history_(history ? std::move(history) : std::make_unique<JpjlSearchRecordDbModel>()) {}

EditSearchFrame::~EditSearchFrame() {
  if (watching_host_ && host_)
    host_->RemoveMessageFilter(&host_watch_);
  // The lists call this frame back: the window goes while the frame is whole.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

std::unique_ptr<ISearchEditPopup> EditSearchFrame::Make(DuiLib::CPaintManagerUI* host,
                                                        DuiLib::CControlUI* target,
                                                        CSearchEditUI* edit) {
  auto frame = std::make_unique<EditSearchFrame>(host, target, edit);
  if (!frame->CreatePopup())
    return nullptr;
  return frame;
}

EditSearchFrame* EditSearchFrame::Of(CSearchEditUI* edit) {
  return edit ? dynamic_cast<EditSearchFrame*>(edit->popup()) : nullptr;
}

bool EditSearchFrame::CreatePopup() {
  if (!host_ || !edit_)
    return false;
  if (!Create(host_window_, _T("EditSearchTips"), WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0,
              width_, height_)) {
    fw::log::LogError(L"[EditSearchFrame] the result pop-up of %s could not be made",
                      edit_->GetName().GetData());
    return false;
  }
  ::ShowWindow(m_hWnd, SW_HIDE);
  watching_host_ = host_->AddMessageFilter(&host_watch_);
  return true;
}

void EditSearchFrame::InitWindow() {
  DuiLib::CControlUI* c = m_pm.FindControl(L"search_content_tab");
  tab_ = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))) : nullptr;
  result_list_ = ListOf(&m_pm, L"result_list");
  history_list_ = ListOf(&m_pm, L"record_result_list");
  KeepKeyboardOff(m_pm.GetRoot());
  // The lists' scroll bars look as the skin's pop-ups do.
  if (LPCTSTR style = m_pm.GetDefaultAttributeList(L"VScrollBar")) {
    for (DuiLib::CListUI* list : {result_list_, history_list_}) {
      if (list && list->GetVerticalScrollBar())
        list->GetVerticalScrollBar()->ApplyAttributeList(style);
    }
  }
}

bool EditSearchFrame::IsVisible() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void EditSearchFrame::FrameHide() {
  if (m_hWnd && ::IsWindowVisible(m_hWnd))
    ::ShowWindow(m_hWnd, SW_HIDE);
}

int EditSearchFrame::Scaled(int n) const {
  return host_ ? n * host_->GetScale() / 100 : n;
}

bool EditSearchFrame::RowEntry(int index, std::wstring* code, std::wstring* name) const {
  code->clear();
  name->clear();
  if (!current_list_ || index < 0 || index >= current_list_->GetCount())
    return false;
  DuiLib::CControlUI* row = current_list_->GetItemAt(index);
  auto* pm = const_cast<DuiLib::CPaintManagerUI*>(&m_pm);
  if (DuiLib::CControlUI* c = pm->FindSubControlByName(row, L"code"))
    *code = c->GetText().str();
  if (DuiLib::CControlUI* c = pm->FindSubControlByName(row, L"name"))
    *name = c->GetText().str();
  return true;
}

void EditSearchFrame::SelectRow(int index) {
  if (!current_list_)
    return;
  current_list_->SelectItem(index, false);
  current_list_->EnsureVisible(index);
}

bool EditSearchFrame::OnEditNotify(DuiLib::TNotifyUI& msg) {
  const DuiLib::CDuiString& type = msg.sType;
  if (type == DUI_MSGTYPE_SETFOCUS || type == DUI_MSGTYPE_TEXTCHANGED) {
    const bool empty = edit_->GetText().IsEmpty();
    DuiLib::CListUI* list = empty ? history_list_ : result_list_;
    if (list != current_list_) {
      current_list_ = list;
      if (tab_)
        tab_->SelectItem(empty ? kHistoryPage : kResultPage);
    }
    Refresh();
  } else if (type == DUI_MSGTYPE_KILLFOCUS) {
    if (reinterpret_cast<HWND>(msg.wParam) != m_hWnd || m_hWnd == nullptr)
      FrameHide();
  } else if (type == _T("vkdown")) {
    const int sel = current_list_ ? current_list_->GetCurSel() : -1;
    if (sel >= 0 && sel < current_list_->GetCount() - 1)
      SelectRow(sel + 1);
  } else if (type == _T("vkup")) {
    const int sel = current_list_ ? current_list_->GetCurSel() : -1;
    if (sel > 0)
      SelectRow(sel - 1);
  } else if (type == _T("vkescap")) {
    FrameHide();
  } else if (type == DUI_MSGTYPE_RETURN) {
    std::wstring code, name;
    RowEntry(current_list_ ? current_list_->GetCurSel() : -1, &code, &name);
    ChooseEntry(code, name);
  }
  return true;
}

void EditSearchFrame::Refresh() {
  std::wstring text = edit_->GetText().str();
  miscutil::ToHalfWidth(&text);
  Search(text);
  const bool has_rows = current_list_ && current_list_->GetCount() > 0;
  if (IsVisible()) {
    if (!has_rows)
      FrameHide();
    return;
  }
  if (has_rows)
    Place();
}

void EditSearchFrame::Place() {
  if (!m_hWnd || !host_window_)
    return;
  // The pop-up takes the panel's scale.
  if (host_ && m_pm.GetScale() != host_->GetScale())
    m_pm.SetDPI(host_->GetDPIObj()->GetDPI());
  const RECT box = edit_->GetPos();
  const int padding = edit_->align_to_box() ? 0 : static_cast<int>(edit_->GetPadding().left);
  POINT pt{box.left - Scaled(edit_->offset()) - padding, box.bottom + Scaled(edit_->offset())};
  ::ClientToScreen(host_window_, &pt);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, pt.x, pt.y, Scaled(width_), Scaled(height_),
                 SWP_NOACTIVATE | SWP_NOREDRAW);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  fw::log::LogInfo(L"[EditSearchFrame] shown with %d rows, screen rect[%ld,%ld,%ld,%ld]",
                   current_list_ ? current_list_->GetCount() : 0, static_cast<long>(pt.x),
                   static_cast<long>(pt.y), static_cast<long>(pt.x + Scaled(width_)),
                   static_cast<long>(pt.y + Scaled(height_)));
}

void EditSearchFrame::AddRow(const SearchResultItem& row) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* item = builder.Create(kItemLayout, nullptr, nullptr, &m_pm);
  if (!item) {
    fw::log::LogError(L"[EditSearchFrame] the row layout %s is missing", kItemLayout);
    return;
  }
  KeepKeyboardOff(item);
  if (DuiLib::CControlUI* c = m_pm.FindSubControlByName(item, L"name"))
    c->SetText(row.name.c_str());
  if (DuiLib::CControlUI* c = m_pm.FindSubControlByName(item, L"code"))
    c->SetText(row.code.c_str());
  if (!current_list_->Add(item))
    delete item;
}

void EditSearchFrame::Search(const std::wstring& text) {
  results_.clear();
  if (!current_list_)
    return;
  current_list_->RemoveAll();
  std::vector<SearchResultItem> kept;
  if (current_list_ == result_list_) {
    std::vector<SearchResultItem> rows;
    if (!candidates_.empty()) {
      search_(text, &rows);
      for (const SearchResultItem& row : rows) {
        if (row.categoryText != kBlock ||
            (filter_ == kNoLevelOneIndustry && row.blockKindText == kLevelOneIndustry))
          continue;
        const std::string name = sysapi::WideToGbk(row.name);
        for (const auto& [code, candidate] : candidates_) {
          if (candidate == name) {
            kept.push_back(row);
            break;
          }
        }
      }
    } else if (search_(text, &rows)) {
      for (SearchResultItem& row : rows) {
        if (KeptByFilter(filter_, row))
          kept.push_back(std::move(row));
      }
    }
  } else {
    kept.assign(history_->records().begin(), history_->records().end());
  }
  for (const SearchResultItem& row : kept)
    AddRow(row);
  results_ = std::move(kept);
  if (current_list_->GetCount() > 0) {
    current_list_->SetScrollPos(SIZE{0, 0});
    current_list_->SelectItem(0, false);
  }
}

void EditSearchFrame::ChooseEntry(const std::wstring& code, const std::wstring& name) {
  std::wstring box;
  switch (edit_->display_mode()) {
    case CSearchEditUI::kShowName:
      box = name;
      break;
    case CSearchEditUI::kShowCode:
      box = code;
      break;
    default:
      box = name.empty() ? code : name;
      break;
  }
  if (!code.empty() || !name.empty()) {
    SearchResultItem row;
    row.code = code;
    row.name = name;
    history_->PushRecord(row, false);
  }
  edit_->SetText(box.c_str());
  if (target_) {
    target_->SetText(name.c_str());
    const int32_t id = data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(code), kBlockMarket);
    target_->SetTag(static_cast<UINT_PTR>(id));
    edit_->SetTag(static_cast<UINT_PTR>(id));
    target_->SetName(_T("zxsb_search_btn"));
    if (host_)
      host_->SendNotify(target_, DUI_MSGTYPE_CLICK);
  }
  if (host_window_)
    ::SetFocus(host_window_);
  FrameHide();
}

void EditSearchFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
    std::wstring code, name;
    if (DuiLib::CControlUI* c = m_pm.FindSubControlByName(msg.pSender, L"code"))
      code = c->GetText().str();
    if (DuiLib::CControlUI* c = m_pm.FindSubControlByName(msg.pSender, L"name"))
      name = c->GetText().str();
    ChooseEntry(code, name);
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT EditSearchFrame::HandleCustomMessage(UINT msg,
                                             WPARAM wparam,
                                             LPARAM lparam,
                                             BOOL& handled) {
  // A click into the pop-up leaves the keyboard in the box.
  if (msg == WM_MOUSEACTIVATE && host_ && edit_)
    host_->SetFocus(edit_, false);
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

LRESULT EditSearchFrame::HostWatch::MessageHandler(UINT msg, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  if (msg == WM_KILLFOCUS && reinterpret_cast<HWND>(wparam) != frame_->GetHWND())
    frame_->FrameHide();
  return 0;
}
