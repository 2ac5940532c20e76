#include "app/controls/common_grid_services.h"

#include "base/log.h"

void SingleDetailPanelListEnter::Create(int index,
                                        const std::vector<StockKey>& list,
                                        SingleDetailPanelListEnter* out) {
  if (!out)
    return;
  *out = SingleDetailPanelListEnter{};
  out->list = list;
  out->index = index;
}

int SingleDetailPanelListEnter::FindIndex(int16_t market,
                                          const std::string& code,
                                          const std::vector<StockKey>& list) {
  if (code.empty())
    return -1;
  const std::wstring wide(code.begin(), code.end());
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].market == market && list[i].code == wide)
      return static_cast<int>(i);
  }
  return -1;
}

namespace common_grid {
namespace {

void DetailPagesNotAvailable(const char* call) {
  fw::log::LogWarning("IPageTagHandler::%s | the detail pages are not available", call);
}

}  // namespace

bool UnavailableServices::IsInZxg(int16_t, const std::string&, int) {
  return false;
}
std::vector<ZxgGroup> UnavailableServices::ZxgGroups() {
  return {};
}
int UnavailableServices::AddToZxg(int16_t market, const std::string& code, int, bool) {
  fw::log::LogWarning(
      "ZxgMgrCenter::AddToZxg | the watchlist is not available, market[%d], code[%s]", market,
      code.c_str());
  return kZxgFailed;
}
int UnavailableServices::DelFromZxg(int16_t market, const std::string& code) {
  fw::log::LogWarning(
      "ZxgMgrCenter::DelFromZxg | the watchlist is not available, market[%d], code[%s]", market,
      code.c_str());
  return kZxgFailed;
}
int UnavailableServices::AddToZxgBatchEx(const std::vector<HQRowIndex>&, int) {
  fw::log::LogWarning("ZxgMgrCenter::AddToZxgBatchEx | the watchlist is not available");
  return kZxgFailed;
}
int UnavailableServices::DelFromZxgBatchEx(const std::vector<HQRowIndex>&) {
  fw::log::LogWarning("ZxgMgrCenter::DelFromZxgBatchEx | the watchlist is not available");
  return kZxgFailed;
}
ZxgStockAddedSignal& UnavailableServices::ZxgStockAdded() {
  return added_;
}
bool UnavailableServices::HasPageTagHandler() {
  fw::log::LogWarning("IPageTagHandler | the main panel's page-tag handler is not available");
  return false;
}
// 0: no entry stored.
int UnavailableServices::UpdateShowSingleDetailEnterInfo(const SingleDetailPanelListEnter&) {
  DetailPagesNotAvailable("UpdateShowSingleDetailEnterInfo");
  return 0;
}
void UnavailableServices::ShowBlockStock(const std::wstring&, const std::wstring&, int) {
  DetailPagesNotAvailable("ShowBlockStock");
}
void UnavailableServices::ShowIndexStock(int16_t, const std::wstring&, const std::wstring&, int) {
  DetailPagesNotAvailable("ShowIndexStock");
}
void UnavailableServices::ShowSingleStock(int16_t, const std::wstring&, const std::wstring&, int) {
  DetailPagesNotAvailable("ShowSingleStock");
}
void UnavailableServices::PostOpenStockByType(int16_t,
                                              const std::wstring&,
                                              const std::wstring&,
                                              int) {
  DetailPagesNotAvailable("PostOpenStockByType");
}
void UnavailableServices::PostOpenSingleStockByType(int16_t,
                                                    const std::wstring&,
                                                    const std::wstring&,
                                                    int) {
  DetailPagesNotAvailable("PostOpenSingleStockByType");
}
void UnavailableServices::ShowQuoteMenu(const QuoteMenuRequest&) {
  fw::log::LogWarning("CMenuHQ | the quote context menu is not available");
}

namespace {

UnavailableServices& Unavailable() {
  static UnavailableServices* services = new UnavailableServices;
  return *services;
}

ICommonGridServices* g_services = nullptr;

}  // namespace

void SetCommonGridServices(ICommonGridServices* services) {
  g_services = services;
}

ICommonGridServices& CommonGridServices() {
  return g_services ? *g_services : Unavailable();
}

}  // namespace common_grid
