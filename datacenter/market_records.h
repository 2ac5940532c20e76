#ifndef DATACENTER_MARKET_RECORDS_H_
#define DATACENTER_MARKET_RECORDS_H_

// The market's reference data as TBC records: the code table, finance data,
// base valuation data, ex-rights events, data versions and money flows that
// the market store caches one file per market and kind, and the two small
// records of the server speed test.
//
// Every record is a plain value: no thread rules of its own. Each has the
// member `doublePrecision` (not a field on the wire: reading stores the
// highest compressed-double precision met inside the record, writing uses it
// for the record's doubles), `ReadFrom`, which first resets every member to
// its default and then reads the fields by tag (a list member is replaced
// only when its field is present), and `WriteTo`, which writes the required
// fields always and the others only when they differ from their default.
// Decoding errors are the codec's exceptions (qnet::TbcDecodeException and
// its subclasses); qnet::TbcDecodeRecord turns them into a false result.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qnet {
class TbcInputStream;
class TbcOutputStream;
}  // namespace qnet

namespace data_center {

// A name a security had before.
struct FormerName {
  int8_t doublePrecision = -1;
  int64_t nameTag1 = 0;    // tag 1
  std::string formerName;  // tag 2
  int32_t nameTag3 = 0;    // tag 3

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const FormerName&) const = default;
};

// One security of a market's code table.
struct CodeInfo {
  int8_t doublePrecision = -1;
  std::string code;                     // tag 1
  int16_t tradeUnit = 0;                // tag 2
  std::string name;                     // tag 3
  int32_t volBase = 0;                  // tag 4, base volume of the volume ratio
  int8_t decimals = 0;                  // tag 5, decimals of the security's prices
  int16_t category = 0;                 // tag 6, category code of the quote server
  std::vector<FormerName> formerNames;  // tag 7
  int32_t attribute = 0;                // tag 8

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const CodeInfo&) const = default;
};

struct CodeInfoWithInt64 {
  int8_t doublePrecision = -1;
  CodeInfo info;          // tag 1
  int64_t infoInt64 = 0;  // tag 2

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const CodeInfoWithInt64&) const = default;
};

struct CodeInfoWithValue {
  int8_t doublePrecision = -1;
  CodeInfo info;          // tag 1
  int64_t infoInt64 = 0;  // tag 2
  double infoValue = 0;   // tag 3

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const CodeInfoWithValue&) const = default;
};

// A market's code table.
struct CodeTable {
  int8_t doublePrecision = -1;
  int16_t tableTag1 = 0;                              // tag 1
  int16_t tableTag2 = 0;                              // tag 2
  std::string checkCodeText;                          // tag 3
  std::vector<CodeInfo> codeInfos;                    // tag 4
  std::vector<CodeInfoWithInt64> codeInfosWithInt64;  // tag 5
  std::vector<CodeInfoWithValue> codeInfosWithValue;  // tag 6

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const CodeTable&) const = default;
};

// Finance data of one security.
struct FinanceRecord {
  // Indexes of |values|, which holds the doubles of tags 5-41 in tag order.
  enum Value {
    kTotalShares = 0,  // tag 5
    kFloatShares,
    kBShares,
    kHShares,
    kSharesPerHolder,
    kEps,  // tag 10
    kNavPerShare,
    kFinanceTag12,
    kReservePerShare,
    kUndistributedPerShare,
    kRevenueYoY,  // tag 15
    kNetProfitYoY,
    kRoe,
    kNetMargin,
    kOperatingMargin,
    kGrossMargin,  // tag 20
    kCurrentRatio,
    kDebtRatio,
    kEquityRatio,
    kRevenue,
    kOperatingCost,  // tag 25
    kInvestIncome,
    kOperatingProfit,
    kNonOperating,
    kTotalProfit,
    kNetProfit,  // tag 30
    kTotalAssets,
    kCurrentAssets,
    kFixedAssets,
    kIntangibleAssets,
    kLongTermEquityInvest,  // tag 35
    kTotalLiabilities,
    kCurrentLiabilities,
    kLongTermLiabilities,
    kNetAssets,
    kCapitalReserve,       // tag 40
    kUndistributedProfit,  // tag 41
    kValueCount
  };
  static constexpr int kFirstValueTag = 5;

  int8_t doublePrecision = -1;
  int16_t market = 0;                        // tag 1, required
  std::string code;                          // tag 2, required
  int32_t updateDate = 0;                    // tag 3
  int32_t listDate = 0;                      // tag 4
  std::array<double, kValueCount> values{};  // tags 5-41
  int64_t reportPeriod = 0;                  // tag 42
  std::string industry;                      // tag 43
  double issuePrice = 0;                     // tag 44
  int64_t version = 0;                       // tag 45
  double dynamicEps = 0;                     // tag 46

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const FinanceRecord&) const = default;
};

// Base valuation data of one security.
struct BaseInfoRecord {
  static constexpr int kBaseValueCount = 5;  // tags 13-17

  // Members are ordered by size to leave no padding (the market store holds
  // one per security); the tags give the stored order.
  std::string code;                                    // tag 2
  std::string baseText3;                               // tag 3
  double pe = 0;                                       // tag 4
  double baseValue6 = 0;                               // tag 6
  double totalMarketValue = 0;                         // tag 7
  double floatMarketValue = 0;                         // tag 8
  double pb = 0;                                       // tag 11
  std::array<double, kBaseValueCount> baseValues13{};  // tags 13-17
  int32_t baseInt12 = 0;                               // tag 12
  int16_t market = 0;                                  // tag 1
  int8_t doublePrecision = -1;
  int8_t baseChar5 = 0;   // tag 5
  int8_t baseChar9 = 0;   // tag 9
  int8_t baseChar10 = 0;  // tag 10

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const BaseInfoRecord&) const = default;
};

// One ex-rights or dividend event.
struct ExRightsItem {
  // Indexes of |values|, which holds the doubles of tags 2-10 in tag order.
  enum Value {
    kCashPer10 = 0,  // tag 2
    kBonusPer10,
    kTransferPer10,
    kRightsPer10,
    kRightsPrice,
    kPlacementPrice,
    kIssueQuantity,
    kExRightsValue9,
    kExRightsValue10,  // tag 10
    kValueCount
  };
  static constexpr int kFirstValueTag = 2;

  // Kinds of event (|changeType|).
  enum ChangeType : int32_t {
    kCashDividend = 1,      // "派息"
    kBonusShares = 2,       // "送股"
    kReserveTransfer = 3,   // "转增"
    kRightsIssue = 4,       // "配股"
    kPublicOffering = 5,    // "公开增发"
    kPrivatePlacement = 6,  // "非公开增发"
  };

  int8_t doublePrecision = -1;
  int64_t changeDate = 0;                    // tag 1, required
  std::array<double, kValueCount> values{};  // tags 2-10
  int32_t changeType = kCashDividend;        // tag 11, default 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ExRightsItem&) const = default;
};

// The display name of an event kind; "未知" for kinds it does not know.
const wchar_t* ExRightsChangeTypeName(int32_t change_type);

// The ex-rights and dividend events of one security.
struct ExRightsStock {
  int8_t doublePrecision = -1;
  int16_t market = 0;               // tag 1, required
  std::string code;                 // tag 2, required
  std::vector<ExRightsItem> items;  // tag 3
  int64_t exRightsTag4 = 0;         // tag 4

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ExRightsStock&) const = default;
};

// The latest data versions of one security.
struct DataVersionRecord {
  int8_t doublePrecision = -1;
  int16_t market = 0;              // tag 0
  std::string code;                // tag 1
  int64_t financeVersion = 0;      // tag 2, "财务数据最新版本"
  int64_t exRightsVersion = 0;     // tag 3, "权息数据最新版本"
  int64_t floatSharesVersion = 0;  // tag 4, "流通股本最新版本"

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const DataVersionRecord&) const = default;
};

// The money flow of one security over one period.
struct MoneyFlowRecord {
  static constexpr int kFlowValueCount = 10;  // tags 4-13

  int8_t doublePrecision = -1;
  int32_t period = 0;                                // tag 1
  int16_t market = 0;                                // tag 2
  std::string code;                                  // tag 3
  std::array<double, kFlowValueCount> flowValues{};  // tags 4-13

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const MoneyFlowRecord&) const = default;
};

// One historical money-flow value.
struct HisMoneyFlowRecord {
  int8_t doublePrecision = -1;
  int32_t flowKind = 0;   // tag 1
  int16_t market = 0;     // tag 2
  std::string code;       // tag 3
  int32_t tradeDate = 0;  // tag 4
  double flowValue = 0;   // tag 5

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const HisMoneyFlowRecord&) const = default;
};

// File records: a cache file holds the fields of one of these from its first
// byte on, with no surrounding struct head; in practice one field at tag 1.

struct CodeTableFile {
  int8_t doublePrecision = -1;
  CodeTable codeTable;  // tag 1; absent: an empty table

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const CodeTableFile&) const = default;
};

struct FinanceFile {
  int8_t doublePrecision = -1;
  std::vector<FinanceRecord> finances;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const FinanceFile&) const = default;
};

struct BaseInfoFile {
  int8_t doublePrecision = -1;
  std::vector<BaseInfoRecord> baseInfos;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const BaseInfoFile&) const = default;
};

struct ExRightsFile {
  int8_t doublePrecision = -1;
  std::vector<ExRightsStock> exRightsStocks;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ExRightsFile&) const = default;
};

struct DataVersionFile {
  int8_t doublePrecision = -1;
  std::vector<DataVersionRecord> versions;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const DataVersionFile&) const = default;
};

struct MoneyFlowFile {
  int8_t doublePrecision = -1;
  std::vector<MoneyFlowRecord> moneyFlows;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const MoneyFlowFile&) const = default;
};

struct HisMoneyFlowFile {
  int8_t doublePrecision = -1;
  std::vector<HisMoneyFlowRecord> hisMoneyFlows;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const HisMoneyFlowFile&) const = default;
};

// Server speed test: the arguments and results of the call "serverInfo",
// carried in the body of a qnet::RequestPacket.

struct ServerInfoParams {
  int8_t doublePrecision = -1;
  std::vector<char> paramBytes;  // tag 0, written only when not empty
  std::string paramText;         // tag 1, written only when not empty

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ServerInfoParams&) const = default;
};

struct ServerInfoReq {
  int8_t doublePrecision = -1;
  int16_t reqShort0 = -1;      // tag 0, written when not -1
  ServerInfoParams reqParams;  // tag 1, always
  int32_t reqInt2 = 0;         // tag 2, always

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ServerInfoReq&) const = default;
};

// The request body's record at tag 1: the request at tag 0.
struct ServerInfoCall {
  int8_t doublePrecision = -1;
  ServerInfoReq req;  // tag 0

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ServerInfoCall&) const = default;
};

// The request body: the call at tag 1.
struct ServerInfoRequestBody {
  int8_t doublePrecision = -1;
  ServerInfoCall call;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ServerInfoRequestBody&) const = default;
};

struct ServerInfoRsp {
  int8_t doublePrecision = -1;
  int32_t rspValue0 = 0;  // tag 0
  int32_t rspValue1 = 0;  // tag 1

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ServerInfoRsp&) const = default;
};

// The reply body: the return code at tag 0 (0: success) and the answer at
// tag 2, both required.
struct ServerInfoReply {
  int8_t doublePrecision = -1;
  int32_t returnCode = 0;  // tag 0, required
  ServerInfoRsp rsp;       // tag 2, required

  void ReadFrom(qnet::TbcInputStream& is);
  void WriteTo(qnet::TbcOutputStream& os) const;
  bool operator==(const ServerInfoReply&) const = default;
};

}  // namespace data_center

#endif  // DATACENTER_MARKET_RECORDS_H_
