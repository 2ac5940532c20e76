/*
 * Builds the typed sort values of a row, stores them by cell index and turns them into keys whose
 * rank settles the order between kinds. CompareSortValues and SortsBefore make two such keys per
 * call and leave the decision to the key comparisons.
 */
#include "app/controls/item_variant_map.h"

#include <cmath>
#include <utility>

#include "base/text_collation.h"

SortValue SortValue::Text(std::wstring text) {
  SortValue v;
  v.kind_ = Kind::kText;
  v.text_ = std::move(text);
  return v;
}

SortValue SortValue::Float(float value) {
  SortValue v;
  v.kind_ = Kind::kFloat;
  v.float_ = value;
  return v;
}

SortValue SortValue::Int(int32_t value) {
  SortValue v;
  v.kind_ = Kind::kInt;
  v.int_ = value;
  return v;
}

void ItemVariantMap::Set(int32_t key, const SortValue& value) {
  values_.insert_or_assign(key, value);
}

const SortValue* ItemVariantMap::Get(int32_t key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

SortKey MakeSortKey(const SortValue* value) {
  SortKey key;
  if (value == nullptr) {
    // The highest rank, which SortKeyBefore checks before it looks at the direction.
    key.rank = kSortKeyMissing;
    return key;
  }
  switch (value->kind()) {
    case SortValue::Kind::kText:
      key.rank = 0;
      key.text = &value->text();
      break;
    case SortValue::Kind::kFloat:
      // Steps of 1e-6; a double holds every float times 1e6 without
      // overflow, and -0 and 0 share a step. NaN ranks after the numbers.
      if (std::isnan(value->float_value())) {
        key.rank = 2;
      } else {
        key.rank = 1;
        // Widening to double comes before the multiply, so 1.0000005 stored as a float gives about
        // 1000000.48 and rounds to 1000000, the step of 1.0.
        key.number = std::round(static_cast<double>(value->float_value()) * 1e6);
      }
      break;
    case SortValue::Kind::kInt:
      key.rank = 3;
      key.number = value->int_value();
      break;
  }
  return key;
}

int CompareSortKeyTexts(const SortKey& a, const SortKey& b) {
  // Both keys must have rank 0; the other ranks leave |text| null, and it is dereferenced here.
  return miscutil::CompareTextGbk(*a.text, *b.text);
}

int CompareSortValues(const SortValue* a, const SortValue* b) {
  return CompareSortKeys(MakeSortKey(a), MakeSortKey(b));
}

bool SortsBefore(const SortValue* a, const SortValue* b, bool ascending) {
  return SortKeyBefore(MakeSortKey(a), MakeSortKey(b), ascending);
}
