// FollowMirror: the follow changes made in another view that a view must
// show when it is next visible, keyed by (holder, stock) so that two
// changes of one fund (the fund itself and one of its stocks, or two of its
// stocks) are both kept; a later change of the same pair replaces the
// earlier one. A stock id of 0 or less is a follow of the fund itself.
//
// UI thread only.
#ifndef APP_PANELS_PRIVATE_FUNDS_FOLLOW_MIRROR_H_
#define APP_PANELS_PRIVATE_FUNDS_FOLLOW_MIRROR_H_

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace private_funds {

// {attention id (-1 after an unfollow), holder id, stock id}.
struct FollowChange {
  int attentionId = -1;
  int holderId = 0;
  int stockId = 0;
  bool operator==(const FollowChange&) const = default;
};

class FollowMirror {
 public:
  void Put(const FollowChange& change);
  bool empty() const { return changes_.empty(); }
  size_t size() const { return changes_.size(); }
  void Clear() { changes_.clear(); }
  // The changes in (holder, stock) order.
  std::vector<FollowChange> Changes() const;

 private:
  std::map<std::pair<int, int>, FollowChange> changes_;
};

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_FOLLOW_MIRROR_H_
