// KLine_ZBSet: the modeless window that shows an indicator's name and help
// text, for the K-line and the time-sharing charts. At most one exists: a
// new explanation replaces the old window. Escape does not close it.
//
// UI thread only. The window deletes the instance when it is destroyed.
#ifndef APP_CHARTS_ZB_SET_WND_H_
#define APP_CHARTS_ZB_SET_WND_H_

#include <string>

#include "app/charts/host_popup.h"
#include "app/duilib_base/frame_base.h"

class KLine_ZBSet : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 200;

  // Null |parent|: the current window or null. Otherwise any current
  // window is destroyed and a new, hidden one made for |parent|.
  static KLine_ZBSet* GetInstance(HWND parent);
  static KLine_ZBSet* Current();
  static void DestroyInstance();

  // Fills the title (digits removed, then the skin's title text) and the
  // content, centres the window and shows it without activation.
  void ShowText(const std::wstring& title, const std::wstring& content);
  const std::wstring& title() const { return m_strTitle; }
  const std::wstring& content() const { return m_strContent; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("frame_layout\\zb_tip_frame.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("KLine_ZBSet"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  friend class HostPopup<KLine_ZBSet>;
  KLine_ZBSet() = default;
  ~KLine_ZBSet() override = default;
  bool HasWindow() const;

  std::wstring m_strTitle;
  std::wstring m_strContent;
};

#endif  // APP_CHARTS_ZB_SET_WND_H_
