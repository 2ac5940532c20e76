/*
 * Keeps the follows in one map behind a single shared instance.
 */
#include "app/panels/holders/exec_like_store.h"

namespace holders {

ExecLikeStore* ExecLikeStore::GetInstance() {
  // Made once and never deleted, so it stays usable during exit.
  static ExecLikeStore* const store = new ExecLikeStore;
  return store;
}

void ExecLikeStore::Put(const data_wapi_signal::LikeListItem& item) {
  items_[item.followContent] = item;
}

void ExecLikeStore::Remove(const std::string& content) {
  items_.erase(content);
}

bool ExecLikeStore::Contains(const std::string& content) const {
  return items_.count(content) > 0;
}

}  // namespace holders
