#include "datacenter/market_records.h"

#include <type_traits>

#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"

namespace data_center {

namespace {

using qnet::TbcInputStream;
using qnet::TbcOutputStream;
using PrecisionScope = qnet::TbcOutputStream::PrecisionScope;

template <typename T>
bool IsDefault(const T& value) {
  if constexpr (std::is_arithmetic_v<T>)
    return value == 0;
  else
    return value.empty();
}

// Writes an optional field only when it differs from its default.
template <typename T>
void WriteOptional(TbcOutputStream& os, const T& value, uint8_t tag) {
  if (!IsDefault(value))
    os.Write(value, tag);
}

}  // namespace

// --- Code table ------------------------------------------------------------

void FormerName::ReadFrom(TbcInputStream& is) {
  nameTag1 = 0;
  formerName.clear();
  nameTag3 = 0;
  is.ReadInt64(nameTag1, 1, false);
  is.ReadString(formerName, 2, false);
  is.ReadInt32(nameTag3, 3, false);
}

void FormerName::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, nameTag1, 1);
  WriteOptional(os, formerName, 2);
  WriteOptional(os, nameTag3, 3);
}

void CodeInfo::ReadFrom(TbcInputStream& is) {
  code.clear();
  tradeUnit = 0;
  name.clear();
  volBase = 0;
  decimals = 0;
  category = 0;
  attribute = 0;
  is.ReadString(code, 1, false);
  is.ReadInt16(tradeUnit, 2, false);
  is.ReadString(name, 3, false);
  is.ReadInt32(volBase, 4, false);
  is.ReadChar(decimals, 5, false);
  is.ReadInt16(category, 6, false);
  is.ReadVector(formerNames, 7, false);
  is.ReadInt32(attribute, 8, false);
}

void CodeInfo::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, code, 1);
  WriteOptional(os, tradeUnit, 2);
  WriteOptional(os, name, 3);
  WriteOptional(os, volBase, 4);
  WriteOptional(os, decimals, 5);
  WriteOptional(os, category, 6);
  WriteOptional(os, formerNames, 7);
  WriteOptional(os, attribute, 8);
}

void CodeInfoWithInt64::ReadFrom(TbcInputStream& is) {
  info = CodeInfo();
  infoInt64 = 0;
  is.ReadStruct(info, 1, false);
  is.ReadInt64(infoInt64, 2, false);
}

void CodeInfoWithInt64::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteStruct(info, 1);
  WriteOptional(os, infoInt64, 2);
}

void CodeInfoWithValue::ReadFrom(TbcInputStream& is) {
  info = CodeInfo();
  infoInt64 = 0;
  infoValue = 0;
  is.ReadStruct(info, 1, false);
  is.ReadInt64(infoInt64, 2, false);
  is.ReadDouble(infoValue, 3, false);
}

void CodeInfoWithValue::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteStruct(info, 1);
  WriteOptional(os, infoInt64, 2);
  WriteOptional(os, infoValue, 3);
}

void CodeTable::ReadFrom(TbcInputStream& is) {
  tableTag1 = 0;
  tableTag2 = 0;
  checkCodeText.clear();
  is.ReadInt16(tableTag1, 1, false);
  is.ReadInt16(tableTag2, 2, false);
  is.ReadString(checkCodeText, 3, false);
  is.ReadVector(codeInfos, 4, false);
  is.ReadVector(codeInfosWithInt64, 5, false);
  is.ReadVector(codeInfosWithValue, 6, false);
}

void CodeTable::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, tableTag1, 1);
  WriteOptional(os, tableTag2, 2);
  WriteOptional(os, checkCodeText, 3);
  WriteOptional(os, codeInfos, 4);
  WriteOptional(os, codeInfosWithInt64, 5);
  WriteOptional(os, codeInfosWithValue, 6);
}

// --- Finance and base data -------------------------------------------------

void FinanceRecord::ReadFrom(TbcInputStream& is) {
  market = 0;
  code.clear();
  updateDate = 0;
  listDate = 0;
  values.fill(0);
  reportPeriod = 0;
  industry.clear();
  issuePrice = 0;
  version = 0;
  dynamicEps = 0;
  is.ReadInt16(market, 1, true);
  is.ReadString(code, 2, true);
  is.ReadInt32(updateDate, 3, false);
  is.ReadInt32(listDate, 4, false);
  for (int i = 0; i < kValueCount; ++i)
    is.ReadDouble(values[i], static_cast<uint8_t>(kFirstValueTag + i), false);
  is.ReadInt64(reportPeriod, 42, false);
  is.ReadString(industry, 43, false);
  is.ReadDouble(issuePrice, 44, false);
  is.ReadInt64(version, 45, false);
  is.ReadDouble(dynamicEps, 46, false);
}

void FinanceRecord::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteInt16(market, 1);
  os.WriteString(code, 2);
  WriteOptional(os, updateDate, 3);
  WriteOptional(os, listDate, 4);
  for (int i = 0; i < kValueCount; ++i)
    WriteOptional(os, values[i], static_cast<uint8_t>(kFirstValueTag + i));
  WriteOptional(os, reportPeriod, 42);
  WriteOptional(os, industry, 43);
  WriteOptional(os, issuePrice, 44);
  WriteOptional(os, version, 45);
  WriteOptional(os, dynamicEps, 46);
}

void BaseInfoRecord::ReadFrom(TbcInputStream& is) {
  *this = BaseInfoRecord();
  is.ReadInt16(market, 1, false);
  is.ReadString(code, 2, false);
  is.ReadString(baseText3, 3, false);
  is.ReadDouble(pe, 4, false);
  is.ReadChar(baseChar5, 5, false);
  is.ReadDouble(baseValue6, 6, false);
  is.ReadDouble(totalMarketValue, 7, false);
  is.ReadDouble(floatMarketValue, 8, false);
  is.ReadChar(baseChar9, 9, false);
  is.ReadChar(baseChar10, 10, false);
  is.ReadDouble(pb, 11, false);
  is.ReadInt32(baseInt12, 12, false);
  for (int i = 0; i < kBaseValueCount; ++i)
    is.ReadDouble(baseValues13[i], static_cast<uint8_t>(13 + i), false);
}

void BaseInfoRecord::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, market, 1);
  WriteOptional(os, code, 2);
  WriteOptional(os, baseText3, 3);
  WriteOptional(os, pe, 4);
  WriteOptional(os, baseChar5, 5);
  WriteOptional(os, baseValue6, 6);
  WriteOptional(os, totalMarketValue, 7);
  WriteOptional(os, floatMarketValue, 8);
  WriteOptional(os, baseChar9, 9);
  WriteOptional(os, baseChar10, 10);
  WriteOptional(os, pb, 11);
  WriteOptional(os, baseInt12, 12);
  for (int i = 0; i < kBaseValueCount; ++i)
    WriteOptional(os, baseValues13[i], static_cast<uint8_t>(13 + i));
}

// --- Ex-rights -------------------------------------------------------------

void ExRightsItem::ReadFrom(TbcInputStream& is) {
  changeDate = 0;
  values.fill(0);
  changeType = kCashDividend;
  is.ReadInt64(changeDate, 1, true);
  for (int i = 0; i < kValueCount; ++i)
    is.ReadDouble(values[i], static_cast<uint8_t>(kFirstValueTag + i), false);
  is.ReadInt32(changeType, 11, false);
}

void ExRightsItem::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteInt64(changeDate, 1);
  for (int i = 0; i < kValueCount; ++i)
    WriteOptional(os, values[i], static_cast<uint8_t>(kFirstValueTag + i));
  if (changeType != kCashDividend)
    os.WriteInt32(changeType, 11);
}

const wchar_t* ExRightsChangeTypeName(int32_t change_type) {
  switch (change_type) {
    case ExRightsItem::kCashDividend:
      return L"派息";
    case ExRightsItem::kBonusShares:
      return L"送股";
    case ExRightsItem::kReserveTransfer:
      return L"转增";
    case ExRightsItem::kRightsIssue:
      return L"配股";
    case ExRightsItem::kPublicOffering:
      return L"公开增发";
    case ExRightsItem::kPrivatePlacement:
      return L"非公开增发";
    default:
      return L"未知";
  }
}

void ExRightsStock::ReadFrom(TbcInputStream& is) {
  market = 0;
  code.clear();
  exRightsTag4 = 0;
  is.ReadInt16(market, 1, true);
  is.ReadString(code, 2, true);
  is.ReadVector(items, 3, false);
  is.ReadInt64(exRightsTag4, 4, false);
}

void ExRightsStock::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteInt16(market, 1);
  os.WriteString(code, 2);
  WriteOptional(os, items, 3);
  WriteOptional(os, exRightsTag4, 4);
}

// --- Versions and money flow -----------------------------------------------

void DataVersionRecord::ReadFrom(TbcInputStream& is) {
  market = 0;
  code.clear();
  financeVersion = 0;
  exRightsVersion = 0;
  floatSharesVersion = 0;
  is.ReadInt16(market, 0, false);
  is.ReadString(code, 1, false);
  is.ReadInt64(financeVersion, 2, false);
  is.ReadInt64(exRightsVersion, 3, false);
  is.ReadInt64(floatSharesVersion, 4, false);
}

void DataVersionRecord::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, market, 0);
  WriteOptional(os, code, 1);
  WriteOptional(os, financeVersion, 2);
  WriteOptional(os, exRightsVersion, 3);
  WriteOptional(os, floatSharesVersion, 4);
}

void MoneyFlowRecord::ReadFrom(TbcInputStream& is) {
  period = 0;
  market = 0;
  code.clear();
  flowValues.fill(0);
  is.ReadInt32(period, 1, false);
  is.ReadInt16(market, 2, false);
  is.ReadString(code, 3, false);
  for (int i = 0; i < kFlowValueCount; ++i)
    is.ReadDouble(flowValues[i], static_cast<uint8_t>(4 + i), false);
}

void MoneyFlowRecord::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, period, 1);
  WriteOptional(os, market, 2);
  WriteOptional(os, code, 3);
  for (int i = 0; i < kFlowValueCount; ++i)
    WriteOptional(os, flowValues[i], static_cast<uint8_t>(4 + i));
}

void HisMoneyFlowRecord::ReadFrom(TbcInputStream& is) {
  flowKind = 0;
  market = 0;
  code.clear();
  tradeDate = 0;
  flowValue = 0;
  is.ReadInt32(flowKind, 1, false);
  is.ReadInt16(market, 2, false);
  is.ReadString(code, 3, false);
  is.ReadInt32(tradeDate, 4, false);
  is.ReadDouble(flowValue, 5, false);
}

void HisMoneyFlowRecord::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, flowKind, 1);
  WriteOptional(os, market, 2);
  WriteOptional(os, code, 3);
  WriteOptional(os, tradeDate, 4);
  WriteOptional(os, flowValue, 5);
}

// --- File records ----------------------------------------------------------

void CodeTableFile::ReadFrom(TbcInputStream& is) {
  codeTable = CodeTable();
  is.ReadStruct(codeTable, 1, false);
}

void CodeTableFile::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteStruct(codeTable, 1);
}

#define DEFINE_LIST_FILE(File, member)            \
  void File::ReadFrom(TbcInputStream& is) {       \
    is.ReadVector(member, 1, false);              \
  }                                               \
  void File::WriteTo(TbcOutputStream& os) const { \
    PrecisionScope scope(os, doublePrecision);    \
    WriteOptional(os, member, 1);                 \
  }

DEFINE_LIST_FILE(FinanceFile, finances)
DEFINE_LIST_FILE(BaseInfoFile, baseInfos)
DEFINE_LIST_FILE(ExRightsFile, exRightsStocks)
DEFINE_LIST_FILE(DataVersionFile, versions)
DEFINE_LIST_FILE(MoneyFlowFile, moneyFlows)
DEFINE_LIST_FILE(HisMoneyFlowFile, hisMoneyFlows)

#undef DEFINE_LIST_FILE

// --- Server speed test -----------------------------------------------------

void ServerInfoParams::ReadFrom(TbcInputStream& is) {
  paramText.clear();
  is.ReadByteVector(paramBytes, 0);
  is.ReadString(paramText, 1, false);
}

void ServerInfoParams::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, paramBytes, 0);
  WriteOptional(os, paramText, 1);
}

void ServerInfoReq::ReadFrom(TbcInputStream& is) {
  reqShort0 = -1;
  reqParams = ServerInfoParams();
  reqInt2 = 0;
  is.ReadInt16(reqShort0, 0, false);
  is.ReadStruct(reqParams, 1, false);
  is.ReadInt32(reqInt2, 2, false);
}

void ServerInfoReq::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  if (reqShort0 != -1)
    os.WriteInt16(reqShort0, 0);
  os.WriteStruct(reqParams, 1);
  os.WriteInt32(reqInt2, 2);
}

void ServerInfoCall::ReadFrom(TbcInputStream& is) {
  req = ServerInfoReq();
  is.ReadStruct(req, 0, false);
}

void ServerInfoCall::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteStruct(req, 0);
}

void ServerInfoRequestBody::ReadFrom(TbcInputStream& is) {
  call = ServerInfoCall();
  is.ReadStruct(call, 1, false);
}

void ServerInfoRequestBody::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteStruct(call, 1);
}

void ServerInfoRsp::ReadFrom(TbcInputStream& is) {
  rspValue0 = 0;
  rspValue1 = 0;
  is.ReadInt32(rspValue0, 0, false);
  is.ReadInt32(rspValue1, 1, false);
}

void ServerInfoRsp::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  WriteOptional(os, rspValue0, 0);
  WriteOptional(os, rspValue1, 1);
}

void ServerInfoReply::ReadFrom(TbcInputStream& is) {
  returnCode = 0;
  rsp = ServerInfoRsp();
  is.ReadInt32(returnCode, 0, true);
  is.ReadStruct(rsp, 2, true);
}

void ServerInfoReply::WriteTo(TbcOutputStream& os) const {
  PrecisionScope scope(os, doublePrecision);
  os.WriteInt32(returnCode, 0);
  os.WriteStruct(rsp, 2);
}

}  // namespace data_center
