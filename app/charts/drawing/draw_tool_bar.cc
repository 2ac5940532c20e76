/*
 * Runs the floating drawing tool bar: it turns button and menu clicks into calls on the attached
 * CDrawManager and shows that manager's state on its buttons. Clicks on the bar and on its two
 * child windows meet in OnToolClick, while menu choices come in through Notify and posted commands
 * through HandleCustomMessage. The manager can be absent, so handlers test manager_ before use.
 * Create must run before the buttons can be found, and destroying the window empties the group
 * slots again.
 */
#include "app/charts/drawing/draw_tool_bar.h"

#include <cwctype>

#include "app/charts/drawing/confirm_delete_wnd.h"
#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/draw_text.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/drawing/internal/draw_record.h"
#include "app/charts/drawing/select_tools_menu_wnd.h"
#include "app/charts/drawing/set_text_wnd.h"
#include "base/log.h"
#include "platform/desktop/color_dialog.h"
#include "platform/duikit/control_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr DWORD kBarStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
constexpr DWORD kBarExStyle = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Where the child windows sit in the bar's bottom row.
constexpr int kWidthBarX = 7;
constexpr int kWidthBarW = 11;
constexpr int kColorBarX = 74;
constexpr int kColorBarW = 20;
constexpr int kChildH = 16;
// Menus open this far below (and group menus this far left of) their button.
constexpr int kMenuOffset = 24;
constexpr int kBarChildRowY = 60;
constexpr int kBarFsChildRowY = 76;

// The main window's bars (UI thread only).
CDrawToolBar* g_main_bar = nullptr;
CDrawToolBar* g_main_bar_fs = nullptr;

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

// 0x00BBGGRR to the opaque 0xFFRRGGBB of the kit's colours.
DWORD ToArgb(COLORREF c) {
  return 0xFF000000u | (static_cast<DWORD>(GetRValue(c)) << 16) |
         (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace

// ---- Child windows ----

void ColorBar::Notify(DuiLib::TNotifyUI& msg) {
  WindowImplBase::Notify(msg);
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == _T("colorbtn"))
    owner_->OnToolClick(L"color");
}

void WidthBar::Notify(DuiLib::TNotifyUI& msg) {
  WindowImplBase::Notify(msg);
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == _T("widthbtn"))
    owner_->OnToolClick(L"linewidth");
}

// ---- CDrawToolBar ----

CDrawToolBar::CDrawToolBar() : CDrawToolBar(kBarChildRowY) {}

CDrawToolBar::CDrawToolBar(int child_row_y)
    : color_bar_(this), width_bar_(this), child_row_y_(child_row_y) {}

CDrawToolBar::~CDrawToolBar() {
  // Detaching comes first so that the manager does not keep a pointer to a bar that is going away.
  AttachManager(nullptr);
  if (g_main_bar == this)
    g_main_bar = nullptr;
  if (g_main_bar_fs == this)
    g_main_bar_fs = nullptr;
  // The window cannot outlive the object its procedure calls.
  if (::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

CDrawToolBarFS::CDrawToolBarFS() : CDrawToolBar(kBarFsChildRowY) {}

// A second call returns the existing window. The group slots start with each group's default
// button, or null where the layout has no such option control. A child bar that fails to open does
// not fail the whole bar, since FindInChild answers null for it.
HWND CDrawToolBar::Create(HWND owner) {
  if (::IsWindow(m_hWnd))
    return m_hWnd;
  if (!CWindowWnd::Create(owner, L"", kBarStyle, kBarExStyle, 0, 0, 0, 0))
    return nullptr;
  for (int group = 1; group <= 9; ++group) {
    const wchar_t* name = DefaultGroupButton(group);
    DuiLib::CControlUI* c = name ? Find(name) : nullptr;
    groups_[group - 1] =
        c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
  }
  if (color_bar_.Create(m_hWnd, L"", kChildStyle, 0, 0, 0, 0, 0))
    ::MoveWindow(color_bar_.GetHWND(), kColorBarX, child_row_y_, kColorBarW, kChildH, TRUE);
  if (width_bar_.Create(m_hWnd, L"", kChildStyle, 0, 0, 0, 0, 0))
    ::MoveWindow(width_bar_.GetHWND(), kWidthBarX, child_row_y_, kWidthBarW, kChildH, TRUE);
  if (DuiLib::CControlUI* stop = Find(L"stop"))
    stop->SetEnabled(false);
  return m_hWnd;
}

void CDrawToolBar::SetMainBars(CDrawToolBar* kline_bar, CDrawToolBar* fs_bar) {
  g_main_bar = kline_bar;
  g_main_bar_fs = fs_bar;
}

CDrawToolBar* CDrawToolBar::MainBar() {
  return g_main_bar;
}

CDrawToolBar* CDrawToolBar::MainBarFS() {
  return g_main_bar_fs;
}

void CDrawToolBar::AttachManager(CDrawManager* manager) {
  // The old manager is released only if it still points to this bar. If another bar has since
  // attached to the same manager, that newer link must survive.
  if (manager_ && manager_->tool_bar() == this)
    manager_->set_tool_bar(nullptr);
  manager_ = manager;
  if (manager_)
    manager_->set_tool_bar(this);
}

LRESULT CDrawToolBar::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  fw::log::LogInfoForce(L"CDrawToolBar::OnDestroy | %s window destroyed", GetWindowClassName());
  // The buttons belong to the window being destroyed, so the slots are emptied before the base
  // handler runs. EnableToolButtons skips empty slots, and a later Create fills them again.
  for (auto*& slot : groups_)
    slot = nullptr;
  return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

DuiLib::CControlUI* CDrawToolBar::Find(const wchar_t* name) {
  return m_pm.FindControl(name);
}

DuiLib::CControlUI* CDrawToolBar::FindInChild(DuiLib::WindowImplBase& child, const wchar_t* name) {
  return ::IsWindow(child.GetHWND()) ? child.GetPaintManager()->FindControl(name) : nullptr;
}

DuiLib::COptionUI* CDrawToolBar::group_button(int group) const {
  return group >= 1 && group <= 9 ? groups_[group - 1] : nullptr;
}

void CDrawToolBar::RedrawChart() {
  if (manager_ && manager_->host())
    manager_->host()->Redraw(nullptr);
}

void CDrawToolBar::Notify(DuiLib::TNotifyUI& msg) {
  WindowImplBase::Notify(msg);
  if (!msg.pSender)
    return;
  std::wstring name = msg.pSender->GetName().str();
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    OnToolClick(name);
  } else if (msg.sType == DUI_MSGTYPE_ITEMCLICK) {
    // Names with the width prefix set the line width. The rest go to OnToolMenuItem, which drops
    // those without the tool prefix.
    if (name.compare(0, std::wcslen(kWidthItemPrefix), kWidthItemPrefix) == 0)
      OnWidthMenuItem(name);
    else
      OnToolMenuItem(name);
  }
}

LRESULT CDrawToolBar::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  switch (uMsg) {
    case kMsgDrawPickColor:
      PickColor();
      break;
    case kMsgDrawDeleteAll:
      ConfirmDeleteAll();
      break;
    case kMsgDrawEditText:
      EditSelectedText();
      break;
    default:
      // An unknown message is left unhandled so that the window's normal processing can take it.
      bHandled = FALSE;
      return 0;
  }
  bHandled = TRUE;
  return 0;
}

void CDrawToolBar::OnToolClick(const std::wstring& control) {
  // The lower-case copy is used to match the fixed commands; a tool button's name goes on to
  // SelectToolButton as it was given.
  const std::wstring name = Lower(control);
  if (name == L"close_btn") {
    ::ShowWindow(m_hWnd, SW_HIDE);
    // The window is only hidden, so the manager link and the chosen group buttons are still there
    // when the bar is shown again.
    opened_ = false;
    if (manager_ && manager_->host())
      manager_->host()->OnDrawToolBarClosed(1);
  } else if (name == L"delete") {
    if (manager_)
      manager_->DeleteSelected();
  } else if (name == L"delete_all") {
    ConfirmDeleteAll();
  } else if (name == L"color") {
    PickColor();
  } else if (name == L"linewidth") {
    ShowWidthMenu();
  } else if (name == L"stop") {
    if (manager_)
      manager_->SelectTool(CDrawManager::kModeSelecting, 0);
    if (DuiLib::CControlUI* stop = Find(L"stop"))
      stop->SetEnabled(false);
  } else if (name == L"show" || name == L"hide") {
    const bool show = name == L"show";
    if (manager_)
      manager_->set_visible(show);
    RedrawChart();
    EnableToolButtons();
    if (DuiLib::CControlUI* c = Find(L"show"))
      c->SetVisible(!show);
    if (DuiLib::CControlUI* c = Find(L"hide"))
      c->SetVisible(show);
  } else if (name.size() == 7 && name.compare(0, 6, L"select") == 0 && name[6] >= L'1' &&
             name[6] <= L'9') {
    // Here "select3" opens the menu of group 3. "select0" and "select12" fail the test and are
    // treated as tool names.
    ShowToolMenu(name[6] - L'0');
  } else {
    SelectToolButton(control);
  }
}

void CDrawToolBar::SelectToolButton(const std::wstring& name) {
  if (DuiLib::CControlUI* stop = Find(L"stop"))
    stop->SetEnabled(true);
  const DrawToolButton* button = FindDrawToolButton(name);
  if (button && manager_)
    manager_->SelectTool(CDrawManager::kModeDrawing, button->tool_id);
}

// Each group shows one button at a time, and groups_ remembers which. Choosing a tool from the
// menu hides the group's present button, shows the chosen one in its place and starts its tool.
void CDrawToolBar::OnToolMenuItem(const std::wstring& item) {
  const size_t prefix = std::wcslen(kToolItemPrefix);
  // A name that is nothing but the prefix is dropped too.
  if (item.size() <= prefix || item.compare(0, prefix, kToolItemPrefix) != 0)
    return;
  const std::wstring name = item.substr(prefix);
  const DrawToolButton* listed = FindDrawToolButton(name);
  DuiLib::CControlUI* control = listed ? Find(listed->name) : nullptr;
  auto* option =
      control ? static_cast<DuiLib::COptionUI*>(control->GetInterface(_T("Option"))) : nullptr;
  if (!option)
    return;
  DuiLib::COptionUI*& slot = groups_[listed->group - 1];
  // Choosing the button already shown skips the swap but still starts its tool below.
  if (slot != option) {
    if (slot)
      slot->SetVisible(false);
    option->SetVisible(true);
    slot = option;
  }
  option->Selected(true);
  // Marking the option selected does not start the tool, since Notify acts only on clicks and item
  // clicks.
  SelectToolButton(listed->name);
}

void CDrawToolBar::OnWidthMenuItem(const std::wstring& item) {
  const size_t prefix = std::wcslen(kWidthItemPrefix);
  int64_t value = 0;
  if (item.compare(0, prefix, kWidthItemPrefix) != 0 ||
      !drawing::internal::ParseInt(std::wstring_view(item).substr(prefix), INT32_MIN, INT32_MAX,
                                   &value))
    return;
  const int width = static_cast<int>(
      std::clamp<int64_t>(value, drawing::internal::kMinWidth, drawing::internal::kMaxWidth));
  if (DuiLib::CControlUI* text = FindInChild(width_bar_, L"widthbtn"))
    text->SetText(sysapi::FormatW(L"%d", width).c_str());
  if (manager_)
    manager_->SetWidth(width);
}

void CDrawToolBar::ShowToolMenu(int group) {
  DuiLib::CControlUI* button = Find(sysapi::FormatW(L"select%d", group).c_str());
  if (!button)
    return;
  RECT r = button->GetPos();
  // GetPos is relative to the bar, and the menu needs screen coordinates. A button at (30, 100) in
  // a bar whose client area starts at (500, 200) maps to (530, 300), and the menu opens at (506,
  // 324).
  POINT pt{r.left, r.top};
  ::ClientToScreen(m_hWnd, &pt);
  pt.x -= kMenuOffset;
  pt.y += kMenuOffset;
  CSelectToolsMenuWnd::Show(sysapi::FormatW(L"draw_layout/menu_obj%d.xml", group).c_str(), pt,
                            &m_pm);
}

void CDrawToolBar::ShowWidthMenu() {
  // This looks up the control in the bar itself, not the "widthbtn" of the child window.
  DuiLib::CControlUI* button = Find(L"linewidth");
  if (!button)
    return;
  RECT r = button->GetPos();
  POINT pt{r.left, r.top};
  ::ClientToScreen(m_hWnd, &pt);
  pt.y += kMenuOffset;
  CSelectToolsMenuWnd::Show(L"draw_layout/menu_width.xml", pt, &m_pm);
}

void CDrawToolBar::UpdateColorWidthButtons() {
  if (!manager_)
    return;
  // A selected shape's own colour and width take precedence; otherwise the buttons show the values
  // the manager holds as current.
  CDrawBase* selected = manager_->selected();
  const COLORREF color = selected ? selected->color() : manager_->current_color();
  const int width = selected ? selected->width() : manager_->current_width();
  if (DuiLib::CControlUI* swatch = FindInChild(color_bar_, L"colorbtn")) {
    if (swatch->GetBkColor() != ToArgb(color))
      swatch->SetBkColor(ToArgb(color));
  }
  if (DuiLib::CControlUI* text = FindInChild(width_bar_, L"widthbtn"))
    text->SetText(sysapi::FormatW(L"%d", width).c_str());
}

void CDrawToolBar::EnableToolButtons() {
  // Without a manager the tools are disabled, just as when the shapes are hidden. The show and
  // hide buttons are not touched, so the user can still bring the shapes back.
  const bool enable = manager_ && manager_->visible();
  for (DuiLib::COptionUI* button : groups_) {
    if (button)
      button->SetEnabled(enable);
  }
  for (int group = 1; group <= 9; ++group) {
    if (DuiLib::CControlUI* c = Find(sysapi::FormatW(L"select%d", group).c_str()))
      c->SetEnabled(enable);
  }
  for (const wchar_t* name : {L"delete", L"delete_all"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetEnabled(enable);
  }
}

void CDrawToolBar::PickColor() {
  DuiLib::CControlUI* swatch = FindInChild(color_bar_, L"colorbtn");
  if (!swatch)
    return;
  desktop::CHOOSECOLORW cc;
  cc.hwndOwner = m_hWnd;
  // The dialog starts from white, not from the present colour. The custom colours are kept in a
  // member, so they last as long as the bar.
  cc.rgbResult = 0xFFFFFF;
  cc.lpCustColors = custom_colors_;
  cc.Flags = desktop::CC_FULLOPEN | desktop::CC_RGBINIT;
  // Cancelling leaves the swatch and the shapes as they were.
  if (!desktop::ChooseColorW(&cc))
    return;
  swatch->SetBkColor(ToArgb(cc.rgbResult));
  if (!manager_)
    return;
  // The colour goes either to the selected shape, which marks the drawing dirty and repaints, or
  // to the manager's current colour. Recolouring a shape leaves the current colour alone.
  if (CDrawBase* selected = manager_->selected()) {
    selected->set_color(cc.rgbResult);
    manager_->SetDirty();
    RedrawChart();
  } else {
    manager_->set_current_color(cc.rgbResult);
  }
}

void CDrawToolBar::ConfirmDeleteAll() {
  HWND parent = manager_ && manager_->host() ? manager_->host()->GetHostWnd() : m_hWnd;
  // The manager is tested after the dialog closes, so without one the question is still asked but
  // nothing is deleted.
  if (!ConfirmDeleteWnd::Confirm(parent ? parent : m_hWnd) || !manager_)
    return;
  manager_->ClearShapes();
  // The selection must be gone before the buttons are updated, because UpdateColorWidthButtons
  // reads the selected shape; with none it falls back to the current colour and width.
  manager_->SetSelected(nullptr);
  UpdateColorWidthButtons();
  RedrawChart();
  manager_->SetDirty();
}

void CDrawToolBar::EditSelectedText() {
  // The cast below relies on this type test.
  if (!manager_ || !manager_->selected() || manager_->selected()->type() != kToolText)
    return;
  auto* note = static_cast<CDrawText*>(manager_->selected());
  SetTextWnd wnd;
  wnd.set_text(note->text());
  HWND parent = manager_->host() ? manager_->host()->GetHostWnd() : m_hWnd;
  // Only a result of 1 changes the note; with another result the text stays and the drawing is not
  // marked dirty.
  if (wnd.EditText(parent ? parent : m_hWnd) != 1)
    return;
  // SetText cuts the entry to kMaxTextChars. The box follows at the next paint, since Draw
  // computes it.
  note->SetText(wnd.text());
  manager_->SetDirty();
  RedrawChart();
}
