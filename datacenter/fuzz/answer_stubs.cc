// The quote connection reduced to nothing for the answer fuzz target: the decoders that ask
// for the next page of an answer (ticks, file pieces, K-line pages) get a refused send, so
// fuzzing stays inside the decoders and opens no socket.
#include <cstdint>
#include <string>

#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"

namespace data_center::net {

HqConnection* HqConnection::GetInstance() {
  // Never constructed: the stubbed sends below do not touch the object.
  alignas(HqConnection) static unsigned char storage[sizeof(HqConnection)];
  return reinterpret_cast<HqConnection*>(storage);
}

bool HqConnection::SendFileRangeQuery(const std::string&, int32_t, int32_t, int32_t) {
  return false;
}

bool HqConnection::SendTickQuery(int16_t, const std::string&, int32_t, int32_t, int32_t) {
  return false;
}

int32_t NextRequestId() {
  static int32_t id = 0;
  return ++id;
}

}  // namespace data_center::net

namespace datacenter::net {

bool HQ_RegKLine(const data_center::structs::RegKLine_req&, int32_t* req_id) {
  *req_id = -1;
  return false;
}

}  // namespace datacenter::net
