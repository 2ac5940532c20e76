// The chart's private-fund change series: the fund chosen from a
// private-fund change detail asks for its change series in the shown stock
// (DataWapi::GetCirHolderChangeZbData); the answer becomes the indicator
// manager's holder-change records, which the indicator "私募变动" reads, and
// the fund's holding spans are drawn over the candles from them.
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "app/charts/drawing/draw_image.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/number_format.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace kline {
namespace {

using data_wapi_signal::CirHolderChangeZbPoint;

// The indicator the change series feeds.
constexpr wchar_t kHolderChangeIndicator[] = L"私募变动";

// One holder-change record as the indicator manager keeps it, little-endian
// on 4-byte boundaries: the date at byte 0, the price at 4, the holding at
// 12 and the change at 20 (64-bit integers), the change again as a double
// at 28, the kind of the change at 36. The data provider hands the holding
// (byte 12) and the change (byte 28) to the kernel.
constexpr size_t kRecordSize = 40;

template <class T>
void Put(ZBDayRecord* r, size_t at, T v) {
  std::memcpy(r->data() + at, &v, sizeof v);
}
template <class T>
T Get(const ZBDayRecord& r, size_t at) {
  T v{};
  std::memcpy(&v, r.data() + at, sizeof v);
  return v;
}

ZBDayRecord ChangeRecord(const CirHolderChangeZbPoint& p) {
  ZBDayRecord r(kRecordSize, '\0');
  Put<int32_t>(&r, 0, p.date);
  Put<double>(&r, 4, p.value3);
  Put<int64_t>(&r, 12, p.value1);
  Put<int64_t>(&r, 20, p.value2);
  Put<double>(&r, 28, static_cast<double>(p.value2));
  Put<int32_t>(&r, 36, p.value4);
  return r;
}

// False for a record of another producer (too short).
bool ReadChange(const ZBDayRecord& r, CirHolderChangeZbPoint* p) {
  if (r.size() < kRecordSize)
    return false;
  p->date = Get<int32_t>(r, 0);
  p->value3 = Get<double>(r, 4);
  p->value1 = Get<int64_t>(r, 12);
  p->value2 = Get<int64_t>(r, 20);
  p->value4 = Get<int32_t>(r, 36);
  return true;
}

// The index of the first shown bar at or after |key|; |count| when none.
int FirstBarAtOrAfter(const BarMap* bars, int64_t key) {
  if (bars == nullptr)
    return 0;
  return static_cast<int>(std::distance(bars->begin(), bars->lower_bound(key)));
}

// The span icons, loaded once.
Gdiplus::Image* SpanImage(const wchar_t* path) {
  static std::map<std::wstring, std::shared_ptr<Gdiplus::Image>> cache;
  auto it = cache.find(path);
  if (it == cache.end())
    it = cache.emplace(path, drawing::LoadSkinImage(path)).first;
  return it->second.get();
}

const wchar_t* SpanIcon(int type) {
  switch (type) {
    case 1:
      return L"kline\\images\\sm_jin.png";
    case 2:
      return L"kline\\images\\sm_zeng.png";
    case 3:
      return L"kline\\images\\sm_jian.png";
    default:
      return L"kline\\images\\sm_chi.png";
  }
}

}  // namespace

void CKLineChartPanelUI::ShowPrivateFundSpans(const data_wapi_signal::SmChangeDetailItem& holder) {
  if (m_nMarket == 0xFFFF || m_strCodeA.empty())
    return;
  const int64_t holder_id = data_wapi::WStringToInt64(holder.holderId);
  m_llCirHolderReqId =
      DataWapi::GetInstance()->GetCirHolderChangeZbData(ShownSecurityId(), holder_id);
  m_strPrivateFundHolder = holder.holderName;
  m_strPrivateFundHolderId = std::to_string(holder_id);
  m_bShowPrivateFundSpans = 1;
  m_bPrivateFundFlag = holder.bullFlag;
  m_strPrivateFundSpanKey.clear();
}

void CKLineChartPanelUI::OnCirHolderChangeZbDataRsp(
    int ok,
    const data_wapi_signal::GetCirHolderChangeZbDataRsp& rsp) {
  if (ok == 0 || m_llCirHolderReqId == 0 || rsp.request.requestId != m_llCirHolderReqId ||
      rsp.points.empty())
    return;
  ZBDatedMap& records = ZBMgr::GetInstance()->HolderChange();
  records.clear();
  for (const auto& [date, point] : rsp.points)
    records[date] = ChangeRecord(point);
  m_strPrivateFundSpanKey.clear();
  fw::log::LogInfo("CKLineChartPanelUI::OnCirHolderChangeZbDataRsp | %d change records",
                   static_cast<int>(records.size()));
  ResetCurShowData(true);
  if (FindShownZB(kHolderChangeIndicator) < 0)
    ToggleZB(kHolderChangeIndicator);
}

bool CKLineChartPanelUI::StoreHolderChange(const std::map<int, CirHolderChangeZbPoint>& points) {
  if (points.empty())
    return false;
  ZBDatedMap& records = ZBMgr::GetInstance()->HolderChange();
  records.clear();
  for (const auto& [date, point] : points)
    records[date] = ChangeRecord(point);
  return true;
}

int CKLineChartPanelUI::AddZBPane(const std::wstring& name) {
  if (!m_pZBRegionMgr || name.empty())
    return -1;
  const int shown = m_pZBRegionMgr->FindRegionByZB(name);
  if (shown >= 0)
    return shown;
  m_strPrivateFundSpanKey.clear();
  ResetCurShowData(true);
  const int pane = m_pZBRegionMgr->region_count();
  if (!m_pZBRegionMgr->AddObjectToRegion(pane, name))
    return -1;
  OnZBChanged(INT_MAX);
  fw::log::LogInfo(L"CKLineChartPanelUI::AddZBPane | [%s] on pane %d", name.c_str(), pane);
  return pane;
}

void CKLineChartPanelUI::BuildPrivateFundSpans() {
  const ZBDatedMap& records = ZBMgr::GetInstance()->HolderChange();
  if (m_pShowData == nullptr || m_pShowData->empty() || m_nShowEnd < m_nShowBegin ||
      records.empty()) {
    m_vecPrivateFundSpans.clear();
    m_strPrivateFundSpanKey.clear();
    return;
  }
  const int64_t first_key = GetShowItemKey(m_nShowBegin);
  const int64_t last_key = GetShowItemKey(m_nShowEnd);
  const std::string key = AUtil::Md5Hex(sysapi::FormatA(
      "%lld-%lld-%s-%d-%s", static_cast<long long>(first_key), static_cast<long long>(last_key),
      m_strPrivateFundHolderId.c_str(), static_cast<int>(m_nMarket), m_strCodeA.c_str()));
  if (key == m_strPrivateFundSpanKey)
    return;
  m_strPrivateFundSpanKey = key;
  m_vecPrivateFundSpans.clear();
  // From the last record dated on or before the first shown day.
  const int32_t first_date = static_cast<int32_t>(first_key / 10000);
  auto it = records.upper_bound(first_date);
  if (it != records.begin())
    --it;
  bool have_prev = false;
  int32_t prev_date = 0;
  for (; it != records.end(); ++it) {
    if (have_prev && int64_t{prev_date} * 10000 > last_key)
      break;
    CirHolderChangeZbPoint point;
    if (!ReadChange(it->second, &point))
      continue;
    if (point.value4 == 4 || !have_prev) {
      // An exit (or the first record) only moves the span's start on.
      have_prev = true;
      prev_date = it->first;
      continue;
    }
    if (point.value1 != 0) {
      PrivateFundSpan span;
      span.nStartIndex = FirstBarAtOrAfter(m_pShowData, int64_t{prev_date} * 10000);
      span.nEndIndex = FirstBarAtOrAfter(m_pShowData, int64_t{it->first} * 10000);
      span.strHolder = m_strPrivateFundHolder;
      span.bFlag = m_bPrivateFundFlag;
      span.nType = point.value4;
      span.dPrice = point.value3;
      span.llHolding = point.value1;
      span.llChange = point.value2;
      span.nDate = it->first;
      m_vecPrivateFundSpans.push_back(std::move(span));
    }
    prev_date = it->first;
  }
}

void CKLineChartPanelUI::DrawPrivateFundSpans(HDC hdc) {
  if (m_nQXType != kQXFront || m_bShowPrivateFundSpans == 0 ||
      ZBMgr::GetInstance()->HolderChange().empty())
    return;
  BuildPrivateFundSpans();
  const PrivateFundSpan* previous = nullptr;
  int previous_x = 0, previous_y = 0;
  for (PrivateFundSpan& span : m_vecPrivateFundSpans) {
    span.rcIcon = RECT{};
    const int x1 =
        IndexToCenterX(span.nStartIndex < m_nShowBegin ? m_nShowBegin : span.nStartIndex);
    const int x2 = IndexToCenterX(span.nEndIndex > m_nShowEnd ? m_nShowEnd : span.nEndIndex);
    const bool bottom = span.dPrice < 0;
    int y = bottom ? PriceToY(m_dMainPaneMin) - 1 : PriceToY(span.dPrice);
    if (!bottom && y == -1)
      continue;
    const uint32_t colour = bottom ? 0xFFB432FF : 0xFFFFCC00;
    ChartDrawStyledLine(hdc, x1, y, x2, y, Rgb(colour), PS_SOLID);
    if (previous != nullptr && span.nStartIndex == previous->nEndIndex + 1)
      ChartDrawStyledLine(hdc, previous_x, previous_y, x1, y, Rgb(0xFFFFCC00), PS_SOLID);
    span.rcIcon = RECT{x1, y - 22, x1 + 22, y};
    if (Gdiplus::Image* image = SpanImage(SpanIcon(span.nType))) {
      Gdiplus::Graphics g(hdc);
      g.DrawImage(image, static_cast<INT>(x1), static_cast<INT>(y - 22));
    }
    previous = &span;
    previous_x = x2;
    previous_y = y;
  }
}

}  // namespace kline
