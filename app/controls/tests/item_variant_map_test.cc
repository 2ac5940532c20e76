#include "app/controls/item_variant_map.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/controls/tests/sort_test_rows.h"
#include "gtest/gtest.h"

namespace {

TEST(ItemVariantMapTest, SetReplacesAndGetFindsOnlySetKeys) {
  ItemVariantMap map;
  EXPECT_EQ(nullptr, map.Get(2));
  std::wstring first = L"第一";
  map.Set(2, SortValue::Text(first));
  first = L"changed";  // The row keeps its own copy.
  ASSERT_NE(nullptr, map.Get(2));
  EXPECT_EQ(L"第一", map.Get(2)->text());
  map.Set(2, SortValue::Text(L"second"));
  EXPECT_EQ(1u, map.size());
  EXPECT_EQ(L"second", map.Get(2)->text());
  map.Set(5, SortValue::Float(1.5f));
  map.Set(5, SortValue::Float(2.5f));
  EXPECT_EQ(2.5f, map.Get(5)->float_value());
  map.Set(7, SortValue::Int(20240105));
  EXPECT_EQ(SortValue::Kind::kInt, map.Get(7)->kind());
  EXPECT_EQ(20240105, map.Get(7)->int_value());
  EXPECT_EQ(nullptr, map.Get(3));
}

TEST(ItemVariantMapTest, CompareTable) {
  const SortValue t_a = SortValue::Text(L"a");
  const SortValue t_b = SortValue::Text(L"b");
  const SortValue t_pa = SortValue::Text(L"平安");
  const SortValue f1 = SortValue::Float(1.0f);
  const SortValue f1a = SortValue::Float(1.0000001f);
  const SortValue f1b = SortValue::Float(1.0000005f);
  const SortValue f1c = SortValue::Float(1.00001f);
  const SortValue fzero = SortValue::Float(0.0f);
  const SortValue fneg = SortValue::Float(-0.0f);
  const SortValue fnan = SortValue::Float(NAN);
  const SortValue i1 = SortValue::Int(1);
  const SortValue i2 = SortValue::Int(2);
  struct Case {
    const char* label;
    const SortValue* a;
    const SortValue* b;
    int result;
  };
  const Case kCases[] = {
      {"texts", &t_a, &t_b, -1},
      {"ascii before hanzi", &t_b, &t_pa, -1},
      {"floats within a step", &f1a, &f1b, 0},
      {"float one step on", &f1, &f1c, -1},
      {"minus zero", &fneg, &fzero, 0},
      {"nan after numbers", &fnan, &f1c, 1},
      {"nan equals nan", &fnan, &fnan, 0},
      {"ints", &i1, &i2, -1},
      {"kinds: text before float", &t_b, &f1, -1},
      {"kinds: float before int", &f1, &i1, -1},
      {"missing after present", nullptr, &i1, 1},
      {"missing equals missing", nullptr, nullptr, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.result, CompareSortValues(c.a, c.b));
    EXPECT_EQ(-c.result, CompareSortValues(c.b, c.a));
  }
}

TEST(ItemVariantMapTest, MissingValuesGoLastInBothDirections) {
  const SortValue v = SortValue::Int(5);
  for (bool ascending : {true, false}) {
    EXPECT_TRUE(SortsBefore(&v, nullptr, ascending));
    EXPECT_FALSE(SortsBefore(nullptr, &v, ascending));
    EXPECT_FALSE(SortsBefore(nullptr, nullptr, ascending));
  }
}

TEST(ItemVariantMapTest, TextColumnSortsDescendingThenAscending) {
  std::vector<ItemVariantMap> rows(4);
  rows[0].Set(0, SortValue::Text(L"b"));
  rows[1].Set(0, SortValue::Text(L"a"));
  rows[2].Set(0, SortValue::Text(L"c"));  // rows[3] has no value.
  auto texts = [&] {
    std::wstring out;
    for (const ItemVariantMap& r : rows)
      out += r.Get(0) ? r.Get(0)->text() : L"-";
    return out;
  };
  auto self = [](const ItemVariantMap& m) -> const ItemVariantMap& { return m; };
  StableSortRows(&rows, 0, false, self);
  EXPECT_EQ(L"cba-", texts());
  StableSortRows(&rows, 0, true, self);
  EXPECT_EQ(L"abc-", texts());
}

// Missing keys, mixed kinds and neighbouring floats used to compare
// "equal" to everything, which is no strict weak order: the sort could put
// rows anywhere (or read out of range). Every round must be a stable
// permutation.
TEST(ItemVariantMapTest, RandomizedSortIsAStablePermutation) {
  constexpr int kKey = 3;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " ascending " << ascending);
      std::vector<sort_test::Row> rows = sort_test::MakeRows(seed, 200, kKey);
      StableSortRows(&rows, kKey, ascending,
                     [](const sort_test::Row& r) -> const ItemVariantMap& { return r.values; });
      EXPECT_EQ("", sort_test::CheckStableSort(rows, kKey, ascending));
      // Missing values all at the end.
      size_t first_missing = rows.size();
      for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].values.Get(kKey)) {
          first_missing = i;
          break;
        }
      }
      for (size_t i = first_missing; i < rows.size(); ++i)
        EXPECT_EQ(nullptr, rows[i].values.Get(kKey));
    }
  }
}

}  // namespace
