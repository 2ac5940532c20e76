// CRenderEngine: the kit's drawing helpers over platform/gfx: skin images
// (nine-slice corners, fade, source and destination parts), colours with
// alpha, gradients, lines, rectangles, rounded rectangles, plain text and
// the markup text used by labels with "showhtml".
//
// Markup: {f n} font n, {c #RRGGBB} or {c #AARRGGBB} colour, {b} bold,
// {u} underline, {i image} an image ({i image n m}: part m of the image cut
// into n equal parts side by side), {x n} n pixels of space, {n} line
// break, {a}..{/a} or {a target}..{/a} a link; every opening tag but {i},
// {x} and {n} ends with its {/tag}. Text outside tags is drawn as is.
//
// Static functions; call them on the thread that owns the DC.
#ifndef PLATFORM_DUIKIT_RENDER_ENGINE_H_
#define PLATFORM_DUIKIT_RENDER_ENGINE_H_

#include "platform/duikit/ui_defs.h"

namespace Gdiplus {
class Image;
}

namespace DuiLib {

struct TImageInfo;

// The parsed form of an image attribute string:
// "file='a.png' source='l,t,r,b' dest='l,t,r,b' corner='l,t,r,b' fade='128'
//  hole='true' xtiled='true' ytiled='true' mask='#FFFF00FF'" or a bare path.
struct TDrawInfo {
  CDuiString sDrawString;
  CDuiString sImageName;
  CDuiString sResType;
  RECT rcDest{0, 0, 0, 0};    // Unscaled; all zero = the whole item.
  RECT rcSource{0, 0, 0, 0};  // All zero = the whole bitmap.
  RECT rcCorner{0, 0, 0, 0};
  DWORD dwMask = 0;
  BYTE uFade = 255;
  bool bHole = false;
  bool bTiledX = false;
  bool bTiledY = false;
  bool bHasDest = false;
  bool bHasSource = false;

  void Parse(LPCTSTR pStrImage, LPCTSTR pStrModify);
};

class CRenderEngine {
 public:
  // Decodes a skin image (package, resource folder, then an absolute path).
  // The caller owns the result (FreeImage). Null when it cannot be read.
  static TImageInfo* LoadImage(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0);
  static void FreeImage(TImageInfo* bitmap, bool bDelete = true);
  // The GDI+ image of a skin file (package, resource folder, then an
  // absolute path), decoded on the first request and kept by
  // gfx::ImageCache under the name ignoring case and "\" or "/"; null
  // when it cannot be read. Not owned: valid until the cache is cleared.
  static Gdiplus::Image* GetSkinImage(LPCTSTR path);

  static void DrawImage(HDC hDC,
                        HBITMAP hBitmap,
                        const RECT& rc,
                        const RECT& rcPaint,
                        const RECT& rcBmpPart,
                        const RECT& rcCorners,
                        bool bAlpha,
                        BYTE uFade = 255,
                        bool hole = false,
                        bool xtiled = false,
                        bool ytiled = false);
  // Draws |pStrImage| (an attribute string) in |rcItem|; false when the
  // image could not be loaded.
  static bool DrawImageString(HDC hDC,
                              CPaintManagerUI* pManager,
                              const RECT& rcItem,
                              const RECT& rcPaint,
                              LPCTSTR pStrImage,
                              LPCTSTR pStrModify = nullptr);
  static bool DrawImageInfo(HDC hDC,
                            CPaintManagerUI* pManager,
                            const RECT& rcItem,
                            const RECT& rcPaint,
                            const TDrawInfo* pDrawInfo);

  // Colours are ARGB (0xAARRGGBB).
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  static void DrawGradient(HDC hDC,
                           const RECT& rc,
                           DWORD dwFirst,
                           DWORD dwSecond,
                           bool bVertical,
                           int nSteps);
  static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = 0);
  static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = 0);
  static void DrawRoundRect(HDC hDC,
                            const RECT& rc,
                            int width,
                            int height,
                            int nSize,
                            DWORD dwPenColor,
                            int nStyle = 0);
  static void DrawText(HDC hDC,
                       CPaintManagerUI* pManager,
                       RECT& rc,
                       LPCTSTR pstrText,
                       DWORD dwTextColor,
                       int iFont,
                       UINT uStyle);
  // Markup text. Link rectangles and targets go to |prcLinks|/|sLinks| (at
  // most |nLinkRects| entries; the count found is written back). With
  // DT_CALCRECT nothing is drawn and |rc| receives the needed size.
  static void DrawHtmlText(HDC hDC,
                           CPaintManagerUI* pManager,
                           RECT& rc,
                           LPCTSTR pstrText,
                           DWORD dwTextColor,
                           RECT* prcLinks,
                           CDuiString* sLinks,
                           int& nLinkRects,
                           int iFont,
                           UINT uStyle);
  static SIZE GetTextSize(HDC hDC,
                          CPaintManagerUI* pManager,
                          LPCTSTR pstrText,
                          int iFont,
                          UINT uStyle);
  // COLORREF of an ARGB colour.
  static COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  }
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_RENDER_ENGINE_H_
