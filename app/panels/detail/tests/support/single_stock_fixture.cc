/*
 * Gives the page tests a service object that answers from its own fields, a main-panel handler
 * that drives the page directly, and the skin. Both objects register themselves globally when
 * constructed and clear that registration when destroyed, so they must live as long as the page
 * may call them. The counting methods only read the recorded request lists, so a test can call
 * them at any point.
 */
#include "app/panels/detail/tests/support/single_stock_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/panels/detail/single_stock_panel.h"
#include "base/param_builder.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"

namespace single_detail_test {
namespace {

// The quote kind of the time-sharing chart's registrations.
constexpr int32_t kChartQuoteKind = 10;

}  // namespace

RecordingServices::RecordingServices() {
  code_decimals = 2;
  new_quote_ids = true;
  single_detail::SetSingleStockServices(this);
}

// Resets to null, not to whatever was installed before, so two overlapping instances would leave
// the survivor uninstalled.
RecordingServices::~RecordingServices() {
  single_detail::SetSingleStockServices(nullptr);
}

HttpRequestInfo RecordingServices::NewWebApiRequest(const std::wstring& key,
                                                    miscutil::ParamBuilder* params) {
  HttpRequestInfo request;
  // Incremented before use, so with next_id at 0 the first request gets id 1.
  request.requestId = ++next_id;
  const std::wstring templ =
      key + L"?STOCKCODE=$STOCKCODE$&DATETYPE=$DATETYPE$&PAGESIZE=$PAGESIZE$&CURPAGE=$CURPAGE$";
  // Without params the url is the bare key, with no query part.
  request.url = params ? params->Build(templ.c_str()) : key;
  return request;
}

void RecordingServices::UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* h) {
  // Id and handler must both match; another handler under the same id stays registered.
  shortcuts.erase(std::remove(shortcuts.begin(), shortcuts.end(), std::make_pair(id, h)),
                  shortcuts.end());
}

int RecordingServices::IsInZxg(int16_t market, const std::wstring& code, int group) {
  if (use_centre)
    return ISingleStockServices::IsInZxg(market, code, group);
  // The group is ignored here, and the comparison makes the result 1 or 0 even when the stock is
  // listed twice.
  return std::count(watchlist.begin(), watchlist.end(), std::make_pair(market, code)) > 0;
}

int RecordingServices::AddToZxg(int16_t market,
                                const std::wstring& code,
                                int group,
                                bool with_price) {
  if (use_centre)
    return ISingleStockServices::AddToZxg(market, code, group, with_price);
  // Only 0 counts as success; any other preset result is returned with the list unchanged.
  // Duplicates aren't checked, so adding twice stores two entries.
  if (add_result == 0)
    watchlist.emplace_back(market, code);
  return add_result;
}

void RecordingServices::DelFromZxg(int16_t market, const std::wstring& code) {
  if (use_centre) {
    ISingleStockServices::DelFromZxg(market, code);
    return;
  }
  // Removes every matching entry, including duplicates.
  watchlist.erase(std::remove(watchlist.begin(), watchlist.end(), std::make_pair(market, code)),
                  watchlist.end());
}

int RecordingServices::Subscribes() const {
  // Counts the history, not what is still active: register, cancel, register gives 2 here and 1
  // from Cancels().
  return static_cast<int>(std::count_if(hq_requests.begin(), hq_requests.end(), [](const auto& r) {
    return r.ePushFlag == structs::E_HQ_PUSH_REG && r.kind != kChartQuoteKind;
  }));
}

int RecordingServices::Cancels() const {
  return static_cast<int>(std::count_if(hq_requests.begin(), hq_requests.end(), [](const auto& r) {
    return r.ePushFlag == structs::E_HQ_PUSH_CANCEL && r.kind != kChartQuoteKind;
  }));
}

std::vector<structs::RegStockHq_req> RecordingServices::PageQuoteRequests() const {
  std::vector<structs::RegStockHq_req> out;
  std::copy_if(hq_requests.begin(), hq_requests.end(), std::back_inserter(out),
               [](const auto& r) { return r.kind != kChartQuoteKind; });
  return out;
}

int RecordingServices::TransRequests(int32_t flag) const {
  return static_cast<int>(std::count_if(trans_requests.begin(), trans_requests.end(),
                                        [flag](const auto& r) { return r.ePushFlag == flag; }));
}

int RecordingServices::QueueRequests(int32_t flag) const {
  return static_cast<int>(std::count_if(queue_requests.begin(), queue_requests.end(),
                                        [flag](const auto& r) { return r.ePushFlag == flag; }));
}

// The page is held as a plain pointer and must outlive this handler.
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
  // Binds before returning, so the caller can check the page at once.
  page_->BindDetail(market, code, entry);
  return true;
}

bool LoadSkin() {
  // The static runs the load once per process; a failure is remembered too and not retried.
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  return loaded;
}

}  // namespace single_detail_test
