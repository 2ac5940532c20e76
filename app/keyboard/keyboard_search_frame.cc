#include "app/keyboard/keyboard_search_frame.h"

#include <cwctype>
#include <vector>

#include "app/duilib_base/page_tag_handler.h"
#include "app/keyboard/keyboard_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/gfx/paint.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/cursor.h"

namespace {

// The hot codes with an action here, in the order they are compared.
enum class HotAction { kIndexSh, kIndexSz, kZixuan, kNothing, kAgrd, kGlobalList };
struct HotCode {
  const wchar_t* code;
  HotAction action;
  int list_kind;
};
constexpr HotCode kHotCodes[] = {
    {L"03", HotAction::kIndexSh, 0},    {L"04", HotAction::kIndexSz, 0},
    {L"06", HotAction::kZixuan, 0},     {L"0", HotAction::kNothing, 0},
    {L"60", HotAction::kAgrd, 0},       {L"61", HotAction::kAgrd, 1},
    {L"63", HotAction::kAgrd, 2},       {L"67", HotAction::kGlobalList, 1},
    {L"68", HotAction::kGlobalList, 2}, {L"002", HotAction::kAgrd, 4},
    {L"300", HotAction::kAgrd, 5},
};

const HotCode* FindHotCode(const std::wstring& code) {
  for (const HotCode& hot : kHotCodes) {
    if (code == hot.code)
      return &hot;
  }
  return nullptr;
}

std::wstring SkinText(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

void RunHotAction(const HotCode& hot, global::IPageTagHandler* pages, int entry_id) {
  const global::ZBConfigs none;
  switch (hot.action) {
    case HotAction::kIndexSh:
      pages->ShowIndexStock(1, L"000001", SkinText(L"IDR_TEXT_BIZ_ZHISHU_SZZS"), entry_id, 0,
                            KeyboardSearchFrame::kPanelOption, none);
      break;
    case HotAction::kIndexSz:
      pages->ShowIndexStock(0, L"399001", SkinText(L"IDR_TEXT_BIZ_ZHISHU_SZCZ"), entry_id, 0,
                            KeyboardSearchFrame::kPanelOption, none);
      break;
    case HotAction::kZixuan:
      pages->ShowZixuanPanel();
      break;
    case HotAction::kNothing:
      break;
    case HotAction::kAgrd:
      pages->ShowAgrdPanel(hot.list_kind);
      break;
    case HotAction::kGlobalList:
      pages->ShowGlobalListPanel(hot.list_kind);
      break;
  }
}

}  // namespace

KeyboardSearchFrame::KeyboardSearchFrame()
    : history_(std::make_unique<JpjlSearchRecordDbModel>()) {}

KeyboardSearchFrame::~KeyboardSearchFrame() {
  disconnect_all();
  if (result_frame_ && result_frame_->GetHWND() && ::IsWindow(result_frame_->GetHWND()))
    ::DestroyWindow(result_frame_->GetHWND());
  result_frame_.reset();
  history_.reset();
}

bool KeyboardSearchFrame::Create(HWND owner) {
  RECT main{};
  if (owner)
    ::GetWindowRect(owner, &main);
  HWND hwnd = DuiLib::WindowImplBase::Create(
      owner, _T("keyboard_search_frame"), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
      WS_EX_TOPMOST, main.right - kWidth - kRightInset, main.bottom - kHeight, kWidth, kHeight);
  return hwnd != nullptr;
}

int KeyboardSearchFrame::Scaled(int v) const {
  return const_cast<DuiLib::CPaintManagerUI&>(m_pm).GetDPIObj()->Scale(v);
}

bool KeyboardSearchFrame::IsVisible() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void KeyboardSearchFrame::ShowAt(const RECT& rc) {
  if (!m_hWnd)
    return;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOREDRAW);
  LayoutResultFrame();
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

void KeyboardSearchFrame::Hide() {
  if (!m_hWnd)
    return;
  ::SendMessageW(m_hWnd, WM_SHOWWINDOW, 0, kHideMarker);
  ::SetWindowPos(m_hWnd, nullptr, kHideMarker, kHideMarker, kHideMarker, kHideMarker,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void KeyboardSearchFrame::PostChar(WPARAM ch) {
  if (m_hWnd)
    ::PostMessageW(m_hWnd, WM_CHAR, ch, 0);
}

void KeyboardSearchFrame::SetDpiScale(int scale) {
  m_pm.GetDPIObj()->SetScalePercent(scale);
}

void KeyboardSearchFrame::LayoutResultFrame() {
  if (!result_frame_ || !result_frame_->GetHWND())
    return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  int top = client.top + Scaled(kEditAreaHeight);
  if (96 * m_pm.GetScale() / 100 > 96)
    top += 1;
  ::SetWindowPos(result_frame_->GetHWND(), nullptr, client.left, top, client.right - client.left,
                 client.bottom - top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

DuiLib::CControlUI* KeyboardSearchFrame::CreateControl(LPCTSTR class_name) {
  if (DuiLib::EqualNoCase(class_name, _T("KeybordEdit")))
    return new CKeybordEditUI();
  return nullptr;
}

void KeyboardSearchFrame::InitWindow() {
  edit_ = static_cast<CKeybordEditUI*>(m_pm.FindControl(_T("jpjl_search")));
  if (!result_frame_created_) {
    result_frame_ = std::make_unique<SearchResultFrame>();
    result_frame_->DuiLib::WindowImplBase::Create(m_hWnd, _T("search_result_frame"),
                                                  WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                                  WS_EX_NOACTIVATE, 0, 0, 0, 0);
    LayoutResultFrame();
    result_frame_->SetResultHandler(this);
  }
  LoadStoredPicks();
  if (edit_)
    edit_->OnEvent += DuiLib::MakeDelegate(this, &KeyboardSearchFrame::OnEditEvent);
  result_frame_created_ = true;
  keyboard::GetUserLoginStatusSignal().connect(this,
                                               &KeyboardSearchFrame::OnUserLoginStatusChanged);
}

void KeyboardSearchFrame::LoadStoredPicks() {
  if (!result_frame_)
    return;
  // The store gives the picks newest first; they are pushed oldest first
  // so that the list shows them newest first, and not stored again.
  std::vector<SearchResultItem> picks;
  history_->GetSearchRecords(&picks);
  for (auto it = picks.rbegin(); it != picks.rend(); ++it)
    result_frame_->records()->PushRecord(*it, false);
}

bool KeyboardSearchFrame::OnEditEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (event && event->Type == DuiLib::UIEVENT_SCROLLWHEEL && result_frame_) {
    if (DuiLib::CListUI* list = result_frame_->CurrentList()) {
      list->DoEvent(*event);
      return false;
    }
  }
  return true;
}

void KeyboardSearchFrame::OnUserLoginStatusChanged(int state) {
  fw::log::LogInfo(L"[KeyboardSearchFrame][OnUserLoginStatusChanged]Triggerd, login_state:%d",
                   state);
  if (state != 5 && state != 7)
    return;
  // Another account's picks must not stay listed under the new one.
  if (result_frame_)
    result_frame_->records()->ClearRecords();
  LoadStoredPicks();
}

LRESULT KeyboardSearchFrame::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = TRUE;
  return 1;
}

LRESULT KeyboardSearchFrame::OnKillFocus(UINT, WPARAM wparam, LPARAM, BOOL& handled) {
  fw::log::LogInfo(L"[KeyboardSearchFrame] OnKillFocus.");
  handled = FALSE;
  // The kit edit has no window of its own: the loss of the window's focus
  // is its native edit losing the keyboard focus.
  if (edit_ && m_pm.GetFocus() == edit_) {
    m_pm.SendNotify(edit_, DUI_MSGTYPE_KILLFOCUS, 1, static_cast<LPARAM>(wparam));
  }
  return 0;
}

LRESULT KeyboardSearchFrame::HandleCustomMessage(UINT msg,
                                                 WPARAM wparam,
                                                 LPARAM lparam,
                                                 BOOL& handled) {
  handled = FALSE;
  if (msg == WM_PAINT && PaintWithResultFrame()) {
    handled = TRUE;
    return 0;
  }
  if (ForwardMouseToResultFrame(msg, wparam, lparam)) {
    handled = TRUE;
    return 0;
  }
  switch (msg) {
    case WM_SETFOCUS:
      fw::log::LogInfo(L"[KeyboardSearchFrame] OnSetFocus.");
      break;
    case WM_SHOWWINDOW:
      if (wparam) {
        if (result_frame_)
          result_frame_->ShowResults(std::wstring());
        RepaintResults();
      } else if (lparam == kHideMarker && edit_) {
        edit_->SetText(_T(""));
      }
      break;
    case WM_CHAR: {
      wchar_t ch = static_cast<wchar_t>(wparam & 0xFFFF);
      if (!edit_)
        break;
      if (ch < 0x20) {
        // With the focus here the edit has had these keys already; only
        // while the keyboard stays with the main window do its Enter, Esc
        // and Backspace arrive forwarded as characters.
        if (::GetFocus() != m_hWnd) {
          handled = ForwardedControlChar(ch);
        }
        break;
      }
      AppendChar(ch);
      // The kit edit would insert the character a second time.
      handled = TRUE;
      break;
    }
    case WM_MOUSEACTIVATE:
      if (edit_)
        m_pm.SetFocus(edit_);
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
      if (pos && (pos->flags & SWP_HIDEWINDOW) &&
          !(pos->x == kHideMarker && pos->y == kHideMarker && pos->cx == kHideMarker &&
            pos->cy == kHideMarker)) {
        pos->flags &= ~SWP_HIDEWINDOW;
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

HBITMAP KeyboardSearchFrame::RenderToBitmap() {
  if (!m_hWnd)
    return nullptr;
  HBITMAP bmp = m_pm.RenderToBitmap();
  if (!bmp || !result_frame_ || !result_frame_->GetHWND())
    return bmp;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old_bmp = ::SelectObject(dc, bmp);
  RECT child{};
  ::GetWindowRect(result_frame_->GetHWND(), &child);
  POINT origin{child.left, child.top};
  ::ScreenToClient(m_hWnd, &origin);
  POINT old{};
  ::SetViewportOrgEx(dc, origin.x, origin.y, &old);
  result_frame_->GetPaintManager()->Paint(
      dc, RECT{0, 0, child.right - child.left, child.bottom - child.top});
  ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
  ::SelectObject(dc, old_bmp);
  ::DeleteDC(dc);
  return bmp;
}

bool KeyboardSearchFrame::PaintWithResultFrame() {
  if (!result_frame_ || !result_frame_->GetHWND() || !::IsWindowVisible(result_frame_->GetHWND()))
    return false;
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc)
    return true;
  if (!::IsRectEmpty(&ps.rcPaint)) {
    m_pm.Paint(dc, ps.rcPaint);
    RECT child{};
    ::GetWindowRect(result_frame_->GetHWND(), &child);
    POINT origin{child.left, child.top};
    ::ScreenToClient(m_hWnd, &origin);
    RECT area{0, 0, child.right - child.left, child.bottom - child.top};
    POINT old{};
    ::SetViewportOrgEx(dc, origin.x, origin.y, &old);
    result_frame_->GetPaintManager()->Paint(dc, area);
    ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
  }
  ::EndPaint(m_hWnd, &ps);
  return true;
}

bool KeyboardSearchFrame::ForwardMouseToResultFrame(UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!result_frame_ || !result_frame_->GetHWND())
    return false;
  const bool client_point = msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP ||
                            msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP;
  const bool wheel = msg == WM_MOUSEWHEEL;
  if (!client_point && !wheel && msg != WM_MOUSELEAVE)
    return false;
  HWND child = result_frame_->GetHWND();
  if (msg == WM_MOUSELEAVE) {
    if (mouse_in_results_)
      ::SendMessageW(child, WM_MOUSELEAVE, 0, 0);
    mouse_in_results_ = false;
    RepaintResults();
    return false;
  }
  RECT rc{};
  ::GetWindowRect(child, &rc);
  POINT screen{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (client_point)
    ::ClientToScreen(m_hWnd, &screen);
  const bool inside = ::IsWindowVisible(child) && screen.x >= rc.left && screen.x < rc.right &&
                      screen.y >= rc.top && screen.y < rc.bottom;
  if (!inside) {
    if (mouse_in_results_) {
      ::SendMessageW(child, WM_MOUSELEAVE, 0, 0);
      mouse_in_results_ = false;
      RepaintResults();
    }
    return false;
  }
  mouse_in_results_ = true;
  if (client_point) {
    LPARAM at = MAKELPARAM(screen.x - rc.left, screen.y - rc.top);
    ::SendMessageW(child, msg, wparam, at);
  } else {
    ::SendMessageW(child, msg, wparam, lparam);
  }
  // A click in the results keeps the typing in the edit (after the
  // release: the result window's click ends when it loses the focus).
  if (msg == WM_LBUTTONUP && edit_ && m_hWnd && ::IsWindow(m_hWnd) && IsVisible())
    m_pm.SetFocus(edit_);
  RepaintResults();
  return true;
}

void KeyboardSearchFrame::RepaintResults() {
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool KeyboardSearchFrame::ForwardedControlChar(wchar_t ch) {
  switch (ch) {
    case L'\r':
      OnJPJLSearchReturnNotify();
      return true;
    case 0x1B:
      Hide();
      return true;
    case L'\b': {
      std::wstring text = edit_->GetText().str();
      if (text.empty())
        return true;
      text.pop_back();
      edit_->SetText(text.c_str());
      if (result_frame_)
        result_frame_->ShowResults(text);
      RepaintResults();
      return true;
    }
    default:
      return false;
  }
}

void KeyboardSearchFrame::AppendChar(wchar_t ch) {
  if (edit_->IsUpperCase())
    ch = static_cast<wchar_t>(std::towupper(ch));
  m_pm.SetFocus(edit_);
  std::wstring text = edit_->GetText().str();
  text.push_back(ch);
  edit_->SetText(text.c_str());
  long end = static_cast<long>(edit_->GetText().GetLength());
  edit_->SetSel(end, end);
  if (result_frame_)
    result_frame_->ShowResults(text);
  RepaintResults();
}

void KeyboardSearchFrame::Notify(DuiLib::TNotifyUI& msg) {
  const DuiLib::CDuiString name = msg.pSender ? msg.pSender->GetName() : DuiLib::CDuiString();
  if (msg.sType == _T("click") && name == _T("hide_btn")) {
    Hide();
    return;
  }
  if (name == _T("jpjl_search")) {
    if (msg.sType == _T("textchanged")) {
      if (result_frame_ && edit_)
        result_frame_->ShowResults(edit_->GetText().str());
      RepaintResults();
    } else if (msg.sType == _T("killfocus")) {
      OnKillFocusNotify(msg);
    } else if (msg.sType == _T("setfocus")) {
      if (edit_) {
        long end = static_cast<long>(edit_->GetText().GetLength());
        edit_->SetSel(end, end);
      }
    } else if (msg.sType == _T("return")) {
      OnJPJLSearchReturnNotify();
    } else if (msg.sType == _T("vkdown")) {
      SelectRow(1);
    } else if (msg.sType == _T("vkup")) {
      SelectRow(-1);
    } else if (msg.sType == _T("vkescap")) {
      Hide();
    }
    return;
  }
  FrameBase::Notify(msg);
}

void KeyboardSearchFrame::OnKillFocusNotify(DuiLib::TNotifyUI& msg) {
  bool stays;
  if (msg.wParam != 0) {
    // The window gaining the focus, as WM_KILLFOCUS named it, else the
    // focus window now.
    HWND focus = reinterpret_cast<HWND>(msg.lParam);
    if (!focus)
      focus = ::GetFocus();
    HWND result = result_frame_ ? result_frame_->GetHWND() : nullptr;
    stays = focus && (focus == m_hWnd || focus == result);
  } else {
    stays = msg.pSender && msg.pSender->GetManager() &&
            msg.pSender->GetManager()->GetPaintWindow() == m_hWnd;
  }
  if (!stays)
    Hide();
}

void KeyboardSearchFrame::SelectRow(int step) {
  if (!result_frame_)
    return;
  DuiLib::CListUI* list = result_frame_->CurrentList();
  if (!list)
    return;
  int cur = list->GetCurSel();
  if (cur < 0)
    return;
  int next = cur + step;
  if (next < 0 || next >= list->GetCount())
    return;
  list->SelectItem(next, false, true);
  list->EnsureVisible(next);
  RepaintResults();
}

bool KeyboardSearchFrame::OpenSecurity(const char* path,
                                       int16_t market,
                                       const std::wstring& code,
                                       const std::wstring& name,
                                       int entry_id) {
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  data_center::KeySearchStockInfo info;
  int type = 0;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(market, sysapi::WideToGbk(code), &info)) {
    type = info.category;
  } else {
    fw::log::LogInfo(
        "[KeyboardSearchFrame] %s data_center::GetMarketCodeInfoByCode fail,market:[%d],code:[%s]",
        path, static_cast<int>(market), sysapi::WideToGbk(code).c_str());
  }
  const global::ZBConfigs none;
  const char* shown = nullptr;
  if (stockcategory::IsIndexType(type)) {
    pages->ShowIndexStock(market, code, name, entry_id, 0, kPanelOption, none);
    shown = "ShowIndexStock";
  } else if (stockcategory::IsSingleStockType(type)) {
    pages->ShowSingleStock(market, code, name, entry_id, 0, kPanelOption, none);
    shown = "ShowSingleStock";
  } else if (stockcategory::IsBlockType(type)) {
    pages->ShowBlockStock(code, name, entry_id, 0, kPanelOption, none);
    shown = "ShowBlockStock";
  }
  if (shown) {
    fw::log::LogInfo("[KeyboardSearchFrame] %s %s[%d]...", path, shown, entry_id);
    return true;
  }
  if (std::string(path) == "OnItemSelected") {
    fw::log::LogWarning(
        L"[KeyboardSearchFrame] 搜索项被点击选中后 无法打开不支持的股票类型... type[%d], "
        L"setcode[%d], code[%s], name[%s].",
        type, static_cast<int>(market), code.c_str(), name.c_str());
  } else {
    fw::log::LogWarning(
        L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify 无法打开不支持的股票类型...  type[%d], "
        L"setcode[%d], code[%s], name[%s].",
        type, static_cast<int>(market), code.c_str(), name.c_str());
  }
  return false;
}

void KeyboardSearchFrame::OnJPJLSearchReturnNotify() {
  if (!result_frame_)
    return;
  SearchResultItem row;
  if (!result_frame_->GetSelectResultItemData(&row)) {
    std::wstring text = edit_ ? edit_->GetText().str() : std::wstring();
    fw::log::LogError(
        L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify GetSelectResultItemData failed[%s]...",
        text.c_str());
    return;
  }
  auto entry = SingleDetailPanelJPJLEnter::Create();
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (!pages)
    return;
  fw::log::LogInfo(L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify code[%s]...", row.code.c_str());
  if (const HotCode* hot = FindHotCode(row.code)) {
    int entry_id = 0;
    if (hot->action == HotAction::kIndexSh || hot->action == HotAction::kIndexSz) {
      entry->setFromHotCode(true);
      entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
      fw::log::LogInfo(
          L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify UpdateShowSingleDetailEnterInfo[%d]...",
          entry_id);
    }
    RunHotAction(*hot, pages, entry_id);
  } else {
    int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
    fw::log::LogInfo(
        L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify UpdateShowSingleDetailEnterInfo[%d]...",
        entry_id);
    if (OpenSecurity("OnJPJLSearchReturnNotify", row.market, row.code, row.name, entry_id))
      result_frame_->records()->PushRecord(row, true);
  }
  Hide();
}

void KeyboardSearchFrame::OnItemSelected(int16_t market,
                                         const std::wstring& code,
                                         const std::wstring& name) {
  if (!result_frame_)
    return;
  SearchResultItem row;
  if (!result_frame_->GetSelectResultItemData(&row))
    return;
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (!pages)
    return;
  auto entry = SingleDetailPanelJPJLEnter::Create();
  int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[KeyboardSearchFrame] OnItemSelected UpdateShowSingleDetailEnterInfo[%d]...",
                   entry_id);
  if (const HotCode* hot = FindHotCode(row.code))
    RunHotAction(*hot, pages, entry_id);
  else
    OpenSecurity("OnItemSelected", market, code, name, entry_id);
  Hide();
}
