#include "platform/winc/cursor.h"

#include <atomic>

#include "platform/winc/backend.h"
#include "platform/winc/winc.h"

namespace winc {
namespace {

// The cursor of the threads whose cursor no backend shows.
std::atomic<HCURSOR> g_cursor{nullptr};

}  // namespace

bool IsStandardCursorId(std::uintptr_t idc) {
  return (idc >= 32512 && idc <= 32516) || (idc >= 32642 && idc <= 32646) ||
         (idc >= 32648 && idc <= 32651);
}

}  // namespace winc

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (instance || !winc::IsStandardCursorId(id))
    return nullptr;  // Only the standard cursors exist.
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = nullptr;
  if (winc::GetBackend().SetWindowCursor(cursor, &previous))
    return previous;
  return winc::g_cursor.exchange(cursor);
}

HCURSOR GetCursor() {
  HCURSOR cursor = nullptr;
  if (winc::GetBackend().WindowCursor(&cursor))
    return cursor;
  return winc::g_cursor.load();
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT))
    return FALSE;
  if (!(track->dwFlags & TME_QUERY) && !IsWindow(track->hwndTrack))
    return FALSE;
  if (winc::GetBackend().TrackMouse(track))
    return TRUE;
  // No real mouse reaches this window: nothing is tracked.
  if (track->dwFlags & TME_QUERY)
    track->dwFlags = 0;
  return TRUE;
}
