// The executive holding-change window of a K-line chart's executive marks:
// the stock's executive increases (type 2) or decreases (type 3) up to the
// mark's date, 50 a page from the web API, in a grid whose cells offer the
// copy menu. Only the answer of the latest page request is taken; a failed
// or stale answer changes nothing.
//
// UI thread only. The opener owns the frame for one modal run.
#ifndef APP_PANELS_HOLDERS_MANAGER_FRAME_H_
#define APP_PANELS_HOLDERS_MANAGER_FRAME_H_

#include <cstdint>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/exec_records.h"
#include "base/sigslot.h"

class CGridCtrlUI;

class ManagerFrame : public duilib_base::FrameBase,
                     public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kWidth = 880;
  static constexpr int kHeight = 529;

  // Makes the window (880 × 529 at 0, 0) owned by |owner|.
  explicit ManagerFrame(HWND owner);
  ~ManagerFrame() override;

  // The type (2 increases, 3 decreases), the mark's date (yyyymmdd) and
  // the stock; sets the title, table name and date texts.
  void SetData(int statType, int deadline, const std::wstring& code);
  // Centres the window on the screen, asks page 1 and runs modally.
  UINT ShowCentered();
  // Asks page |pageNo|; the answer of this request replaces the grid's.
  void RequestPage(int pageNo);
  void OnExecListRsp(int ok, const data_wapi_signal::GetExecListRsp& rsp);
  // A cell's right click: its text goes to the copy menu at |pt| (grid
  // window coordinates).
  void OnGridRClick(int row, int col, const std::wstring& text, POINT pt);

  int64_t request_id() const { return m_llReqId; }
  const data_wapi_signal::ListPageInfo& page_info() const { return m_pageInfo; }
  const std::wstring& copy_text() const { return m_strCopyText; }
  CGridCtrlUI* grid() const { return m_pGrid; }
  std::wstring Text(const wchar_t* name);
  bool Enabled(const wchar_t* name);
  bool Visible(const wchar_t* name);

  void OnClick(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  LPCTSTR GetWindowClassName() const override { return L"KLineManagerFrame"; }
  void InitWindow() override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

 private:
  bool OnCopyMenuNotify(void* param);

  std::wstring m_strCopyText;
  data_wapi_signal::ListPageInfo m_pageInfo;
  std::wstring m_strCode;
  int32_t m_nStatType = 0;
  int32_t m_nDeadline = 0;
  DuiLib::CControlUI* m_pTitle = nullptr;
  CGridCtrlUI* m_pGrid = nullptr;
  DuiLib::CControlUI* m_pDateLabel = nullptr;
  DuiLib::CControlUI* m_pTypeLabel = nullptr;
  DuiLib::CControlUI* m_pPageLayout = nullptr;
  DuiLib::CControlUI* m_pPageLabel = nullptr;
  DuiLib::CControlUI* m_pPageUpBtn = nullptr;
  DuiLib::CControlUI* m_pPageDownBtn = nullptr;
  int64_t m_llReqId = 0;
};

#endif  // APP_PANELS_HOLDERS_MANAGER_FRAME_H_
