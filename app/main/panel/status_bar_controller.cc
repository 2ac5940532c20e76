/*
 * Feeds the status bar with index quotes, stock-watching items, the connection state and the
 * log-failure notice. The model listens to the data center's signals, keeps two push subscriptions
 * in step with the connection and the main window, and passes results to its handler. The
 * controller is that handler: it turns the results into texts on rolling pages of buttons and
 * drives the reconnection window. The log notice is separate process-wide state, filled once and
 * announced by a signal. Its hook reaches the UI by a posted task.
 */
#include "app/main/panel/status_bar_controller.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/login/proxy_and_server_manager.h"
#include "app/store/cptdb_engine.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/log_backend.h"
#include "base/task.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

namespace {

// This serves both as the height of a page and as the height handed to the roller, so the two
// cannot drift apart.
constexpr int kPageHeight = 30;
// The stock-watching feed's pseudo-security.
constexpr int16_t kWatchingMarket = 9;
constexpr char kWatchingCode[] = "888001";

// A key with no resource text is returned itself, so a missing translation shows up as its key and
// not as a blank.
std::wstring Text(const wchar_t* key) {
  DuiLib::CDuiString text = DuiLib::CResourceManager::GetInstance()->GetText(key);
  return text.IsEmpty() ? std::wstring(key) : std::wstring(text.GetData());
}

}  // namespace

MainPanelStatusModel::MainPanelStatusModel() {
  RegistDataCb();
}

MainPanelStatusModel::~MainPanelStatusModel() {
  UnRegistDataCb();
}

// Each signal connected here needs its counterpart in UnRegistDataCb, because the destructor
// relies on that method alone to detach the model.
void MainPanelStatusModel::RegistDataCb() {
  fw::log::LogDebug(L"[MainPanelStatusModel] RegistDataCb");
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &MainPanelStatusModel::OnHQInfoCallback);
  hub->netStatus.connect(this, &MainPanelStatusModel::OnNetStatusChangedCb);
  hub->regStatus.connect(this, &MainPanelStatusModel::OnMarketStatusCallback);
  hub->tickData.connect(this, &MainPanelStatusModel::OnTickDataCallback);
  MainFrameStateSignal().connect(this, &MainPanelStatusModel::OnMainWindowState);
}

// The signals are disconnected before the subscriptions are cancelled, so an answer that comes in
// meanwhile no longer reaches a model that is being destroyed. The test of index_.on avoids the
// warning StopRequestZhishuData logs when nothing is held; StopStockWatching makes that test
// silently itself.
void MainPanelStatusModel::UnRegistDataCb() {
  fw::log::LogDebug(L"[MainPanelStatusModel] UnRegistDataCb");
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.disconnect(this);
  hub->netStatus.disconnect(this);
  hub->regStatus.disconnect(this);
  hub->tickData.disconnect(this);
  MainFrameStateSignal().disconnect(this);
  if (index_.on)
    StopRequestZhishuData();
  StopStockWatching();
}

// Builds the same stock list for registering and cancelling; only the push flag differs. Keep it
// that way, so that a cancel names exactly what was subscribed. Types that GetZhishuInfo does not
// know are left out.
structs::RegStockHq_req MainPanelStatusModel::Request(int32_t operation) const {
  structs::RegStockHq_req req;
  for (int type = 0; type < statusbar::kZhishuTypeCount; ++type) {
    statusbar::ZhishuInfo info;
    if (statusbar::GetZhishuInfo(type, &info))
      req.stocks.push_back({info.market, sysapi::WideToGbk(info.code)});
  }
  req.level = 1;
  req.kind = 0;
  req.ePushFlag = operation;
  return req;
}

// The market and code set here are the ones OnTickDataCallback compares with the echoed request,
// so the two places must change together.
structs::RegStockHq_req MainPanelStatusModel::WatchingRequest(int32_t operation) const {
  structs::RegStockHq_req req;
  req.stocks.push_back({kWatchingMarket, kWatchingCode});
  req.level = 0;
  req.kind = 8;
  req.ePushFlag = operation;
  return req;
}

// ---- Balanced subscriptions ----
//
// Every login of the quote connection starts the server, and the data
// center's subscription counts, without subscriptions. A subscription is
// therefore held together with the login it was counted under: it is live
// while that login is the current one, and cancelling it sends a cancel only
// then (after another login the count is gone already, and a cancel would
// release somebody else's). The connection reports reach the UI thread
// later than the login they follow, so a "connected" report may arrive
// after a subscription made on that very login: it finds the subscription
// live and adds none, and the one cancel on a minimise ends it.

bool MainPanelStatusModel::Live(const Held& held) {
  // A subscription held under login 3 stops being live as soon as the generation is 4, although
  // its flag is still on. Callers may then subscribe again without cancelling first.
  return held.on && held.login == datacenter::net::HQ_LoginGeneration();
}

bool MainPanelStatusModel::Subscribe(const structs::RegStockHq_req& req,
                                     int32_t* req_id,
                                     Held* held) {
  // Read before the request: a login that happened while it was sent is
  // seen as a newer one, and its "connected" report subscribes again.
  const uint64_t login = datacenter::net::HQ_LoginGeneration();
  // A refused request leaves the held record as it was, so the next "connected" report or window
  // restore can try again.
  if (!datacenter::net::HQ_RegStockHq(req, req_id))
    return false;
  held->on = true;
  held->login = login;
  return true;
}

// Returns true when nothing is held any more, which includes the case where no cancel had to be
// sent. The request id is a copy, so whatever the call writes to it does not reach the stored id.
bool MainPanelStatusModel::Cancel(const structs::RegStockHq_req& req, int32_t req_id, Held* held) {
  // The login has changed since the subscription was made, so only the local flag is cleared.
  if (held->login != datacenter::net::HQ_LoginGeneration()) {
    held->on = false;
    return true;
  }
  // If the cancel is refused, the record stays on and a later stop can repeat it.
  if (datacenter::net::HQ_RegStockHq(req, &req_id))
    held->on = false;
  return !held->on;
}

// False covers an already live subscription and a missing connection as well as a failed request,
// so it does not mean that no data will come.
bool MainPanelStatusModel::RequestStockWatching() {
  if (Live(watching_) || !connected_)
    return false;
  if (!Subscribe(WatchingRequest(structs::E_HQ_PUSH_REG), &watching_req_id_, &watching_)) {
    fw::log::LogError(L"[MainPanelStatusModel] HQ_RegStockHq 盯盘订阅请求失败了!!!");
    return false;
  }
  return true;
}

// May be called at any time: with nothing held it does nothing and logs nothing.
bool MainPanelStatusModel::StopStockWatching() {
  if (!watching_.on)
    return false;
  return Cancel(WatchingRequest(structs::E_HQ_PUSH_CANCEL), watching_req_id_, &watching_);
}

void MainPanelStatusModel::OnTickDataCallback(const structs::GetTickData_ans& ans,
                                              const structs::GetTickData_req& req,
                                              const structs::ResultMsg& msg) {
  // The request echoed with the answer tells the watching feed from other tick answers on the same
  // signal. Failed answers are dropped as well.
  if (req.market != kWatchingMarket || req.code != kWatchingCode || msg.code != 0 || !handler_)
    return;
  // Searches from the end and stops at the first A share, so one answer updates the button at most
  // once. With an A share, another A share and a non-A share in that order, the second one is
  // shown.
  for (auto it = ans.ticks.rbegin(); it != ans.ticks.rend(); ++it) {
    if (stockcategory::Is_A_stock(it->market, sysapi::GbkToWide(it->code))) {
      handler_->OnStockWatchingItem(*it);
      return;
    }
  }
}

bool MainPanelStatusModel::RequestZhishuData() {
  fw::log::LogInfo(L"[MainPanelStatusModel] RequestZhishuData 请求状态栏指数行情");
  // The live test comes before the connection test and is what prevents double counting: a
  // "connected" report and a window restore on the same login both end up here, and only the first
  // sends a request.
  if (Live(index_)) {
    fw::log::LogWarning(L"[MainPanelStatusModel] RequestZhishuData已经在 push 了");
    return false;
  }
  if (!connected_) {
    fw::log::LogError(L"[MainPanelStatusModel] RequestZhishuData , 网络需要重连???");
    return false;
  }
  if (!Subscribe(Request(structs::E_HQ_PUSH_REG), &req_id_, &index_)) {
    fw::log::LogError(L"[MainPanelStatusModel] HQ_RegStockHq 请求失败了!!!");
    return false;
  }
  return true;
}

bool MainPanelStatusModel::StopRequestZhishuData() {
  fw::log::LogInfo(L"[MainPanelStatusModel] StopRequestZhishuData 取消请求状态栏指数行情");
  // The flag is tested here and not Live, so that a subscription left over from an earlier login
  // still reaches Cancel and has its flag cleared there.
  if (!index_.on) {
    fw::log::LogWarning(
        L"[MainPanelStatusModel] StopRequestZhishuData 已经没有 push 了，还 stop 什么...");
    return false;
  }
  return Cancel(Request(structs::E_HQ_PUSH_CANCEL), req_id_, &index_);
}

void MainPanelStatusModel::OnHQInfoCallback(const structs::RegStockHq_ans& ans,
                                            const structs::RegStockHq_req& req,
                                            const structs::ResultMsg& msg) {
  // A failed answer is only logged, so the bar keeps the texts of the last good one.
  if (msg.code != 0) {
    fw::log::LogError(
        "[MainPanelStatusModel] OnHQInfoCallback result msg, code[%d], desc[%s], reqid[%d], "
        "iversion[%u], resultlistisize[%d].",
        msg.code, msg.text.c_str(), msg.reqId, 0u, static_cast<int>(ans.stocks.size()));
    return;
  }
  // The records are passed on unfiltered; the controller picks out its own indices by market and
  // code.
  if (handler_)
    handler_->OnDataChanged(ans.stocks, false);
}

// The handler hears of every state before the model acts on it, so the display changes even if the
// requests that follow fail.
void MainPanelStatusModel::OnNetStatusChangedCb(const structs::NetStatus& status) {
  if (handler_)
    handler_->OnNetConnectChanged(status.state);
  if (status.state == structs::NET_STATE_CONNECTED) {
    // Must be set before the two requests below, since both refuse to run while it is false. After
    // a new login the older subscriptions are no longer live, so both are sent again; on the same
    // login the live test stops them.
    connected_ = true;
    fw::log::LogInfo(L"[MainPanelStatusModel] OnNetStatusChangedCb 网络状态改变:连接成功");
    fw::log::LogInfo(L"[MainPanelStatusModel] HQ_RegStock2Block 网络连接上后继续发起请求...");
    RequestZhishuData();
    RequestStockWatching();
    return;
  }
  // The subscriptions stay held: one counted on a lost connection is no
  // longer live once the next login is made (see Live), and a late report
  // of an earlier connection must not make the current one's subscriptions
  // look gone, or the next "connected" would count them twice.
  connected_ = false;
  fw::log::LogInfo(L"[MainPanelStatusModel] OnNetStatusChangedCb 网络状态改变[%d]", status.state);
}

void MainPanelStatusModel::OnMarketStatusCallback(const structs::RegMarketStatus_ans& ans,
                                                  const structs::RegMarketStatus_req&,
                                                  const structs::ResultMsg& msg) {
  if (msg.code != 0)
    return;
  for (const structs::MarketTypeStatus& entry : ans.vTypeStatus) {
    // Only the first entry of type 2 counts, and the loop ends with it. An answer without one
    // leaves the state unchanged.
    if (entry.type != 2)
      continue;
    fw::log::LogInfo(L"[MainPanelStatusModel] 指数的交易状态由[%d]转换为[%d].", trading_state_,
                     entry.status);
    // The model keeps this value for its log line; the controller holds its own copy, which
    // decides what the texts show.
    trading_state_ = entry.status;
    if (handler_)
      handler_->OnTradingStateChanged(entry.status);
    return;
  }
}

void MainPanelStatusModel::OnMainWindowState(int state, HWND hwnd) {
  // Until a main window is set, and for reports about any other window, the subscriptions are left
  // alone.
  if (!main_window_ || hwnd != main_window_)
    return;
  // States 0 and 3 stop both feeds, 1 and 2 start them again, and other values are ignored.
  // Changing between 1 and 2 sends nothing new while the subscriptions are live.
  if (state == 0 || state == 3) {
    fw::log::LogInfo(L"[MainPanelStatusModel] 窗口最小化或隐藏时，停止推送数据。。。");
    StopRequestZhishuData();
    StopStockWatching();
  } else if (state == 1 || state == 2) {
    fw::log::LogInfo(L"[MainPanelStatusModel] 窗口从最小化还原时，获取数据。。。");
    RequestZhishuData();
    RequestStockWatching();
  }
}

// The names, markets and codes are cached by type before InitZhishuData, which builds the first
// texts from the names. Codes are kept in GBK, the form in which the quote records are compared. A
// type without info keeps an empty code, and OnDataChanged skips it.
MainPanelStatusController::MainPanelStatusController(MainPanelStatusModel* model) : model_(model) {
  for (int type = 0; type < statusbar::kZhishuTypeCount; ++type) {
    statusbar::ZhishuInfo info;
    if (statusbar::GetZhishuInfo(type, &info)) {
      names_[type] = Text(info.name_key);
      markets_[type] = info.market;
      codes_[type] = sysapi::WideToGbk(info.code);
    }
  }
  if (model_)
    model_->SetHandler(this);
  InitZhishuData();
}

// Takes back every callback that points at this object: the model's handler, the container's and
// buttons' delegates and the container's timers. The model, the container and the buttons are
// dereferenced here, so they must still exist when the controller is destroyed.
MainPanelStatusController::~MainPanelStatusController() {
  if (model_)
    model_->SetHandler(nullptr);
  if (container_) {
    container_->OnNotify -=
        DuiLib::MakeDelegate(this, &MainPanelStatusController::OnContainerNotify);
    if (DuiLib::CPaintManagerUI* pm = container_->GetManager())
      pm->KillTimer(container_);
  }
  for (DuiLib::CButtonUI* b : buttons_)
    b->OnNotify -= DuiLib::MakeDelegate(this, &MainPanelStatusController::OnButtonNotify);
}

void MainPanelStatusController::InitZhishuData() {
  // Without a quote, TickerText gives the text shown until the first data arrives.
  for (int type = 0; type < statusbar::kZhishuTypeCount; ++type)
    texts_[type] = statusbar::TickerText(names_[type], std::nullopt);
}

void MainPanelStatusController::AttachZhishuContainer(DuiLib::CContainerUI* container) {
  container_ = container;
  if (!container_)
    return;
  // The roller's timers are set on the container, so their messages come back through this
  // delegate. It is added before the pages are built and the roller gets them.
  container_->OnNotify += DuiLib::MakeDelegate(this, &MainPanelStatusController::OnContainerNotify);
  BuildPages();
}

void MainPanelStatusController::AttachConnectStatus(DuiLib::CContainerUI* container,
                                                    DuiLib::CControlUI* label,
                                                    bool with_window) {
  status_container_ = container;
  status_label_ = label;
  // The container and label are replaced on each call, but the reconnection window is made at most
  // once.
  if (!with_window || frame_)
    return;
  frame_ = std::make_unique<ReconnectionFrame>();
  // A window that could not be created is dropped, so a non-null frame_ implies one that was
  // created and the other methods need only test the pointer.
  if (!frame_->CreateFrame()) {
    frame_.reset();
    return;
  }
  frame_->state().HideAndReset();
}

// Can be run again: the old pages are taken out first. The button delegates are removed and the
// button list cleared before the pages go, because the list holds plain pointers to controls
// inside those pages.
void MainPanelStatusController::BuildPages() {
  for (DuiLib::CButtonUI* b : buttons_)
    b->OnNotify -= DuiLib::MakeDelegate(this, &MainPanelStatusController::OnButtonNotify);
  buttons_.clear();
  for (DuiLib::CContainerUI* page : pages_)
    container_->Remove(page);
  pages_.clear();
  DuiLib::CPaintManagerUI* pm = container_->GetManager();
  const int scale = pm ? pm->GetScale() : 100;
  // Each size is the number of buttons on one page. Pages of 3 and 2 would give buttons 0 to 2 and
  // 3 to 4, numbered straight on across the pages.
  for (int size : statusbar::PageSizes(scale)) {
    auto* page = new DuiLib::CHorizontalLayoutUI();
    page->SetFloat(true);
    page->SetFixedHeight(kPageHeight);
    page->SetChildPadding(scale != 100 ? 30 : 40);
    // A page starts hidden and is shown through PlacePage, which also sets its vertical position.
    page->SetVisible(false);
    for (int i = 0; i < size; ++i) {
      auto* button = new DuiLib::CButtonUI();
      button->SetShowHtml(true);
      // The look of "zhishu_btn_style".
      button->SetAttribute(L"hotbkcolor", L"#FF2A2D33");
      button->SetAttribute(L"padding", L"8,0,0,0");
      button->SetKeyboardEnabled(false);
      button->OnNotify += DuiLib::MakeDelegate(this, &MainPanelStatusController::OnButtonNotify);
      page->Add(button);
      // The order of this list matters: the index of a button is the index type whose text it
      // shows.
      buttons_.push_back(button);
    }
    container_->Add(page);
    pages_.push_back(page);
  }
  // The texts need the finished button list, and the roller comes last so that pages_ is already
  // filled for any PlacePage call it makes.
  ApplyTexts();
  roller_.SetPages(static_cast<int>(pages_.size()), kPageHeight);
}

// Gives button n the text of type n and stores n as its tag, which OnButtonNotify reads back on a
// click. The loop stops at the shorter of the two lists, so surplus buttons or texts are left
// alone.
void MainPanelStatusController::ApplyTexts() {
  DuiLib::CPaintManagerUI* pm = container_ ? container_->GetManager() : nullptr;
  for (size_t n = 0; n < buttons_.size() && n < texts_.size(); ++n) {
    DuiLib::CButtonUI* button = buttons_[n];
    button->SetText(texts_[n].c_str());
    button->SetTag(n);
    // Measuring needs the window's paint DC. Until there is one, each button gets a width of 300,
    // which a later call replaces.
    if (pm && pm->GetPaintDC()) {
      RECT rc{0, 0, 10000, 10000};
      int links = 0;
      // DT_CALCRECT makes this a measurement only: nothing is drawn, and rc shrinks from its
      // generous start size to that of the text.
      DuiLib::CRenderEngine::DrawHtmlText(pm->GetPaintDC(), pm, rc, texts_[n].c_str(), 0, nullptr,
                                          nullptr, links, -1, DT_CALCRECT | DT_SINGLELINE);
      const int scale = pm->GetScale() > 0 ? pm->GetScale() : 100;
      // Converts the measured pixels to the size at 100 percent and adds 4 as a margin. A text 150
      // pixels wide at a scale of 150 gives 150 * 100 / 150 + 4 = 104.
      button->SetFixedWidth((rc.right - rc.left) * 100 / scale + 4);
    } else {
      button->SetFixedWidth(300);
    }
  }
}

void MainPanelStatusController::OnDataChanged(
    const std::vector<data_center::StockHqRecord>& records,
    bool) {
  // The hub hands every quote answer to every listener: only the bar's own indices
  // change its texts (laying the bar out again per push cost the UI thread 1-2 ms a push).
  bool changed = false;
  for (const data_center::StockHqRecord& r : records) {
    for (int type = 0; type < statusbar::kZhishuTypeCount; ++type) {
      // Market and code must both match, since the same code can occur in more than one market.
      if (codes_[type].empty() || markets_[type] != r.market || codes_[type] != r.code)
        continue;
      std::optional<statusbar::ZhishuQuote> quote;
      // A price of practically zero, a huge one or NaN counts as no quote, and so does any price
      // in trading state 2. The text is then built without figures, as before the first quote.
      if (std::fabs(r.lastPrice) > 1e-6 && r.lastPrice < 1e300 && trading_state_ != 2)
        quote = statusbar::ZhishuQuote{r.lastPrice, r.change, r.changePercent, r.amount};
      std::wstring text = statusbar::TickerText(names_[type], quote);
      // Comparing the finished texts means that a push which changes nothing visible costs no
      // measuring and no layout.
      if (text != texts_[type]) {
        texts_[type] = std::move(text);
        changed = true;
      }
      // Logged once per controller, as a sign that quotes have reached the bar.
      if (quote && !quotes_shown_) {
        quotes_shown_ = true;
        fw::log::LogInfo(L"[MainPanelStatusController] OnDataChanged first index quote shown[%d]",
                         type);
      }
    }
  }
  if (!changed)
    return;
  ApplyTexts();
  if (container_)
    container_->NeedUpdate();
}

void MainPanelStatusController::OnTradingStateChanged(int state) {
  // The texts are rewritten from the old state to the new one, so trading_state_ may be replaced
  // only after the loop. The new value then governs the quotes in OnDataChanged.
  for (std::wstring& text : texts_)
    text = statusbar::ApplyTradingState(text, trading_state_, state);
  trading_state_ = state;
  ApplyTexts();
}

void MainPanelStatusController::OnStockWatchingItem(const structs::TickRecord& item) {
  data_center::KeySearchStockInfo info;
  // If the security is not found in the local table, the item is skipped and the button keeps the
  // previous one, with text and user data still matching.
  if (!watching_btn_ ||
      !data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(item.market, item.code, &info))
    return;
  const std::wstring name = sysapi::GbkToWide(info.name);
  const std::wstring text = name + L"  " + sysapi::GbkToWide(item.eventName);
  watching_btn_->SetText(text.c_str());
  // The colour is set only if the control is a label type; other controls still get the text and
  // the data.
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(watching_btn_))
    label->SetTextColor(item.colour);
  // This is the "market,code" form that ParseMarketCode takes apart: market 1 and code 600000 give
  // "1,600000", which reads back as the same pair.
  const std::wstring data = std::to_wstring(item.market) + L"," + sysapi::GbkToWide(item.code);
  watching_btn_->SetUserData(data.c_str());
  if (!watching_shown_) {
    watching_shown_ = true;
    fw::log::LogInfo(L"[MainPanelStatusController] OnStockWatchingItem first item shown[%ls]",
                     text.c_str());
  }
}

// Any state other than connected and disconnected is displayed as connecting. That branch leaves
// the reconnection window alone, so a running countdown goes on through the attempts.
void MainPanelStatusController::OnNetConnectChanged(int status) {
  if (status == structs::NET_STATE_CONNECTED) {
    fw::log::LogInfo(L"[MainPanelStatusController] OnNetConnectChanged 已连接");
    if (frame_)
      frame_->state().OnConnected();
    if (status_container_) {
      status_container_->SetBkImage(L"file='util/wifi.png' dest='4,7,20,23'");
      // The quote line in use.
      status_container_->SetToolTip(
          login::ProxyAndServerManager::GetInstance()->GetCurrentLine().second.c_str());
    }
    if (status_label_)
      status_label_->SetText(Text(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED").c_str());
  } else if (status == structs::NET_STATE_DISCONNECTED) {
    fw::log::LogInfo(L"[MainPanelStatusController] OnNetConnectChanged 已断开");
    if (status_container_)
      status_container_->SetBkImage(L"file='util/disconnect.png' dest='4,7,20,23'");
    if (status_label_)
      status_label_->SetText(Text(L"IDR_TEXT_NET_CONNECT_STATUS_DISCONNECTED").c_str());
    // Without a container in a window there is no position to compute, so the reconnection window
    // is not started then.
    if (frame_ && status_container_ && status_container_->GetManager()) {
      // The window's bottom-right corner at the status area's (screen).
      DuiLib::CPaintManagerUI* pm = status_container_->GetManager();
      DuiLib::CControlUI* area = pm->FindControl(L"body_container");
      // Positions are relative to the client area, so the corner is converted to screen
      // coordinates before PlaceAt uses it. The status container stands in if "body_container" is
      // not found.
      const RECT rc = (area ? area : status_container_)->GetPos();
      POINT corner{rc.right, rc.bottom};
      ::ClientToScreen(pm->GetPaintWindow(), &corner);
      // The window is placed before the state object is told, so that it does not appear at an old
      // position first.
      frame_->PlaceAt(corner);
      frame_->state().OnDisconnected();
    }
  } else {
    fw::log::LogInfo(L"[MainPanelStatusController] OnNetConnectChanged 连接中");
    if (status_container_)
      status_container_->SetBkImage(L"file='util/connecting.png' dest='4,7,20,23'");
    if (status_label_)
      status_label_->SetText(Text(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTING").c_str());
  }
}

// Timers belong to the container and not to a window of this class. Before a container is attached
// to a paint manager the request is dropped without a message.
void MainPanelStatusController::StartTimer(int id, int interval_ms) {
  if (container_ && container_->GetManager())
    container_->GetManager()->SetTimer(container_, id, interval_ms);
}

void MainPanelStatusController::StopTimer(int id) {
  if (container_ && container_->GetManager())
    container_->GetManager()->KillTimer(container_, id);
}

void MainPanelStatusController::PlacePage(int page, int top, bool visible) {
  // An index outside the current pages is ignored, so a roller step that no longer fits the page
  // list does no harm.
  if (page < 0 || page >= static_cast<int>(pages_.size()))
    return;
  DuiLib::CContainerUI* p = pages_[page];
  p->SetFixedXY(SIZE{0, top});
  p->SetVisible(visible);
  if (container_)
    container_->NeedUpdate();
}

// Returns true on every path, which lets the event source go on to its other delegates.
bool MainPanelStatusController::OnContainerNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != container_ || msg->sType != DUI_MSGTYPE_TIMER)
    return true;
  const int id = static_cast<int>(msg->wParam);
  roller_.OnTimer(id);
  return true;
}

bool MainPanelStatusController::OnButtonNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK || !msg->pSender)
    return true;
  // The tag was set in ApplyTexts and is the index type, so no search for the button is needed.
  const int type = static_cast<int>(msg->pSender->GetTag());
  fw::log::LogDebug(
      L"[MainPanelStatusController] OnZhishuBtnNotify begin to SwitchToZhishuPanel[%d]", type);
  SwitchToZhishuPanel(type);
  return true;
}

void MainPanelStatusController::SwitchToZhishuPanel(int type) {
  statusbar::ZhishuInfo info;
  // The upper bound is tested first, and GetZhishuInfo rejects what else it does not know. Type 5
  // passes here and is turned away quietly below, so it has a text in the bar but opens no page.
  if (type > 5 || !statusbar::GetZhishuInfo(type, &info)) {
    fw::log::LogError(
        L"[MainPanelStatusController] SwitchToZhishuPanel zhishuid <= ZHISHU_TYPE_UNKNOWN || "
        L"zhishuid >= ZHISHU_TYPE_CONUT");
    return;
  }
  if (type == 5)
    return;  // Not in the index browsing list.
  // The handler is looked up at each click; without a main panel the click has no effect.
  if (global::IPageTagHandler* handler = global::MainPanelPageHandler())
    handler->ShowIndexStock(info.market, info.code, names_[type], 0, 0, 18, {});
}

// The log-failure notice.
namespace {

// An empty text means that no failure has been reported. Nothing here clears it again, so the
// notice stays once it is set.
struct LogFailureNotice {
  std::wstring text;
  std::wstring tooltip;
  LogFailureNoticeSignalType signal;
};

LogFailureNotice& Notice() {
  // Being on the heap and not deleted, the notice can still be used while other static objects are
  // being destroyed.
  static LogFailureNotice* notice = new LogFailureNotice();  // UI thread; lives to the end.
  return *notice;
}

// The log's hook: runs while the failing log file is locked, so it only posts.
void PostLogWriteFailure(const char* path, int error) {
  // The path is copied because the task runs after the hook has returned, when the caller's buffer
  // may be gone. A null path becomes an empty string.
  std::string copy = path != nullptr ? path : "";
  data_center::AppLoops::PostToUi(new async_task::FunctionTask(
      [copy = std::move(copy), error] { ShowLogWriteFailure(copy, error); }));
}

}  // namespace

void InstallLogFailureNotice() {
  // The static initialiser runs once per process, so each attached status bar may call this
  // function and the hook is still set a single time.
  static const bool installed = [] {
    fw::log::SetLogWriteFailureHook(&PostLogWriteFailure);
    return true;
  }();
  (void)installed;
}

const std::wstring& LogFailureNoticeText() {
  return Notice().text;
}

LogFailureNoticeSignalType& LogFailureNoticeSignal() {
  return Notice().signal;
}

void ShowLogWriteFailure(const std::string& path, int error) {
  LogFailureNotice& n = Notice();
  // Only the first failure is kept. Later ones neither replace the text nor emit the signal, so
  // repeated write errors do not flood the UI.
  if (!n.text.empty())
    return;
  n.text = L"日志写入失败：" + sysapi::Utf8ToWide(path);
  n.tooltip = n.text;
  // The reason is added to the tooltip only; with error 0 the tooltip equals the text.
  if (error != 0)
    n.tooltip += L"（" + sysapi::Utf8ToWide(std::strerror(error)) + L"）";
  // Listeners read the shared notice and get no arguments, so text and tooltip must be complete
  // before this.
  n.signal.emit();
}

void MainPanelStatusController::AttachLogFailureNotice(DuiLib::CControlUI* label) {
  log_notice_ = label;
  // Disconnecting first makes a second attach harmless: the slot is not connected twice, and only
  // the label changes.
  LogFailureNoticeSignal().disconnect(&log_notice_slot_);
  LogFailureNoticeSignal().connect(&log_notice_slot_, &LogNoticeSlot::OnNotice);
  InstallLogFailureNotice();
  // Shows a failure reported before this label was attached, since its signal has already gone out
  // and will not be repeated.
  ShowLogFailureNotice();
}

void MainPanelStatusController::ShowLogFailureNotice() {
  if (!log_notice_)
    return;
  const LogFailureNotice& n = Notice();
  log_notice_->SetText(n.text.c_str());
  log_notice_->SetToolTip(n.tooltip.c_str());
  // With no failure the text is empty and the label is hidden, so the same method serves both the
  // first display and the signal.
  log_notice_->SetVisible(!n.text.empty());
}
