// The formula catalogue: UTF-8 files of formula entries (*.zbf in the
// program's formula/ folder). An entry:
//
//   [MACD]
//   kind = 0
//   flags = 0
//   param = SHORT, 12, 2, 200          (name, default, lowest, highest)
//   description = 指数平滑异同平均线   (repeatable; lines join with CR LF)
//   source =
//   DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);
//   ...
//
// The source runs from the line after "source =" to the next line that
// starts with "[" or the end of the file. Lines starting with "#" before
// "source =" are comments. kind and flags default to 0.
//
// Threads: any; no state.
#ifndef PLATFORM_QUANTCORE_FORMULA_CATALOGUE_H_
#define PLATFORM_QUANTCORE_FORMULA_CATALOGUE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quantcore {

struct ParamSpec {
  std::string name;
  float default_value = 0;
  float min_value = 0;
  float max_value = 0;
};

struct CatalogueEntry {
  std::string name;  // UTF-8
  int16_t kind = 0;
  uint32_t flags = 0;
  std::vector<ParamSpec> params;
  std::string description;  // UTF-8, CR LF between lines
  std::string source;       // UTF-8
  std::string file;         // where the entry came from
  int line = 0;             // line of its "[name]"
  int source_line = 0;      // line of the source's first line
};

// Parses one catalogue file's text. Entries with errors are left out; each
// error is appended to |errors| as "file:line: message".
std::vector<CatalogueEntry> ParseCatalogue(const std::string& text,
                                           const std::string& file,
                                           std::vector<std::string>* errors);

// Reads every *.zbf file of |folder| in name order. A missing folder gives
// no entries and one error.
std::vector<CatalogueEntry> LoadCatalogueFolder(const std::string& folder,
                                                std::vector<std::string>* errors);

}  // namespace quantcore

#endif  // PLATFORM_QUANTCORE_FORMULA_CATALOGUE_H_
