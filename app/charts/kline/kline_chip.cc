// The chart's chip distribution: the yearly record files (kept in
// "work/chip/", fetched from the file CDN first), today's record from the
// quote server every minute, the chip view of the bar under the cursor,
// and the chart's periodic timers.
#include <cfloat>
#include <cmath>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_chips.h"
#include "app/charts/kline/kline_series.h"
#include "app/charts/kline/kline_window.h"
#include "app/quote_access/quote_access.h"
#include "app/store/cache_file.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/not_available.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"

namespace kline {
namespace {

// Server-relative root of the yearly files. It becomes the default of url_base_, which also serves
// as the prefix a response's path must start with.
constexpr wchar_t kChipUrlBase[] = L"/tdata/cost_dist/";
constexpr int32_t kChipFirstDate = 19900101;
constexpr UINT kChipTimer = 1;
// In milliseconds, so one tick a minute.
constexpr UINT kChipTimerMs = 60000;

}  // namespace

// Keeps the bare pointer, not a copy, so the record has to stay alive for as long as the view
// shows it. A repaint is requested even when the pointer is unchanged, because the live record can
// be refilled in place.
int ChipDistView::SetRecord(ChipRecord* rec) {
  m_pRecord = rec;
  ++m_nRepaints;
  if (m_pOwner != nullptr)
    m_pOwner->Invalidate();
  return 1;
}

int ChipDistView::SetPriceArea(int top, int bottom) {
  m_nPriceTop = top;
  m_nPriceBottom = bottom;
  ++m_nRepaints;
  if (m_pOwner != nullptr)
    m_pOwner->Invalidate();
  return 1;
}

KLineChips::KLineChips(const KLineSeries& series, const KLineWindow& window, IKLineChipsHost& host)
    : series_(series), window_(window), host_(host) {}

KLineChips::~KLineChips() = default;

// The flag makes a repeated call harmless; without it the handlers could be attached twice and run
// twice per signal.
void KLineChips::Connect() {
  if (connected_)
    return;
  connected_ = true;
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.connect(
      this, &KLineChips::OnFileCDNFirstRsp);
  data_center::DataCenterSignals::GetInstance()->getChip.connect(this, &KLineChips::OnChipData);
}

void KLineChips::Disconnect() {
  if (!connected_)
    return;
  connected_ = false;
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.disconnect(this);
  data_center::DataCenterSignals::GetInstance()->getChip.disconnect(this);
}

// Takes market and code from series_, so the series must already hold the new stock. Emptying
// m_mmapChipReq makes late downloads for the previous stock unknown to OnFileCDNFirstRsp, which
// then ignores them. The show date of -1 stands for "nothing shown yet", so the next
// UpdateChipView picks a record afresh.
void KLineChips::OnStockBound() {
  m_chipData.Clear();
  m_chipData.m_bHasLive = false;
  m_chipData.m_liveRecord.ClearLevels();
  m_chipData.m_nMarket = static_cast<int16_t>(series_.m_nMarket);
  m_chipData.m_strCode = series_.m_strCode;
  m_nChipShowDate = -1;
  m_mmapChipReq.clear();
}

// Until the next query is sent successfully, OnChipData no longer accepts an answer whose request
// has no code.
void KLineChips::ForgetQuery() {
  query_code_.clear();
  query_market_ = -1;
}

// Asks only while the view is attached and shows today or nothing yet; a past day's record would
// not change with the answer.
void KLineChips::OnMinute() {
  if (m_pChipView != nullptr && m_pChipView->m_pOwner != nullptr &&
      (m_nChipShowDate == -1 || m_nChipShowDate == series_.TodayDate()))
    SendChipDistQuery();
}

// The name has no year; callers put it in. Market 1 with code 600000 gives cost_100600000.dat.
void KLineChips::GetChipFileName(std::wstring* folder, std::wstring* name) const {
  const wchar_t* prefix = series_.m_nMarket == 0   ? L"200"
                          : series_.m_nMarket == 1 ? L"100"
                          : series_.m_nMarket == 8 ? L"800"
                                                   : L"000";
  *folder = miscutil::GetAppDataDir() + L"work/chip/";
  *name = L"cost_" + std::wstring(prefix) + series_.m_strCode + L".dat";
}

void KLineChips::LoadChipFiles() {
  if (m_pChipView == nullptr)
    return;
  // Dividing the key by 10000 drops its last four digits: 202403150000 becomes 20240315.
  const int64_t first_key = series_.GetShowItemKey(window_.nShowBegin);
  if (first_key <= 0 || first_key == INT64_MAX)
    return;
  const int32_t d = static_cast<int32_t>(first_key / 10000);
  // Only a day's date (yyyymmdd, from the exchanges' first year on) names
  // chip years: another key read as one would walk the years back to year
  // zero, a download each.
  if (d < kChipFirstDate || d >= m_chipData.m_nEarliestLoadedDate)
    return;
  const int32_t today_year = series_.TodayDate() / 10000;
  const int32_t p = m_chipData.m_nEarliestLoadedDate / 10000;
  // Lowered before any file arrives, so repeated calls for the same range stop at the check above
  // while downloads are still running.
  m_chipData.m_nEarliestLoadedDate = d;
  std::wstring folder, name;
  GetChipFileName(&folder, &name);
  // Walks back only over years not yet covered. With an earliest date of 20220310 and d = 20200615
  // it takes 2021 and 2020; with d = 20220105 it takes none, since the 2022 file covers the whole
  // year. An earliest date in the current year or later starts at the current year.
  for (int year = p < today_year ? p - 1 : today_year; year >= d / 10000; --year) {
    const std::wstring local = folder + std::to_wstring(year) + L"_" + name;
    // The current year is fetched even if a local copy exists, as that copy may lack the latest
    // days.
    if (year == today_year || !data_center::FileExists(local)) {
      DownloadChipFile(year);
      continue;
    }
    if (m_chipData.LoadFile(local, year) != ChipFileError::kNone) {
      // A broken year is removed and fetched again.
      data_center::RemoveFile(local);
      DownloadChipFile(year);
    }
  }
}

bool KLineChips::DownloadChipFile(int year) {
  if (url_base_.empty())
    url_base_ = kChipUrlBase;
  std::wstring folder, name;
  GetChipFileName(&folder, &name);
  data_center::MakeDirs(folder);
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestFileCDNFirstInfo request;
  request.requestId = wapi->AllocTaskId();
  request.relativePath = url_base_ + std::to_wstring(year) + L"/" + name + L".gz";
  // The server keeps years in separate directories, but locally they share one folder, so the year
  // moves into the file name.
  request.fileName = std::to_wstring(year) + L"_" + name + L".gz";
  // Downloaded and unpacked under a temporary name; the year's file is
  // replaced only by a download that loads.
  request.localPath = folder + L"~" + request.fileName;
  request.cdnFirst = true;
  // Registered before the request goes out, so the response finds its year however early it comes.
  m_mmapChipReq.emplace(request.requestId, year);
  wapi->HttpRequestFileCDNFirst(request);
  return true;
}

void KLineChips::OnFileCDNFirstRsp(int ok,
                                   const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp) {
  // Responses are matched by request id; an id not in the map belongs to another requester or to a
  // stock already left.
  auto range = m_mmapChipReq.equal_range(rsp.request.requestId);
  if (range.first == range.second)
    return;
  // Copied out first, because the erase invalidates the iterator.
  const int year = range.first->second;
  m_mmapChipReq.erase(range.first, range.second);
  const std::wstring& gz = rsp.request.localPath;
  const std::wstring unpacked = gz.size() > 3 ? gz.substr(0, gz.size() - 3) : gz;
  const auto cleanup = [&] {
    data_center::RemoveFile(gz);
    data_center::RemoveFile(unpacked);
  };
  // rfind with position 0 is a plain "starts with" test.
  if (ok != 1 || rsp.request.relativePath.rfind(url_base_, 0) != 0) {
    cleanup();
    return;
  }
  std::string bytes;
  if (!miscutil::ReadFileBytes(unpacked, &bytes)) {
    cleanup();
    return;
  }
  const ChipFileError error = m_chipData.LoadBytes(bytes, year);
  if (error != ChipFileError::kNone) {
    fw::log::LogError(L"KLineChips::OnFileCDNFirstRsp | %s refused: %S",
                      rsp.request.fileName.c_str(), ChipFileErrorText(error));
    cleanup();
    return;
  }
  std::wstring folder, name;
  GetChipFileName(&folder, &name);
  // A failed write loses only the disk copy; the records are already loaded in memory.
  if (!data_center::WriteRawFile(folder + std::to_wstring(year) + L"_" + name, bytes.data(),
                                 bytes.size()))
    fw::log::LogError(L"KLineChips::OnFileCDNFirstRsp | %s not kept", rsp.request.fileName.c_str());
  cleanup();
  // INT_MAX means no bar is under the cursor, and the last visible bar is used instead.
  if (m_pChipView != nullptr)
    UpdateChipView(window_.nCursorIndex != INT_MAX ? window_.nCursorIndex : window_.nShowEnd, 0,
                   false);
}

void KLineChips::SendChipDistQuery() {
  if (m_pChipView == nullptr || series_.m_nMarket == 0xFFFF || series_.m_strCodeA.empty())
    return;
  structs::GetChip_req req;
  req.market = static_cast<int16_t>(series_.m_nMarket);
  req.code = series_.m_strCodeA;
  // The stock is remembered only when the query was sent, so that OnChipData can match an answer
  // that names none.
  if (quote_access::QuoteAccess().SendChipQuery(req)) {
    query_market_ = req.market;
    query_code_ = req.code;
  }
}

void KLineChips::OnChipData(const structs::GetChip_ans& ans,
                            const structs::GetChip_req& req,
                            const structs::ResultMsg&) {
  // The answer carries no stock; a request record without one stands for
  // this chart's own query.
  const bool own = req.code.empty()
                       ? !query_code_.empty() &&
                             series_.IsShownStock(static_cast<int16_t>(query_market_), query_code_)
                       : series_.IsShownStock(req.market, req.code);
  if (!own)
    return;
  if (m_chipData.SetLiveRecord(ans) == 0)
    return;
  if (m_pChipView != nullptr && (m_nChipShowDate == -1 || m_nChipShowDate == series_.TodayDate()))
    UpdateChipView(window_.nShowEnd, 0, true);
}

// Works in two steps: choose the record for the bar's date, then find the price level nearest to
// y. With force set, today's record is chosen whatever date the bar has; the bar then only needs a
// valid key.
void KLineChips::UpdateChipView(int bar, int y, bool force) {
  if (bar == INT_MAX || bar < 0 || m_pChipView == nullptr)
    return;
  const RECT main = host_.ChipPriceArea();
  m_pChipView->SetPriceArea(main.top, main.bottom);
  const int64_t key = series_.GetShowItemKey(bar);
  if (key <= 0 || key == INT64_MAX)
    return;
  const int32_t date = static_cast<int32_t>(key / 10000);
  const int32_t today = series_.TodayDate();
  // Moving within the same bar skips the record lookup, while the cursor price below is still
  // updated.
  if (date != m_nChipShowDate || force) {
    m_nChipShowDate = force ? today : date;
    ChipRecord* rec = nullptr;
    if (date != today && !force)
      rec = m_chipData.RecordOf(static_cast<uint32_t>(date));
    else if (m_chipData.m_bHasLive && !m_chipData.m_liveRecord.levels.empty())
      rec = &m_chipData.m_liveRecord;
    else
      rec = m_chipData.GetLatestRecord();
    if (rec != nullptr)
      m_pChipView->SetRecord(rec);
  }
  const double price = host_.ChipPriceAt(y);
  ChipRecord* shown = m_pChipView->m_pRecord;
  if (price > 0 && price != DBL_MAX && shown != nullptr && !shown->levels.empty()) {
    const ChipLevel* candidate = &shown->levels.front();
    // Relies on levels sorted by rising price: past the first level at or above the price, the
    // rest are only farther away. For 10.13 among 10.00, 10.10 and 10.20 the result is 10.10; on
    // an exact tie the lower level stays.
    for (const ChipLevel& level : shown->levels) {
      if (std::fabs(level.price - price) < std::fabs(candidate->price - price))
        candidate = &level;
      if (level.price >= price)
        break;
    }
    m_pChipView->m_dCursorPrice = candidate->price;
    const double total = shown->TotalVolume();
    // Share of volume at or below the chosen level: 300 of 1200 gives 0.25. An empty total gives 0
    // instead of a division by zero.
    m_pChipView->m_dCursorProfitRatio = total > 0 ? candidate->cumVolume / total : 0;
    ++m_pChipView->m_nRepaints;
    if (m_pChipView->m_pOwner != nullptr)
      m_pChipView->m_pOwner->Invalidate();
  }
}

// Applying the chart kind's indicator set again belongs to the panes'
// set-up, which does not keep the kinds' sets yet: the refresh is logged.
void CKLineChartPanelUI::ApplyZBSet(int, int) {
  fw::NotAvailable("the chart kinds' indicator sets");
}

// Can be called repeatedly. It does nothing until the control has a manager, and since the flag
// takes SetTimer's result, a failed start is tried again on the next call.
void CKLineChartPanelUI::EnsureChipTimer() {
  if (m_bChipTimerOn || m_nChartMode != 0 || GetManager() == nullptr)
    return;
  m_bChipTimerOn = GetManager()->SetTimer(this, kChipTimer, kChipTimerMs);
}

void CKLineChartPanelUI::OnTimer(int id) {
  switch (id) {
    // Must stay equal to kChipTimer, the id passed to SetTimer.
    case 1:
      m_chips.OnMinute();
      break;
    case 3:
      m_webZB.RefreshRealTime();
      break;
    case 2:
      ApplyZBSet(1, 1);
      break;
    default:
      break;
  }
}

}  // namespace kline
