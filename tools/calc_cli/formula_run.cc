/*
 * Runs one formula in a kernel made for that run and holds the results against golden lines. Both
 * sides are kept as 32-bit float patterns, so Compare can test for equal bits first and fall back
 * to a numeric tolerance. RunFormula turns names into GBK on the way to the kernel and output
 * names back into UTF-8, the form Compare matches against the goldens. ReadGoldens loads lines for
 * many formulas at once, and Compare picks out those of the formula it is given. The functions
 * share no state.
 */
#include "tools/calc_cli/formula_run.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/sysapi/encoding.h"

namespace calc_cli {
namespace {

// Splits one golden line: two quoted texts, then comma-separated values.
bool SplitGolden(const std::string& line, GoldenLine* out) {
  // The words are appended, so the caller passes a fresh GoldenLine. For "MA","X",w0,w1 the first
  // text ends at index 3 and its comma moves pos to 5; the second ends at 7 and pos becomes 9,
  // where the values start.
  size_t pos = 0;
  std::string texts[2];
  for (std::string& t : texts) {
    if (pos >= line.size() || line[pos] != '"')
      return false;
    const size_t end = line.find('"', pos + 1);
    if (end == std::string::npos)
      return false;
    t = line.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    if (pos < line.size() && line[pos] == ',')
      ++pos;
  }
  out->formula = texts[0];
  out->output = texts[1];
  // pos is at most line.size() here, where substr gives an empty string, so a line without values
  // parses with no words.
  std::stringstream cells(line.substr(pos));
  std::string cell;
  while (std::getline(cells, cell, ',')) {
    uint32_t word = 0;
    if (!extcalc::harness::ParseWord(cell, &word))
      return false;
    out->words.push_back(word);
  }
  return true;
}

// Gives two CSV cells, matching the date and time columns of the header in OutputsCsv: 2024, 1, 5
// and 9, 30, 0 become 20240105,093000.
std::string DateText(const BarRecord& b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u%02u%02u,%02u%02u%02u", b.year, b.month, b.day, b.hour,
                b.minute, b.second);
  return text;
}

}  // namespace

bool RunFormula(quantcore::ISelfFace* root,
                const std::string& formula,
                const extcalc::harness::Fixture& fixture,
                const std::map<std::string, float>& params,
                std::vector<OutputWords>* outputs,
                std::string* error) {
  outputs->clear();
  const std::string gbk = sysapi::Utf8ToGbk(formula);
  const CalcFormulaRecord* record = root->GetFormula(0, gbk.c_str());
  if (record == nullptr) {
    *error = "no formula " + formula;
    return false;
  }
  // From here on failures go through |ok| instead of returning, so that the single DelCalcKernel
  // at the end is reached.
  quantcore::IKernelObject* kernel = NewCalcKernel();
  bool ok = kernel->Bind(record->id, 0, 0);
  if (!ok)
    *error = "formula " + formula + " does not bind";
  int32_t param_count = 0;
  // After a failed bind the count stays 0, so the null |entries| is not read below.
  CalcParamEntry** entries = ok ? kernel->GetParams(&param_count) : nullptr;
  for (const auto& [name, value] : params) {
    bool found = false;
    for (int32_t i = 0; i < param_count; ++i) {
      if (sysapi::Utf8ToGbk(name) == entries[i]->name) {
        // Written into the kernel's own entry, which is why parameters are applied after Bind and
        // before Calc.
        entries[i]->value = value;
        found = true;
      }
    }
    // Only the first unknown name is reported; testing |ok| also keeps an earlier bind error from
    // being replaced.
    if (ok && !found) {
      *error = "formula " + formula + " has no parameter " + name;
      ok = false;
    }
  }
  const size_t n = fixture.bars.size();
  if (ok) {
    kernel->SetData(fixture.period, 1, "600000", fixture.bars.data(), static_cast<uint32_t>(n), 1,
                    0);
    ok = kernel->Calc();
  }
  int32_t count = 0;
  // On failure |count| stays 0 and the loop is skipped, leaving |outputs| empty.
  CalcOutputDesc* descs = ok ? kernel->GetOutputs(&count) : nullptr;
  for (int32_t k = 0; k < count; ++k) {
    const CalcOutputDesc& d = descs[k];
    OutputWords o;
    o.name = sysapi::GbkToUtf8(d.name);
    // An output whose series pointer is null keeps this fill and reads as having no value at any
    // bar.
    o.words.assign(n, NO_VALUE);
    // The kind decides which member of d.value is read; a constant is repeated so that every
    // output has one word per bar.
    if (d.kind == '0') {
      const float constant = d.value.constant;
      o.words.assign(n, std::bit_cast<uint32_t>(constant));
    } else if (float* series = d.value.series; series != nullptr) {
      // Copies the bits unchanged, which keeps NO_VALUE words exact. The series must hold at least
      // n floats.
      std::memcpy(o.words.data(), series, n * sizeof(float));
    }
    outputs->push_back(std::move(o));
  }
  // The descriptors and series came from this kernel, so it goes only after they have been copied.
  DelCalcKernel(kernel);
  return ok;
}

bool ReadGoldens(const std::string& path, std::vector<GoldenLine>* lines, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and # lines count too, so the number in an error is the line's place in the file.
    ++number;
    if (line.empty() || line[0] == '#')
      continue;
    GoldenLine g;
    if (!SplitGolden(line, &g)) {
      *error = path + ":" + std::to_string(number) + ": not a golden line";
      return false;
    }
    // Appended without clearing |lines|: what the caller had stays, as do the lines read before a
    // bad one.
    lines->push_back(std::move(g));
  }
  return true;
}

std::vector<std::string> Compare(const std::string& formula,
                                 const std::vector<OutputWords>& outputs,
                                 const std::vector<GoldenLine>& goldens,
                                 double relative) {
  std::vector<std::string> diffs;
  // Points into |goldens| and keeps file order, since outputs and goldens are paired by position
  // below.
  std::vector<const GoldenLine*> wanted;
  for (const GoldenLine& g : goldens)
    if (g.formula == formula)
      wanted.push_back(&g);
  if (wanted.size() != outputs.size()) {
    diffs.push_back(formula + ": " + std::to_string(outputs.size()) +
                    " outputs, the goldens have " + std::to_string(wanted.size()));
    return diffs;
  }
  for (size_t k = 0; k < outputs.size(); ++k) {
    const OutputWords& got = outputs[k];
    const GoldenLine& want = *wanted[k];
    if (got.name != want.output) {
      diffs.push_back(formula + ": output " + std::to_string(k + 1) + " is " + got.name +
                      ", the goldens have " + want.output);
      continue;
    }
    if (got.words.size() != want.words.size()) {
      diffs.push_back(formula + "." + got.name + ": " + std::to_string(got.words.size()) +
                      " bars, the goldens have " + std::to_string(want.words.size()));
      continue;
    }
    for (size_t i = 0; i < got.words.size(); ++i) {
      const uint32_t a = got.words[i], b = want.words[i];
      bool same = a == b;
      // If just one side is NO_VALUE the words stay different; its bits are not taken as a number.
      if (!same && a != NO_VALUE && b != NO_VALUE) {
        const double x = std::bit_cast<float>(a), y = std::bit_cast<float>(b);
        // NaNs match whatever their bits. The tolerance scales with the larger magnitude: at 1e-5,
        // 100.0005 matches 100 (0.0005 against about 0.001) but 100.002 does not. Near zero it
        // shrinks as well, so 0 and 1e-9 differ.
        same = (std::isnan(x) && std::isnan(y)) ||
               std::fabs(x - y) <= relative * std::max(std::fabs(x), std::fabs(y));
      }
      if (!same) {
        diffs.push_back(formula + "." + got.name + " at bar " + std::to_string(i) + ": " +
                        extcalc::harness::FormatWord(a) + ", golden " +
                        extcalc::harness::FormatWord(b));
        break;
      }
    }
  }
  return diffs;
}

std::string OutputsCsv(const extcalc::harness::Fixture& fixture,
                       const std::vector<OutputWords>& outputs) {
  std::string text = "bar,date,time";
  for (const OutputWords& o : outputs)
    text += ",\"" + o.name + "\"";
  text += "\n";
  for (size_t i = 0; i < fixture.bars.size(); ++i) {
    text += std::to_string(i) + "," + DateText(fixture.bars[i]);
    // Indexes by bar without a check, so each output needs a word for every bar, as RunFormula
    // gives when run on the same fixture.
    for (const OutputWords& o : outputs)
      text += "," + extcalc::harness::FormatWord(o.words[i]);
    text += "\n";
  }
  return text;
}

}  // namespace calc_cli
