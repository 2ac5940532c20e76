// The whole-list quote request of the share-list pages: every field group
// (selector 15) of list |block_type|, registered or cancelled by |push_flag|.
#ifndef DATACENTER_LIST_REQUEST_H_
#define DATACENTER_LIST_REQUEST_H_

#include <cstdint>

#include "datacenter/structs.h"

namespace data_center::structs {

inline RegType2StockSimple_req AllFieldsListRequest(int32_t block_type, int32_t push_flag) {
  RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = block_type;
  req.reserved[0] = 15;
  req.reserved[1] = 0;
  req.ePushFlag = push_flag;
  return req;
}

}  // namespace data_center::structs

#endif  // DATACENTER_LIST_REQUEST_H_
