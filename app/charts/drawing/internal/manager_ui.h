// What the draw manager needs from the window layer and the tool bar, in one
// place: the cursor, the mouse capture, the tool bar's colour and width
// buttons and window, the note's text window and the save timer. The drawing
// model itself (shapes, files, the mouse state machine) uses only these.
//
// UI thread only.
#ifndef APP_CHARTS_DRAWING_INTERNAL_MANAGER_UI_H_
#define APP_CHARTS_DRAWING_INTERNAL_MANAGER_UI_H_

#include <string>

#include "platform/winc/types.h"

class CDrawManager;
class CDrawToolBar;

namespace drawing::internal {

enum class DrawCursor { kCross, kSizeAll };
void SetDrawCursor(DrawCursor cursor);
void CaptureMouse(HWND hwnd);
void ReleaseMouse();

// CDrawToolBar::UpdateColorWidthButtons of |bar|.
void ShowSelectionOnToolBar(CDrawToolBar* bar);
// Detaches |manager| from |bar| when the bar still drives it.
void DetachToolBar(CDrawToolBar* bar, CDrawManager* manager);
// Whether the tool bar's window is visible.
bool ToolBarWindowVisible(CDrawToolBar* bar);
// SetTextWnd::EditText over |parent| with |*text|; true on OK.
bool PromptNoteText(HWND parent, std::wstring* text);

// Starts (or restarts) the save timer of |manager| after |delay_ms|; the
// timer calls CDrawManager::RunScheduledSave once. Returns its id (0 when
// no timer could be made).
UINT_PTR StartSaveTimer(UINT_PTR id, unsigned delay_ms, CDrawManager* manager);
void StopSaveTimer(UINT_PTR id);

}  // namespace drawing::internal

#endif  // APP_CHARTS_DRAWING_INTERNAL_MANAGER_UI_H_
