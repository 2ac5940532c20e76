// The dragon-tiger list and capital-seat operations: the latest stocks on
// the list (with their names from the local market list), the seats of a
// listed stock, the hero seats' statistics, the paged seat and stock
// summaries, the followed capitals with their seats and stocks, and the
// follow requests.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/market_readers.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace data_wapi {
namespace {

using data_wapi_signal::kLhbNoValue;
using data_wapi_signal::LhbBranchItem;
using data_wapi_signal::LhbOnListStockItem;
using data_wapi_signal::LhbStockSummaryItem;
namespace r = reply;

// "marketType" 1 is market 0, 2 is market 1; -1 for any other.
int MarketOfType(const JsonValue& object) {
  switch (r::Int(object, "marketType", -1)) {
    case 1:
      return 0;
    case 2:
      return 1;
    default:
      return -1;
  }
}

LhbBranchItem ReadBranch(const JsonValue& e) {
  LhbBranchItem item;
  item.branchCode = r::Gbk(e, "branchCode");
  item.seatType = r::Gbk(e, "seatType");
  item.branchName = r::Gbk(e, "branchName");
  item.buyMoney = JsonNumber(e, "buyMoney");
  item.sellMoney = JsonNumber(e, "sellMoney");
  item.tagType = r::Gbk(e, "tagType");
  item.successRateNext = JsonNumber(e, "successRateNext");
  return item;
}

void ReadBranches(const JsonValue& object, const char* name, std::vector<LhbBranchItem>* out) {
  if (const JsonValue* list = r::Array(object, name)) {
    out->reserve(list->Size());
    for (const JsonValue& e : list->GetArray()) {
      if (e.IsObject())
        out->push_back(ReadBranch(e));
    }
  }
}

// The stock keys of a latest on-list entry, in the order replies give them.
enum StockKey : size_t {
  kTradeDate,
  kMarketType,
  kStockCode,
  kWaveType,
  kWaveName,
  kTradeMoney,
  kBuyAllMoney,
  kSellAllMoney,
  kStarType,
  kMainNetTurnover,
  kAllNetDealAmt,
  kContinueLimitDays,
  kHighAndLow,
  kNextDayMainNetTurnover,
  kSeatTypeList,
  kSellSeatTypeList,
  kSeatNameList,
  kFiveHighChg,
  kStockKeys
};
constexpr std::array<std::string_view, kStockKeys> kStockKeyNames = {
    "tradeDate",     "marketType",
    "stockCode",     "waveType",
    "waveName",      "tradeMoney",
    "buyAllMoney",   "sellAllMoney",
    "starType",      "mainNetTurnover",
    "allNetDealAmt", "continueLimitDays",
    "highAndLow",    "nextDayMainNetTurnover",
    "seatTypeList",  "sellSeatTypeList",
    "seatNameList",  "fiveHighChg"};

// One GBK text per element (empty for one that is no text).
template <class List>
void ReadTexts(const JsonValue* list, r::TextCache* texts, List* out) {
  if (list == nullptr || !list->IsArray())
    return;
  for (const JsonValue& text : list->GetArray())
    out->push_back(texts->GbkView(&text));
}

// Names each stock from the market list, under one hold of each market's
// list for all its stocks, and takes back the stocks the list does not
// know; rowIndex then counts the kept ones. |in_market|[m]: some stock is
// of market m.
void NameStocks(const std::array<bool, 2>& in_market, std::vector<LhbOnListStockItem>* items) {
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  bool dropped = false;
  for (const uint16_t market : {uint16_t{0}, uint16_t{1}}) {
    if (!in_market[market])
      continue;
    const bool listed = store->ReadMarketCodeNames(
        static_cast<int16_t>(market), [&](const data_center::CMarket::NameReader& names) {
          for (LhbOnListStockItem& item : *items) {
            if (item.market != market)
              continue;
            if (const std::string* name = names.Find(item.stockCode)) {
              item.stockName = *name;
            } else {
              item.rowIndex = -1;
              dropped = true;
            }
          }
        });
    if (!listed) {
      for (LhbOnListStockItem& item : *items) {
        if (item.market == market)
          item.rowIndex = -1;
      }
      dropped = true;
    }
  }
  if (!dropped)
    return;
  items->erase(std::remove_if(items->begin(), items->end(),
                              [](const LhbOnListStockItem& item) { return item.rowIndex < 0; }),
               items->end());
  for (size_t i = 0; i < items->size(); ++i)
    (*items)[i].rowIndex = static_cast<int>(i);
}

// The stock list of the two latest on-list operations. |info|: the K-line
// chart's form, each entry's stock under "stockList" beside its seats.
// Flattened: an entry's members are a few bytes each, and the calls of the
// document's accessors and the record's texts would cost more than their
// work.
[[gnu::flatten]] bool ReadOnList(const JsonValue& root,
                                 bool info,
                                 bool* has_next_day,
                                 std::vector<LhbOnListStockItem>* items) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  items->reserve(data->Size());
  r::TextCache texts;
  std::array<const JsonValue*, kStockKeys> f;
  std::array<bool, 2> in_market{};
  bool first = true;
  for (const JsonValue& entry : data->GetArray()) {
    const bool is_first = first;
    first = false;
    const JsonValue* stock = info ? r::Object(entry, "stockList") : &entry;
    if (stock == nullptr || !stock->IsObject())
      continue;
    r::PickMembers<kStockKeyNames>(*stock, &f);
    int market = -1;
    switch (r::IntOf(f[kMarketType], -1)) {
      case 1:
        market = 0;
        break;
      case 2:
        market = 1;
        break;
    }
    if (market < 0)
      continue;
    // Filled where it stays; named (or taken back) once all are read.
    LhbOnListStockItem& item = items->emplace_back();
    item.stockCode = texts.GbkView(f[kStockCode]);
    if (item.stockCode.empty()) {
      items->pop_back();
      continue;
    }
    item.rowIndex = static_cast<int>(items->size()) - 1;
    item.market = static_cast<uint16_t>(market);
    in_market[market] = true;
    item.tradeDate = r::IntOf(f[kTradeDate]);
    item.waveType = r::IntOf(f[kWaveType]);
    item.waveName = texts.GbkView(f[kWaveName]);
    item.tradeMoney = r::NumberOf(f[kTradeMoney]) * 10000.0;
    item.buyAllMoney = r::NumberOf(f[kBuyAllMoney]);
    item.sellAllMoney = r::NumberOf(f[kSellAllMoney]);
    item.starType = r::IntOf(f[kStarType]);
    item.mainNetTurnover = r::NumberOf(f[kMainNetTurnover]);
    item.allNetDealAmt = r::NumberOf(f[kAllNetDealAmt]);
    item.continueLimitDays = r::IntOf(f[kContinueLimitDays]);
    // Either every kept entry holds a value or every one the mark: the
    // first element of "data" decides.
    if (is_first && f[kNextDayMainNetTurnover] != nullptr)
      *has_next_day = true;
    item.nextDayMainNetTurnover =
        *has_next_day ? r::NumberOf(f[kNextDayMainNetTurnover]) : kLhbNoValue;
    if (info) {
      ReadBranches(entry, "buyBranch", &item.buyBranch);
      ReadBranches(entry, "sellBranch", &item.sellBranch);
    } else {
      item.highAndLow = r::IntOf(f[kHighAndLow]);
      ReadTexts(f[kSeatTypeList], &texts, &item.seatTypeList);
      ReadTexts(f[kSellSeatTypeList], &texts, &item.sellSeatTypeList);
      // The names stay the reply's UTF-8 until a page shows them.
      if (const JsonValue* list = f[kSeatNameList]; list != nullptr && list->IsArray()) {
        for (const JsonValue& text : list->GetArray()) {
          if (text.IsString())
            item.seatNameList.push_back(std::string_view(text.GetString(), text.GetStringLength()));
          else if (!text.IsNull())
            item.seatNameList.push_back(std::string_view());
        }
      }
      item.fiveHighChg = r::NumberOf(f[kFiveHighChg], kLhbNoValue);
    }
  }
  NameStocks(in_market, items);
  return true;
}

void ReadSummaryRows(const JsonValue& list,
                     bool wave_value,
                     std::vector<LhbStockSummaryItem>* out) {
  for (const JsonValue& e : list.GetArray()) {
    if (!e.IsObject())
      continue;
    const int market = MarketOfType(e);
    if (market < 0)
      continue;
    LhbStockSummaryItem item;
    item.market = market;
    item.stockCode = r::Gbk(e, "stockCode");
    item.stockName = r::Gbk(e, "stockName");
    item.tradeDate = r::Int(e, "tradeDate");
    item.waveType = r::Int(e, "waveType");
    if (wave_value)
      item.waveValue = JsonNumber(e, "waveValue");
    item.waveName = r::Gbk(e, "waveName");
    item.priceChg = JsonNumber(e, "priceChg");
    item.tradeAmount = JsonNumber(e, "tradeAmount");
    item.tradeMoney = JsonNumber(e, "tradeMoney");
    item.buyAllMoney = JsonNumber(e, "buyAllMoney");
    item.sellAllMoney = JsonNumber(e, "sellAllMoney");
    out->push_back(std::move(item));
  }
}

}  // namespace

bool ReadGetLhbLastestOnListStockInfo(const JsonValue& root,
                                      data_wapi_signal::GetLhbLastestOnListStockInfoRsp* rsp) {
  return ReadOnList(root, true, &rsp->hasNextDayMainNetTurnover, &rsp->items);
}

bool ReadGetLhbLastestOnListStock(const JsonValue& root,
                                  data_wapi_signal::GetLhbLastestOnListStockRsp* rsp) {
  return ReadOnList(root, false, &rsp->hasNextDayMainNetTurnover, &rsp->items);
}

bool ReadGetLhbLastestOnListStockBranch(const JsonValue& root,
                                        data_wapi_signal::GetLhbLastestOnListStockBranchRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data")) {
    ReadBranches(*data, "buyHeroBranch", &rsp->buyHeroBranch);
    ReadBranches(*data, "sellHeroBranch", &rsp->sellHeroBranch);
  }
  return true;
}

bool ReadGetLhbHeroBranchStat(const JsonValue& root,
                              data_wapi_signal::GetLhbHeroBranchStatRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return true;
  rsp->total = r::Int(*data, "total");
  rsp->limitStart = r::Int(*data, "limitStart");
  rsp->limitEnd = r::Int(*data, "limitEnd");
  if (const JsonValue* list = r::Array(*data, "heroBranchStatVOList")) {
    for (const JsonValue& e : list->GetArray()) {
      if (!e.IsObject())
        continue;
      data_wapi_signal::LhbHeroBranchStatItem item;
      item.id = r::Int(e, "id");
      item.branchCode = r::Gbk(e, "branchCode");
      item.branchName = r::Gbk(e, "branchName");
      item.capitalScale = JsonNumber(e, "capitalScale");
      item.onlistCount = r::Int(e, "onlistCount");
      item.pricechgAvgNext = JsonNumber(e, "pricechgAvgNext");
      item.pricechgAvgDay3 = JsonNumber(e, "pricechgAvgDay3");
      item.pricechgAvgDay5 = JsonNumber(e, "pricechgAvgDay5");
      item.pricechgAvgDay10 = JsonNumber(e, "pricechgAvgDay10");
      item.pricechgAvgDay20 = JsonNumber(e, "pricechgAvgDay20");
      item.seatType = r::Gbk(e, "seatType");
      item.strengthType = r::Gbk(e, "strengthType");
      item.successRateNext = JsonNumber(e, "successRateNext");
      item.successRateDay3 = JsonNumber(e, "successRateDay3");
      item.successRateDay5 = JsonNumber(e, "successRateDay5");
      item.successRateDay10 = JsonNumber(e, "successRateDay10");
      item.successRateDay20 = JsonNumber(e, "successRateDay20");
      rsp->items.push_back(std::move(item));
    }
  }
  return true;
}

bool ReadGetLhbSeatToStocksSummary(const JsonValue& root,
                                   data_wapi_signal::GetLhbBranchSeatStockRsp* rsp) {
  // The paging and the rows only with a non-empty list; status 1 suffices.
  const JsonValue* data = r::Object(root, "data");
  const JsonValue* list = data != nullptr ? r::Array(*data, "list") : nullptr;
  if (list != nullptr && !list->Empty()) {
    r::ReadListPage(*data, &rsp->page);
    ReadSummaryRows(*list, true, &rsp->items);
  }
  return true;
}

bool ReadGetLhbStockToStocksSummary(const JsonValue& root,
                                    data_wapi_signal::GetLhbStockSeatStockRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  const JsonValue* list = data != nullptr ? r::Array(*data, "list") : nullptr;
  if (list == nullptr)
    return false;
  r::ReadListPage(*data, &rsp->page);
  ReadSummaryRows(*list, false, &rsp->items);
  return true;
}

bool ReadGetCapInfoList(const JsonValue& root, data_wapi_signal::GetCapInfoListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    if (!e.IsObject())
      continue;
    data_wapi_signal::Cap cap;
    cap.refCapId = r::Int(e, "refCapId");
    cap.refCapName = JsonWText(e, "refCapName");
    cap.updateTime = JsonWText(e, "updateTime");
    cap.followFlag = r::True(e, "followFlag");
    rsp->items.push_back(std::move(cap));
  }
  return true;
}

bool ReadGetCapSeatList(const JsonValue& root, data_wapi_signal::GetCapSeatListRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  rsp->refCapDec = JsonWText(*data, "refCapDec");
  const JsonValue* list = r::Array(*data, "list");
  if (list == nullptr)
    return true;
  for (const JsonValue& e : list->GetArray()) {
    if (!e.IsObject())
      continue;
    data_wapi_signal::CapSeatItem seat;
    seat.branchName = JsonWText(e, "branchName");
    const bool complete =
        JsonMember(e, "branchCode") != nullptr && JsonMember(e, "seatType") != nullptr &&
        JsonMember(e, "onlistCount") != nullptr && JsonMember(e, "strengthType") != nullptr;
    if (complete) {
      seat.branchCode = r::Int(e, "branchCode");
      seat.seatType = JsonWText(e, "seatType");
      seat.onlistCount = r::Int(e, "onlistCount");
      seat.strengthType = JsonWText(e, "strengthType");
      seat.followFlag = r::True(e, "followFlag");
      seat.followId = r::Int(e, "followId", -1);
    } else {
      seat.branchCode = -1;
      seat.seatType = L"-1";
      seat.onlistCount = -1;
      seat.strengthType = L"-1";
      seat.followFlag = false;
      seat.followId = 0;
    }
    rsp->items.push_back(std::move(seat));
  }
  return true;
}

bool ReadGetCapStockList(const JsonValue& root, data_wapi_signal::GetCapStockListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    if (!e.IsObject())
      continue;
    data_wapi_signal::CapStockItem stock;
    stock.stockName = JsonWText(e, "stockName");
    stock.stockCode = JsonWText(e, "stockCode");
    stock.stockId = r::Int(e, "stockId");
    stock.tradeDate = r::Int(e, "tradeDate");
    stock.priceChg = JsonNumber(e, "priceChg");
    stock.buyAllMoney = JsonNumber(e, "buyAllMoney");
    stock.waveName = JsonWText(e, "waveName");
    stock.blockName = JsonWText(e, "blockName");
    rsp->items.push_back(std::move(stock));
  }
  return true;
}

bool ReadAddFollowCapSeat(const JsonValue& root, data_wapi_signal::AddFollowCapSeatRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  rsp->followId = data->IsNumber() ? JsonTruncatedInt(*data) : 0;
  return true;
}

bool ReadCancelFollowCapSeat(const JsonValue&, data_wapi_signal::CancelFollowCapSeatRsp*) {
  return true;
}

bool ReadAddFollowCap(const JsonValue&, data_wapi_signal::AddFollowCapRsp*) {
  return true;
}

bool ReadCancelFollowCap(const JsonValue&, data_wapi_signal::CancelFollowCapRsp*) {
  return true;
}

}  // namespace data_wapi

namespace {

namespace p = data_wapi::params;

std::wstring CentralToken() {
  return SignedInUser::GetInstance()->GetCentralToken();
}

}  // namespace

// --- Builders and posters ------------------------------------------------------

bool DataWapi::MakeLhbLastestOnListStockInfoRequest(int tradeDate,
                                                    const std::wstring& onListCode,
                                                    HttpRequestInfo* request) {
  if (!p::DigitsOnly(onListCode))
    return false;
  miscutil::ParamBuilder params;
  params.SetParam(L"TRADEDATE", p::Decimal(tradeDate).c_str());
  params.SetParam(L"ONLISTCODE", onListCode.c_str());
  *request = NewRequest(data_wapi::ops::GetLhbLastestOnListStockInfo::kUrlKey, &params, false);
  return true;
}

void DataWapi::PostGetLhbLastestOnListStockInfo(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetLhbLastestOnListStockInfo>(request);
}

int64_t DataWapi::GetLhbLastestOnListStock(int tradeDate) {
  miscutil::ParamBuilder params;
  params.SetParam(L"TRADEDATE", p::Decimal(tradeDate).c_str());
  return SendOp<data_wapi::ops::GetLhbLastestOnListStock>(&params, false);
}

int64_t DataWapi::GetLhbLastestOnListStockBranch(int tradeDate,
                                                 const std::wstring& stockCode,
                                                 int waveType) {
  using Op = data_wapi::ops::GetLhbLastestOnListStockBranch;
  if (!p::DigitsOnly(stockCode))
    return RefuseOp<Op>("GetLhbLastestOnListStockBranch", "the stock code is not digits only");
  miscutil::ParamBuilder params;
  params.SetParam(L"TRADEDATE", p::Decimal(tradeDate).c_str());
  params.SetParam(L"STOCKCODE", stockCode.c_str());
  params.SetParam(L"WAVETYPE", p::Decimal(waveType).c_str());
  return SendOp<Op>(&params, false);
}

int64_t DataWapi::GetLhbHeroBranchStat(int limitStart,
                                       int limitEnd,
                                       bool sortDirection,
                                       int dayType,
                                       bool attentionFlag,
                                       const std::wstring& sortField,
                                       const std::wstring& branchName) {
  miscutil::ParamBuilder params;
  params.SetParam(L"LIMITSTART", p::Decimal(limitStart).c_str());
  params.SetParam(L"LIMITEND", p::Decimal(limitEnd).c_str());
  params.SetParam(L"SORTFILED", p::EncodeText(sortField).c_str());
  params.SetParam(L"SORTDIRECTION", p::TrueFalse(sortDirection));
  params.SetParam(L"BRANCHNAME", p::EncodeText(branchName).c_str());
  params.SetParam(L"DAYTYPE", p::Decimal(dayType).c_str());
  params.SetParam(L"ATTENTIONFLAG", p::TrueFalse(attentionFlag));
  return SendOp<data_wapi::ops::GetLhbHeroBranchStat>(&params, false);
}

HttpRequestInfo DataWapi::MakeLhbSeatToStocksSummaryRequest(int dayType,
                                                            int pageNo,
                                                            const std::wstring& branchCode) {
  miscutil::ParamBuilder params;
  params.SetParam(L"DAYTYPE", p::Decimal(dayType).c_str());
  params.SetParam(L"PAGENO", p::Decimal(pageNo).c_str());
  params.SetParam(L"PAGESIZE", L"50");
  params.SetParam(L"BRANCHCODE", p::EncodeText(branchCode).c_str());
  return NewRequest(data_wapi::ops::GetLhbSeatToStocksSummary::kUrlKey, &params, false);
}

void DataWapi::PostGetLhbSeatToStocksSummary(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetLhbSeatToStocksSummary>(request);
}

bool DataWapi::MakeLhbStockToStocksSummaryRequest(int dayType,
                                                  int pageNo,
                                                  const std::wstring& stockCode,
                                                  HttpRequestInfo* request) {
  if (!p::DigitsOnly(stockCode))
    return false;
  miscutil::ParamBuilder params;
  params.SetParam(L"DAYTYPE", p::Decimal(dayType).c_str());
  params.SetParam(L"PAGENO", p::Decimal(pageNo).c_str());
  params.SetParam(L"PAGESIZE", L"50");
  params.SetParam(L"STOCKCODE", stockCode.c_str());
  *request = NewRequest(data_wapi::ops::GetLhbStockToStocksSummary::kUrlKey, &params, false);
  return true;
}

void DataWapi::GetLhbStockToStocksSummary(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetLhbStockToStocksSummary>(request);
}

int64_t DataWapi::GetCapInfoList(bool followFlag) {
  miscutil::ParamBuilder params;
  params.SetParam(L"FOLLOWFLAG", p::TrueFalse(followFlag));
  return SendOp<data_wapi::ops::GetCapInfoList>(&params, false);
}

int64_t DataWapi::GetCapSeatList(int refCapInfoId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"REFCAPINFOID", p::Decimal(refCapInfoId).c_str());
  return SendOp<data_wapi::ops::GetCapSeatList>(&params, false);
}

int64_t DataWapi::GetCapStockList(int refCapInfoId, int dayType) {
  miscutil::ParamBuilder params;
  params.SetParam(L"REFCAPINFOID", p::Decimal(refCapInfoId).c_str());
  params.SetParam(L"DAYTYPE", p::Decimal(dayType).c_str());
  return SendOp<data_wapi::ops::GetCapStockList>(&params, false);
}

int64_t DataWapi::AddFollowCapSeat(int branchCode, const std::string& branchName) {
  const std::wstring body = L"branchCode=" + p::Decimal(branchCode) + L"&branchName=" +
                            p::EncodeGbkText(branchName) + L"&dr=0&centralToken=" + CentralToken();
  return SendOp<data_wapi::ops::AddFollowCapSeat>(nullptr, false, body);
}

int64_t DataWapi::CancelFollowCapSeat(int followId) {
  const std::wstring body = L"id=" + p::Decimal(followId) + L"&dr=1&centralToken=" + CentralToken();
  return SendOp<data_wapi::ops::CancelFollowCapSeat>(nullptr, false, body);
}

int64_t DataWapi::AddFollowCap(int capId) {
  const std::wstring body =
      L"content=" + p::Decimal(capId) + L"&moduleCode=400&centralToken=" + CentralToken();
  return SendOp<data_wapi::ops::AddFollowCap>(nullptr, false, body);
}

int64_t DataWapi::CancelFollowCap(int capId) {
  const std::wstring body =
      L"content=" + p::Decimal(capId) + L"&moduleCode=400&centralToken=" + CentralToken();
  return SendOp<data_wapi::ops::CancelFollowCap>(nullptr, false, body);
}

// --- Tasks -----------------------------------------------------------------------

WAPI_JSON_TASK(GetLhbLastestOnListStockInfo)
WAPI_JSON_TASK(GetLhbLastestOnListStock)
WAPI_JSON_TASK(GetLhbLastestOnListStockBranch)
WAPI_JSON_TASK(GetLhbHeroBranchStat)
WAPI_JSON_TASK(GetLhbSeatToStocksSummary)
WAPI_JSON_TASK(GetLhbStockToStocksSummary)
WAPI_JSON_TASK(GetCapInfoList)
WAPI_JSON_TASK(GetCapSeatList)
WAPI_JSON_TASK(GetCapStockList)
WAPI_JSON_TASK(AddFollowCapSeat)
WAPI_JSON_TASK(CancelFollowCapSeat)
WAPI_JSON_TASK(AddFollowCap)
WAPI_JSON_TASK(CancelFollowCap)
