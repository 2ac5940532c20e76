#include "datacenter/market_records.h"

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"

namespace data_center {

namespace {

using qnet::TbcInputStream;
using qnet::TbcOutputStream;
using PrecisionScope = qnet::TbcOutputStream::PrecisionScope;

template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {};

template <typename T>
bool IsDefault(const T& value) {
  if constexpr (std::is_arithmetic_v<T>)
    return value == 0;
  else
    return value.empty();
}

// Every record lists its fields once, in tag order, in a Fields() overload
// below; ReadFrom and WriteTo run the same list through these visitors, so
// the tags read and the tags written cannot drift apart. A field is one of
//   Required(f, tag)        must be present on reading; always written;
//   Always(f, tag)          may be absent on reading; always written;
//   Optional(f, tag)        may be absent; written unless 0 or empty;
//   Optional(f, tag, def)   may be absent, default |def|; written unless |def|;
//   OptionalRun(a, first)   each element of |a| an Optional field, at tags
//                           first, first + 1, ...

// Gives every field its default before a record is read. A list keeps its
// elements: it is replaced only when its field is present.
struct Resetter {
  template <typename T>
  static QNET_TBC_INLINE void Reset(T& f) {
    if constexpr (std::is_same_v<T, std::string>)
      f.clear();
    else if constexpr (!IsList<T>::value)
      f = T{};
  }
  template <typename T>
  QNET_TBC_INLINE void Required(T& f, uint8_t) {
    Reset(f);
  }
  template <typename T>
  QNET_TBC_INLINE void Always(T& f, uint8_t) {
    Reset(f);
  }
  template <typename T>
  QNET_TBC_INLINE void Optional(T& f, uint8_t) {
    Reset(f);
  }
  template <typename T>
  QNET_TBC_INLINE void Optional(T& f, uint8_t, std::type_identity_t<T> def) {
    f = def;
  }
  template <typename T, size_t N>
  QNET_TBC_INLINE void OptionalRun(std::array<T, N>& a, int) {
    a.fill(T{});
  }
};

QNET_TBC_INLINE void AppendCodeInfo(std::vector<CodeInfo>& list, TbcInputStream& is);

struct Reader {
  TbcInputStream& is;

  // A code table's entries are built in place from their fields.
  QNET_TBC_INLINE void Optional(std::vector<CodeInfo>& f, uint8_t tag) {
    is.ReadVectorWith(f, tag, false, [](std::vector<CodeInfo>& list, TbcInputStream& s) {
      AppendCodeInfo(list, s);
    });
  }

  template <typename T>
  QNET_TBC_INLINE void Required(T& f, uint8_t tag) {
    is.Read(f, tag, true);
  }
  template <typename T>
  QNET_TBC_INLINE void Always(T& f, uint8_t tag) {
    is.Read(f, tag, false);
  }
  template <typename T>
  QNET_TBC_INLINE void Optional(T& f, uint8_t tag) {
    is.Read(f, tag, false);
  }
  template <typename T>
  QNET_TBC_INLINE void Optional(T& f, uint8_t tag, std::type_identity_t<T>) {
    is.Read(f, tag, false);
  }
  template <typename T, size_t N>
  QNET_TBC_INLINE void OptionalRun(std::array<T, N>& a, int first) {
    for (size_t i = 0; i < N; ++i)
      is.Read(a[i], static_cast<uint8_t>(first + static_cast<int>(i)), false);
  }
};

// Reads through a TbcInOrderReader: the fast path of records decoded by the
// thousand, run before the Reader above.
struct InOrderReader {
  qnet::TbcInOrderReader& in;

  template <typename T>
  QNET_TBC_INLINE void Required(T& f, uint8_t tag) {
    in.Read(f, tag, true);
  }
  template <typename T>
  QNET_TBC_INLINE void Always(T& f, uint8_t tag) {
    in.Read(f, tag, false);
  }
  template <typename T>
  QNET_TBC_INLINE void Optional(T& f, uint8_t tag) {
    in.Read(f, tag, false);
  }
  template <typename T>
  QNET_TBC_INLINE void Optional(T& f, uint8_t tag, std::type_identity_t<T>) {
    in.Read(f, tag, false);
  }
  template <typename T, size_t N>
  QNET_TBC_INLINE void OptionalRun(std::array<T, N>& a, int first) {
    for (size_t i = 0; i < N; ++i)
      in.Read(a[i], static_cast<uint8_t>(first + static_cast<int>(i)), false);
  }
};

struct Writer {
  TbcOutputStream& os;

  template <typename T>
  QNET_TBC_INLINE void Required(const T& f, uint8_t tag) {
    os.Write(f, tag);
  }
  template <typename T>
  QNET_TBC_INLINE void Always(const T& f, uint8_t tag) {
    os.Write(f, tag);
  }
  // Most optional fields of a written record are set, so the write is laid
  // out in line.
  template <typename T>
  QNET_TBC_INLINE void Optional(const T& f, uint8_t tag) {
    if (!IsDefault(f)) [[likely]]
      os.Write(f, tag);
  }
  template <typename T>
  QNET_TBC_INLINE void Optional(const T& f, uint8_t tag, std::type_identity_t<T> def) {
    if (f != def)
      os.Write(f, tag);
  }
  template <typename T, size_t N>
  QNET_TBC_INLINE void OptionalRun(const std::array<T, N>& a, int first) {
    if constexpr (std::is_same_v<T, double>) {
      // A run of doubles makes room once and keeps the cursor in a register.
      os.WriteOptionalDoubles<N>(a.data(), static_cast<uint8_t>(first));
    } else {
      // Unrolled, every element's tag is a constant and its head is stored
      // without a test of the tag's width.
#pragma GCC unroll 64
      for (size_t i = 0; i < N; ++i)
        Optional(a[i], static_cast<uint8_t>(first + static_cast<int>(i)));
    }
  }
};

// |T| is |Record| or const |Record|: one list serves reading and writing.
template <typename T, typename Record>
concept RecordOf = std::is_same_v<std::remove_const_t<T>, Record>;

// --- Code table ------------------------------------------------------------

void Fields(RecordOf<FormerName> auto& r, auto& v) {
  v.Optional(r.nameTag1, 1);
  v.Optional(r.formerName, 2);
  v.Optional(r.nameTag3, 3);
}

void Fields(RecordOf<CodeInfo> auto& r, auto& v) {
  v.Optional(r.code, 1);
  v.Optional(r.tradeUnit, 2);
  v.Optional(r.name, 3);
  v.Optional(r.volBase, 4);
  v.Optional(r.decimals, 5);
  v.Optional(r.category, 6);
  v.Optional(r.formerNames, 7);
  v.Optional(r.attribute, 8);
}

void Fields(RecordOf<CodeInfoWithInt64> auto& r, auto& v) {
  v.Always(r.info, 1);
  v.Optional(r.infoInt64, 2);
}

void Fields(RecordOf<CodeInfoWithValue> auto& r, auto& v) {
  v.Always(r.info, 1);
  v.Optional(r.infoInt64, 2);
  v.Optional(r.infoValue, 3);
}

void Fields(RecordOf<CodeTable> auto& r, auto& v) {
  v.Optional(r.tableTag1, 1);
  v.Optional(r.tableTag2, 2);
  v.Optional(r.checkCodeText, 3);
  v.Optional(r.codeInfos, 4);
  v.Optional(r.codeInfosWithInt64, 5);
  v.Optional(r.codeInfosWithValue, 6);
}

// --- Finance and base data -------------------------------------------------

void Fields(RecordOf<FinanceRecord> auto& r, auto& v) {
  v.Required(r.market, 1);
  v.Required(r.code, 2);
  v.Optional(r.updateDate, 3);
  v.Optional(r.listDate, 4);
  v.OptionalRun(r.values, FinanceRecord::kFirstValueTag);
  v.Optional(r.reportPeriod, 42);
  v.Optional(r.industry, 43);
  v.Optional(r.issuePrice, 44);
  v.Optional(r.version, 45);
  v.Optional(r.dynamicEps, 46);
}

void Fields(RecordOf<BaseInfoRecord> auto& r, auto& v) {
  v.Optional(r.market, 1);
  v.Optional(r.code, 2);
  v.Optional(r.baseText3, 3);
  v.Optional(r.pe, 4);
  v.Optional(r.baseChar5, 5);
  v.Optional(r.baseValue6, 6);
  v.Optional(r.totalMarketValue, 7);
  v.Optional(r.floatMarketValue, 8);
  v.Optional(r.baseChar9, 9);
  v.Optional(r.baseChar10, 10);
  v.Optional(r.pb, 11);
  v.Optional(r.baseInt12, 12);
  v.OptionalRun(r.baseValues13, 13);
}

// --- Ex-rights -------------------------------------------------------------

void Fields(RecordOf<ExRightsItem> auto& r, auto& v) {
  v.Required(r.changeDate, 1);
  v.OptionalRun(r.values, ExRightsItem::kFirstValueTag);
  v.Optional(r.changeType, 11, ExRightsItem::kCashDividend);
}

void Fields(RecordOf<ExRightsStock> auto& r, auto& v) {
  v.Required(r.market, 1);
  v.Required(r.code, 2);
  v.Optional(r.items, 3);
  v.Optional(r.exRightsTag4, 4);
}

// --- Versions and money flow -----------------------------------------------

void Fields(RecordOf<DataVersionRecord> auto& r, auto& v) {
  v.Optional(r.market, 0);
  v.Optional(r.code, 1);
  v.Optional(r.financeVersion, 2);
  v.Optional(r.exRightsVersion, 3);
  v.Optional(r.floatSharesVersion, 4);
}

void Fields(RecordOf<MoneyFlowRecord> auto& r, auto& v) {
  v.Optional(r.period, 1);
  v.Optional(r.market, 2);
  v.Optional(r.code, 3);
  v.OptionalRun(r.flowValues, 4);
}

void Fields(RecordOf<HisMoneyFlowRecord> auto& r, auto& v) {
  v.Optional(r.flowKind, 1);
  v.Optional(r.market, 2);
  v.Optional(r.code, 3);
  v.Optional(r.tradeDate, 4);
  v.Optional(r.flowValue, 5);
}

// --- File records ----------------------------------------------------------

void Fields(RecordOf<CodeTableFile> auto& r, auto& v) {
  v.Always(r.codeTable, 1);
}
void Fields(RecordOf<FinanceFile> auto& r, auto& v) {
  v.Optional(r.finances, 1);
}
void Fields(RecordOf<BaseInfoFile> auto& r, auto& v) {
  v.Optional(r.baseInfos, 1);
}
void Fields(RecordOf<ExRightsFile> auto& r, auto& v) {
  v.Optional(r.exRightsStocks, 1);
}
void Fields(RecordOf<DataVersionFile> auto& r, auto& v) {
  v.Optional(r.versions, 1);
}
void Fields(RecordOf<MoneyFlowFile> auto& r, auto& v) {
  v.Optional(r.moneyFlows, 1);
}
void Fields(RecordOf<HisMoneyFlowFile> auto& r, auto& v) {
  v.Optional(r.hisMoneyFlows, 1);
}

// --- Server speed test -----------------------------------------------------

void Fields(RecordOf<ServerInfoParams> auto& r, auto& v) {
  v.Optional(r.paramBytes, 0);
  v.Optional(r.paramText, 1);
}

void Fields(RecordOf<ServerInfoReq> auto& r, auto& v) {
  v.Optional(r.reqShort0, 0, int16_t{-1});
  v.Always(r.reqParams, 1);
  v.Always(r.reqInt2, 2);
}

void Fields(RecordOf<ServerInfoCall> auto& r, auto& v) {
  v.Always(r.req, 0);
}

void Fields(RecordOf<ServerInfoRequestBody> auto& r, auto& v) {
  v.Always(r.call, 1);
}

void Fields(RecordOf<ServerInfoRsp> auto& r, auto& v) {
  v.Optional(r.rspValue0, 0);
  v.Optional(r.rspValue1, 1);
}

void Fields(RecordOf<ServerInfoReply> auto& r, auto& v) {
  v.Required(r.returnCode, 0);
  v.Required(r.rsp, 2);
}

// Every field back to its default first, then the fields by tag.
template <typename Record>
void ReadGeneral(Record& r, TbcInputStream& is) {
  Resetter reset;
  Fields(r, reset);
  Reader read{is};
  Fields(r, read);
}

template <typename Record>
void ReadRecord(Record& r, TbcInputStream& is) {
  ReadGeneral(r, is);
}

// A record read first in the order and the forms the quote server writes;
// any other form is read again from the record's first field the general
// way.
template <typename Record>
QNET_TBC_INLINE void ReadInOrderFirst(Record& r, TbcInputStream& is) {
  Resetter reset;
  Fields(r, reset);
  {
    qnet::TbcInOrderReader in(is);
    InOrderReader read{in};
    Fields(r, read);
    if (in.ok()) [[likely]] {
      in.Finish();
      return;
    }
  }
  ReadGeneral(r, is);
}

// A market's code table holds thousands of entries, and many of them former
// names.
template <>
void ReadRecord(CodeInfo& r, TbcInputStream& is) {
  ReadInOrderFirst(r, is);
}
template <>
void ReadRecord(FormerName& r, TbcInputStream& is) {
  ReadInOrderFirst(r, is);
}

// The members of a code table entry up to its former names, as the entry's
// reader finds them: the texts still in the input. The entry is built from
// these where its list puts it, its texts copied straight into its strings;
// no blank is copied in and overwritten. The tags are CodeInfo's Fields().
struct CodeInfoHead {
  qnet::TbcText code;     // tag 1
  int16_t tradeUnit = 0;  // tag 2
  qnet::TbcText name;     // tag 3
  int32_t volBase = 0;    // tag 4
  int8_t decimals = 0;    // tag 5
  int16_t category = 0;   // tag 6

  // Member by member rather than one aggregate initialiser, which the
  // compiler lays out as a clear of the whole entry before the stores; the
  // integers first, so that their stores replace the constructor's.
  QNET_TBC_INLINE operator CodeInfo() const {
    CodeInfo info;
    info.tradeUnit = tradeUnit;
    info.volBase = volBase;
    info.decimals = decimals;
    info.category = category;
    qnet::TbcText::AssignTo(code, info.code, name, info.name);
    return info;
  }
};

// Adds the code table entry at the stream's position to |list|: read in the
// order and the forms the quote server writes, the members before the
// former names into a CodeInfoHead and the rest into the entry built from
// it, so an error in the former names leaves the fields before them in the
// list as the general reader does; any other form is read again from the
// entry's first field the general way.
QNET_TBC_INLINE void AppendCodeInfo(std::vector<CodeInfo>& list, TbcInputStream& is) {
  qnet::TbcInOrderReader in(is);
  CodeInfoHead head;
  in.Read(head.code, 1, false);
  in.Read(head.tradeUnit, 2, false);
  in.Read(head.name, 3, false);
  in.Read(head.volBase, 4, false);
  in.Read(head.decimals, 5, false);
  in.Read(head.category, 6, false);
  if (!in.ok()) [[unlikely]] {
    ReadGeneral(list.emplace_back(), is);
    return;
  }
  CodeInfo& info = list.emplace_back(head);
  in.Read(info.formerNames, 7, false);
  in.Read(info.attribute, 8, false);
  if (in.ok()) [[likely]] {
    in.Finish();
    return;
  }
  ReadGeneral(info, is);
}

// The record's doubles use its own precision.
template <typename Record>
void WriteRecord(const Record& r, TbcOutputStream& os) {
  PrecisionScope scope(os, r.doublePrecision);
  Writer write{os};
  Fields(r, write);
}

}  // namespace

#define DEFINE_RECORD_IO(Record)                    \
  void Record::ReadFrom(TbcInputStream& is) {       \
    ReadRecord(*this, is);                          \
  }                                                 \
  void Record::WriteTo(TbcOutputStream& os) const { \
    WriteRecord(*this, os);                         \
  }

DEFINE_RECORD_IO(FormerName)
DEFINE_RECORD_IO(CodeInfo)
DEFINE_RECORD_IO(CodeInfoWithInt64)
DEFINE_RECORD_IO(CodeInfoWithValue)
DEFINE_RECORD_IO(CodeTable)
DEFINE_RECORD_IO(FinanceRecord)
DEFINE_RECORD_IO(BaseInfoRecord)
DEFINE_RECORD_IO(ExRightsItem)
DEFINE_RECORD_IO(ExRightsStock)
DEFINE_RECORD_IO(DataVersionRecord)
DEFINE_RECORD_IO(MoneyFlowRecord)
DEFINE_RECORD_IO(HisMoneyFlowRecord)
DEFINE_RECORD_IO(CodeTableFile)
DEFINE_RECORD_IO(FinanceFile)
DEFINE_RECORD_IO(BaseInfoFile)
DEFINE_RECORD_IO(ExRightsFile)
DEFINE_RECORD_IO(DataVersionFile)
DEFINE_RECORD_IO(MoneyFlowFile)
DEFINE_RECORD_IO(HisMoneyFlowFile)
DEFINE_RECORD_IO(ServerInfoParams)
DEFINE_RECORD_IO(ServerInfoReq)
DEFINE_RECORD_IO(ServerInfoCall)
DEFINE_RECORD_IO(ServerInfoRequestBody)
DEFINE_RECORD_IO(ServerInfoRsp)
DEFINE_RECORD_IO(ServerInfoReply)

#undef DEFINE_RECORD_IO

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

}  // namespace data_center
