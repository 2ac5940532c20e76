// The three-star condition and four-dimension operations: the detail
// sections behind the holder-change screening's three-star result
// (dragon-tiger seats, new circulating holders, executive trades, block
// trades, fund holdings) with the user's saved condition sets, and the
// four-dimension picking's trade days, lit days, sectors and picks.
#include <json/value.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/internal/json_body.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "base/number_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace data_wapi {
namespace {

namespace r = reply;

// A list section: an array with at least one element.
const JsonValue* Section(const JsonValue* object, const char* name) {
  // A null parent, a missing list and an empty list all come back as null. Callers can therefore
  // pass the result of r::Object straight in and need a single test.
  const JsonValue* list = object != nullptr ? r::Array(*object, name) : nullptr;
  return list != nullptr && !list->Empty() ? list : nullptr;
}

}  // namespace

// The sections are independent: one that is missing or empty leaves its part of rsp as it was, and
// the result is still true. A reply without data is thus a valid, empty answer. The section names
// are the method names that ThreeStarDetailBody asks for.
bool ReadGetThreeStarDetail(const JsonValue& root, data_wapi_signal::GetThreeStarDetailRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return true;
  // The sections are nested differently: herostock and manage keep their rows under "list",
  // blocktrade under "records", and cirholdernew is itself the array.
  if (const JsonValue* list = Section(r::Object(*data, "herostock"), "list")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::ThreeStarHeroStockItem item;
      item.tradeDate = r::Int(e, "tradeDate");
      item.waveName = r::Gbk(e, "waveName");
      item.priceChg = JsonNumber(e, "priceChg");
      // The net amount is not in the reply but worked out here: 500 bought and 200 sold give 300,
      // and a negative result means more was sold than bought.
      item.netBuyMoney = JsonNumber(e, "buyAllMoney") - JsonNumber(e, "sellAllMoney");
      rsp->herostock.push_back(std::move(item));
    }
  }
  if (const JsonValue* list = Section(data, "cirholdernew")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::ThreeStarCirHolderItem item;
      // The flag is kept as text and set only from an integer, so 1 becomes "1". With any other
      // type, or no such member, it stays as the new item has it.
      if (const JsonValue* flag = JsonMember(e, "bullFlag"); flag != nullptr && flag->IsInt())
        item.bullFlag = std::to_string(flag->GetInt());
      item.holderName = r::Gbk(e, "holderName");
      item.changeVolume = r::Int(e, "changeVolume");
      // Read as 64 bits, unlike the change volume above it, so a holding beyond about 2.1 billion
      // still fits.
      item.holdVolume = r::Int64(e, "holdVolume");
      rsp->cirholdernew.push_back(std::move(item));
    }
  }
  if (const JsonValue* list = Section(r::Object(*data, "manage"), "list")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::ThreeStarManageItem item;
      item.chngDay = r::Int(e, "chngDay");
      item.holder = r::Gbk(e, "holder");
      item.post = r::Gbk(e, "post");
      item.chngVol = JsonNumber(e, "chngVol");
      item.chngMoney = JsonNumber(e, "chngMoney");
      item.chngPct = JsonNumber(e, "chngPct");
      item.relation = r::Gbk(e, "relation");
      item.chngRsn = r::Gbk(e, "chngRsn");
      item.endVol = JsonNumber(e, "endVol");
      rsp->manage.push_back(std::move(item));
    }
  }
  if (const JsonValue* list = Section(r::Object(*data, "blocktrade"), "records")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::ThreeStarBlockTradeItem item;
      // Dates come in different forms in this reply: this one is kept as wide text, while
      // herostock reads its tradeDate as an integer.
      item.tradeDate = r::WText(e, "tradeDate");
      item.dealPrice = JsonNumber(e, "dealPrice");
      item.dealVolume = r::TruncatedInt(e, "dealVolume");
      item.dealAmt = JsonNumber(e, "dealAmt");
      item.premiunRatio = JsonNumber(e, "premiunRatio");
      item.buyerName = r::WText(e, "buyerName");
      item.sellerName = r::WText(e, "sellerName");
      rsp->blocktrade.push_back(std::move(item));
    }
  }
  if (const JsonValue* fund = r::Object(*data, "fundFight")) {
    // The four fund fields are taken as one group. If one of them is missing, none is set, so a
    // reader of rsp never sees a partly filled set.
    if (r::Has(*fund, "endDate") && r::Has(*fund, "mktSec") && r::Has(*fund, "secAmt") &&
        r::Has(*fund, "stkPct")) {
      rsp->endDate = r::Gbk(*fund, "endDate");
      rsp->secAmt = r::Int64(*fund, "secAmt");
      rsp->mktSec = JsonNumber(*fund, "mktSec");
      rsp->stkPct = JsonNumber(*fund, "stkPct");
    }
  }
  return true;
}

// Nothing in the reply's body is needed, so both parameters stay unnamed and the reader just
// accepts it.
bool ReadSaveThreeStarCondition(const JsonValue&, data_wapi_signal::SaveThreeStarConditionRsp*) {
  return true;
}

bool ReadGetThreeStarCondition(const JsonValue& root,
                               data_wapi_signal::GetThreeStarConditionRsp* rsp) {
  // Here data is itself the array, so the root is passed as the parent object.
  if (const JsonValue* list = Section(&root, "data")) {
    for (const JsonValue& e : list->GetArray()) {
      // The name is kept as wide text, the other two as GBK. DeleteThreeStarCondition takes
      // delItem in that same GBK form, so the value read here can be handed back without
      // conversion.
      rsp->conditions.push_back(
          {r::WText(e, "conditionName"), r::Gbk(e, "conditionParam"), r::Gbk(e, "delItem")});
    }
  }
  return true;
}

bool ReadDeleteThreeStarCondition(const JsonValue&,
                                  data_wapi_signal::DeleteThreeStarConditionRsp*) {
  return true;
}

bool ReadGetBlockList(const JsonValue& root, data_wapi_signal::GetBlockListRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  // The rows are two levels down, in a data array inside the data object. If either is missing the
  // list stays empty and the reply still counts as good.
  if (const JsonValue* list = data != nullptr ? r::Array(*data, "data") : nullptr) {
    for (const JsonValue& e : list->GetArray())
      rsp->data.push_back(
          {r::Int(e, "stockId"), r::WText(e, "stockName"), r::WText(e, "sectorColor")});
  }
  return true;
}

bool ReadGetFourDimensionsDateList(const JsonValue& root, data_wapi_signal::GetDayListRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  // Unlike the other readers here, this one fails when data is missing. A data member with no
  // dateList, or an empty one, is still a success with no days.
  if (data == nullptr)
    return false;
  if (const JsonValue* days = Section(data, "dateList")) {
    for (const JsonValue& d : days->GetArray()) {
      // Elements that are not integers are skipped, so the result can be shorter than the list in
      // the reply.
      if (d.IsInt())
        rsp->days.push_back(d.GetInt());
    }
  }
  return true;
}

bool ReadGetFourDimensionsLightDays(const JsonValue& root,
                                    data_wapi_signal::GetFourDimensionsLightDaysRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  // Without data or without the array the result is true with no rows, so callers cannot tell a
  // missing list from an empty one.
  if (const JsonValue* list =
          data != nullptr ? r::Array(*data, "fourDimensionsLightDays") : nullptr) {
    for (const JsonValue& e : list->GetArray())
      rsp->fourDimensionsLightDays.push_back({r::WText(e, "label"), r::Int(e, "value")});
  }
  return true;
}

// Reads three independent parts: the indices with their trends, the pool's counts and the stocks.
// A part that is absent leaves its members of rsp untouched, and the reader returns true in each
// case.
bool ReadGetFourDimensionsStockPick(const JsonValue& root,
                                    data_wapi_signal::GetFourDimensionsStockPickRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return true;
  // r::Array is enough here: looping over an empty array adds nothing, so Section's check for
  // emptiness would make no difference.
  if (const JsonValue* indices = r::Array(*data, "indices_status")) {
    for (const JsonValue& e : indices->GetArray()) {
      data_wapi_signal::FourDimensionsIndexItem item;
      item.name = r::WText(e, "name");
      item.stockId = r::Int(e, "stockId");
      // The trend is optional for each index; without it the index is still added, with an empty
      // trend.
      if (const JsonValue* trend = r::Array(e, "trend")) {
        for (const JsonValue& t : trend->GetArray())
          item.trend.push_back(r::Wide(t));
      }
      rsp->indices_status.push_back(std::move(item));
    }
  }
  if (const JsonValue* stats = r::Object(*data, "pool_statistics")) {
    rsp->all_bright_count = r::Int(*stats, "all_bright_count");
    rsp->mid_line_count = r::Int(*stats, "mid_line_count");
    rsp->short_line_count = r::Int(*stats, "short_line_count");
  }
  if (const JsonValue* stocks = r::Array(*data, "stocks")) {
    for (const JsonValue& e : stocks->GetArray()) {
      data_wapi_signal::FourDimensionsStockItem item;
      item.stockId = r::Int(e, "stockId");
      item.resonance_days = r::Int(e, "resonance_days");
      item.sector = r::WText(e, "sector");
      // The sector id is accepted as a number or as text: 1021 and "1021" both give 1021. The
      // number is tried first, and everything else goes through the text conversion.
      const JsonValue* sector_id = JsonMember(e, "sectorId");
      item.sectorId = sector_id != nullptr && sector_id->IsInt()
                          ? sector_id->GetInt()
                          : miscutil::WStringToInt(r::WText(e, "sectorId"));
      // Has to follow the step above, because the market and the code are split out of the sector
      // id just stored.
      const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(item.sectorId);
      item.market = mc.market;
      item.code = sysapi::Utf8ToWide(mc.code);
      item.sector_color = r::WText(e, "sector_color");
      item.concept_block_ids = r::WText(e, "concept_block_ids");
      rsp->stocks.push_back(std::move(item));
    }
  }
  return true;
}

}  // namespace data_wapi

namespace {

namespace p = data_wapi::params;

// Compares whole names, so "blockTrade" does not match "blockTradeUp". That is why
// ThreeStarDetailBody asks for each of them separately.
bool Ticked(const std::vector<std::string>& ticked, const char* name) {
  return std::find(ticked.begin(), ticked.end(), name) != ticked.end();
}

// One entry of the detail request, for example
// {"executeMethod":"fundFight","reqParam":{"stockCode":"600000"}}.
Json::Value Group(const char* method, const Json::Value& param) {
  Json::Value group(Json::objectValue);
  group["executeMethod"] = method;
  group["reqParam"] = param;
  return group;
}

// Fetched anew for each request, so a token changed by a later sign-in is used from the next call
// on. Converted because the JSON bodies hold UTF-8.
std::string CentralTokenUtf8() {
  return sysapi::WideToUtf8(SignedInUser::GetInstance()->GetCentralToken());
}

}  // namespace

// Turns the ticked conditions into an array with at most one group per section. The groups follow
// the order of the code, not of the ticks: "blockTradeDown" and then "managerAdd" give manage
// first and blocktrade second. Names that are not known here are ignored.
std::wstring DataWapi::ThreeStarDetailBody(int stockId,
                                           const std::string& stockCode,
                                           int endDate,
                                           const std::vector<std::string>& ticked) {
  // The code arrives as GBK and is converted once for all groups that carry it; the new holders'
  // group uses the numeric stockId instead.
  const std::string code = sysapi::GbkToUtf8(stockCode);
  // Created as an array, so with nothing ticked the body is an empty array and not null.
  Json::Value body(Json::arrayValue);
  const bool institution = Ticked(ticked, "newInstitutionCirHolder");
  const bool individual = Ticked(ticked, "newIndividualCirHolder");
  // Four ticks share this one group, so ticking several of them still asks for the section once.
  if (Ticked(ticked, "newPriFundAdd") || Ticked(ticked, "newBullCirHolder") || institution ||
      individual) {
    Json::Value param(Json::objectValue);
    param["stockId"] = stockId;
    // Sent as text: 20261218 becomes "20261218".
    param["endDate"] = std::to_string(endDate);
    // Only one type can be sent, and the institution tick wins when both are set. With neither,
    // the member is left out.
    if (institution)
      param["holderType"] = 1;
    else if (individual)
      param["holderType"] = 2;
    body.append(Group("cirholdernew", param));
  }
  if (Ticked(ticked, "managerAdd")) {
    Json::Value param(Json::objectValue);
    param["stockCode"] = code;
    param["dayType"] = 4;
    param["statType"] = 2;
    body.append(Group("manage", param));
  }
  if (Ticked(ticked, "pubFundAdd")) {
    Json::Value param(Json::objectValue);
    param["stockCode"] = code;
    body.append(Group("fundFight", param));
  }
  // Asks for the first page with 10 rows; the reader takes whatever rows come and does not ask for
  // a further page.
  if (Ticked(ticked, "seatPreDay10Add")) {
    Json::Value param(Json::objectValue);
    param["stockCode"] = code;
    param["dayType"] = 4;
    param["pageNo"] = 1;
    param["pageSize"] = 10;
    body.append(Group("herostock", param));
  }
  const bool up = Ticked(ticked, "blockTradeUp");
  const bool down = Ticked(ticked, "blockTradeDown");
  const bool flat = Ticked(ticked, "blockTradeFlat");
  // Any of the four ticks asks for the section. "blockTrade" alone sends no premiunRatioType.
  if (Ticked(ticked, "blockTrade") || up || down || flat) {
    Json::Value param(Json::objectValue);
    param["stockCode"] = code;
    param["dateType"] = 6;
    // The first match wins, in the order up, down, flat: with down and flat both ticked, 2 is
    // sent.
    if (up)
      param["premiunRatioType"] = 1;
    else if (down)
      param["premiunRatioType"] = 2;
    else if (flat)
      param["premiunRatioType"] = 3;
    param["pageNo"] = 1;
    param["pageSize"] = 100;
    body.append(Group("blocktrade", param));
  }
  return data_wapi::WriteJsonBody(body);
}

// The body is sent as given, so the caller has to build it first, in the form ThreeStarDetailBody
// returns. In this group of calls the second argument is true where a body is passed and false
// where the text is empty.
int64_t DataWapi::GetThreeStarDetail(const std::wstring& body) {
  return SendOp<data_wapi::ops::GetThreeStarDetail>(nullptr, true, body);
}

// Stores the ticks together with paging and date as a nested conditionParam object, while the name
// and the user's token sit beside it at the top level.
int64_t DataWapi::SaveThreeStarCondition(const std::wstring& conditionName,
                                         int tradeDate,
                                         const std::vector<std::string>& ticked) {
  Json::Value param(Json::objectValue);
  param["pageNum"] = 1;
  param["pageSize"] = 5000;
  // The date goes out as text here, whereas GetBlockList and GetFourDimensionsStockPick send
  // theirs as an integer.
  param["tradeDate"] = std::to_string(tradeDate);
  param["itemJsonArr"] = FlowerConditionItems(ticked);
  Json::Value body(Json::objectValue);
  body["conditionName"] = sysapi::WideToUtf8(conditionName);
  body["centralToken"] = CentralTokenUtf8();
  body["conditionParam"] = param;
  return SendOp<data_wapi::ops::SaveThreeStarCondition>(nullptr, true,
                                                        data_wapi::WriteJsonBody(body));
}

int64_t DataWapi::GetThreeStarCondition() {
  return SendOp<data_wapi::ops::GetThreeStarCondition>(nullptr, false, L"");
}

int64_t DataWapi::DeleteThreeStarCondition(const std::string& delItem) {
  data_wapi::JsonBodyWriter body;
  // The two texts need different writers: delItem is GBK and goes through GbkText, while the token
  // has already been converted to UTF-8 and goes through Text.
  body.GbkText("delItem", delItem);
  body.Text("centralToken", CentralTokenUtf8());
  return SendOp<data_wapi::ops::DeleteThreeStarCondition>(nullptr, true, body.Wide());
}

int64_t DataWapi::GetBlockList(int tradeDate) {
  data_wapi::JsonBodyWriter body;
  body.Int("tradeDate", tradeDate);
  // The block type is fixed, so callers choose nothing but the day.
  body.Int("blockType", 1021);
  return SendOp<data_wapi::ops::GetBlockList>(nullptr, true, body.Wide());
}

// The size is passed on unchecked, and ReadGetFourDimensionsDateList takes as many days as the
// reply holds.
int64_t DataWapi::GetFourDimensionsDateList(int size) {
  data_wapi::JsonBodyWriter body;
  body.Int("size", size);
  return SendOp<data_wapi::ops::GetFourDimensionsDateList>(nullptr, true, body.Wide());
}

int64_t DataWapi::GetFourDimensionsLightDays() {
  return SendOp<data_wapi::ops::GetFourDimensionsLightDays>(nullptr, false, L"");
}

// Eight integers in a row: the compiler cannot notice two that are swapped, so callers must keep
// to this order. Each value is written whatever it is, and no range is checked here.
int64_t DataWapi::GetFourDimensionsStockPick(int tradeDate,
                                             int poolType,
                                             int scope,
                                             int sectorId,
                                             int excludeStarMarket,
                                             int excludeChinext,
                                             int resonanceCondition,
                                             int conceptBlockId) {
  data_wapi::JsonBodyWriter body;
  body.Int("tradeDate", tradeDate);
  body.Int("poolType", poolType);
  body.Int("scope", scope);
  body.Int("sectorId", sectorId);
  body.Int("excludeStarMarket", excludeStarMarket);
  body.Int("excludeChinext", excludeChinext);
  body.Int("resonanceCondition", resonanceCondition);
  body.Int("conceptBlockId", conceptBlockId);
  return SendOp<data_wapi::ops::GetFourDimensionsStockPick>(nullptr, true, body.Wide());
}

// --- Tasks ---------------------------------------------------------------------------------

WAPI_JSON_TASK(GetThreeStarDetail)
WAPI_JSON_TASK(SaveThreeStarCondition)
WAPI_JSON_TASK(GetThreeStarCondition)
WAPI_JSON_TASK(DeleteThreeStarCondition)
WAPI_JSON_TASK(GetBlockList)
WAPI_JSON_TASK(GetFourDimensionsDateList)
WAPI_JSON_TASK(GetFourDimensionsLightDays)
WAPI_JSON_TASK(GetFourDimensionsStockPick)
