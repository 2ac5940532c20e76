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

namespace {

template <typename T>
int Sign(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Floats in steps of 1e-6; a double holds every float times 1e6 exactly
// enough, so no magnitude overflows. -0 and 0 share a step.
int CompareFloats(float a, float b) {
  const bool nan_a = std::isnan(a);
  const bool nan_b = std::isnan(b);
  if (nan_a || nan_b)
    return nan_a == nan_b ? 0 : (nan_a ? 1 : -1);
  const double qa = std::round(static_cast<double>(a) * 1e6);
  const double qb = std::round(static_cast<double>(b) * 1e6);
  return Sign(qa, qb);
}

}  // namespace

int CompareSortValues(const SortValue* a, const SortValue* b) {
  if (a == nullptr || b == nullptr)
    return a == b ? 0 : (a == nullptr ? 1 : -1);
  if (a->kind() != b->kind())
    return Sign(static_cast<int>(a->kind()), static_cast<int>(b->kind()));
  switch (a->kind()) {
    case SortValue::Kind::kText:
      return miscutil::CompareTextGbk(a->text(), b->text());
    case SortValue::Kind::kFloat:
      return CompareFloats(a->float_value(), b->float_value());
    case SortValue::Kind::kInt:
      return Sign(a->int_value(), b->int_value());
  }
  return 0;
}

bool SortsBefore(const SortValue* a, const SortValue* b, bool ascending) {
  if (a == nullptr || b == nullptr)
    return a != nullptr && b == nullptr;
  const int c = CompareSortValues(a, b);
  return ascending ? c < 0 : c > 0;
}
