/*
 * Checks the market records in both directions: records are written and read back, and byte
 * sequences laid out by hand are decoded and compared field by field. Encode and Decode wrap the
 * stream classes, and the Make functions supply filled records. Two tests hold a record's own
 * reader against a plain reader defined here, over regular and broken input alike. The rest pin
 * down defaults, required fields, kept precision and exact error texts. The tests share no mutable
 * state and can run in any order.
 */
#include "datacenter/market_records.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qnet/tbc_exception.h"
#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"

namespace data_center {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the record's fields alone, with no begin or end mark around them; this is the form
// TbcDecodeRecord takes as a whole input.
template <typename T>
std::string Encode(const T& record) {
  qnet::TbcOutputStream os;
  record.WriteTo(os);
  return os.ToString();
}

// A failed decode is reported through EXPECT, so the test goes on with whatever was read. Tests
// that expect a failure call TbcDecodeRecord themselves.
template <typename T>
T Decode(const std::string& bytes) {
  T record;
  std::string error;
  EXPECT_TRUE(qnet::TbcDecodeRecord(bytes.data(), bytes.size(), &record, &error)) << error;
  return record;
}

// Built from the iterator range, so zero bytes inside the data are kept.
std::string FromBytes(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Every member set to a value that differs from its default, so every field
// goes over the wire.
CodeInfo MakeCodeInfo(int i) {
  CodeInfo info;
  // The index goes into the code and volBase, which keeps the entries of one table apart: 2 gives
  // 600002 and 123458.
  info.code = "60000" + std::to_string(i);
  info.tradeUnit = 100;
  info.name = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0";  // GBK
  info.volBase = 123456 + i;
  info.decimals = 2;
  info.category = 1;
  // The second entry forces wider integers: 1 << 40 does not fit 32 bits and -70000 does not fit
  // 16.
  info.formerNames = {{-1, 20010101, "\xB9\xC9\xB7\xDD", 7}, {-1, int64_t{1} << 40, "x", -70000}};
  info.attribute = 0x7FFFFFFF;
  return info;
}

// Gives each of the three lists at least one entry, with indexes 0 to 3, so an entry that lands in
// the wrong list makes the comparison fail.
CodeTableFile MakeCodeTableFile() {
  CodeTableFile file;
  file.codeTable.tableTag1 = 1;
  file.codeTable.tableTag2 = 1;
  file.codeTable.checkCodeText = "abc123";
  file.codeTable.codeInfos = {MakeCodeInfo(0), MakeCodeInfo(1)};
  file.codeTable.codeInfosWithInt64 = {{-1, MakeCodeInfo(2), -5}};
  file.codeTable.codeInfosWithValue = {{-1, MakeCodeInfo(3), 9, 1.25}};
  return file;
}

// Precision -1 makes the doubles go out in their plain form; 0 or more selects the compressed form
// with that many decimals.
FinanceRecord MakeFinance(int8_t precision) {
  FinanceRecord r;
  r.doublePrecision = precision;
  r.market = 1;
  r.code = "600000";
  r.updateDate = 20240331;
  r.listDate = 19991110;
  // Runs from -18.5 in steps of 1.5 and never hits 0, since 20 is not a multiple of 1.5. One
  // decimal is enough for each value, so compression at precision 4 loses nothing.
  for (int i = 0; i < FinanceRecord::kValueCount; ++i)
    r.values[i] = (i + 1) * 1.5 - 20;
  r.reportPeriod = 20231231;
  r.industry = "bank";
  r.issuePrice = 10.25;
  // Larger than 32 bits can hold, so a reader or writer that narrows the version is caught.
  r.version = 9876543210LL;
  r.dynamicEps = -0.125;
  return r;
}

// The numbers all differ, so two fields mixed up between writer and reader make the records
// unequal.
BaseInfoRecord MakeBaseInfo() {
  BaseInfoRecord r;
  r.market = 2;
  r.code = "000001";
  r.baseText3 = "t";
  r.pe = 5.5;
  r.baseChar5 = 3;
  r.baseValue6 = 6.5;
  r.totalMarketValue = 2.5e11;
  r.floatMarketValue = 1.5e11;
  r.baseChar9 = -9;
  r.baseChar10 = 10;
  r.pb = 0.75;
  r.baseInt12 = 12;
  r.baseValues13 = {13.5, 14.5, 15.5, 16.5, 17.5};
  return r;
}

ExRightsStock MakeExRights() {
  ExRightsStock s;
  s.market = 1;
  s.code = "600000";
  // Sets a date and one value and leaves the type at its default, so this event also covers fields
  // that are absent from the bytes.
  ExRightsItem cash;
  cash.changeDate = 20230712;
  cash.values[ExRightsItem::kCashPer10] = 3.2;
  ExRightsItem all;
  all.changeDate = 20220101;
  for (int i = 0; i < ExRightsItem::kValueCount; ++i)
    all.values[i] = i + 0.5;
  // A type other than the default, because the default one is not written at all.
  all.changeType = ExRightsItem::kPrivatePlacement;
  s.items = {cash, all};
  s.exRightsTag4 = 44;
  return s;
}

// Equality after a round trip shows that writer and reader agree with each other, not that the
// bytes are right; the tests with fixed bytes further down cover that.
TEST(MarketRecordsTest, EveryRecordRoundTrips) {
  {
    SCOPED_TRACE("CodeTableFile");
    CodeTableFile file = MakeCodeTableFile();
    EXPECT_EQ(file, Decode<CodeTableFile>(Encode(file)));
  }
  {
    SCOPED_TRACE("FinanceFile");
    FinanceFile file;
    file.finances = {MakeFinance(-1), MakeFinance(-1)};
    file.finances[1].code = "600001";
    EXPECT_EQ(file, Decode<FinanceFile>(Encode(file)));
  }
  {
    SCOPED_TRACE("BaseInfoFile");
    BaseInfoFile file;
    // The second record is left at its defaults, so that a nearly empty element is read back
    // between the marks of a list.
    file.baseInfos = {MakeBaseInfo(), BaseInfoRecord()};
    EXPECT_EQ(file, Decode<BaseInfoFile>(Encode(file)));
  }
  {
    SCOPED_TRACE("ExRightsFile");
    ExRightsFile file;
    file.exRightsStocks = {MakeExRights()};
    EXPECT_EQ(file, Decode<ExRightsFile>(Encode(file)));
  }
  {
    SCOPED_TRACE("DataVersionFile");
    DataVersionFile file;
    // The second entry holds nothing but defaults and has to come back as an element all the same,
    // or the list would shrink.
    file.versions = {{-1, 1, "600000", 3, 4, 5}, {-1, 0, "", 0, 0, 0}};
    EXPECT_EQ(file, Decode<DataVersionFile>(Encode(file)));
  }
  {
    SCOPED_TRACE("MoneyFlowFile");
    MoneyFlowFile file;
    MoneyFlowRecord r;
    r.period = 288;
    r.market = 1;
    r.code = "600000";
    for (int i = 0; i < MoneyFlowRecord::kFlowValueCount; ++i)
      r.flowValues[i] = -1e9 + i;
    file.moneyFlows = {r};
    EXPECT_EQ(file, Decode<MoneyFlowFile>(Encode(file)));
  }
  {
    SCOPED_TRACE("HisMoneyFlowFile");
    HisMoneyFlowFile file;
    file.hisMoneyFlows = {{-1, 8192, 2, "000001", 20240102, 123.5},
                          {-1, 20480, 1, "600000", 20240103, -7.0}};
    EXPECT_EQ(file, Decode<HisMoneyFlowFile>(Encode(file)));
  }
  {
    SCOPED_TRACE("ServerInfoRequestBody");
    ServerInfoRequestBody body;
    body.call.req.reqShort0 = 5;
    body.call.req.reqParams.paramBytes = {1, 2};
    body.call.req.reqParams.paramText = "p";
    body.call.req.reqInt2 = 77777;
    EXPECT_EQ(body, Decode<ServerInfoRequestBody>(Encode(body)));
    // The defaults are worth their own check because reqShort0 starts at -1: reading an absent
    // field as 0 would show up here.
    EXPECT_EQ(ServerInfoRequestBody(),
              Decode<ServerInfoRequestBody>(Encode(ServerInfoRequestBody())));
  }
  {
    SCOPED_TRACE("ServerInfoReply");
    ServerInfoReply reply;
    // The reader requires the return code, so even a 0 has to be written.
    reply.returnCode = 0;
    reply.rsp.rspValue0 = 1500;
    reply.rsp.rspValue1 = -3;
    EXPECT_EQ(reply, Decode<ServerInfoReply>(Encode(reply)));
  }
}

// A cache file written by hand from the field layout, with a field the
// record does not know inside the security.
TEST(MarketRecordsTest, CodeTableFileFromBytes) {
  // The upper half of a head byte is the tag and the lower half the type: 0x36 is tag 3 with type
  // 6, a text with a one-byte length. When the upper half is 0xF the tag follows in a byte of its
  // own, so 0xF6 0x30 is a text at tag 48.
  const Bytes data = {
      0x1A,                                          // tag 1: the code table
      0x10, 0x01,                                    //   tableTag1 = 1
      0x36, 0x02, 'a',  'b',                         //   checkCodeText
      0x49, 0x00, 0x01,                              //   codeInfos, 1 element
      0x0A,                                          //   element
      0x16, 0x06, '6',  '0',  '0',  '0',  '0', '0',  //     code
      0x20, 0x64,                                    //     tradeUnit = 100
      0x36, 0x04, 0xC6, 0xD6, 0xB7, 0xA2,            //     name (GBK)
      0x50, 0x02,                                    //     decimals = 2
      0x79, 0x00, 0x01, 0x0A,                        //     formerNames, 1 element
      0x1C, 0x26, 0x01, 'o',  0x0B,                  //       (tag 1 zero), name
      0xF6, 0x30, 0x00,                              //     unknown tag 48
      0x0B,                                          //   end of element
      0x0B,                                          // end of table
  };
  CodeTableFile file = Decode<CodeTableFile>(FromBytes(data));
  const CodeTable& table = file.codeTable;
  EXPECT_EQ(1, table.tableTag1);
  EXPECT_EQ("ab", table.checkCodeText);
  ASSERT_EQ(1u, table.codeInfos.size());
  const CodeInfo& info = table.codeInfos[0];
  EXPECT_EQ("600000", info.code);
  EXPECT_EQ(100, info.tradeUnit);
  EXPECT_EQ("\xC6\xD6\xB7\xA2", info.name);
  EXPECT_EQ(2, info.decimals);
  // volBase is not in the bytes and takes its default.
  EXPECT_EQ(0, info.volBase);
  // The list stands before the unknown field, which has to be skipped by its exact length for the
  // end marks behind it to be found.
  ASSERT_EQ(1u, info.formerNames.size());
  EXPECT_EQ("o", info.formerNames[0].formerName);
}

// A code table entry read field by field through the stream's general
// operations, and a table of such entries: the entry's own reader takes a
// faster way for the usual form and must agree with these on every input.
struct GeneralCodeInfo {
  int8_t doublePrecision = -1;
  CodeInfo info;
  // Resets the plain fields first, since an optional read leaves an absent field untouched.
  // formerNames is not cleared, because an absent list keeps its elements. The tags are asked for
  // in ascending order, the order in which they are expected in the input.
  void ReadFrom(qnet::TbcInputStream& is) {
    info.code.clear();
    info.name.clear();
    info.tradeUnit = 0;
    info.volBase = 0;
    info.decimals = 0;
    info.category = 0;
    info.attribute = 0;
    is.Read(info.code, 1, false);
    is.Read(info.tradeUnit, 2, false);
    is.Read(info.name, 3, false);
    is.Read(info.volBase, 4, false);
    is.Read(info.decimals, 5, false);
    is.Read(info.category, 6, false);
    is.Read(info.formerNames, 7, false);
    is.Read(info.attribute, 8, false);
  }
};
struct GeneralCodeTable {
  int8_t doublePrecision = -1;
  std::vector<GeneralCodeInfo> infos;
  // Reads just the list at tag 4, the one the test fills; other fields of the table are passed
  // over.
  void ReadFrom(qnet::TbcInputStream& is) { is.Read(infos, 4, false); }
};
struct GeneralCodeTableFile {
  int8_t doublePrecision = -1;
  GeneralCodeTable table;
  void ReadFrom(qnet::TbcInputStream& is) { is.Read(table, 1, false); }
};

// For each input both readers must agree on success or failure, on the error text and on the
// resulting record. A change to the entry's own reader that treats an unusual form differently
// fails here.
TEST(MarketRecordsTest, CodeInfoReadsEveryFormLikeTheGeneralReader) {
  const Bytes kCode = {0x16, 0x06, '6', '0', '0', '0', '0', '0'};
  const Bytes kName = {0x36, 0x04, 0xC6, 0xD6, 0xB7, 0xA2};
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
      all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // A list with one former name in it. Entries with such a list are tried with further fields
  // behind it, so reading has to go on correctly after the list.
  const Bytes kFormer = {0x79, 0x00, 0x01, 0x0A, 0x11, 0x07, 0x26, 0x01, 'x', 0x0B};
  // Gives a text at tag 3 with a one-byte length and letters from a upwards, so a byte lost or
  // moved in copying is noticed. Lengths 15, 16 and 20 are used below.
  auto name_of = [](int length) {
    Bytes name = {0x36, static_cast<uint8_t>(length)};
    for (int i = 0; i < length; ++i)
      name.push_back(static_cast<uint8_t>('a' + i));
    return name;
  };
  const Bytes long_name = name_of(20);
  struct Case {
    const char* label;
    // Kept without begin and end marks, so the same bytes can serve as a whole input and as an
    // element of a table.
    Bytes fields;  // of one entry
  };
  // The usual form has to stay first, because the end of this test reads kCases[0] by its
  // position. A new form of input belongs in this list with a label of its own.
  const Case kCases[] = {
      {"usual form", cat({kCode,
                          {0x20, 0x64},
                          kName,
                          {0x42, 0x00, 0x01, 0xE2, 0x40},
                          {0x50, 0x02},
                          {0x60, 0x03},
                          {0x80, 0x05}})},
      {"zeros left out", cat({kCode, kName, {0x50, 0x02}})},
      {"nothing", {}},
      {"Zero type", cat({kCode, {0x2C}, kName, {0x4C, 0x8C}})},
      {"wider forms", cat({kCode,
                           {0x21, 0x03, 0xE8},
                           kName,
                           {0x41, 0x80, 0x00},
                           {0x61, 0x01, 0x00},
                           {0x82, 0x7F, 0xFF, 0xFF, 0xFF}})},
      {"negative values", cat({{0x20, 0x9C}, {0x41, 0xFF, 0x38}, {0x80, 0xFF}})},
      {"former names", cat({kCode, kName, kFormer, {0x80, 0x05}})},
      {"long name", cat({kCode, long_name, {0x50, 0x02}})},
      {"fifteen-byte name", cat({kCode, name_of(15), {0x50, 0x02}})},
      {"sixteen-byte name", cat({kCode, name_of(16), {0x50, 0x02}})},
      {"long code and long name", cat({{0x16, 17}, Bytes(17, '7'), long_name, {0x80, 0x05}})},
      {"record end with a tag", cat({kCode, {0x2B}, kName})},
      {"name at the end of the input", cat({kCode, {0x36, 0x03, 'a', 'b', 'c'}})},
      {"empty texts", {0x16, 0x00, 0x36, 0x00, 0x50, 0x02}},
      {"name in the four-byte form",
       cat({kCode, {0x37, 0x00, 0x00, 0x00, 0x02, 'n', 'm'}, {0x50, 0x02}})},
      {"two-byte head", cat({kCode, kName, {0xF0, 0x05, 0x02}, {0x80, 0x05}})},
      {"two-byte head after former names", cat({kCode, kName, kFormer, {0xF0, 0x08, 0x05}})},
      {"unknown tag 0 first", cat({{0x00, 0x07}, kCode, kName})},
      {"repeated tag is skipped", cat({kCode, kName, {0x36, 0x01, 'z'}, {0x50, 0x02}})},
      {"unknown list before the attribute",
       cat({kCode, {0x79, 0x00, 0x01, 0x00, 0x05}, {0x80, 0x05}})},
      {"record end in the middle", cat({kCode, {0x0B}, kName})},
      {"Int32 in a Short member", cat({kCode, {0x22, 0x00, 0x01, 0x00, 0x00}})},
      {"Int64 in an Int32 member", cat({kCode, {0x43, 0, 0, 0, 0, 0, 0, 0, 1}})},
      {"text in an integer member", cat({kCode, {0x26, 0x01, 'x'}})},
      {"integer in a text member", {0x10, 0x05}},
      {"double in a text member", {0x1E, 0x20}},
      {"text past the end", {0x16, 0x09, '6', '0', '0'}},
      {"text length past the end", {0x16}},
      {"integer past the end", cat({kCode, {0x42, 0x00, 0x01}})},
      {"broken former names", cat({kCode, {0x79, 0x00, 0x02, 0x0A, 0x0B}})},
      {"broken field after former names", cat({kCode, kFormer, {0x82, 0x00}})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The entry as a whole input; then followed by a field the entry does
    // not know, long enough that no known field is near the input's end.
    Bytes unknown = {0x96, 40};
    // Two bytes of head and length plus 40 characters make 42. The text sits at tag 9, one above
    // the last tag of an entry.
    unknown.resize(42, 'u');
    // A reader may act differently close to the end of the input, so each entry is tried both with
    // and without bytes behind it.
    for (const Bytes& after : {Bytes(), unknown}) {
      SCOPED_TRACE(after.empty() ? "entry at the end" : "entry before more data");
      Bytes fields = c.fields;
      fields.insert(fields.end(), after.begin(), after.end());
      CodeInfo info;
      GeneralCodeInfo general;
      // Both error texts start out the same, so they also match when neither call writes one.
      std::string error = "none";
      std::string general_error = "none";
      const char* data = reinterpret_cast<const char*>(fields.data());
      EXPECT_EQ(qnet::TbcDecodeRecord(data, fields.size(), &general, &general_error),
                qnet::TbcDecodeRecord(data, fields.size(), &info, &error));
      EXPECT_EQ(general_error, error);
      // Compared after failures too: the two readers must have stored the same fields before they
      // gave up.
      EXPECT_EQ(general.info, info);
    }
    // The entry in a table, between a list head and the table's end; with a
    // second entry behind it that must be found where the first one ends.
    // Then the same table followed by a field the file record does not know,
    // long enough that no field of the entries is near the input's end.
    Bytes trailer = {0x26, 40};
    // Again 42 bytes in all, this time a text at tag 2 of the file record, which knows only tag 1.
    trailer.resize(42, 'p');
    for (const Bytes& after : {Bytes(), trailer}) {
      SCOPED_TRACE(after.empty() ? "table at the end" : "table before more data");
      // Opens the table at tag 1, then the list at tag 4 with a count of 2, then the first entry.
      Bytes file = {0x1A, 0x49, 0x00, 0x02, 0x0A};
      file.insert(file.end(), c.fields.begin(), c.fields.end());
      // Closes the first entry and adds a second with code 9 and decimals 3, then closes that
      // entry and the table. If the first entry is left at a wrong position, the second is
      // misread.
      file.insert(file.end(), {0x0B, 0x0A, 0x16, 0x01, '9', 0x50, 0x03, 0x0B, 0x0B});
      file.insert(file.end(), after.begin(), after.end());
      CodeTableFile table;
      GeneralCodeTableFile general;
      std::string error = "none";
      std::string general_error = "none";
      const char* data = reinterpret_cast<const char*>(file.data());
      EXPECT_EQ(qnet::TbcDecodeRecord(data, file.size(), &general, &general_error),
                qnet::TbcDecodeRecord(data, file.size(), &table, &error));
      EXPECT_EQ(general_error, error);
      // Stops the test on a difference, because the loop below indexes both lists with one
      // counter.
      ASSERT_EQ(general.table.infos.size(), table.codeTable.codeInfos.size());
      for (size_t i = 0; i < general.table.infos.size(); ++i)
        EXPECT_EQ(general.table.infos[i].info, table.codeTable.codeInfos[i]);
    }
  }
  // The usual form is read right, not only alike.
  const Bytes usual = kCases[0].fields;
  // The expected numbers here are written out by hand, so a mistake that both readers share would
  // still be found.
  const CodeInfo info = Decode<CodeInfo>(FromBytes(usual));
  EXPECT_EQ("600000", info.code);
  EXPECT_EQ(100, info.tradeUnit);
  EXPECT_EQ("\xC6\xD6\xB7\xA2", info.name);
  // Four bytes with the highest first: 0x0001E240 is 123456.
  EXPECT_EQ(123456, info.volBase);
  EXPECT_EQ(2, info.decimals);
  EXPECT_EQ(3, info.category);
  EXPECT_EQ(5, info.attribute);
}

// A former name read field by field through the stream's general
// operations: the record's own reader takes a faster way for the usual form
// and must agree with this on every input.
TEST(MarketRecordsTest, FormerNameReadsEveryFormLikeTheGeneralReader) {
  // Plays the part of GeneralCodeInfo for a single former name: fields are reset, then read by
  // ascending tag, each one optional.
  struct GeneralFormerName {
    int8_t doublePrecision = -1;
    FormerName name;
    void ReadFrom(qnet::TbcInputStream& is) {
      name.nameTag1 = 0;
      name.formerName.clear();
      name.nameTag3 = 0;
      is.Read(name.nameTag1, 1, false);
      is.Read(name.formerName, 2, false);
      is.Read(name.nameTag3, 3, false);
    }
  };
  // The rows vary the integer widths, the order of the fields and the length of the input. The
  // fifth has tag 2 before tag 1, the eighth announces three characters and holds one, and the
  // last is empty.
  const Bytes kCases[] = {
      {0x12, 0x01, 0x33, 0xE2, 0x85, 0x26, 0x04, 0xB9, 0xC9, 0xB7, 0xDD, 0x30, 0x01},
      {0x1C, 0x26, 0x01, 'o'},
      {0x13, 0, 0, 0, 0, 0, 0, 0, 9, 0x32, 0x7F, 0, 0, 0},
      {0x10, 0xFF, 0x27, 0, 0, 0, 1, 'x', 0x30, 0x02},
      {0x26, 0x01, 'o', 0x10, 0x05},
      {0x33, 0, 0, 0, 0, 0, 0, 0, 1},
      {0xF0, 0x01, 0x05, 0x26, 0x01, 'o'},
      {0x26, 0x03, 'o'},
      {},
  };
  Bytes unknown = {0x96, 40};
  unknown.resize(42, 'u');
  for (const Bytes& c : kCases) {
    // The extra field changes what some rows mean: the text that is cut off after one character
    // now takes its other two bytes from the field behind it.
    for (const Bytes& after : {Bytes(), unknown}) {
      Bytes fields = c;
      fields.insert(fields.end(), after.begin(), after.end());
      // The rows have no labels, so the bytes themselves identify a failing case.
      SCOPED_TRACE(::testing::PrintToString(fields));
      FormerName name;
      GeneralFormerName general;
      std::string error = "none";
      std::string general_error = "none";
      const char* data = reinterpret_cast<const char*>(fields.data());
      EXPECT_EQ(qnet::TbcDecodeRecord(data, fields.size(), &general, &general_error),
                qnet::TbcDecodeRecord(data, fields.size(), &name, &error));
      EXPECT_EQ(general_error, error);
      EXPECT_EQ(general.name.nameTag1, name.nameTag1);
      EXPECT_EQ(general.name.formerName, name.formerName);
      EXPECT_EQ(general.name.nameTag3, name.nameTag3);
    }
  }
}

TEST(MarketRecordsTest, CodeTableFileWithoutTableIsEmpty) {
  // Starts from a filled table, so the test shows that old content is removed. An absent table is
  // replaced as a whole, its lists included, unlike an absent list inside a record that is read.
  CodeTableFile file = MakeCodeTableFile();
  const Bytes data = {0x20, 0x01};  // only an unknown tag 2
  ASSERT_TRUE(
      qnet::TbcDecodeRecord(reinterpret_cast<const char*>(data.data()), data.size(), &file));
  EXPECT_EQ(CodeTable(), file.codeTable);
  // An input of no bytes at all is valid as well and gives an empty file.
  EXPECT_EQ(CodeTableFile(), Decode<CodeTableFile>(std::string()));
}

TEST(MarketRecordsTest, ExRightsItemWithoutTypeIsCashDividend) {
  // changeDate 1, cashPer10 compressed (precision 0, mantissa 2), no tag 11.
  const Bytes data = {0x10, 0x01, 0x2E, 0x01, 0x02};
  ExRightsItem item;
  // A value other than the default, so the check below proves that reading resets the type.
  item.changeType = 4;
  ASSERT_TRUE(
      qnet::TbcDecodeRecord(reinterpret_cast<const char*>(data.data()), data.size(), &item));
  EXPECT_EQ(ExRightsItem::kCashDividend, item.changeType);
  EXPECT_EQ(1, item.changeDate);
  // Mantissa 2 with precision 0 means no decimal places, hence 2.0.
  EXPECT_EQ(2.0, item.values[ExRightsItem::kCashPer10]);
  // The record takes over the precision found in the bytes. That is why writing it again gives the
  // same compressed form and the same five bytes.
  EXPECT_EQ(0, item.doublePrecision);
  // The default type is not written.
  EXPECT_EQ(FromBytes({0x10, 0x01, 0x2E, 0x01, 0x02}), Encode(item));
}

// Reading into a used record gives every absent field its default, the
// ones with a default of their own included; a list keeps its elements
// unless its field is present.
TEST(MarketRecordsTest, ReadingResetsAbsentFieldsButNotAbsentLists) {
  CodeInfo info = MakeCodeInfo(1);
  // No field of an entry is required, so an empty input is accepted.
  ASSERT_TRUE(qnet::TbcDecodeRecord("", 0, &info));
  CodeInfo expected;
  // The list is absent from the input, so the former names from before the read are still
  // expected.
  expected.formerNames = MakeCodeInfo(1).formerNames;
  // Copied from the result, so this comparison makes no statement about the precision.
  expected.doublePrecision = info.doublePrecision;
  EXPECT_EQ(expected, info);

  ServerInfoReq req;
  req.reqShort0 = 5;
  req.reqParams.paramText = "x";
  req.reqInt2 = 9;
  ASSERT_TRUE(qnet::TbcDecodeRecord("", 0, &req));
  // The default of this field is -1, not 0.
  EXPECT_EQ(-1, req.reqShort0);
  EXPECT_EQ("", req.reqParams.paramText);
  EXPECT_EQ(0, req.reqInt2);

  FinanceRecord finance = MakeFinance(2);
  // Market and code are the two required fields; without them the read below would fail instead of
  // resetting the rest.
  const std::string only_required = Encode(FinanceRecord{-1, 1, "600000"});
  ASSERT_TRUE(qnet::TbcDecodeRecord(only_required.data(), only_required.size(), &finance));
  // The precision is again taken from the result, and all other fields must be back at their
  // defaults.
  FinanceRecord bare{finance.doublePrecision, 1, "600000"};
  EXPECT_EQ(bare, finance);
}

TEST(MarketRecordsTest, ExRightsItemWithoutDateFailsTheFile) {
  ExRightsFile file;
  // The first event has the date 20230712, whose bytes are searched for below.
  file.exRightsStocks = {MakeExRights()};
  std::string bytes = Encode(file);
  // Remove the change date of the first event: it is the only Int32 field
  // holding 20230712 (0x0134B238).
  const std::string date("\x12\x01\x34\xB2\x38", 5);
  size_t at = bytes.find(date);
  ASSERT_NE(std::string::npos, at);
  // Records are closed by an end mark and carry no byte length, so five bytes can be cut out
  // without adjusting anything around them. What remains is well formed and lacks just the date.
  bytes.erase(at, date.size());
  ExRightsFile back;
  std::string error;
  // A single event without its date makes the whole file fail, not merely that event.
  EXPECT_FALSE(qnet::TbcDecodeRecord(bytes.data(), bytes.size(), &back, &error));
  EXPECT_EQ("require field not exist, tag: 1", error);
}

TEST(MarketRecordsTest, RequiredMarketAndCode) {
  FinanceFile finance;
  // A default record: market 0 takes one byte, 0x1C, and the empty code takes two, 0x26 0x00.
  finance.finances = {FinanceRecord()};
  // Required fields are written even at their defaults.
  EXPECT_EQ(FromBytes({0x19, 0x00, 0x01, 0x0A, 0x1C, 0x26, 0x00, 0x0B}), Encode(finance));
  // The same record without the two bytes of the code, so the market is found and tag 2 is the
  // first field missing.
  const Bytes no_code = {0x19, 0x00, 0x01, 0x0A, 0x1C, 0x0B};
  FinanceFile back;
  std::string error;
  EXPECT_FALSE(qnet::TbcDecodeRecord(reinterpret_cast<const char*>(no_code.data()), no_code.size(),
                                     &back, &error));
  EXPECT_EQ("require field not exist, tag: 2", error);

  // The same bytes serve for this file type too: it also has its list at tag 1, with market and
  // code at tags 1 and 2 of the element.
  ExRightsFile ex;
  EXPECT_FALSE(qnet::TbcDecodeRecord(reinterpret_cast<const char*>(no_code.data()), no_code.size(),
                                     &ex, &error));
  EXPECT_EQ("require field not exist, tag: 2", error);
}

TEST(MarketRecordsTest, FinancePrecisionIsKeptAndReused) {
  FinanceFile file;
  file.finances = {MakeFinance(4)};
  std::string bytes = Encode(file);
  FinanceFile back = Decode<FinanceFile>(bytes);
  ASSERT_EQ(1u, back.finances.size());
  // The precision comes out of the compressed doubles themselves and is kept in the record for the
  // next write.
  EXPECT_EQ(4, back.finances[0].doublePrecision);
  EXPECT_EQ(file, back);
  // Written back, every double again uses precision 4: the bytes match.
  EXPECT_EQ(bytes, Encode(back));
  // The compressed forms are much shorter than plain doubles would be.
  FinanceFile plain = file;
  // -1 switches to plain doubles, which gives the longer encoding to compare with.
  plain.finances[0].doublePrecision = -1;
  EXPECT_LT(bytes.size(), Encode(plain).size());
}

TEST(MarketRecordsTest, DataVersionWritesOnlySetMembers) {
  DataVersionFile file;
  // Of all the members only the one with value 7 differs from its default, so the element consists
  // of that field alone, the bytes 0x30 0x07 between its begin and end marks.
  file.versions = {{-1, 0, "", 0, 7, 0}};
  EXPECT_EQ(FromBytes({0x19, 0x00, 0x01, 0x0A, 0x30, 0x07, 0x0B}), Encode(file));
}

// A field equal to its default is not always left out: reqShort0 is missing from these bytes,
// while reqInt2 is written even at 0.
TEST(MarketRecordsTest, ServerInfoRequestBytes) {
  // reqShort0 -1 and empty parameters: the tag-1 head, the tag-0 head, the
  // parameters' head and its end, reqInt2 at tag 2, two ends.
  EXPECT_EQ(FromBytes({0x1A, 0x0A, 0x1A, 0x0B, 0x2C, 0x0B, 0x0B}), Encode(ServerInfoRequestBody()));
}

TEST(MarketRecordsTest, ServerInfoReplyNeedsCodeAndAnswer) {
  struct Case {
    const char* label;
    Bytes data;
    const char* error;
  };
  // In the second case 0x0C is a return code of 0 at tag 0. It counts as present, so the complaint
  // is about the answer at tag 2.
  const Case kCases[] = {
      {"no return code", {0x2A, 0x0B}, "require field not exist, tag: 0 headType: 1, headTag: 1"},
      {"no answer", {0x0C}, "require field not exist, tag: 2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ServerInfoReply reply;
    std::string error;
    EXPECT_FALSE(qnet::TbcDecodeRecord(reinterpret_cast<const char*>(c.data.data()), c.data.size(),
                                       &reply, &error));
    EXPECT_EQ(c.error, error);
  }
  // A return code of 5, then an answer that starts with its tag 1. Tag 0 of the answer is absent.
  const Bytes ok = {0x00, 0x05, 0x2A, 0x10, 0x01, 0x2C, 0x0B};
  ServerInfoReply reply = Decode<ServerInfoReply>(FromBytes(ok));
  EXPECT_EQ(5, reply.returnCode);
  // Within the answer a missing value is no error and reads as 0.
  EXPECT_EQ(0, reply.rsp.rspValue0);
  EXPECT_EQ(1, reply.rsp.rspValue1);
}

TEST(MarketRecordsTest, ListCountLargerThanFileIsRejected) {
  // The count is the Int32 0x00100000, which is 1048576, in an input of eight bytes. It has to be
  // rejected before any elements are made, or a tiny file could ask for a huge list.
  const Bytes data = {0x19, 0x02, 0x00, 0x10, 0x00, 0x00, 0x0A, 0x0B};
  FinanceFile file;
  std::string error;
  EXPECT_FALSE(qnet::TbcDecodeRecord(reinterpret_cast<const char*>(data.data()), data.size(), &file,
                                     &error));
  EXPECT_EQ("invalid size, tag: 1, type: 9, size: 1048576, headTag: 1", error);
}

// The types with a name run from 1 to 6. The values just outside, 0 and 7, share one fallback text
// instead of giving a null pointer.
TEST(MarketRecordsTest, ChangeTypeNames) {
  EXPECT_STREQ(L"派息", ExRightsChangeTypeName(1));
  EXPECT_STREQ(L"非公开增发", ExRightsChangeTypeName(6));
  EXPECT_STREQ(L"未知", ExRightsChangeTypeName(0));
  EXPECT_STREQ(L"未知", ExRightsChangeTypeName(7));
}

}  // namespace
}  // namespace data_center
