#ifndef APP_WEBAPI_DATA_WAPI_RECORDS_H_
#define APP_WEBAPI_DATA_WAPI_RECORDS_H_

// The records of the web API client: HttpRequestInfo, the description of one
// request, and the response records of data_wapi_signal, each of which
// begins with a full copy of the request that produced it (so a receiver
// can tell its own answer by |request.requestId|).
//
// The login and account records carry their fields here; the families with
// a header of their own (lhb_records.h, juece_records.h, mflow_records.h,
// fund_records.h, diagnosis_records.h, chain_records.h,
// block_list_records.h, exec_records.h, holder_records.h, pick_records.h)
// keep theirs there; the records of the families not
// served yet carry the request head until their family's reader fills more.
//
// Plain values: copied into tasks and across threads; no locks.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/webapi/block_list_records.h"
#include "app/webapi/chain_records.h"
#include "app/webapi/diagnosis_records.h"
#include "app/webapi/exec_records.h"
#include "app/webapi/file_records.h"
#include "app/webapi/fund_records.h"
#include "app/webapi/holder_records.h"
#include "app/webapi/http_request_info.h"
#include "app/webapi/juece_records.h"
#include "app/webapi/lhb_records.h"
#include "app/webapi/mflow_records.h"
#include "app/webapi/pick_records.h"
#include "platform/winc/types.h"

namespace data_wapi {

// One dwell-time report (DataWapi::DurationStatistic): times in seconds
// since 1970, |timeCost| in milliseconds, the texts in GBK; |id| is the
// record id the service returned for the first report of the stay (empty
// for that first report).
struct DurationStatisticInfo {
  int64_t startTime = 0;
  int64_t endTime = 0;
  std::string id;
  std::string moduleCode;
  std::string eventPage;
  double timeCost = 0;
  std::string eventId;
  std::string eventType;
  std::string eventCode;
  std::string eventExtra;
  std::string place;
};

// One data file of a download batch: {Name, ID (MD5), URL}.
struct DataFileItem {
  std::wstring Name;
  std::wstring ID;
  std::wstring URL;
};
using DataFileList = std::map<std::wstring, DataFileItem>;
// The names the data-file updater uses for the same records.
using DataFileEntry = DataFileItem;
using DataFileMap = DataFileList;
// The files of a batch that arrived: name -> MD5.
using DownloadedFileMap = std::map<std::wstring, std::wstring>;

}  // namespace data_wapi

namespace data_wapi_signal {

// --- Login and account operations ------------------------------------------
// Wide texts are UTF-16; narrow texts say their code page.

struct GetNowTimeFromServerRsp {
  HttpRequestInfo request;
  std::wstring timeStr;
  std::string time;  // The 64-bit "time" in decimal.
};

struct GetAuthTokenAndXcxQrcodeRsp {
  // The QR-code request when it was made, with the first request's id;
  // else the first request.
  HttpRequestInfo request;
  std::wstring authToken;
  // The QR image, shared by every receiver of the result and deleted with
  // the last copy; null when none.
  std::shared_ptr<HBITMAP__> qrBitmap;
  int width = 0;
  int height = 0;
  int status = 0;
  std::wstring message;
  // True when nothing was asked because the installation's configuration
  // has no signing key: the code cannot come until it is configured.
  bool configMissing = false;
};

struct GetAuthTokenExchangeTokenRsp {
  HttpRequestInfo request;
  std::wstring data;  // The user's token.
  int status = 0;
  std::wstring message;
};

struct GetUserInfoRsp {
  HttpRequestInfo request;
  int userId = 0;
  std::wstring nickName;
  std::wstring ynNo;
};

// The user-centre login of the servant "crm_login" (commonLogin, openLogin
// or refreshLogin): the answer record "rsp" (narrow texts GBK).
struct CrmLoginRsp {
  HttpRequestInfo request;
  int resultCode = 0;
  std::string reason;
  std::string upId;
  std::string level2Blob;     // Base64.
  std::string level2KeyText;  // Base64 of the encrypted key text.
  int64_t serverTimeMs = 0;
};

struct AccountPwdLoginRsp {
  HttpRequestInfo request;
  int status = 0;
  std::wstring data;  // The user's token.
  std::wstring message;
};

// The user of a phone-number login.
struct LoginUserInfo {
  std::wstring centralToken;
  std::wstring phone;
  std::wstring ephone;
  int userId = 0;
  std::wstring nickname;
  std::wstring reserved;  // Left empty by these operations.
  std::wstring photo;
  int productId = 0;
  bool isInside = false;
  bool isFreeGet = false;
  int contractState = 0;
  std::wstring contractLink;
};

struct PwdLoginRsp {
  HttpRequestInfo request;
  int httpStatus = 0;
  LoginUserInfo userInfo;
  std::string statusText;  // UTF-8: the reply's "status" when it was not "1".
  bool timedOut = false;   // Set only by the login windows' time-out answers.
  bool success = false;    // Equal to the flag.
};

struct PhoneAuthCodeLoginRsp {
  HttpRequestInfo request;
  int httpStatus = 0;
  LoginUserInfo userInfo;
  std::string statusText;
  bool timedOut = false;
  bool success = false;
};

struct SendPhoneAuthCodeRsp {
  HttpRequestInfo request;
  int httpStatus = 0;
  std::string statusText;  // GBK.
  bool timedOut = false;
  bool success = false;
};

struct BannerItem {
  int isSkip = 0;
  std::string link;  // GBK.
  std::wstring imgUrlClient;
  std::wstring localPath;
  int imageDownloaded = 0;
};

struct GetLoginBannerRsp {
  HttpRequestInfo request;
  int httpStatus = 0;
  int imageDownloaded = 0;
  BannerItem banner;
  int timedOut = 0;  // Set only by the login windows' time-out answers.
};

// The exit banners.
struct GetBannerRsp {
  HttpRequestInfo request;
  int httpStatus = 0;
  bool anyImageDownloaded = false;
  std::vector<BannerItem> banners;
  bool timedOut = false;
  bool isStart = false;
};

// No request copy.
struct GetSimulatedTradeUserInfoRsp {
  int httpStatus = 0;
  std::string userAccount;  // GBK.
  std::string password;     // GBK.
  std::string message;      // GBK.
  int timedOut = 0;
};

struct PnwfMenuItem {
  std::wstring name;
  std::wstring pcJumpUrl;
};

struct GetPnwfMenuRsp {
  HttpRequestInfo request;
  std::vector<PnwfMenuItem> items;
};

struct CheckSingleLoginIpRestrictedRsp {
  HttpRequestInfo request;
  bool allowIp = true;
};

// --- The watchlist family (zxg_tasks.cc) -------------------------------------

}  // namespace data_wapi_signal

// A watchlist request: the local group id it is about and two flags, handed
// back unchanged in the answer.
struct HttpRequestZxgInfo : HttpRequestInfo {
  int groupId = 0;
  bool flag1 = false;
  bool flag2 = false;
};

// A group request: whether the group is new, two narrow texts (the default
// flag "1" and the group name in GBK) and an integer (the local group id of
// a group delete), handed back unchanged.
struct HttpRequestZxgGroupInfo : HttpRequestInfo {
  bool isNew = false;
  std::string text1;
  std::string text2;
  int tag = 0;
};

namespace data_wapi_signal {

// One stock of the list reply.
struct ZxgListItem {
  int position = 0;   // 1-based among the kept entries of the reply.
  int position2 = 0;  // The same value.
  int groupId = 0;    // The server's group id.
  std::wstring code;
  int market = 0;  // 0 XSHE, 1 XSHG, 8 BLOCK.
  double submitPrice = 0.0;
  std::wstring createdDate;
};

struct ZxgListRsp {
  HttpRequestZxgInfo request;
  int groupTag = 0;  // The request's group id (never left unset).
  int requestTag = 0;
  int httpStatus = 0;
  std::wstring statusText;
  std::vector<ZxgListItem> items;
};

struct ZxgAddedStock {
  int stockId = 0;
  double submitPrice = 0.0;
  std::wstring createdDate;
};

struct UpdateZxgRsp {
  HttpRequestZxgInfo request;
  int requestTag = 0;
  int httpStatus = 0;
  std::wstring requestUrl;
  bool flag1 = false;
  bool flag2 = false;
  std::wstring statusText;
  std::map<int, ZxgAddedStock> added;
};

struct ZxgGroupItem {
  std::string groupName;  // GBK.
  std::string id;         // Decimal.
  int defaultGroup = 0;
  int sortNum = 0;
};

struct GetZxgGroupRsp {
  HttpRequestInfo request;
  std::wstring statusText;
  std::vector<ZxgGroupItem> groups;  // Ascending sortNum, stable.
};

struct EditZxgGroupRsp {
  HttpRequestZxgGroupInfo request;
  std::string newGroupId;
  std::string errorText;  // GBK.
  std::wstring statusText;
};

struct MoveZxgStockBetweenGroupsRsp {
  HttpRequestInfo request;
  std::wstring statusText;
};

// --- The other families: the request head until their readers land ----------

struct GetLhbMd5OfDateFileRsp {
  HttpRequestInfo request;
  std::wstring md5;  // Empty when the reply has none.
};
struct GetLhbBranchSeatAttentionRsp {
  HttpRequestInfo request;
};
// The institutions holding a stock: per kind of holder (type, held number,
// held total, change direction) and per holder (row number, name, change).
struct InstitutionSummaryItem {
  std::wstring type;
  std::wstring holdNum;
  std::wstring holdTotal;
  std::wstring changeDirection;
};
struct InstitutionDetailItem {
  int rowNo = 0;
  std::wstring name;
  std::wstring holdChange;
};
struct GetStockInstitutionDetailsRsp {
  HttpRequestInfo request;
  std::vector<InstitutionSummaryItem> summary;
  std::vector<InstitutionDetailItem> details;
};
struct GetJcfjStockRsp {
  HttpRequestInfo request;
};
struct GetCirHolderUnionFightRecordRsp {
  HttpRequestInfo request;
};
struct GetManagerMd5OfDateFileRsp {
  HttpRequestInfo request;
  std::wstring md5;  // Empty when the reply has none.
};
struct GetPublicOfferingMd5OfDateFileRsp {
  HttpRequestInfo request;
  std::wstring md5;  // Empty when the reply has none.
};
struct GetSmChangeMd5OfDateFileRsp {
  HttpRequestInfo request;
};
struct GetBlockTradeMd5OfDateFileRsp {
  HttpRequestInfo request;
  std::wstring md5;  // Empty when the reply has none.
};
// One block trade of a stock (the reply's "records"); ratios are
// fractions, the volume is in shares, the amount in yuan.
struct BlockTradeItem {
  int id = 0;
  std::wstring tradeDate;  // The reply's text unchanged.
  std::wstring stockCode;
  std::wstring stockName;
  double changeRate = 0;
  double dealPrice = 0;
  double closePrice = 0;
  double premiunRatio = 0;
  int premiunRatioType = 0;  // 1 premium, 2 discount, 3 par.
  int dealVolume = 0;
  double dealAmt = 0;
  double turnoverRate = 0;
  std::wstring buyerName;
  std::wstring buyerCode;
  std::wstring sellerName;
  std::wstring sellerCode;
};
struct GetBlockTradeListRsp {
  HttpRequestInfo request;
  int total = 0;
  int size = 0;
  int current = 0;
  int pages = 0;
  std::vector<BlockTradeItem> items;
};
struct GetHSGTZBRsp {
  HttpRequestInfo request;
};
struct GetHSGTMoneyRsp {
  HttpRequestInfo request;
};
struct GetGeneExtractRsp {
  HttpRequestInfo request;
};
struct UpdateMineMonitorWarningRsp {
  HttpRequestInfo request;
};
struct DeleteMineMonitorWarningRsp {
  HttpRequestInfo request;
};
// A stored alert value: |present| when the reply carried it (not null).
struct OptionalAlertValue {
  bool present = false;
  double value = 0;
};
struct SetMineMonitorWarningRsp {
  HttpRequestInfo request;
  OptionalAlertValue alertPriceChgDown;
  OptionalAlertValue alertPriceChgUp;
  OptionalAlertValue alertPriceHigh;
  OptionalAlertValue alertPriceLow;
};
// One of a stock's top holders at one report date; orgCode is 87654321
// when the reply has none.
struct StockHolderItem {
  double addNum = 0;
  int64_t holdNum = 0;
  double holdPct = 0;
  int originalNum = 0;
  int rank = 0;
  int orgCode = 87654321;
  std::wstring name;
  std::wstring inrDecNum;  // The change text ("增持", "减持", "新进", ...).
  std::wstring inrDecPct;
  std::wstring orgType;  // The holder type code ("007", "705", ...).
  std::wstring shrClsName;
  std::wstring endDate;
};
// The holders of one report date: their total share (percent) and its
// change against the previous report (percent points).
struct StockHolderGroup {
  double allHoldPct = 0;
  double allInrDecPct = 0;
  std::wstring endDate;
  std::vector<StockHolderItem> holders;
};
// Groups by endDate text, greatest first.
struct GetStockHolderListRsp {
  HttpRequestInfo request;
  std::vector<StockHolderGroup> groups;
};
// A list of trade days, each written yyyymmdd.
struct GetDayListRsp {
  HttpRequestInfo request;
  std::vector<int> days;
};
struct GetPrivatePlacementRsp {
  HttpRequestInfo request;
};
// The reply of a dwell-time report: |data| is the record id the service
// assigned (GBK), set only by a reply with status 1 and message "OK".
struct DurationStatisticRsp {
  HttpRequestInfo request;
  std::string data;
};
// The explanation link of a tool panel (UTF-8, as the reply gave it; empty
// when the reply has none).
struct GetFunctionExplainInfoRsp {
  HttpRequestInfo request;
  std::string link;
};
struct GetZbDataWxppeRsp {
  HttpRequestInfo request;
};
struct GetZbDataRdqxRsp {
  HttpRequestInfo request;
};
struct GetZbDataSzcsRsp {
  HttpRequestInfo request;
};
struct GetMaResonateRsp {
  HttpRequestInfo request;
};
struct GetDPointSignalRsp {
  HttpRequestInfo request;
};
struct GetStockPickBasicRsp {
  HttpRequestInfo request;
};
struct GetStockPickIndustrySelectionRsp {
  HttpRequestInfo request;
};
struct GetStockPickFundSelectionRsp {
  HttpRequestInfo request;
};
struct GetStockPickFundamentalRsp {
  HttpRequestInfo request;
};
struct GetStockPickWhiteHorseBlueChipRsp {
  HttpRequestInfo request;
};
struct GetStockPickDtkestrixptVSelectionRsp {
  HttpRequestInfo request;
};
struct GetStockPickLatestDateRsp {
  HttpRequestInfo request;
};
struct GetSmOrgHldDetailRsp {
  HttpRequestInfo request;
};
struct GetSmSeriesListRsp {
  HttpRequestInfo request;
};
struct GetSmSeriesRelaListRsp {
  HttpRequestInfo request;
};
// One quote-line group of the downloaded group file: its key (also its
// section's name) and the name shown to the user (may be empty).
struct HqServerGroup {
  std::wstring groupKey;
  std::wstring name;
};
struct GetHqServerListRsp {
  HttpRequestFileInfo request;
  // In the order of the file's group numbers.
  std::vector<HqServerGroup> groups;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_DATA_WAPI_RECORDS_H_
