#include "app/charts/kline/kline_compare.h"

#include <cstdio>

#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

struct KindSpec {
  const wchar_t* type;
  const wchar_t* rows[6];
};
constexpr KindSpec kKinds[3] = {
    {L"cirHolder",
     {L"区间涨跌幅", L"私募家数(总私募数)", L"阳光私募", L"个人私募", L"牛散持股情况",
      L"牛散持股金额"}},
    {L"heroStock",
     {L"区间涨跌幅", L"股票上榜次数", L"操作席位", L"最新上榜日", L"知名游资个数",
      L"知名游资操作个数"}},
    {L"manage",
     {L"区间涨跌幅", L"增持次数", L"减持次数", L"增持金额", L"增持身份", L"增持股数占比"}},
};

std::wstring Half(std::wstring text) {
  miscutil::ToHalfWidth(&text);
  return text;
}

std::wstring NoDashes(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c != L'-')
      out += c;
  }
  return out;
}

}  // namespace

std::wstring CompareChangeText(float change) {
  if (change == 0)
    return L"--";
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%0.2f%%", static_cast<double>(change) * 100);
  return buf;
}

std::wstring CompareChangeColour(float change) {
  return change > 0 ? L"#ea2827" : change < 0 ? L"#0fba0f" : L"#BCBFC4";
}

KLine_Stock_Compare::KLine_Stock_Compare(int kind) {
  data_wapi_signal::GetCommonSignals().sigGetStockCompare.connect(
      this, &KLine_Stock_Compare::OnCompareRsp);
  SetKind(kind);
}

KLine_Stock_Compare::~KLine_Stock_Compare() = default;

void KLine_Stock_Compare::SetKind(int kind) {
  m_nKind = kind < 0 || kind > 2 ? 0 : kind;
  m_nTab = m_nKind;
  ResetRows();
}

void KLine_Stock_Compare::ResetRows() {
  m_strStock2Label = L"--";
  for (size_t i = 0; i < m_rows.size(); ++i)
    m_rows[i] = Row{kKinds[m_nKind].rows[i], L"--", L"--", L"#E5E5E5", L"#E5E5E5"};
}

void KLine_Stock_Compare::SetStock1(int16_t market,
                                    const std::wstring& code,
                                    const std::wstring& name) {
  m_nMarket1 = market;
  m_strCode1 = code;
  m_strName1 = name;
}

void KLine_Stock_Compare::SetDates(int beginDate, int endDate) {
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%.4d-%.2d-%.2d", beginDate / 10000, beginDate / 100 % 100,
                beginDate % 100);
  m_strBegin = buf;
  std::swprintf(buf, 32, L"%.4d-%.2d-%.2d", endDate / 10000, endDate / 100 % 100, endDate % 100);
  m_strEnd = buf;
}

void KLine_Stock_Compare::SetStock1Change(float change) {
  m_rows[0].value1 = CompareChangeText(change);
  m_rows[0].colour1 = CompareChangeColour(change);
}

void KLine_Stock_Compare::SetStock2Change(float change) {
  m_rows[0].value2 = CompareChangeText(change);
  m_rows[0].colour2 = CompareChangeColour(change);
}

void KLine_Stock_Compare::GetStock2(int16_t* market, std::wstring* code, std::wstring* name) const {
  *market = m_nMarket2;
  *code = m_strCode2;
  *name = m_strName2;
}

void KLine_Stock_Compare::OnCompare(const std::wstring& text) {
  const auto box = [&](const wchar_t* message) {
    if (message_)
      message_(L"提示", message);
    else
      fw::log::LogInfo(L"KLine_Stock_Compare | 提示: %s", message);
  };
  if (text.empty())
    return box(L"请输入需要对比的股票！");
  const int32_t id1 =
      data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(m_strCode1), m_nMarket1);
  const std::wstring wanted = Half(text);
  const std::vector<Hit> hits = search_ ? search_(wanted) : std::vector<Hit>();
  const Hit* match = nullptr;
  for (const Hit& hit : hits) {
    if (Half(hit.name) == wanted || hit.code == wanted) {
      match = &hit;
      break;
    }
  }
  if (match == nullptr)
    return box(L"未找到输入的股票！");
  const int32_t id2 =
      data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(match->code), match->market);
  if (id2 == id1)
    return box(L"不能对比同一支股票！");
  m_nMarket2 = match->market;
  m_strCode2 = match->code;
  m_strName2 = match->name;
  m_nTab = 3;  // the waiting page, for timer 1014's 3 seconds
  if (notify_)
    notify_(L"dui_begin_compare_stock", 0);
  m_strStock2Label = m_strName2;
  miscutil::ParamBuilder params;
  params.SetParam(L"COMPARETYPE", kKinds[m_nKind].type);
  params.SetParam(L"STOCKCODE1", std::to_wstring(id1).c_str());
  params.SetParam(L"STOCKCODE2", std::to_wstring(id2).c_str());
  params.SetParam(L"BEGAINDATE", NoDashes(m_strBegin).c_str());
  params.SetParam(L"ENDDATE", NoDashes(m_strEnd).c_str());
  DataWapi* wapi = DataWapi::GetInstance();
  m_strLastUrl = params.Build(wapi->UrlTemplate(L"IDR_URL_STOCK_COMPARE").c_str());
  m_llRequestId = wapi->AllocTaskId();
  fw::log::LogInfo(L"KLine_Stock_Compare::OnCompare | request %lld: not available",
                   static_cast<long long>(m_llRequestId));
}

void KLine_Stock_Compare::OnCompareRsp(int success,
                                       const data_wapi_signal::GetStockCompareRsp& rsp) {
  if (success != 1 || rsp.request.requestId != m_llRequestId)
    return;
  // The reply record carries no rows until the operation is served.
}

void KLine_Stock_Compare::TakeRows(const std::map<std::string, std::string>& stock1,
                                   const std::map<std::string, std::string>& stock2) {
  for (size_t i = 1; i < m_rows.size(); ++i) {
    const std::string label = sysapi::WideToGbk(m_rows[i].label);
    auto a = stock1.find(label);
    if (a != stock1.end())
      m_rows[i].value1 = sysapi::GbkToWide(a->second);
    auto b = stock2.find(label);
    if (b != stock2.end())
      m_rows[i].value2 = sysapi::GbkToWide(b->second);
  }
}

void KLine_Stock_Compare::OnDateStep(int code) {
  if (notify_ && code >= 1 && code <= 4)
    notify_(L"dui_change_tjdate", code);
}

void KLine_Stock_Compare::OnCancel() {
  if (notify_)
    notify_(L"dui_restore_selectregion", 0);
}

void KLine_Stock_Compare::OnTimer(int id) {
  if (id == 1014)
    m_nTab = m_nKind;
}

}  // namespace kline
