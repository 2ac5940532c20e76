// Decoder of the quote-server login reply (frame type 10001, "userLogin"):
// the reply's head carries the request id of the login it answers (the
// account login, or a level-2 verification) and status 200 at body offset
// 12 means accepted. No state; runs on data_worker_thread.
#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/answer_common.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

constexpr int32_t kLoginAccepted = 200;

void OnUserLoginReply(int32_t /*req_id*/, int32_t code, const char* body, int32_t len) {
  // The reply must hold the status before it is read.
  if (body == nullptr || !Fits(len, 0, 16))
    return;
  structs::GetUserLogin_ans ans;
  const int32_t reply_id = ReadLe<int32_t>(body);
  const int32_t status = ReadLe<int32_t>(body + 12);
  ans.result = status == kLoginAccepted ? 0 : 1;
  if (status != kLoginAccepted)
    fw::log::LogError("[datacenter::processor::UserLogin] login refused, status:%d", status);
  Deliver(AnswerKind::userLogin, ans, structs::GetUserLogin_req(), MakeResult(code, reply_id, 100));
}

}  // namespace

}  // namespace data_center::answers

DC_REGISTER_FRAME_HANDLER(10001, &data_center::answers::OnUserLoginReply)
