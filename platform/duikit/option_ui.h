// COptionUI: a button that stays selected: a check box without a group, a
// radio button within a group of the paint manager (selecting one clears
// the others). Selection changes send "selectchanged". UI thread only.
#ifndef PLATFORM_DUIKIT_OPTION_UI_H_
#define PLATFORM_DUIKIT_OPTION_UI_H_

#include "platform/duikit/button_ui.h"

namespace DuiLib {

class COptionUI : public CButtonUI {
 public:
  COptionUI();
  ~COptionUI() override;
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;

  LPCTSTR GetGroup() const { return m_sGroupName; }
  // Moves the option to group |pStrGroupName| (empty: no group).
  void SetGroup(LPCTSTR pStrGroupName = nullptr);
  bool IsSelected() const { return m_bSelected; }
  // |bTriggerEvent| false changes the state without "selectchanged".
  virtual void Selected(bool bSelected, bool bTriggerEvent = true);

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  bool m_bSelected = false;
  CDuiString m_sGroupName;
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwSelectedTextColor = 0;
  CDuiString m_sSelectedImage;
  CDuiString m_sSelectedHotImage;
  CDuiString m_sSelectedForeImage;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_OPTION_UI_H_
