/*
 * Measures a text in device pixels with the label's own font, turns the result back into design
 * pixels and holds it between one line and the line limit.
 */
#include "app/panels/decision/internal/label_fit.h"

#include <algorithm>

#include "platform/duikit/duilib.h"

namespace decision {

int FitLabelHeight(DuiLib::CPaintManagerUI* pm,
                   DuiLib::CControlUI* control,
                   const std::wstring& text,
                   int width,
                   int max_lines) {
  auto* label = dynamic_cast<DuiLib::CLabelUI*>(control);
  if (!label)
    return 0;
  const int scale = pm && pm->GetScale() > 0 ? pm->GetScale() : 100;
  const int font = label->GetFont();
  int line = 16;
  int height = 0;
  HDC dc = pm ? pm->GetPaintDC() : nullptr;
  if (pm && dc && pm->GetFontInfo(font)) {
    RECT one{0, 0, 9999, 9999};
    DuiLib::CRenderEngine::DrawText(dc, pm, one, L"Ay", 0, font, DT_CALCRECT | DT_SINGLELINE);
    line = std::max(1, static_cast<int>((one.bottom - one.top) * 100 / scale));
    if (!text.empty()) {
      // At scale 150 a width of 300 is measured as 450, and a measured height of 60 is returned as
      // 40.
      RECT all{0, 0, width * scale / 100, 9999};
      const UINT style = label->GetTextStyle() &
                         ~(DT_SINGLELINE | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
      DuiLib::CRenderEngine::DrawText(dc, pm, all, text.c_str(), 0, font, style | DT_CALCRECT);
      height = static_cast<int>((all.bottom - all.top) * 100 / scale);
    }
  }
  // With lines of 20 and a limit of 2, a text of 70 gets 40; an empty text, height 0, gets 20.
  const int h = std::min(max_lines * line, std::max(height, line));
  label->SetFixedHeight(h);
  return h;
}

}  // namespace decision
