#include "calc_plugin/descriptor_table.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "calc_plugin/handlers.h"

namespace extcalc {
namespace {

// One row as written in the source (UTF-8 texts).
struct Row {
  const char* category;
  const char* name;
  const char* display_name;
  const char* arg_kinds;
  ExternFuncHandler handler;
  uint8_t class_byte;
  const char* drawing_slots;
  uint8_t drawing;
  uint8_t fewest_args;
  uint8_t most_args;
  const char* help_text;
};

constexpr const char* kQuote = "行情函数";
constexpr const char* kGeometry = "几何函数";
constexpr const char* kBuiltin = "内嵌函数";
constexpr const char* kReference = "引用函数";
constexpr const char* kLogic = "逻辑函数";
constexpr const char* kArithmetic = "算术函数";
constexpr const char* kMathematics = "数学函数";
constexpr const char* kStatistics = "统计函数";
constexpr const char* kIndex = "指数函数";
constexpr const char* kFinance = "财务函数";
constexpr const char* kDynamic = "动态行情";
constexpr const char* kTrading = "交易函数";
constexpr const char* kDrawing = "画图函数";

// clang-format off
const Row kRows[] = {
#include "calc_plugin/descriptor_rows.inc"
};
// clang-format on
static_assert(std::size(kRows) == kDescriptorCount);

// Converts the table's texts to GBK with one converter, closed when the
// table is built, so the plug-in keeps no per-thread state.
class GbkWriter {
 public:
  GbkWriter() : cd_(iconv_open("GBK", "UTF-8")) {}
  ~GbkWriter() {
    if (ok())
      iconv_close(cd_);
  }
  GbkWriter(const GbkWriter&) = delete;
  GbkWriter& operator=(const GbkWriter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Writes |utf8| into the zero-filled |field|, keeping its last byte NUL.
  template <size_t N>
  void Write(const char* utf8, char (&field)[N]) {
    char* in = const_cast<char*>(utf8);
    size_t in_left = std::strlen(utf8);
    char* dst = field;
    size_t dst_left = N - 1;
    if (ok()) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      iconv(cd_, &in, &in_left, &dst, &dst_left);
    } else {
      std::memcpy(field, utf8, std::min(in_left, N - 1));
    }
  }

 private:
  iconv_t cd_;
};

// How the kernel may call a handler (calc_abi.h, kCallForm*): MA and EMA
// run in stretches, reading their leading argument in bar order, and EMA
// also as MACD's chain of three averages in one pass; Std reads
// it ahead (to choose its sums) and runs in stretches over a whole argument
// only, also together with MA over the same arguments (BOLL's two lines).
uint8_t CallFormOf(ExternFuncHandler handler) {
  if (handler == fn::EMA)
    return kCallFormStretches | kCallFormLeadingInOrder | kCallFormDifferenceChain;
  if (handler == fn::MA)
    return kCallFormStretches | kCallFormLeadingInOrder;
  if (handler == fn::Std)
    return kCallFormStretches | kCallFormWithMean;
  return 0;
}

using Table = std::array<ExternFuncDesc, kDescriptorCount + 1>;

// Fills the zero-initialised |table|.
bool FillTable(Table* table) {
  GbkWriter gbk;
  for (size_t i = 0; i < kDescriptorCount; ++i) {
    const Row& row = kRows[i];
    ExternFuncDesc& d = (*table)[i];
    gbk.Write(row.category, d.category);
    gbk.Write(row.name, d.name);
    gbk.Write(row.display_name, d.displayName);
    gbk.Write(row.arg_kinds, d.argKinds);
    d.handler = row.handler;
    gbk.Write(row.help_text, d.helpText);
    d.classByte = row.class_byte;
    gbk.Write(row.drawing_slots, d.drawingSlots);
    d.drawing = row.drawing;
    d.fewestArgs = row.fewest_args;
    d.mostArgs = row.most_args;
    d.callForm = CallFormOf(row.handler);
  }
  (*table)[kDescriptorCount].argKinds[0] = '0';
  return true;
}

}  // namespace

const ExternFuncDesc* DescriptorTable() {
  // Static storage starts zero-filled; the first caller fills it.
  static Table table;
  [[maybe_unused]] static const bool filled = FillTable(&table);
  return table.data();
}

}  // namespace extcalc
