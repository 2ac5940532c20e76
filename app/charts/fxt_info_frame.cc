/*
 * Fills, sizes and moves a small pop-up of label and value rows, held in g_box. SetItems writes
 * the rows into the layout's named controls and calls SetRowCount when the row count, mode or
 * scale has changed. HandleCustomMessage lets the user drag the box; the position is kept in
 * remembered_, which MoveTo then prefers to the coordinates it is given.
 */
#include "app/charts/fxt_info_frame.h"

#include <algorithm>

#include "app/charts/host_popup.h"
#include "platform/winc/cursor.h"

namespace {

HostPopup<FxtInfoFrame> g_box;

// The date row's label: a first row with it becomes the header.
std::wstring DateLabel() {
  auto* rm = DuiLib::CResourceManager::GetInstance();
  return rm->HasText(L"IDR_TEXT_BIZ_DATE")
             ? std::wstring(rm->GetText(L"IDR_TEXT_BIZ_DATE").GetData())
             : std::wstring(L"时间");
}

// Integer arithmetic drops the fraction: 110 pixels at 125 percent give 137.
int Scaled(int px, int percent) {
  return px * percent / 100;
}

}  // namespace

FxtInfoFrame* FxtInfoFrame::GetInstance(HWND parent) {
  return g_box.ForHost(
      parent, [parent] { return new FxtInfoFrame(parent); }, _T("bjc"), 120, 17);
}

FxtInfoFrame* FxtInfoFrame::Current() {
  return g_box.current();
}

void FxtInfoFrame::DestroyInstance() {
  g_box.Destroy();
}

void FxtInfoFrame::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  g_box.Release(this);
}

bool FxtInfoFrame::HasWindow() const {
  return m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

void FxtInfoFrame::Show() {
  if (!HasWindow())
    return;
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  m_pm.Invalidate();
}

void FxtInfoFrame::Hide() {
  mouse_inside_ = false;
  if (HasWindow())
    ::ShowWindow(m_hWnd, SW_HIDE);
}

bool FxtInfoFrame::IsShown() const {
  return HasWindow() && ::IsWindowVisible(m_hWnd);
}

void FxtInfoFrame::MoveTo(int x, int y) {
  if (!HasWindow())
    return;
  // Once the left button has gone down on the box, remembered_ holds its screen position and
  // overrides x and y. Left and top are compared with zero, not tested for sign, since they can be
  // negative on a second monitor.
  if (remembered_.right > remembered_.left || remembered_.bottom > remembered_.top ||
      remembered_.left != 0 || remembered_.top != 0) {
    x = remembered_.left;
    y = remembered_.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FxtInfoFrame::SetRowCount(int count, int mode) {
  count = std::clamp(count, 0, kMaxRows);
  row_count_ = count;
  last_mode_ = mode;
  last_scale_ = dpi_scale_;
  if (!HasWindow())
    return;
  // Sizes are for 100 percent: three rows in mode 1 are 3 * 17 + 13 = 64 high and 90 wide, which
  // becomes 96 and 135 at 150 percent.
  const int height = count * 17 + (mode == 3 ? 10 : 13);
  const int width = mode == 1 ? 90 : mode == 3 ? 80 : 110;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, Scaled(width, dpi_scale_), Scaled(height, dpi_scale_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DuiLib::CLabelUI* FxtInfoFrame::Label(const wchar_t* prefix, int i) {
  // A negative |i| asks for the bare name. The result is null when the control is missing or is no
  // label, so callers must check it.
  std::wstring name = prefix;
  if (i >= 0)
    name += std::to_wstring(i);
  DuiLib::CControlUI* c = m_pm.FindControl(name.c_str());
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))) : nullptr;
}

void FxtInfoFrame::SetItems(const std::vector<FxtInfoItem>& rows, int mode) {
  if (!HasWindow() || rows.empty() || m_pm.FindControl(_T("fxtinfo_layout")) == nullptr)
    return;
  constexpr int kBodyRows = kMaxRows - 1;  // below the header
  DuiLib::CLabelUI* header = Label(L"fxtinfo_header", -1);
  // Emptied first, so that rows not filled below keep nothing from the previous call.
  for (int i = 1; i <= kBodyRows; ++i) {
    if (auto* l = Label(L"fxtinfo_label_", i))
      l->SetText(_T(""));
    if (auto* v = Label(L"fxtinfo_value_", i))
      v->SetText(_T(""));
  }
  size_t first = 0;
  if (header != nullptr) {
    header->SetText(_T(""));
    // A leading date row moves to the header, which shows only its value.
    const bool dated = rows[0].label == DateLabel();
    header->SetVisible(dated);
    if (dated) {
      header->SetText(rows[0].value.c_str());
      header->SetTextColor(kDefaultColor);
      first = 1;
    }
  }
  const int count = static_cast<int>(std::min<size_t>(rows.size(), kMaxRows));
  if (count != row_count_ || dpi_scale_ != last_scale_ || mode != last_mode_)
    SetRowCount(count, mode);
  for (int i = 1; i <= kBodyRows; ++i) {
    // With a dated header, body row 1 shows rows[1]; without one it shows rows[0].
    const size_t r = first + static_cast<size_t>(i - 1);
    DuiLib::CControlUI* line = m_pm.FindControl((L"fxtinfo_row_" + std::to_wstring(i)).c_str());
    DuiLib::CLabelUI* l = Label(L"fxtinfo_label_", i);
    DuiLib::CLabelUI* v = Label(L"fxtinfo_value_", i);
    if (line == nullptr || l == nullptr || v == nullptr)
      continue;
    line->SetVisible(r < rows.size());
    if (r >= rows.size())
      continue;
    const FxtInfoItem& item = rows[r];
    l->SetText(item.label.c_str());
    l->SetTextColor(kDefaultColor);
    v->SetText(item.value.c_str());
    // A colour of 0 selects the default, so an item cannot ask for the value 0 itself.
    v->SetTextColor(item.color != 0 ? item.color : kDefaultColor);
    bool show_label = true, show_value = true;
    int label_width = 36;
    // In mode 3 a row with only a label widens it from 36 to 70 and hides the value, and a row
    // with only a value hides the label.
    if (mode == 3) {
      if (item.value.empty() && !item.label.empty()) {
        show_value = false;
        label_width = 70;
      } else if (item.label.empty() && !item.value.empty()) {
        show_label = false;
      }
    }
    l->SetVisible(show_label);
    v->SetVisible(show_value);
    l->SetFixedWidth(label_width);
  }
  if (DuiLib::CControlUI* root = m_pm.GetRoot())
    root->NeedUpdate();
  m_pm.Invalidate();
}

LRESULT FxtInfoFrame::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) {
  handled = FALSE;
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      handled = TRUE;  // swallowed: the box is no button
      return 0;
    case WM_MOUSELEAVE:
      // TME_LEAVE is a one-time request, so tracking_ is cleared and the next mouse move asks
      // again.
      mouse_inside_ = tracking_ = dragging_ = false;
      ::ClipCursor(nullptr);
      break;
    case WM_MOUSEMOVE: {
      mouse_inside_ = true;
      if (!tracking_) {
        TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 10};
        tracking_ = ::TrackMouseEvent(&t) != FALSE;
      }
      if (dragging_) {
        POINT pt{};
        ::GetCursorPos(&pt);
        // The step since the last move, in screen coordinates because client ones shift with the
        // box: a pointer going from x 500 to 507 takes a left edge at 200 to 207.
        const int dx = pt.x - drag_start_.x, dy = pt.y - drag_start_.y;
        drag_start_ = pt;
        remembered_ = RECT{remembered_.left + dx, remembered_.top + dy, remembered_.right + dx,
                           remembered_.bottom + dy};
        ::ClipCursor(&drag_parent_);
        ::SetWindowPos(m_hWnd, nullptr, remembered_.left, remembered_.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    case WM_LBUTTONDOWN:
      dragging_ = true;
      ::GetCursorPos(&drag_start_);
      ::GetWindowRect(m_hWnd, &remembered_);
      // The pointer is confined to the parent's window rectangle, or to the box's own when there
      // is no parent or its rectangle cannot be read.
      if (parent_ == nullptr || !::GetWindowRect(parent_, &drag_parent_))
        drag_parent_ = remembered_;
      ::GetClientRect(m_hWnd, &drag_client_);
      ::SetCapture(m_hWnd);  // the messages follow the pointer while confined
      break;
    case WM_LBUTTONUP:
      dragging_ = false;
      ::ClipCursor(nullptr);
      // Released only while this window holds it, so that another window's capture is not ended.
      if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
      break;
    default:
      break;
  }
  return 0;
}
