/*
 * Gives tests a program folder to open, bars to feed in, and a way to run one formula and read its
 * results. A test takes BinDir or makes a TempProgram, passes the folder to OpenRoot, then hands
 * the root, a kernel and the bars to RunFormula, which copies names and numbers out of the kernel.
 * Log capture works beside this: the handler gets no context argument, so it appends to a global
 * vector, and one LogCapture should live at a time.
 */
#include "platform/quantcore/tests/test_util.h"

#include <filesystem>
#include <mutex>

namespace quantcore::testing {
namespace {

std::mutex g_log_lock;
std::vector<std::string>* g_lines = nullptr;  // Guarded by g_log_lock.

void CaptureLine(int32_t, const char* text) {
  std::lock_guard<std::mutex> lock(g_log_lock);
  if (g_lines != nullptr)
    g_lines->push_back(text);
}

}  // namespace

std::string BinDir() {
  return std::string(VSKA_BINARY_DIR) + "/bin";
}

TempProgram::TempProgram(const std::string& catalogue, bool with_plugin) {
  folder_ = home_.path();
  // Dropped so that the joined plugins path has a single slash.
  if (!folder_.empty() && folder_.back() == '/')
    folder_.pop_back();
  home_.WriteFile("formula/test.zbf", catalogue);
  if (with_plugin) {
    std::error_code ec;
    // The error_code overload does not throw; after a failed link the folder simply has no
    // plugins.
    std::filesystem::create_directory_symlink(BinDir() + "/plugins", folder_ + "/plugins", ec);
  }
}

RootPtr OpenRoot(const std::string& folder) {
  return RootPtr(NewSelfFace(folder.c_str()));
}

std::vector<BarRecord> MakeBars(size_t count) {
  std::vector<BarRecord> bars(count);
  for (size_t i = 0; i < count; ++i) {
    BarRecord& b = bars[i];
    b = BarRecord{};
    const int day = static_cast<int>(i);
    // Months have 28 days and years 336, so no date is invalid: i = 30 gives 2020-02-03, i = 336
    // gives 2021-01-01.
    b.year = static_cast<uint16_t>(2020 + day / 336);
    b.month = static_cast<uint8_t>(1 + (day / 28) % 12);
    b.day = static_cast<uint8_t>(1 + day % 28);
    b.hour = 15;
    b.close = 10.0f + static_cast<float>(i % 7);
    b.open = b.close - 0.25f;
    b.high = b.close + 0.5f;
    b.low = b.open - 0.5f;
    b.volume = static_cast<int64_t>(100000 * (i % 5 + 1));
    b.amount = b.close * static_cast<float>(b.volume);
  }
  return bars;
}

bool RunFormula(ISelfFace* root,
                IKernelObject* kernel,
                const std::string& formula_gbk,
                const std::vector<BarRecord>& bars,
                std::vector<OutputValues>* outputs,
                uint16_t period) {
  // Cleared first, so a false result leaves no outputs of an earlier run.
  outputs->clear();
  const CalcFormulaRecord* record = root->GetFormula(0, formula_gbk.c_str());
  if (record == nullptr || !kernel->Bind(record->id, 0, 0))
    return false;
  kernel->SetData(period, 1, "600000", bars.data(), static_cast<uint32_t>(bars.size()), 1, 0);
  if (!kernel->Calc())
    return false;
  int32_t count = 0;
  CalcOutputDesc* descs = kernel->GetOutputs(&count);
  for (int32_t k = 0; k < count; ++k) {
    const CalcOutputDesc& d = descs[k];
    OutputValues o;
    o.name = d.name;
    o.kind = d.kind;
    o.directive = d.directive != 0;
    o.directive_name = d.directiveName;
    o.desc = &d;
    // A series is read as one float per bar, so its length comes from |bars|.
    if (d.kind == '0')
      o.constant = d.value.constant;
    else if (d.value.series != nullptr)
      o.values.assign(d.value.series, d.value.series + bars.size());
    outputs->push_back(std::move(o));
  }
  return true;
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(g_log_lock);
  g_lines = new std::vector<std::string>();
  SetCalcLogHandler(&CaptureLine);
}

LogCapture::~LogCapture() {
  // The handler goes before the buffer; a call already under way waits for the lock and then finds
  // null.
  SetCalcLogHandler(nullptr);
  std::lock_guard<std::mutex> lock(g_log_lock);
  delete g_lines;
  g_lines = nullptr;
}

const std::vector<std::string>& LogCapture::lines() const {
  return *g_lines;
}

bool LogCapture::Contains(const std::string& part) const {
  std::lock_guard<std::mutex> lock(g_log_lock);
  for (const std::string& line : *g_lines)
    if (line.find(part) != std::string::npos)
      return true;
  return false;
}

}  // namespace quantcore::testing
