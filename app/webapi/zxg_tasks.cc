// The tasks of the watchlist synchronisation: the list (whole or of one
// group), add, delete, the order of a group, the groups, create or rename a
// group, delete a group, delete from a group, and the move between groups.
// The callers prepare the requests; the tasks read the replies and deliver
// on the watchlist hub.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "qnet/autil_net.h"
#include "qnet/signed_in_user.h"

namespace {

using data_wapi::JsonDocument;
using data_wapi::JsonMember;
using data_wapi::JsonValue;

// How a reply's "status" was read.
struct ZxgStatus {
  bool present = false;  // An object with a non-null "status".
  // Both type flags stay false for a status that is neither text nor a 32-bit integer, a boolean
  // or 1.5 for example; |value| is then 0, so no test for 1 passes.
  bool is_text = false;
  bool is_int = false;
  int value = 0;  // The integer, or the text by the text-to-integer rule.
  std::wstring text;
};

// The HTTP exchange; true with the reply's bytes on 200.
bool Exchange(DataWapi* wapi,
              const HttpRequestInfo& request,
              bool post,
              std::string* reply,
              int* http_status) {
  // The manager is made for this one exchange and lives on the stack, so |bytes| and |status| have
  // to be filled by the time the call returns.
  data_wapi::CancelingHttpManager http = wapi->TaskHttp();
  std::vector<char> bytes;
  int status = 0;
  // A GET passes an empty text in place of request.body, so a body prepared on the request goes
  // out only when |post| is true.
  const bool ok =
      AUtil::Net::HttpRequestMethodWith(&http, request.url, post ? request.body : std::wstring(),
                                        &status, request.headers, bytes, post);
  // Written before the result is looked at, so a failed call still reports its HTTP status to the
  // task; it is 0 when the call set none.
  if (http_status)
    *http_status = status;
  reply->assign(bytes.begin(), bytes.end());
  return ok;
}

// Parses |reply| into |doc| and reads its status; false on a parse error
// (then |status| is not present).
bool ParseReply(const char* task, const std::string& reply, JsonDocument* doc, ZxgStatus* status) {
  if (!data_wapi::ParseWapiReplyOrLog(task, reply, doc))
    return false;
  // Valid JSON that is not an object counts as parsed but leaves |present| false. ExchangeAndRead
  // turns that into kNothing, and the move task posts its record with flag 0.
  if (!doc->IsObject())
    return true;
  const JsonValue* s = JsonMember(*doc, "status");
  if (s == nullptr)
    return true;
  status->present = true;
  if (s->IsString()) {
    status->is_text = true;
    status->text = sysapi::Utf8ToWide(std::string_view(s->GetString(), s->GetStringLength()));
    // The number is narrowed to int and then compared with the full 64-bit result. The text
    // "4294967297" would narrow to 1 and pass for success; the two differ, so |value| becomes 0
    // while |text| keeps the reply's wording.
    status->value = static_cast<int>(data_wapi::WStringToInt64(status->text));
    if (data_wapi::WStringToInt64(status->text) != status->value)
      status->value = 0;
  } else if (s->IsInt()) {
    status->is_int = true;
    status->value = s->GetInt();
  }
  return true;
}

std::wstring WText(const JsonValue& object, const char* name) {
  return data_wapi::JsonWText(object, name);
}

// A number or a numeric text as double; 0 otherwise.
double NumberOf(const JsonValue* v) {
  if (v == nullptr)
    return 0.0;
  if (v->IsNumber())
    return v->GetDouble();
  if (v->IsString()) {
    // std::stod throws on text that does not start with a number, the empty text included, and on
    // one out of range for a double; both end as 0. "12.50" gives 12.5, and anything after a
    // leading number is ignored.
    try {
      return std::stod(std::string(v->GetString(), v->GetStringLength()));
    } catch (const std::exception&) {
      return 0.0;
    }
  }
  return 0.0;
}

// An integer member, also as a numeric text; false when neither.
bool IntOf(const JsonValue* v, int* out) {
  if (v == nullptr)
    return false;
  if (v->IsInt()) {
    *out = v->GetInt();
    return true;
  }
  // Numbers outside the 32-bit integer form go through double, and the cast cuts the fraction: 3.9
  // gives 3.
  if (v->IsInt64() || v->IsUint64() || v->IsDouble()) {
    *out = static_cast<int>(v->GetDouble());
    return true;
  }
  if (v->IsString()) {
    *out = static_cast<int>(data_wapi::WStringToInt64(
        sysapi::Utf8ToWide(std::string_view(v->GetString(), v->GetStringLength()))));
    return true;
  }
  // |out| is not written on the false paths, so a default the caller put there stands.
  // DoGetZxgGroup relies on this for sortNum and defaultGroup.
  return false;
}

// Maps the part of a stock code after the dot to the market number; the match is exact and
// case-sensitive. -1 marks an unknown suffix, and DoGetZxgList drops such an entry.
int MarketOfSuffix(const std::wstring& suffix) {
  if (suffix == L"XSHE")
    return 0;
  if (suffix == L"XSHG")
    return 1;
  if (suffix == L"BLOCK")
    return 8;
  return -1;
}

// Takes the notice only as an integer. A text status with the same digits is an ordinary kStatus,
// which the task then judges by its own rule.
bool IsToken(const ZxgStatus& status) {
  return status.is_int && status.value == 200001;
}

// What an exchange gave: nothing to read (a failed call, a reply that does
// not parse or has no status), the token-expiry notice, or a status.
enum class ZxgReply { kNothing, kToken, kStatus };

// The exchange of |request| and the reading of its reply into |doc| and
// |status|.
ZxgReply ExchangeAndRead(DataWapi* wapi,
                         const char* task,
                         const HttpRequestInfo& request,
                         bool post,
                         JsonDocument* doc,
                         ZxgStatus* status,
                         int* http_status) {
  // The raw bytes are needed only up to the parse; afterwards the tasks work on |doc| and
  // |status|. These two are worth reading only when the result is kStatus, while |http_status| is
  // set whatever the outcome.
  std::string reply;
  if (!Exchange(wapi, request, post, &reply, http_status))
    return ZxgReply::kNothing;
  if (!ParseReply(task, reply, doc, status) || !status->present)
    return ZxgReply::kNothing;
  // The token test comes last because it needs a status that is present. Each task decides for
  // itself whether its record still goes out after the notice.
  return IsToken(*status) ? ZxgReply::kToken : ZxgReply::kStatus;
}

}  // namespace

// --- Posters -------------------------------------------------------------------

void DataWapi::GetZxgList(const HttpRequestZxgInfo& request) {
  // The lambda holds its own copy of the request, since the caller's reference may be gone when
  // the task runs. It holds |this| as a bare pointer, so the object has to outlive what it
  // scheduled. The posters below work the same way.
  Schedule([this, request] { DoGetZxgList(request); });
}
void DataWapi::AddZxgToGroup(const HttpRequestZxgInfo& request) {
  Schedule([this, request] { DoAddZxgToGroup(request); });
}
void DataWapi::DeleteZxg(const HttpRequestZxgInfo& request) {
  Schedule([this, request] { DoDeleteZxg(request); });
}
void DataWapi::SortGroupZxg(const HttpRequestInfo& request) {
  Schedule([this, request] { DoSortGroupZxg(request); });
}
void DataWapi::GetZxgGroup(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetZxgGroup(request); });
}
void DataWapi::EditZxgGroup(const HttpRequestZxgGroupInfo& request) {
  Schedule([this, request] { DoEditZxgGroup(request); });
}
void DataWapi::DeleteZxgGroup(const HttpRequestZxgGroupInfo& request) {
  Schedule([this, request] { DoDeleteZxgGroup(request); });
}
void DataWapi::DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request) {
  Schedule([this, request] { DoDeleteZxgFromGroup(request); });
}

// Unlike the other posters this one builds its request itself, from the account, the version and
// the three arguments, and returns the request's id. The posted record carries the same request,
// so the caller can match the answer to the id.
int64_t DataWapi::MoveZxgStockBetweenGroups(const std::wstring& stockCodes,
                                            const std::wstring& delGroupId,
                                            const std::wstring& addGroupId) {
  // Percent-encoding works on bytes, so the text is turned to UTF-8 first and the encoded result
  // is widened again for the parameters.
  auto enc = [](const std::wstring& text) {
    return sysapi::Utf8ToWide(miscutil::UrlEncodeA(sysapi::WideToUtf8(text)));
  };
  miscutil::ParamBuilder params;
  const std::wstring product = std::to_wstring(SignedInUser::GetInstance()->GetAccount().productId);
  const std::wstring version = miscutil::GetProductVersion();
  const std::wstring code = std::to_wstring(edition::kEditionCode);
  // The encoded texts are named locals because SetParam is given bare c_str() pointers; as
  // temporaries they would be destroyed before NewRequest uses the parameters.
  const std::wstring stocks = enc(stockCodes), del = enc(delGroupId), add = enc(addGroupId);
  params.SetParam(L"PRODUCTID", product.c_str());
  params.SetParam(L"CLIENTVERSION", version.c_str());
  params.SetParam(L"VERSIONCODE", code.c_str());
  params.SetParam(L"STOCKCODE", stocks.c_str());
  params.SetParam(L"DELGROUPID", del.c_str());
  params.SetParam(L"ADDGROUPID", add.c_str());
  HttpRequestInfo request = NewRequest(L"IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS", &params, false);
  Schedule([this, request] { DoMoveZxgStockBetweenGroups(request); });
  // |request| can still be read here, as Schedule was given a copy.
  return request.requestId;
}

// --- Tasks -------------------------------------------------------------------

bool DataWapi::DoGetZxgList(const HttpRequestZxgInfo& request) {
  // The group id goes out twice, as groupTag and requestTag, and is filled before the exchange so
  // that a failed call can be told apart by group as well.
  data_wapi_signal::ZxgListRsp rsp;
  rsp.request = request;
  rsp.groupTag = request.groupId;
  rsp.requestTag = request.groupId;
  int flag = 0;
  JsonDocument doc;
  ZxgStatus status;
  const ZxgReply read = ExchangeAndRead(this, "DataWapi::DoGetZxgList", request, false, &doc,
                                        &status, &rsp.httpStatus);
  if (read == ZxgReply::kToken) {
    TokenExpiredEmit();  // The record still goes out, with flag 0.
  } else if (read == ZxgReply::kStatus) {
    if (status.is_text)
      rsp.statusText = status.text;
    // A status of another type reads as 0.
    if (status.value == 1) {
      // Set before the data is looked at: status 1 with no "data" array is a success with an empty
      // list. Only an exception below takes the flag back to 0.
      flag = 1;
      // Declared outside the try so that the handler can still deliver the groups read before the
      // exception.
      std::vector<data_wapi_signal::ZxgListItem> kept;
      // Numbers the kept entries from 1 across all groups, not within each. Two kept entries in
      // the first group and one in the second get 1, 2 and 3; a skipped entry uses no number.
      int running = 1;
      try {
        const JsonValue* data = JsonMember(doc, "data");
        if (data != nullptr && data->IsArray()) {
          for (const JsonValue& group : data->GetArray()) {
            std::vector<data_wapi_signal::ZxgListItem> items;
            const JsonValue* list = group.IsObject() ? JsonMember(group, "list") : nullptr;
            if (list != nullptr && list->IsArray()) {
              for (const JsonValue& entry : list->GetArray()) {
                if (!entry.IsObject())
                  continue;
                const std::wstring stock = WText(entry, "stockCode");
                // The split is at the first dot: "600000.XSHG" gives code "600000" and market 1.
                // Text without a dot is skipped.
                const size_t dot = stock.find(L'.');
                if (dot == std::wstring::npos)
                  continue;
                const int market = MarketOfSuffix(stock.substr(dot + 1));
                const std::wstring code = stock.substr(0, dot);
                int group_id = 0;
                // An entry needs a known market, a code and a group id; without one of them it is
                // dropped and the rest of the list goes on.
                if (market < 0 || code.empty() || !IntOf(JsonMember(entry, "groupId"), &group_id))
                  continue;
                data_wapi_signal::ZxgListItem item;
                item.position = item.position2 = running++;
                item.groupId = group_id;
                item.code = code;
                item.market = market;
                item.submitPrice = NumberOf(JsonMember(entry, "submitPrice"));
                item.createdDate = WText(entry, "createdDate");
                items.push_back(std::move(item));
              }
            }
            // A group joins the result only after its whole list was read, so an exception half
            // way leaves out that group and keeps the earlier ones.
            kept.insert(kept.end(), items.begin(), items.end());
          }
        }
        rsp.items = std::move(kept);
      } catch (const std::exception&) {
        flag = 0;
        rsp.items = std::move(kept);
      }
    }
  }
  // Reached on every path, also after a failed exchange and the token notice, so each list request
  // gets one record.
  PostToUiThread(flag, rsp);
  return true;
}

bool DataWapi::DoAddZxgToGroup(const HttpRequestZxgInfo& request) {
  data_wapi_signal::UpdateZxgRsp rsp;
  rsp.request = request;
  rsp.requestTag = request.groupId;
  rsp.requestUrl = request.url;
  // The two flags are handed back from the request unchanged; nothing in this task acts on them.
  rsp.flag1 = request.flag1;
  rsp.flag2 = request.flag2;
  int flag = 0;
  JsonDocument doc;
  ZxgStatus status;
  const ZxgReply read = ExchangeAndRead(this, "DataWapi::DoAddZxgToGroup", request, true, &doc,
                                        &status, &rsp.httpStatus);
  if (read == ZxgReply::kToken) {
    TokenExpiredEmit();
    // No AddZxgToGroupEmit follows the token notice, unlike in DoGetZxgList, where the record goes
    // out as well.
    return false;
  }
  if (read == ZxgReply::kStatus) {
    if (status.is_text)
      rsp.statusText = status.text;
    // Success here is the text "1" exactly; an integer 1 leaves the flag at 0 and |added| empty.
    if (status.is_text && status.text == L"1") {
      flag = 1;
      const JsonValue* data = JsonMember(doc, "data");
      if (data != nullptr && data->IsObject()) {
        const std::string ids = data_wapi::JsonText(*data, "stockIdList");
        const std::string prices = data_wapi::JsonText(*data, "submitPrice");
        const std::wstring created = WText(*data, "createdDate");
        // Empty pieces stay, so each price keeps the place of its id.
        const std::vector<std::string> id_list =
            ids.empty() ? std::vector<std::string>() : miscutil::SplitString(ids, ",", false);
        const std::vector<std::string> price_list =
            prices.empty() ? std::vector<std::string>() : miscutil::SplitString(prices, ",", false);
        // Pairs the two lists by index. Ids "11,12,13" with prices "5.5,,7" give 5.5 for 11, 0 for
        // 12, whose empty piece makes std::stod throw, and 7 for 13. The one createdDate goes to
        // every stock.
        for (size_t i = 0; i < id_list.size(); ++i) {
          data_wapi_signal::ZxgAddedStock stock;
          stock.stockId =
              static_cast<int>(data_wapi::WStringToInt64(sysapi::Utf8ToWide(id_list[i])));
          stock.createdDate = created;
          // A price list shorter than the id list is allowed; the stocks beyond its end keep the
          // submitPrice they were created with.
          if (i < price_list.size()) {
            try {
              stock.submitPrice = std::stod(price_list[i]);
            } catch (const std::exception&) {
              stock.submitPrice = 0.0;
            }
          }
          // Keyed by stock id, so an id that comes twice keeps the later price.
          rsp.added[stock.stockId] = stock;
        }
      }
    }
  }
  AddZxgToGroupEmit(flag, rsp);
  return true;
}

// Flag 1 means that a status to judge has come, not that the delete succeeded: any text sets it,
// and |statusText| holds the verdict. An integer counts only when it is 1.
bool DataWapi::DoDeleteZxg(const HttpRequestZxgInfo& request) {
  data_wapi_signal::UpdateZxgRsp rsp;
  rsp.request = request;
  rsp.requestTag = request.groupId;
  rsp.requestUrl = request.url;
  int flag = 0;
  JsonDocument doc;
  ZxgStatus status;
  const ZxgReply read = ExchangeAndRead(this, "DataWapi::DoDeleteZxg", request, false, &doc,
                                        &status, &rsp.httpStatus);
  if (read == ZxgReply::kToken) {
    TokenExpiredEmit();
    return false;
  }
  if (read == ZxgReply::kStatus) {
    if (status.is_text) {
      rsp.statusText = status.text;
      flag = 1;  // The caller judges the text.
    } else if (status.is_int && status.value == 1) {
      flag = 1;
      // Written as text so that a receiver comparing |statusText| with "1" sees both forms of
      // success alike.
      rsp.statusText = L"1";
    }
  }
  DeleteZxgEmit(flag, rsp);
  return true;
}

// Nothing is parsed or posted: the result tells only whether the exchange itself went through, and
// the reply's own status is not read.
bool DataWapi::DoSortGroupZxg(const HttpRequestInfo& request) {
  std::string reply;
  int http_status = 0;
  return Exchange(this, request, true, &reply, &http_status);
}

bool DataWapi::DoGetZxgGroup(const HttpRequestInfo& request) {
  data_wapi_signal::GetZxgGroupRsp rsp;
  rsp.request = request;
  int flag = 0;
  JsonDocument doc;
  ZxgStatus status;
  int http_status = 0;
  const ZxgReply read =
      ExchangeAndRead(this, "DataWapi::DoGetZxgGroup", request, false, &doc, &status, &http_status);
  if (read == ZxgReply::kToken) {
    TokenExpiredEmit();
    return false;
  }
  if (read == ZxgReply::kStatus) {
    if (status.is_text)
      rsp.statusText = status.text;
    const JsonValue* data = JsonMember(doc, "data");
    // Needs the array as well as status 1, so a reply without it keeps flag 0, while an empty
    // array gives flag 1 and no groups.
    if (status.value == 1 && data != nullptr && data->IsArray()) {
      try {
        for (const JsonValue& g : data->GetArray()) {
          if (!g.IsObject())
            continue;
          data_wapi_signal::ZxgGroupItem item;
          // The name is turned to GBK, while the id below keeps the bytes of the reply.
          item.groupName = sysapi::WideToGbk(WText(g, "groupName"));
          const JsonValue* id = JsonMember(g, "id");
          // The id may come as a number or as text and is stored as text either way: 17 and "17"
          // both give "17".
          if (id != nullptr && id->IsInt64())
            item.id = std::to_string(id->GetInt64());
          else if (id != nullptr && id->IsString())
            item.id = std::string(id->GetString(), id->GetStringLength());
          if (item.id.empty())
            continue;  // A group without an id cannot be matched.
          IntOf(JsonMember(g, "sortNum"), &item.sortNum);
          IntOf(JsonMember(g, "defaultGroup"), &item.defaultGroup);
          rsp.groups.push_back(std::move(item));
        }
        // A stable sort, so groups with the same sortNum stay in the order of the reply.
        std::stable_sort(rsp.groups.begin(), rsp.groups.end(),
                         [](const auto& a, const auto& b) { return a.sortNum < b.sortNum; });
        flag = 1;
      } catch (const std::exception&) {
        flag = 0;
        // A partly read list is thrown away, unlike in DoGetZxgList, so flag 0 here always comes
        // with no groups.
        rsp.groups.clear();
      }
    }
  }
  PostToUiThread(flag, rsp);
  return true;
}

bool DataWapi::DoEditZxgGroup(const HttpRequestZxgGroupInfo& request) {
  data_wapi_signal::EditZxgGroupRsp rsp;
  rsp.request = request;
  int flag = 0;
  JsonDocument doc;
  ZxgStatus status;
  int http_status = 0;
  const ZxgReply read =
      ExchangeAndRead(this, "DataWapi::DoEditZxgGroup", request, true, &doc, &status, &http_status);
  if (read == ZxgReply::kToken) {
    TokenExpiredEmit();
    return false;
  }
  if (read == ZxgReply::kStatus) {
    // Any status but the token notice sets the flag, a refusal too. The receiver tells them apart
    // by |errorText|, which is filled for each text other than "1".
    flag = 1;
    if (status.is_text) {
      rsp.statusText = status.text;
      if (status.text != L"1") {
        rsp.errorText = sysapi::WideToGbk(status.text);
      } else {
        // "data" holds the new group's id when it is an integer or text; otherwise |newGroupId| is
        // left as it was.
        int id = 0;
        if (IntOf(JsonMember(doc, "data"), &id))
          rsp.newGroupId = std::to_string(id);
      }
    }
  }
  PostToUiThread(flag, rsp);
  return true;
}

namespace {

// The group delete and the delete from a group: the status as text or
// integer; |accepted| tells the flag from the text.
template <class Accept>
void ReadGroupStatus(DataWapi* wapi,
                     const char* task,
                     const HttpRequestZxgGroupInfo& request,
                     data_wapi_signal::EditZxgGroupRsp* rsp,
                     int* flag,
                     bool* token,
                     Accept accepted) {
  // |flag| and |token| are written only when the reply gives cause, so the caller has to set them
  // to 0 and false first. The token notice is handed back through |token| and the calling task
  // emits it.
  JsonDocument doc;
  ZxgStatus status;
  int http_status = 0;
  const ZxgReply read = ExchangeAndRead(wapi, task, request, true, &doc, &status, &http_status);
  if (read == ZxgReply::kNothing)
    return;
  if (read == ZxgReply::kToken) {
    *token = true;
    return;
  }
  if (status.is_text)
    rsp->statusText = status.text;
  *flag = accepted(status) ? 1 : 0;
}

}  // namespace

bool DataWapi::DoDeleteZxgGroup(const HttpRequestZxgGroupInfo& request) {
  data_wapi_signal::EditZxgGroupRsp rsp;
  rsp.request = request;
  int flag = 0;
  bool token = false;
  ReadGroupStatus(
      this, "DataWapi::DoDeleteZxgGroup", request, &rsp, &flag, &token, [](const ZxgStatus& s) {
        // Three texts count as done, and the receiver can still tell them apart by |statusText|.
        // An integer status is not accepted here.
        return s.is_text && (s.text == L"1" || s.text == L"400005" || s.text == L"400006");
      });
  if (token) {
    TokenExpiredEmit();
    return false;
  }
  DeleteZxgGroupEmit(flag, rsp);
  return true;
}

bool DataWapi::DoDeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request) {
  data_wapi_signal::EditZxgGroupRsp rsp;
  rsp.request = request;
  int flag = 0;
  bool token = false;
  // Takes 1 as text or as integer, a wider rule than the one for deleting a whole group.
  ReadGroupStatus(this, "DataWapi::DoDeleteZxgFromGroup", request, &rsp, &flag, &token,
                  [](const ZxgStatus& s) { return (s.is_text || s.is_int) && s.value == 1; });
  if (token) {
    TokenExpiredEmit();
    return false;
  }
  DeleteZxgFromGroupEmit(flag, rsp);
  return true;
}

bool DataWapi::DoMoveZxgStockBetweenGroups(const HttpRequestInfo& request) {
  data_wapi_signal::MoveZxgStockBetweenGroupsRsp rsp;
  rsp.request = request;
  int flag = 0;
  std::string reply;
  int http_status = 0;
  // Calls Exchange and ParseReply directly rather than ExchangeAndRead, because a failed call gets
  // a log line here and kNothing would not tell it from an unreadable reply.
  if (!Exchange(this, request, false, &reply, &http_status)) {
    fw::log::LogError(L"DataWapi::DoMoveZxgStockBetweenGroups | 数据获取失败，%d, %s, %s",
                      http_status, data_wapi::LogRedactor::Url(request.url).c_str(),
                      data_wapi::LogRedactor::Body(request.body).c_str());
  } else {
    JsonDocument doc;
    ZxgStatus status;
    if (!ParseReply("DataWapi::DoMoveZxgStockBetweenGroups", reply, &doc, &status)) {
      // Logged by the parse.
    } else if (status.present) {
      if (IsToken(status)) {
        TokenExpiredEmit();
        // No record is posted after the token notice, so an id returned by
        // MoveZxgStockBetweenGroups gets no answer from this task in that case.
        return false;
      }
      if (status.is_text)
        rsp.statusText = status.text;
      flag = (status.is_text || status.is_int) && status.value == 1 ? 1 : 0;
    }
  }
  // A failed call, a parse error and a missing status all arrive here with flag 0 and an empty
  // |statusText|.
  PostToUiThread(flag, rsp);
  return true;
}
