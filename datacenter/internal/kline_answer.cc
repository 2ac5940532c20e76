#include "datacenter/internal/kline_answer.h"

#include <map>
#include <string>

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/answer_common.h"
#include "datacenter/internal/his_minute_answer.h"
#include "datacenter/internal/request_stores.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

struct DayLineHistory {
  int16_t market = 0;
  std::string code;
  std::map<int32_t, structs::KLineDaySummary> days;
  int32_t pendingReqId = 0;  // the continuation this history waits for
  bool pending = false;
  int64_t lastContinuationDate = 0;
  int32_t pages = 0;
  // The request that started the history: every page goes out under its
  // id and with its saved request, whichever continuation carried it.
  int32_t originReqId = 0;
  structs::RegKLine_req originReq;
};

std::map<int32_t, DayLineHistory>& PageCache() {
  static auto* cache = new std::map<int32_t, DayLineHistory>();
  return *cache;
}

// The K-line request bookkeeping: fills the saved request (and forgets a
// one-shot one).
bool LookUpBookkeeping(int32_t req_id,
                       int16_t marker,
                       structs::RegKLine_req* req,
                       std::vector<int32_t>*) {
  return datacenter::requst::RegKLineRequst::GetInstance()->GetReqInfo(req_id, marker, req);
}

KLineSavedRequestLookup g_lookup = &LookUpBookkeeping;
// The decoder sends nothing itself: the request API installs the sender of
// the continuations (InstallKLineContinuationSender); tests may set their own.
KLineContinuationSender g_installed_sender = nullptr;
KLineContinuationSender g_sender = nullptr;

structs::KLineBar BarOf(const char* rec, bool date_time) {
  structs::KLineBar bar;
  const int32_t t = ReadLe<int32_t>(rec + 4);
  if (date_time) {
    bar.date = t;
  } else {
    const UtcDayMinute dm = UtcDayMinuteOf(t);
    bar.date = dm.date;
    bar.minutes = static_cast<int16_t>(dm.minutes);
  }
  bar.preClose = PriceOf(ReadLe<uint32_t>(rec + 8));
  bar.open = PriceOf(ReadLe<uint32_t>(rec + 12));
  bar.high = PriceOf(ReadLe<uint32_t>(rec + 16));
  bar.low = PriceOf(ReadLe<uint32_t>(rec + 20));
  bar.close = PriceOf(ReadLe<uint32_t>(rec + 24));
  bar.volume = TruncatedVolume(ReadLe<int64_t>(rec + 28));
  bar.amount = AmountOf(ReadLe<int64_t>(rec + 36));
  return bar;
}

bool NonZero(double v) {
  return v > 0.000001 || v < -0.000001;
}

}  // namespace

void SetKLineSavedRequestLookup(KLineSavedRequestLookup fn) {
  g_lookup = fn != nullptr ? fn : &LookUpBookkeeping;
}

void InstallKLineContinuationSender(KLineContinuationSender fn) {
  g_installed_sender = fn;
}

void SetKLineContinuationSender(KLineContinuationSender fn) {
  g_sender = fn;
}

size_t KLinePageCacheSize() {
  return PageCache().size();
}

void ResetKLinePageCache() {
  PageCache().clear();
}

bool ReadKLineReply(const char* body, int32_t len, KLineReplyView* view) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head) || !Fits(len, 16, 8))
    return false;
  view->reqId = head.reqId;
  view->variant = head.variant;
  view->securityId = ReadLe<int32_t>(body + 16);
  const int32_t n = ReadLe<int32_t>(body + 20);
  view->count = n > 0 ? n : 0;
  if (!Fits(len, 24, int64_t{view->count} * kKLineBarSize))
    return false;
  view->bars = body + 24;
  return true;
}

namespace {

// The saved request of |req_id|, or the security of |mc| and zeros when
// none is saved; |*saved| tells which.
structs::RegKLine_req SavedRequest(int32_t req_id, const MarketCode& mc, bool* saved) {
  structs::RegKLine_req req;
  std::vector<int32_t> ids;
  *saved = g_lookup(req_id, 0, &req, &ids);
  if (!*saved) {
    req = structs::RegKLine_req();
    req.market = mc.market;
    req.code = mc.code;
  }
  return req;
}

// Hands |ans| to "regKLine" with the saved request of |req_id|, or with the
// reply's security and zeros when none is saved.
void DeliverWithSavedRequest(const structs::RegKLine_ans& ans,
                             int32_t req_id,
                             const MarketCode& mc,
                             const structs::ResultMsg& msg) {
  bool saved = false;
  Deliver(AnswerKind::regKLine, ans, SavedRequest(req_id, mc, &saved), msg);
}

// A reply whose head reads but whose bars do not fit the body: logged with
// its request id, count and length, and answered as failed, so that the
// requester hears of it instead of waiting for bars that never come.
void DeliverMalformed(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head))
    return;
  const bool has_count = Fits(len, 16, 8);
  const int32_t sid = has_count ? ReadLe<int32_t>(body + 16) : 0;
  const int32_t count = has_count ? ReadLe<int32_t>(body + 20) : 0;
  fw::log::LogError(
      "[datacenter::processor::KLine] reply of request %d dropped: %d bars do not fit its %d "
      "bytes",
      head.reqId, count, len);
  structs::RegKLine_ans ans;
  const MarketCode mc = MarketCodeFromSecurityId(sid);
  // A broken continuation ends its history: the failure goes to the
  // request that started it.
  auto& cache = PageCache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->second.pending && it->second.pendingReqId == head.reqId) {
      bool ignored = false;
      SavedRequest(head.reqId, mc, &ignored);
      const structs::RegKLine_req req = it->second.originReq;
      const int32_t origin = it->second.originReqId;
      cache.erase(it);
      Deliver(AnswerKind::regKLine, ans, req, MakeResult(kKLineReplyMalformed, origin, 0));
      return;
    }
  }
  DeliverWithSavedRequest(ans, head.reqId, mc, MakeResult(kKLineReplyMalformed, head.reqId, 0));
}

}  // namespace

void DecodeKLineReply(const char* body, int32_t len, int32_t line_type, bool date_time) {
  KLineReplyView view;
  if (!ReadKLineReply(body, len, &view)) {
    DeliverMalformed(body, len);
    return;
  }
  const bool day_line = line_type == 0;
  const int32_t n = view.count;
  structs::RegKLine_ans ans;
  std::map<int32_t, structs::KLineDaySummary> page_days;
  for (int32_t i = 0; i < n; ++i) {
    const char* rec = view.Bar(i);
    if (day_line) {
      structs::KLineDaySummary& day = page_days[ReadLe<int32_t>(rec + 4)];
      day.date = ReadLe<int32_t>(rec + 4);
      day.high = PriceOf(ReadLe<uint32_t>(rec + 16));
      day.low = PriceOf(ReadLe<uint32_t>(rec + 20));
      day.volume = TruncatedVolume(ReadLe<int64_t>(rec + 28));
    }
    structs::KLineBar bar = BarOf(rec, date_time);
    if (NonZero(bar.open) && NonZero(bar.high) && NonZero(bar.low))
      ans.mapKLine.try_emplace(structs::KLineBarKey(bar.date, bar.minutes), bar);
  }
  MarketCode mc = MarketCodeFromSecurityId(view.securityId);
  structs::ResultMsg msg = MakeResult(0, view.reqId, 0);

  if (!day_line) {
    DeliverWithSavedRequest(ans, view.reqId, mc, msg);
    return;
  }
  auto& cache = PageCache();
  auto it = cache.find(view.securityId);
  const bool awaited =
      it != cache.end() && it->second.pending && it->second.pendingReqId == view.reqId;
  if (it != cache.end() && !awaited) {
    if (n >= kKLineFullPage) {
      // The first page of a new request starts a new history: the
      // abandoned one is dropped.
      cache.erase(it);
      it = cache.end();
    } else {
      // A short reply of another request (a pushed update, a one-page
      // request) is delivered on its own; the history being gathered
      // keeps its pages for the continuation it waits for.
      msg.flagB = 1;
      ans.market = mc.market;
      ans.code = mc.code;
      ans.mapDaySummary = std::move(page_days);
      DeliverWithSavedRequest(ans, view.reqId, mc, msg);
      return;
    }
  }
  // From here on an entry, when there is one, is the history this reply
  // belongs to; every page of it goes out under the id and with the saved
  // request of its first page, since the requester knows only that id.
  if (awaited) {
    bool ignored = false;
    SavedRequest(view.reqId, mc, &ignored);  // the continuation's booking is taken
    it->second.pending = false;
  }
  if (n > 0) {
    if (it == cache.end()) {
      it = cache.try_emplace(view.securityId).first;
      it->second.originReqId = view.reqId;
      bool saved = false;
      it->second.originReq = SavedRequest(view.reqId, mc, &saved);
    }
    // Within one history a newer page's value of a date replaces the
    // cached one.
    for (auto& [date, day] : page_days)
      it->second.days.insert_or_assign(date, day);
    ++it->second.pages;
  }
  if (it == cache.end()) {
    // An empty reply outside a history.
    msg.flagB = 1;
    ans.market = mc.market;
    ans.code = mc.code;
    DeliverWithSavedRequest(ans, view.reqId, mc, msg);
    return;
  }
  DayLineHistory& h = it->second;
  msg.reqId = h.originReqId;
  const structs::RegKLine_req req = h.originReq;
  bool last = n < kKLineFullPage;
  if (!last) {
    const int64_t continuation_date = int64_t{ReadLe<int32_t>(view.Bar(0) + 4)} * 10000;
    if (h.lastContinuationDate != 0 && continuation_date >= h.lastContinuationDate) {
      fw::log::LogWarning(
          "[datacenter::processor::KLine] continuation date %lld does not move back, "
          "history of %d ends",
          static_cast<long long>(continuation_date), view.securityId);
      last = true;
    } else if (h.pages >= kKLineMaxPages) {
      fw::log::LogWarning("[datacenter::processor::KLine] %d pages, history of %d ends", h.pages,
                          view.securityId);
      last = true;
    } else {
      structs::RegKLine_req next;
      next.market = mc.market;
      next.code = mc.code;
      next.eLineType = 0;
      next.lDate = continuation_date;
      next.iWantNum = -kKLineFullPage;
      next.ePushFlag = structs::E_HQ_PUSH_REG;
      next.extra = 1;
      int32_t next_id = -1;
      const KLineContinuationSender send = g_sender ? g_sender : g_installed_sender;
      if (send != nullptr && send(&next, &next_id)) {
        h.pending = true;
        h.pendingReqId = next_id;
        h.lastContinuationDate = continuation_date;
      } else {
        last = true;  // the history ends with the page at hand
      }
    }
  }
  if (last) {
    msg.flagB = 1;
    ans.market = mc.market;
    ans.code = mc.code;
    ans.mapDaySummary = std::move(h.days);
    cache.erase(it);
  }
  Deliver(AnswerKind::regKLine, ans, req, msg);
}

namespace {

template <int32_t kLineType, bool kDate>
void OnKLineReply(const char* body, int32_t len) {
  DecodeKLineReply(body, len, kLineType, kDate);
}

// Sub-code 300 carries the one-minute K-line and, by variant, the historic
// minute answers.
void OnMinuteOneReply(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head))
    return;
  if (head.variant == 2)
    OnHisMinuteReply(body, len);
  else if (head.variant == 3)
    OnHisMinuteBatchReply(body, len);
  else
    DecodeKLineReply(body, len, 1, false);
}

}  // namespace

}  // namespace data_center::answers

DC_REGISTER_QUERY_REPLY_HANDLER(90, (&data_center::answers::OnKLineReply<0, true>))
DC_REGISTER_QUERY_REPLY_HANDLER(91, (&data_center::answers::OnKLineReply<7, true>))
DC_REGISTER_QUERY_REPLY_HANDLER(92, (&data_center::answers::OnKLineReply<8, true>))
DC_REGISTER_QUERY_REPLY_HANDLER(93, (&data_center::answers::OnKLineReply<9, true>))
DC_REGISTER_QUERY_REPLY_HANDLER(94, (&data_center::answers::OnKLineReply<10, true>))
DC_REGISTER_QUERY_REPLY_HANDLER(300, &data_center::answers::OnMinuteOneReply)
DC_REGISTER_QUERY_REPLY_HANDLER(301, (&data_center::answers::OnKLineReply<2, false>))
DC_REGISTER_QUERY_REPLY_HANDLER(302, (&data_center::answers::OnKLineReply<3, false>))
DC_REGISTER_QUERY_REPLY_HANDLER(303, (&data_center::answers::OnKLineReply<4, false>))
DC_REGISTER_QUERY_REPLY_HANDLER(304, (&data_center::answers::OnKLineReply<5, false>))
