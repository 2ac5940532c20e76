// Shared vocabulary of the window kit: text types, event and state flags,
// notification type names, the notification and event records and the small
// interfaces windows and controls implement. Header only; any thread (the
// records themselves belong to the UI thread that fills them).
#ifndef PLATFORM_DUIKIT_UI_DEFS_H_
#define PLATFORM_DUIKIT_UI_DEFS_H_

#include <cstdint>
#include <cwctype>

#include "platform/gfx/gdi.h"
#include "platform/winc/winc.h"

#ifndef VSKA_TCHAR_DEFINED
#define VSKA_TCHAR_DEFINED
using TCHAR = wchar_t;
using LPCTSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using ULONG_PTR = std::uintptr_t;
#ifndef _T
#define _T(x) L##x
#endif
#endif

#include "platform/duikit/dui_string.h"
#include "platform/duikit/ui_rect.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

// The value a program puts in a synthesised right click's extra information.
constexpr ULONG_PTR kSynthesizedClickExtraInfo = 10011;

// Control events (TEventUI::Type).
enum EVENTTYPE_UI {
  UIEVENT__FIRST = 1,
  UIEVENT__KEYBEGIN,
  UIEVENT_KEYDOWN,
  UIEVENT_KEYUP,
  UIEVENT_CHAR,
  UIEVENT_SYSKEY,
  UIEVENT__KEYEND,
  UIEVENT__MOUSEBEGIN,
  UIEVENT_MOUSEMOVE,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_RBUTTONUP,
  UIEVENT_DBLCLICK,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,
  UIEVENT__MOUSEEND,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETFOCUS,
  UIEVENT_WINDOWSIZE,
  UIEVENT_SETCURSOR,
  UIEVENT_TIMER,
  UIEVENT_NOTIFY,
  UIEVENT_COMMAND,
  UIEVENT_IME_COMPOSITION,
  UIEVENT__LAST,
};

// FindControl flags.
constexpr UINT UIFIND_ALL = 0x00000000;
constexpr UINT UIFIND_VISIBLE = 0x00000001;
constexpr UINT UIFIND_ENABLED = 0x00000002;
constexpr UINT UIFIND_HITTEST = 0x00000004;
constexpr UINT UIFIND_UPDATETEST = 0x00000008;
constexpr UINT UIFIND_TOP_FIRST = 0x00000010;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Control flags (GetControlFlags).
constexpr UINT UIFLAG_TABSTOP = 0x00000001;
constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
constexpr UINT UIFLAG_WANTRETURN = 0x00000004;

// Button and option states.
constexpr UINT UISTATE_FOCUSED = 0x00000001;
constexpr UINT UISTATE_SELECTED = 0x00000002;
constexpr UINT UISTATE_DISABLED = 0x00000004;
constexpr UINT UISTATE_HOT = 0x00000008;
constexpr UINT UISTATE_PUSHED = 0x00000010;
constexpr UINT UISTATE_READONLY = 0x00000020;
constexpr UINT UISTATE_CAPTURED = 0x00000040;

// Where layout files come from (WindowImplBase::GetResourceType).
enum UILIB_RESOURCETYPE {
  UILIB_FILE = 1,
  UILIB_ZIP,
  UILIB_RESOURCE,
  UILIB_ZIPRESOURCE,
};

// Notification types.
#define DUI_MSGTYPE_MENU (_T("menu"))
#define DUI_MSGTYPE_LINK (_T("link"))
#define DUI_MSGTYPE_TIMER (_T("timer"))
#define DUI_MSGTYPE_CLICK (_T("click"))
#define DUI_MSGTYPE_DBCLICK (_T("dbclick"))
#define DUI_MSGTYPE_RETURN (_T("return"))
#define DUI_MSGTYPE_SCROLL (_T("scroll"))
#define DUI_MSGTYPE_DROPDOWN (_T("dropdown"))
#define DUI_MSGTYPE_SETFOCUS (_T("setfocus"))
#define DUI_MSGTYPE_KILLFOCUS (_T("killfocus"))
#define DUI_MSGTYPE_ITEMCLICK (_T("itemclick"))
#define DUI_MSGTYPE_ITEMRCLICK (_T("itemrclick"))
#define DUI_MSGTYPE_TABSELECT (_T("tabselect"))
#define DUI_MSGTYPE_ITEMSELECT (_T("itemselect"))
#define DUI_MSGTYPE_ITEMEXPAND (_T("itemexpand"))
#define DUI_MSGTYPE_WINDOWINIT (_T("windowinit"))
#define DUI_MSGTYPE_BUTTONDOWN (_T("buttondown"))
#define DUI_MSGTYPE_MOUSEENTER (_T("mouseenter"))
#define DUI_MSGTYPE_MOUSELEAVE (_T("mouseleave"))
#define DUI_MSGTYPE_TEXTCHANGED (_T("textchanged"))
#define DUI_MSGTYPE_HEADERCLICK (_T("headerclick"))
#define DUI_MSGTYPE_ITEMDBCLICK (_T("itemdbclick"))
#define DUI_MSGTYPE_SHOWACTIVEX (_T("showactivex"))
#define DUI_MSGTYPE_ITEMCOLLAPSE (_T("itemcollapse"))
#define DUI_MSGTYPE_ITEMACTIVATE (_T("itemactivate"))
#define DUI_MSGTYPE_VALUECHANGED (_T("valuechanged"))
#define DUI_MSGTYPE_SELECTCHANGED (_T("selectchanged"))
#define DUI_MSGTYPE_VISIBLESETED (_T("visibleseted"))
#define DUI_MSGTYPE_MENU_CLICK (_T("menuclick"))

// One notification from a control to its window.
struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// One input or state event delivered to a control.
struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{0, 0};
  TCHAR chKey = 0;
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // The window message's extra information (kSynthesizedClickExtraInfo for a
  // right click the program made itself).
  ULONG_PTR dwExtraInfo = 0;
};

// Receives every notification of a window's controls.
class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees window messages before the paint manager handles them.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Sees messages of modal and main loops before they are dispatched.
class ITranslateAccelerator {
 public:
  virtual ~ITranslateAccelerator() = default;
  virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;
};

// Answers text ids the text table lacks.
class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

// Creates controls the kit does not know, by layout tag.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

// True only for "true" in any letter case: the rule of boolean attributes.
bool ParseBool(LPCTSTR value);
// "#AARRGGBB", "#RRGGBB" (opaque) or the same without "#"; 0 for bad text.
DWORD ParseColor(LPCTSTR value);
// "l,t,r,b" into |rc|; missing numbers stay 0.
RECT ParseRect(LPCTSTR value);
SIZE ParseSize(LPCTSTR value);
// The lower-case form of |c| for the case-insensitive comparisons: ASCII
// folded inline (attribute names, tags and keywords are ASCII and are
// compared thousands of times while a layout is built), other letters
// through towlower.
inline wint_t FoldCase(wchar_t c) {
  if (static_cast<unsigned>(c) < 0x80u)
    return static_cast<wint_t>(c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c);
  return std::towlower(static_cast<wint_t>(c));
}
// Case-insensitive comparison of two wide texts (null is empty).
int CompareNoCase(LPCTSTR a, LPCTSTR b);
// The first characters are compared inline: a control's attribute chain
// asks this of every name it knows, and most differ at once.
inline bool EqualNoCase(LPCTSTR a, LPCTSTR b) {
  if (FoldCase(a ? *a : L'\0') != FoldCase(b ? *b : L'\0'))
    return false;
  return CompareNoCase(a, b) == 0;
}

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_UI_DEFS_H_
