// ExecLikeStore: the process-wide store of the executive follows (module
// 300): the followed stocks, each under its follow content (the stock's
// security id as a decimal text), in byte order of the content. The
// executive container fills it from the follow list; the pools update it
// when the server confirms a follow or an unfollow and read it when they
// need it (no change is announced).
//
// UI thread only; created empty on first use, kept until the process ends.
#ifndef APP_PANELS_HOLDERS_EXEC_LIKE_STORE_H_
#define APP_PANELS_HOLDERS_EXEC_LIKE_STORE_H_

#include <map>
#include <string>

#include "app/webapi/exec_records.h"

namespace holders {

class ExecLikeStore {
 public:
  using Map = std::map<std::string, data_wapi_signal::LikeListItem>;
  static ExecLikeStore* GetInstance();

  // Stores |item| under its follow content, replacing what was there.
  void Put(const data_wapi_signal::LikeListItem& item);
  void Remove(const std::string& content);
  bool Contains(const std::string& content) const;
  const Map& items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  Map items_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_EXEC_LIKE_STORE_H_
