// The charts' hint windows, one each per process, created on first use and
// never taking the focus: CKToolTip (a dark box with word-wrapped text,
// 220 pixels wide), CColorToolTip (one line of text pieces in their own
// colours) and CCustomMarketTrendToolTip (content from its skin layout).
// Callers place them (SetWindowPos without resizing) and hide them.
//
// Setting the same text or pieces again neither resizes nor repaints.
// UI thread only.
#ifndef APP_CHARTS_CHART_TOOLTIP_H_
#define APP_CHARTS_CHART_TOOLTIP_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/duikit/duilib.h"

class CKToolTip : public DuiLib::WindowImplBase {
 public:
  static CKToolTip* GetInstance(HWND owner);
  // Destroys the instance and its window (the program's end, tests).
  static void DestroyInstance();

  virtual void DrawContent(HDC dc);
  virtual void SetText(const DuiLib::CDuiString& text);
  virtual void Resize();
  void Show();
  int width() const { return m_nWidth; }
  int height() const { return m_nHeight; }
  int paints() const { return m_nPaints; }
  const std::wstring& text() const { return m_strText; }

 protected:
  CKToolTip() = default;

 public:
  ~CKToolTip() override = default;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  DuiLib::CDuiString GetSkinFile() override { return _T("fxtinfo\\ktooltip.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("KToolTip"); }
  bool HasWindow() const;
  // The tip in |slot|: made on first use, with a window owned by |owner|
  // and titled with its class name.
  template <typename T>
  static T* InstanceIn(T*& slot, HWND owner);
  HFONT MakeFont() const;
  // Runs |measure| on a window DC with the tip's font selected.
  template <typename Measure>
  void WithFont(Measure measure);

  std::wstring m_strFontFace = L"微软雅黑";
  int32_t m_nFontHeight = -13;
  uint32_t m_clrBack = 0xF22A2D40;
  uint32_t m_clrText = 0xFFFFFFFF;
  uint32_t m_clrBorder = 0xFF414663;
  std::wstring m_strText;
  int32_t m_nWidth = 0, m_nHeight = 0;
  RECT m_rcClient{0, 0, 0, 0};
  int m_nPaints = 0;

  void PaintNow();
};

struct ColorTipItem {
  std::wstring text;
  int32_t color = 0;  // 0xRRGGBB
  bool operator==(const ColorTipItem&) const = default;
};

class CColorToolTip : public CKToolTip {
 public:
  static CColorToolTip* GetInstance(HWND owner);
  static void DestroyInstance();
  void DrawContent(HDC dc) override;
  void SetItems(const std::vector<ColorTipItem>& items);

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("ColorToolTip"); }

 public:
  ~CColorToolTip() override = default;

 private:
  friend class CKToolTip;  // InstanceIn makes it
  CColorToolTip() = default;
  std::vector<ColorTipItem> m_vecItems;
};

class CCustomMarketTrendToolTip : public DuiLib::WindowImplBase {
 public:
  static CCustomMarketTrendToolTip* GetInstance(HWND owner);
  static void DestroyInstance();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("fxtinfo\\customMarket_tooltip.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("CustomMarketTrendToolTip"); }

 public:
  ~CCustomMarketTrendToolTip() override = default;

 private:
  CCustomMarketTrendToolTip() = default;
};

#endif  // APP_CHARTS_CHART_TOOLTIP_H_
