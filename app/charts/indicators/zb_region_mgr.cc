/*
 * Manages the panes of one chart and the indicator instances in them, from bar data to value
 * ranges. SetBarData converts the source into bars_ and runs CalcRegion on each pane, which feeds
 * the kernels and copies their results into the instances' own buffers. UpdateRegionMaxMin then
 * derives each pane's range from those buffers and its scale from the inner height, so it needs
 * calculated outputs and a layout done before it. An instance can be listed in several panes and
 * is kept by reference count. Pane 0 is the main pane: once made, it can be emptied but stays in
 * the list.
 */
#include "app/charts/indicators/zb_region_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "app/charts/indicators/zb_mgr.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace {

// GBK names of the formulas whose parameters follow the indicator settings.
const char* const kTwoValueOverrides[] = {
    "\xD6\xF7\xC1\xA6\xD7\xCA\xBD\xF0",  // 主力资金
    "\xC1\xFA\xBB\xA2\xD7\xCA\xBD\xF0",  // 龙虎资金
    "\xC9\xA2\xBB\xA7\xD7\xCA\xBD\xF0",  // 散户资金
    "\xBE\xBB\xD7\xCA\xBD\xF0\xC1\xF7",  // 净资金流
};
// CalcRegion replaces just the first parameter for these names, and up to two for the names above.
const char* const kOneValueOverrides[] = {
    "\xBB\xA6\xB9\xC9\xCD\xA8\xD7\xCA\xBD\xF0\xC1\xF7\xC8\xEB",  // 沪股通资金流入
    "\xC9\xEE\xB9\xC9\xCD\xA8\xD7\xCA\xBD\xF0\xC1\xF7\xC8\xEB",  // 深股通资金流入
};

bool IsOneOf(const std::string& name, std::initializer_list<const char*> list) {
  for (const char* n : list)
    if (name == n)
      return true;
  return false;
}

void LogNoFormula(const char* prefix, const std::string& gbk) {
  fw::log::LogError(L"%s查询名称为\"%s\"的指标公式失败", sysapi::Utf8ToWide(prefix).c_str(),
                    sysapi::GbkToWide(gbk).c_str());
}

// Stops after 125 bytes even if the record's name has no terminator.
std::string NameOf(const CalcFormulaRecord* r) {
  return std::string(r->name, strnlen(r->name, 125));
}

}  // namespace

// Periods without a case, such as 6, give -1.
int16_t ZBKernelPeriod(int chart_period) {
  switch (chart_period) {
    case 0:
      return kPeriodDay;
    case 1:
      return kPeriodMin1;
    case 2:
      return kPeriodMin5;
    case 3:
      return kPeriodMin15;
    case 4:
      return kPeriodMin30;
    case 5:
      return kPeriodMin60;
    case 7:
      return kPeriodWeek;
    case 8:
      return kPeriodMonth;
    case 9:
      return kPeriodQuarter;
    case 10:
      return kPeriodYear;
    case 100:
      return kPeriodIntraday;
    case 101:
      return kPeriodMultiDay;
    default:
      return -1;
  }
}

ZBRegionMgr::ZBRegionMgr(DuiLib::CControlUI* target, DuiLib::CControlUI* owner, int chart_kind)
    : target_(target), owner_(owner), chart_kind_(chart_kind) {}

// The panes hold plain pointers to counted instances, so destroying the panes alone would not give
// the references back.
ZBRegionMgr::~ZBRegionMgr() {
  for (auto& pane : panes_)
    ReleasePaneInstances(pane.get());
}

// Gives back one reference. With refs at 2 the first call leaves 1 and the second hands the
// instance to its Release(), after which the pointer must not be used.
void ZBRegionMgr::ReleaseInstance(ZBModul* m) {
  if (m == nullptr)
    return;
  if (m->refs <= 1) {
    m->refs = 0;
    m->Release();
  } else {
    --m->refs;
  }
}

// Empties the pane's list before releasing, so the pane never lists an instance that is already
// gone.
void ZBRegionMgr::ReleasePaneInstances(_tagTREGION* pane) {
  std::vector<ZBModul*> moduls;
  moduls.swap(pane->moduls);
  for (ZBModul* m : moduls)
    ReleaseInstance(m);
}

// Button ids follow the position in panes_, so this must run after each insertion or removal;
// otherwise a click would name the wrong pane.
void ZBRegionMgr::Renumber() {
  for (size_t i = 0; i < panes_.size(); ++i)
    panes_[i]->Renumber(static_cast<int32_t>(i));
}

// Starts the chart over. A K-line chart of variant 0 or 1 then gets MA and VOL; any other chart is
// left without instances.
void ZBRegionMgr::SetChartKind(int variant) {
  variant_ = variant;
  // Goes from the back so that the remaining indices stay valid while panes are erased.
  for (int n = region_count() - 1; n >= 0; --n)
    DeleteRegion(n);
  if (chart_kind_ != kZBChartKLine || (variant != 0 && variant != 1))
    return;
  const char* const kDefaults[] = {"MA", "VOL"};
  for (int n = 0; n < 2; ++n) {
    ZBModul* m = AddObject(kDefaults[n]);
    if (m == nullptr)
      continue;
    // Pane 0 survives the loop above if it existed, so it is filled again rather than added a
    // second time.
    _tagTREGION* pane = n < region_count() ? GetRegion(n) : NewRegion();
    pane->moduls.push_back(m);
  }
}

// The returned pointer stays valid when panes_ grows, since the vector holds owning pointers and
// not the panes themselves.
_tagTREGION* ZBRegionMgr::NewRegion() {
  auto pane = std::make_unique<_tagTREGION>(target_, owner_, chart_kind_, variant_);
  pane->main = panes_.empty();
  pane->points_per_day = points_per_day_;
  panes_.push_back(std::move(pane));
  Renumber();
  // Comes after main has been set, because only sub-panes get buttons.
  panes_.back()->SetUpButtons();
  return panes_.back().get();
}

// Pane 0 is only emptied, which still counts as success. Other panes are erased and those behind
// them move down by one, so indices and pane pointers kept by a caller may no longer fit.
bool ZBRegionMgr::DeleteRegion(int n) {
  if (n < 0 || n >= region_count())
    return false;
  ReleasePaneInstances(panes_[n].get());
  if (n == 0)
    return true;
  panes_.erase(panes_.begin() + n);
  // After the shift the old index could point at a different pane, so the maximised state is
  // dropped.
  maximised = false;
  maximised_index = -1;
  Renumber();
  return true;
}

_tagTREGION* ZBRegionMgr::GetRegion(int n) const {
  return n >= 0 && n < region_count() ? panes_[n].get() : nullptr;
}

bool ZBRegionMgr::HasInstanceNamed(const _tagTREGION& pane, const std::string& gbk) const {
  for (const ZBModul* m : pane.moduls)
    if (m->name == gbk)
      return true;
  return false;
}

int ZBRegionMgr::FindRegionByZB(const std::wstring& name) const {
  const std::string gbk = sysapi::WideToGbk(name);
  for (int n = 0; n < region_count(); ++n)
    if (HasInstanceNamed(*panes_[n], gbk))
      return n;
  return -1;
}

// Takes a GBK name and returns an instance with one reference for the caller, who must put it into
// a pane or release it. If some pane already holds this formula, that same object is returned with
// its count raised, so its outputs and parameters are shared.
ZBModul* ZBRegionMgr::AddObject(const std::string& name) {
  quantcore::ISelfFace* self = ZBMgr::GetInstance()->self();
  const int32_t found = self != nullptr ? self->FindFormula(0, name.c_str()) : -1;
  if (found == -1) {
    LogNoFormula("[ZBMgr][AddObject]", name);
    return nullptr;
  }
  const int32_t last = self->GetFormulaCount(0) - 1;
  // With an empty formula list last is -1, which the test before GetFormulaAt further down
  // catches.
  const int32_t index = std::min(found, last);
  for (auto& pane : panes_) {
    for (ZBModul* m : pane->moduls) {
      if (m->kind != 0 || m->index != index)
        continue;
      const CalcFormulaRecord* record = self->GetFormulaAt(0, index);
      if (m->kernel != nullptr && record != nullptr) {
        m->name = NameOf(record);
        // Fails before the count is raised, so the caller has no reference to give back.
        if (!m->shared_kernel && !m->kernel->Bind(record->id, 0, 0))
          return nullptr;
        int32_t count = 0;
        m->kernel->GetOutputs(&count);
        // CalcRegion indexes the output buffers up to output_count, so the kernel's number is
        // capped.
        m->output_count = std::min(count, kZBMaxOutputs);
        int32_t params = 0;
        m->kernel->GetParams(&params);
        m->flags = ZBInstanceFlags(record->flags);
      }
      ++m->refs;
      return m;
    }
  }
  const CalcFormulaRecord* record = index >= 0 ? self->GetFormulaAt(0, index) : nullptr;
  if (record == nullptr)
    return nullptr;
  auto* m = new ZBModul();
  m->decimals = name == "MACD" ? 3 : 2;
  m->refs = 1;
  m->kind = 0;
  m->index = index;
  m->kernel = NewCalcKernel();
  m->name = NameOf(record);
  if (!m->shared_kernel && !m->kernel->Bind(record->id, 0, 0)) {
    // No pane lists the new instance yet, so it has to be released here.
    m->Release();
    return nullptr;
  }
  int32_t count = 0;
  m->kernel->GetOutputs(&count);
  m->output_count = std::min(count, kZBMaxOutputs);
  m->flags = ZBInstanceFlags(record->flags);
  return m;
}

bool ZBRegionMgr::IsKindZeroFormula(const std::wstring& name, const char* log_prefix) const {
  const std::string gbk = sysapi::WideToGbk(name);
  quantcore::ISelfFace* self = ZBMgr::GetInstance()->self();
  if (self == nullptr || self->FindFormula(0, gbk.c_str()) < 0) {
    LogNoFormula(log_prefix, gbk);
    return false;
  }
  return true;
}

// An index at or past the end appends one pane at the end, whatever the number. A formula already
// in the pane counts as success and takes no second reference. Nothing is calculated here, so a
// newly made instance has no outputs until CalcRegion or CalculateAll runs.
bool ZBRegionMgr::AddObjectToRegion(int n, const std::wstring& name) {
  if (n < 0 || !IsKindZeroFormula(name, "[ZBMgr][AddObject]"))
    return false;
  const std::string gbk = sysapi::WideToGbk(name);
  if (n >= region_count()) {
    // The instance is made before the pane, so a failure leaves no empty pane behind.
    ZBModul* m = AddObject(gbk);
    if (m == nullptr)
      return false;
    NewRegion()->moduls.push_back(m);
    return true;
  }
  _tagTREGION* pane = panes_[n].get();
  if (HasInstanceNamed(*pane, gbk))
    return true;
  ZBModul* m = AddObject(gbk);
  if (m == nullptr)
    return false;
  pane->moduls.push_back(m);
  return true;
}

// Swaps the first instance of kind 0 for the named formula and leaves the others in place. The
// name is looked up before anything is removed, so an unknown formula does not cost the pane its
// present one.
bool ZBRegionMgr::ReplaceZB(int n, const std::wstring& name) {
  _tagTREGION* pane = GetRegion(n);
  if (pane == nullptr || !IsKindZeroFormula(name, "[ZBMgr][AddObject]"))
    return false;
  const std::string gbk = sysapi::WideToGbk(name);
  for (size_t i = 0; i < pane->moduls.size(); ++i) {
    ZBModul* m = pane->moduls[i];
    if (m->name == gbk)
      return false;
    if (m->kind == 0) {
      // Taken off the list before it is released. The erase shifts the later entries, so the loop
      // must end here.
      pane->moduls.erase(pane->moduls.begin() + static_cast<std::ptrdiff_t>(i));
      ReleaseInstance(m);
      break;
    }
  }
  const bool ok = AddObjectToRegion(n, name);
  if (ok)
    CalcRegion(n);
  return ok;
}

// Toggles a formula and tells the caller what changed: 0 replaced in the main pane, 2 main pane
// emptied, 3 replaced in the maximised pane, 5 new pane added, 6 sub-pane removed, -1 failure. The
// pane index goes out through |pane|.
int ZBRegionMgr::SetZB(const std::wstring& name, int* pane) {
  if (name.empty())
    return -1;
  const int shown = FindRegionByZB(name);
  // A formula already on the chart is switched off, and its whole pane goes with it, including
  // other instances there.
  if (shown >= 0) {
    *pane = shown;
    if (!DeleteRegion(shown))
      return -1;
    return shown == 0 ? 2 : 6;
  }
  const CalcFormulaRecord* record = ZBMgr::GetInstance()->GetZB(0, sysapi::WideToGbk(name).c_str());
  if (record == nullptr)
    return -1;
  const uint32_t flags = record->flags;
  if (flags & kFormulaMainChart) {
    *pane = 0;
    return ReplaceZB(0, name) ? 0 : -1;
  }
  if (!maximised) {
    bool deleted = false;
    // Keeps the chart at six panes. With six present, pane 1, the sub-pane added earliest, makes
    // room and the new one becomes pane 5.
    if (region_count() > 5)
      deleted = DeleteRegion(1);
    *pane = region_count();
    if (AddObjectToRegion(region_count(), name))
      return 5;
    // If pane 1 was removed but the new formula could not be added, the result is still 6, because
    // the panes have changed.
    return deleted ? 6 : -1;
  }
  *pane = maximised_index;
  return ReplaceZB(maximised_index, name) ? 3 : -1;
}

std::wstring ZBRegionMgr::GetRegionZBNames(int n) const {
  const _tagTREGION* pane = GetRegion(n);
  if (pane == nullptr || pane->moduls.empty())
    return L"";
  return sysapi::GbkToWide(pane->moduls[0]->name);
}

// Appends to the list without clearing it. A formula shown in two panes appears twice.
void ZBRegionMgr::GetAllZBNames(std::vector<std::wstring>* names) const {
  for (const auto& pane : panes_)
    for (const ZBModul* m : pane->moduls)
      names->push_back(sysapi::GbkToWide(m->name));
}

// Runs the kernel of each instance in the pane and copies the results. The order matters: data
// first, then the formula is bound, parameters are changed on the bound formula, and descriptors
// are read after Calc. Without bars it returns at once and leaves earlier outputs as they were.
void ZBRegionMgr::CalcRegion(int n) {
  _tagTREGION* pane = GetRegion(n);
  if (pane == nullptr || bars_.empty() || bar_count_ <= 0)
    return;
  std::set<ZBModul*> done;
  for (ZBModul* m : pane->moduls) {
    if (!done.insert(m).second || m->kernel == nullptr)
      continue;
    // Cleared first, so an instance whose formula cannot be bound ends with no outputs instead of
    // counting its old ones.
    m->output_count = 0;
    m->bar_count = bar_count_;
    m->period = static_cast<uint8_t>(period_);
    // Spare room for growing data: 1000 bars allocate 1360 floats per output, and no new
    // allocation is needed until there are 1361 bars.
    const int32_t extra = (period_ >= 4 && period_ != kPeriodIntraday) ? 360 : 0;
    m->kernel->SetData(static_cast<uint16_t>(period_), static_cast<uint16_t>(market_),
                       code_.c_str(), bars_.data(), static_cast<uint32_t>(bar_count_), adjustment_,
                       0);
    const CalcFormulaRecord* record = ZBMgr::GetInstance()->GetZB(m->kind, m->name.c_str());
    if (record == nullptr || !m->kernel->Bind(record->id, 0, 0))
      continue;
    int32_t param_count = 0;
    CalcParamEntry** params = m->kernel->GetParams(&param_count);
    const bool two = IsOneOf(m->name, {kTwoValueOverrides[0], kTwoValueOverrides[1],
                                       kTwoValueOverrides[2], kTwoValueOverrides[3]});
    const bool one = IsOneOf(m->name, {kOneValueOverrides[0], kOneValueOverrides[1]});
    if ((two || one) && param_count > 0) {
      const std::pair<int32_t, int32_t> o = ZBMgr::GetInstance()->GetParamOverride(m->name);
      // A setting of 0 means no override and keeps the formula's own parameter.
      if (o.first != 0)
        params[0]->value = static_cast<float>(o.first);
      if (two && param_count >= 2 && o.second != 0)
        params[1]->value = static_cast<float>(o.second);
    }
    m->kernel->Calc();
    int32_t count = 0;
    const CalcOutputDesc* descs = m->kernel->GetOutputs(&count);
    m->output_count = std::min(count, kZBMaxOutputs);
    if (m->output_count <= 0)
      continue;
    // One buffer_length serves all outputs of the instance, so when it grows every buffer is
    // dropped. Swapping with an empty vector frees the memory, and the loop below allocates again
    // only the outputs in use.
    if (bar_count_ > m->buffer_length) {
      for (std::vector<float>& b : m->outputs)
        std::vector<float>().swap(b);
      m->buffer_length = bar_count_ + extra;
    }
    const size_t n_bars = static_cast<size_t>(bar_count_);
    for (int32_t k = 0; k < m->output_count; ++k) {
      std::vector<float>& buffer = m->outputs[k];
      if (buffer.empty())
        buffer.resize(static_cast<size_t>(m->buffer_length));
      // Marks the bars in use first, so an output that supplies neither a constant nor a series
      // does not show values from an earlier run.
      std::memset(buffer.data(), 0xF8, n_bars * sizeof(float));
      const CalcOutputDesc& d = descs[k];
      // Kind 'E' passes the decision on to subKind. After that '0' is one constant repeated for
      // each bar and '2' a series, which must hold at least bar_count_ floats.
      const char kind = d.kind == 'E' ? d.subKind : d.kind;
      if (kind == '0') {
        const float v = d.value.constant;
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n_bars), v);
      } else if (kind == '2' && d.value.series != nullptr) {
        std::memcpy(buffer.data(), d.value.series, n_bars * sizeof(float));
      }
    }
  }
}

void ZBRegionMgr::CalculateAll() {
  for (int n = 0; n < region_count(); ++n)
    CalcRegion(n);
}

// CalcRegion passes these fields to the kernel, so they must be set before CalculateAll. The
// caller's adjustment counts only on a K-line chart; otherwise it is 1.
void ZBRegionMgr::TakeSource(int period, int market, const std::string& code, uint8_t adjustment) {
  market_ = market;
  code_ = code;
  period_ = ZBKernelPeriod(period);
  adjustment_ = chart_kind_ == kZBChartKLine ? adjustment : 1;
}

// Converts at most |count| K-line bars, in container order. bars_ grows but never shrinks, so
// bar_count_ and not its size tells how much of it is valid.
void ZBRegionMgr::SetBarData(int period,
                             int market,
                             const std::string& code,
                             const KLineBars* bars,
                             int count,
                             uint8_t adjustment) {
  if (bars == nullptr || count <= 0)
    return;
  TakeSource(period, market, code, adjustment);
  bar_count_ = count;
  if (bars_.size() < static_cast<size_t>(count))
    bars_.resize(static_cast<size_t>(count));
  // Clears the whole vector, so that fields not set below are zero and nothing of a longer earlier
  // series remains.
  std::fill(bars_.begin(), bars_.end(), BarRecord{});
  int i = 0;
  for (const auto& [key, bar] : *bars) {
    if (i >= count)
      break;
    BarRecord& r = bars_[i++];
    // A date of 20240315 splits into 2024, 3 and 15, and 570 minutes into 9:30.
    r.year = static_cast<uint16_t>(bar.date / 10000);
    r.month = static_cast<uint8_t>(bar.date / 100 % 100);
    r.day = static_cast<uint8_t>(bar.date % 100);
    r.hour = static_cast<uint8_t>(bar.minutes / 60);
    r.minute = static_cast<uint8_t>(bar.minutes % 60);
    r.open = static_cast<float>(bar.open);
    r.high = static_cast<float>(bar.high);
    r.low = static_cast<float>(bar.low);
    r.close = static_cast<float>(bar.close);
    r.amount = static_cast<float>(bar.amount);
    // Scaled by 100 here, whereas the minute overload passes the volume on as it is.
    r.volume = bar.volume * 100;
  }
  // The container may hold fewer bars than |count|, so the number actually copied is what counts.
  bar_count_ = i;
  CalculateAll();
}

// Here |count| is a number of days, and the minute points of those days are joined into one run of
// bars.
void ZBRegionMgr::SetBarData(int period,
                             int market,
                             const std::string& code,
                             const MinuteDays* days,
                             int count,
                             uint8_t adjustment) {
  if (days == nullptr || count <= 0)
    return;
  TakeSource(period, market, code, adjustment);
  auto first = days->begin();
  // Keeps the last |count| days: with 8 days and a count of 5 the first 3 are skipped.
  if (static_cast<int>(days->size()) > count)
    std::advance(first, static_cast<std::ptrdiff_t>(days->size()) - count);
  size_t points = 0;
  for (auto it = first; it != days->end(); ++it)
    points += it->second.size();
  bar_count_ = static_cast<int32_t>(points);
  // CalcRegion does nothing without bars, so the old outputs have to be cleared here or they would
  // stay on the chart.
  if (points == 0) {
    for (auto& pane : panes_)
      for (ZBModul* m : pane->moduls)
        m->ClearOutputs();
    return;
  }
  if (bars_.size() < points)
    bars_.resize(points);
  std::fill(bars_.begin(), bars_.end(), BarRecord{});
  size_t i = 0;
  for (auto it = first; it != days->end(); ++it) {
    for (const auto& p : it->second) {
      BarRecord& r = bars_[i++];
      r.year = static_cast<uint16_t>(it->first / 10000);
      r.month = static_cast<uint8_t>(it->first / 100 % 100);
      r.day = static_cast<uint8_t>(it->first % 100);
      r.hour = static_cast<uint8_t>(p.minute / 60);
      r.minute = static_cast<uint8_t>(p.minute % 60);
      // A minute point has a single price, which stands for all four prices of the bar.
      r.open = r.high = r.low = r.close = static_cast<float>(p.price);
      r.amount = static_cast<float>(p.amount);
      r.volume = p.volume;
    }
  }
  CalculateAll();
}

// Stacks the panes from the top, three units of height for the main pane and one for each
// sub-pane. A height of 600 with 4 panes gives a unit of 100: 300 for the main pane and 100 for
// each of the others. Pixels lost in the division stay free at the bottom.
void ZBRegionMgr::Layout(int header_x,
                         int header_y,
                         const RECT& area,
                         bool main_top_margin,
                         bool sub_top_margin,
                         bool wide_left) {
  const int count = region_count();
  if (count == 0)
    return;
  const int height = std::abs(area.bottom - area.top);
  for (auto& pane : panes_) {
    pane->header_x = header_x;
    pane->header_y = header_y;
  }
  // Pane 0 cannot be maximised, and an index out of range falls back to the normal layout.
  const bool max_valid = maximised && maximised_index > 0 && maximised_index < count;
  if (!max_valid) {
    // As many panes as leave each sub-pane its header and a readable plot;
    // the others are hidden whole rather than cut.
    int shown = count;
    const int header = sub_top_margin ? 20 : 0;
    // The main pane is always kept, however low the area is.
    while (shown > 1 && height / (shown + 2) - header < kMinSubPanePlot)
      --shown;
    shown_regions_ = shown;
    const int unit = height / (shown + 2);
    int y = area.top;
    for (int n = 0; n < count; ++n) {
      if (n >= shown) {
        // A hidden pane keeps its instances and loses only its area.
        panes_[n]->Place(RECT{0, 0, 0, 0}, false, wide_left);
        continue;
      }
      const int h = n == 0 ? 3 * unit : unit;
      panes_[n]->Place(RECT{area.left, y, area.right, y + h},
                       n == 0 ? main_top_margin : sub_top_margin, wide_left);
      y += h;
    }
    return;
  }
  shown_regions_ = count;
  const int unit = height / (count + 2);
  RECT main_rect{area.left, area.top, area.right, area.top + 3 * unit};
  // The maximised pane takes the units of all the sub-panes: at a height of 600 with 4 panes it
  // runs from 300 to 600.
  RECT max_rect{area.left, main_rect.bottom, area.right, area.top + (count + 2) * unit};
  if (count <= 2 && variant_ == 0) {
    // Moves the border up by a fifth of the height. With area.top 0, height 500 and 2 panes it
    // goes from 375 to 275. max_rect is set afterwards because it starts at the new
    // main_rect.bottom.
    main_rect = RECT{area.left, 0, area.right, main_rect.bottom - height / 5};
    max_rect = RECT{area.left, main_rect.bottom, area.right, area.top + (count + 2) * unit};
  }
  panes_[0]->Place(main_rect, main_top_margin, wide_left);
  for (int n = 1; n < count; ++n) {
    if (n == maximised_index)
      panes_[n]->Place(max_rect, sub_top_margin, wide_left);
    else
      panes_[n]->Place(RECT{0, 0, 0, 0}, false, wide_left);
  }
}

void ZBRegionMgr::UpdateAllMaxMin(int begin, int end, double upper, double lower) {
  for (int n = 0; n < region_count(); ++n)
    UpdateRegionMaxMin(n, begin, end, upper, lower);
}

// Rebuilds the pane's range from its instances in the visible bars. On a time-sharing chart
// |begin| and |end| arrive as day counts and are turned into bars first; on a K-line chart they
// are bar indices already.
void ZBRegionMgr::UpdateRegionMaxMin(int n, int begin, int end, double upper, double lower) {
  _tagTREGION* pane = GetRegion(n);
  if (pane == nullptr)
    return;
  if (chart_kind_ == kZBChartTimeSharing) {
    if (end == 0)
      return;
    pane->days = end;
    // With end 5, begin 3 and 241 points per day, two days come before the first bar, so the
    // offset is 482.
    pane->first_bar_offset = (begin >= 1 && begin < end) ? (end - begin) * pane->points_per_day : 0;
    begin = 0;
    end = bar_count_;
  }
  pane->begin = begin;
  pane->end = end;
  // Starts from unset, so that a range from an earlier view cannot widen this one. Only pane 0
  // begins with the limits passed in.
  pane->max = kZBUnsetRange;
  pane->min = kZBUnsetRange;
  if (n == 0) {
    pane->max = upper;
    pane->min = lower;
  }
  bool main_formula = false;
  if (pane->indicator_range) {
    bool first = true;
    for (ZBModul* m : pane->moduls) {
      m->UpdateMaxMin(begin, end);
      // An instance without a value in view does not take part: counting it
      // as [0, 0] would squash the other instances' scale.
      if (m->max == kZBNoMax || m->min == kZBNoMin || std::isnan(m->max) || std::isnan(m->min))
        continue;
      // Stays true for the rest of the loop once a main-chart formula has been met, so the zero
      // tests below also apply to the instances after it.
      main_formula = main_formula || (m->flags & kFormulaMainChart) != 0;
      // Next to a main-chart formula a limit of practically zero is ignored, as it would stretch
      // the pane's scale to zero.
      const bool keep_max = !(main_formula && std::fabs(m->max) <= 1e-6);
      const bool keep_min = !(main_formula && std::fabs(m->min) <= 1e-6);
      // The first instance replaces the limits pane 0 started with; for main-chart formulas they
      // are brought back in after the loop.
      if (first) {
        if (keep_max)
          pane->max = m->max;
        if (keep_min)
          pane->min = m->min;
        first = false;
        continue;
      }
      if (keep_max)
        pane->max = ZBIsUnset(pane->max) ? m->max : std::max(pane->max, m->max);
      // The unset mark read as a number is hugely negative, so std::min would keep it; hence the
      // test.
      if (keep_min)
        pane->min = ZBIsUnset(pane->min) ? m->min : std::min(pane->min, m->min);
    }
  }
  // Leaves scale at its previous value; HasRange tells the drawing code that there is no range.
  if (ZBIsUnset(pane->max) || ZBIsUnset(pane->min)) {
    fw::log::LogDebug(L"该区间内没有有效的最大最小值");
    return;
  }
  // Widens the range so that the passed limits fit in along with the formula's own values.
  if (main_formula) {
    pane->max = std::max(pane->max, upper);
    pane->min = std::min(pane->min, lower);
  }
  const double span = pane->max - pane->min;
  const double h = pane->inner.bottom - pane->inner.top;
  // A nearly flat range is padded on both sides so the division cannot be by zero. With max and
  // min both 10, the pad is 0.000005 each way and the values land in the middle of the pane.
  if (span > 0.01) {
    pane->scale = h / span;
  } else {
    const double pad = std::max(1e-4, span) * 0.05;
    pane->max += pad;
    pane->min -= pad;
    pane->scale = h / (pane->max - pane->min);
  }
}

void ZBRegionMgr::SetCursorMode(bool on) {
  for (auto& pane : panes_)
    pane->cursor_shown = on;
}

// Zero or less falls back to 241. The value is also kept for panes made later. first_bar_offset
// was computed with the old number, so the ranges need updating after a change.
void ZBRegionMgr::SetPointsPerDay(int points) {
  points_per_day_ = points > 0 ? points : 241;
  for (auto& pane : panes_)
    pane->points_per_day = points_per_day_;
}
