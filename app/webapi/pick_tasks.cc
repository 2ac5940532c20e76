// The stock-picking list operations: K-line pattern statistics and the
// stocks that show a pattern, the multi-signal resonance and the patterns
// of one stock, the dynamic condition picks, the pioneer strategy's blocks
// and stocks, the mass-selection strategies, the tactic lists, the
// indicator signal pool and the stocks of the holder-change screening.
// The panels prepare the requests with the makers and queue them with the
// posters; the lists the server packs into one text (security ids with
// their values) are read by reply_texts.h.
#include <json/reader.h>
#include <json/value.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/internal/json_body.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/reply_texts.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace data_wapi {
namespace {

namespace r = reply;

// The GBK text of a member that is a text; empty for none.
std::string TextOf(const JsonValue* value) {
  return r::Gbk(value);
}

// The member |name| of "data" as a text: true with the text (empty when
// missing or null), false when it is of another type.
bool DataText(const JsonValue& data, const char* name, std::string* out) {
  // A missing member and one of the wrong type are kept apart here: the first is a valid reply
  // with nothing in it, the second makes the calling reader fail.
  const JsonValue* v = JsonMember(data, name);
  if (v == nullptr) {
    out->clear();
    return true;
  }
  // The text is copied by its length, so it doesn't depend on a terminator, and without the GBK
  // conversion that TextOf applies.
  if (!v->IsString())
    return false;
  *out = std::string(v->GetString(), v->GetStringLength());
  return true;
}

// Works for each record that has market and code, whether market is int16_t or int. By the id rule
// 100600000 is prefix 1 with code 600000; an int ends at 2147483647, so prefixes up to 21 fit.
template <class Item>
void DecodeSecurity(int id, Item* item) {
  data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  item->market = mc.market;
  item->code = std::move(mc.code);
}

// The elements of "data" (an array) that carry the members the tactic
// lists need (present, null included); |desc|: the tactics search's
// descriptions too. One pass over each element's members, the first of a
// name counting; the descriptions repeat, so each text is converted once.
bool ReadTactics(const JsonValue& root, bool desc, data_wapi_signal::GetIndexTacticsRsp* rsp) {
  // Only a missing array fails the read. An empty array, or one whose elements are all skipped,
  // still succeeds with no rows.
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  // The order here fixes the slots of f below: 0 is the security id, 1 the trade day, 2 the
  // descriptions. A new name needs a larger array in both places and must not shift these three.
  static constexpr std::array<std::string_view, 3> kNames = {"stockId", "tradeDate", "desc"};
  r::TextCache texts;
  // Rows are appended to what rsp already holds, so its size is part of the reservation. The
  // result is an upper bound, since elements can be skipped.
  rsp->data.reserve(rsp->data.size() + data->Size());
  for (const JsonValue& e : data->GetArray()) {
    // Walking the members needs an object, so any other element is passed over before MemberBegin.
    if (!e.IsObject())
      continue;
    // Declared inside the loop and cleared for each element; otherwise an element without a trade
    // day would take the pointer of the one before it.
    std::array<const JsonValue*, 3> f{};
    for (auto m = e.MemberBegin(); m != e.MemberEnd(); ++m) {
      const std::string_view key(m->name.GetString(), m->name.GetStringLength());
      for (size_t i = 0; i < kNames.size(); ++i) {
        // The null test makes the first of a repeated name count: a second "stockId" finds slot 0
        // filled, matches no other name and is ignored. A member with a JSON null still fills its
        // slot, because the slot holds the address of the value and not its content.
        if (f[i] == nullptr && r::SameName(kNames[i], key)) {
          f[i] = &m->value;
          break;
        }
      }
    }
    // An element is dropped as a whole before a row is added, so no half-filled row gets into the
    // list. "desc" is demanded only for the tactics search.
    if (f[0] == nullptr || f[1] == nullptr || (desc && f[2] == nullptr))
      continue;
    // The row is filled in place. The reference stays valid because nothing is added to the vector
    // until the next element.
    data_wapi_signal::IndexTacticsItem& item = rsp->data.emplace_back();
    DecodeSecurity(r::IntOf(f[0]), &item);
    item.tradeDate = r::IntOf(f[1]);
    // The descriptions come as one text with commas between them, so "a,b" gives two entries. The
    // split works on the converted text, which the cache hands back for a repeated value.
    if (desc)
      item.descriptions = miscutil::SplitString(texts.Gbk(f[2]), ",", false);
  }
  return true;
}

}  // namespace

// "data" is required, but its "dataList" is not: without the list the read succeeds and the map
// gets no entries.
bool ReadGetShapeGroupStat(const JsonValue& root, data_wapi_signal::GetShapeGroupStatRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  if (const JsonValue* list = r::Array(*data, "dataList")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::ShapeGroupStatItem item;
      item.patternName = r::Gbk(e, "patternName");
      item.patternType = r::Int(e, "patternType");
      item.patternCount = r::Int(e, "patternCount");
      item.oxBearType = r::Int(e, "oxBearType");
      item.tradeDate = r::Int(e, "tradeDate");
      // The map orders the patterns by name, so the order of the reply is not kept. Entries
      // without a name all share the empty key, and the last of them remains.
      rsp->dataList[item.patternName] = item;
    }
  }
  return true;
}

// The stocks arrive as one packed text and not as an array. A missing text is read as an empty one
// and doesn't fail the operation.
bool ReadGetShapeStockList(const JsonValue& root, data_wapi_signal::GetShapeStockListRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  rsp->stockIds = ReadShapeStockIds(TextOf(JsonMember(*data, "stockIds")));
  return true;
}

bool ReadGetMultiSignalStockList(const JsonValue& root,
                                 data_wapi_signal::GetMultiSignalStockListRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  if (const JsonValue* list = r::Array(*data, "dataList")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::MultiSignalStockItem item;
      item.stockId = r::Int(e, "stockId");
      // The id is kept whole in stockId and also split into market and code, so the three fields
      // always describe the same security.
      DecodeSecurity(item.stockId, &item);
      // The pattern names are separated by spaces here, not by commas as in the tactic
      // descriptions.
      item.patternNames = miscutil::SplitString(r::Gbk(e, "patternNames"), " ", false);
      rsp->dataList.push_back(std::move(item));
    }
  }
  return true;
}

bool ReadGetStockShapeList(const JsonValue& root, data_wapi_signal::GetStockShapeListRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  if (const JsonValue* list = r::Array(*data, "dataList")) {
    // The braces fill StockShapeItem in the order of its fields. The two dates are both int, so
    // swapping them here or in the struct would still compile and would exchange start and end.
    for (const JsonValue& e : list->GetArray())
      rsp->dataList.push_back(
          {r::Gbk(e, "patternName"), r::Int(e, "startDate"), r::Int(e, "endDate")});
  }
  return true;
}

bool ReadGetDynamicStock(const JsonValue& root, data_wapi_signal::GetDynamicStockRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  rsp->total = r::Int(*data, "total");
  rsp->totalPage = r::Int(*data, "totalPage");
  rsp->page = r::Int(*data, "page");
  if (const JsonValue* list = r::Array(*data, "resultList")) {
    rsp->resultList.reserve(list->Size());
    // Each element gives a row, even one without "securityId", which is decoded from id 0. The
    // list is therefore as long as the reply's array.
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::DynamicStockItem item;
      DecodeSecurity(r::Int(e, "securityId"), &item);
      rsp->resultList.push_back(std::move(item));
    }
  }
  return true;
}

// Stricter than the packed lists read through TextOf: a "blockIds" of another type fails the read,
// while a missing one gives an empty list.
bool ReadGetPoineerBlock(const JsonValue& root, data_wapi_signal::GetPoineerBlockRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  std::string text;
  if (data == nullptr || !DataText(*data, "blockIds", &text))
    return false;
  rsp->blockIds = ReadPoineerBlockIds(text);
  return true;
}

bool ReadGetPoineerStock(const JsonValue& root, data_wapi_signal::GetPoineerStockRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  std::string text;
  if (data == nullptr || !DataText(*data, "stockIds", &text))
    return false;
  rsp->stockIds = ReadSecurityIds(text);
  return true;
}

// Here "data" is itself the array, with no object around it, so a reply whose "data" is an object
// fails.
bool ReadGetMassStrategyCount(const JsonValue& root,
                              data_wapi_signal::GetMassStrategyCountRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray())
    rsp->data.push_back({r::Gbk(e, "name"), r::Int(e, "count"), r::Gbk(e, "type")});
  return true;
}

bool ReadGetMassStrategyStock(const JsonValue& root,
                              data_wapi_signal::GetMassStrategyStockRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  rsp->stockIds = ReadSecurityIds(TextOf(JsonMember(*data, "stockIds")));
  return true;
}

// Shares ReadTactics with the tactics search; with false the descriptions stay empty even when the
// reply carries them.
bool ReadGetIndexTactics(const JsonValue& root, data_wapi_signal::GetIndexTacticsRsp* rsp) {
  return ReadTactics(root, false, rsp);
}

// With true an element without "desc" is dropped, so the same reply can give fewer rows here than
// in ReadGetIndexTactics.
bool ReadGetTacticsSearch(const JsonValue& root, data_wapi_signal::GetIndexTacticsRsp* rsp) {
  return ReadTactics(root, true, rsp);
}

bool ReadGetIndexSignalPool(const JsonValue& root, data_wapi_signal::GetIndexSignalPoolRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  rsp->data.reserve(data->Size());
  static constexpr std::array<std::string_view, 2> kNames = {"stockId", "tradeDate"};
  // One array serves all elements. Both slots are tested right after PickMembers, which therefore
  // has to set both for each element.
  std::array<const JsonValue*, 2> f;
  for (const JsonValue& e : data->GetArray()) {
    r::PickMembers(e, kNames, &f);
    // Both members must be present, the same rule as in ReadTactics; the rest of the list is still
    // read.
    if (f[0] == nullptr || f[1] == nullptr)
      continue;
    data_wapi_signal::IndexSignalItem item;
    DecodeSecurity(r::IntOf(f[0]), &item);
    item.tradeDate = r::IntOf(f[1]);
    rsp->data.push_back(std::move(item));
  }
  return true;
}

bool ReadGetThreeFlowersStock(const JsonValue& root,
                              data_wapi_signal::GetThreeFlowersStockRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  const std::string ids = TextOf(JsonMember(*data, "stockIds"));
  rsp->stockIds = ReadSecurityIds(ids);
  // The day is taken only together with stocks. With an empty id text tradeDate keeps the value it
  // had, 0 in a fresh record, so 0 can mean that no stock was found. The reply gives the day as
  // text, hence the conversion.
  if (!ids.empty())
    rsp->tradeDate = AtoiText(TextOf(JsonMember(*data, "tradeDate")));
  return true;
}

}  // namespace data_wapi

namespace {

namespace p = data_wapi::params;

// "yyyy-mm-dd" (three pieces) as "yyyymmdd"; false for another text.
bool EightDigitDate(const std::wstring& text, std::wstring* out) {
  // "2024-05-06" becomes "20240506". "2024-5-6" has three pieces too but joins to the six
  // characters "202456" and is refused, so month and day need their leading zeros.
  const std::vector<std::wstring> pieces = miscutil::SplitWString(text, L"-", false);
  if (pieces.size() != 3)
    return false;
  *out = pieces[0] + pieces[1] + pieces[2];
  // The joined text is already in out when this check fails, so a caller may use out only after
  // true.
  return out->size() == 8 && p::DigitsOnly(*out);
}

void AddSearchItem(bool withSearch,
                   const std::wstring& searchItem,
                   data_wapi::JsonBodyWriter* body) {
  // The text goes from UTF-16 to UTF-8 first and is then encoded for the body. withSearch alone
  // decides whether the member is written; an empty searchItem doesn't leave it out.
  if (withSearch)
    body->Text("searchItem", p::EncodeBodyText(sysapi::WideToUtf8(searchItem)));
}

// Starts the body shared by the tactic lists, the tactics search and the signal pool: one request
// for the first page with up to 5000 rows. The writer is returned unfinished, so callers add their
// own members before they take the text with Wide().
data_wapi::JsonBodyWriter PagedBody(int tradeDate, int tradeType) {
  data_wapi::JsonBodyWriter body;
  body.Int("pageNum", 1)
      .Int("pageSize", 5000)
      .Int("tradeDate", tradeDate)
      .Int("tradeType", tradeType);
  return body;
}

// The conditions of the holder-change screening, in the order the server
// takes them.
constexpr const char* kFlowerConditions[] = {
    "newPriFundAdd", "newBullCirHolder", "newInstitutionCirHolder", "newIndividualCirHolder",
    "managerAdd",    "pubFundAdd",       "seatPreDay10Add",         "blockTrade",
    "blockTradeUp",  "blockTradeDown",   "blockTradeFlat"};

}  // namespace

// The outer loop runs over the fixed table, so the result follows the table's order and not the
// order of ticking. Names outside the table are dropped, and the break lets a name ticked twice
// count once. For example blockTrade, managerAdd, blockTrade gives managerAdd and then blockTrade.
Json::Value DataWapi::FlowerConditionItems(const std::vector<std::string>& ticked) {
  // Created as an array so that nothing ticked is written as [] and not as null.
  Json::Value items(Json::arrayValue);
  for (const char* name : kFlowerConditions) {
    for (const std::string& t : ticked) {
      if (t == name) {
        Json::Value item;
        item["key"] = name;
        item["value"] = "1";
        items.append(item);
        break;
      }
    }
  }
  return items;
}

// --- Makers and posters -------------------------------------------------------------

bool DataWapi::MakeShapeGroupStatRequest(const std::wstring& dateText, HttpRequestInfo* request) {
  // On a malformed date the method returns before it touches request, so the caller must check the
  // result before posting.
  std::wstring date;
  if (!EightDigitDate(dateText, &date))
    return false;
  // This request and the next one carry their values as named parameters; the makers after them
  // pass no parameters and send a JSON body.
  miscutil::ParamBuilder params;
  params.SetParam(L"TRADEDATE", date.c_str());
  *request = NewRequest(data_wapi::ops::GetShapeGroupStat::kUrlKey, &params, false);
  return true;
}

bool DataWapi::MakeShapeStockListRequest(const std::wstring& dateText,
                                         int formType,
                                         HttpRequestInfo* request) {
  std::wstring date;
  if (!EightDigitDate(dateText, &date))
    return false;
  miscutil::ParamBuilder params;
  params.SetParam(L"TRADEDATE", date.c_str());
  params.SetParam(L"FORMTYPE", p::Decimal(formType).c_str());
  *request = NewRequest(data_wapi::ops::GetShapeStockList::kUrlKey, &params, false);
  return true;
}

HttpRequestInfo DataWapi::MakeMultiSignalStockListRequest(int tradeDate,
                                                          int tradeType,
                                                          const std::wstring& techType,
                                                          int shapeDatePeriod) {
  data_wapi::JsonBodyWriter body;
  body.Int("tradeDate", tradeDate);
  body.Int("tradeType", tradeType);
  body.WideText("techType", techType);
  body.Int("shapeDatePeriod", shapeDatePeriod);
  return NewRequest(data_wapi::ops::GetMultiSignalStockList::kUrlKey, nullptr, true, body.Wide());
}

HttpRequestInfo DataWapi::MakeStockShapeListRequest(int stockId,
                                                    int tradeDate,
                                                    int tradeType,
                                                    int shapeDatePeriod) {
  data_wapi::JsonBodyWriter body;
  body.Int("stockId", stockId);
  body.Int("tradeDate", tradeDate);
  body.Int("tradeType", tradeType);
  body.Int("shapeDatePeriod", shapeDatePeriod);
  return NewRequest(data_wapi::ops::GetStockShapeList::kUrlKey, nullptr, true, body.Wide());
}

bool DataWapi::MakeDynamicStockRequest(const std::string& query,
                                       int page,
                                       int pageSize,
                                       HttpRequestInfo* request) {
  // No query means no request: the caller gets false and request is unchanged.
  if (query.empty())
    return false;
  Json::Value body;
  Json::CharReaderBuilder builder;
  // Keeps comments in the query text out of the parsed value, so they can't be written back into
  // the body.
  builder["collectComments"] = false;
  std::string errors;
  // newCharReader hands over ownership, and the unique_ptr frees the reader on each way out of the
  // method.
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // Valid JSON is not enough. Setting members by name below needs an object, so a query such as
  // [1] is refused here.
  if (!reader->parse(query.data(), query.data() + query.size(), &body, &errors) || !body.isObject())
    return false;
  // Set after parsing, so these two replace any page or pageSize in the query, while its other
  // conditions go out unchanged. The next page is asked for with the same query and a higher page.
  body["page"] = page;
  body["pageSize"] = pageSize;
  *request = NewRequest(data_wapi::ops::GetDynamicStock::kUrlKey, nullptr, true,
                        data_wapi::WriteJsonBody(body));
  return true;
}

HttpRequestInfo DataWapi::MakePoineerBlockRequest(int pioneerType,
                                                  bool typeJustChosen,
                                                  const std::vector<int>& patternTypes,
                                                  int tradeDate,
                                                  int openFixType,
                                                  int datePeriod) {
  data_wapi::JsonBodyWriter body;
  body.Int("pioneerType", pioneerType);
  // Right after the type was chosen only the type is sent, and the other arguments are ignored.
  if (!typeJustChosen) {
    std::string types;
    // Joins the types with commas and no trailing one: 1, 3, 5 becomes "1,3,5". An empty selection
    // leaves the member out of the body altogether.
    for (int t : patternTypes)
      types += (types.empty() ? "" : ",") + std::to_string(t);
    if (!types.empty())
      body.Text("patternTypes", types);
    body.Int("tradeDate", tradeDate);
    // 0 stands for no choice and is not sent, unlike datePeriod, which is written even when it is
    // 0.
    if (openFixType != 0)
      body.Int("openFixType", openFixType);
    body.Int("datePeriod", datePeriod);
  }
  return NewRequest(data_wapi::ops::GetPoineerBlock::kUrlKey, nullptr, true, body.Wide());
}

HttpRequestInfo DataWapi::MakePoineerStockRequest(int tradeDate, int blockId) {
  data_wapi::JsonBodyWriter body;
  body.Int("tradeDate", tradeDate);
  // The member name is a plural, but one block id is sent, as a number.
  body.Int("scope_blockIds", blockId);
  return NewRequest(data_wapi::ops::GetPoineerStock::kUrlKey, nullptr, true, body.Wide());
}

HttpRequestInfo DataWapi::MakeMassStrategyCountRequest(int tradeDate) {
  data_wapi::JsonBodyWriter body;
  body.Int("tradeDate", tradeDate);
  return NewRequest(data_wapi::ops::GetMassStrategyCount::kUrlKey, nullptr, true, body.Wide());
}

HttpRequestInfo DataWapi::MakeMassStrategyStockRequest(int tradeDate, const std::string& type) {
  data_wapi::JsonBodyWriter body;
  body.Int("tradeDate", tradeDate);
  // type is GBK text, the same form in which MassStrategyCountItem holds it, so it needs the GBK
  // writer and not Text.
  body.GbkText("type", type);
  return NewRequest(data_wapi::ops::GetMassStrategyStock::kUrlKey, nullptr, true, body.Wide());
}

HttpRequestInfo DataWapi::MakeIndexTacticsRequest(int tab,
                                                  int subOption,
                                                  int tradeDate,
                                                  int tradeType,
                                                  bool withSearch,
                                                  const std::wstring& searchItem) {
  data_wapi::JsonBodyWriter body = PagedBody(tradeDate, tradeType);
  AddSearchItem(withSearch, searchItem, &body);
  // subOption matters only on tab 0. Tab 0 with another subOption, and tabs other than 0 and 1,
  // send no tacticType.
  if (tab == 0 && subOption == 1)
    body.Text("tacticType", "NEW_THREEDRAGON_S");
  else if (tab == 0 && subOption == 2)
    body.Text("tacticType", "NEW_THREEDRAGON_M");
  else if (tab == 1)
    body.Text("tacticType", "DOUBLEWIN");
  return NewRequest(data_wapi::ops::GetIndexTactics::kUrlKey, nullptr, true, body.Wide());
}

HttpRequestInfo DataWapi::MakeTacticsSearchRequest(int tab,
                                                   int tradeDate,
                                                   int tradeType,
                                                   bool withSearch,
                                                   const std::wstring& searchItem) {
  data_wapi::JsonBodyWriter body = PagedBody(tradeDate, tradeType);
  AddSearchItem(withSearch, searchItem, &body);
  // Tabs 2 and 3 belong to this search, while 0 and 1 are handled by MakeIndexTacticsRequest.
  // Another tab is sent without a tacticType.
  if (tab == 2)
    body.Text("tacticType", "AIINTEL");
  else if (tab == 3)
    body.Text("tacticType", "TIANJIXING");
  return NewRequest(data_wapi::ops::GetTacticsSearch::kUrlKey, nullptr, true, body.Wide());
}

// Only mainFundSign depends on the day option: with 3 it becomes mainFundSignDay3Signal. All other
// names are returned as given, whatever the option.
std::string DataWapi::IndexSignalTechType(const std::string& signalName, int dayOption) {
  if (signalName != "mainFundSign")
    return signalName;
  switch (dayOption) {
    case 2:
      return "mainFundSignDay2Signal";
    case 3:
      return "mainFundSignDay3Signal";
    case 5:
      return "mainFundSignDay5Signal";
    default:
      // Days other than 2, 3 and 5 have no signal. The empty text makes MakeIndexSignalPoolRequest
      // return false, so no request is built for them.
      return std::string();
  }
}

bool DataWapi::MakeIndexSignalPoolRequest(const std::string& techType,
                                          int tradeDate,
                                          int tradeType,
                                          bool withSearch,
                                          const std::wstring& searchItem,
                                          HttpRequestInfo* request) {
  // Takes the result of IndexSignalTechType, where empty means an unsupported day option; request
  // is left as it was.
  if (techType.empty())
    return false;
  data_wapi::JsonBodyWriter body = PagedBody(tradeDate, tradeType);
  AddSearchItem(withSearch, searchItem, &body);
  body.GbkText("techType", techType);
  *request = NewRequest(data_wapi::ops::GetIndexSignalPool::kUrlKey, nullptr, true, body.Wide());
  return true;
}

HttpRequestInfo DataWapi::MakeThreeFlowersStockRequest(int tradeDate,
                                                       const std::vector<std::string>& ticked) {
  // Built as a Json::Value because the condition items are a nested array of objects.
  Json::Value body(Json::objectValue);
  body["pageNum"] = 1;
  body["pageSize"] = 5000;
  // The day goes out as text here, not as a number as in the other bodies, and day 0 becomes an
  // empty text.
  body["tradeDate"] = tradeDate != 0 ? std::to_string(tradeDate) : std::string();
  body["itemJsonArr"] = FlowerConditionItems(ticked);
  return NewRequest(data_wapi::ops::GetThreeFlowersStock::kUrlKey, nullptr, true,
                    data_wapi::WriteJsonBody(body));
}

// Each poster only queues a request that a maker has prepared; the operation type ties it to its
// reader and record. A maker that returned false has prepared nothing to post.
#define WAPI_PICK_POSTER(Poster, Op)                      \
  void DataWapi::Poster(const HttpRequestInfo& request) { \
    ScheduleOp<data_wapi::ops::Op>(request);              \
  }
// Poster and operation are named separately because the last two posters have no Post prefix and
// carry the operation's own name. A new operation needs a row here and one in the task list below.
WAPI_PICK_POSTER(PostGetShapeGroupStat, GetShapeGroupStat)
WAPI_PICK_POSTER(PostGetShapeStockList, GetShapeStockList)
WAPI_PICK_POSTER(PostGetMultiSignalStockList, GetMultiSignalStockList)
WAPI_PICK_POSTER(PostGetStockShapeList, GetStockShapeList)
WAPI_PICK_POSTER(PostGetDynamicStock, GetDynamicStock)
WAPI_PICK_POSTER(PostGetPoineerBlock, GetPoineerBlock)
WAPI_PICK_POSTER(PostGetPoineerStock, GetPoineerStock)
WAPI_PICK_POSTER(PostGetMassStrategyCount, GetMassStrategyCount)
WAPI_PICK_POSTER(PostGetMassStrategyStock, GetMassStrategyStock)
WAPI_PICK_POSTER(PostGetIndexTactics, GetIndexTactics)
WAPI_PICK_POSTER(PostGetTacticsSearch, GetTacticsSearch)
WAPI_PICK_POSTER(GetIndexSignalPool, GetIndexSignalPool)
WAPI_PICK_POSTER(GetThreeFlowersStock, GetThreeFlowersStock)
#undef WAPI_PICK_POSTER

// --- Tasks ---------------------------------------------------------------------------------

WAPI_JSON_TASK(GetShapeGroupStat)
WAPI_JSON_TASK(GetShapeStockList)
WAPI_JSON_TASK(GetMultiSignalStockList)
WAPI_JSON_TASK(GetStockShapeList)
WAPI_JSON_TASK(GetDynamicStock)
WAPI_JSON_TASK(GetPoineerBlock)
WAPI_JSON_TASK(GetPoineerStock)
WAPI_JSON_TASK(GetMassStrategyCount)
WAPI_JSON_TASK(GetMassStrategyStock)
WAPI_JSON_TASK(GetIndexTactics)
WAPI_JSON_TASK(GetTacticsSearch)
WAPI_JSON_TASK(GetIndexSignalPool)
WAPI_JSON_TASK(GetThreeFlowersStock)
