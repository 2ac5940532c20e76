// Fuzz target of the drawing files: any bytes as a drawing file's content.
// Loads them under the record rules, paints and hit-tests whatever loaded
// (every shape a file can build must be safe to draw), then saves and loads
// the result again: a saved drawing must load back with the same shapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/charts/drawing/draw_manager.h"
#include "app/charts/tests/support/draw_surface.h"
#include "app/charts/tests/support/linear_rect_map.h"

namespace {

LinearMapSpec FuzzSpec() {
  LinearMapSpec spec;
  spec.first = 20240102;
  spec.bars = 40;
  spec.pane = RECT{0, 0, 320, 200};
  return spec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LinearRectMap map(FuzzSpec());
  static DrawSurface surface(320, 200);
  std::string saved;
  CDrawManager manager(&map);
  manager.keeper()->set_committer([&saved](const std::string&, std::string_view bytes) {
    saved.assign(bytes);
    return true;
  });
  manager.SetStock(1, L"600000", 0);  // No such file: an empty drawing.
  manager.LoadContent(std::string_view(reinterpret_cast<const char*>(data), size));
  const size_t loaded = manager.shapes().size();
  manager.Draw(surface.dc(), map.pane());
  for (int y = 5; y < 200; y += 37) {
    for (int x = 3; x < 320; x += 53) {
      int handle = 0;
      manager.HitTestShapes(POINT{x, y}, &handle);
      manager.SelectAt(x, y);
    }
  }
  if (!manager.shapes().empty()) {
    manager.SetSelected(manager.shapes()[0].get());
    manager.shapes()[0]->MoveBy(4, 3, &manager);
    manager.Draw(surface.dc(), map.pane());
  }
  manager.SetDirty();
  if (!manager.Save())
    std::abort();
  manager.LoadContent(saved);
  if (manager.shapes().size() != loaded)
    std::abort();  // A saved drawing lost shapes on the way back.
  return 0;
}
