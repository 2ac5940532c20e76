/*
 * Owns the formula kernel and the data its plug-in asks for. InitWithFolder creates the kernel and
 * registers DataProvider, which answers requests from the stores filled through the setters and
 * accessors here. GetZB looks formulas up in that kernel, so it needs Init first. Quotes and
 * finance figures come from market_data, which a test can replace, as it can the local date.
 */
#include "app/charts/indicators/zb_mgr.h"

#include <ctime>

#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

// The kernel's lines go to the program's log.
void KernelLog(int32_t level, const char* utf8) {
  const std::wstring text = sysapi::Utf8ToWide(utf8 != nullptr ? utf8 : "");
  if (level >= 2)
    fw::log::LogError(L"%s", text.c_str());
  else if (level == 1)
    fw::log::LogWarning(L"%s", text.c_str());
  else if (level == 0)
    fw::log::LogInfo(L"%s", text.c_str());
  else
    fw::log::LogDebug(L"%s", text.c_str());
}

// The message handler: the program has nothing to do with the kernel's
// messages.
int32_t IgnoreKernelMessage(int32_t, int32_t, int32_t) {
  return 0;
}

int32_t LocalDateNow() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 (124, 2, 5) gives 20240305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

template <class Map>
auto& EntryOf(Map& map, int market, const std::string& code) {
  // operator[] creates an absent entry, so even a read through an accessor leaves an empty one
  // behind.
  return map[ZBStockKey{market, code}];
}

}  // namespace

uint32_t ZBKeyHash(int market, const std::string& code) {
  // Only the low byte of the market enters the hash. Different securities can share a hash, as (1,
  // "AB") and (1, "B!") do, so the stores use ZBStockKey and not this value.
  return static_cast<uint32_t>(data_center::StockCodeHash(market & 0xFF, code));
}

ZBMgr* ZBMgr::GetInstance() {
  static ZBMgr* instance = new ZBMgr();
  return instance;
}

ZBMgr::ZBMgr() : local_date_(&LocalDateNow) {}

bool ZBMgr::Init() {
  std::string folder = sysapi::ExecutablePath();
  // The cut to 260 bytes comes before the search for the last separator, so a longer path yields
  // the last whole folder name within those bytes.
  if (folder.size() > 260)
    folder.resize(260);
  const size_t cut = folder.find_last_of("/\\");
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
  return InitWithFolder(folder);
}

bool ZBMgr::InitWithFolder(const std::string& folder) {
  // Set before NewSelfFace, so that lines logged while the kernel is being created can reach the
  // program's log.
  quantcore::SetCalcLogHandler(&KernelLog);
  m_lpSelf.reset(NewSelfFace(sysapi::Utf8ToGbk(folder).c_str()));
  SetMsgHandle(&IgnoreKernelMessage);
  RegisterDataIO(&ZBMgr::DataProvider);
  for (int group = 0; group < 8; ++group)
    m_lpSelf->SetGroup(group, 0);
  const int32_t functions = m_lpSelf->GetFunctionCount();
  const int32_t formulas = m_lpSelf->GetFormulaCount(0);
  if (functions == 0) {
    fw::log::LogError(L"[ZBMgr] calc kernel has no formula plug-in (%s); %d formulas, none usable",
                      sysapi::Utf8ToWide(m_lpSelf->PluginError()).c_str(), formulas);
  } else {
    fw::log::LogInfoForce(
        "[ZBMgr] calc kernel ready: %d functions, %d formulas (%d compiled, %d with errors)",
        functions, formulas, m_lpSelf->GetCompiledCount(), m_lpSelf->GetFailedCount());
  }
  return true;
}

void ZBMgr::Uninit() {}

const CalcFormulaRecord* ZBMgr::GetZB(int kind, const char* name) {
  if (m_lpSelf == nullptr) {
    fw::log::LogError(L"[ZBMgr][GetZB]指标公式根节点m_lpSelf为空");
    return nullptr;
  }
  const int32_t index = m_lpSelf->FindFormula(static_cast<int16_t>(kind), name);
  // A null name asks for the first record of the kind; the records lie in a row, so adding the
  // index reaches the one found.
  const CalcFormulaRecord* first = m_lpSelf->GetFormula(static_cast<int16_t>(kind), nullptr);
  if (index == -1 || first == nullptr) {
    fw::log::LogError(L"[ZBMgr][GetZB]查询名称为\"%s\"的指标公式失败",
                      sysapi::GbkToWide(name != nullptr ? name : "").c_str());
    return nullptr;
  }
  return first + index;
}

// Replaces the whole history instead of merging into it, and an empty map removes the entry.
void ZBMgr::SetMFlowByDayData(int market, const std::string& code, const ZBDatedMap& records) {
  if (records.empty())
    mflow_day_.erase(ZBStockKey{market, code});
  else
    EntryOf(mflow_day_, market, code) = records;
}

void ZBMgr::SetMFlowByDayExData(int market, const std::string& code, const ZBDatedMap& records) {
  if (records.empty())
    mflow_day_ex_.erase(ZBStockKey{market, code});
  else
    EntryOf(mflow_day_ex_, market, code) = records;
}

void ZBMgr::SetStockZbData(int market, const std::string& code, const ZBDatedMap& records) {
  // Unlike in the money-flow setters, an empty map keeps the old records and flags.
  if (records.empty())
    return;
  ZBValuationEntry& entry = EntryOf(valuation_, market, code);
  entry.records = records;
  // A flag records that Provide met a positive value for that window, which says nothing about new
  // records, so the flags start again at 0.
  entry.window_flags = {0, 0, 0};
}

std::pair<int32_t, int32_t>& ZBMgr::GetParamOverride(const std::string& name) {
  // An absent name is inserted as {0, 0}. Callers change a setting by writing through the
  // reference.
  return param_overrides_[name];
}

// The reference from this and the accessors below points into the store, so it must not be used
// after ClearStores.
ZBDatedMap& ZBMgr::MFlowByDay(int market, const std::string& code) {
  return EntryOf(mflow_day_, market, code);
}
ZBDatedMap& ZBMgr::MFlowByDayEx(int market, const std::string& code) {
  return EntryOf(mflow_day_ex_, market, code);
}
ZBDatedMap& ZBMgr::ForeignHold(int market, const std::string& code) {
  return EntryOf(foreign_hold_, market, code);
}
ZBDatedMap& ZBMgr::MarginDelta(int market, const std::string& code) {
  return EntryOf(margin_delta_, market, code);
}
ZBDatedMap& ZBMgr::Shx(int market, const std::string& code) {
  return EntryOf(shx_, market, code);
}
ZBDatedMap& ZBMgr::Hcsw(int market, const std::string& code) {
  return EntryOf(hcsw_, market, code);
}
ZBDatedMap& ZBMgr::Wxppe(int market, const std::string& code) {
  return EntryOf(wxppe_, market, code);
}
ZBDatedMap& ZBMgr::CI(int market, const std::string& code) {
  return EntryOf(ci_, market, code);
}
ZBDatedMap& ZBMgr::Szcs(int market, const std::string& code) {
  return EntryOf(szcs_, market, code);
}
ZBValuationEntry& ZBMgr::Valuation(int market, const std::string& code) {
  return EntryOf(valuation_, market, code);
}
ZBDatedMap& ZBMgr::GzzzHistory(int market, const std::string& code) {
  return EntryOf(gzzz_history_, market, code);
}
// A newly created entry is an empty record, too short for the date Provide reads from its first
// four bytes, so it counts as absent.
ZBDayRecord& ZBMgr::GzzzLatest(int market, const std::string& code) {
  return EntryOf(gzzz_latest_, market, code);
}
ZBDatedMap& ZBMgr::QsqbHistory(int market, const std::string& code) {
  return EntryOf(qsqb_history_, market, code);
}
ZBDayRecord& ZBMgr::QsqbLatest(int market, const std::string& code) {
  return EntryOf(qsqb_latest_, market, code);
}

void ZBMgr::ClearStores() {
  param_overrides_.clear();
  for (auto* m : {&mflow_day_, &mflow_day_ex_, &foreign_hold_, &margin_delta_, &shx_, &hcsw_,
                  &wxppe_, &ci_, &szcs_, &gzzz_history_, &qsqb_history_})
    m->clear();
  valuation_.clear();
  gzzz_latest_.clear();
  qsqb_latest_.clear();
  rdqx_.clear();
  holder_change_.clear();
  unserved_kinds_.clear();
}

void ZBMgr::SetMarketData(ZBMarketData* data) {
  // The pointer is not owned, so the object must outlive its use here; null goes back to the
  // program's own store.
  test_data_ = data;
}

void ZBMgr::SetLocalDateForTest(std::function<int32_t()> local_date) {
  // An empty function restores the system date, as Provide calls local_date_ without checking it.
  local_date_ = local_date ? std::move(local_date) : std::function<int32_t()>(&LocalDateNow);
}

ZBMarketData* ZBMgr::market_data() {
  if (test_data_ != nullptr)
    return test_data_;
  if (store_data_ == nullptr)
    store_data_ = MakeStoreMarketData();
  return store_data_.get();
}
