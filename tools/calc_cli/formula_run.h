// One catalogue formula computed by the calc kernel over a bar fixture, and
// its comparison with the goldens that tools/calcref composes.
//
// Threads: any, one run at a time per root.
#ifndef TOOLS_CALC_CLI_FORMULA_RUN_H_
#define TOOLS_CALC_CLI_FORMULA_RUN_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calc_plugin/tests/harness/fixture.h"
#include "platform/quantcore/calc_kernel.h"

namespace calc_cli {

// An output's value at every bar, as 32-bit words (NO_VALUE included).
struct OutputWords {
  std::string name;  // UTF-8
  std::vector<uint32_t> words;
};

// Binds |formula| (UTF-8 name) of |root| in a new kernel, applies |params|
// (parameter name to value), sets the fixture's bars and calculates. Each
// output is copied out; a constant output fills every bar. False with
// |error| when the formula is unknown or does not bind.
bool RunFormula(quantcore::ISelfFace* root,
                const std::string& formula,
                const extcalc::harness::Fixture& fixture,
                const std::map<std::string, float>& params,
                std::vector<OutputWords>* outputs,
                std::string* error);

// One golden line: formula, output and the value at every bar.
struct GoldenLine {
  std::string formula;
  std::string output;
  std::vector<uint32_t> words;
};

bool ReadGoldens(const std::string& path, std::vector<GoldenLine>* lines, std::string* error);

// The differences of |outputs| of |formula| from the goldens: NO_VALUE must
// match exactly and every other value within |relative| of the golden's
// magnitude. One text per output that differs (with its first bar), plus
// one when the goldens have another set of outputs. Empty when they agree.
std::vector<std::string> Compare(const std::string& formula,
                                 const std::vector<OutputWords>& outputs,
                                 const std::vector<GoldenLine>& goldens,
                                 double relative);

// The formula's outputs as CSV: bar, date, time, then one column per output.
std::string OutputsCsv(const extcalc::harness::Fixture& fixture,
                       const std::vector<OutputWords>& outputs);

}  // namespace calc_cli

#endif  // TOOLS_CALC_CLI_FORMULA_RUN_H_
