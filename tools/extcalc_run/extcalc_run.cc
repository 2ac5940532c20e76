// Computes one formula call of the plug-in over a bar fixture.
//
//   extcalc_run --bars <fixture.csv> --call 'MA(C,5)' --csv <out.csv | ->
//
// The fixture is a CSV of bars (and further series columns) as the golden
// fixtures under calc_plugin/tests/data/golden/ are. Arguments of the call
// are series names (O, H, L, C, V, AMOUNT or a column of the fixture) or
// numbers. The output lists every bar with the value written there ("U" for
// an element the function leaves alone, "NV" for NO_VALUE).

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "calc_plugin/tests/harness/fixture.h"
#include "calc_plugin/tests/harness/harness_kernel.h"
#include "calc_plugin/tests/harness/registry.h"
#include "calc_plugin/tests/harness/table_csv.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: extcalc_run --bars <fixture.csv> --call 'MA(C,5)' --csv <file|->\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bars_path, call_text, out_path;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--bars") == 0)
      bars_path = argv[i + 1];
    else if (std::strcmp(argv[i], "--call") == 0)
      call_text = argv[i + 1];
    else if (std::strcmp(argv[i], "--csv") == 0)
      out_path = argv[i + 1];
    else
      return Usage();
  }
  if (bars_path.empty() || call_text.empty() || out_path.empty() || argc % 2 == 0)
    return Usage();
  namespace harness = extcalc::harness;
  harness::Fixture fixture;
  harness::ParsedCall call;
  std::vector<harness::Arg> args;
  std::string error;
  if (!harness::ReadFixture(bars_path, &fixture, &error) ||
      !harness::ParseCall(call_text, &call, &error) ||
      !harness::ResolveArgs(fixture, call, &args, &error)) {
    std::fprintf(stderr, "extcalc_run: %s\n", error.c_str());
    return 1;
  }
  const harness::Registry registry = harness::Registry::FromPlugin(harness::LinkedPlugin());
  harness::HarnessKernel kernel;
  kernel.SetPeriod(fixture.period);
  kernel.SetBars(fixture.bars);
  harness::CallOptions options;
  options.canary_output = true;
  const harness::CallOutcome outcome = kernel.Call(registry, call.name, args, options);
  if (!outcome.found) {
    std::fprintf(stderr, "extcalc_run: no function %s with %zu arguments\n", call.name.c_str(),
                 args.size());
    return 1;
  }
  const std::string text = harness::SeriesCsv(fixture, call_text, outcome);
  if (out_path == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::ofstream out(out_path, std::ios::binary);
  out << text;
  if (!out) {
    std::fprintf(stderr, "extcalc_run: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
