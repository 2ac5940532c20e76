#ifndef APP_STORE_FROZEN_CODE_TABLE_H_
#define APP_STORE_FROZEN_CODE_TABLE_H_

// FrozenCodeTable: a per-code table that is built once from its rows and
// then only read (the market's code index, base information, finance and
// previous closes; the sector tables of a stock). The keys lie in one sorted
// array, so that a lookup is a binary search over a few cache lines, and the
// values in a parallel array: no node or bucket per entry and no spare
// capacity.
//
// Plain value: no thread rules of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace data_center {

template <typename Key, typename Value>
class FrozenCodeTable {
 public:
  using Row = std::pair<Key, Value>;

  FrozenCodeTable() = default;
  // A key given more than once keeps its last row, as a later row of a file
  // replaces an earlier one.
  explicit FrozenCodeTable(std::vector<Row> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.first < b.first; });
    size_t unique = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      unique += i + 1 == rows.size() || rows[i].first != rows[i + 1].first;
    keys_.reserve(unique);
    values_.reserve(unique);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i + 1 < rows.size() && rows[i].first == rows[i + 1].first)
        continue;
      keys_.push_back(rows[i].first);
      values_.push_back(std::move(rows[i].second));
    }
  }

  // The value of |key|; null when the table has none.
  const Value* Find(const Key& key) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || *it != key)
      return nullptr;
    return &values_[static_cast<size_t>(it - keys_.begin())];
  }
  bool contains(const Key& key) const { return Find(key) != nullptr; }

  // Entries in key order.
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  const Key& key_at(size_t i) const { return keys_[i]; }
  const Value& value_at(size_t i) const { return values_[i]; }

  void clear() {
    keys_ = {};
    values_ = {};
  }

 private:
  std::vector<Key> keys_;
  std::vector<Value> values_;
};

}  // namespace data_center

#endif  // APP_STORE_FROZEN_CODE_TABLE_H_
