// The hot-block panel's list of the user's blocks and its saving, and the
// block trend panel's comment text.
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/market_readers.h"
#include "base/param_builder.h"

namespace data_wapi {

// The read fails when reply::Array yields no "data" list. An array that is present but empty
// succeeds and leaves blocks empty.
bool ReadGetFgBlockList(const JsonValue& root, data_wapi_signal::GetFgBlockListRsp* rsp) {
  const JsonValue* data = reply::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::FgBlockItem item;
    if (e.IsObject()) {
      item.stockId = reply::Int(e, "stockId", item.stockId);
      item.sortNum = reply::Int(e, "sortNum", item.sortNum);
    }
    // An element that is not an object is still added, with both fields at 87654321, so blocks
    // keeps the length and order of the array.
    rsp->blocks.push_back(item);
  }
  return true;
}

// The record has no field to fill from the reply, so neither argument is named and whatever root
// arrives is accepted.
bool ReadUpdateFgBlockList(const JsonValue&, data_wapi_signal::UpdateFgBlockListRsp*) {
  return true;
}

bool ReadGetBlockTrendComment(const JsonValue& root,
                              data_wapi_signal::GetBlockTrendCommentRsp* rsp) {
  rsp->comment = reply::Gbk(root, "data");
  return true;
}

}  // namespace data_wapi

namespace {

// Security ids joined by ",": digits and commas only.
bool IdList(const std::wstring& ids) {
  // Only the characters are checked, not the shape of the list: an empty text and "12,,34" both
  // pass.
  for (wchar_t c : ids) {
    if ((c < L'0' || c > L'9') && c != L',')
      return false;
  }
  return true;
}

}  // namespace

int64_t DataWapi::GetFgBlockList() {
  return SendOp<data_wapi::ops::GetFgBlockList>(nullptr, false);
}

int64_t DataWapi::UpdateFgBlockList(const std::wstring& blockIds) {
  using Op = data_wapi::ops::UpdateFgBlockList;
  // The refusal comes before a parameter is built. It keeps characters such as "&" and "=" out of
  // BLOCKIDS.
  if (!IdList(blockIds))
    return RefuseOp<Op>("UpdateFgBlockList", "the block ids are not digits and commas");
  miscutil::ParamBuilder params;
  params.SetParam(L"BLOCKIDS", blockIds.c_str());
  return SendOp<Op>(&params, false);
}

// This only builds the request. Nothing is scheduled until PostGetBlockTrendComment gets it, so
// the caller can hold the request before its reply can arrive.
HttpRequestInfo DataWapi::MakeBlockTrendCommentRequest() {
  return NewRequest(data_wapi::ops::GetBlockTrendComment::kUrlKey, nullptr, false);
}

void DataWapi::PostGetBlockTrendComment(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetBlockTrendComment>(request);
}

WAPI_JSON_TASK(GetFgBlockList)
WAPI_JSON_TASK(UpdateFgBlockList)
WAPI_JSON_TASK(GetBlockTrendComment)
