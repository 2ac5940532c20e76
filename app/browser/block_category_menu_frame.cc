/*
 * Shows blocks grouped by category in a pop-up whose window is made once, hidden, and refilled at
 * each showing. SetCategories stores the data and derives the size, ShowAt turns it into tabs and
 * rows of buttons, and choosing a tab rebuilds just the rows. A button carries its block code, so
 * a click reads it from there and passes it to the owner before the menu hides. The menu also
 * hides when the owner watch reports a press outside it or when the focus moves to the parent
 * window.
 */
#include "app/browser/block_category_menu_frame.h"

#include <algorithm>

#include "base/log.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr int kTabsFit = 334;   // Below this the tabs fit the least width.
constexpr int kTabsExtra = 66;  // "all" and the margins beside the tabs.
constexpr int kColumnsInset = 68;
// kRowHeight + kRowPadding, 20 + 7; the three have to change together.
constexpr int kGroupRowHeight = 27;
// The heading and its right padding, 48 + 15, so that the buttons of later rows line up with those
// of the first.
constexpr int kSpacerWidth = 63;
constexpr DWORD kHeadingText = 0xffcccccc;
constexpr DWORD kHeadingBk = 0xff363740;
constexpr int kHeadingFont = 1300;

DuiLib::CContainerUI* ContainerOf(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  DuiLib::CControlUI* c = pm->FindControl(name);
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(_T("Container"))) : nullptr;
}

}  // namespace

BlockCategoryMenuFrame::BlockCategoryMenuFrame(HWND parent, DuiLib::CControlUI* owner)
    : parent_(parent), owner_(owner) {
  // On failure m_hWnd stays null, which ShowAt and Hide check for, and the owner is not watched.
  if (!Create(parent, _T("BlockCategoryMenus"), WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0,
              kMinWidth, kHeight)) {
    fw::log::LogError(L"[BlockCategoryMenuFrame] the block menu could not be made");
    return;
  }
  ::ShowWindow(m_hWnd, SW_HIDE);
  owner_watch_.Attach(owner_ ? owner_->GetManager() : nullptr);
}

BlockCategoryMenuFrame::~BlockCategoryMenuFrame() {
  // Detached first, so that a press in the owner's window cannot call Hide during the teardown.
  owner_watch_.Detach();
  // The buttons call this frame back: the window goes while the frame is
  // whole.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

void BlockCategoryMenuFrame::InitWindow() {
  category_row_ = ContainerOf(&m_pm, L"initial_hlayout");
  content_ = ContainerOf(&m_pm, L"block_content_vlayout");
  DuiLib::CControlUI* all = m_pm.FindControl(L"all");
  all_ = all ? static_cast<DuiLib::COptionUI*>(all->GetInterface(_T("Option"))) : nullptr;
  // The content's scroll bar is given the layout's default style explicitly, if the layout defines
  // one.
  if (LPCTSTR style = m_pm.GetDefaultAttributeList(L"VScrollBar")) {
    if (content_ && content_->GetVerticalScrollBar())
      content_->GetVerticalScrollBar()->ApplyAttributeList(style);
  }
}

int BlockCategoryMenuFrame::WidthFor(size_t count) {
  // 13 tabs need 325, which is below 334, and get 400; 14 need 350 and get 416. The two rules meet
  // at 334 + 66 = 400.
  const int w = kTabWidth * static_cast<int>(count);
  return w >= kTabsFit ? w + kTabsExtra : kMinWidth;
}

int BlockCategoryMenuFrame::ColumnsFor(int width) {
  // The division drops a partial column: width 466 gives 398 / 82 = 4, width 491 gives 423 / 82 =
  // 5.
  return (width - kColumnsInset) / kButtonStep;
}

void BlockCategoryMenuFrame::SetCategories(const Categories& categories) {
  // categories() hands out the member itself, so a caller may pass it back; that needs no copy. No
  // controls are rebuilt here: a shown menu keeps them until the next ShowAt or tab change.
  if (&categories != &categories_)
    categories_ = categories;
  // The count includes categories without blocks, although BuildAll gives them no tab.
  width_ = WidthFor(categories_.size());
  columns_ = ColumnsFor(width_);
}

void BlockCategoryMenuFrame::ShowAt(int x, int y) {
  if (!m_hWnd)
    return;
  if (all_)
    all_->Selected(true, false);
  // Rebuilt at every showing, because SetCategories may have run since the last one and a chosen
  // tab may have left a single group.
  BuildAll();
  // The scale is a percentage: at 150 the 400 x 396 menu becomes 600 x 594. The position is in
  // screen pixels already and is not scaled.
  const int scale = m_pm.GetScale();
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, width_ * scale / 100, kHeight * scale / 100,
                 SWP_NOACTIVATE | SWP_NOREDRAW);
  // A press remembered from an earlier showing would otherwise carry over into this one.
  owner_watch_.ForgetPress();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  fw::log::LogInfo(L"[BlockCategoryMenuFrame] shown with %d categories, screen rect[%d,%d,%d,%d]",
                   static_cast<int>(categories_.size()), x, y, x + width_ * scale / 100,
                   y + kHeight * scale / 100);
}

void BlockCategoryMenuFrame::Hide() {
  if (m_hWnd && ::IsWindowVisible(m_hWnd))
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void BlockCategoryMenuFrame::BuildAll() {
  if (!category_row_ || !content_)
    return;
  // The "all" option has to lie outside this row in the layout, as all_ must stay valid after the
  // row is emptied.
  category_row_->RemoveAll();
  content_->RemoveAll();
  for (const auto& [category, blocks] : categories_) {
    if (blocks.empty())
      continue;
    DuiLib::CDialogBuilder builder;
    if (DuiLib::CControlUI* tab = builder.Create(kTabLayout, nullptr, nullptr, &m_pm)) {
      tab->SetText(category.c_str());
      // A refused control does not belong to the container, so it is deleted here.
      if (!category_row_->Add(tab))
        delete tab;
    }
    AddGroup(category, blocks);
  }
}

void BlockCategoryMenuFrame::AddGroup(const std::wstring& category,
                                      const std::vector<Block>& blocks) {
  // Keeps the division below from dividing by zero.
  const int columns = columns_ > 0 ? columns_ : 1;
  // Rounds up: 9 blocks in 4 columns give (9 + 3) / 4 = 3 rows, a group 81 high.
  const int rows = (static_cast<int>(blocks.size()) + columns - 1) / columns;
  auto* group = new DuiLib::CVerticalLayoutUI;
  group->SetFixedHeight(kGroupRowHeight * rows);
  if (!content_->Add(group)) {
    delete group;
    return;
  }
  for (int r = 0; r < rows; ++r) {
    auto* row = new DuiLib::CHorizontalLayoutUI;
    row->SetFixedHeight(kRowHeight);
    row->SetPadding(RECT{0, 0, 0, kRowPadding});
    if (!group->Add(row)) {
      delete row;
      return;
    }
    if (r == 0) {
      auto* heading = new DuiLib::CLabelUI;
      heading->SetText(category.c_str());
      heading->SetFixedWidth(kHeadingWidth);
      heading->SetFixedHeight(kRowHeight);
      heading->SetTextColor(kHeadingText);
      heading->SetBkColor(kHeadingBk);
      heading->SetFont(kHeadingFont);
      heading->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      heading->SetPadding(RECT{0, 0, kHeadingPadding, 0});
      row->Add(heading);
    } else {
      auto* spacer = new DuiLib::CControlUI;
      spacer->SetFixedWidth(kSpacerWidth);
      row->Add(spacer);
    }
    // With 9 blocks in 4 columns, row 2 starts at index 8 and ends at min(9, 12) = 9, so it gets
    // one button.
    const size_t end = std::min(blocks.size(), static_cast<size_t>((r + 1) * columns));
    for (size_t i = static_cast<size_t>(r * columns); i < end; ++i) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* button = builder.Create(kBlockLayout, nullptr, nullptr, &m_pm);
      if (!button)
        continue;
      const std::wstring name = sysapi::GbkToWide(blocks[i].second);
      button->SetText(name.c_str());
      button->SetToolTip(name.c_str());
      // The code travels in the button, so OnBlockClick needs no index into categories_, which may
      // have been replaced by then.
      button->SetUserData(sysapi::GbkToWide(blocks[i].first).c_str());
      if (!row->Add(button))
        delete button;
    }
  }
}

void BlockCategoryMenuFrame::OnBlockClick(DuiLib::TNotifyUI& msg) {
  // Copied before the call, because the owner's handler may refill the menu and so destroy the
  // clicked button. The pointer sent refers to this local, so the notification has to stay
  // synchronous.
  const std::wstring code = msg.pSender->GetUserData().str();
  if (owner_) {
    m_pm.SendNotify(owner_, kChosenNotify, reinterpret_cast<WPARAM>(&code));
    fw::log::LogInfo(L"[BlockCategoryMenuFrame] block %s chosen", code.c_str());
  }
  Hide();
}

void BlockCategoryMenuFrame::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(_T("Option")));
  // Only the newly selected member of the tabs' group: the one that lost
  // the selection reports too.
  if (!option || !option->IsSelected() || std::wstring(option->GetGroup()) != L"initial_group")
    return;
  // "all" is told by its name, the tabs by their text, which BuildAll set to the category and
  // which serves as the map key below.
  if (option->GetName() == _T("all")) {
    BuildAll();
    return;
  }
  if (!content_)
    return;
  // Just the groups go; the tab row stays, since the sender is one of its tabs.
  content_->RemoveAll();
  const auto it = categories_.find(option->GetText().str());
  if (it != categories_.end() && !it->second.empty())
    AddGroup(it->first, it->second);
}

void BlockCategoryMenuFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.sType == DUI_MSGTYPE_CLICK &&
      msg.pSender->GetName() == _T("block_name_btn")) {
    OnBlockClick(msg);
    return;
  }
  if (msg.pSender && msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    OnSelectChanged(msg);
    return;
  }
  FrameBase::Notify(msg);
}

// wparam is the window that gains the focus; a change to a window other than the parent leaves the
// menu open.
LRESULT BlockCategoryMenuFrame::OnKillFocus(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  if (reinterpret_cast<HWND>(wparam) == parent_)
    Hide();
  return FrameBase::OnKillFocus(msg, wparam, lparam, handled);
}

LRESULT BlockCategoryMenuFrame::MessageHandler(UINT msg,
                                               WPARAM wparam,
                                               LPARAM lparam,
                                               bool& handled) {
  // Noted before the base class handles the message, since handling a click can already hide the
  // menu.
  owner_watch_.NotePopupMessage(msg);
  return FrameBase::MessageHandler(msg, wparam, lparam, handled);
}
