/*
 * Shows a multi-line text note at one anchor point, and loads and saves it with its text. Draw
 * splits the text into lines, estimates each line's width by counting character units rather than
 * measuring the font, and records the overall box. HitTest places that recorded box at the
 * anchor's present position, so it depends on an earlier Draw for the size.
 */
#include "app/charts/drawing/draw_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/charts/drawing/data_keep.h"
#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/drawing/internal/draw_record.h"

namespace {

// The note's lines: split at each carriage return; a final empty piece
// after the last one is not a line.
std::vector<std::wstring_view> SplitLines(const std::wstring& text) {
  // The views point into |text|, which must outlive them. "a\rb\r" gives "a" and "b", "a\r\rb"
  // keeps its empty middle line, and an empty text gives one empty line.
  std::vector<std::wstring_view> lines;
  std::wstring_view rest(text);
  for (;;) {
    size_t cr = rest.find(L'\r');
    if (cr == std::wstring_view::npos) {
      if (!rest.empty() || lines.empty())
        lines.push_back(rest);
      return lines;
    }
    lines.push_back(rest.substr(0, cr));
    rest.remove_prefix(cr + 1);
    if (rest.empty())
      return lines;
  }
}

// n + d of a line: its UTF-16 units plus those counted double width (a high
// byte from 0x4E to 0x9F, or a low byte below 0x20).
int LineUnits(std::wstring_view line) {
  int units = 0;
  auto count = [&units](unsigned u) {
    units += 1;
    unsigned high = (u >> 8) & 0xFF;
    if ((high >= 0x4E && high <= 0x9F) || (u & 0xFF) < 0x20)
      units += 1;
  };
  for (wchar_t c : line) {
    auto cp = static_cast<unsigned>(c);
    // Where wchar_t is 32 bits wide, a character above 0xFFFF is counted as its two surrogates, so
    // the width matches that of 16-bit text.
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      count(0xD800 + (cp >> 10));
      count(0xDC00 + (cp & 0x3FF));
    } else {
      count(cp);
    }
  }
  return units;
}

}  // namespace

CDrawText::CDrawText() {
  // Zeroing comes first so that the fields not set below, such as italic, underline and
  // escapement, are off.
  std::memset(&font_, 0, sizeof(font_));
  font_.lfHeight = 16;
  font_.lfWidth = 12;
  font_.lfWeight = FW_NORMAL;
  font_.lfCharSet = DEFAULT_CHARSET;
  std::wcscpy(font_.lfFaceName, L"宋体");
}

CDrawText::~CDrawText() = default;

bool CDrawText::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kText;
}

void CDrawText::SetText(const std::wstring& text) {
  text_ = text.substr(0, kMaxTextChars);
}

void CDrawText::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  POINT p = PixelOf(0, canvas);
  HFONT font = CreateFontIndirectW(&font_);
  HGDIOBJ old_font = SelectObject(dc, font);
  COLORREF old_color = SetTextColor(dc, color_);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  int widest = 0;
  std::vector<std::wstring_view> lines = SplitLines(text_);
  std::wstring shown;
  for (size_t k = 0; k < lines.size(); ++k) {
    // The extra unit leaves room at the right: "ab" has 2 units, so its box is 12 * 3 = 36 pixels
    // wide.
    int units = LineUnits(lines[k]) + 1;
    widest = std::max(widest, units);
    RECT r{p.x, p.y + static_cast<LONG>(k) * font_.lfHeight, p.x + font_.lfWidth * units,
           p.y + static_cast<LONG>(k + 1) * font_.lfHeight};
    // Control characters (the line feed after a carriage return) take room
    // in the box but show nothing.
    shown.clear();
    for (wchar_t c : lines[k]) {
      if (c >= 0x20)
        shown.push_back(c);
    }
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &r, DT_SINGLELINE | DT_VCENTER);
  }
  box_width_ = font_.lfWidth * widest;
  box_height_ = font_.lfHeight * static_cast<int>(lines.size());
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_color);
  // The font must leave the device context before it is deleted.
  SelectObject(dc, old_font);
  DeleteObject(font);
}

bool CDrawText::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  // The handle is written even when the position then turns out to lie outside the box.
  if (count_ < 1)
    return false;
  *handle = HitHandle(pt, canvas);
  POINT p = PixelOf(0, canvas);
  return p.x <= pt.x && pt.x <= p.x + box_width_ && p.y <= pt.y && pt.y <= p.y + box_height_;
}

int CDrawText::Keep(IDataKeep* keeper, bool save) {
  int result = CDrawBase::Keep(keeper, save);
  if (save) {
    keeper->WriteField(text_);
    return result;
  }
  if (result < 0)
    return result;
  std::wstring text;
  // The text field is read even when the base answered 0, which keeps loading in step with the one
  // text field that saving writes per note. text_ changes only when both parts are good; the
  // result is then 1, against -1 at the end of the data and 0 for a rejected note.
  FieldRead r = keeper->ReadField(&text, drawing::internal::kTextBuffer);
  if (r == FieldRead::kEnd)
    return -1;
  if (r == FieldRead::kTooLong || result == 0)
    return 0;
  text_ = std::move(text);
  return 1;
}
