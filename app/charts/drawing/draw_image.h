// CDrawImage: the arrow marks, types 55 "ot9_arrowUp" (the skin image
// "draw_layout\images\red.png") and 56 "ot9_arrowDown" ("green.png"),
// drawn at their own size with the top edge's middle at the point.
#ifndef APP_CHARTS_DRAWING_DRAW_IMAGE_H_
#define APP_CHARTS_DRAWING_DRAW_IMAGE_H_

#include <memory>

#include "app/charts/drawing/draw_base.h"

namespace Gdiplus {
class Image;
}

namespace drawing {
// The skin image at |path| through the window kit's loader; null when it
// cannot be read or decoded.
std::shared_ptr<Gdiplus::Image> LoadSkinImage(const wchar_t* path);
}  // namespace drawing

class CDrawImage : public CDrawBase {
 public:
  CDrawImage();
  ~CDrawImage() override;

  // Loads the mark's image and sets the nominal size 10 by 12.
  int OnCreate() override;
  // Draws the image, when one is loaded, with its top-left corner at
  // (x - width / 2, y).
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // The nominal box grown by 5 pixels on every side; the handle is -1.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  int GetPointCount() override { return 1; }
  bool ImplementsType(int type) const override;

  bool has_image() const { return image_ != nullptr; }
  int image_width() const { return width_px_; }
  int image_height() const { return height_px_; }

 private:
  std::shared_ptr<Gdiplus::Image> image_;
  int width_px_ = 10;
  int height_px_ = 12;
};

#endif  // APP_CHARTS_DRAWING_DRAW_IMAGE_H_
