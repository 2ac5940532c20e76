// Computes formula calls of the plug-in over a bar fixture.
//
//   extcalc_run --bars <fixture.csv> --call 'MA(C,5)' [--call ...]
//               [--host <script.json>] [--csv <out.csv | ->] [--png <out.png>]
//
// The fixture is a CSV of bars (and further series columns) as the golden
// fixtures under calc_plugin/tests/data/golden/ are. Arguments of a call are
// series names (O, H, L, C, V, AMOUNT or a column of the fixture) or
// numbers. The CSV lists every bar with each call's value there ("U" for an
// element the function leaves alone, "NV" for NO_VALUE); the PNG draws the
// bars and every call's series over them (SAR and SARTURN as dots), headless.
// --host answers the calls' host requests (and the quote requests) from the
// replies of a JSON host script (see HostScript::LoadJson); the requests
// made are listed on standard error.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "calc_plugin/tests/harness/fixture.h"
#include "calc_plugin/tests/harness/harness_kernel.h"
#include "calc_plugin/tests/harness/host_script.h"
#include "calc_plugin/tests/harness/registry.h"
#include "calc_plugin/tests/harness/table_csv.h"
#include "tools/extcalc_run/chart_png.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: extcalc_run --bars <fixture.csv> --call 'MA(C,5)' [--call ...] "
               "[--host <script.json>] [--csv <file|->] [--png <file>]\n");
  return 2;
}

constexpr int kPngWidth = 1400;
constexpr int kPngHeight = 640;

}  // namespace

int main(int argc, char** argv) {
  std::string bars_path, csv_path, png_path, host_path;
  std::vector<std::string> call_texts;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--bars") == 0)
      bars_path = argv[i + 1];
    else if (std::strcmp(argv[i], "--call") == 0)
      call_texts.emplace_back(argv[i + 1]);
    else if (std::strcmp(argv[i], "--csv") == 0)
      csv_path = argv[i + 1];
    else if (std::strcmp(argv[i], "--png") == 0)
      png_path = argv[i + 1];
    else if (std::strcmp(argv[i], "--host") == 0)
      host_path = argv[i + 1];
    else
      return Usage();
  }
  if (bars_path.empty() || call_texts.empty() || (csv_path.empty() && png_path.empty()) ||
      argc % 2 == 0)
    return Usage();
  namespace harness = extcalc::harness;
  harness::Fixture fixture;
  std::string error;
  if (!harness::ReadFixture(bars_path, &fixture, &error)) {
    std::fprintf(stderr, "extcalc_run: %s\n", error.c_str());
    return 1;
  }
  harness::HostScript script;
  if (!host_path.empty() && !script.LoadJson(host_path, &error)) {
    std::fprintf(stderr, "extcalc_run: %s\n", error.c_str());
    return 1;
  }
  const harness::Registry registry = harness::Registry::FromPlugin(
      harness::LinkedPlugin(), host_path.empty() ? nullptr : &harness::HostScript::Request);
  harness::HarnessKernel kernel;
  if (!host_path.empty())
    kernel.SetQuoteRequest(&harness::HostScript::QuoteRequest);
  kernel.SetPeriod(fixture.period);
  kernel.SetBars(fixture.bars);
  std::vector<harness::CallOutcome> outcomes;
  std::vector<extcalc::tools::PlottedSeries> plotted;
  for (const std::string& text : call_texts) {
    harness::ParsedCall call;
    std::vector<harness::Arg> args;
    if (!harness::ParseCall(text, &call, &error) ||
        !harness::ResolveArgs(fixture, call, &args, &error)) {
      std::fprintf(stderr, "extcalc_run: %s\n", error.c_str());
      return 1;
    }
    harness::CallOptions options;
    options.canary_output = true;
    harness::CallOutcome outcome = kernel.Call(registry, call.name, args, options);
    if (!outcome.found) {
      std::fprintf(stderr, "extcalc_run: no function %s with %zu arguments\n", call.name.c_str(),
                   args.size());
      return 1;
    }
    plotted.push_back({text, outcome.words, call.name.rfind("SAR", 0) == 0});
    outcomes.push_back(std::move(outcome));
  }
  for (const harness::HostCall& c : script.calls())
    std::fprintf(stderr, "extcalc_run: host request kind %u for %s market %u, count %u\n", c.kind,
                 c.code.c_str(), c.market, c.count);
  for (const std::string& f : script.failures())
    std::fprintf(stderr, "extcalc_run: %s\n", f.c_str());
  if (!png_path.empty() &&
      !extcalc::tools::WriteChartPng(fixture, plotted, png_path, kPngWidth, kPngHeight, &error)) {
    std::fprintf(stderr, "extcalc_run: %s\n", error.c_str());
    return 1;
  }
  if (csv_path.empty())
    return 0;
  const std::string text = harness::SeriesCsv(fixture, call_texts, outcomes);
  if (csv_path == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::ofstream out(csv_path, std::ios::binary);
  out << text;
  if (!out) {
    std::fprintf(stderr, "extcalc_run: cannot write %s\n", csv_path.c_str());
    return 1;
  }
  return 0;
}
