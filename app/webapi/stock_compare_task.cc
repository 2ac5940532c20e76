// The comparison of two stocks for the K-line chart's comparison window:
// the rows of each stock by the keys its reply holds (private funds, hot
// money or executives), labels and values as GBK texts.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/number_format.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_wapi::JsonValue;

enum class RowKind { kCount, kAmount, kDate, kText, kRate };

struct RowSpec {
  const char* key;
  RowKind kind;
  const wchar_t* label;
  const wchar_t* unit;  // of a count
};

constexpr RowSpec kRows[] = {
    {"cirHolderNum", RowKind::kCount, L"私募家数(总私募数)", L"家"},
    {"cirHolderOrgNum", RowKind::kCount, L"阳光私募", L"家"},
    {"cirHolderPersonNum", RowKind::kCount, L"个人私募", L"家"},
    {"warrenBuffetNum", RowKind::kCount, L"牛散持股情况", L"家"},
    {"warrenBuffetHld", RowKind::kAmount, L"牛散持股金额", nullptr},
    {"onlistNum", RowKind::kCount, L"股票上榜次数", L"次"},
    {"operateBranchNum", RowKind::kCount, L"操作席位", L"家"},
    {"newTradeDate", RowKind::kDate, L"最新上榜日", nullptr},
    {"bestBranchNum", RowKind::kCount, L"知名游资个数", L"家"},
    {"bestBranchOperateNum", RowKind::kCount, L"知名游资操作个数", L"次"},
    {"incrNum", RowKind::kCount, L"增持次数", L"次"},
    {"decrNum", RowKind::kCount, L"减持次数", L"次"},
    {"incrValue", RowKind::kAmount, L"增持金额", nullptr},
    {"incrIdentity", RowKind::kText, L"增持身份", nullptr},
    {"incrHlRate", RowKind::kRate, L"增持股数占比", nullptr},
};

// A number member as a double; null (or another type) counts as 0.
double Number(const JsonValue& v) {
  return v.IsNumber() ? v.GetDouble() : 0.0;
}

std::wstring RowValue(const RowSpec& spec, const JsonValue& v) {
  switch (spec.kind) {
    case RowKind::kCount: {
      const int n = data_wapi::JsonTruncatedInt(v);
      return n > 0 ? std::to_wstring(n) + spec.unit : L"--";
    }
    case RowKind::kAmount: {
      // The empty text (the amount marker, NaN) is shown as no value too.
      const std::wstring text = miscutil::FormatAmountText(Number(v));
      return text.empty() || text == L"0" ? L"--" : text + L"元";
    }
    case RowKind::kDate: {
      const int d = data_wapi::JsonTruncatedInt(v);
      if (d <= 0)
        return L"--";
      wchar_t buf[48];
      std::swprintf(buf, 48, L"%d年%d月%d日", d / 10000, d / 100 % 100, d % 100);
      return buf;
    }
    case RowKind::kText:
      return v.IsString() ? sysapi::Utf8ToWide(std::string(v.GetString(), v.GetStringLength()))
                          : L"";
    case RowKind::kRate: {
      const double r = Number(v);
      if (!(r > 0))
        return L"--";
      std::wostringstream out;
      out << r << L"%";
      return out.str();
    }
  }
  return L"--";
}

void ReadRows(const JsonValue& stock, std::map<std::string, std::string>* rows) {
  for (const RowSpec& spec : kRows) {
    auto it = stock.FindMember(spec.key);
    if (it == stock.MemberEnd())
      continue;
    // A label already taken keeps its first value.
    rows->emplace(sysapi::WideToGbk(spec.label), sysapi::WideToGbk(RowValue(spec, it->value)));
  }
}

}  // namespace

void DataWapi::GetStockCompare(const HttpRequestInfo& request,
                               int firstStockId,
                               int secondStockId) {
  Schedule([this, request, firstStockId, secondStockId] {
    DoGetStockCompare(request, firstStockId, secondStockId);
  });
}

void DataWapi::DoGetStockCompare(const HttpRequestInfo& request,
                                 int firstStockId,
                                 int secondStockId) {
  RunJsonTask<data_wapi::ops::GetStockCompare>(
      request, [firstStockId, secondStockId](const JsonValue& root,
                                             data_wapi_signal::GetStockCompareRsp* rsp) {
        const JsonValue* data = data_wapi::JsonMember(root, "data");
        if (data == nullptr || !data->IsArray() || data->Size() != 2)
          return false;
        for (const JsonValue& stock : data->GetArray()) {
          if (!stock.IsObject())
            continue;
          const JsonValue* id = data_wapi::JsonMember(stock, "stockId");
          if (id == nullptr || !id->IsInt())
            continue;
          if (id->GetInt() == firstStockId)
            ReadRows(stock, &rsp->firstStock);
          else if (id->GetInt() == secondStockId)
            ReadRows(stock, &rsp->secondStock);
        }
        return true;
      });
}
