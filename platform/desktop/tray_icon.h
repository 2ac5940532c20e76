// The notification-area icon, in the shape of Shell_NotifyIcon: a window
// adds an icon record (identifier, callback message, tip, icon image),
// modifies and deletes it; mouse use of the icon comes back to the window
// as its callback message with the mouse message in lParam
// (WM_LBUTTONUP for a left click, WM_RBUTTONDOWN for a right click,
// WM_MOUSEMOVE while the pointer is over it where the panel reports that).
//
// The calls go to the installed tray backend: the GTK status icon once
// InstallGtkTray() succeeded, else a fake that records the icons (tests and
// headless runs). UI thread only; the backend is owned by this module.
#ifndef PLATFORM_DESKTOP_TRAY_ICON_H_
#define PLATFORM_DESKTOP_TRAY_ICON_H_

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/winc/winc.h"

namespace desktop {

// Which fields of a record a call carries.
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr size_t kMaxTipChars = 127;  // The tip holds at most 128 with its end.

struct NotifyIconData {
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  // The icon image as encoded bytes (PNG); empty with NIF_ICON blanks it.
  std::string icon;
  std::wstring szTip;
};

// One icon as the backend holds it.
struct TrayIconState {
  UINT callback_message = 0;
  std::string icon;
  std::wstring tip;
  bool blank = false;
};

class TrayBackend {
 public:
  virtual ~TrayBackend() = default;
  virtual bool Add(const NotifyIconData& data) = 0;
  virtual bool Modify(const NotifyIconData& data) = 0;
  virtual bool Delete(const NotifyIconData& data) = 0;
  virtual size_t Count() const = 0;
  // "gtk" or "fake".
  virtual const char* Name() const = 0;
};

// The fake: keeps the icons by (window, id) and counts the calls.
class FakeTrayBackend : public TrayBackend {
 public:
  bool Add(const NotifyIconData& data) override;
  bool Modify(const NotifyIconData& data) override;
  bool Delete(const NotifyIconData& data) override;
  size_t Count() const override { return icons_.size(); }
  const char* Name() const override { return "fake"; }

  const std::map<std::pair<HWND, UINT>, TrayIconState>& icons() const { return icons_; }
  int add_calls() const { return add_calls_; }
  int modify_calls() const { return modify_calls_; }
  int delete_calls() const { return delete_calls_; }

 private:
  std::map<std::pair<HWND, UINT>, TrayIconState> icons_;
  int add_calls_ = 0;
  int modify_calls_ = 0;
  int delete_calls_ = 0;
};

// Adds (an existing icon fails), modifies or deletes the icon of
// (hWnd, uID). False when the call does not apply.
bool Shell_NotifyIcon(DWORD message, const NotifyIconData* data);

// The installed backend (the fake by default). Never null.
TrayBackend* GetTrayBackend();
// Replaces the backend; null puts a fresh fake back.
void SetTrayBackend(std::unique_ptr<TrayBackend> backend);
// Installs the GTK status icon when GTK has an open display. False (the
// fake stays) otherwise.
bool InstallGtkTray();
// The number of icons the installed backend shows.
size_t TrayIconCount();

// The GTK status icon backend, for InstallGtkTray.
std::unique_ptr<TrayBackend> MakeGtkTrayBackend();

}  // namespace desktop

#endif  // PLATFORM_DESKTOP_TRAY_ICON_H_
