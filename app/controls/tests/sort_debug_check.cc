// The randomized stable sort, built with the standard library's debug mode
// (its sort algorithms check that the comparator is irreflexive and
// consistent). Exits 0 when every round sorts stably.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/controls/tests/sort_test_rows.h"

int main() {
  constexpr int kKey = 3;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    for (bool ascending : {true, false}) {
      std::vector<sort_test::Row> rows = sort_test::MakeRows(seed, 300, kKey);
      StableSortRows(&rows, kKey, ascending,
                     [](const sort_test::Row& r) -> const ItemVariantMap& { return r.values; });
      const std::string fault = sort_test::CheckStableSort(rows, kKey, ascending);
      if (!fault.empty()) {
        std::printf("seed %u ascending %d: %s\n", seed, ascending ? 1 : 0, fault.c_str());
        return 1;
      }
      // The unstable sort too, so debug mode checks the order's consistency
      // on another algorithm's comparisons.
      std::sort(rows.begin(), rows.end(), [&](const sort_test::Row& a, const sort_test::Row& b) {
        return SortsBefore(a.values.Get(kKey), b.values.Get(kKey), ascending);
      });
    }
  }
  std::printf("400 passed, 0 failed\n");
  return 0;
}
