// PERewardFrame: the return distribution of one fund, a borderless pop-up
// below the "btn_reward" button: six buckets of the fund's investments by
// return (asked of the web API), the loss and profit counts and their date,
// the fund's summary figures and its five first industries as a pie with a
// legend. It closes itself when it loses activation and deletes itself with
// its window, telling its opener first (the closed callback).
//
// UI thread only.
#ifndef APP_PANELS_PRIVATE_FUNDS_PE_REWARD_FRAME_H_
#define APP_PANELS_PRIVATE_FUNDS_PE_REWARD_FRAME_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"

class CBarChartUI;
class CChartPieUI;

class PERewardFrame : public duilib_base::FrameBase,
                      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  struct PieSlice {
    std::wstring text;
    double value = 0;
    DWORD colour = 0;
  };
  static constexpr DWORD kPalette[5] = {0xFF2C6BD4, 0xFFF1A329, 0xFFF54932, 0xFFAC11DE, 0xFF12CAC4};

  // A new hidden frame owned by its window (null when the window fails).
  static PERewardFrame* Make(HWND parent);

  void SetHolderData(const data_wapi_signal::CirHolderData& data);
  void set_on_closed(std::function<void()> done) { on_closed_ = std::move(done); }
  void SetDpi(int dpi) { m_pm.SetDPI(dpi); }
  void ShowAt(int x, int y, int cx, int cy);
  void ResetLabels();
  void ResetCharts();
  void ShowSummary();
  void OnReturnInvestList(int ok, const data_wapi_signal::GetCirHolderReturnInvestListRsp& rsp);

  int64_t pending_request_id() const { return request_id_; }
  const std::vector<PieSlice>& slices() const { return slices_; }
  CBarChartUI* bar_chart() const { return bars_; }
  CChartPieUI* pie() const { return pie_; }
  std::wstring Text(const wchar_t* name);

  int holderId = -1;
  int companyId = -1;
  int productsId = -1;
  int holderLinksType = -1;
  data_wapi_signal::CirHolderData summary;

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void InitWindow() override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  PERewardFrame() = default;
  void SetBars(const int counts[6], double maximum);

  std::function<void()> on_closed_;
  int64_t request_id_ = 0;
  std::vector<PieSlice> slices_;
  DuiLib::CControlUI* bar_area_ = nullptr;
  CBarChartUI* bars_ = nullptr;
  CChartPieUI* pie_ = nullptr;
};

namespace private_funds {

// Opens the return distribution of |data| below |button| (above it when it
// would leave the screen): *|frame| is made on first use and forgotten when
// it closes, while |alive| (the view's) still holds. |data| gives the
// fields one by one (holderId, companyId, productsId, holderLinksType, the
// counts, rates, amounts and industries).
void ShowRewardBelow(DuiLib::CControlUI* button,
                     PERewardFrame** frame,
                     const std::weak_ptr<bool>& alive,
                     const data_wapi_signal::CirHolderData& data);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_PE_REWARD_FRAME_H_
