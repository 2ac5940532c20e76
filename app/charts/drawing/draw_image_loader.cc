// The arrow marks' images come from the skin package through the window
// kit's file lookup.
#include <string>

#include "app/charts/drawing/draw_image.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/gfx/gdiplus.h"

namespace drawing {

std::shared_ptr<Gdiplus::Image> LoadSkinImage(const wchar_t* path) {
  std::string bytes;
  if (!DuiLib::CPaintManagerUI::ReadSkinFile(path, &bytes) || bytes.empty())
    return nullptr;
  std::shared_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(bytes.data(), bytes.size()));
  if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0)
    return nullptr;
  return image;
}

}  // namespace drawing
