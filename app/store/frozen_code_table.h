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
  FrozenCodeTable() = default;
  // |keys[i]| is the key of |values[i]|, both in the order of the file. A
  // key given more than once keeps its last row, as a later row of a file
  // replaces an earlier one. The values are put in key order where they
  // are, without a second array.
  FrozenCodeTable(std::vector<Key> keys, std::vector<Value> values) {
    const size_t n = std::min(keys.size(), values.size());
    std::vector<std::pair<Key, uint32_t>> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i)
      order.emplace_back(std::move(keys[i]), static_cast<uint32_t>(i));
    keys = {};
    // By key, then by position: the last row of a key ends its run.
    if (!std::is_sorted(order.begin(), order.end()))
      std::sort(order.begin(), order.end());
    size_t unique = 0;
    for (size_t i = 0; i < n; ++i)
      unique += i + 1 == n || order[i].first != order[i + 1].first;
    keys_.reserve(unique);
    // from[t]: the position in |values| of the value that goes to slot t.
    std::vector<uint32_t> from;
    from.reserve(unique);
    for (size_t i = 0; i < n; ++i) {
      if (i + 1 < n && order[i].first == order[i + 1].first)
        continue;
      keys_.push_back(std::move(order[i].first));
      from.push_back(order[i].second);
    }
    order = {};
    if (unique != values.size()) {
      // Rows replaced by later ones (or without a key) are dropped first.
      std::vector<uint32_t> kept = from;
      std::sort(kept.begin(), kept.end());
      for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] != i)
          values[i] = std::move(values[kept[i]]);
      }
      values.resize(unique);
      values.shrink_to_fit();
      for (uint32_t& at : from)
        at = static_cast<uint32_t>(std::lower_bound(kept.begin(), kept.end(), at) - kept.begin());
    }
    // Each cycle of the permutation in turn, one value held aside.
    for (size_t t = 0; t < unique; ++t) {
      if (from[t] == t)
        continue;
      Value held = std::move(values[t]);
      size_t at = t;
      while (from[at] != t) {
        const size_t next = from[at];
        values[at] = std::move(values[next]);
        from[at] = static_cast<uint32_t>(at);
        at = next;
      }
      values[at] = std::move(held);
      from[at] = static_cast<uint32_t>(at);
    }
    values_ = std::move(values);
    values_.shrink_to_fit();
  }

  // The value of |key|; null when the table has none. The search halves
  // the range by a select instead of a branch: which half a key lies in is
  // a coin toss to the branch predictor, and a missed guess at each of a
  // dozen steps costs more than the comparisons.
  const Value* Find(const Key& key) const {
    size_t n = keys_.size();
    if (n == 0)
      return nullptr;
    // The first key not below |key| lies in [base, base + n].
    const Key* base = keys_.data();
    while (n > 1) {
      const size_t half = n / 2;
      base = base[half] < key ? base + half : base;
      n -= half;
    }
    base += *base < key;
    const size_t at = static_cast<size_t>(base - keys_.data());
    if (at == keys_.size() || *base != key)
      return nullptr;
    return &values_[at];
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
  std::vector<Key> keys_;      // sorted
  std::vector<Value> values_;  // values_[i] belongs to keys_[i]
};

}  // namespace data_center

#endif  // APP_STORE_FROZEN_CODE_TABLE_H_
