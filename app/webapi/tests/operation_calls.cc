/*
 * Runs web-API operations by name with textual arguments and collects their results as text. Words
 * of the form name=value become a CallArgs map; SendOperation finds the operation's row in a table
 * built once, rejects argument names the row does not know, and lets the row call DataWapi with
 * values read through CallArgReader. The call yields a request id, or 0 with an error text.
 * Results come back separately through signals: a ResultCatcher connects to the signal listed
 * under the same operation name and stores what arrives under a lock. Create the catcher before
 * sending, because a signal raised earlier is not replayed, and then use the request id to pick
 * out the matching results.
 */
#include "app/webapi/tests/operation_calls.h"

#include <cstdlib>
#include <type_traits>
#include <utility>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/record_fields.h"
#include "base/param_builder.h"
#include "base/sigslot.h"
#include "platform/sysapi/encoding.h"

namespace wapi_test {

// --- Arguments -------------------------------------------------------------------

bool ParseCallArgs(const std::vector<std::string>& words, CallArgs* args, std::string* error) {
  // Each word is cut at its first '=', so a value may contain further ones: "query=a=b" gives
  // query the value "a=b". An empty value is accepted, and when a name is repeated the last word
  // wins.
  for (const std::string& word : words) {
    const size_t eq = word.find('=');
    // Position 0 means an empty name, as in "=5", and is refused like a word with no '=' at all.
    if (eq == std::string::npos || eq == 0) {
      *error = "not name=value: " + word;
      // Words before the bad one are already in args, so a caller should drop the map after a
      // failure.
      return false;
    }
    (*args)[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return true;
}

// A value given by the caller comes first, even an empty one; the row's fallback is used only when
// the name is absent. So "chainName=" and leaving chainName out are different requests wherever
// the fallback is not empty.
std::string CallArgReader::Text(const char* name) const {
  auto it = args_.find(name);
  if (it != args_.end())
    return it->second;
  for (const CallParam& p : params_) {
    // Building a std::string makes this a comparison of characters and not of two pointers.
    if (std::string(p.name) == name)
      return p.fallback;
  }
  // Reached when a row reads a name it did not declare. The numeric readers then give 0 and Bool
  // gives false with no message, so the names in a row's parameter list and in its reads must
  // agree exactly.
  return std::string();
}

// Arguments are held as UTF-8; this and Gbk convert at the last moment to the encoding that the
// called method takes.
std::wstring CallArgReader::Wide(const char* name) const {
  return sysapi::Utf8ToWide(Text(name));
}

std::string CallArgReader::Gbk(const char* name) const {
  return sysapi::Utf8ToGbk(Text(name));
}

// Reads the leading decimal number and ignores the rest: "12x" gives 12, while "true" and an empty
// text give 0. Base 10 is fixed, so "000001" is 1 and is not taken as octal. Ids such as 800885728
// stay below the 32-bit limit of 2147483647.
int CallArgReader::Int(const char* name) const {
  return static_cast<int>(std::strtol(Text(name).c_str(), nullptr, 10));
}

// For values that may exceed the int range. Text without a number gives 0, and a number too large
// for 64 bits is clamped to the nearest limit.
int64_t CallArgReader::Int64(const char* name) const {
  return std::strtoll(Text(name).c_str(), nullptr, 10);
}

// The whole number 7654321 is represented exactly by a double, so the fallback of the two
// money-flow bounds arrives as the precise value that means no bound.
double CallArgReader::Double(const char* name) const {
  return std::strtod(Text(name).c_str(), nullptr);
}

// The match is exact: "TRUE" and "yes" both read as false without an error.
bool CallArgReader::Bool(const char* name) const {
  const std::string text = Text(name);
  return text == "true" || text == "1";
}

// Shows the fallbacks as sample values, for example "GetCapStockList refCapInfoId=7 dayType=1". A
// parameter whose fallback is empty appears as "chainName=". SendOperation appends this line when
// it refuses an argument name.
std::string CallableOperation::Usage() const {
  std::string usage = name;
  for (const CallParam& p : params)
    usage += std::string(" ") + p.name + "=" + p.fallback;
  return usage;
}

// --- The table -------------------------------------------------------------------

namespace {

using Reader = CallArgReader;

// The pieces of a comma-separated argument (none for an empty one).
std::vector<std::string> SplitList(const std::string& text) {
  // "3,5" gives two pieces. An empty piece in the middle is kept, so "a,,b" gives three, but a
  // trailing comma adds none: after "a," the start position equals the size and the loop ends.
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    const size_t comma = text.find(',', from);
    // With no further comma the count passed to substr is npos, which takes everything up to the
    // end.
    out.push_back(text.substr(from, comma == std::string::npos ? comma : comma - from));
    if (comma == std::string::npos)
      break;
    from = comma + 1;
  }
  return out;
}

// A request the panel prepares with a maker that may refuse it.
template <class Make, class Post>
int64_t MadeOrRefused(Make make, Post post, const char* why, std::string* error) {
  // The maker fills this request and reports by its return value whether the arguments were
  // acceptable. On a refusal the reason is handed to the caller and nothing is posted.
  HttpRequestInfo request;
  if (!make(&request)) {
    *error = why;
    // 0 tells the caller that no request went out, the same convention as in SendOperation.
    return 0;
  }
  // The returned id is the one the maker put into the request, so it names the request that was
  // handed to the poster.
  post(request);
  return request.requestId;
}

// Each row joins an operation name, its parameters with fallback values, and a function that makes
// the call and returns the request id. To add a row, use the name under which the signal hub lists
// the operation, or ResultCatcher will find nothing to connect to. Keep names unique as well,
// since the lookup stops at the first match.
std::vector<CallableOperation> MakeTable() {
  std::vector<CallableOperation> t;
  // Parameters and function are taken by value and moved into the row, so the temporaries built at
  // each call are not copied again.
  auto add = [&t](const char* name, std::vector<CallParam> params,
                  std::function<int64_t(DataWapi*, const Reader&, std::string*)> send) {
    t.push_back({name, std::move(params), std::move(send)});
  };
  // Posted rows: the maker's request goes to the poster.
#define WAPI_POSTED(Op, Post, MakeCall)            \
  [](DataWapi* w, const Reader& a, std::string*) { \
    const auto request = w->MakeCall;              \
    w->Post(request);                              \
    return request.requestId;                      \
  }

  // Dragon-tiger lists and capital seats.
  add("GetLhbLastestOnListStockInfo", {{"tradeDate", "20261218"}, {"onListCode", "600000"}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        // Refusable makers return a bool and write the request through a pointer, which is why
        // these rows need two lambdas instead of WAPI_POSTED. They run before MadeOrRefused
        // returns, so capturing the reader by reference is sound.
        return MadeOrRefused(
            [&](HttpRequestInfo* r) {
              return w->MakeLhbLastestOnListStockInfoRequest(a.Int("tradeDate"),
                                                             a.Wide("onListCode"), r);
            },
            [&](const HttpRequestInfo& r) { w->PostGetLhbLastestOnListStockInfo(r); },
            "onListCode is not digits only", error);
      });
  add("GetLhbLastestOnListStock", {{"tradeDate", "20261218"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // Some methods build and send in one step and return the id themselves, so the row passes
        // it straight on.
        return w->GetLhbLastestOnListStock(a.Int("tradeDate"));
      });
  add("GetLhbLastestOnListStockBranch",
      {{"tradeDate", "20261218"}, {"stockCode", "600000"}, {"waveType", "1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetLhbLastestOnListStockBranch(a.Int("tradeDate"), a.Wide("stockCode"),
                                                 a.Int("waveType"));
      });
  add("GetLhbHeroBranchStat",
      {{"limitStart", "0"},
       {"limitEnd", "20"},
       {"sortDirection", "false"},
       {"dayType", "1"},
       {"attentionFlag", "false"},
       {"sortField", "onlistCount"},
       {"branchName", ""}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // The arguments are positional, and int and bool convert into each other silently.
        // Swapping two of them would still compile, so check the order against the method's
        // declaration when changing a row.
        return w->GetLhbHeroBranchStat(
            a.Int("limitStart"), a.Int("limitEnd"), a.Bool("sortDirection"), a.Int("dayType"),
            a.Bool("attentionFlag"), a.Wide("sortField"), a.Wide("branchName"));
      });
  // The maker call reaches the macro as one argument because its commas are inside parentheses.
  // The macro puts "w->" in front of it, so the call must be written without an object and may use
  // only the names w and a.
  add("GetLhbSeatToStocksSummary", {{"dayType", "1"}, {"pageNo", "1"}, {"branchCode", "80036281"}},
      WAPI_POSTED(GetLhbSeatToStocksSummary, PostGetLhbSeatToStocksSummary,
                  MakeLhbSeatToStocksSummaryRequest(a.Int("dayType"), a.Int("pageNo"),
                                                    a.Wide("branchCode"))));
  add("GetLhbStockToStocksSummary", {{"dayType", "1"}, {"pageNo", "1"}, {"stockCode", "600000"}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        // The method that sends the prepared request has no Post prefix here; its name equals that
        // of the operation.
        return MadeOrRefused(
            [&](HttpRequestInfo* r) {
              return w->MakeLhbStockToStocksSummaryRequest(a.Int("dayType"), a.Int("pageNo"),
                                                           a.Wide("stockCode"), r);
            },
            [&](const HttpRequestInfo& r) { w->GetLhbStockToStocksSummary(r); },
            "stockCode is not digits only", error);
      });
  add("GetCapInfoList", {{"followFlag", "false"}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->GetCapInfoList(a.Bool("followFlag"));
  });
  add("GetCapSeatList", {{"refCapInfoId", "7"}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->GetCapSeatList(a.Int("refCapInfoId"));
  });
  add("GetCapStockList", {{"refCapInfoId", "7"}, {"dayType", "1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCapStockList(a.Int("refCapInfoId"), a.Int("dayType"));
      });
  add("AddFollowCapSeat", {{"branchCode", "80012345"}, {"branchName", "国泰君安上海江苏路"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // branchCode is read as a number here, whereas GetLhbSeatToStocksSummary takes it as wide
        // text. The Chinese fallback name passes through the same UTF-8 to GBK conversion as a
        // value from the caller.
        return w->AddFollowCapSeat(a.Int("branchCode"), a.Gbk("branchName"));
      });
  add("CancelFollowCapSeat", {{"followId", "301"}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->CancelFollowCapSeat(a.Int("followId"));
  });
  add("AddFollowCap", {{"capId", "7"}},
      [](DataWapi* w, const Reader& a, std::string*) { return w->AddFollowCap(a.Int("capId")); });
  add("CancelFollowCap", {{"capId", "7"}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->CancelFollowCap(a.Int("capId"));
  });

  // Decision and strategy pools.
  add("GetJrfkStockSearchResult", {{"articleType", "1"}, {"stockCode", "600000"}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        // stockCode stays text on its way to the maker. Reading it as a number would strip leading
        // zeros, turning "000001" into 1.
        return MadeOrRefused(
            [&](HttpRequestInfo* r) {
              return w->MakeJrfkStockSearchResultRequest(a.Int("articleType"), a.Wide("stockCode"),
                                                         r);
            },
            [&](const HttpRequestInfo& r) { w->PostGetJrfkStockSearchResult(r); },
            "stockCode is not digits only", error);
      });
  add("GetKestrixclArticleTagStock", {{"articleId", "1001"}},
      WAPI_POSTED(GetKestrixclArticleTagStock, PostGetKestrixclArticleTagStock,
                  MakeKestrixclArticleTagStockRequest(a.Int("articleId"))));
  add("GetStrategyStockPoolStockSearchResult",
      {{"stockCode", "600000"}, {"productColumnId", "12"}, {"cId", "-1"}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        // The fallback "-1" for cId reaches the maker as the number -1, since the integer reader
        // accepts a sign.
        return MadeOrRefused(
            [&](HttpRequestInfo* r) {
              return w->MakeStrategyStockPoolStockSearchResultRequest(
                  a.Wide("stockCode"), a.Int("productColumnId"), a.Int("cId"), r);
            },
            [&](const HttpRequestInfo& r) { w->GetStrategyStockPoolStockSearchResult(r); },
            "stockCode is not digits only", error);
      });
  add("GetStockRadar",
      {{"riskItem", "all"},
       {"watchlistScope", "false"},
       {"pageNum", "1"},
       {"pageSize", "20"},
       {"searchItem", ""}},
      WAPI_POSTED(
          GetStockRadar, PostGetStockRadar,
          MakeStockRadarRequest(a.Wide("riskItem"), a.Bool("watchlistScope"), a.Int("pageNum"),
                                a.Int("pageSize"), a.Wide("searchItem"))));
  add("GetLeadingBlock", {{"blockType", "概念板块"}},
      WAPI_POSTED(GetLeadingBlock, GetLeadingBlock, MakeLeadingBlockRequest(a.Wide("blockType"))));
  // A row with an empty parameter list accepts no arguments: SendOperation refuses any name given
  // for it.
  add("GetBullStockStyle", {},
      WAPI_POSTED(GetBullStockStyle, GetBullStockStyle, MakeBullStockStyleRequest()));

  // Sector money flow and the leader model.
  add("GetBlockHisMFlow",
      {{"blockTypeInt", "1020"}, {"tradeDate", "20261218"}, {"capSection", "1"}},
      WAPI_POSTED(GetBlockHisMFlow, GetBlockHisMFlow,
                  MakeBlockHisMFlowRequest(a.Gbk("blockTypeInt"), a.Int("tradeDate"),
                                           a.Int("capSection"))));
  // Both bounds fall back to 7654321, which the request maker sends as an empty string. A call
  // without bounds therefore asks for an unrestricted list. gteNetTurnover is scaled by 10000 on
  // the way out, so pass 12.5 to send 125000.
  add("GetBlockStockHisMFlow",
      {{"tradeDate", "20261218"},
       {"blockCode", "885728"},
       {"capSection", "1"},
       {"orderType", "value"},
       {"sortType", "desc"},
       {"gteCirShare", "7654321"},
       {"gteNetTurnover", "7654321"}},
      WAPI_POSTED(
          GetBlockStockHisMFlow, PostGetBlockStockHisMFlow,
          MakeBlockStockHisMFlowRequest(a.Int("tradeDate"), a.Gbk("blockCode"), a.Int("capSection"),
                                        a.Gbk("orderType"), a.Gbk("sortType"),
                                        a.Double("gteCirShare"), a.Double("gteNetTurnover"))));
  // wholeList=true requests up to 500 days and false requests 5; other numbers cannot be chosen
  // from here.
  add("GetMFlowDayList", {{"wholeList", "true"}},
      WAPI_POSTED(GetMFlowDayList, PostGetMFlowDayList,
                  MakeMFlowDayListRequest(a.Bool("wholeList"))));
  // signalType takes part only when techType is 1. For 2 and 3 it is still an accepted argument
  // but does not appear in the body.
  add("GetLtmxStockPoolList", {{"techType", "1"}, {"tradeDate", "20261218"}, {"signalType", "1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetLtmxStockPoolList(a.Int("techType"), a.Int("tradeDate"), a.Int("signalType"));
      });
  add("GetLtmxStockEnterPoolDateList", {{"stockId", "100600000"}, {"techType", "1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetLtmxStockEnterPoolDateList(a.Int("stockId"), a.Int("techType"));
      });
  add("GetLtmxZbDataRealTimeGzzz", {{"stockId", "100600000"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetLtmxZbDataRealTimeGzzz(a.Int("stockId"));
      });
  add("GetLtmxZbDataRealTimeQsqb", {{"stockId", "100600000"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetLtmxZbDataRealTimeQsqb(a.Int("stockId"));
      });

  // Connect funds, block hotness and the comparison.
  add("GetNetValMinute", {},
      WAPI_POSTED(GetNetValMinute, PostGetNetValMinute, MakeNetValMinuteRequest()));
  add("GetSnFundSouthInfo", {},
      WAPI_POSTED(GetSnFundSouthInfo, GetSnFundSouthInfo, MakeSnFundSouthInfoRequest()));
  add("GetSnFundDataInfo", {},
      WAPI_POSTED(GetSnFundDataInfo, GetSnFundDataInfo, MakeSnFundDataInfoRequest()));
  add("GetSDCJG", {{"tradeDate", "20261218"}},
      WAPI_POSTED(GetSDCJG, PostGetSDCJG, MakeSDCJGRequest(a.Int("tradeDate"))));
  add("GetBlockConstituentStockHot", {{"blockCode", "885728"}},
      WAPI_POSTED(GetBlockConstituentStockHot, PostGetBlockConstituentStockHot,
                  MakeBlockConstituentStockHotRequest(a.Gbk("blockCode"))));
  add("GetStockCompare",
      {{"compareType", "cirHolder"},
       {"firstStockId", "100600000"},
       {"secondStockId", "200000001"},
       {"beginDate", "20260101"},
       {"endDate", "20261218"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // This operation has no maker of its own, so the row assembles the parameters itself. All
        // five must be set before NewRequest, which is given the builder.
        miscutil::ParamBuilder params;
        // The temporary wide string lives until the end of the statement, so its pointer is valid
        // throughout the SetParam call.
        params.SetParam(L"COMPARETYPE", a.Wide("compareType").c_str());
        params.SetParam(L"STOCKCODE1", a.Wide("firstStockId").c_str());
        params.SetParam(L"STOCKCODE2", a.Wide("secondStockId").c_str());
        params.SetParam(L"BEGAINDATE", a.Wide("beginDate").c_str());
        params.SetParam(L"ENDDATE", a.Wide("endDate").c_str());
        const HttpRequestInfo request =
            w->NewRequest(data_wapi::ops::GetStockCompare::kUrlKey, &params, false);
        // The two ids are read a second time, now as integers, because this method takes them
        // beside the request. Both readings come from the same arguments, so they agree.
        w->GetStockCompare(request, a.Int("firstStockId"), a.Int("secondStockId"));
        return request.requestId;
      });

  // Stock diagnosis.
  add("GetDiagnoseHotStock", {},
      [](DataWapi* w, const Reader&, std::string*) { return w->GetDiagnoseHotStock(); });
  add("GetDiagnoseStockDetail", {{"stockId", "100600519"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetDiagnoseStockDetail(a.Int("stockId"));
      });
  add("GetDiagnoseTechnicalAnalysis", {{"stockId", "100600519"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetDiagnoseTechnicalAnalysis(a.Int("stockId"));
      });
  add("GetDiagnoseTechnicalAnalysisSupportResistance", {{"stockId", "100600519"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetDiagnoseTechnicalAnalysisSupportResistance(a.Int("stockId"));
      });
  add("GetDiagnoseCapitalFlowAnalysis", {{"stockId", "100600519"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetDiagnoseCapitalFlowAnalysis(a.Int("stockId"));
      });

  // Industrial chains.
  add("GetChainIntroAndReportList",
      {{"firstPage", "true"}, {"lastId", "-1"}, {"lastCreateTime", "-1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // lastCreateTime goes through Int64 so that a value above 2147483647 is not cut down to an
        // int.
        return w->GetChainIntroAndReportList(a.Bool("firstPage"), a.Int("lastId"),
                                             a.Int64("lastCreateTime"));
      });
  add("GetChainList", {{"chainName", ""}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->GetChainList(a.Gbk("chainName"));
  });
  add("GetChainDetail", {{"chainId", "12"}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->GetChainDetail(a.Int("chainId"));
  });
  add("GetChainDetailReportList",
      {{"chainId", "12"},
       {"articleType", "0"},
       {"firstPage", "true"},
       {"lastId", "-1"},
       {"lastCreateTime", "-1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // articleType sits between the chain and the paging values; the rest is passed in the same
        // order as for the introduction list.
        return w->GetChainDetailReportList(a.Int("chainId"), a.Int("articleType"),
                                           a.Bool("firstPage"), a.Int("lastId"),
                                           a.Int64("lastCreateTime"));
      });

  // Quote-line groups, the user's blocks and the block trend comment.
  add("GetHqServerList", {},
      [](DataWapi* w, const Reader&, std::string*) { return w->GetHqServerList(); });
  add("GetFgBlockList", {},
      [](DataWapi* w, const Reader&, std::string*) { return w->GetFgBlockList(); });
  // The fallback is an empty list of ids, and it is sent as such: calling this row without
  // arguments does not leave the call out.
  add("UpdateFgBlockList", {{"blockIds", ""}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->UpdateFgBlockList(a.Wide("blockIds"));
  });
  add("GetBlockTrendComment", {},
      WAPI_POSTED(GetBlockTrendComment, PostGetBlockTrendComment, MakeBlockTrendCommentRequest()));
  // Usage: the function explanation.
  add("GetFunctionExplainInfo", {{"place", "PCZJPH"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetFunctionExplainInfo(a.Wide("place"));
      });

  // Likes, executive trades and staff stock plans.
  add("GetAddLike", {{"content", "300750"}, {"moduleCode", "200"}},
      WAPI_POSTED(GetAddLike, GetAddLike,
                  MakeAddLikeRequest(a.Wide("content"), a.Int("moduleCode"))));
  add("GetDelLike", {{"content", "300750"}, {"moduleCode", "200"}},
      WAPI_POSTED(GetDelLike, GetDelLike,
                  MakeDelLikeRequest(a.Wide("content"), a.Int("moduleCode"))));
  add("GetLikeList", {{"moduleCode", "200"}},
      WAPI_POSTED(GetLikeList, GetLikeList, MakeLikeListRequest(a.Int("moduleCode"))));
  add("GetExecList",
      {{"code", ""},
       {"deadline", "20261218"},
       {"dayType", "1"},
       {"pageNo", "1"},
       {"pageSize", "20"},
       {"statType", "1"},
       {"kline", "false"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // kline picks between two makers, and the same method then sends either request. The
        // K-line maker takes neither dayType nor pageSize, so with kline=true those two arguments
        // pass the name check but have no effect.
        const HttpRequestInfo request =
            a.Bool("kline")
                ? w->MakeKLineExecListRequest(a.Wide("code"), a.Wide("deadline"), a.Int("pageNo"),
                                              a.Int("statType"))
                : w->MakeExecListRequest(a.Wide("code"), a.Wide("deadline"), a.Int("dayType"),
                                         a.Int("pageNo"), a.Int("pageSize"), a.Int("statType"));
        w->GetExecList(request);
        return request.requestId;
      });
  add("GetExecPerMonthPosition", {},
      WAPI_POSTED(GetExecPerMonthPosition, PostGetExecPerMonthPosition,
                  MakeExecPerMonthPositionRequest()));
  add("GetStaffStock", {{"stockCode", ""}, {"dayType", "1"}},
      WAPI_POSTED(GetStaffStock, PostGetStaffStock,
                  MakeStaffStockRequest(a.Wide("stockCode"), a.Int("dayType"))));

  // Circulating holders.
  add("GetCirHolderBullList", {{"holderTypeFlag", "true"}, {"dataRangeType", "1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCirHolderBullList(a.Bool("holderTypeFlag"), a.Int("dataRangeType"));
      });
  add("GetCirHolderHoldRecordList",
      {{"holderId", "7"},
       {"productsId", "0"},
       {"withProductsId", "false"},
       {"holderDirections", "0,1,2"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // holderDirections is handed over as one text, commas included. This row does not split
        // it, unlike patternTypes in GetPoineerBlock.
        return w->GetCirHolderHoldRecordList(a.Int("holderId"), a.Int("productsId"),
                                             a.Bool("withProductsId"), a.Wide("holderDirections"));
      });
  add("GetCirHolderQuitAndReduceRecordList",
      {{"holderId", "7"}, {"productsId", "0"}, {"withProductsId", "false"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCirHolderQuitAndReduceRecordList(a.Int("holderId"), a.Int("productsId"),
                                                      a.Bool("withProductsId"));
      });
  add("GetCirHolderJointOperationList", {{"holderId", "7"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCirHolderJointOperationList(a.Int("holderId"));
      });
  add("GetCirHolderReturnInvestList",
      {{"holderId", "7"}, {"companyId", "11"}, {"productsId", "0"}, {"holderLinksType", "1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // Four integers in a row make this call easy to get wrong: the holder comes first, then
        // the company, the product and the link type.
        return w->GetCirHolderReturnInvestList(a.Int("holderId"), a.Int("companyId"),
                                               a.Int("productsId"), a.Int("holderLinksType"));
      });
  add("CirHolderAddAttention",
      {{"attentionType", "1"}, {"holderId", "7"}, {"stockId", "100600000"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->CirHolderAddAttention(a.Int("attentionType"), a.Int("holderId"),
                                        a.Int("stockId"));
      });
  add("CirHolderDelAttention", {{"attentionId", "301"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->CirHolderDelAttention(a.Int("attentionId"));
      });
  add("GetCirHolderAttentionStockStatsList", {}, [](DataWapi* w, const Reader&, std::string*) {
    return w->GetCirHolderAttentionStockStatsList();
  });
  add("GetCirHolderAttentionOrgStatsList", {}, [](DataWapi* w, const Reader&, std::string*) {
    return w->GetCirHolderAttentionOrgStatsList();
  });
  add("GetCirHolderAttentionOrgStats2YearList", {}, [](DataWapi* w, const Reader&, std::string*) {
    return w->GetCirHolderAttentionOrgStats2YearList();
  });
  add("GetCirHolderDataPageList",
      {{"limitStart", "0"},
       {"limitEnd", "20"},
       {"sortDirection", "false"},
       {"byHolderType", "false"},
       {"holderType", "1"},
       {"dataRangeType", "1"},
       {"sortField", "returnAvg"},
       {"filterText", ""}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // The two bools and the four ints are interleaved, so follow the declared order and not
        // the grouping of the parameter list.
        return w->GetCirHolderDataPageList(
            a.Int("limitStart"), a.Int("limitEnd"), a.Bool("sortDirection"), a.Bool("byHolderType"),
            a.Int("holderType"), a.Int("dataRangeType"), a.Wide("sortField"), a.Wide("filterText"));
      });
  add("GetCirHolderSeriesRelaPageList", {{"seriesId", "3"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCirHolderSeriesRelaPageList(a.Int("seriesId"));
      });

  // Holder pools.
  add("GetLastSeasonTop10Holders", {{"stockId", "100600000"}, {"date", "2026-09-30"}},
      WAPI_POSTED(GetLastSeasonTop10Holders, PostGetLastSeasonTop10Holders,
                  MakeLastSeasonTop10HoldersRequest(a.Int("stockId"), a.Gbk("date"))));
  add("GetCirHolderBaseInfo", {{"code", "80012345"}},
      WAPI_POSTED(GetCirHolderBaseInfo, PostGetCirHolderBaseInfo,
                  MakeCirHolderBaseInfoRequest(a.Gbk("code"))));
  add("GetCirHolderLastPosition", {{"code", "80012345"}, {"pageNo", "1"}, {"pageSize", "20"}},
      WAPI_POSTED(
          GetCirHolderLastPosition, PostGetCirHolderLastPosition,
          MakeCirHolderLastPositionRequest(a.Gbk("code"), a.Int("pageNo"), a.Int("pageSize"))));
  add("GetCirHolderTradeRecord", {{"code", "80012345"}, {"pageNo", "1"}, {"pageSize", "20"}},
      WAPI_POSTED(
          GetCirHolderTradeRecord, PostGetCirHolderTradeRecord,
          MakeCirHolderTradeRecordRequest(a.Gbk("code"), a.Int("pageNo"), a.Int("pageSize"))));
  add("GetCirHolderSeasons", {},
      WAPI_POSTED(GetCirHolderSeasons, GetCirHolderSeasons, MakeCirHolderSeasonsRequest()));
  add("GetSmChangeDetail",
      {{"stockId", "100600000"}, {"declareDate", "20261030"}, {"holderStatus", "1,2"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // holderStatus keeps its commas and goes out as one text, while the date is a plain
        // yyyymmdd number.
        return w->GetSmChangeDetail(a.Int("stockId"), a.Int("declareDate"), a.Wide("holderStatus"));
      });

  // Period statistics and the change series.
  add("GetCirHolderEndDateIntList", {},
      [](DataWapi* w, const Reader&, std::string*) { return w->GetCirHolderEndDateIntList(); });
  add("GetCirHolderStockPeriodStatsList", {{"endDate", "20260930"}, {"serviceType", "1"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCirHolderStockPeriodStatsList(a.Int("endDate"), a.Int("serviceType"));
      });
  add("GetCirHolderRobbery", {{"endDate", "20260930"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCirHolderRobbery(a.Int("endDate"));
      });
  add("GetCirHolderStockHoldStatsLatList", {{"stockId", "100600000"}, {"endDate", "20260930"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetCirHolderStockHoldStatsLatList(a.Int("stockId"), a.Int("endDate"));
      });
  add("GetCirHolderChangeZbData", {{"stockId", "100600000"}, {"holderId", "7"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // holderId is read as 64 bits here, though the other holder rows read it as an int.
        return w->GetCirHolderChangeZbData(a.Int("stockId"), a.Int64("holderId"));
      });

  // Stock-picking lists.
  add("GetShapeGroupStat", {{"date", "2026-12-18"}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        // The maker checks the date form, so a date such as 20261218, which suits most
        // neighbouring rows, is the wrong form for this one.
        return MadeOrRefused(
            [&](HttpRequestInfo* r) { return w->MakeShapeGroupStatRequest(a.Wide("date"), r); },
            [&](const HttpRequestInfo& r) { w->PostGetShapeGroupStat(r); },
            "date is not yyyy-mm-dd", error);
      });
  add("GetShapeStockList", {{"date", "2026-12-18"}, {"formType", "3"}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        return MadeOrRefused(
            [&](HttpRequestInfo* r) {
              return w->MakeShapeStockListRequest(a.Wide("date"), a.Int("formType"), r);
            },
            [&](const HttpRequestInfo& r) { w->PostGetShapeStockList(r); },
            "date is not yyyy-mm-dd", error);
      });
  add("GetMultiSignalStockList",
      {{"tradeDate", "20261218"},
       {"tradeType", "1"},
       {"techType", "macd"},
       {"shapeDatePeriod", "5"}},
      WAPI_POSTED(GetMultiSignalStockList, PostGetMultiSignalStockList,
                  MakeMultiSignalStockListRequest(a.Int("tradeDate"), a.Int("tradeType"),
                                                  a.Wide("techType"), a.Int("shapeDatePeriod"))));
  add("GetStockShapeList",
      {{"stockId", "100600000"},
       {"tradeDate", "20261218"},
       {"tradeType", "1"},
       {"shapeDatePeriod", "5"}},
      WAPI_POSTED(GetStockShapeList, PostGetStockShapeList,
                  MakeStockShapeListRequest(a.Int("stockId"), a.Int("tradeDate"),
                                            a.Int("tradeType"), a.Int("shapeDatePeriod"))));
  // The fallback query carries page 3 and pageSize 9, while the separate arguments say 1 and 50.
  // The differing numbers make it visible in the sent body which pair was used.
  add("GetDynamicStock",
      {{"query", R"({"showField":["pe"],"page":3,"pageSize":9,"conditions":[]})"},
       {"page", "1"},
       {"pageSize", "50"}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        return MadeOrRefused(
            [&](HttpRequestInfo* r) {
              // The query is passed as the raw UTF-8 text, without conversion, and the maker
              // refuses it if it is not a JSON object.
              return w->MakeDynamicStockRequest(a.Text("query"), a.Int("page"), a.Int("pageSize"),
                                                r);
            },
            [&](const HttpRequestInfo& r) { w->PostGetDynamicStock(r); }, "query is no JSON object",
            error);
      });
  add("GetPoineerBlock",
      {{"pioneerType", "1"},
       {"typeJustChosen", "false"},
       {"patternTypes", "3,5"},
       {"tradeDate", "20261218"},
       {"openFixType", "0"},
       {"datePeriod", "5"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // "3,5" becomes the numbers 3 and 5. An empty argument gives an empty list, and a piece
        // that is not a number becomes 0 instead of being reported.
        std::vector<int> types;
        for (const std::string& t : SplitList(a.Text("patternTypes")))
          types.push_back(std::atoi(t.c_str()));
        // Converting the list takes statements of its own, which the single maker expression of
        // WAPI_POSTED has no room for.
        const HttpRequestInfo request = w->MakePoineerBlockRequest(
            a.Int("pioneerType"), a.Bool("typeJustChosen"), types, a.Int("tradeDate"),
            a.Int("openFixType"), a.Int("datePeriod"));
        w->PostGetPoineerBlock(request);
        return request.requestId;
      });
  add("GetPoineerStock", {{"tradeDate", "20261218"}, {"blockId", "800885728"}},
      WAPI_POSTED(GetPoineerStock, PostGetPoineerStock,
                  MakePoineerStockRequest(a.Int("tradeDate"), a.Int("blockId"))));
  add("GetMassStrategyCount", {{"tradeDate", "20261218"}},
      WAPI_POSTED(GetMassStrategyCount, PostGetMassStrategyCount,
                  MakeMassStrategyCountRequest(a.Int("tradeDate"))));
  add("GetMassStrategyStock", {{"tradeDate", "20261218"}, {"type", "gold"}},
      WAPI_POSTED(GetMassStrategyStock, PostGetMassStrategyStock,
                  MakeMassStrategyStockRequest(a.Int("tradeDate"), a.Gbk("type"))));
  // withSearch and searchItem are independent: giving a search text does not switch the flag on,
  // so set both to search.
  add("GetIndexTactics",
      {{"tab", "0"},
       {"subOption", "1"},
       {"tradeDate", "20261218"},
       {"tradeType", "1"},
       {"withSearch", "false"},
       {"searchItem", ""}},
      WAPI_POSTED(
          GetIndexTactics, PostGetIndexTactics,
          MakeIndexTacticsRequest(a.Int("tab"), a.Int("subOption"), a.Int("tradeDate"),
                                  a.Int("tradeType"), a.Bool("withSearch"), a.Wide("searchItem"))));
  add("GetTacticsSearch",
      {{"tab", "2"},
       {"tradeDate", "20261218"},
       {"tradeType", "1"},
       {"withSearch", "false"},
       {"searchItem", ""}},
      WAPI_POSTED(GetTacticsSearch, PostGetTacticsSearch,
                  MakeTacticsSearchRequest(a.Int("tab"), a.Int("tradeDate"), a.Int("tradeType"),
                                           a.Bool("withSearch"), a.Wide("searchItem"))));
  add("GetIndexSignalPool",
      {{"techType", "macdGoldCross"},
       {"tradeDate", "20261218"},
       {"tradeType", "1"},
       {"withSearch", "false"},
       {"searchItem", ""}},
      [](DataWapi* w, const Reader& a, std::string* error) {
        // Leaving techType out uses the fallback, but "techType=" passes an empty text to the
        // maker, because a given value wins even when it is empty.
        return MadeOrRefused(
            [&](HttpRequestInfo* r) {
              return w->MakeIndexSignalPoolRequest(a.Gbk("techType"), a.Int("tradeDate"),
                                                   a.Int("tradeType"), a.Bool("withSearch"),
                                                   a.Wide("searchItem"), r);
            },
            [&](const HttpRequestInfo& r) { w->GetIndexSignalPool(r); }, "no techType", error);
      });
  // The comma-separated names are split inside the maker call, so the maker receives a list of
  // separate names in the order given.
  add("GetThreeFlowersStock", {{"tradeDate", "20261218"}, {"ticked", "newPriFundAdd,managerAdd"}},
      WAPI_POSTED(GetThreeFlowersStock, GetThreeFlowersStock,
                  MakeThreeFlowersStockRequest(a.Int("tradeDate"), SplitList(a.Text("ticked")))));

  // Three-star sections and condition sets; the four dimensions.
  add("GetThreeStarDetail",
      {{"stockId", "100600000"},
       {"stockCode", "600000"},
       {"endDate", "20260930"},
       {"ticked", "newPriFundAdd,managerAdd,pubFundAdd,seatPreDay10Add,blockTradeUp"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // The body is built first by a static function of DataWapi and then sent, so there is no
        // request object in this row.
        return w->GetThreeStarDetail(DataWapi::ThreeStarDetailBody(
            a.Int("stockId"), a.Gbk("stockCode"), a.Int("endDate"), SplitList(a.Text("ticked"))));
      });
  add("SaveThreeStarCondition",
      {{"conditionName", "我的条件"},
       {"tradeDate", "20261218"},
       {"ticked", "newPriFundAdd,managerAdd"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // The name travels as wide text, and the ticked items are split into a list as in the rows
        // around it.
        return w->SaveThreeStarCondition(a.Wide("conditionName"), a.Int("tradeDate"),
                                         SplitList(a.Text("ticked")));
      });
  add("GetThreeStarCondition", {},
      [](DataWapi* w, const Reader&, std::string*) { return w->GetThreeStarCondition(); });
  add("DeleteThreeStarCondition", {{"delItem", "17"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // The item to delete is passed as text although its fallback is a number.
        return w->DeleteThreeStarCondition(a.Gbk("delItem"));
      });
  add("GetBlockList", {{"tradeDate", "20261218"}}, [](DataWapi* w, const Reader& a, std::string*) {
    return w->GetBlockList(a.Int("tradeDate"));
  });
  add("GetFourDimensionsDateList", {{"size", "500"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        return w->GetFourDimensionsDateList(a.Int("size"));
      });
  add("GetFourDimensionsLightDays", {},
      [](DataWapi* w, const Reader&, std::string*) { return w->GetFourDimensionsLightDays(); });
  add("GetFourDimensionsStockPick",
      {{"tradeDate", "20261218"},
       {"poolType", "1"},
       {"scope", "0"},
       {"sectorId", "0"},
       {"excludeStarMarket", "0"},
       {"excludeChinext", "0"},
       {"resonanceCondition", "1"},
       {"conceptBlockId", "0"}},
      [](DataWapi* w, const Reader& a, std::string*) {
        // All eight values are read as integers, including those that look like switches. Write 1
        // to turn one on: "true" would read as 0 and leave it off.
        return w->GetFourDimensionsStockPick(a.Int("tradeDate"), a.Int("poolType"), a.Int("scope"),
                                             a.Int("sectorId"), a.Int("excludeStarMarket"),
                                             a.Int("excludeChinext"), a.Int("resonanceCondition"),
                                             a.Int("conceptBlockId"));
      });
#undef WAPI_POSTED
  return t;
}

}  // namespace

// The table is built on the first call, and the language guarantees a single initialization even
// with several threads. It is deliberately left on the heap until the process ends, so pointers to
// its rows stay valid and no destructor runs at exit while something may still use it.
const std::vector<CallableOperation>& CallableOperations() {
  static const std::vector<CallableOperation>* const table =
      new std::vector<CallableOperation>(MakeTable());
  return *table;
}

// Searches in table order for an exact, case-sensitive match. The pointer refers into the
// permanent table, so the caller must not delete it; null means that there is no such operation.
const CallableOperation* FindCallable(const std::string& name) {
  for (const CallableOperation& op : CallableOperations()) {
    if (op.name == name)
      return &op;
  }
  return nullptr;
}

// Checks the operation and all argument names before DataWapi is touched, so a refused call sends
// nothing. error must point to a string, as each failure path writes to it.
int64_t SendOperation(const std::string& op, const CallArgs& args, std::string* error) {
  const CallableOperation* entry = FindCallable(op);
  if (entry == nullptr) {
    *error = "no callable operation " + op;
    return 0;
  }
  // Without this check a misspelt name would be ignored and the fallback sent in its place. For
  // GetCapSeatList, "refCapInfo=7" gives "unknown argument refCapInfo; GetCapSeatList
  // refCapInfoId=7". Only names are checked here; bad values are left to the readers and makers.
  for (const auto& [name, value] : args) {
    bool known = false;
    for (const CallParam& p : entry->params)
      known = known || name == p.name;
    if (!known) {
      *error = "unknown argument " + name + "; " + entry->Usage();
      return 0;
    }
  }
  // The caller's map and the table row both outlive the reader, which is used only during the call
  // below.
  const CallArgReader reader(args, entry->params);
  return entry->send(DataWapi::GetInstance(), reader, error);
}

// --- Catching --------------------------------------------------------------------

class ResultCatcher::Slot : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The common base hides the signal's argument type, so a catcher can hold a slot for any
  // operation. The virtual destructor lets deletion through this base run the disconnect in
  // TypedSlot.
  ~Slot() override = default;
};

namespace {

// Declared without a body on purpose: only the two-argument signal form below is defined, and a
// hub member of another shape stops the build instead of being connected wrongly.
template <class Signal>
class TypedSlot;

// One signal of a hub: (flag, record) with the record passed as the row
// says.
template <class Arg>
class TypedSlot<sigslot::signal2<int, Arg, sigslot::multi_threaded_local>>
    : public ResultCatcher::Slot {
 public:
  using Signal = sigslot::signal2<int, Arg, sigslot::multi_threaded_local>;
  TypedSlot(Signal* signal, std::function<void(CallResult)> sink)
      : signal_(signal), sink_(std::move(sink)) {
    // Connecting comes after both members are set, because the signal may be raised from another
    // thread as soon as the connection exists.
    signal_->connect(this, &TypedSlot::On);
  }
  // Disconnects while sink_ still exists. Leaving this to the base class would come too late,
  // since the members of TypedSlot are destroyed before the base destructor runs. The signal must
  // outlive the slot, as it is reached through a plain pointer here.
  ~TypedSlot() override { signal_->disconnect(this); }

  // Reduces the typed record to a flag, an id and a text, so everything behind the sink is
  // independent of the record type.
  void On(int flag, Arg rsp) {
    CallResult result;
    result.flag = flag;
    // Decided at compile time for each record type. A record without a request id still compiles
    // and leaves the default id in the result; look for such results in Results, since matching by
    // id cannot find them reliably.
    if constexpr (requires { rsp.request.requestId; })
      result.requestId = rsp.request.requestId;
    // The text is made during the call, because a record passed by reference may be gone once the
    // signal returns.
    result.text = RecordText(rsp);
    sink_(std::move(result));
  }

 private:
  // Not owned: the hub keeps the signal.
  Signal* signal_;
  std::function<void(CallResult)> sink_;
};

// Deduces the signal type from the hub member, so the generated rows below need not spell out the
// record or how it is passed.
template <class Signal>
std::unique_ptr<ResultCatcher::Slot> Connect(Signal& signal, std::function<void(CallResult)> sink) {
  return std::make_unique<TypedSlot<Signal>>(&signal, std::move(sink));
}

using Connector =
    std::function<std::unique_ptr<ResultCatcher::Slot>(std::function<void(CallResult)>)>;

// clang-format off
#define WAPI_NO_MEMBER(Member, Record, Pass)
// Yields one map entry, with the operation name turned into a string as its key. The hub is
// reached inside the lambda, so it is first touched when a catcher is created and not when the map
// is built. The trailing comma lets the entries follow one another.
#define WAPI_CONNECT_ROW(Hub, Op, Member) \
  {#Op, [](std::function<void(CallResult)> sink) { return Connect(data_wapi_signal::Hub().Member, std::move(sink)); }},
// Adapts a row of the hub list to WAPI_CONNECT_ROW: only the operation and the signal member are
// needed, and the remaining columns are dropped. Each list needs its own adapter because the hub
// getter is not one of the columns.
#define WAPI_CONNECT_BANNER(Op, Task, Record, Member, ...) WAPI_CONNECT_ROW(GetBannerSignals, Op, Member)
#define WAPI_CONNECT_LOGIN(Op, Task, Record, Member, ...) WAPI_CONNECT_ROW(GetLoginSignals, Op, Member)
#define WAPI_CONNECT_ZXG(Op, Task, Record, Member, ...) WAPI_CONNECT_ROW(GetZxgSignals, Op, Member)
#define WAPI_CONNECT_LHB(Op, Task, Record, Member, ...) WAPI_CONNECT_ROW(GetLhbSignals, Op, Member)
#define WAPI_CONNECT_JUECE(Op, Task, Record, Member, ...) WAPI_CONNECT_ROW(GetJueceSignals, Op, Member)
// This hub holds, among others, the money-flow and leader-model signals that MFlowTasksTest
// listens to.
#define WAPI_CONNECT_COMMON(Op, Task, Record, Member, ...) WAPI_CONNECT_ROW(GetCommonSignals, Op, Member)
// clang-format on

const std::map<std::string, Connector>& Connectors() {
  // The six lists expand into one initializer, so a signal added to a hub list becomes catchable
  // without a change here. Rows routed to WAPI_NO_MEMBER expand to nothing, and their operations
  // get no connector. Like the operation table, the map is built once and kept until the process
  // ends.
  static const std::map<std::string, Connector>* const table = new std::map<std::string, Connector>{
      WAPI_BANNER_HUB(WAPI_CONNECT_BANNER, WAPI_NO_MEMBER) WAPI_LOGIN_HUB(
          WAPI_CONNECT_LOGIN, WAPI_NO_MEMBER) WAPI_ZXG_HUB(WAPI_CONNECT_ZXG, WAPI_NO_MEMBER)
          WAPI_LHB_HUB(WAPI_CONNECT_LHB, WAPI_NO_MEMBER)
              WAPI_JUECE_HUB(WAPI_CONNECT_JUECE, WAPI_NO_MEMBER)
                  WAPI_COMMON_HUB(WAPI_CONNECT_COMMON, WAPI_NO_MEMBER)};
  return *table;
}

}  // namespace

// Subscribes at once, so anything signalled afterwards is recorded, including results of requests
// sent by others. An operation without a connector leaves the slot empty: no error is reported and
// the result list simply stays empty.
ResultCatcher::ResultCatcher(const std::string& op) {
  auto it = Connectors().find(op);
  // The sink keeps a pointer to this object, so the catcher must stay at the same address for as
  // long as it is connected.
  if (it != Connectors().end())
    slot_ = it->second([this](CallResult result) { Add(std::move(result)); });
}

ResultCatcher::~ResultCatcher() {
  // Disconnecting explicitly comes first, so that the signal has been detached before the lock and
  // the results that Add uses are destroyed, whatever the order of the members.
  slot_.reset();
}

void ResultCatcher::Add(CallResult result) {
  // Add runs on the thread that raises the signal, which may differ from the one reading the
  // results.
  std::lock_guard<std::mutex> lock(lock_);
  results_.push_back(std::move(result));
}

// Returns a copy taken under the lock, so the caller can walk through it while further results
// arrive. Call again to see those.
std::vector<CallResult> ResultCatcher::Results() const {
  std::lock_guard<std::mutex> lock(lock_);
  return results_;
}

// Pass the id that SendOperation returned. The matches come in order of arrival; the list is empty
// while no answer has come and may hold several entries if the signal was raised more than once
// for the request.
std::vector<CallResult> ResultCatcher::ResultsOf(int64_t request_id) const {
  std::lock_guard<std::mutex> lock(lock_);
  std::vector<CallResult> out;
  for (const CallResult& r : results_) {
    if (r.requestId == request_id)
      out.push_back(r);
  }
  return out;
}

}  // namespace wapi_test
