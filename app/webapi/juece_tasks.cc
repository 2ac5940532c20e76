// The decision and strategy pool operations: the hot-spot and stock-pool
// searches of the decision panels, the tagged stocks of a strategy article,
// the risk radar's page, the leading blocks and the bull-stock styles.

#include <cstring>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/json_body.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/market_readers.h"
#include "base/base64.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "base/time_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace data_wapi {
namespace {

using data_wapi_signal::JueceStockItem;
namespace r = reply;

// "code.SH", "code.SS" (market 1) or "code.SZ" (market 0), the suffix
// compared over its first two characters; false for anything else.
bool SplitSuffixedCode(const JsonValue& e, JueceStockItem* item) {
  // Exactly two parts are needed: "600000.SH" gives "600000" and "SH", while a code without a "."
  // gives one part, and one such as "600000.SH.X" gives three, so both are refused.
  const std::vector<std::string> parts = miscutil::SplitString(r::Gbk(e, "stockCode"), ".", false);
  if (parts.size() != 2)
    return false;
  const std::string& suffix = parts[1];
  // Longer suffixes pass by their start ("SHA" counts as "SH"); a lone "S" or a lower-case "sh"
  // does not.
  if (std::strncmp(suffix.c_str(), "SH", 2) == 0 || std::strncmp(suffix.c_str(), "SS", 2) == 0)
    item->market = 1;
  else if (std::strncmp(suffix.c_str(), "SZ", 2) == 0)
    item->market = 0;
  else
    return false;
  // Written only once the suffix is known, so a false return leaves |item| as it was.
  item->stockCode = parts[0];
  return true;
}

// A text of milliseconds since 1970 (0 when it does not parse) as the
// local date "%Y-%m-%d"; empty when the local-time conversion refuses it.
std::string LocalDateOfMillis(const std::string& text) {
  // The integer division drops the milliseconds: 1700000000999 becomes 1700000000 seconds. A text
  // that does not parse therefore ends as the local date of second 0, not as an empty text.
  return sysapi::WideToGbk(
      miscutil::FormatDateOfTime(WStringToInt64(sysapi::GbkToWide(text)) / 1000));
}

}  // namespace

// Reads the first element of "data" only: its "relationStock" list fills |rsp|, and later elements
// are ignored. False when that list cannot be reached, with |rsp| untouched; an empty list is a
// success without stocks.
bool ReadGetJrfkStockSearchResult(const JsonValue& root,
                                  data_wapi_signal::GetJueceStockSearchResultRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  // The emptiness test must come before Begin() is dereferenced below, since an empty array has no
  // first element.
  if (data == nullptr || data->Empty())
    return false;
  const JsonValue* stocks = r::Array(*data->Begin(), "relationStock");
  if (stocks == nullptr)
    return false;
  for (const JsonValue& e : stocks->GetArray()) {
    JueceStockItem item;
    // One bad element costs only itself: it is skipped and the rest of the list is still read.
    if (!e.IsObject() || !SplitSuffixedCode(e, &item))
      continue;
    // The block code's first three characters are its market's prefix.
    const std::string block = r::Gbk(e, "blockCode");
    // The size test also guards substr, which throws std::out_of_range when the start lies past
    // the end. "abc1234" gives "1234"; three bytes or fewer give an empty code.
    item.blockCode = block.size() > 3 ? block.substr(3) : std::string();
    const std::string published = r::Gbk(e, "publishTime");
    // Without a time the date keeps its default "--". Only publishDate is set here; publishTime
    // stays "--".
    if (!published.empty())
      item.publishDate = LocalDateOfMillis(published);
    rsp->stocks.push_back(std::move(item));
  }
  return true;
}

// Turns each tag object into one entry in both maps under the same id. Unlike the other readers
// here, it accepts a "data" of another type than array as a success with nothing in it; only a
// missing or null "data" is a failure.
bool ReadGetKestrixclArticleTagStock(const JsonValue& root,
                                     data_wapi_signal::GetKestrixclArticleTagStockRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  // This test has to precede GetArray, which throws JsonAccessError on a value that is no array.
  if (!data->IsArray())
    return true;
  for (const JsonValue& tag : data->GetArray()) {
    if (!tag.IsObject())
      continue;
    const int tag_id = r::Int(tag, "tagId");
    std::vector<data_wapi_signal::KestrixStrategyStockItem> stocks;
    // A tag without a stock list still gets its entry, with an empty vector, so a reply adds the
    // same ids to tagNames and tagStocks.
    if (const JsonValue* list = r::Array(tag, "stockVOList")) {
      for (const JsonValue& e : list->GetArray()) {
        if (!e.IsObject())
          continue;
        data_wapi_signal::KestrixStrategyStockItem stock;
        stock.id = r::Int(e, "id");
        const std::wstring code = JsonWText(e, "stockCode");
        const size_t dot = code.find(L'.');
        // Split at the first "." and compared whole, unlike SplitSuffixedCode: "600000.SH" gives
        // market 1, but "600000.SS" gives -1. A code without a "." leaves stockCode empty and
        // market -1, and the stock is still added.
        if (dot != std::wstring::npos) {
          stock.stockCode = code.substr(0, dot);
          const std::wstring suffix = code.substr(dot + 1);
          stock.market = suffix == L"SH" ? 1 : suffix == L"SZ" ? 0 : -1;
        }
        stock.stockName = JsonWText(e, "stockName");
        stock.price = JsonNumber(e, "price");
        stock.status = r::Int(e, "status");
        stock.outPrice = JsonNumber(e, "outPrice");
        // The fallback repeats the field's default, so a missing date stays -1 and differs from a
        // 0 in the reply.
        stock.outDate = r::Int(e, "outDate", -1);
        stock.yieldRate = JsonNumber(e, "yieldRate");
        stock.sortno = r::Int(e, "sortno");
        stocks.push_back(std::move(stock));
      }
    }
    // A tag id seen before keeps its first entry.
    rsp->tagNames.emplace(tag_id, JsonWText(tag, "tagName"));
    // The lists of a repeated id are not merged: if tag 7 comes first with two stocks and then
    // with three, the first two remain and the later three are dropped.
    rsp->tagStocks.emplace(tag_id, std::move(stocks));
  }
  return true;
}

// Here the stocks are the elements of "data" themselves, with no list nested inside, so an empty
// "data" is a success without stocks.
bool ReadGetStrategyStockPoolStockSearchResult(
    const JsonValue& root,
    data_wapi_signal::GetJueceStockSearchResultRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    JueceStockItem item;
    if (!e.IsObject() || !SplitSuffixedCode(e, &item))
      continue;
    // The item's own "--" is passed as the fallback, which keeps the placeholder for a missing
    // text.
    item.themeName = r::Gbk(e, "themeName", item.themeName);
    item.themeType = r::Gbk(e, "themeType", item.themeType);
    item.teachingSeries = r::Gbk(e, "teachingSeries", item.teachingSeries);
    item.publishTime = r::Gbk(e, "publishTime");
    // Keeps the date part: "2024-05-17 09:30:00" becomes "2024-05-17". The test matters because
    // resize would pad a shorter text with NULs.
    if (item.publishTime.size() > 10)
      item.publishTime.resize(10);
    item.id = r::Int(e, "id");
    rsp->stocks.push_back(std::move(item));
  }
  return true;
}

bool ReadGetStockRadar(const JsonValue& root, data_wapi_signal::GetStockRadarRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return false;
  // The count is the reply's own figure, not the size of pageList, and it is kept even when the
  // reply has no list.
  rsp->totalCount = r::Int(*data, "totalCount");
  if (const JsonValue* list = r::Array(*data, "pageList")) {
    rsp->pageList.reserve(list->Size());
    for (const JsonValue& e : list->GetArray()) {
      if (!e.IsObject())
        continue;
      data_wapi_signal::StockRadarItem item;
      item.riskItemCount = r::Int(e, "riskItemCount");
      item.riskItemList = r::Gbk(e, "riskItemList");
      // One numeric id yields both the market and the code, so the two always belong together.
      const data_center::MarketCode mc =
          data_center::MarketCodeFromSecurityId(r::Int(e, "stockId"));
      item.market = mc.market;
      item.stockCode = mc.code;
      rsp->pageList.push_back(std::move(item));
    }
  }
  return true;
}

bool ReadGetLeadingBlock(const JsonValue& root, data_wapi_signal::GetLeadingBlockRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    if (!e.IsObject())
      continue;
    data_wapi_signal::LeadingBlockItem item;
    item.blockCode = r::Gbk(e, "blockCode");
    // 87.6 becomes 87 and -3.7 becomes -3.
    item.blockHotValue = r::TruncatedInt(e, "blockHotValue");
    rsp->blocks.push_back(std::move(item));
  }
  return true;
}

bool ReadGetBullStockStyle(const JsonValue& root, data_wapi_signal::GetBullStockStyleRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    if (!e.IsObject())
      continue;
    data_wapi_signal::BlockTrendItem item;
    item.styleName = r::Gbk(e, "styleName");
    // Only the market is taken from the id; the code comes from the reply's own "stockCode" text,
    // unlike in ReadGetStockRadar.
    item.market = data_center::MarketCodeFromSecurityId(r::Int(e, "stockId")).market;
    item.stockCode = r::Gbk(e, "stockCode");
    item.stockName = r::Gbk(e, "stockName");
    item.description = r::Gbk(e, "description");
    item.styleValue = JsonNumber(e, "styleValue");
    item.calculateDate = r::Gbk(e, "calculateDate");
    rsp->styles.push_back(std::move(item));
  }
  return true;
}

}  // namespace data_wapi

namespace p = data_wapi::params;

// On false |*request| is not written, so the caller must check the result before posting it.
bool DataWapi::MakeJrfkStockSearchResultRequest(int articleType,
                                                const std::wstring& stockCode,
                                                HttpRequestInfo* request) {
  if (!p::DigitsOnly(stockCode))
    return false;
  miscutil::ParamBuilder params;
  params.SetParam(L"ARTICLETYPE", p::Decimal(articleType).c_str());
  params.SetParam(L"STOCKCODE", stockCode.c_str());
  params.SetParam(L"CID", L"");
  *request = NewRequest(data_wapi::ops::GetJrfkStockSearchResult::kUrlKey, &params, false);
  return true;
}

void DataWapi::PostGetJrfkStockSearchResult(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetJrfkStockSearchResult>(request);
}

HttpRequestInfo DataWapi::MakeKestrixclArticleTagStockRequest(int articleId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"ARTICLEID", p::Decimal(articleId).c_str());
  return NewRequest(data_wapi::ops::GetKestrixclArticleTagStock::kUrlKey, &params, false);
}

void DataWapi::PostGetKestrixclArticleTagStock(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetKestrixclArticleTagStock>(request);
}

bool DataWapi::MakeStrategyStockPoolStockSearchResultRequest(const std::wstring& stockCode,
                                                             int productColumnId,
                                                             int cId,
                                                             HttpRequestInfo* request) {
  if (!p::DigitsOnly(stockCode))
    return false;
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKCODE", stockCode.c_str());
  // The product id is read when the request is made; a request kept for later still carries the id
  // of that moment.
  params.SetParam(L"PRODUCTID",
                  p::Decimal(SignedInUser::GetInstance()->GetAccount().productId).c_str());
  params.SetParam(L"PRODUCTCOLUMNID", p::Decimal(productColumnId).c_str());
  // A negative |cId| means no column filter is sent: the parameter is left out altogether, while 0
  // is sent as "0".
  if (cId >= 0)
    params.SetParam(L"CID", p::Decimal(cId).c_str());
  *request =
      NewRequest(data_wapi::ops::GetStrategyStockPoolStockSearchResult::kUrlKey, &params, false);
  return true;
}

void DataWapi::GetStrategyStockPoolStockSearchResult(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetStrategyStockPoolStockSearchResult>(request);
}

// Sends its values as a JSON body and passes no parameter builder, unlike the other requests here.
// |pageNum| and |pageSize| go in as given, without a range check.
HttpRequestInfo DataWapi::MakeStockRadarRequest(const std::wstring& riskItem,
                                                bool watchlistScope,
                                                int pageNum,
                                                int pageSize,
                                                const std::wstring& searchItem) {
  data_wapi::JsonBodyWriter body;
  body.WideText("riskItem", riskItem);
  // The user's token goes into the body only for the watchlist scope; otherwise the member is
  // absent.
  if (watchlistScope)
    body.WideText("token", SignedInUser::GetInstance()->GetCentralToken());
  body.Int("pageNum", pageNum).Int("pageSize", pageSize);
  // Percent-encoded UTF-8 (a blank as "%20"): ASCII, the same in UTF-8
  // and wide text.
  if (!searchItem.empty())
    body.Text("searchItem", miscutil::UrlEncodeA(sysapi::WideToUtf8(searchItem)));
  return NewRequest(data_wapi::ops::GetStockRadar::kUrlKey, nullptr, true, body.Wide());
}

void DataWapi::PostGetStockRadar(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetStockRadar>(request);
}

HttpRequestInfo DataWapi::MakeLeadingBlockRequest(const std::wstring& blockType) {
  miscutil::ParamBuilder params;
  params.SetParam(L"LIMIT", L"20");
  // |blockType| is free text and goes through EncodeText, whereas the stock codes above are first
  // checked to be digits and then set as they are.
  params.SetParam(L"BLOCKTYPE", p::EncodeText(blockType).c_str());
  return NewRequest(data_wapi::ops::GetLeadingBlock::kUrlKey, &params, false);
}

void DataWapi::GetLeadingBlock(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetLeadingBlock>(request);
}

HttpRequestInfo DataWapi::MakeBullStockStyleRequest() {
  miscutil::ParamBuilder params;
  params.SetParam(L"LIMIT", L"10");
  return NewRequest(data_wapi::ops::GetBullStockStyle::kUrlKey, &params, false);
}

void DataWapi::GetBullStockStyle(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetBullStockStyle>(request);
}

// Each name must match its ops type and its Read function above: GetStockRadar goes with
// ops::GetStockRadar and ReadGetStockRadar. A rename has to cover all of them.
WAPI_JSON_TASK(GetJrfkStockSearchResult)
WAPI_JSON_TASK(GetKestrixclArticleTagStock)
WAPI_JSON_TASK(GetStrategyStockPoolStockSearchResult)
WAPI_JSON_TASK(GetStockRadar)
WAPI_JSON_TASK(GetLeadingBlock)
WAPI_JSON_TASK(GetBullStockStyle)
