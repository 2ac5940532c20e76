// Helpers of the layout and widget tests: the module's layout classes
// registered with the kit's factory, and the rectangle of a control as a
// comparable value.
#ifndef APP_CONTROLS_TESTS_LAYOUT_TEST_UTIL_H_
#define APP_CONTROLS_TESTS_LAYOUT_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <ostream>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/test_util.h"

namespace layouts_test {

inline void RegisterLayouts() {
  for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses())
    DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
}

struct Box {
  int l, t, r, b;
  bool operator==(const Box& o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{" << b.l << "," << b.t << "," << b.r << "," << b.b << "}";
}
inline Box BoxOf(const DuiLib::CControlUI* c) {
  const RECT& r = c->GetPos();
  return Box{r.left, r.top, r.right, r.bottom};
}

// A scene whose layout may use this module's layout classes.
class LayoutScene : public charts_test::Scene {
 public:
  LayoutScene(int w, int h, const std::wstring& body, int scale = 100)
      : charts_test::Scene((RegisterLayouts(), w), h, body, scale) {}
};

}  // namespace layouts_test

#endif  // APP_CONTROLS_TESTS_LAYOUT_TEST_UTIL_H_
