// GDI calls with GDI semantics over Cairo and Pango: device contexts,
// pens, brushes, fonts, bitmaps, regions, text and block transfers.
//
// Coordinates are integer device pixels with the GDI pixel rules: FillRect
// covers [left, right) x [top, bottom), LineTo leaves out its end point,
// Rectangle and FrameRect draw the border inside the rectangle. Shapes are
// drawn without anti-aliasing so 1-pixel lines are crisp; text keeps grey
// anti-aliasing as ClearType text does.
//
// Threads: a DC and the objects selected into it belong to one thread.
// Objects may be created on one thread and handed to another before use.
// Ownership: every Create* result is released with DeleteObject (DCs with
// DeleteDC). Deleting an object that is still selected into a DC is safe: it
// is freed once the last DC lets it go. Stock objects are never freed.
#ifndef PLATFORM_GFX_GDI_H_
#define PLATFORM_GFX_GDI_H_

#include <string>

#include "platform/gfx/gdi_types.h"
#include "platform/gfx/internal/gdi_handles.h"
#include "platform/gfx/rect_util.h"

// Handle types. Every object handle converts to HGDIOBJ.
struct HDC__;
using HGDIOBJ = GdiObject*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HDC = HDC__*;

// Device contexts. CreateCompatibleDC makes a memory DC holding a 1 x 1
// bitmap until another bitmap is selected. |hdc| may be null.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);

// Objects.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontW(int height,
                  int width,
                  int escapement,
                  int orientation,
                  int weight,
                  DWORD italic,
                  DWORD underline,
                  DWORD strike_out,
                  DWORD charset,
                  DWORD out_precision,
                  DWORD clip_precision,
                  DWORD quality,
                  DWORD pitch_and_family,
                  const wchar_t* face);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
// A bitmap whose pixels are opaque (RGB, alpha ignored), black at first.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL DeleteObject(HGDIOBJ obj);
// Fills a BITMAP (for a bitmap) or a LOGFONTW (for a font); returns the bytes
// written, 0 when |size| is too small or the object is of another kind.
int GetObjectW(HGDIOBJ obj, int size, void* out);
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;

// DC state.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int SetPolyFillMode(HDC hdc, int mode);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* out);

// Shapes (pen outline, brush interior).
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, POINT* out);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// The stored colour of a pixel; CLR_INVALID outside the bitmap or the clip.
COLORREF GetPixel(HDC hdc, int x, int y);

// Text. DrawTextW returns the text height (with DT_VCENTER / DT_BOTTOM the
// offset from rect->top to the bottom of the drawn text), 0 on failure.
// |count| -1 means a zero-terminated text.
int DrawTextW(HDC hdc, const wchar_t* text, int count, RECT* rect, UINT format);
BOOL TextOutW(HDC hdc, int x, int y, const wchar_t* text, int count);
BOOL GetTextExtentPoint32W(HDC hdc, const wchar_t* text, int count, SIZE* out);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* out);

// Regions (device coordinates).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// Combines |a| and |b| into |dest| (which must exist); returns the region kind.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* out);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);

// Clipping. SelectClipRgn copies |rgn| (device coordinates); null clears the
// clip. IntersectClipRect and ExcludeClipRect take logical coordinates.
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* out);
// Copies the DC's clip into |rgn|: 1 when the DC has a clip, 0 when none.
int GetClipRgn(HDC hdc, HRGN rgn);

// Block transfers. PatBlt fills a rectangle by PATCOPY (the selected
// brush), DSTINVERT (inverts the pixels, as InvertRect), BLACKNESS or
// WHITENESS; other codes return FALSE. BitBlt supports SRCCOPY, SRCINVERT,
// DSTINVERT, PATCOPY, BLACKNESS and WHITENESS; other codes return FALSE.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC src,
                int sx,
                int sy,
                int swidth,
                int sheight,
                DWORD rop);
// AlphaBlend: AC_SRC_ALPHA means the source holds premultiplied alpha;
// without it the source is taken as opaque. Returns FALSE for empty or
// out-of-bitmap source rectangles, as GDI does.
BOOL AlphaBlend(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC src,
                int sx,
                int sy,
                int swidth,
                int sheight,
                BLENDFUNCTION blend);

#endif  // PLATFORM_GFX_GDI_H_
