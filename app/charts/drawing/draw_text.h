// CDrawText: type 54 "ot9_text", a text note whose top-left corner is its
// one point. Lines are separated by carriage returns; the note keeps the
// box it last drew, which HitTest uses.
#ifndef APP_CHARTS_DRAWING_DRAW_TEXT_H_
#define APP_CHARTS_DRAWING_DRAW_TEXT_H_

#include <string>

#include "app/charts/drawing/draw_base.h"

class CDrawText : public CDrawBase {
 public:
  // The longest note: the file's text buffer less its terminating zero.
  static constexpr size_t kMaxTextChars = 10239;

  CDrawText();
  ~CDrawText() override;

  // Line k of n characters (d of them double width) in the box
  // (x, y + k * lfHeight, x + lfWidth * (n + d + 1), + lfHeight).
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // Inside the box; the handle is HitHandle's.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  int GetPointCount() override { return 1; }
  // The base fields, then the text as one more field.
  int Keep(IDataKeep* keeper, bool save) override;
  bool ImplementsType(int type) const override;

  const std::wstring& text() const { return text_; }
  // Takes at most kMaxTextChars characters of |text|.
  void SetText(const std::wstring& text);
  const LOGFONTW& font() const { return font_; }
  int box_width() const { return box_width_; }
  int box_height() const { return box_height_; }

 private:
  std::wstring text_;
  LOGFONTW font_;
  int box_width_ = 0;
  int box_height_ = 0;
};

#endif  // APP_CHARTS_DRAWING_DRAW_TEXT_H_
