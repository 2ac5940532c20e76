// The formula-function table and its registration: the records equal
// tests/data/descriptors.csv row by row, and the facts of the table hold on
// their own (counts per category and class, drawing rows, argument bounds,
// zero padding, the terminator, handler sharing). Registration hands over
// the 325 records in order with one message buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "calc_plugin/descriptor_table.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/tests/harness/table_csv.h"
#include "calc_plugin/tests/test_util.h"
#include "platform/sysapi/encoding.h"

namespace extcalc::testing {
namespace {

// Cells are keyed by the header's column name. The lookup goes through at(), so a column the row
// lacks throws std::out_of_range instead of comparing as empty text.
struct CsvRow {
  std::map<std::string, std::string> cells;
  const std::string& operator[](const std::string& key) const { return cells.at(key); }
};

// Splits on every comma and knows no quoting, so no cell in the CSV may contain a comma. An empty
// line gives no cells.
std::vector<std::string> SplitLine(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ','))
    cells.push_back(cell);
  // getline yields nothing after a final comma, so the last empty cell is added by hand: "a,b,"
  // gives a and b from the loop and "" here, three cells in all.
  if (!line.empty() && line.back() == ',')
    cells.emplace_back();
  return cells;
}

// The first line that has cells becomes the header and names the columns of the rows after it. A
// file that can't be opened gives no rows, which the caller's size check reports.
std::vector<CsvRow> ReadDescriptorsCsv() {
  std::ifstream in(DataPath("descriptors.csv"));
  std::vector<CsvRow> rows;
  std::string line;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    std::vector<std::string> cells = SplitLine(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    CsvRow row;
    // A row shorter than the header simply lacks its last columns; reading one of them later
    // throws. Cells beyond the header are dropped.
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
      row.cells[header[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// The table holds GBK text while the CSV and the literals here are UTF-8, so each field is
// converted before it is compared.
std::string Utf8(const char* field, size_t size) {
  return sysapi::GbkToUtf8(harness::FieldText(field, size));
}

// A macro because it takes a member name and needs the member's array type: sizeof gives the
// field's full width, which a decayed pointer would lose.
#define FIELD(d, f) Utf8((d).f, sizeof((d).f))

// The first index of each handler, as descriptors.csv writes it.
std::vector<size_t> HandlerOf(const ExternFuncDesc* table) {
  std::vector<size_t> of(kDescriptorCount);
  for (size_t i = 0; i < kDescriptorCount; ++i) {
    of[i] = i;
    // Searching upward from 0 and stopping at the first match gives the lowest index. Handlers A,
    // B, A yield 0, 1, 0; a handler not seen before keeps its own index.
    for (size_t j = 0; j < i; ++j) {
      if (table[j].handler == table[i].handler) {
        of[i] = j;
        break;
      }
    }
  }
  return of;
}

TEST(DescriptorTableTest, EqualsTheCsvRowByRow) {
  const std::vector<CsvRow> rows = ReadDescriptorsCsv();
  // Fatal on purpose: the loop below indexes rows by table position and would run past its end if
  // the file were shorter.
  ASSERT_EQ(rows.size(), kDescriptorCount);
  const ExternFuncDesc* t = DescriptorTable();
  const std::vector<size_t> handler_of = HandlerOf(t);
  for (size_t i = 0; i < kDescriptorCount; ++i) {
    const CsvRow& r = rows[i];
    const ExternFuncDesc& d = t[i];
    SCOPED_TRACE(r["name"]);
    // Numbers are compared as decimal text, so the CSV must write them without leading zeros or
    // spaces.
    EXPECT_EQ(r["index"], std::to_string(i));
    EXPECT_EQ(FIELD(d, category), r["category"]);
    EXPECT_EQ(FIELD(d, name), r["name"]);
    EXPECT_EQ(FIELD(d, displayName), r["display_name"]);
    EXPECT_EQ(FIELD(d, argKinds), r["arg_kinds"]);
    EXPECT_EQ(std::to_string(d.classByte), r["class"]);
    EXPECT_EQ(FIELD(d, drawingSlots), r["drawing_slots"]);
    EXPECT_EQ(std::to_string(d.drawing), r["drawing"]);
    EXPECT_EQ(std::to_string(d.fewestArgs), r["fewest_args"]);
    EXPECT_EQ(std::to_string(d.mostArgs), r["most_args"]);
    EXPECT_EQ(std::to_string(handler_of[i]), r["handler_of"]);
    const ExternFuncHandler handler = d.handler;
    EXPECT_NE(handler, nullptr);
  }
}

// The table as the developer tool prints it (without the help texts) is
// descriptors.csv byte for byte.
TEST(DescriptorTableTest, ToolCsvIsTheCsvFile) {
  // Binary mode keeps line endings as stored; a text-mode read could translate them and hide a
  // difference.
  std::ifstream in(DataPath("descriptors.csv"), std::ios::binary);
  // The extra parentheses around the first iterator stop the line from being parsed as a function
  // declaration.
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(harness::TableCsv(LinkedRegistry(), false), file);
  const std::string with_help = harness::TableCsv(LinkedRegistry(), true);
  // One search covers two facts: help_text is the last header column, and the first record follows
  // directly on the next line.
  EXPECT_NE(with_help.find(",help_text\n0,行情函数,MESSAGEBOX,"), std::string::npos);
}

TEST(DescriptorTableTest, CategoriesInOrderWithTheirCounts) {
  const struct {
    const char* category;
    size_t first, count;
  } kCategories[] = {{"行情函数", 0, 63},   {"几何函数", 63, 25},  {"内嵌函数", 88, 20},
                     {"引用函数", 108, 48}, {"逻辑函数", 156, 8},  {"算术函数", 164, 2},
                     {"数学函数", 166, 5},  {"统计函数", 171, 11}, {"指数函数", 182, 28},
                     {"财务函数", 210, 40}, {"动态行情", 250, 46}, {"交易函数", 296, 1},
                     {"画图函数", 297, 28}};
  const ExternFuncDesc* t = DescriptorTable();
  // Carries the end of the previous run, so a gap or overlap between categories fails: the second
  // starts at 63 and has 25 rows, so the third must start at 88.
  size_t next = 0;
  for (const auto& c : kCategories) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(next, c.first);
    for (size_t i = c.first; i < c.first + c.count; ++i)
      EXPECT_EQ(FIELD(t[i], category), c.category) << i;
    next = c.first + c.count;
  }
  // The runs must also end exactly at the table's end, so no row is left outside the listed
  // categories.
  EXPECT_EQ(next, kDescriptorCount);
}

TEST(DescriptorTableTest, ClassesDrawingRowsAndBounds) {
  const ExternFuncDesc* t = DescriptorTable();
  std::map<int, int> classes;
  int drawing = 0;
  std::map<std::string, std::pair<int, int>> bounds;
  for (size_t i = 0; i < kDescriptorCount; ++i) {
    ++classes[t[i].classByte];
    drawing += t[i].drawing;
    // Rows with both bounds 0 stay out of the map. Testing either bound keeps SELLSHORT, whose
    // fewest is 0 but whose most is 1.
    if (t[i].fewestArgs != 0 || t[i].mostArgs != 0)
      bounds[FIELD(t[i], name)] = {t[i].fewestArgs, t[i].mostArgs};
    if (t[i].drawing) {
      // The slots repeat the argument kinds without the output character.
      EXPECT_EQ(FIELD(t[i], drawingSlots), FIELD(t[i], argKinds).substr(1)) << i;
    }
  }
  // The three class counts add up to 181 + 143 + 1 = 325, the whole table, so no row can have a
  // fourth class.
  EXPECT_EQ(classes[2], 181);
  EXPECT_EQ(classes[0], 143);
  EXPECT_EQ(classes[1], 1);
  EXPECT_EQ(t[0].classByte, 1);  // MESSAGEBOX
  EXPECT_EQ(drawing, 27);
  const std::map<std::string, std::pair<int, int>> want = {
      {"DRAWICON", {3, 4}}, {"PARTLINE", {2, 3}}, {"FILLRGN", {2, 32}}, {"SELLSHORT", {0, 1}}};
  // Comparing whole maps also catches an extra row that gains bounds, not just a change in these
  // four.
  EXPECT_EQ(bounds, want);
}

TEST(DescriptorTableTest, TellingRows) {
  const harness::Registry& r = LinkedRegistry();
  struct Row {
    const char* name;
    const char* display;
    const char* kinds;
    const char* slots;
  };
  const Row rows[] = {
      {"MESSAGEBOX", "提示信息", "11", ""},
      {"GPJYVALUE", "引用股票交易类数据", "2000", ""},
      {"DJRJ", "内部函数", "22020", ""},
      {"STKINDI", "引用指定股票的指标数值", "211X", ""},
      {"SYSPARAM", "主图可见K线最初位置", "00", ""},
      {"WINNER", "获利盘比例", "E2", "2222"},
      {"SELLSHORT", "空头建仓(开仓卖出)", "01", ""},
      {"DRAWTEXT", "文字", "E22B", "22B"},
      {"DRAWICON", "绘制小图标", "E2220", "2220"},
      {"FILLRGN", "条件填充区域", "E22202020202020202020202020202020",
       "22202020202020202020202020202020"},
      {"PARTLINE", "指定颜色画线", "E222", "222"},
      {"RGB", "指定颜色", "0000", ""},
      {"DRAWRECTREL", "相对位置上画矩形。", "200000", "00000"},
  };
  // The first character of the kinds is the output and the rest are arguments. WINNER shows that
  // slots need not mirror them: one argument, four slots.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const harness::RegisteredFunction* f = r.FindFirst(row.name);
    // Fatal because the checks below dereference the entry.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(sysapi::GbkToUtf8(f->display_name), row.display);
    EXPECT_EQ(f->arg_kinds, row.kinds);
    EXPECT_EQ(f->drawing_slots, row.slots);
  }
  // FILLRGN: the output, two series, then fifteen pairs of a series and a
  // parameter.
  EXPECT_EQ(r.FindFirst("FILLRGN")->arg_kinds.size(), 33u);
}

// Every text is NUL-terminated and zero to the end of its field; the
// reserved bytes are zero; every entry has a help text (also the nine of the
// second category that carry none elsewhere).
TEST(DescriptorTableTest, PaddingHelpTextsAndTerminator) {
  const ExternFuncDesc* t = DescriptorTable();
  // strnlen never reads past the field and returns its full size when there is no NUL, which
  // counts as a failure. For "EXP" the bytes from index 3 to the end must all be 0.
  auto zero_after_text = [](const char* field, size_t size) {
    const size_t len = strnlen(field, size);
    if (len == size)
      return false;
    for (size_t i = len; i < size; ++i)
      if (field[i] != 0)
        return false;
    return true;
  };
  // The bound is inclusive so that the terminator at index kDescriptorCount gets the padding
  // checks too; the help text checks below leave it out, as its help text is empty.
  for (size_t i = 0; i <= kDescriptorCount; ++i) {
    SCOPED_TRACE(i);
    const ExternFuncDesc& d = t[i];
    EXPECT_TRUE(zero_after_text(d.category, sizeof d.category));
    EXPECT_TRUE(zero_after_text(d.name, sizeof d.name));
    EXPECT_TRUE(zero_after_text(d.displayName, sizeof d.displayName));
    EXPECT_TRUE(zero_after_text(d.argKinds, sizeof d.argKinds));
    EXPECT_TRUE(zero_after_text(d.helpText, sizeof d.helpText));
    EXPECT_TRUE(zero_after_text(d.drawingSlots, sizeof d.drawingSlots));
    for (uint8_t b : d.reserved)
      EXPECT_EQ(b, 0);
    if (i < kDescriptorCount) {
      EXPECT_NE(d.helpText[0], 0);
      // The GBK texts read back as the same text.
      EXPECT_EQ(sysapi::Utf8ToGbk(FIELD(d, helpText)), harness::FieldText(d.helpText, 1020));
    }
  }
  // The terminator: zero but for the argument kinds "0".
  ExternFuncDesc want{};
  want.argKinds[0] = '0';
  // The comparison spans the whole record, so the terminator's handler must be null and a field
  // added later must be zero there as well.
  EXPECT_EQ(std::memcmp(&t[kDescriptorCount], &want, sizeof want), 0);
  // EXP computes e to the power X, and its help says so.
  EXPECT_NE(FIELD(t[89], helpText).find("e的X次幂"), std::string::npos);
  EXPECT_EQ(FIELD(t[89], name), "EXP");
}

TEST(DescriptorTableTest, HandlerSharing) {
  const harness::Registry& r = LinkedRegistry();
  // The name must be registered, since the entry is dereferenced at once.
  auto handler = [&](const char* name) { return r.FindFirst(name)->handler; };
  const std::vector<std::vector<const char*>> shared = {
      {"O", "OPEN"},
      {"V", "VOL", "ZST_VOLUME"},
      {"H", "HIGH"},
      {"C", "CLOSE", "ZST_PRICE"},
      {"L", "LOW"},
      {"SYS_CLEARP", "BHTRADEAVE"},
      {"EMA", "EXPMA"},
      {"LN", "LOG"},
      {"MOD", "FMOD"},
      {"DRAWNULL", "NODRAW"},
      {"TIME", "CURRENTTIME"},
      {"PLOYLINE", "POLYLINE"},
      {"Count", "COUNT"},
      {"Hhv", "HHV"},
      {"Avedev", "AVEDEV"},
      {"FINANCE(1)", "FINANCE(42)", "FINANCE(8)"},
      {"DYNAINFO(3)", "DYNAINFO(57)", "DYNAINFO(37)"}};
  for (const auto& group : shared)
    for (const char* name : group)
      EXPECT_EQ(handler(name), handler(group[0])) << name;
  // Names differing only in case may or may not share: Count and COUNT do above, Std and STD do
  // not.
  EXPECT_NE(handler("Std"), handler("STD"));
  EXPECT_NE(handler("DATACOUNT"), handler("TOTALBARSCOUNT"));
  EXPECT_NE(handler("XMA"), handler("DJRJ"));
  // A name in two categories (or two spellings of its kinds) is one handler.
  std::map<std::string, std::set<ExternFuncHandler>> by_name;
  for (const harness::RegisteredFunction& f : r.entries())
    by_name[f.name].insert(f.handler);
  for (const auto& [name, handlers] : by_name)
    EXPECT_EQ(handlers.size(), 1u) << name;
  // 309 distinct names among 325 records: 16 records repeat an earlier name.
  EXPECT_EQ(by_name.size(), 325u - 16u);
}

TEST(DescriptorTableTest, RegistrationHandsOverEveryRecordInOrder) {
  harness::RegistrationRecorder recorder;
  EXPECT_EQ(RegisterExternCalc(&harness::RegistrationRecorder::Proc, nullptr), 0);
  const std::vector<harness::RegistrationCall>& calls = recorder.calls();
  // The terminator is not handed over; it would make one call more.
  ASSERT_EQ(calls.size(), kDescriptorCount);
  const ExternFuncDesc* t = DescriptorTable();
  for (size_t i = 0; i < calls.size(); ++i) {
    // Comparing addresses shows that the callback receives the table's own records, not copies.
    EXPECT_EQ(calls[i].desc, &t[i]) << i;
    EXPECT_EQ(calls[i].message, calls[0].message) << i;
  }
  // Twice-listed names register twice, in table order.
  std::vector<size_t> dma;
  for (size_t i = 0; i < calls.size(); ++i)
    if (harness::FieldText(calls[i].copy.name, 100) == "DMA")
      dma.push_back(i);
  // Index 71 lies in the second category (63 to 87) and 118 in the fourth (108 to 155).
  EXPECT_EQ(dma, (std::vector<size_t>{71, 118}));
}

// Ignores its arguments and returns 0, for calls that need a non-null callback but no record of
// what it was given.
int CountingProc(const ExternFuncDesc*, char*) {
  return 0;
}

// Only its address matters here; the test compares the pointer and does not call it.
int ScriptedHost(const char*,
                 uint16_t,
                 uint16_t,
                 void*,
                 uint32_t,
                 RequestMark,
                 RequestMark,
                 uint8_t,
                 void*) {
  return 7;
}

TEST(DescriptorTableTest, NullRegistrationStoresTheHostFunction) {
  EXPECT_EQ(RegisterExternCalc(nullptr, &ScriptedHost), 0);
  EXPECT_EQ(HostRequest(), &ScriptedHost);
  // A later registration replaces it; nothing clears it but another one.
  EXPECT_EQ(RegisterExternCalc(&CountingProc, nullptr), 0);
  // A null host function overwrites the stored one; it does not mean "keep the old".
  EXPECT_EQ(HostRequest(), nullptr);
  // The host function is stored with a callback present as well as without one. It stays stored
  // after this test ends.
  EXPECT_EQ(RegisterExternCalc(&CountingProc, &ScriptedHost), 0);
  EXPECT_EQ(HostRequest(), &ScriptedHost);
}

}  // namespace
}  // namespace extcalc::testing
