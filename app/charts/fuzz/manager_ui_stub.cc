// The window side of the draw manager reduced to nothing, and the arrow
// marks without images: the fuzz target links the drawing model and the
// drawing layer only.
#include <memory>
#include <string>

#include "app/charts/drawing/draw_image.h"
#include "app/charts/drawing/internal/manager_ui.h"

namespace drawing {
std::shared_ptr<Gdiplus::Image> LoadSkinImage(const wchar_t*) {
  return nullptr;
}
}  // namespace drawing

namespace drawing::internal {
void SetDrawCursor(DrawCursor) {}
void CaptureMouse(HWND) {}
void ReleaseMouse() {}
void ShowSelectionOnToolBar(CDrawToolBar*) {}
void DetachToolBar(CDrawToolBar*, CDrawManager*) {}
bool ToolBarWindowVisible(CDrawToolBar*) {
  return true;
}
bool PromptNoteText(HWND, std::wstring*) {
  return false;
}
UINT_PTR StartSaveTimer(UINT_PTR, unsigned, CDrawManager*) {
  return 0;
}
void StopSaveTimer(UINT_PTR) {}
}  // namespace drawing::internal
