// MarketMineWarningFrame: the small window in which the user sets a stock's
// price alerts (an upper and a lower price, a day's rise and fall ratio,
// each optional). Shown for a stock it displays the stock's code, name,
// price and change ratio, reads the alerts stored for it into its four
// fields, checks the input as it is typed and on OK saves the four values;
// it hides itself once the service accepted them. An answer that does not
// come within the answer time-out (30 s by default) enables the controls
// again with the retry tip. One instance serves the main window, which it
// follows when that one is hidden and shown again; it never takes the
// activation (typed letters go on to the main window).
//
// UI thread only; the HTTP exchanges run on the web API client's pool and
// their answers come back as signals on the UI thread.
#ifndef APP_PANELS_WATCHLIST_MARKET_MINE_WARNING_FRAME_H_
#define APP_PANELS_WATCHLIST_MARKET_MINE_WARNING_FRAME_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

namespace DuiLib {
class CEditUI;
class CLabelUI;
class CTabLayoutUI;
}  // namespace DuiLib

class MarketMineWarningFrame : public duilib_base::FrameBase,
                               public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr UINT_PTR kTimeoutTimer = 73121;
  static constexpr const wchar_t* kLayout =
      L"frame_layout/market_mine_warning_frame/market_mine_warning_frame.xml";
  // Queues a built request: |save| true for the save, false for the read
  // (tests replace it; the program queues the web API client's tasks).
  using Sender = std::function<void(const HttpRequestInfo&, bool save)>;

  explicit MarketMineWarningFrame(HWND owner);
  ~MarketMineWarningFrame() override;

  // Makes the (hidden) window; Show makes it when needed.
  bool CreateFrameWindow();
  // Shows the window for (market, code) without activating it: the stock's
  // texts, a read of its stored alerts, empty fields, idle tip.
  void Show(int16_t market, const std::string& gbk_code);
  void Hide();

  // A positive decimal number with at least one non-zero digit.
  static bool MatchesPattern(const std::wstring& text);
  // The price and ratio texts of the stock line and their colours.
  static void PriceText(double price, double change, std::wstring* text, std::wstring* colour);
  static void RatioText(double price, double ratio, std::wstring* text, std::wstring* colour);

  void SetSender(Sender sender) { sender_ = std::move(sender); }
  void SetAnswerTimeout(std::chrono::milliseconds t) { timeout_ = t; }

  // ---- Steps (message map and tests) ----
  void UpdateOkState();
  void Validate(const std::wstring& sender_name);
  void Submit();
  void ClearField(const std::wstring& button_name);
  void OnUpdateRsp(int success, const data_wapi_signal::UpdateMineMonitorWarningRsp& rsp);
  void OnReadRsp(int success, const data_wapi_signal::SetMineMonitorWarningRsp& rsp);
  void OnAnswerTimeout();
  void OnMainFrameState(int state, HWND hwnd);

  // ---- State (tests) ----
  int tip_page() const;
  std::wstring tip() const;
  bool ok_enabled() const;
  bool controls_enabled() const;
  std::wstring field(const wchar_t* name) const;
  void set_field(const wchar_t* name, const std::wstring& text);
  std::wstring label(const wchar_t* name) const;
  int64_t pending_update_id() const { return pending_update_id_; }
  int64_t pending_read_id() const { return pending_read_id_; }
  const std::string& code() const { return code_; }
  HWND owner() const { return owner_; }
  bool follow_minimised() const { return follow_minimised_; }

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("MarketMineWarningFrame"); }
  DuiLib::CDuiString GetSkinFile() override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  LRESULT OnKeyDown(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  virtual void OnTextChanged(DuiLib::TNotifyUI& msg);

 private:
  void ShowStock(int16_t market, const std::string& gbk_code);
  void ReadAlerts();
  void SetTipPage(int page);
  void EnableControls(bool on);
  bool HasEdits() const;
  bool EditFocused() const;
  void SetOkEnabled(bool on);
  DuiLib::CEditUI* EditOf(const wchar_t* name) const;

  int16_t market_ = -1;
  std::string code_;
  std::string name_;
  bool follow_minimised_ = false;
  int64_t pending_update_id_ = 0;
  int64_t pending_read_id_ = 0;
  HWND owner_;
  DuiLib::CEditUI* high_edit_ = nullptr;
  DuiLib::CEditUI* low_edit_ = nullptr;
  DuiLib::CEditUI* up_edit_ = nullptr;
  DuiLib::CEditUI* down_edit_ = nullptr;
  DuiLib::CTabLayoutUI* tip_tab_ = nullptr;
  DuiLib::CLabelUI* tip_label_ = nullptr;
  DuiLib::CControlUI* ok_button_ = nullptr;
  DuiLib::CControlUI* cancel_button_ = nullptr;
  DuiLib::CControlUI* close_button_ = nullptr;
  Sender sender_;
  std::chrono::milliseconds timeout_;
};

#endif  // APP_PANELS_WATCHLIST_MARKET_MINE_WARNING_FRAME_H_
