// Sort values of list rows: each sortable row keeps, under the index of a
// cell, the value by which that cell sorts (the text of a name, the number
// behind a formatted price), so header sorting and the followed-only
// filters read these values, never the shown texts.
//
// A value is one of three kinds: a text, a 4-byte float (prices, ratios,
// percentages) or a 4-byte integer (dates as yyyymmdd, counts, states).
//
// CompareSortValues is the one order of every list's header sort. It is a
// total order, so std::stable_sort keeps rows that compare equal in their
// current order: a missing value comes after every present one; present
// values order by kind (text, float, integer), then texts by the GBK text
// order (base/text_collation.h), floats by their value rounded to steps of
// 1e-6 (1.0000001 and 1.0000005 are equal, 1.0 and 1.00001 are not; NaN
// after every number), integers by value.
//
// UI thread only, like the rows that own the maps.
#ifndef APP_CONTROLS_ITEM_VARIANT_MAP_H_
#define APP_CONTROLS_ITEM_VARIANT_MAP_H_

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class SortValue {
 public:
  enum class Kind : uint8_t { kText, kFloat, kInt };

  static SortValue Text(std::wstring text);
  static SortValue Float(float value);
  static SortValue Int(int32_t value);

  Kind kind() const { return kind_; }
  // The text of a kText value, else empty.
  const std::wstring& text() const { return text_; }
  // The number of a kFloat or kInt value, else 0.
  float float_value() const { return float_; }
  int32_t int_value() const { return int_; }

  bool operator==(const SortValue&) const = default;

 private:
  SortValue() = default;

  Kind kind_ = Kind::kInt;
  std::wstring text_;
  float float_ = 0;
  int32_t int_ = 0;
};

class ItemVariantMap {
 public:
  // Stores |value| under |key|, replacing what the key held (the row owns
  // its copy of a text).
  void Set(int32_t key, const SortValue& value);
  // The value under |key|, or null. The pointer stays valid until the key is
  // set again or the map is destroyed.
  const SortValue* Get(int32_t key) const;
  size_t size() const { return values_.size(); }

 private:
  std::map<int32_t, SortValue> values_;
};

// -1, 0 or 1 in the order described above; null stands for a missing value.
int CompareSortValues(const SortValue* a, const SortValue* b);

// The row order of a header sort: true when |a| goes before |b|. Present
// values go by CompareSortValues, reversed when |ascending| is false;
// missing values go last in both directions.
bool SortsBefore(const SortValue* a, const SortValue* b, bool ascending);

// A value's place in the order, worked out once so a sort compares keys
// without looking values up again. Refers to the value's text: valid while
// the value is.
inline constexpr uint8_t kSortKeyMissing = 255;
struct SortKey {
  uint8_t rank = 0;   // Kind, then NaN after the other floats; kSortKeyMissing.
  double number = 0;  // Ints as they are, floats in 1e-6 steps.
  const std::wstring* text = nullptr;
};
SortKey MakeSortKey(const SortValue* value);
// The text comparison of two kText keys.
int CompareSortKeyTexts(const SortKey& a, const SortKey& b);

inline int CompareSortKeys(const SortKey& a, const SortKey& b) {
  if (a.rank != b.rank)
    return a.rank < b.rank ? -1 : 1;
  if (a.rank == 0)
    return CompareSortKeyTexts(a, b);
  return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
}

inline bool SortKeyBefore(const SortKey& a, const SortKey& b, bool ascending) {
  if (a.rank == kSortKeyMissing || b.rank == kSortKeyMissing)
    return a.rank != kSortKeyMissing && b.rank == kSortKeyMissing;
  const int c = CompareSortKeys(a, b);
  return ascending ? c < 0 : c > 0;
}

// Sorts |rows| stably by the value each holds under |key|; |map_of| gives a
// row's map (never null). Rows that compare equal, and the rows without a
// value (at the end), keep their current order. Rows are moved, not copied.
template <typename Row, typename MapOf>
void StableSortRows(std::vector<Row>* rows, int32_t key, bool ascending, MapOf map_of) {
  std::vector<std::pair<SortKey, size_t>> keys;
  keys.reserve(rows->size());
  for (size_t i = 0; i < rows->size(); ++i)
    keys.emplace_back(MakeSortKey(map_of((*rows)[i]).Get(key)), i);
  std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
    return SortKeyBefore(a.first, b.first, ascending);
  });
  std::vector<Row> sorted;
  sorted.reserve(rows->size());
  for (const auto& k : keys)
    sorted.push_back(std::move((*rows)[k.second]));
  rows->swap(sorted);
}

#endif  // APP_CONTROLS_ITEM_VARIANT_MAP_H_
