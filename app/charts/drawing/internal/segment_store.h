// The fixed store of drawn segments that the grids and channels keep for
// their hit tests: a paint appends what it draws until the store is full.
#ifndef APP_CHARTS_DRAWING_INTERNAL_SEGMENT_STORE_H_
#define APP_CHARTS_DRAWING_INTERNAL_SEGMENT_STORE_H_

#include "app/charts/drawing/internal/shape_geometry.h"

namespace drawing::internal {

template <int kCapacity>
class SegmentStore {
 public:
  static constexpr int kMax = kCapacity;

  void Clear() { count_ = 0; }
  // Appends |seg| while there is room; false when the store is full.
  // |*repeat| tells whether it falls on the segment before it (the same
  // pixels, which need no second paint).
  bool Add(const Seg& seg, bool* repeat) {
    if (count_ >= kCapacity)
      return false;
    const Seg* last = count_ > 0 ? &segs_[count_ - 1] : nullptr;
    *repeat =
        last &&
        ((last->x1 == seg.x1 && last->y1 == seg.y1 && last->x2 == seg.x2 && last->y2 == seg.y2) ||
         (last->x1 == seg.x2 && last->y1 == seg.y2 && last->x2 == seg.x1 && last->y2 == seg.y1));
    segs_[count_++] = seg;
    return true;
  }
  // True when |pt| lies within |limit| pixels of a stored segment.
  bool Near(POINT pt, double limit) const {
    for (int i = 0; i < count_; ++i) {
      if (NearSegment(pt, segs_[i], limit))
        return true;
    }
    return false;
  }
  int count() const { return count_; }
  const Seg& operator[](int i) const { return segs_[i]; }

 private:
  Seg segs_[kCapacity];
  int count_ = 0;
};

}  // namespace drawing::internal

#endif  // APP_CHARTS_DRAWING_INTERNAL_SEGMENT_STORE_H_
