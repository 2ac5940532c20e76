#include "app/panels/detail/index_stock_controller.h"

#include <json/json.h>

#include <cstring>
#include <memory>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/panels/detail/detail_services.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace index_detail {
namespace {

single_detail::ISingleStockServices& Services() {
  return single_detail::SingleStockServices();
}

// The constituent grid's columns of the standard column table: code, name,
// change rate, latest.
const std::vector<int> kGridColumns = {0, 1, 3, 2};

}  // namespace

CIndexStockController::CIndexStockController() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->RegStockHq().connect(this, &CIndexStockController::OnRegStockHq);
  hub->GetStockMFlow().connect(this, &CIndexStockController::OnGetStockMFlow);
  hub->stockMFlowByDayEx.connect(this, &CIndexStockController::OnGetStockMFlowByDay);
  hub->netStatus.connect(this, &CIndexStockController::OnNetStatusChangedCallback);
  hub->RegCPTMin().connect(this, &CIndexStockController::OnRegCPTMin);
  hub->RegMarketStatus().connect(this, &CIndexStockController::OnRegMarketStatus);
  hub->RegCodes().connect(this, &CIndexStockController::OnRegCodesCallBack);
  fw::log::LogInfo(L"[CIndexStockController] SignalsManager connect");
  InitMainIndexCodes();
}

void CIndexStockController::InitMainIndexCodes() {
  main_indices_.clear();
  for (const MainIndex& m : kMainIndices)
    main_indices_.emplace_back(m.market, m.code);
}

bool CIndexStockController::IsMainIndex(const data_center::StockHqRecord& hq) const {
  for (const auto& [market, code] : main_indices_) {
    if (hq.market == market && hq.code == code)
      return true;
  }
  return false;
}

CIndexStockController::~CIndexStockController() {
  fw::log::LogInfo(L"[CIndexStockController] SignalsManager disconnect");
  disconnect_all();
}

void CIndexStockController::SetStock(int16_t market,
                                     const std::wstring& code,
                                     const std::wstring& name) {
  market_ = market;
  code_ = sysapi::WideToGbk(code);
  name_ = name;
  status_type_ = 0;
  quote_access::QuoteAccess().GetMarketStatusType(market_, code_, &status_type_);
}

std::vector<std::pair<int16_t, std::string>> CIndexStockController::ListToRegister() const {
  std::vector<std::pair<int16_t, std::string>> list;
  for (const auto& [market, code] : main_indices_) {
    if (market != market_ || code != code_)
      list.emplace_back(market, code);
  }
  return list;
}

structs::RegStockHq_req CIndexStockController::OwnRequest(int32_t operation) const {
  // The index's quote with its ticks and member counts (kind 11).
  structs::RegStockHq_req req;
  req.stocks.push_back(structs::StkInfo{market_, code_});
  req.level = 0;
  req.kind = 11;
  req.ePushFlag = operation;
  return req;
}

structs::RegStockHq_req CIndexStockController::ListRequest(int32_t operation) const {
  // The snapshots alone (kind 0, level 1).
  structs::RegStockHq_req req;
  for (const auto& [market, code] : list_to_register_)
    req.stocks.push_back(structs::StkInfo{market, code});
  req.level = 1;
  req.kind = 0;
  req.ePushFlag = operation;
  return req;
}

void CIndexStockController::DoHQRequest() {
  if (!quote_access::QuoteAccess().IsQuoteConnected()) {
    fw::log::LogError(L"[CIndexStockController] DoHQRequest, 网络连接失败");
    return;
  }
  int32_t status = 0;
  if (quote_access::QuoteAccess().GetMarketStatus(market_, code_, &status))
    market_status_ = status;
  if (handle_)
    handle_->SetTradeStatus(market_status_);
  RefreshGrid();
  RegisterQuote();
  RegisterMainIndexQuotes();
  RequestMFlowByDay();
}

void CIndexStockController::RefreshGrid() {
  // A list of hundreds of live rows costs on every quote answer: it is made
  // when the grid is first shown.
  bool shown = grid_ != nullptr;
  for (const DuiLib::CControlUI* c = grid_; shown && c; c = c->GetParent())
    shown = c->IsVisible();
  if (!shown)
    return;
  const int id = data_center::SecurityIdFromMarketCode(code_, market_);
  // The grid keeps its rows, selection and scroll while the index stays;
  // an empty list (the index files not in yet) is looked up again.
  if (id == grid_index_id_ && grid_->grid() && grid_->grid()->model()) {
    std::vector<StockKey> shown;
    grid_->grid()->model()->GetStockList(&shown, 1);
    if (!shown.empty())
      return;
  }
  std::vector<data_center::StockDateItem> items;
  // The Shanghai index files name an index by its security id, the
  // Shenzhen ones by its code.
  if (quote_access::QuoteAccess().GetIndexStockInfos(sysapi::FormatA("%d", id), &items) == 0)
    quote_access::QuoteAccess().GetIndexStockInfos(code_, &items);
  std::vector<QuoteRow> rows;
  rows.reserve(items.size());
  for (data_center::StockDateItem& item : items)
    rows.push_back(QuoteRow{item.market, std::move(item.code), std::move(item.name), 0});
  grid_->SetDataModel(new StockListModel(std::move(rows), kGridColumns), 1);
  grid_index_id_ = id;
  fw::log::LogInfo(L"[CIndexStockController] constituents of [%d] rows[%d].", id,
                   static_cast<int>(items.size()));
}

void CIndexStockController::RegisterQuote() {
  if (own_registered_)
    return;
  req_id_ = 0;
  if (quote_access::QuoteAccess().RegStockHq(OwnRequest(structs::E_HQ_PUSH_REG), &req_id_)) {
    own_registered_ = true;
    return;
  }
  fw::log::LogError(
      L"[CIndexStockController] 请求行情失败，调用接口为HQ_RegStockHq... "
      L"setcode[%d], code[%s]",
      market_, sysapi::GbkToWide(code_).c_str());
}

void CIndexStockController::RegisterMainIndexQuotes() {
  if (list_registered_)
    return;
  list_to_register_ = ListToRegister();
  int32_t id = 0;
  if (quote_access::QuoteAccess().RegStockHq(ListRequest(structs::E_HQ_PUSH_REG), &id)) {
    list_registered_ = true;
    return;
  }
  fw::log::LogError(
      L"[CIndexStockController] 请求行情失败，调用接口为HQ_RegStockHq... "
      L"setcode[%d], code[%s]",
      market_, sysapi::GbkToWide(code_).c_str());
}

void CIndexStockController::UnregisterQuote() {
  if (!own_registered_)
    return;
  int32_t id = req_id_;
  if (quote_access::QuoteAccess().RegStockHq(OwnRequest(structs::E_HQ_PUSH_CANCEL), &id)) {
    own_registered_ = false;
    return;
  }
  fw::log::LogError(
      L"[CIndexStockController] 注销行情失败，调用接口为HQ_RegStockHq... "
      L"setcode[%d], code[%s]",
      market_, sysapi::GbkToWide(code_).c_str());
}

void CIndexStockController::UnregisterMainIndexQuotes() {
  if (!list_registered_)
    return;
  int32_t id = 0;
  if (quote_access::QuoteAccess().RegStockHq(ListRequest(structs::E_HQ_PUSH_CANCEL), &id)) {
    list_registered_ = false;
    return;
  }
  fw::log::LogError(
      L"[CIndexStockController] 注销行情失败，调用接口为HQ_RegStockHq... "
      L"setcode[%d], code[%s]",
      market_, sysapi::GbkToWide(code_).c_str());
}

void CIndexStockController::StopHQRequest() {
  UnregisterQuote();
  UnregisterMainIndexQuotes();
}

void CIndexStockController::RequestMFlowByDay() {
  mflow_req_id_ = 0;
  structs::GetStockMFlowByDay_req req;
  req.market = market_;
  req.code = code_;
  req.date = 0;
  req.count = kMFlowDays;
  if (quote_access::QuoteAccess().GetStockMFlowByDayEx(req, &mflow_req_id_))
    return;
  fw::log::LogError(
      L"[CSingleStockMarketController] "
      L"请求深沪市场个股历史日资金流数据失败，调用接口为HQ_GetStockMFlowByDay，股票信息为.. "
      L"setcode[%d], code[%s], name[%s].",
      market_, sysapi::GbkToWide(code_).c_str(), name_.c_str());
}

void CIndexStockController::OnRegStockHq(const structs::RegStockHq_ans& ans,
                                         const structs::RegStockHq_req&,
                                         const structs::ResultMsg& msg) {
  if (msg.code != 0 || !handle_)
    return;
  std::vector<data_center::StockHqRecord> mains;
  for (const data_center::StockHqRecord& hq : ans.stocks) {
    if (hq.market == market_ && hq.code == code_)
      handle_->PushHQInfo(hq);
    if (IsMainIndex(hq))
      mains.push_back(hq);
  }
  if (!mains.empty())
    handle_->UpdateMainIndexList(mains, msg.ansType);
}

bool CIndexStockController::IsOwnFlow(const structs::MoneyFlowRecord& r) const {
  return r.market == market_ && std::string(r.code, strnlen(r.code, sizeof r.code)) == code_;
}

void CIndexStockController::OnGetStockMFlow(const structs::GetStockMFlow_ans& ans,
                                            const structs::GetStockMFlow_req&,
                                            const structs::ResultMsg& msg) {
  if (msg.code != 0 || !handle_ || !IsOwnFlow(ans))
    return;
  handle_->OnStockMFlow(ans);
}

void CIndexStockController::OnGetStockMFlowByDay(const structs::GetStockMFlowByDay_ans& ans,
                                                 const structs::GetStockMFlowByDay_req&,
                                                 const structs::ResultMsg& msg) {
  // Up to the days asked for; a longer list is another request's.
  if (msg.code != 0 || !handle_ || ans.records.empty() ||
      ans.records.size() > static_cast<size_t>(kMFlowDays) || !IsOwnFlow(ans.records.front()))
    return;
  handle_->OnStockMFlowByDay(ans);
}

void CIndexStockController::OnNetStatusChangedCallback(const structs::NetStatus& status) {
  fw::log::LogInfo(L"[CIndexStockController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state == 0 ? L"长连接正常" : L"网络断了？？？");
  if (status.state != 0) {
    own_registered_ = list_registered_ = false;
    req_id_ = 0;
    return;
  }
  if (!handle_ || !handle_->IsPanelVisible())
    return;
  fw::log::LogInfo(
      L"[CIndexStockController] HQ_RegStockHq setcode[%u], code[%s]. "
      L"网络连接上后继续发起请求...",
      static_cast<unsigned>(market_), sysapi::GbkToWide(code_).c_str());
  DoHQRequest();
  handle_->NetStatusChanged(true);
}

void CIndexStockController::OnRegCPTMin(const structs::RegCPTMin_ans& ans,
                                        const structs::RegCPTMin_req&,
                                        const structs::ResultMsg&) {
  if (handle_)
    handle_->SetTradeTime(ans);
}

void CIndexStockController::OnRegMarketStatus(const structs::RegMarketStatus_ans& ans,
                                              const structs::RegMarketStatus_req& req,
                                              const structs::ResultMsg& msg) {
  int32_t status = 0;
  if (msg.code != 0 || !FindMarketStatus(ans, &status) || !handle_)
    return;
  fw::log::LogInfo(L"[CIndexStockController] 市场[%d]的交易状态由[%d]转换为[%d].", req.market,
                   market_status_, status);
  market_status_ = status;
  handle_->SetTradeStatus(market_status_);
}

bool CIndexStockController::FindMarketStatus(const structs::RegMarketStatus_ans& ans,
                                             int32_t* status) const {
  for (const structs::MarketTypeStatus& s : ans.vTypeStatus) {
    if (s.type == status_type_) {
      *status = s.status;
      return true;
    }
  }
  return false;
}

void CIndexStockController::OnRegCodesCallBack(const structs::RegCodes_ans& ans,
                                               const structs::RegCodes_req&,
                                               const structs::ResultMsg& msg) {
  // Market -1: the data-file updater renewed every market's table.
  if (msg.code != 0 || (ans.market != market_ && ans.market != -1) || ans.fullFlag == 0)
    return;
  if (handle_)
    handle_->OnCodesRenewed();
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(market_, code_, &info))
    return;
  const std::wstring name = sysapi::GbkToWide(info.name);
  if (!handle_ || name == name_)
    return;
  handle_->SetStockName(name);
  fw::log::LogInfo(
      L"[CIndexStockController] OnRegCodesCallBack setcode[%u], code[%s]. "
      L"股票名称有更新，原先的名称为[%s], 现在的名称为[%s]",
      static_cast<unsigned>(market_), sysapi::GbkToWide(code_).c_str(), name_.c_str(),
      name.c_str());
}

void CIndexStockController::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) {
  if (info.name != "open.zx-info-list")
    return;
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string url_text;
  if (reader->parse(info.json.data(), info.json.data() + info.json.size(), &root, nullptr) &&
      root.isObject() && root["url"].isString())
    url_text = root["url"].asString();
  // The page's JSON is UTF-8, its address too.
  const std::wstring url = sysapi::Utf8ToWide(url_text);
  if (url.empty()) {
    fw::log::LogError(
        L"[CIndexStockController] info.cmdline == \"open.zx - info - list\", url is empty, "
        L"json[%s].",
        sysapi::Utf8ToWide(info.json).c_str());
    return;
  }
  // Only a web address reaches the pop-up: a page cannot open a local file
  // or another scheme through it.
  if (!mainpanel::IsBrowserUrl(url)) {
    fw::log::LogWarning(L"[CIndexStockController] open.zx-info-list: not a web address [%s].",
                        mainpanel::RedactForLog(url).c_str());
    return;
  }
  Services().ShowWebPopWindow(Services().Text(L"IDR_TEXT_WEB_CAPTION_DAPAN_NEWS"), url);
}

}  // namespace index_detail
