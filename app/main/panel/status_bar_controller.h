// The main panel's status bar: MainPanelStatusModel subscribes the six
// index quotes while the quote connection is up and hands answers and
// connection changes to its handler; MainPanelStatusController builds the
// pages of index buttons in the ticker container
// ("simple_dapan_zhishu_layout"), rolls them on the container's timers,
// shows the connection state and drives the reconnection window.
//
// Threads: UI thread only (the data center's signals are emitted there).
// Ownership: the main panel owns model and controller; the controls belong
// to their layouts and outlive the controller's use of them.
#ifndef APP_MAIN_PANEL_STATUS_BAR_CONTROLLER_H_
#define APP_MAIN_PANEL_STATUS_BAR_CONTROLLER_H_

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/panel/reconnection_frame.h"
#include "app/main/services/reconnection_frame_state.h"
#include "app/main/services/status_bar.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/duikit/duilib.h"

class MainPanelStatusModel : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  class IDataChangedHandler {
   public:
    virtual ~IDataChangedHandler() = default;
    virtual void OnDataChanged(const std::vector<data_center::StockHqRecord>& records,
                               bool flag) = 0;
    // 0 connected, 1 disconnected, 2 connecting.
    virtual void OnNetConnectChanged(int status) = 0;
    virtual void OnTradingStateChanged(int state) = 0;
    // The newest A-share item of a stock-watching answer.
    virtual void OnStockWatchingItem(const data_center::structs::TickRecord& item) = 0;
  };

  MainPanelStatusModel();
  ~MainPanelStatusModel() override;

  void SetHandler(IDataChangedHandler* handler) { handler_ = handler; }
  void RegistDataCb();
  void UnRegistDataCb();
  bool RequestZhishuData();
  bool StopRequestZhishuData();
  // Whether the subscription is held under the quote connection's current
  // login (the data center counts it and the server pushes it).
  bool active() const { return Live(index_); }
  // The stock-watching feed: the market alerts of the pseudo-security
  // "888001" (market 9), pushed as its ticks.
  bool RequestStockWatching();
  bool StopStockWatching();
  bool watching() const { return Live(watching_); }

  void OnHQInfoCallback(const data_center::structs::RegStockHq_ans& ans,
                        const data_center::structs::RegStockHq_req& req,
                        const data_center::structs::ResultMsg& msg);
  void OnNetStatusChangedCb(const data_center::structs::NetStatus& status);
  // Answers of the pseudo-security only: searched from the last item back
  // for the first A share, which goes to the handler.
  void OnTickDataCallback(const data_center::structs::GetTickData_ans& ans,
                          const data_center::structs::GetTickData_req& req,
                          const data_center::structs::ResultMsg& msg);
  // The trading state of the index segment (status type 2).
  void OnMarketStatusCallback(const data_center::structs::RegMarketStatus_ans& ans,
                              const data_center::structs::RegMarketStatus_req& req,
                              const data_center::structs::ResultMsg& msg);
  // The main window's state: minimised or hidden (0, 3) stops the
  // subscription, restored (1, 2) requests it again. Other windows' states
  // are ignored.
  void SetMainWindow(HWND hwnd) { main_window_ = hwnd; }
  void OnMainWindowState(int state, HWND hwnd);
  int trading_state() const { return trading_state_; }

 private:
  data_center::structs::RegStockHq_req Request(int32_t operation) const;
  data_center::structs::RegStockHq_req WatchingRequest(int32_t operation) const;

  // A subscription and the login of the quote connection it was counted
  // under.
  struct Held {
    bool on = false;
    uint64_t login = 0;
  };
  static bool Live(const Held& held);
  static bool Subscribe(const data_center::structs::RegStockHq_req& req,
                        int32_t* req_id,
                        Held* held);
  static bool Cancel(const data_center::structs::RegStockHq_req& req, int32_t req_id, Held* held);

  IDataChangedHandler* handler_ = nullptr;  // not owned
  Held index_;
  Held watching_;
  int32_t watching_req_id_ = 0;
  bool connected_ = true;  // Until the data center says otherwise.
  HWND main_window_ = nullptr;
  int trading_state_ = 0;
  int32_t req_id_ = 0;
};

class MainPanelStatusController : public MainPanelStatusModel::IDataChangedHandler,
                                  public statusbar::IRollerHost {
 public:
  explicit MainPanelStatusController(MainPanelStatusModel* model);
  ~MainPanelStatusController() override;

  void InitZhishuData();
  // The ticker container; builds the pages.
  void AttachZhishuContainer(DuiLib::CContainerUI* container);
  // The connection-status container and label, and the reconnection
  // window (made here; none when |with_window| is false, as in tests
  // without a window system).
  void AttachConnectStatus(DuiLib::CContainerUI* container,
                           DuiLib::CControlUI* label,
                           bool with_window = true);
  // The button that shows the latest stock-watching item.
  void AttachStockWatchingButton(DuiLib::CControlUI* button) { watching_btn_ = button; }
  void SwitchAnimation(bool enable) { roller_.SwitchAnimation(enable); }
  // The log-failure notice ("log_failure_notice"): hidden while the log is
  // written; from the first failed log write until the program ends it
  // shows LogFailureNoticeText().
  void AttachLogFailureNotice(DuiLib::CControlUI* label);

  // MainPanelStatusModel::IDataChangedHandler
  void OnDataChanged(const std::vector<data_center::StockHqRecord>& records, bool flag) override;
  void OnNetConnectChanged(int status) override;
  void OnTradingStateChanged(int state) override;
  // Shows "<name>  <kind>" in the item's colour; the user data is
  // "<market>,<code>". Securities the market store does not list are
  // ignored.
  void OnStockWatchingItem(const data_center::structs::TickRecord& item) override;

  const std::wstring& ticker_text(int type) const { return texts_[type]; }
  const statusbar::ZhishuRoller& roller() const { return roller_; }
  ReconnectionFrame* reconnection_frame() { return frame_.get(); }
  int page_count() const { return static_cast<int>(pages_.size()); }

  // statusbar::IRollerHost
  void StartTimer(int id, int interval_ms) override;
  void StopTimer(int id) override;
  void PlacePage(int page, int top, bool visible) override;

 private:
  void BuildPages();
  void ApplyTexts();
  bool OnContainerNotify(void* param);
  bool OnButtonNotify(void* param);
  void SwitchToZhishuPanel(int type);

  void ShowLogFailureNotice();

  MainPanelStatusModel* model_;                       // not owned
  DuiLib::CContainerUI* container_ = nullptr;         // not owned
  DuiLib::CContainerUI* status_container_ = nullptr;  // not owned
  DuiLib::CControlUI* status_label_ = nullptr;        // not owned
  DuiLib::CControlUI* watching_btn_ = nullptr;        // not owned
  std::vector<DuiLib::CContainerUI*> pages_;          // owned by container_
  std::vector<DuiLib::CButtonUI*> buttons_;           // owned by their pages
  std::array<std::wstring, statusbar::kZhishuTypeCount> names_;
  // Each index's market and code as quote records carry them (an empty
  // code: not listed), made once so that a push compares without
  // converting.
  std::array<int16_t, statusbar::kZhishuTypeCount> markets_{};
  std::array<std::string, statusbar::kZhishuTypeCount> codes_;
  std::array<std::wstring, statusbar::kZhishuTypeCount> texts_;
  statusbar::ZhishuRoller roller_{this};
  std::unique_ptr<ReconnectionFrame> frame_;
  int trading_state_ = 0;
  bool quotes_shown_ = false;
  DuiLib::CControlUI* log_notice_ = nullptr;  // not owned
  struct LogNoticeSlot : sigslot::has_slots<sigslot::multi_threaded_local> {
    explicit LogNoticeSlot(MainPanelStatusController* c) : owner(c) {}
    void OnNotice() { owner->ShowLogFailureNotice(); }
    MainPanelStatusController* owner;
  };
  LogNoticeSlot log_notice_slot_{this};
  bool watching_shown_ = false;
};

// The status bar's news of a failed log write. InstallLogFailureNotice (UI
// thread, once the UI loop is published) sets the log's write-failure hook,
// which posts the failure to the UI thread; there LogFailureNoticeText()
// keeps "日志写入失败：<path>" until the program ends and
// LogFailureNoticeSignal() tells the status bars. A failure before the
// installation is posted at installation.
void InstallLogFailureNotice();
// UI thread. Empty while no log write has failed.
const std::wstring& LogFailureNoticeText();
using LogFailureNoticeSignalType = sigslot::signal0<sigslot::multi_threaded_local>;
LogFailureNoticeSignalType& LogFailureNoticeSignal();
// UI thread. What the posted task does: keeps the text and emits the signal
// (the first call only).
void ShowLogWriteFailure(const std::string& path, int error);

#endif  // APP_MAIN_PANEL_STATUS_BAR_CONTROLLER_H_
