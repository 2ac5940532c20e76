// CControlUI: the base of every control of a window's tree. It keeps the
// control's place (rectangle, fixed size, padding, float position), its
// looks (colours, images, border), its state (visible, enabled, focused)
// and its event sources, draws its layers and answers hit tests.
//
// UI thread only. A control is owned by its parent container (or, for the
// root, by the paint manager); the manager and parent pointers are back
// references, not owned.
#ifndef PLATFORM_DUIKIT_CONTROL_UI_H_
#define PLATFORM_DUIKIT_CONTROL_UI_H_

#include <map>
#include <string>

#include "platform/duikit/delegate.h"
#include "platform/duikit/ui_defs.h"

namespace DuiLib {

using FINDCONTROLPROC = CControlUI* (*)(CControlUI*, void*);

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  virtual const CDuiString& GetName() const;
  virtual void SetName(LPCTSTR pstrName);
  virtual LPCTSTR GetClass() const;
  // The object for an interface name (kDuiInterface... names, any case);
  // null when the control has no such part.
  virtual LPVOID GetInterface(LPCTSTR pstrName);
  virtual UINT GetControlFlags() const;
  virtual bool Activate();
  virtual CPaintManagerUI* GetManager() const;
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
  virtual CControlUI* GetParent() const;

  // Text. A text that names an id of the text table ("IDR_...") reads as
  // the table's text.
  virtual CDuiString GetText() const;
  virtual void SetText(LPCTSTR pstrText);
  CDuiString GetRawText() const { return m_sText; }

  // Looks.
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD dwBackColor);
  DWORD GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(DWORD dwBackColor);
  DWORD GetBkColor3() const { return m_dwBackColor3; }
  void SetBkColor3(DWORD dwBackColor);
  LPCTSTR GetBkImage() const { return m_sBkImage; }
  void SetBkImage(LPCTSTR pStrImage);
  LPCTSTR GetForeImage() const { return m_sForeImage; }
  void SetForeImage(LPCTSTR pStrImage);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD dwBorderColor);
  DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
  void SetFocusBorderColor(DWORD dwBorderColor);
  bool IsColorHSL() const { return false; }
  // Border width (scaled).
  int GetBorderSize() const;
  void SetBorderSize(int nSize);
  void SetBorderSize(RECT rc);
  // The per-side border widths (unscaled) the rectangle form set.
  RECT GetBorderRect() const { return m_rcBorderSize; }
  SIZE GetBorderRound() const;
  void SetBorderRound(SIZE cxyRound);
  bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);

  // Place.
  virtual const RECT& GetPos() const;
  virtual RECT GetRelativePos() const;
  virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
  virtual void Move(SIZE szOffset, bool bNeedInvalidate = true);
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual int GetX() const;
  virtual int GetY() const;
  // Padding and sizes are stored unscaled and read scaled by the DPI.
  virtual RECT GetPadding() const;
  virtual void SetPadding(RECT rcPadding);
  virtual SIZE GetFixedXY() const;
  virtual void SetFixedXY(SIZE szXY);
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  // The float position: offsets of the left-top and right-bottom edges from
  // the parent's left-top, unscaled.
  RECT GetFloatPos() const { return m_rcFloat; }
  void SetFloatPos(RECT rc);
  // The float position as fractions of the parent's rectangle: each edge
  // at left/right of its width and top/bottom of its height (0 .. 1). Set,
  // it makes the control float and places it in place of the float
  // position, so it keeps its share when the parent is resized; a zero
  // rectangle (0, 0, 0, 0) leaves the control no room. The attribute
  // "floatpercent" takes "left,top,right,bottom".
  struct TPercentInfo {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
  };
  void SetFloatPercent(TPercentInfo info);
  void ClearFloatPercent();
  bool HasFloatPercent() const { return m_bFloatPercent; }
  TPercentInfo GetFloatPercent() const { return m_piFloatPercent; }

  // Tooltip, cursor, user data, tag.
  virtual CDuiString GetToolTip() const;
  virtual void SetToolTip(LPCTSTR pstrText);
  virtual void SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
  virtual int GetToolTipWidth() const { return m_nTooltipWidth; }
  virtual const CDuiString& GetUserData() const { return m_sUserData; }
  virtual void SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
  virtual UINT_PTR GetTag() const { return m_pTag; }
  virtual void SetTag(UINT_PTR pTag) { m_pTag = pTag; }
  // Named texts a window keeps on a control (set again replaces); an
  // absent name reads as null.
  void AddCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  LPCTSTR GetCustomAttribute(LPCTSTR pstrName) const;
  bool IsContextMenuUsed() const { return m_bMenuUsed; }
  void SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }
  CDuiString GetCursor() const { return m_sCursor; }
  void SetCursor(LPCTSTR cursor) { m_sCursor = cursor; }

  // State. IsVisible() is the effective visibility: the control's own flag
  // and that of its ancestors. Changes of it send "visibleseted".
  virtual bool IsVisible() const;
  bool IsOwnVisible() const { return m_bVisible; }
  virtual void SetVisible(bool bVisible = true);
  // Called by the parent when its own effective visibility changes.
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool bEnable = true);
  virtual bool IsMouseEnabled() const;
  virtual void SetMouseEnabled(bool bEnable = true);
  virtual bool IsKeyboardEnabled() const;
  virtual void SetKeyboardEnabled(bool bEnable = true);
  virtual bool IsFocused() const;
  virtual void SetFocus();
  virtual bool IsFloat() const;
  virtual void SetFloat(bool bFloat = true);

  // Virtual window name; an empty name means that of the nearest ancestor.
  virtual CDuiString GetVirtualWnd() const;
  virtual void SetVirtualWnd(LPCTSTR pstrValue);

  virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate();
  void NeedParentUpdate();
  DWORD GetAdjustColor(DWORD dwColor) const { return dwColor; }

  virtual void Init();
  virtual void DoInit();
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);

  virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  // Applies a list written as: name="value" name2="value2" ...
  CControlUI* ApplyAttributeList(LPCTSTR pstrList);

  virtual SIZE EstimateSize(SIZE szAvailable);

  // Paints the control's layers meeting |rcPaint|; false stops the parent's
  // painting of later siblings (never, here).
  virtual bool Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr);
  virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);
  virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

  // Scales an unscaled pixel value by the manager's DPI (identity without
  // a manager).
  int Scale(int value) const;
  RECT ScaleRect(RECT rc) const;
  SIZE ScaleSize(SIZE sz) const;

  CEventSource OnInit;
  CEventSource OnDestroy;
  CEventSource OnSize;
  CEventSource OnEvent;
  CEventSource OnNotify;
  CEventSource OnPaint;

 protected:
  // Sends "visibleseted" when the effective visibility moved from |before|.
  void NotifyVisibilityChange(bool before);

  CPaintManagerUI* m_pManager = nullptr;  // Not owned.
  CControlUI* m_pParent = nullptr;        // Not owned.
  CDuiString m_sVirtualWnd;
  CDuiString m_sName;
  bool m_bUpdateNeeded = true;
  bool m_bMenuUsed = false;
  bool m_bAsyncNotify = false;
  RECT m_rcItem{0, 0, 0, 0};
  RECT m_rcPadding{0, 0, 0, 0};
  SIZE m_cXY{0, 0};
  SIZE m_cxyFixed{0, 0};
  SIZE m_cxyMin{0, 0};
  SIZE m_cxyMax{9999, 9999};
  RECT m_rcFloat{0, 0, 0, 0};
  TPercentInfo m_piFloatPercent;
  bool m_bFloatPercent = false;
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  bool m_bSetPos = false;
  CDuiString m_sText;
  CDuiString m_sToolTip;
  CDuiString m_sUserData;
  CDuiString m_sCursor;
  UINT_PTR m_pTag = 0;
  std::map<std::wstring, std::wstring> m_customAttributes;
  int m_nTooltipWidth = 300;
  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBackColor3 = 0;
  CDuiString m_sBkImage;
  CDuiString m_sForeImage;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  int m_nBorderSize = 0;
  RECT m_rcBorderSize{0, 0, 0, 0};
  SIZE m_cxyBorderRound{0, 0};
  RECT m_rcPaint{0, 0, 0, 0};
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_CONTROL_UI_H_
