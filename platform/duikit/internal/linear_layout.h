// The layout shared by CHorizontalLayoutUI and CVerticalLayoutUI: children
// stacked along one axis. Children with a fixed extent on that axis keep it
// (within their min/max); the others share what is left evenly, the last
// one taking the remainder. Across the axis a child fills the box unless it
// has a fixed extent, which is then aligned. UI thread only.
#ifndef PLATFORM_DUIKIT_INTERNAL_LINEAR_LAYOUT_H_
#define PLATFORM_DUIKIT_INTERNAL_LINEAR_LAYOUT_H_

#include <functional>
#include <vector>

#include "platform/duikit/control_ui.h"

namespace DuiLib::internal {

struct LinearLayoutParams {
  bool horizontal = true;      // Stacking axis: x when true, y otherwise.
  RECT inner{};                // The box less its inset.
  int cross_scroll_range = 0;  // Scroll range of the bar across the axis.
  POINT scroll{0, 0};          // Scroll positions of the visible bars.
  int child_padding = 0;
  // Where the stack sits on the axis when nothing stretches, and where a
  // fixed-extent child sits across it.
  bool main_center = false;
  bool main_end = false;
  bool cross_center = false;
  bool cross_end = false;
};

// Places the visible children of |items|; |set_float| places a floating
// child by its index. Returns the extent the children need on the axis.
int LayoutLinear(const std::vector<CControlUI*>& items,
                 const LinearLayoutParams& p,
                 const std::function<void(int)>& set_float);

}  // namespace DuiLib::internal

#endif  // PLATFORM_DUIKIT_INTERNAL_LINEAR_LAYOUT_H_
