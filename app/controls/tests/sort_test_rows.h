// Rows with random sort values for the sort tests: about a quarter of the
// rows have no value under the sorted key; the others hold texts (with
// hanzi and characters outside GBK), floats (close neighbours within 1e-6,
// -0, NaN) or integers, mixed in one column.
#ifndef APP_CONTROLS_TESTS_SORT_TEST_ROWS_H_
#define APP_CONTROLS_TESTS_SORT_TEST_ROWS_H_

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/controls/item_variant_map.h"

namespace sort_test {

struct Row {
  int original = 0;  // Position before the sort.
  ItemVariantMap values;
};

inline std::vector<Row> MakeRows(unsigned seed, int count, int key) {
  std::mt19937 gen(seed);
  const wchar_t* kTexts[] = {L"平安银行", L"万科A",      L"a",       L"B",      L"",      L"中国",
                             L"中",       L"\U0001F600", L"\u20AC1", L"ST华仪", L"000001"};
  const float kFloats[] = {1.0f,  1.0000001f, 1.0000005f, 1.00001f, 0.0f,       -0.0f,
                           -3.5f, NAN,        1e30f,      -1e30f,   0.0000004f, 0.0000006f};
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<size_t> text(0, sizeof(kTexts) / sizeof(kTexts[0]) - 1);
  std::uniform_int_distribution<size_t> real(0, sizeof(kFloats) / sizeof(kFloats[0]) - 1);
  std::uniform_int_distribution<int> integer(-5, 5);
  std::vector<Row> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Row& r = rows[static_cast<size_t>(i)];
    r.original = i;
    r.values.Set(key + 1, SortValue::Int(i));  // A neighbour column.
    switch (kind(gen)) {
      case 0:
        break;  // No value under |key|.
      case 1:
        r.values.Set(key, SortValue::Text(kTexts[text(gen)]));
        break;
      case 2:
        r.values.Set(key, SortValue::Float(kFloats[real(gen)]));
        break;
      default:
        r.values.Set(key, SortValue::Int(integer(gen)));
        break;
    }
  }
  return rows;
}

// Empty when |sorted| is a stable sort of rows 0..count-1 by |key|; else
// what is wrong.
inline std::string CheckStableSort(const std::vector<Row>& sorted, int key, bool ascending) {
  std::vector<bool> seen(sorted.size(), false);
  for (const Row& r : sorted) {
    if (r.original < 0 || static_cast<size_t>(r.original) >= sorted.size() ||
        seen[static_cast<size_t>(r.original)])
      return "not a permutation";
    seen[static_cast<size_t>(r.original)] = true;
  }
  for (size_t i = 1; i < sorted.size(); ++i) {
    const SortValue* prev = sorted[i - 1].values.Get(key);
    const SortValue* cur = sorted[i].values.Get(key);
    if (SortsBefore(cur, prev, ascending))
      return "out of order at " + std::to_string(i);
    if (!SortsBefore(prev, cur, ascending) && sorted[i - 1].original > sorted[i].original)
      return "equal rows swapped at " + std::to_string(i);
  }
  return std::string();
}

}  // namespace sort_test

#endif  // APP_CONTROLS_TESTS_SORT_TEST_ROWS_H_
