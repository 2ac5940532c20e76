#include "app/panels/detail/tests/support/single_stock_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/panels/detail/single_stock_panel.h"
#include "base/param_builder.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"

namespace single_detail_test {

RecordingServices::RecordingServices() {
  single_detail::SetSingleStockServices(this);
}

RecordingServices::~RecordingServices() {
  single_detail::SetSingleStockServices(nullptr);
}

bool RecordingServices::RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) {
  quote_requests.push_back(req);
  if (!connected)
    return req.ePushFlag == structs::E_HQ_PUSH_CANCEL;
  if (req_id && req.ePushFlag == structs::E_HQ_PUSH_REG)
    *req_id = ++next_id;
  return true;
}

HttpRequestInfo RecordingServices::NewWebApiRequest(const std::wstring& key,
                                                    miscutil::ParamBuilder* params) {
  HttpRequestInfo request;
  request.requestId = ++next_id;
  const std::wstring templ =
      key + L"?STOCKCODE=$STOCKCODE$&DATETYPE=$DATETYPE$&PAGESIZE=$PAGESIZE$&CURPAGE=$CURPAGE$";
  request.url = params ? params->Build(templ.c_str()) : key;
  return request;
}

bool RecordingServices::GetTickData(const structs::GetTickData_req& req, int32_t* req_id) {
  tick_requests.push_back(req);
  if (req_id)
    *req_id = ++next_id;
  return connected;
}

bool RecordingServices::GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req,
                                             int32_t* req_id) {
  mflow_requests.push_back(req);
  if (req_id)
    *req_id = ++next_id;
  return connected;
}

bool RecordingServices::GetMarketCodeInfo(int16_t market,
                                          const std::string& code,
                                          data_center::KeySearchStockInfo* info) {
  auto it = codes.find({market, code});
  if (it == codes.end())
    return false;
  info->code = code;
  info->name = it->second.name;
  info->category = it->second.type;
  info->decimals = 2;
  return true;
}

bool RecordingServices::GetMarketCodeNextCodeInfo(int16_t market,
                                                  const std::string& code,
                                                  bool next,
                                                  data_center::KeySearchStockInfo* info) {
  std::vector<std::string> list;
  for (const auto& [key, c] : codes) {
    if (key.first == market)
      list.push_back(key.second);
  }
  auto it = std::find(list.begin(), list.end(), code);
  if (list.empty() || it == list.end())
    return false;
  size_t i = static_cast<size_t>(it - list.begin());
  i = next ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
  return GetMarketCodeInfo(market, list[i], info);
}

bool RecordingServices::GetCurrStockData(int16_t market,
                                         const std::string& code,
                                         data_center::StockHqRecord* out) {
  auto it = cached.find({market, code});
  if (it == cached.end())
    return false;
  *out = it->second;
  return true;
}

void RecordingServices::UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* h) {
  shortcuts.erase(std::remove(shortcuts.begin(), shortcuts.end(), std::make_pair(id, h)),
                  shortcuts.end());
}

int RecordingServices::IsInZxg(int16_t market, const std::wstring& code, int group) {
  if (use_centre)
    return ISingleStockServices::IsInZxg(market, code, group);
  return std::count(watchlist.begin(), watchlist.end(), std::make_pair(market, code)) > 0;
}

int RecordingServices::AddToZxg(int16_t market,
                                const std::wstring& code,
                                int group,
                                bool with_price) {
  if (use_centre)
    return ISingleStockServices::AddToZxg(market, code, group, with_price);
  if (add_result == 0)
    watchlist.emplace_back(market, code);
  return add_result;
}

void RecordingServices::DelFromZxg(int16_t market, const std::wstring& code) {
  if (use_centre) {
    ISingleStockServices::DelFromZxg(market, code);
    return;
  }
  watchlist.erase(std::remove(watchlist.begin(), watchlist.end(), std::make_pair(market, code)),
                  watchlist.end());
}

int RecordingServices::Subscribes() const {
  return static_cast<int>(std::count_if(quote_requests.begin(), quote_requests.end(),
                                        [](const auto& r) { return r.ePushFlag == 1; }));
}

int RecordingServices::Cancels() const {
  return static_cast<int>(std::count_if(quote_requests.begin(), quote_requests.end(),
                                        [](const auto& r) { return r.ePushFlag == 2; }));
}

int RecordingServices::TransRequests(int32_t flag) const {
  return static_cast<int>(std::count_if(trans_requests.begin(), trans_requests.end(),
                                        [flag](const auto& r) { return r.ePushFlag == flag; }));
}

int RecordingServices::QueueRequests(int32_t flag) const {
  return static_cast<int>(std::count_if(queue_requests.begin(), queue_requests.end(),
                                        [flag](const auto& r) { return r.ePushFlag == flag; }));
}

PageHandler::PageHandler(SingleStockPanel* page) : page_(page) {
  global::SetMainPanelPageHandler(this);
}

PageHandler::~PageHandler() {
  global::SetMainPanelPageHandler(nullptr);
}

bool PageHandler::ShowSingleStock(int16_t market,
                                  const std::wstring& code,
                                  const std::wstring&,
                                  int entry,
                                  int,
                                  int,
                                  const global::ZBConfigs&) {
  page_->BindDetail(market, code, entry);
  return true;
}

bool LoadSkin() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  return loaded;
}

}  // namespace single_detail_test
