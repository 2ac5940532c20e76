#ifndef DATACENTER_HQ_REQUEST_API_H_
#define DATACENTER_HQ_REQUEST_API_H_

// datacenter::net::HQ_…: the request functions through which panels, charts,
// grid models and the data-file updater ask the quote data center for data.
// Each takes the kind's request record and a pointer to the caller's request
// id, checks that the quote connection is up and that the security or market
// is known to the market store, takes a new id from the process-wide request
// counter when the kind asks for it (written to |*pReqId| before anything is
// sent), books shared registrations in the kind's request store and sends
// the message. The answer arrives later on data_worker_thread through the
// callback of the kind's name, carrying a copy of the request and the id.
//
// While disconnected a registration or query fails ("Net disconnect!") and
// a cancellation reports success (after a reconnect the server knows no
// registration). Block-to-stock requests have no message form to the server
// and are refused before anything is booked.
//
// Level 2: HQ_RegTransData registers (ePushFlag 1) the trade-by-trade pushes
// of a security together with the page of trades the request names
// (startIndex -1: the newest wantNum; else the wantNum before the index in
// the last member), queries such a page once (0) or cancels (2);
// HQ_RegOrderQueue registers or cancels the order-queue pushes (there is no
// one-time query of them). Registrations are shared through the kinds'
// stores: the first of a key subscribes, a further one only asks for its
// page, the last cancellation withdraws; every registrant receives the
// pushes under its own id (ResultMsg ansType 100).
//
// Threads: any thread, normally the UI thread (data_worker_thread for
// follow-up K-line requests); the counter is atomic, the builders serialise
// on the connection's send lock and the stores lock themselves.
// A null |pReqId| is allowed: the id is then not handed back.

#include <cstdint>
#include <functional>
#include <string>

#include "datacenter/answer_router.h"
#include "datacenter/structs.h"

namespace datacenter::net {

namespace structs = data_center::structs;

bool HQ_RegStockHq(const structs::RegStockHq_req& req, int32_t* pReqId);
// The quote connection's login count (HqConnection::login_generation): a
// quote subscription made while it had one value is no longer counted, nor
// known to the server, once it has another.
uint64_t HQ_LoginGeneration();
bool HQ_RegType2StockSimple(const structs::RegType2StockSimple_req& req, int32_t* pReqId);
bool HQ_RegBlock2Stock(const structs::RegBlock2Stock_req& req, int32_t* pReqId);
bool HQ_RegKLine(const structs::RegKLine_req& req, int32_t* pReqId);

// The owned forms: the request goes out as above and its answers reach
// |handler| alone, by request id (data_center::AnswerRouter). An inactive
// subscription when nothing could be sent.
//
// A registration of quote snapshots (|req|'s push flag is taken as 1): the
// subscription's end sends the cancellation (push flag 2) under the same id.
data_center::QuoteSubscription HQ_RegStockHq(
    const structs::RegStockHq_req& req,
    std::function<void(const structs::RegStockHq_ans&,
                       const structs::RegStockHq_req&,
                       const structs::ResultMsg&)> handler);
// A K-line request: every page of its answer, the continuation pages of a
// day-line history included, until the page with the complete flag; a
// registration (push flag 1) also gets its pushed bars until the
// subscription ends, which then sends the cancellation.
data_center::QuoteSubscription HQ_RegKLine(const structs::RegKLine_req& req,
                                           std::function<void(const structs::RegKLine_ans&,
                                                              const structs::RegKLine_req&,
                                                              const structs::ResultMsg&)> handler);
// As HQ_RegKLine with the caller's id (overlay securities of a K-line chart).
bool HQ_RegKLineOverlay(const structs::RegKLine_req& req, int32_t* pReqId);
bool HQ_RegTransData(const structs::RegTransData_req& req, int32_t* pReqId);
bool HQ_RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* pReqId);
bool HQ_GetTickData(const structs::GetTickData_req& req, int32_t* pReqId);
bool HQ_GetMinData(const structs::GetMinData_req& req, int32_t* pReqId);
bool HQ_GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* pReqId);
bool HQ_GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* pReqId);
bool HQ_GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* pReqId);
bool HQ_GetZhRank(const structs::GetZhRank_req& req, int32_t* pReqId);
// A file of the quote server: a file-information query for |sFileName| when
// |iPos| is 0 (or below), else a piece query for |iLen| bytes from |iPos|.
// The data center fetches the rest of the file itself and answers once under
// "getFile", with the whole file and this request's id. An empty name or a
// piece query without a positive length is refused.
bool HQ_GetFile(const std::string& sFileName, int32_t iPos, int32_t iLen, int32_t* pReqId);
// These kinds have no query of their own: an id is taken, nothing is sent,
// and the result is false.
bool HQ_GetQXData(const structs::GetQXData_req& req, int32_t* pReqId);
bool HQ_GetCWData(const structs::GetCWData_req& req, int32_t* pReqId);
bool HQ_GetLTGData(int32_t* pReqId);
// The login is sent by the connection itself after every connect.
bool HQ_GetUserLogin(const structs::GetUserLogin_req& req, int32_t* pReqId);

// True when the K-line builder has a query sub-code for |lineType|.
bool KLineLineTypeSendable(int32_t lineType);

}  // namespace datacenter::net

#endif  // DATACENTER_HQ_REQUEST_API_H_
