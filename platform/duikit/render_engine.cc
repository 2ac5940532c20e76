#include "platform/duikit/render_engine.h"

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "platform/duikit/markup_text.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/gfx/area_fill.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/image_cache.h"
#include "platform/gfx/nine_slice.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace DuiLib {

std::wstring EscapeMarkup(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'{')
      out += L"{{}";
    else if (c == L'<')
      out += L"{<}";
    else
      out += c;
  }
  return out;
}
namespace {

// Reads one 'value' or "value" after |pos| (which points at the quote).
bool ReadQuoted(const std::wstring& s, size_t* pos, std::wstring* out) {
  if (*pos >= s.size())
    return false;
  wchar_t q = s[*pos];
  if (q != L'\'' && q != L'"')
    return false;
  size_t end = s.find(q, *pos + 1);
  if (end == std::wstring::npos)
    return false;
  *out = s.substr(*pos + 1, end - *pos - 1);
  *pos = end + 1;
  return true;
}

void ParseImageAttributes(TDrawInfo* info, const std::wstring& s) {
  size_t pos = 0;
  while (pos < s.size()) {
    while (pos < s.size() && (s[pos] == L' ' || s[pos] == L'\t' || s[pos] == L','))
      ++pos;
    size_t eq = s.find(L'=', pos);
    if (eq == std::wstring::npos)
      break;
    std::wstring key = s.substr(pos, eq - pos);
    while (!key.empty() && key.back() == L' ')
      key.pop_back();
    pos = eq + 1;
    while (pos < s.size() && s[pos] == L' ')
      ++pos;
    std::wstring value;
    if (!ReadQuoted(s, &pos, &value))
      break;
    const wchar_t* k = key.c_str();
    if (EqualNoCase(k, L"file") || EqualNoCase(k, L"res")) {
      info->sImageName = value.c_str();
    } else if (EqualNoCase(k, L"restype")) {
      info->sResType = value.c_str();
    } else if (EqualNoCase(k, L"dest")) {
      info->rcDest = ParseRect(value.c_str());
      info->bHasDest = true;
    } else if (EqualNoCase(k, L"source")) {
      info->rcSource = ParseRect(value.c_str());
      info->bHasSource = true;
    } else if (EqualNoCase(k, L"corner")) {
      info->rcCorner = ParseRect(value.c_str());
    } else if (EqualNoCase(k, L"mask")) {
      info->dwMask = ParseColor(value.c_str());
    } else if (EqualNoCase(k, L"fade")) {
      info->uFade =
          static_cast<BYTE>(std::clamp(std::wcstol(value.c_str(), nullptr, 10), 0L, 255L));
    } else if (EqualNoCase(k, L"hole")) {
      info->bHole = ParseBool(value.c_str());
    } else if (EqualNoCase(k, L"xtiled")) {
      info->bTiledX = ParseBool(value.c_str());
    } else if (EqualNoCase(k, L"ytiled")) {
      info->bTiledY = ParseBool(value.c_str());
    }
  }
}

Gdiplus::Color ToGdiplus(DWORD argb) {
  return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

}  // namespace

void TDrawInfo::Parse(LPCTSTR pStrImage, LPCTSTR pStrModify) {
  sDrawString = pStrImage;
  std::wstring s = pStrImage ? pStrImage : L"";
  if (s.find(L'=') == std::wstring::npos) {
    sImageName = s.c_str();
  } else {
    ParseImageAttributes(this, s);
  }
  if (pStrModify && *pStrModify)
    ParseImageAttributes(this, pStrModify);
}

namespace {
bool ReadImageBytes(LPCTSTR name, std::string* bytes) {
  if (CPaintManagerUI::ReadSkinFile(name, bytes))
    return true;
  // An absolute path outside the skin.
  return sysapi::ReadFileToString(sysapi::NativePath(name), bytes) && !bytes->empty();
}
}  // namespace

Gdiplus::Image* CRenderEngine::GetSkinImage(LPCTSTR path) {
  if (!path || !*path)
    return nullptr;
  std::wstring key = L"skin:";
  for (const wchar_t* p = path; *p; ++p)
    key += *p == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(*p));
  std::wstring name = path;
  return gfx::ImageCache::Get(
      key, [&name](std::string* bytes) { return ReadImageBytes(name.c_str(), bytes); });
}

TImageInfo* CRenderEngine::LoadImage(LPCTSTR bitmap, LPCTSTR type, DWORD mask) {
  if (!bitmap || !*bitmap)
    return nullptr;
  std::string bytes;
  if (!ReadImageBytes(bitmap, &bytes))
    return nullptr;
  HBITMAP hbmp = gfx::LoadBitmapFromMemory(bytes.data(), bytes.size());
  if (!hbmp)
    return nullptr;
  BITMAP bm{};
  GetObjectW(hbmp, sizeof(bm), &bm);
  if (mask) {
    // Pixels of the mask colour become transparent.
    cairo_surface_t* s = gfx::GetBitmapSurface(hbmp);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < bm.bmHeight; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < bm.bmWidth; ++x) {
        if ((row[x] & 0x00FFFFFF) == (mask & 0x00FFFFFF))
          row[x] = 0;
      }
    }
    cairo_surface_mark_dirty(s);
  }
  auto* info = new TImageInfo;
  info->hBitmap = hbmp;
  info->nX = bm.bmWidth;
  info->nY = bm.bmHeight;
  info->bAlpha = true;
  info->dwMask = mask;
  info->sResType = type;
  return info;
}

void CRenderEngine::FreeImage(TImageInfo* bitmap, bool bDelete) {
  if (!bitmap)
    return;
  if (bitmap->hBitmap)
    DeleteObject(bitmap->hBitmap);
  bitmap->hBitmap = nullptr;
  if (bDelete)
    delete bitmap;
}

void CRenderEngine::DrawImage(HDC hDC,
                              HBITMAP hBitmap,
                              const RECT& rc,
                              const RECT& rcPaint,
                              const RECT& rcBmpPart,
                              const RECT& rcCorners,
                              bool bAlpha,
                              BYTE uFade,
                              bool hole,
                              bool xtiled,
                              bool ytiled) {
  if (!hDC || !hBitmap)
    return;
  RECT rcTemp;
  if (!IntersectRect(&rcTemp, &rc, &rcPaint))
    return;
  if (!xtiled && !ytiled) {
    gfx::DrawNineSlice(hDC, hBitmap, rc, rcBmpPart, rcCorners, uFade, hole);
    return;
  }
  // Tiled: repeat the source part at its own size along the tiled axes.
  int pw = rcBmpPart.right - rcBmpPart.left;
  int ph = rcBmpPart.bottom - rcBmpPart.top;
  if (pw <= 0 || ph <= 0)
    return;
  int save = SaveDC(hDC);
  IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
  int stepx = xtiled ? pw : rc.right - rc.left;
  int stepy = ytiled ? ph : rc.bottom - rc.top;
  for (int y = rc.top; y < rc.bottom; y += stepy) {
    for (int x = rc.left; x < rc.right; x += stepx) {
      RECT d{x, y, x + stepx, y + stepy};
      gfx::DrawNineSlice(hDC, hBitmap, d, rcBmpPart, RECT{0, 0, 0, 0}, uFade, false);
    }
  }
  RestoreDC(hDC, save);
}

bool CRenderEngine::DrawImageInfo(HDC hDC,
                                  CPaintManagerUI* pManager,
                                  const RECT& rcItem,
                                  const RECT& rcPaint,
                                  const TDrawInfo* pDrawInfo) {
  if (!pManager || !pDrawInfo || pDrawInfo->sImageName.IsEmpty())
    return false;
  const TImageInfo* data =
      pManager->GetImageEx(pDrawInfo->sImageName, pDrawInfo->sResType, pDrawInfo->dwMask);
  if (!data || !data->hBitmap)
    return false;
  RECT rcDest = rcItem;
  if (pDrawInfo->bHasDest) {
    RECT d = pDrawInfo->rcDest;
    pManager->GetDPIObj()->Scale(&d);
    rcDest = RECT{rcItem.left + d.left, rcItem.top + d.top, rcItem.left + d.right,
                  rcItem.top + d.bottom};
    if (rcDest.right > rcItem.right)
      rcDest.right = rcItem.right;
    if (rcDest.bottom > rcItem.bottom)
      rcDest.bottom = rcItem.bottom;
  }
  RECT rcSource{0, 0, data->nX, data->nY};
  if (pDrawInfo->bHasSource) {
    rcSource = pDrawInfo->rcSource;
    if (rcSource.right > data->nX)
      rcSource.right = data->nX;
    if (rcSource.bottom > data->nY)
      rcSource.bottom = data->nY;
  }
  RECT rcCorner = pDrawInfo->rcCorner;
  DrawImage(hDC, data->hBitmap, rcDest, rcPaint, rcSource, rcCorner, data->bAlpha, pDrawInfo->uFade,
            pDrawInfo->bHole, pDrawInfo->bTiledX, pDrawInfo->bTiledY);
  return true;
}

bool CRenderEngine::DrawImageString(HDC hDC,
                                    CPaintManagerUI* pManager,
                                    const RECT& rcItem,
                                    const RECT& rcPaint,
                                    LPCTSTR pStrImage,
                                    LPCTSTR pStrModify) {
  if (!pManager || !pStrImage || !*pStrImage)
    return false;
  const TDrawInfo* info = pManager->GetDrawInfo(pStrImage, pStrModify);
  return DrawImageInfo(hDC, pManager, rcItem, rcPaint, info);
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  if (!hDC || (color >> 24) == 0 || IsRectEmpty(&rc))
    return;
  if ((color >> 24) == 0xFF) {
    HBRUSH brush = CreateSolidBrush(ToColorRef(color));
    FillRect(hDC, &rc, brush);
    DeleteObject(brush);
    return;
  }
  // Translucent: blended straight into an image target, else through a
  // Graphics (the same pixels either way).
  if (gfx::BlendSolidRect(hDC, rc, ToGdiplus(color).GetValue()))
    return;
  Gdiplus::Graphics g(hDC);
  Gdiplus::SolidBrush brush(ToGdiplus(color));
  g.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                  static_cast<INT>(rc.right - rc.left), static_cast<INT>(rc.bottom - rc.top));
}

void CRenderEngine::DrawGradient(HDC hDC,
                                 const RECT& rc,
                                 DWORD dwFirst,
                                 DWORD dwSecond,
                                 bool bVertical,
                                 int nSteps) {
  if (!hDC || IsRectEmpty(&rc))
    return;
  Gdiplus::Graphics g(hDC);
  Gdiplus::Rect r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  Gdiplus::LinearGradientBrush brush(
      r, ToGdiplus(dwFirst), ToGdiplus(dwSecond),
      bVertical ? Gdiplus::LinearGradientModeVertical : Gdiplus::LinearGradientModeHorizontal);
  g.FillRectangle(&brush, r);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
  if (!hDC || nSize <= 0)
    return;
  HPEN pen = CreatePen(nStyle, nSize, ToColorRef(dwPenColor));
  HGDIOBJ old = SelectObject(hDC, pen);
  MoveToEx(hDC, rc.left, rc.top, nullptr);
  LineTo(hDC, rc.right, rc.bottom);
  SelectObject(hDC, old);
  DeleteObject(pen);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
  if (!hDC || nSize <= 0 || IsRectEmpty(&rc))
    return;
  // Filled bands keep the border inside the rectangle at any width.
  DWORD c = dwPenColor | ((dwPenColor >> 24) == 0 ? 0xFF000000 : 0);
  DrawColor(hDC, RECT{rc.left, rc.top, rc.right, std::min<LONG>(rc.top + nSize, rc.bottom)}, c);
  DrawColor(hDC, RECT{rc.left, std::max<LONG>(rc.bottom - nSize, rc.top), rc.right, rc.bottom}, c);
  DrawColor(hDC, RECT{rc.left, rc.top, std::min<LONG>(rc.left + nSize, rc.right), rc.bottom}, c);
  DrawColor(hDC, RECT{std::max<LONG>(rc.right - nSize, rc.left), rc.top, rc.right, rc.bottom}, c);
}

void CRenderEngine::DrawRoundRect(HDC hDC,
                                  const RECT& rc,
                                  int width,
                                  int height,
                                  int nSize,
                                  DWORD dwPenColor,
                                  int nStyle) {
  if (!hDC || nSize <= 0)
    return;
  HPEN pen = CreatePen(nStyle, nSize, ToColorRef(dwPenColor));
  HGDIOBJ old_pen = SelectObject(hDC, pen);
  HGDIOBJ old_brush = SelectObject(hDC, GetStockObject(NULL_BRUSH));
  RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
  SelectObject(hDC, old_brush);
  SelectObject(hDC, old_pen);
  DeleteObject(pen);
}

void CRenderEngine::DrawText(HDC hDC,
                             CPaintManagerUI* pManager,
                             RECT& rc,
                             LPCTSTR pstrText,
                             DWORD dwTextColor,
                             int iFont,
                             UINT uStyle) {
  if (!hDC || !pstrText || !pManager)
    return;
  SetBkMode(hDC, TRANSPARENT);
  SetTextColor(hDC, ToColorRef(dwTextColor));
  HGDIOBJ old = SelectObject(hDC, pManager->GetFont(iFont));
  DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
  SelectObject(hDC, old);
}

SIZE CRenderEngine::GetTextSize(HDC hDC,
                                CPaintManagerUI* pManager,
                                LPCTSTR pstrText,
                                int iFont,
                                UINT uStyle) {
  SIZE size{0, 0};
  if (!pManager || !pstrText)
    return size;
  if (!hDC)
    hDC = pManager->GetPaintDC();
  HGDIOBJ old = SelectObject(hDC, pManager->GetFont(iFont));
  GetTextExtentPoint32W(hDC, pstrText, static_cast<int>(wcslen(pstrText)), &size);
  SelectObject(hDC, old);
  return size;
}

namespace {

// One state of the markup walk.
struct HtmlState {
  int font;
  DWORD color;
  bool bold = false;
  bool underline = false;
};

struct HtmlRun {
  std::wstring text;  // Empty for an image or a space.
  HFONT font = nullptr;
  DWORD color = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  const TImageInfo* image = nullptr;
  RECT image_part{0, 0, 0, 0};  // The part of |image| drawn.
  int link = -1;
};

// "{i name}" or "{i name count index}": the image split into |count| equal
// parts side by side, of which part |index| is shown.
struct ImageTag {
  std::wstring name;
  int count = 1;
  int index = 0;
};

ImageTag ParseImageTag(const std::wstring& arg_in) {
  // Blanks after the name ("{i a.png }") are no part of it.
  const size_t used = arg_in.find_last_not_of(L' ');
  const std::wstring arg = used == std::wstring::npos ? std::wstring() : arg_in.substr(0, used + 1);
  ImageTag tag;
  tag.name = arg;
  const size_t last = arg.find_last_of(L' ');
  if (last == std::wstring::npos)
    return tag;
  const size_t prev = arg.find_last_of(L' ', last - 1);
  if (prev == std::wstring::npos || prev == 0)
    return tag;
  wchar_t* end = nullptr;
  const long count = std::wcstol(arg.c_str() + prev + 1, &end, 10);
  if (end != arg.c_str() + last || count < 1)
    return tag;
  const long index = std::wcstol(arg.c_str() + last + 1, &end, 10);
  if (*end != L'\0' || index < 0 || index >= count)
    return tag;
  tag.name = arg.substr(0, prev);
  tag.count = static_cast<int>(count);
  tag.index = static_cast<int>(index);
  return tag;
}

HFONT VariantFont(std::map<std::pair<HFONT, int>, HFONT>* cache,
                  HFONT base,
                  bool bold,
                  bool underline) {
  if (!bold && !underline)
    return base;
  int key = (bold ? 1 : 0) | (underline ? 2 : 0);
  auto it = cache->find({base, key});
  if (it != cache->end())
    return it->second;
  LOGFONTW lf{};
  GetObjectW(base, sizeof(lf), &lf);
  if (bold)
    lf.lfWeight = FW_BOLD;
  if (underline)
    lf.lfUnderline = TRUE;
  HFONT f = CreateFontIndirectW(&lf);
  (*cache)[{base, key}] = f;
  return f;
}

}  // namespace

void CRenderEngine::DrawHtmlText(HDC hDC,
                                 CPaintManagerUI* pManager,
                                 RECT& rc,
                                 LPCTSTR pstrText,
                                 DWORD dwTextColor,
                                 RECT* prcLinks,
                                 CDuiString* sLinks,
                                 int& nLinkRects,
                                 int iFont,
                                 UINT uStyle) {
  int max_links = nLinkRects;
  nLinkRects = 0;
  if (!pManager || !pstrText)
    return;
  if (!hDC)
    hDC = pManager->GetPaintDC();
  const bool calc = (uStyle & DT_CALCRECT) != 0;
  const bool single = (uStyle & DT_SINGLELINE) != 0;
  const int width = rc.right - rc.left;
  std::map<std::pair<HFONT, int>, HFONT> fonts;
  std::vector<HtmlState> stack{{iFont, dwTextColor}};
  std::vector<HtmlRun> runs;
  std::vector<int> line_heights;
  std::vector<int> line_widths;
  int x = 0, y = 0, line_h = 0;
  int cur_link = -1;
  auto state = [&]() -> HtmlState& { return stack.back(); };
  auto font_of = [&]() {
    return VariantFont(&fonts, pManager->GetFont(state().font), state().bold, state().underline);
  };
  auto new_line = [&]() {
    TEXTMETRICW tm{};
    HGDIOBJ old = SelectObject(hDC, font_of());
    GetTextMetricsW(hDC, &tm);
    SelectObject(hDC, old);
    if (line_h == 0)
      line_h = tm.tmHeight;
    line_heights.push_back(line_h);
    line_widths.push_back(x);
    y += line_h;
    x = 0;
    line_h = 0;
  };
  auto add_text = [&](const std::wstring& t) {
    HFONT f = font_of();
    HGDIOBJ old = SelectObject(hDC, f);
    size_t start = 0;
    while (start < t.size()) {
      size_t n = t.size() - start;
      SIZE sz{0, 0};
      GetTextExtentPoint32W(hDC, t.c_str() + start, static_cast<int>(n), &sz);
      if (!single && width > 0 && x + sz.cx > width) {
        // Wrap: take as many characters as fit (at least one on an empty line).
        size_t fit = 0;
        for (size_t k = 1; k <= n; ++k) {
          SIZE s2{0, 0};
          GetTextExtentPoint32W(hDC, t.c_str() + start, static_cast<int>(k), &s2);
          if (x + s2.cx > width)
            break;
          fit = k;
        }
        if (fit == 0 && x == 0)
          fit = 1;
        if (fit == 0) {
          new_line();
          continue;
        }
        n = fit;
        GetTextExtentPoint32W(hDC, t.c_str() + start, static_cast<int>(n), &sz);
      }
      HtmlRun run;
      run.text = t.substr(start, n);
      run.font = f;
      run.color = state().color;
      run.x = x;
      run.y = static_cast<int>(line_heights.size());
      run.cx = sz.cx;
      run.cy = sz.cy;
      run.link = cur_link;
      runs.push_back(run);
      x += sz.cx;
      line_h = std::max<int>(line_h, sz.cy);
      start += n;
      if (start < t.size())
        new_line();
    }
    SelectObject(hDC, old);
  };

  std::wstring text = pstrText;
  std::wstring pending;
  std::vector<CDuiString> link_targets;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'{' || c == L'<') {
      wchar_t close = c == L'{' ? L'}' : L'>';
      size_t end = text.find(close, i + 1);
      if (end != std::wstring::npos) {
        std::wstring tag = text.substr(i + 1, end - i - 1);
        bool known = true;
        std::wstring name = tag.substr(0, tag.find(L' '));
        std::wstring arg = tag.size() > name.size() ? tag.substr(name.size() + 1) : L"";
        if (name == L"f" || name == L"c" || name == L"b" || name == L"u" || name == L"a") {
          if (!pending.empty())
            add_text(pending), pending.clear();
          HtmlState s = state();
          if (name == L"f")
            s.font = static_cast<int>(std::wcstol(arg.c_str(), nullptr, 10));
          else if (name == L"c")
            s.color = ParseColor(arg.c_str()) | 0xFF000000;
          else if (name == L"b")
            s.bold = true;
          else if (name == L"u")
            s.underline = true;
          else {
            s.color = pManager->GetDefaultLinkFontColor();
            cur_link = static_cast<int>(link_targets.size());
            link_targets.push_back(arg.c_str());
          }
          stack.push_back(s);
        } else if (name == L"/f" || name == L"/c" || name == L"/b" || name == L"/u" ||
                   name == L"/a") {
          if (!pending.empty())
            add_text(pending), pending.clear();
          if (stack.size() > 1)
            stack.pop_back();
          if (name == L"/a")
            cur_link = -1;
        } else if (name == L"{" || name == L"<") {
          pending += name;  // an escaped character (EscapeMarkup)
        } else if (name == L"n") {
          if (!pending.empty())
            add_text(pending), pending.clear();
          if (!single)
            new_line();
        } else if (name == L"x") {
          if (!pending.empty())
            add_text(pending), pending.clear();
          x += static_cast<int>(std::wcstol(arg.c_str(), nullptr, 10));
        } else if (name == L"i") {
          if (!pending.empty())
            add_text(pending), pending.clear();
          const ImageTag image_tag = ParseImageTag(arg);
          const TImageInfo* img = pManager->GetImage(image_tag.name.c_str());
          if (img) {
            HtmlRun run;
            run.image = img;
            const int part = img->nX / image_tag.count;
            run.image_part = RECT{part * image_tag.index, 0, part * (image_tag.index + 1), img->nY};
            run.x = x;
            run.y = static_cast<int>(line_heights.size());
            run.cx = part;
            run.cy = img->nY;
            run.link = cur_link;
            runs.push_back(run);
            x += part;
            line_h = std::max(line_h, img->nY);
          }
        } else {
          known = false;
        }
        if (known) {
          i = end;
          continue;
        }
      }
    }
    if (c == L'\n' && !single) {
      if (!pending.empty())
        add_text(pending), pending.clear();
      new_line();
      continue;
    }
    if (c != L'\r')
      pending += c;
  }
  if (!pending.empty())
    add_text(pending);
  if (x > 0 || line_h > 0 || line_heights.empty())
    new_line();

  int total_w = 0;
  for (int w : line_widths)
    total_w = std::max(total_w, w);
  int total_h = y;
  if (calc) {
    rc.right = rc.left + (width > 0 ? std::min(total_w, width) : total_w);
    if (width <= 0)
      rc.right = rc.left + total_w;
    rc.bottom = rc.top + total_h;
  }
  // Line tops and horizontal offsets.
  std::vector<int> tops(line_heights.size(), 0);
  for (size_t l = 1; l < tops.size(); ++l)
    tops[l] = tops[l - 1] + line_heights[l - 1];
  int dy = 0;
  if (uStyle & DT_VCENTER)
    dy = ((rc.bottom - rc.top) - total_h) / 2;
  else if (uStyle & DT_BOTTOM)
    dy = (rc.bottom - rc.top) - total_h;
  std::vector<RECT> link_rects;
  std::vector<CDuiString> link_names;
  if (!calc) {
    SetBkMode(hDC, TRANSPARENT);
  }
  for (const HtmlRun& run : runs) {
    int line = run.y;
    int dx = 0;
    if (uStyle & DT_CENTER)
      dx = (width - line_widths[line]) / 2;
    else if (uStyle & DT_RIGHT)
      dx = width - line_widths[line];
    int px = rc.left + dx + run.x;
    int py = rc.top + dy + tops[line] + (line_heights[line] - run.cy);
    RECT r{px, py, px + run.cx, py + run.cy};
    if (run.link >= 0 && static_cast<int>(link_rects.size()) < max_links) {
      link_rects.push_back(r);
      link_names.push_back(link_targets[run.link]);
    }
    if (calc)
      continue;
    if (run.image) {
      DrawImage(hDC, run.image->hBitmap, r, r, run.image_part, RECT{0, 0, 0, 0}, true);
    } else {
      HGDIOBJ old = SelectObject(hDC, run.font);
      SetTextColor(hDC, ToColorRef(run.color));
      TextOutW(hDC, px, py, run.text.c_str(), static_cast<int>(run.text.size()));
      SelectObject(hDC, old);
    }
  }
  for (size_t k = 0; k < link_rects.size(); ++k) {
    if (prcLinks)
      prcLinks[k] = link_rects[k];
    if (sLinks)
      sLinks[k] = link_names[k];
  }
  nLinkRects = static_cast<int>(link_rects.size());
  for (auto& entry : fonts)
    DeleteObject(entry.second);
}

}  // namespace DuiLib
