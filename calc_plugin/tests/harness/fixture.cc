/*
 * Reads CSV bar fixtures and the text of calls, and turns both into harness arguments. ReadFixture
 * fills the bars and the extra named series; ParseCall splits a call into a name and tokens, and
 * ResolveArgs looks the tokens up in a fixture that was read before. FormatWord and ParseWord
 * translate result words to and from text with the same spellings for the special values.
 */
#include "calc_plugin/tests/harness/fixture.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace extcalc::harness {
namespace {

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ','))
    cells.push_back(cell);
  // getline yields no cell after a final comma, so "a," would count as one column instead of two.
  if (!line.empty() && line.back() == ',')
    cells.emplace_back();
  return cells;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos)
    return std::string();
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool ParseFloat(const std::string& text, float* v) {
  if (text == "NV") {
    *v = std::bit_cast<float>(NO_VALUE);
    return true;
  }
  char* end = nullptr;
  *v = std::strtof(text.c_str(), &end);
  // The whole text must be a number: an empty cell and "12x" are both refused.
  return end != text.c_str() && *end == '\0';
}

const char* const kBarColumns[] = {"date",  "time",   "open",   "high",  "low",
                                   "close", "amount", "volume", "settle"};

}  // namespace

// When a line is refused, the fixture keeps the rows read before it, so use it only after a true
// result.
bool ReadFixture(const std::string& path, Fixture* fixture, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  *fixture = Fixture();
  std::string line;
  std::vector<std::string> header;
  int line_no = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines too, so messages give the line as an editor shows it.
    ++line_no;
    line = Trim(line);
    if (line.empty())
      continue;
    if (line[0] == '#') {
      const size_t at = line.find("period=");
      if (at != std::string::npos)
        fixture->period = static_cast<uint16_t>(std::atoi(line.c_str() + at + 7));
      continue;
    }
    std::vector<std::string> cells = SplitCsv(line);
    // The first line that is neither blank nor a comment is the header: nine bar columns in fixed
    // order, then the names of the extra series.
    if (header.empty()) {
      header = cells;
      if (header.size() < std::size(kBarColumns)) {
        *error = path + ": the header lacks the bar columns";
        return false;
      }
      for (size_t i = 0; i < std::size(kBarColumns); ++i) {
        if (header[i] != kBarColumns[i]) {
          *error = path + ": header column " + std::to_string(i + 1) + " must be " + kBarColumns[i];
          return false;
        }
      }
      for (size_t i = std::size(kBarColumns); i < header.size(); ++i)
        fixture->series_names.push_back(header[i]);
      continue;
    }
    // Equal counts make the fixed cell indexes below valid without further checks.
    if (cells.size() != header.size()) {
      *error = path + ":" + std::to_string(line_no) + ": wrong number of columns";
      return false;
    }
    BarRecord bar{};
    const long date = std::atol(cells[0].c_str());
    const long time = std::atol(cells[1].c_str());
    // 20240102 splits into 2024, 1 and 2; a time of 93500 into 9, 35 and 0.
    bar.year = static_cast<uint16_t>(date / 10000);
    bar.month = static_cast<uint8_t>(date / 100 % 100);
    bar.day = static_cast<uint8_t>(date % 100);
    bar.hour = static_cast<uint8_t>(time / 10000);
    bar.minute = static_cast<uint8_t>(time / 100 % 100);
    bar.second = static_cast<uint8_t>(time % 100);
    float v[5];
    for (int i = 0; i < 5; ++i) {
      if (!ParseFloat(cells[2 + i], &v[i])) {
        *error = path + ":" + std::to_string(line_no) + ": bad value " + cells[2 + i];
        return false;
      }
    }
    bar.open = v[0];
    bar.high = v[1];
    bar.low = v[2];
    bar.close = v[3];
    bar.amount = v[4];
    // Read as an integer, since a float would lose digits above 2^24.
    bar.volume = std::atoll(cells[7].c_str());
    float settle;
    if (!ParseFloat(cells[8], &settle)) {
      *error = path + ":" + std::to_string(line_no) + ": bad settle";
      return false;
    }
    bar.settle = settle;
    fixture->bars.push_back(bar);
    for (size_t i = 0; i < fixture->series_names.size(); ++i) {
      float x;
      if (!ParseFloat(cells[std::size(kBarColumns) + i], &x)) {
        *error =
            path + ":" + std::to_string(line_no) + ": bad value in " + fixture->series_names[i];
        return false;
      }
      // Each row adds one value to each series, which keeps the series as long as the bars.
      fixture->series[fixture->series_names[i]].push_back(x);
    }
  }
  if (header.empty()) {
    *error = path + ": no header";
    return false;
  }
  return true;
}

bool SeriesByName(const Fixture& fixture, const std::string& name, std::vector<float>* values) {
  values->clear();
  auto from_bars = [&](auto field) {
    for (const BarRecord& b : fixture.bars)
      values->push_back(field(b));
    return true;
  };
  if (name == "O" || name == "OPEN")
    return from_bars([](const BarRecord& b) { return b.open; });
  if (name == "H" || name == "HIGH")
    return from_bars([](const BarRecord& b) { return b.high; });
  if (name == "L" || name == "LOW")
    return from_bars([](const BarRecord& b) { return b.low; });
  if (name == "C" || name == "CLOSE")
    return from_bars([](const BarRecord& b) { return b.close; });
  if (name == "AMOUNT")
    return from_bars([](const BarRecord& b) { return b.amount; });
  // The integer division comes before the cast: 1250 gives 12, not 12.5.
  if (name == "V" || name == "VOL")
    return from_bars([](const BarRecord& b) { return static_cast<float>(b.volume / 100); });
  // Bar names are matched first, so an extra column called C or V cannot be reached by its name.
  auto it = fixture.series.find(name);
  if (it == fixture.series.end())
    return false;
  *values = it->second;
  return true;
}

bool ParseCall(const std::string& text, ParsedCall* call, std::string* error) {
  *call = ParsedCall();
  const std::string t = Trim(text);
  const size_t open = t.find('(');
  if (open == std::string::npos) {
    call->name = t;
  } else {
    if (t.back() != ')') {
      *error = "a call ends with ')': " + text;
      return false;
    }
    call->name = Trim(t.substr(0, open));
    // For "MA(C,5)" open is 2 and the length 7, so three characters from index 3 remain: "C,5".
    const std::string inside = t.substr(open + 1, t.size() - open - 2);
    if (inside.find_first_of("()") != std::string::npos) {
      *error = "nested calls are not supported: " + text;
      return false;
    }
    // "F()" gets no arguments, not one empty argument.
    if (!Trim(inside).empty())
      for (const std::string& cell : SplitCsv(inside))
        call->args.push_back(Trim(cell));
  }
  if (call->name.empty()) {
    *error = "no function name: " + text;
    return false;
  }
  return true;
}

bool ResolveArgs(const Fixture& fixture,
                 const ParsedCall& call,
                 std::vector<Arg>* args,
                 std::string* error) {
  args->clear();
  for (const std::string& token : call.args) {
    float v;
    std::vector<float> series;
    // Numbers are tried before names, so a token such as NV becomes a constant even if a column
    // has that name.
    if (ParseFloat(token, &v)) {
      args->push_back(Arg::Constant(v));
    } else if (SeriesByName(fixture, token, &series)) {
      args->push_back(Arg::Series(std::move(series)));
    } else {
      *error = "unknown series " + token;
      return false;
    }
  }
  return true;
}

std::string FormatWord(uint32_t word) {
  // Must come before the NaN test: the canary is itself a NaN pattern and would print as "nan".
  if (word == kCanaryWord)
    return "U";
  if (word == NO_VALUE)
    return "NV";
  const float v = std::bit_cast<float>(word);
  if (std::isnan(v))
    return "nan";
  if (std::isinf(v))
    return v > 0 ? "inf" : "-inf";
  char text[32];
  // Nine significant digits identify each finite float, so ParseWord gets the same bits back.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

bool ParseWord(const std::string& text, uint32_t* word) {
  if (text == "U") {
    *word = kCanaryWord;
    return true;
  }
  if (text == "NV") {
    *word = NO_VALUE;
    return true;
  }
  float v;
  // Yields one particular NaN pattern; other NaNs also print as "nan" but have different words, so
  // compare them as text.
  if (text == "nan") {
    v = std::numeric_limits<float>::quiet_NaN();
  } else if (text == "inf") {
    v = std::numeric_limits<float>::infinity();
  } else if (text == "-inf") {
    v = -std::numeric_limits<float>::infinity();
  } else {
    char* end = nullptr;
    v = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
      return false;
  }
  *word = std::bit_cast<uint32_t>(v);
  return true;
}

}  // namespace extcalc::harness
