// Paints a drawing file over a linear chart mapping into a PNG, headless.
//   draw_render --file <x.draw> --map linear:... --png <out.png>
//               [--skin <VSKARes.zip>] [--select <index>]
// The map's text form is LinearRectMap's (app/charts/tests/support). The
// skin package gives the arrow marks their images (default: VSKARes.zip
// in the build's bin folder). --select marks that shape's points as the
// selection does. Prints one line per shape: its tool name, points and the
// lines its paint drew. Exit code 0 on success.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/tests/support/draw_surface.h"
#include "app/charts/tests/support/linear_rect_map.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s --file <x.draw> --map linear:... --png <out.png> [--skin <zip>] "
               "[--select <index>]\n",
               self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file, map_text = "linear:", png, skin = VSKA_DEFAULT_SKIN;
  int select = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--file")
      file = argv[i + 1];
    else if (flag == "--map")
      map_text = argv[i + 1];
    else if (flag == "--png")
      png = argv[i + 1];
    else if (flag == "--skin")
      skin = argv[i + 1];
    else if (flag == "--select")
      select = std::atoi(argv[i + 1]);
    else
      return Usage(argv[0]);
  }
  if (file.empty() || png.empty() || argc % 2 == 0)
    return Usage(argv[0]);
  LinearMapSpec spec;
  if (!LinearRectMap::Parse(map_text, &spec)) {
    std::fprintf(stderr, "draw_render | bad map: %s\n", map_text.c_str());
    return 2;
  }
  std::string skin_bytes;
  if (ReadFile(skin, &skin_bytes) && !skin_bytes.empty())
    DuiLib::CPaintManagerUI::SetResourceZip(skin_bytes.data(),
                                            static_cast<unsigned>(skin_bytes.size()));
  else
    std::fprintf(stderr, "draw_render | no skin package at %s: arrow marks stay empty\n",
                 skin.c_str());
  std::string content;
  if (!ReadFile(file, &content)) {
    std::fprintf(stderr, "draw_render | cannot read %s\n", file.c_str());
    return 1;
  }

  int rc = 1;
  {
    LinearRectMap map(spec);
    CDrawManager manager(&map);
    manager.LoadContent(content);
    if (select >= 0 && select < static_cast<int>(manager.shapes().size()))
      manager.SetSelected(manager.shapes()[select].get());

    const RECT& pane = spec.pane;
    DrawSurface surface(pane.right + pane.left, pane.bottom + pane.top);
    surface.Fill(RGB(16, 18, 22));
    manager.Draw(surface.dc(), pane);

    for (size_t i = 0; i < manager.shapes().size(); ++i) {
      const CDrawBase& shape = *manager.shapes()[i];
      std::wstring name;
      ToolIdToName(shape.type(), &name);
      std::printf("%2zu %-18s points %3d  lines %4d\n", i, sysapi::WideToUtf8(name).c_str(),
                  shape.count(), shape.segments_drawn());
    }
    if (surface.WritePng(png))
      rc = 0;
    else
      std::fprintf(stderr, "draw_render | cannot write %s\n", png.c_str());
  }
  DuiLib::CPaintManagerUI::Term();
  return rc;
}
