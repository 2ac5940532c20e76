// The chart's side of the event marks: the shown stock's entries of the
// shared mark tables, the per-stock mark lists of the web API, the
// highlighted bars, the dragon-tiger details, clicks and hover on the
// marks, and their refresh.
#include <algorithm>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_services.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/param_builder.h"
#include "base/time_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace kline {
namespace {

enum MarkSwitch { kLhxw = 0, kLhxj, kSmbd, kNsmbd, kGmbd, kGgbd, kDzjy, kDybg };

bool Holds(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

std::wstring SkinText(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).GetData();
}

class StandInFrames : public IKLineMarkFrames {
 public:
  void ShowLongHuBang(const data_wapi_signal::GetLhbLastestOnListStockInfoRsp&) override {
    fw::log::LogInfo(L"[KLineMarkClick] LongHuBangFrame: not available");
  }
  void NotifyPublicOffering(const std::wstring& code, int32_t date) override {
    fw::log::LogInfo(L"[KLineMarkClick] public offering %s %d: not available", code.c_str(), date);
  }
  void ShowManagerFrame(int mode,
                        int32_t date,
                        const std::wstring& code,
                        const std::wstring&,
                        const std::wstring&,
                        const std::wstring&) override {
    fw::log::LogInfo(L"[KLineMarkClick] ManagerFrame mode %d %s %d: not available", mode,
                     code.c_str(), date);
  }
  void ShowSiMuFrame(int kind,
                     int32_t date,
                     int32_t count,
                     const std::wstring& code,
                     int market) override {
    fw::log::LogInfo(L"[KLineMarkClick] SiMuFrame kind %d %d/%s %d %d: not available", kind, market,
                     code.c_str(), date, count);
  }
  bool OpenWebPage(int kind,
                   int sub_kind,
                   const std::wstring& title,
                   const std::wstring& url) override {
    fw::log::LogInfo(L"[KLineMarkClick] page %d/%d %s %s: not available", kind, sub_kind,
                     title.c_str(), mainpanel::RedactForLog(url).c_str());
    return false;
  }
  void ShowSmHover(const SmHoverItem*) override {}
};

}  // namespace

IKLineMarkFrames& StandInMarkFrames() {
  static StandInFrames frames;
  return frames;
}

// --- Dated mark files ----------------------------------------------------------

void CKLineChartPanelUI::RequestLhbDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkLhb);
}
void CKLineChartPanelUI::RequestManagerDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkExec);
}
void CKLineChartPanelUI::RequestPublicOfferingDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkPublic);
}
void CKLineChartPanelUI::RequestBlockTradeDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkBlock);
}

void CKLineChartPanelUI::ParseLhbDateFile() {
  KLineMarkFiles::Instance().ParseLocal(kMarkLhb);
}
void CKLineChartPanelUI::ParseManagerDateFile() {
  KLineMarkFiles::Instance().ParseLocal(kMarkExec);
}
void CKLineChartPanelUI::ParsePublicOfferingDateFile() {
  KLineMarkFiles::Instance().ParseLocal(kMarkPublic);
}
void CKLineChartPanelUI::ParseBlockTradeDateFile() {
  KLineMarkFiles::Instance().ParseLocal(kMarkBlock);
}

void CKLineChartPanelUI::TakeSharedMarks(int kind) {
  // The files name six-digit codes without market: A shares only.
  const bool a_share = m_nMarket != 0xFFFF && !m_strCodeA.empty() &&
                       KLineServices().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA).a_share;
  const int64_t key = ReadLeadingNumber(m_strCodeA);
  const MarkTable& table = KLineMarkFiles::Instance().Table(static_cast<MarkFileKind>(kind));
  const auto copy_entry = [&](const auto& from, auto* to) {
    to->clear();
    if (!a_share)
      return;
    auto it = from.find(key);
    if (it != from.end())
      to->emplace(key, it->second);
  };
  switch (kind) {
    case kMarkLhb:
      copy_entry(table.lhb, &m_mapLhbMarks);
      break;
    case kMarkExec:
      copy_entry(table.exec, &m_mapExecMarks);
      break;
    case kMarkPublic:
      copy_entry(table.pairs, &m_mapPublicFundMarks);
      break;
    default:
      copy_entry(table.pairs, &m_mapBlockTradeMarks);
      break;
  }
  m_bRedrawAll = true;
  Invalidate();
}

// --- Per-stock mark lists ------------------------------------------------------

void CKLineChartPanelUI::RequestSmChangeDate(uint16_t market, const std::wstring& code) {
  m_mapPrivateFundMarks.clear();
  m_vecSmHoverItems.clear();
  const std::string gbk = sysapi::WideToGbk(code);
  const auto kind = KLineServices().GetKind(static_cast<int16_t>(market), gbk);
  if (kind.index || kind.block)
    return;
  m_llSmChangeSecurityId = data_center::SecurityIdFromMarketCode(gbk, market);
  m_llSmChangeReqId =
      DataWapi::GetInstance()->GetSmChangeDate(static_cast<int>(m_llSmChangeSecurityId));
}

void CKLineChartPanelUI::OnSmChangeDateRsp(int /*ok*/,
                                           const data_wapi_signal::GetSmChangeDateRsp& rsp) {
  if (rsp.request.requestId != m_llSmChangeReqId || rsp.stockId != m_llSmChangeSecurityId)
    return;
  m_mapPrivateFundMarks.clear();
  for (const auto& [date, item] : rsp.changes) {
    PrivateFundMark& mark = m_mapPrivateFundMarks[date];
    mark.flags = item.kinds;
    mark.addValue = item.newAndAddValue;
    mark.decrValue = item.decrAndQuitValue;
    mark.addExtra = item.newAndAddExtra;
    mark.decrExtra = item.decrAndQuitExtra;
    mark.sharedValue = item.third;
  }
  m_bRedrawAll = true;
  Invalidate();
}

void CKLineChartPanelUI::RequestKLineMarkDate(uint16_t market, const std::wstring& code) {
  m_mapResearchMarks.clear();
  const std::string gbk = sysapi::WideToGbk(code);
  const auto kind = KLineServices().GetKind(static_cast<int16_t>(market), gbk);
  if (kind.index || kind.block)
    return;
  m_llResearchReqId =
      DataWapi::GetInstance()->GetKLineMarkDate(data_center::SecurityIdFromMarketCode(gbk, market));
}

void CKLineChartPanelUI::OnKLineMarkDateRsp(int ok,
                                            const data_wapi_signal::GetKLineMarkDateRsp& rsp) {
  if (ok == 0 || rsp.request.requestId != m_llResearchReqId || rsp.reports.empty())
    return;
  for (const KLineMarkReportDay& day : rsp.reports) {
    std::vector<ReportMark>& marks = m_mapResearchMarks[day.day];
    for (const KLineMarkReportEntry& entry : day.entries) {
      ReportMark mark;
      mark.id = entry.id;
      marks.push_back(mark);
    }
  }
  m_bRedrawAll = true;
  Invalidate();
}

void CKLineChartPanelUI::SetHighlightDates(int32_t colour, const std::vector<int32_t>& dates) {
  m_clrHighlight = colour;
  m_setHighlightDates = std::set<int32_t>(dates.begin(), dates.end());
  m_bRedrawAll = true;
  Invalidate();
}

// --- Dragon-tiger details ----------------------------------------------------------

void CKLineChartPanelUI::RequestLhbOnListInfo(int32_t date) {
  // The details operation is not served by the web API client yet.
  m_llLhbInfoReqId = DataWapi::GetInstance()->AllocTaskId();
  fw::log::LogInfo(
      "[KLineMarkClick] dragon-tiger details TRADEDATE=%d ONLISTCODE=%s "
      "(request %lld): not available",
      date, m_strCodeA.c_str(), static_cast<long long>(m_llLhbInfoReqId));
}

void CKLineChartPanelUI::OnLhbLastestOnListStockInfoRsp(
    int ok,
    const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
  if (ok != 1 || rsp.request.requestId != m_llLhbInfoReqId)
    return;
  ShowLongHuBangFrame(rsp);
}

void CKLineChartPanelUI::ShowLongHuBangFrame(
    const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
  (m_pMarkFrames ? *m_pMarkFrames : StandInMarkFrames()).ShowLongHuBang(rsp);
}

// --- Clicks, hover, refresh ------------------------------------------------------------

bool CKLineChartPanelUI::OnMarkClick(POINT pt) {
  if (m_nPeriod != kPeriodDay || m_nChartMode != 0)
    return false;
  IKLineMarkFrames& frames = m_pMarkFrames ? *m_pMarkFrames : StandInMarkFrames();
  const int64_t key = ReadLeadingNumber(m_strCodeA);
  bool taken = false;
  const auto log_click = [&](const char* kind, int64_t value) {
    fw::log::LogInfo("[KLineMarkClick] %s %d/%s %lld at (%ld,%ld)", kind, m_nMarket,
                     m_strCodeA.c_str(), static_cast<long long>(value), pt.x, pt.y);
    taken = true;
  };
  // 1. Dragon-tiger list (its own switch, not the star's).
  if (m_bMarkSwitch[kLhxw]) {
    auto it = m_mapLhbMarks.find(key);
    if (it != m_mapLhbMarks.end()) {
      for (const LhbMark& m : it->second) {
        if (Holds(m.rcLabel, pt)) {
          log_click("lhb", m.date);
          RequestLhbOnListInfo(m.date);
          break;
        }
      }
    }
  }
  // 2. Public-fund change.
  if (m_bMarkSwitch[kGmbd]) {
    auto it = m_mapPublicFundMarks.find(key);
    if (it != m_mapPublicFundMarks.end()) {
      for (const PairMark& m : it->second) {
        if (Holds(m.rc, pt)) {
          log_click("public", m.first);
          frames.NotifyPublicOffering(m_strCode, m.first);
          break;
        }
      }
    }
  }
  // 3 and 4. Executive increase and reduction.
  if (m_bMarkSwitch[kGgbd]) {
    auto it = m_mapExecMarks.find(key);
    if (it != m_mapExecMarks.end()) {
      for (const DateMark& m : it->second.increases) {
        if (Holds(m.rc, pt)) {
          log_click("exec_incr", m.date);
          frames.ShowManagerFrame(2, m.date, m_strCode, L"", L"", L"");
          break;
        }
      }
      for (const DateMark& m : it->second.decreases) {
        if (Holds(m.rc, pt)) {
          log_click("exec_decr", m.date);
          frames.ShowManagerFrame(3, m.date, m_strCode, L"高管减仓", L"历年高管减仓变动表",
                                  miscutil::FormatDateYmd(m.date));
          break;
        }
      }
    }
  }
  // 5. Private funds and big investors (the private-fund switch).
  if (m_bMarkSwitch[kSmbd] && !m_mapPrivateFundMarks.empty()) {
    for (const auto& [date, m] : m_mapPrivateFundMarks) {
      if (Holds(m.rcAdd, pt)) {
        log_click("simu", date);
        frames.ShowSiMuFrame(1, date, m.addValue, m_strCode, m_nMarket);
        break;
      }
      if (Holds(m.rcDecr, pt)) {
        log_click("bull", date);
        frames.ShowSiMuFrame(2, date, m.decrValue, m_strCode, m_nMarket);
        break;
      }
    }
  }
  // 6. Research reports: the token goes only to https pages on the service
  // domains, URL-encoded; the log shows the address masked.
  if (m_bMarkSwitch[kDybg]) {
    for (const auto& [date, marks] : m_mapResearchMarks) {
      const auto hit = std::find_if(marks.begin(), marks.end(),
                                    [&](const ReportMark& m) { return Holds(m.rc, pt); });
      if (hit == marks.end())
        continue;
      log_click("research", hit->id);
      const std::wstring templ = SkinText(L"IDR_URL_CHAIN_STOCK_RESEARCH");
      const auto domains = mainpanel::ParseServiceDomains(SkinText(mainpanel::kServiceDomainsKey));
      std::wstring token = SignedInUser::GetInstance()->GetCentralToken();
      if (templ.rfind(L"https://", 0) != 0)
        token.clear();
      const std::wstring url = mainpanel::BuildTokenUrl(
          templ, {{L"REPORTID", std::to_wstring(hit->id)}}, token, domains);
      fw::log::LogInfo(L"[KLineMarkClick] research report %s",
                       mainpanel::RedactForLog(url).c_str());
      frames.OpenWebPage(101, 10, L"个股调研报告", url);
      break;
    }
  }
  // 7. Block trades (only with a listener).
  if (m_bMarkSwitch[kDzjy] && m_fnMarkClickListener) {
    auto it = m_mapBlockTradeMarks.find(key);
    if (it != m_mapBlockTradeMarks.end()) {
      for (const PairMark& m : it->second) {
        if (Holds(m.rc, pt)) {
          log_click("block", m.first);
          m_fnMarkClickListener(0, static_cast<int>(key), m.first);
          break;
        }
      }
    }
  }
  return taken;
}

const SmHoverItem* CKLineChartPanelUI::HitSmHover(POINT pt) const {
  if (!m_bMarkSwitch[kSmbd] && !m_bMarkSwitch[kNsmbd])
    return nullptr;
  for (const SmHoverItem& item : m_vecSmHoverItems) {
    if (Holds(item.rc, pt))
      return &item;
  }
  return nullptr;
}

void CKLineChartPanelUI::RefreshMarks(bool activation) {
  if (activation && m_nChartMode != 0)
    return;
  RequestLhbDateFileMd5();
  RequestManagerDateFileMd5();
  if (m_nMarket != 0xFFFF && !m_strCode.empty()) {
    RequestSmChangeDate(m_nMarket, m_strCode);
    if (m_bMarkSwitch[kDybg])
      RequestKLineMarkDate(m_nMarket, m_strCode);
  }
  if (activation)
    return;
  RequestPublicOfferingDateFileMd5();
  RequestBlockTradeDateFileMd5();
}

}  // namespace kline
