// The industrial chain operations: the introduction with its paged special
// reports, the chain tiles (all, or those matching a search text), one
// chain's detail with its node tree, and a chain's paged articles. POSTs of
// JSON under the integer status; status 1 alone gives success.
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/json_body.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/market_readers.h"
#include "base/number_format.h"
#include "platform/sysapi/encoding.h"

namespace data_wapi {
namespace {

using data_wapi_signal::kChainNoValue;
using data_wapi_signal::kChainNoValue64;
namespace r = reply;

}  // namespace

bool ReadGetChainIntroAndReportList(const JsonValue& root,
                                    data_wapi_signal::GetChainIntroAndReportListRsp* rsp) {
  // Set before "data" is looked up, so a reply without that object returns false with status 1
  // already in the record.
  rsp->status = 1;
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return false;
  rsp->introText = JsonWText(*data, "introText");
  // Both cursors are read independently of the list below, so a page without reports can still
  // deliver them.
  rsp->nextId = r::Int(*data, "nextId", kChainNoValue);
  rsp->nextCreateTime = r::Int64(*data, "nextCreateTime", kChainNoValue64);
  // A missing list is not a failure: specialReportList stays empty, and the introduction text and
  // cursors are still delivered.
  if (const JsonValue* list = r::Array(*data, "specialReportList")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::ChainReportItem item;
      if (e.IsObject()) {
        item.reportId = r::Int(e, "reportId");
        item.title = JsonWText(e, "title");
        item.summary = JsonWText(e, "summary");
        item.chainNames = JsonWText(e, "chainNames");
        item.createTime = r::Int64(e, "createTime", kChainNoValue64);
      }
      // Added even when the element was not an object. Such an entry keeps the record's initial
      // values, reportId 0 and createTime 87654321, so the list has one entry for each array
      // element.
      rsp->specialReportList.push_back(std::move(item));
    }
  }
  return true;
}

// Here "data" is itself the array of tiles; the other three chain readers expect an object there
// with their lists inside it. An empty array is a success with no chains.
bool ReadGetChainList(const JsonValue& root, data_wapi_signal::GetChainListRsp* rsp) {
  rsp->status = 1;
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::ChainListItem item;
    if (e.IsObject()) {
      item.chainId = r::Int(e, "chainId");
      item.chainName = JsonWText(e, "chainName");
      item.pcIconUrl = JsonWText(e, "pcIconUrl");
      item.firstBlockName = JsonWText(e, "firstBlockName");
      item.firstBlockId = JsonWText(e, "firstBlockId");
      item.stockCount = r::Int(e, "stockCount");
    }
    // An element that is not an object becomes a tile with chainId 0, stockCount 0 and empty texts
    // instead of being skipped.
    rsp->chains.push_back(std::move(item));
  }
  return true;
}

bool ReadGetChainDetail(const JsonValue& root, data_wapi_signal::GetChainDetailRsp* rsp) {
  rsp->status = 1;
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return false;
  // Read from "data" and not from the "chain" object, so the count can be present even when the
  // chain's own details are not.
  rsp->constituentStockCount = r::Int(*data, "constituentStockCount", kChainNoValue);
  // Without a "chain" object the rest of the detail is still read. chainId then keeps its initial
  // kChainNoValue, the same value that r::Int is given as its fallback, so both cases look alike
  // to a consumer.
  if (const JsonValue* chain = r::Object(*data, "chain")) {
    rsp->chain.chainId = r::Int(*chain, "chainId", kChainNoValue);
    rsp->chain.chainName = JsonWText(*chain, "chainName");
    rsp->chain.firstBlockName = JsonWText(*chain, "firstBlockName");
    rsp->chain.firstBlockId = JsonWText(*chain, "firstBlockId");
    rsp->chain.chainIntro = JsonWText(*chain, "chainIntro");
    rsp->chain.pcIconUrl = JsonWText(*chain, "pcIconUrl");
    rsp->chain.pcGraphImageUrl = JsonWText(*chain, "pcGraphImageUrl");
  }
  // The tree is read to a fixed depth of two levels. A "childNodes" list inside a child would be
  // ignored, as ChainChildNode has no place for it.
  if (const JsonValue* nodes = r::Array(*data, "nodes")) {
    for (const JsonValue& e : nodes->GetArray()) {
      data_wapi_signal::ChainNode node;
      if (e.IsObject()) {
        node.nodeId = r::Int(e, "nodeId");
        node.nodeName = JsonWText(e, "nodeName");
        node.content = JsonWText(e, "content");
        node.blockName = JsonWText(e, "blockName");
        node.blockId = JsonWText(e, "blockId");
        if (const JsonValue* children = r::Array(e, "childNodes")) {
          for (const JsonValue& c : children->GetArray()) {
            data_wapi_signal::ChainChildNode child;
            if (c.IsObject()) {
              child.nodeName = JsonWText(c, "nodeName");
              child.content = JsonWText(c, "content");
              child.blockId = JsonWText(c, "blockId");
            }
            node.childNodes.push_back(std::move(child));
          }
        }
      }
      // The node is moved only after its children have been added, so it takes the complete
      // childNodes list with it. The same holds for an element that was no object, which gives a
      // node with id 0 and no children.
      rsp->nodes.push_back(std::move(node));
    }
  }
  if (const JsonValue* stocks = r::Array(*data, "firstBlockStockList")) {
    for (const JsonValue& e : stocks->GetArray()) {
      const JsonValue* id = JsonMember(e, "stockId");
      // The id is turned into text first and then into a number. An element without "stockId" adds
      // 0, so three elements with the middle one lacking its id give a list such as 600000, 0,
      // 600036; consumers must expect 0 among the ids.
      rsp->firstBlockStockList.push_back(id != nullptr ? miscutil::WStringToInt(r::Wide(*id)) : 0);
    }
  }
  return true;
}

bool ReadGetChainDetailReportList(const JsonValue& root,
                                  data_wapi_signal::GetChainDetailReportListRsp* rsp) {
  rsp->status = 1;
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return false;
  // The cursors get the 87654321 fallback, but the numbers of the single articles below are read
  // without it, so that mark is not requested for a missing displayDate or createTime.
  rsp->nextCreateTime = r::Int64(*data, "nextCreateTime", kChainNoValue64);
  rsp->nextId = r::Int(*data, "nextId", kChainNoValue);
  if (const JsonValue* list = r::Array(*data, "reportList")) {
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::ChainDetailReportItem item;
      if (e.IsObject()) {
        item.reportId = r::Int(e, "reportId");
        item.title = JsonWText(e, "title");
        item.articleType = r::Int(e, "articleType");
        item.summary = JsonWText(e, "summary");
        item.displayDate = r::Int64(e, "displayDate");
        item.createTime = r::Int64(e, "createTime");
        // The pictures are plain values, not objects, so each element is converted directly and
        // adds one entry. Without the list the article is kept with no pictures.
        if (const JsonValue* photos = r::Array(e, "photoList")) {
          for (const JsonValue& photo : photos->GetArray())
            item.photoList.push_back(r::Wide(photo));
        }
      }
      rsp->reportList.push_back(std::move(item));
    }
  }
  return true;
}

}  // namespace data_wapi

namespace {

// A later page's cursor: the id as a JSON integer, the time as decimal text.
void AddCursor(data_wapi::JsonBodyWriter* body,
               bool firstPage,
               int lastId,
               int64_t lastCreateTime) {
  // On the first page neither key is written, whatever lastId and lastCreateTime hold, so a caller
  // needs no meaningful values for them.
  if (firstPage)
    return;
  // With lastId 12 and lastCreateTime 1700000000000 the body gains the number 12 and the string
  // "1700000000000". The types differ on purpose here, so the two calls are not interchangeable.
  body->Int("lastId", lastId).Text("lastCreateTime", std::to_string(lastCreateTime));
}

}  // namespace

// firstPage has two uses: it decides whether the cursor is sent, and it is carried to the result
// record. The request does not hold the flag, so the task is scheduled by hand with a lambda
// instead of through SendOp.
int64_t DataWapi::GetChainIntroAndReportList(bool firstPage, int lastId, int64_t lastCreateTime) {
  data_wapi::JsonBodyWriter body;
  body.Int("size", 10);
  AddCursor(&body, firstPage, lastId, lastCreateTime);
  const HttpRequestInfo request =
      NewRequest(data_wapi::ops::GetChainIntroAndReportList::kUrlKey, nullptr, true, body.Wide());
  // The request and the flag are captured by value, because this method returns the request id
  // without waiting for the task and its locals are then gone.
  Schedule([this, request, firstPage] { DoGetChainIntroAndReportList(request, firstPage); });
  return request.requestId;
}

// The two forms of the body belong to one operation, so the full list and a search result both
// arrive as a GetChainListRsp. A consumer that has to tell them apart needs the returned request
// id.
int64_t DataWapi::GetChainList(const std::string& chainName) {
  // JSON null: every chain.
  if (chainName.empty())
    return SendOp<data_wapi::ops::GetChainList>(nullptr, true, L"null\n");
  data_wapi::JsonBodyWriter body;
  body.GbkText("chainName", chainName);
  return SendOp<data_wapi::ops::GetChainList>(nullptr, true, body.Wide());
}

int64_t DataWapi::GetChainDetail(int chainId) {
  data_wapi::JsonBodyWriter body;
  body.Int("chainId", chainId);
  return SendOp<data_wapi::ops::GetChainDetail>(nullptr, true, body.Wide());
}

int64_t DataWapi::GetChainDetailReportList(int chainId,
                                           int articleType,
                                           bool firstPage,
                                           int lastId,
                                           int64_t lastCreateTime) {
  data_wapi::JsonBodyWriter body;
  // These three keys are in the body of every page. The first page sends just them, and a later
  // page sends five keys once AddCursor has added its two.
  body.Int("chainId", chainId).Int("size", 10).Int("articleType", articleType);
  AddCursor(&body, firstPage, lastId, lastCreateTime);
  const HttpRequestInfo request =
      NewRequest(data_wapi::ops::GetChainDetailReportList::kUrlKey, nullptr, true, body.Wide());
  // Scheduled by hand for the same reason as the introduction: the task needs firstPage next to
  // the request.
  Schedule([this, request, firstPage] { DoGetChainDetailReportList(request, firstPage); });
  return request.requestId;
}

void DataWapi::DoGetChainIntroAndReportList(const HttpRequestInfo& request, bool firstPage) {
  RunJsonTask<data_wapi::ops::GetChainIntroAndReportList>(
      request, [firstPage](const data_wapi::JsonValue& root,
                           data_wapi_signal::GetChainIntroAndReportListRsp* rsp) {
        // Set before the reader runs, and the reader does not touch it, so the flag is in the
        // record even when the read returns false.
        rsp->firstPage = firstPage;
        return data_wapi::ReadGetChainIntroAndReportList(root, rsp);
      });
}

void DataWapi::DoGetChainList(const HttpRequestInfo& request) {
  // No value from the call has to reach the record, so the reader is passed as it is, without a
  // lambda around it.
  RunJsonTask<data_wapi::ops::GetChainList>(request, &data_wapi::ReadGetChainList);
}

void DataWapi::DoGetChainDetail(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetChainDetail>(request, &data_wapi::ReadGetChainDetail);
}

void DataWapi::DoGetChainDetailReportList(const HttpRequestInfo& request, bool firstPage) {
  RunJsonTask<data_wapi::ops::GetChainDetailReportList>(
      request, [firstPage](const data_wapi::JsonValue& root,
                           data_wapi_signal::GetChainDetailReportListRsp* rsp) {
        // The flag lets a consumer tell a fresh list from a continuation; the reply itself is not
        // asked for it.
        rsp->firstPage = firstPage;
        return data_wapi::ReadGetChainDetailReportList(root, rsp);
      });
}
