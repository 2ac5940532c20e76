/*
 * Carries out the draw manager's requests on the cursor, the mouse, the tool bar and the save
 * timer. The save timers belong to the thread, not to a window, so OnSaveTimer finds the manager
 * through a map keyed by timer id, which StartSaveTimer and StopSaveTimer keep up to date.
 */
#include "app/charts/drawing/internal/manager_ui.h"

#include <map>

#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/draw_tool_bar.h"
#include "app/charts/drawing/set_text_wnd.h"
#include "platform/winc/cursor.h"
#include "platform/winc/winc.h"

namespace drawing::internal {

namespace {

// Thread timers of the managers (UI thread only).
std::map<UINT_PTR, CDrawManager*>& SaveTimers() {
  // The managers are not owned: one must stop its timer before it is destroyed. The map itself is
  // not deleted, so it stays usable during static destruction.
  static auto* timers = new std::map<UINT_PTR, CDrawManager*>;
  return *timers;
}

void OnSaveTimer(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = SaveTimers().find(id);
  if (it == SaveTimers().end()) {
    ::KillTimer(nullptr, id);
    return;
  }
  it->second->RunScheduledSave();
}

}  // namespace

void SetDrawCursor(DrawCursor cursor) {
  ::SetCursor(::LoadCursorW(nullptr, cursor == DrawCursor::kCross ? IDC_CROSS : IDC_SIZEALL));
}

void CaptureMouse(HWND hwnd) {
  if (hwnd)
    ::SetCapture(hwnd);
}

void ReleaseMouse() {
  ::ReleaseCapture();
}

void ShowSelectionOnToolBar(CDrawToolBar* bar) {
  bar->UpdateColorWidthButtons();
}

void DetachToolBar(CDrawToolBar* bar, CDrawManager* manager) {
  // A bar that has since moved to another manager is left alone.
  if (bar->manager() == manager)
    bar->AttachManager(nullptr);
}

bool ToolBarWindowVisible(CDrawToolBar* bar) {
  return ::IsWindow(bar->GetHWND()) && ::IsWindowVisible(bar->GetHWND());
}

bool PromptNoteText(HWND parent, std::wstring* text) {
  SetTextWnd wnd;
  wnd.set_text(*text);
  if (wnd.EditText(parent) != 1)
    return false;
  *text = wnd.text();
  return true;
}

UINT_PTR StartSaveTimer(UINT_PTR id, unsigned delay_ms, CDrawManager* manager) {
  UINT_PTR timer = ::SetTimer(nullptr, id, delay_ms, &OnSaveTimer);
  // Without a window, SetTimer reuses |id| only while that timer exists; otherwise it picks a new
  // id, and the old entry would keep pointing to the manager.
  if (id && timer != id)
    SaveTimers().erase(id);
  if (timer)
    SaveTimers()[timer] = manager;
  return timer;
}

void StopSaveTimer(UINT_PTR id) {
  ::KillTimer(nullptr, id);
  SaveTimers().erase(id);
}

}  // namespace drawing::internal
