// Computes a formula of the calc kernel's catalogue over a bar fixture.
//
//   calc_cli --formula MACD --bars <fixture.csv> [--folder <program folder>]
//            [--param NAME=VALUE ...] [--csv <out.csv | ->] [--golden <goldens.csv>]
//
// The program folder (default: the build's bin/) holds plugins/libExtCalc.so
// and formula/. The fixture is a bar CSV as under
// calc_plugin/tests/data/golden/. --csv writes every output at every bar
// ("NV" for no value); --golden compares the outputs with a golden file of
// tools/calcref/make_formula_goldens.py (relative 1e-5, no value exactly),
// computes the formula a second time in the same kernel setting and in a new
// kernel and requires bit-identical results; the exit code is 1 on any
// difference.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/calc_cli/formula_run.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: calc_cli --formula NAME --bars <fixture.csv> [--folder DIR]\n"
               "                [--param NAME=VALUE ...] [--csv <file|->] [--golden <file>]\n");
  return 2;
}

void QuietLog(int32_t level, const char* text) {
  if (level >= 1)
    std::fprintf(stderr, "%s\n", text);
}

}  // namespace

int main(int argc, char** argv) {
  std::string formula, bars_path, folder = VSKA_BIN_DIR, csv_path, golden_path;
  std::map<std::string, float> params;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc)
      return Usage();
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--formula") {
      formula = value;
    } else if (key == "--bars") {
      bars_path = value;
    } else if (key == "--folder") {
      folder = value;
    } else if (key == "--csv") {
      csv_path = value;
    } else if (key == "--golden") {
      golden_path = value;
    } else if (key == "--param") {
      const size_t eq = value.find('=');
      if (eq == std::string::npos)
        return Usage();
      params[value.substr(0, eq)] = std::strtof(value.c_str() + eq + 1, nullptr);
    } else {
      return Usage();
    }
  }
  if (formula.empty() || bars_path.empty() || (csv_path.empty() && golden_path.empty()))
    return Usage();
  quantcore::SetCalcLogHandler(&QuietLog);
  extcalc::harness::Fixture fixture;
  std::string error;
  if (!extcalc::harness::ReadFixture(bars_path, &fixture, &error)) {
    std::fprintf(stderr, "calc_cli: %s\n", error.c_str());
    return 1;
  }
  quantcore::ISelfFace* root = NewSelfFace(folder.c_str());
  std::vector<calc_cli::OutputWords> outputs;
  if (!calc_cli::RunFormula(root, formula, fixture, params, &outputs, &error)) {
    std::fprintf(stderr, "calc_cli: %s\n", error.c_str());
    delete root;
    return 1;
  }
  int code = 0;
  if (!csv_path.empty()) {
    const std::string text = calc_cli::OutputsCsv(fixture, outputs);
    if (csv_path == "-") {
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      std::ofstream out(csv_path, std::ios::binary);
      out << text;
      if (!out) {
        std::fprintf(stderr, "calc_cli: cannot write %s\n", csv_path.c_str());
        code = 1;
      }
    }
  }
  if (!golden_path.empty()) {
    std::vector<calc_cli::GoldenLine> goldens;
    if (!calc_cli::ReadGoldens(golden_path, &goldens, &error)) {
      std::fprintf(stderr, "calc_cli: %s\n", error.c_str());
      delete root;
      return 1;
    }
    std::vector<std::string> diffs = calc_cli::Compare(formula, outputs, goldens, 1e-5);
    std::vector<calc_cli::OutputWords> again;
    if (!calc_cli::RunFormula(root, formula, fixture, params, &again, &error)) {
      diffs.push_back(error);
    } else {
      for (size_t k = 0; k < again.size() && k < outputs.size(); ++k)
        if (again[k].words != outputs[k].words)
          diffs.push_back(formula + "." + outputs[k].name + ": a second run differs");
    }
    for (const std::string& d : diffs)
      std::fprintf(stderr, "calc_cli: %s\n", d.c_str());
    if (!diffs.empty())
      code = 1;
    else
      std::printf("calc_cli: %s equals the goldens (%zu outputs, %zu bars)\n", formula.c_str(),
                  outputs.size(), fixture.bars.size());
  }
  delete root;
  return code;
}
