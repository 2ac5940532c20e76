// Shared helpers of the calc kernel's tests: the build's program folder (the
// real plug-in and catalogue), temporary program folders with a catalogue of
// a test's own, and one formula run over bars.
#ifndef PLATFORM_QUANTCORE_TESTS_TEST_UTIL_H_
#define PLATFORM_QUANTCORE_TESTS_TEST_UTIL_H_

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "calc_plugin/tests/harness/temp_home.h"
#include "platform/quantcore/calc_kernel.h"

namespace quantcore::testing {

inline const float NV = std::bit_cast<float>(NO_VALUE);
inline bool IsNV(float v) {
  return std::bit_cast<uint32_t>(v) == NO_VALUE;
}

// The build's bin folder: bin/plugins/libExtCalc.so and bin/formula/.
std::string BinDir();

// A program folder of a test's own: formula/test.zbf holds |catalogue|;
// with |with_plugin| its plugins/ folder links to the build's plug-in.
class TempProgram {
 public:
  explicit TempProgram(const std::string& catalogue, bool with_plugin = true);
  const std::string& folder() const { return folder_; }

 private:
  extcalc::harness::TempHome home_;
  std::string folder_;
};

struct RootDeleter {
  void operator()(ISelfFace* root) const { delete root; }
};
struct KernelDeleter {
  void operator()(IKernelObject* kernel) const { DelCalcKernel(kernel); }
};
using RootPtr = std::unique_ptr<ISelfFace, RootDeleter>;
using KernelPtr = std::unique_ptr<IKernelObject, KernelDeleter>;

RootPtr OpenRoot(const std::string& folder);

// |count| day bars from 2020-01-02, close 10 + i % 7, open a little below,
// high and low around them, volume 1000 x (i % 5 + 1) hundred shares.
std::vector<BarRecord> MakeBars(size_t count);

// One output of a run, copied out of the kernel.
struct OutputValues {
  std::string name;
  char kind = 0;
  bool directive = false;
  std::string directive_name;
  float constant = 0;
  std::vector<float> values;             // kind '2' and 'E': the series (empty without a value)
  const CalcOutputDesc* desc = nullptr;  // valid until the kernel's next call
};

// Binds |formula| of |root| in |kernel|, sets |bars| and calculates; false
// when any step fails.
bool RunFormula(ISelfFace* root,
                IKernelObject* kernel,
                const std::string& formula_gbk,
                const std::vector<BarRecord>& bars,
                std::vector<OutputValues>* outputs,
                uint16_t period = kPeriodDay);

// Collects the kernel's log lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const;
  bool Contains(const std::string& part) const;
};

}  // namespace quantcore::testing

#endif  // PLATFORM_QUANTCORE_TESTS_TEST_UTIL_H_
