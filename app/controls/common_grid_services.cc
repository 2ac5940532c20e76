/*
 * Connects the common quote grid to the rest of the program: watchlist calls go to ZxgMgrCenter,
 * detail views to the main panel's page handler, the context menu to CMenuHQ. Grid code calls
 * CommonGridServices(), which answers the bound services or, when none are bound, one default
 * object built on first use. The default methods keep no state and look up the centre or the
 * handler on each call. To open a detail view, a caller builds an entry with FindIndex and Create,
 * stores it with UpdateShowSingleDetailEnterInfo and passes the returned id to a Show or PostOpen
 * call.
 */
#include "app/controls/common_grid_services.h"

#include <memory>

#include "app/controls/menu_hq.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/sysapi/encoding.h"

// |list| must not be the list inside |out|: the reset below empties |out| before the copy is
// taken. A null |out| does nothing.
void SingleDetailPanelListEnter::Create(int index,
                                        const std::vector<StockKey>& list,
                                        SingleDetailPanelListEnter* out) {
  if (!out)
    return;
  *out = SingleDetailPanelListEnter{};
  out->list = list;
  out->index = index;
}

// Both market and code must match, since the same code can occur in two markets. The first match
// wins: for a list of three whose last two entries are equal, the answer is 1.
int SingleDetailPanelListEnter::FindIndex(int16_t market,
                                          const std::string& code,
                                          const std::vector<StockKey>& list) {
  if (code.empty())
    return -1;
  // Widened char by char without a code page, which is exact for plain ASCII codes.
  const std::wstring wide(code.begin(), code.end());
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].market == market && list[i].code == wide)
      return static_cast<int>(i);
  }
  return -1;
}

namespace common_grid {
namespace {

// Keeps the order and any duplicates; the name is dropped and the market narrowed to short.
std::vector<ZxgCodeEntry> CodeEntries(const std::vector<HQRowIndex>& stocks) {
  std::vector<ZxgCodeEntry> out;
  out.reserve(stocks.size());
  for (const HQRowIndex& s : stocks)
    out.push_back({static_cast<short>(s.market), s.code});
  return out;
}

}  // namespace

// The grid holds codes as GBK bytes while the centre is asked with wide text, hence the conversion
// here and in the single add and delete.
bool DefaultCommonGridServices::IsInZxg(int16_t market, const std::string& code, int group) {
  return ZxgMgrCenter::GetInstance()->IsInZxg(market, sysapi::GbkToWide(code), group) != 0;
}

std::vector<ZxgGroup> DefaultCommonGridServices::ZxgGroups() {
  std::vector<ZxgGroup> out;
  for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list)
    out.push_back({p.id, p.name});
  return out;
}

// The centre's result is passed on unchanged; callers compare it with the kZxg constants.
int DefaultCommonGridServices::AddToZxg(int16_t market,
                                        const std::string& code,
                                        int group,
                                        bool with_price) {
  return ZxgMgrCenter::GetInstance()->AddToZxg(market, sysapi::GbkToWide(code), group, with_price);
}

// No group can be chosen here: -1 is passed for it, as in the batch delete.
int DefaultCommonGridServices::DelFromZxg(int16_t market, const std::string& code) {
  return ZxgMgrCenter::GetInstance()->DelFromZxg(market, sysapi::GbkToWide(code), -1);
}

int DefaultCommonGridServices::AddToZxgBatchEx(const std::vector<HQRowIndex>& stocks, int group) {
  return ZxgMgrCenter::GetInstance()->AddToZxgBatchEx(CodeEntries(stocks), group);
}

int DefaultCommonGridServices::DelFromZxgBatchEx(const std::vector<HQRowIndex>& stocks) {
  return ZxgMgrCenter::GetInstance()->DelFromZxgBatchEx(CodeEntries(stocks), -1);
}

ZxgStockAddedSignal& DefaultCommonGridServices::ZxgStockAdded() {
  return GetZxgStockAddedSignal();
}

bool DefaultCommonGridServices::HasPageTagHandler() {
  return global::MainPanelPageHandler() != nullptr;
}

// Without a handler the answer is 0 and nothing is stored, so callers that must tell the cases
// apart ask HasPageTagHandler first.
int DefaultCommonGridServices::UpdateShowSingleDetailEnterInfo(
    const SingleDetailPanelListEnter& e) {
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (!pages)
    return 0;
  // The record is shared with the handler and holds its own copy of |e|, so the caller's entry may
  // be a local.
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  entry->list = e;
  return pages->UpdateShowSingleDetailEnterInfo(entry);
}

// Does nothing without a handler, like the other calls that open a page.
void DefaultCommonGridServices::ShowBlockStock(const std::wstring& code,
                                               const std::wstring& name,
                                               int entry_id) {
  if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
    pages->ShowBlockStock(code, name, entry_id, 0, kPanelOptionNone, {});
}

void DefaultCommonGridServices::ShowIndexStock(int16_t market,
                                               const std::wstring& code,
                                               const std::wstring& name,
                                               int entry_id) {
  if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
    pages->ShowIndexStock(market, code, name, entry_id, 0, kPanelOptionNone, {});
}

void DefaultCommonGridServices::ShowSingleStock(int16_t market,
                                                const std::wstring& code,
                                                const std::wstring& name,
                                                int entry_id) {
  if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
    pages->ShowSingleStock(market, code, name, entry_id, 0, kPanelOptionNone, {});
}

// F10: the security's own page by its listed type, posted.
void DefaultCommonGridServices::PostOpenStockByType(int16_t market,
                                                    const std::wstring& code,
                                                    const std::wstring& name,
                                                    int entry_id) {
  if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
    pages->ShowStockOrIndexDeferred(market, code, name, entry_id);
}

// F1: the single-stock page by the listed type, posted.
void DefaultCommonGridServices::PostOpenSingleStockByType(int16_t market,
                                                          const std::wstring& code,
                                                          const std::wstring& name,
                                                          int entry_id) {
  if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
    pages->ShowStockDeferred(market, code, name, entry_id);
}

void DefaultCommonGridServices::ShowQuoteMenu(const QuoteMenuRequest& request) {
  CMenuHQ::ShowFor(request);
}

namespace {

DefaultCommonGridServices& Defaults() {
  static DefaultCommonGridServices* services = new DefaultCommonGridServices;  // Lives to exit.
  return *services;
}

// Null means the default services. The pointer is not owned, so whoever binds an object must
// unbind it before destroying it.
ICommonGridServices* g_services = nullptr;

}  // namespace

// Takes effect at the next CommonGridServices() call; signal connections made earlier stay with
// the services they were made on.
void SetCommonGridServices(ICommonGridServices* services) {
  g_services = services;
}

ICommonGridServices& CommonGridServices() {
  return g_services ? *g_services : Defaults();
}

}  // namespace common_grid
