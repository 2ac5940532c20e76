#include "datacenter/internal/zhrank_answer.h"

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/answer_common.h"

namespace data_center::answers {

using byte_order::ReadLe;

int32_t ClientRangeOfServerRange(int32_t server_range) {
  switch (server_range) {
    case 5:
      return 0;
    case 6:
      return 2;
    case 2:
      return 6;
    case 13:
      return 30;
    case 134:
      return 31;
    case 131:
      return 32;
    case 132:
      return 33;
    default:
      return -1;
  }
}

void OnZhRankReply(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head) || !Fits(len, 0, 44))
    return;
  const int32_t server_range = ReadLe<int32_t>(body + 16);
  const int32_t field = ReadLe<int32_t>(body + 20);
  int32_t m = ReadLe<int32_t>(body + 36);
  const int32_t item_len = ReadLe<int32_t>(body + 40);
  fw::log::LogInfo("[HARBOR_REQUEST_SORT]data length:%d", len);
  fw::log::LogInfo("[HARBOR_REQUEST_SORT]code:%d,type:%d", head.variant / 10000,
                   head.variant % 10000);
  fw::log::LogInfo("[HARBOR_REQUEST_SORT]item len:%d,item num:%d", item_len, m);
  const int32_t type = head.variant % 10000;
  if (type < 0 || type > 8)
    return;
  if (m < 0)
    m = 0;
  const int32_t range = ClientRangeOfServerRange(server_range);
  if (range < 0)
    return;
  // Items are checked against the body before anything is made of them.
  if (m > 0 && (item_len < kZhRankMinItemLen || !Fits(len, 44, int64_t{m} * item_len)))
    return;
  const int32_t kind = field == 2007 ? 1 : field == 2016 ? 4 : 0;
  structs::GetZhRank_ans ans;
  ans.items.resize(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) {
    const char* item = body + 44 + static_cast<ptrdiff_t>(i) * item_len;
    structs::ZhRankItem& it = ans.items[static_cast<size_t>(i)];
    it.price = PriceOf(ReadLe<uint32_t>(item + 24));
    if (kind == 0)
      continue;
    it.kind = kind;
    it.value = ReadLe<int32_t>(item + (kind == 1 ? 60 : 108)) * 0.0001 * 100;
    MarketCodeFromSecurityIdInto(it, ReadLe<int32_t>(item));
  }
  structs::GetZhRank_req req;
  req.market = 0;
  req.rankType = range;
  req.count = m;
  req.sortType = m > 0 ? kind : 0;
  req.ePushFlag = 0;
  Deliver(AnswerKind::zhRank, ans, req, MakeResult(0, 0, 0));
}

}  // namespace data_center::answers

DC_REGISTER_QUERY_REPLY_HANDLER(71, &data_center::answers::OnZhRankReply)
