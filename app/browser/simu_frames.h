// The private-fund change windows of a K-line chart's private-fund marks.
//
// SiMuFrame: the funds that newly entered and that added to the shown stock
// (type 1), or that reduced and that left (type 2), as the web API reports
// them for the mark's period. Double-clicking a fund makes the opening
// chart show that fund's holding spans and its holder-change indicator.
// SiMuPopFrame: the small window a chart shows over a fund's holding span
// (name, cost, amounts, report period).
//
// UI thread only. SiMuFrame runs for one modal run of its opener; the chart
// is not owned and outlives it.
#ifndef APP_BROWSER_SIMU_FRAMES_H_
#define APP_BROWSER_SIMU_FRAMES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"

namespace kline {
class CKLineChartPanelUI;
}

class SiMuFrame : public duilib_base::FrameBase,
                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Makes the window (880 × 483, visible) with |owner| as owner.
  SiMuFrame(HWND owner, kline::CKLineChartPanelUI* chart);
  ~SiMuFrame() override;

  void Show(int type, int showDate, int queryDate, const std::wstring& code, int16_t market);
  void RequestData();
  void OnSmChangeDetailRsp(int ok, const data_wapi_signal::GetSmChangeDetailRsp& rsp);
  void FillLists();
  // The double click on a fund's row: the chart shows its holding spans.
  void ChooseFund(DuiLib::CControlUI* row);
  // The copy menu's text: a label's text, or a layout's "name" text, of the
  // cell of |row| under |pt| (children 1 to n-1); empty when none. Opens the
  // copy menu at |pt| when |open|.
  std::wstring PickCopyText(DuiLib::CControlUI* row, POINT pt, bool open);
  // The copy menu's item: the text to the clipboard.
  void CopyText();
  const std::wstring& copy_text() const { return m_strCopyText; }

  int64_t request_id() const { return req_id_; }
  int type() const { return type_; }
  std::wstring Text(const wchar_t* name);
  int TabPage(const wchar_t* name);
  DuiLib::CListUI* List(const wchar_t* name);

  void OnClick(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  LPCTSTR GetWindowClassName() const override { return L"SiMuFrame"; }
  void InitWindow() override;

 private:
  bool OnItemNotify(void* param);
  bool OnCopyMenuNotify(void* param);
  void FillList(const wchar_t* list,
                const wchar_t* layout,
                const std::vector<data_wapi_signal::SmChangeDetailItem>& items);
  void FillSmItem(DuiLib::CControlUI* row,
                  const data_wapi_signal::SmChangeDetailItem& item,
                  int index);

  kline::CKLineChartPanelUI* chart_;  // Not owned.
  int16_t market_ = 0;
  std::wstring code_;
  int type_ = 0;
  int show_date_ = 0;
  int query_date_ = 0;
  int64_t req_id_ = 0;
  std::vector<data_wapi_signal::SmChangeDetailItem> add_, enter_, decr_, exit_;
  std::wstring m_strCopyText;
};

// The record a chart hands to SiMuPopFrame for the span under the mouse.
struct SmHolderPopInfo {
  std::string name;  // GBK
  int32_t flag = 0;
  double cost = 0;
  int64_t amount = 0;
  int32_t changeType = 0;
  int64_t changeAmount = 0;
  int32_t reportDate = 0;
};

class SiMuPopFrame : public duilib_base::FrameBase {
 public:
  // Makes the window hidden (138 × 140).
  explicit SiMuPopFrame(HWND owner);
  void SetData(const SmHolderPopInfo& info);
  std::wstring Text(const wchar_t* name);
  int m_nWidth = 138;
  int m_nHeight = 140;

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  LPCTSTR GetWindowClassName() const override { return L"SiMuPopFrame"; }
};

#endif  // APP_BROWSER_SIMU_FRAMES_H_
