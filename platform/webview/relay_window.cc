/*
 * Carries the browser client's reports to a web view control and its host window through one
 * window procedure. The message number says what the two parameters point to; the procedure casts
 * them, calls the handler set on the owner and writes the answer into the sender's record. The
 * records are borrowed, so the sender has to keep them alive until the call returns and read the
 * answer afterwards. The one exception is the command of kTempMsgJsCommand, which is taken over
 * here. ClientTempWindow gives null until the created handle has been stored with
 * SetClientTempWindow.
 */
#include "platform/webview/relay_window.h"

#include <memory>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

constexpr wchar_t kClassName[] = L"Client_TempWindow";
constexpr int kVkF12 = 0x7B;

HWND g_relay = nullptr;

// A missing owner, a control without a manager and a manager without a window all end as null, so
// callers need just one test.
HWND HostOf(CCefWebUI* owner) {
  DuiLib::CPaintManagerUI* pm = owner ? owner->GetManager() : nullptr;
  return pm ? pm->GetPaintWindow() : nullptr;
}

// The key rule: the owner's key receiver decides alone; without one F12
// opens the developer tools (when the setting allows it) and still reaches
// the page, other key-downs go to the page, and the key-up, character and
// system-key messages outside editable fields go to the host window instead
// of the page.
void PreKeyEvent(CCefWebUI* owner, PreKeyEventInfo* info) {
  if (cefrel::IPreKeyEventHandler* keys = owner->pre_key_handler()) {
    keys->OnPreKeyEvent(info, owner);
    return;
  }
  if (info->message == WM_KEYDOWN) {
    if (info->key_code == kVkF12 && CCefWebUI::DevToolsByF12())
      owner->ShowDevTools();
    // The handled mark is left as the sender set it, which is how a key-down, F12 included, still
    // reaches the page.
    return;
  }
  if (info->editable)
    return;
  // Posted rather than sent, so the host deals with the key after this call has returned. The last
  // parameter is 0: no repeat count or scan code travels with it.
  if (HWND host = HostOf(owner))
    ::PostMessageW(host, info->message, static_cast<WPARAM>(info->key_code), 0);
  // Set even when there is no host window; the key is then dropped, not given back to the page.
  info->handled = 1;
}

void RunWork(WPARAM wparam, LPARAM lparam) {
  auto* work = reinterpret_cast<WebPageWork*>(wparam);
  auto* state = reinterpret_cast<WebPageState*>(lparam);
  // Calling an empty std::function throws, so the target is tested as well as the pointer. The
  // state is passed on unchecked.
  if (work && *work)
    (*work)(state);
}

}  // namespace

HWND CreateClientTempWindow(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = 48;
  wc.lpfnWndProc = ClientTempWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  ::RegisterClassExW(&wc);
  return ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                           nullptr);
}

LRESULT ClientTempWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case kTempMsgJsCommand: {
      auto* owner = reinterpret_cast<CCefWebUI*>(wparam);
      // Owned from here on: with a null owner the command is freed on return, otherwise release()
      // gives up the pointer to the dispatch.
      std::unique_ptr<cefrel::JsonInfo> command(reinterpret_cast<cefrel::JsonInfo*>(lparam));
      if (owner && command)
        owner->DispatchJsCommand(command.release());
      return 0;
    }
    case kTempMsgBeforePopup: {
      auto* record = reinterpret_cast<CommandPromptResult*>(wparam);
      const auto* url = reinterpret_cast<const std::wstring*>(lparam);
      if (!record || !record->owner)
        return 0;
      cefrel::IOnBeforePopup* popup = record->owner->popup_handler();
      record->result = popup && url ? popup->OnBeforePopup(std::wstring(*url), record->owner) : 0;
      return 0;
    }
    case kTempMsgTitleChange:
    case kTempMsgAddressChange: {
      auto* record = reinterpret_cast<CommandPromptResult*>(wparam);
      const auto* text = reinterpret_cast<const std::wstring*>(lparam);
      if (!record || !record->owner || !text)
        return 0;
      if (msg == kTempMsgTitleChange) {
        cefrel::IOnTitleChangeHandler* title = record->owner->title_handler();
        record->result = title ? title->OnTitleChange(text, record->owner) : 0;
      } else {
        // Address changes use the same interface as titles, so this receiver too is called through
        // OnTitleChange.
        cefrel::IOnTitleChangeHandler* address = record->owner->address_handler();
        record->result = address ? address->OnTitleChange(text, record->owner) : 0;
      }
      return 0;
    }
    case kTempMsgPreKeyEvent: {
      auto* owner = reinterpret_cast<CCefWebUI*>(wparam);
      auto* info = reinterpret_cast<PreKeyEventInfo*>(lparam);
      if (owner && info)
        PreKeyEvent(owner, info);
      return 0;
    }
    case kTempMsgRunCallback:
    case kTempMsgLoadEnd:
    case kTempMsgLoadError:
      RunWork(wparam, lparam);
      return 0;
    default:
      return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

HWND ClientTempWindow() {
  return g_relay;
}

void SetClientTempWindow(HWND hwnd) {
  g_relay = hwnd;
}
