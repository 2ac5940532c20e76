/*
 * Stores the latest change per key in an ordered map and copies them out.
 */
#include "app/panels/private_funds/follow_mirror.h"

namespace private_funds {

void FollowMirror::Put(const FollowChange& change) {
  // -1 and 0 share key 0; the stored change keeps its own stockId.
  const int stock = change.stockId > 0 ? change.stockId : 0;
  changes_[{change.holderId, stock}] = change;
}

std::vector<FollowChange> FollowMirror::Changes() const {
  std::vector<FollowChange> out;
  out.reserve(changes_.size());
  for (const auto& [key, change] : changes_)
    out.push_back(change);
  return out;
}

}  // namespace private_funds
