// CDPI: a window's DPI scale as a percentage (96 DPI = 100). Values are
// scaled as value * scale / 100, rounded to the nearest pixel. Value type.
#ifndef PLATFORM_DUIKIT_DPI_H_
#define PLATFORM_DUIKIT_DPI_H_

#include "platform/winc/types.h"

namespace DuiLib {

class CDPI {
 public:
  int GetDPI() const { return scale_ * 96 / 100; }
  int GetScale() const { return scale_; }
  void SetScale(int dpi) { scale_ = dpi > 0 ? (dpi * 100 + 48) / 96 : 100; }
  void SetScalePercent(int percent) { scale_ = percent > 0 ? percent : 100; }
  int Scale(int value) const {
    if (scale_ == 100)
      return value;
    long long v = static_cast<long long>(value) * scale_;
    return static_cast<int>(v >= 0 ? (v + 50) / 100 : -((-v + 50) / 100));
  }
  int ScaleBack(int value) const {
    if (scale_ == 100)
      return value;
    long long v = static_cast<long long>(value) * 100;
    return static_cast<int>(v >= 0 ? (v + scale_ / 2) / scale_ : -((-v + scale_ / 2) / scale_));
  }
  void Scale(RECT* rc) const {
    rc->left = Scale(rc->left);
    rc->top = Scale(rc->top);
    rc->right = Scale(rc->right);
    rc->bottom = Scale(rc->bottom);
  }
  void Scale(SIZE* sz) const {
    sz->cx = Scale(sz->cx);
    sz->cy = Scale(sz->cy);
  }
  void ScaleBack(RECT* rc) const {
    rc->left = ScaleBack(rc->left);
    rc->top = ScaleBack(rc->top);
    rc->right = ScaleBack(rc->right);
    rc->bottom = ScaleBack(rc->bottom);
  }

 private:
  int scale_ = 100;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_DPI_H_
