// CButtonUI: a label that can be pressed: state images (normal, hot,
// pushed, focused, disabled), state text and background colours, and a
// "click" notification when the button is released over itself (or on
// Space/Return while focused). UI thread only.
#ifndef PLATFORM_DUIKIT_BUTTON_UI_H_
#define PLATFORM_DUIKIT_BUTTON_UI_H_

#include "platform/duikit/label_ui.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

  UINT GetButtonState() const { return m_uButtonState; }
  const CDuiString& GetNormalImage() const { return m_sNormalImage; }
  const CDuiString& GetHotImage() const { return m_sHotImage; }
  void SetNormalImage(LPCTSTR s) {
    m_sNormalImage = s;
    Invalidate();
  }
  void SetHotImage(LPCTSTR s) {
    m_sHotImage = s;
    Invalidate();
  }
  void SetPushedImage(LPCTSTR s) {
    m_sPushedImage = s;
    Invalidate();
  }
  void SetFocusedImage(LPCTSTR s) {
    m_sFocusedImage = s;
    Invalidate();
  }
  void SetDisabledImage(LPCTSTR s) {
    m_sDisabledImage = s;
    Invalidate();
  }
  void SetHotBkColor(DWORD c) {
    m_dwHotBkColor = c;
    Invalidate();
  }
  void SetHotTextColor(DWORD c) {
    m_dwHotTextColor = c;
    Invalidate();
  }
  void SetPushedTextColor(DWORD c) {
    m_dwPushedTextColor = c;
    Invalidate();
  }
  void SetFocusedTextColor(DWORD c) {
    m_dwFocusedTextColor = c;
    Invalidate();
  }

 protected:
  UINT m_uButtonState = 0;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sHotForeImage;
  CDuiString m_sPushedImage;
  CDuiString m_sPushedForeImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_BUTTON_UI_H_
