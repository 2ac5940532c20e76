// CProgressUI: a label with a bar showing a value between a minimum and a
// maximum, filled from the left (or, vertical, from the bottom) with the
// fore colour or the fore image clipped to the filled part. UI thread only.
#ifndef PLATFORM_DUIKIT_PROGRESS_UI_H_
#define PLATFORM_DUIKIT_PROGRESS_UI_H_

#include "platform/duikit/label_ui.h"

namespace DuiLib {

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool bHorizontal = true);
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int nMin);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int nMax);
  int GetValue() const { return m_nValue; }
  // Clamped to [min, max].
  void SetValue(int nValue);
  DWORD GetForeColor() const { return m_dwForeColor; }
  void SetForeColor(DWORD dwColor);
  // The filled part of the item rectangle.
  RECT GetForeRect() const;

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  bool m_bHorizontal = true;
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nValue = 0;
  DWORD m_dwForeColor = 0;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_PROGRESS_UI_H_
