#ifndef APP_WEBAPI_OPERATION_TABLE_H_
#define APP_WEBAPI_OPERATION_TABLE_H_

#include <vector>

// The operation table of the web API client: one row per operation, in the
// order of the members of the signal hubs. The hubs (signal_hubs.h), the
// emitters and UI-side emitters of DataWapi and the operation list that
// tests and tools read are all expanded from these rows, so an operation is
// named once.
//
//   OP(Op, Task, Record, Member, Pass, Loop, UrlKey, Method, Body, Variant, Token)
//     Op       the operation; its builder or poster DataWapi::Op, its
//              emitter DataWapi::OpEmit and its UI-side emitter
//              DataWapi::FireOp
//     Task     the task that runs it on the worker pool (DataWapi::DoOp)
//     Record   the response record (data_wapi_signal::Record)
//     Member   the hub member its result fires
//     Pass     how the member passes the record: REF (reference), CREF
//              (constant reference), VAL (by value)
//     Loop     the loop the result is fired on: UI, or LOGIC for the two
//              results whose receivers live on the logic thread (the quote
//              server list and the single-login check)
//     UrlKey   the URL template's key in url_bundle.xml (NONE: the caller
//              gives the URL)
//     Method   GET, POST or DOWNLOAD (a file download, no JSON)
//     Body     NONE, FORM (name=value pairs), JSON, SIGNED (a signed query)
//              or CALLER (prepared by the caller)
//     Variant  how the response frame reads the reply: INTEGER or TEXT
//              status; *_EARLY and *_ENVELOPE: status 1 gives success also
//              when "data" is missing or of another shape; OWN (the task's
//              own reader), XML (an XML reply), FILE (a file download),
//              NOREPLY (the reply is not read)
//     Token    CHECK: status 200001 is the token-expiry notice; NOCHECK:
//              it is a failure like any other status
//   SIG(Member, Record, Pass)  a member that no operation of this build
//              fires; declared so receivers can connect to it.
//
// The records and the readers of each family's operations come with the
// family; the rows here fix their names, keys and delivery.

// clang-format off

// The global data files: one signal with the flag and the map of the files
// that arrived (data_wapi_signal::GetFilesDownloadedSignal).
#define WAPI_FILES_HUB(OP, SIG) \
  OP(GetFile, DoGetFile, FileMap, sig, VAL, UI, IDR_URL_DOWN_STATIC_FILE_CDN, DOWNLOAD, NONE, FILE, NOCHECK)

// The simulated-trading account: one signal
// (data_wapi_signal::GetSimulatedTradeUserInfoSignal).
#define WAPI_SIMULATED_TRADE_HUB(OP, SIG) \
  OP(GetSimulatedTradeUserInfo, SaveAccountInfo, GetSimulatedTradeUserInfoRsp, sig, REF, UI, IDR_URL_GET_MONI_USER_INFO, GET, NONE, OWN, NOCHECK)

// Banner hub (data_wapi_signal::BannerSignals).
#define WAPI_BANNER_HUB(OP, SIG) \
  OP(GetLoginBanner, DoGetLoginBanner, GetLoginBannerRsp, sigGetLoginBanner, REF, UI, IDR_URL_GET_LOGIN_BANNER, GET, NONE, OWN, NOCHECK) \
  SIG(sigGetBanner, GetBannerRsp, REF) \
  OP(GetExitBanner, DoGetExitBanner, GetBannerRsp, sigGetExitBanner, REF, UI, IDR_URL_GET_EXIT_BANNER, GET, NONE, OWN, NOCHECK)

// Login hub (data_wapi_signal::LoginSignals).
#define WAPI_LOGIN_HUB(OP, SIG) \
  OP(PwdLogin, DoPwdLogin, PwdLoginRsp, sigPwdLogin, REF, UI, IDR_URL_PWD_LOGIN, POST, FORM, OWN, NOCHECK) \
  OP(SendPhoneAuthCode, DoSendPhoneAuthCode, SendPhoneAuthCodeRsp, sigSendPhoneAuthCode, REF, UI, IDR_URL_SEND_AUTH_CODE, POST, FORM, OWN, NOCHECK) \
  OP(PhoneAuthCodeLogin, DoPhoneAuthCodeLogin, PhoneAuthCodeLoginRsp, sigPhoneAuthCodeLogin, REF, UI, IDR_URL_AUTH_LOGIN, POST, FORM, OWN, NOCHECK) \
  OP(GetNowTimeFromServer, DoGetNowTimeFromServer, GetNowTimeFromServerRsp, sigGetNowTimeFromServer, CREF, UI, IDR_URL_GET_NOW_TIME_FROM_SERVER, GET, NONE, INTEGER, NOCHECK) \
  OP(GetAuthTokenAndXcxQrcode, DoGetAuthTokenAndXcxQrcode, GetAuthTokenAndXcxQrcodeRsp, sigGetAuthTokenAndXcxQrcode, CREF, UI, IDR_URL_GET_AUTH_TOKEN, POST, SIGNED, OWN, NOCHECK) \
  OP(GetAuthTokenExchangeToken, DoGetAuthTokenExchangeToken, GetAuthTokenExchangeTokenRsp, sigGetAuthTokenExchangeToken, CREF, UI, IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN, POST, SIGNED, INTEGER, NOCHECK) \
  OP(GetUserInfo, DoGetUserInfo, GetUserInfoRsp, sigGetUserInfo, CREF, UI, IDR_URL_GET_USER_INFO, POST, FORM, INTEGER, NOCHECK) \
  OP(AccountPwdLogin, DoAccountPwdLogin, AccountPwdLoginRsp, sigAccountPwdLogin, CREF, UI, IDR_URL_GET_ACCOUNT_PWD_LOGIN, POST, SIGNED, INTEGER, NOCHECK) \
  OP(CrmLogin, DoCrmLogin, CrmLoginRsp, sigCrmLogin, CREF, UI, IDR_URL_CRM_LOGIN, POST, JSON, INTEGER, NOCHECK)

// Watchlist hub (data_wapi_signal::ZxgSignals).
#define WAPI_ZXG_HUB(OP, SIG) \
  OP(GetZxgList, DoGetZxgList, ZxgListRsp, sigGetZxgList, REF, UI, IDR_URL_GET_ZXG_LIST, GET, NONE, OWN, CHECK) \
  OP(AddZxgToGroup, DoAddZxgToGroup, UpdateZxgRsp, sigAddZxgToGroup, REF, UI, IDR_URL_ADD_ZXG_TO_GROUP, POST, FORM, OWN, CHECK) \
  OP(DeleteZxg, DoDeleteZxg, UpdateZxgRsp, sigDeleteZxg, REF, UI, IDR_URL_DELETE_ZXG, GET, NONE, OWN, CHECK) \
  OP(GetZxgGroup, DoGetZxgGroup, GetZxgGroupRsp, sigGetZxgGroup, REF, UI, IDR_URL_GET_ZXG_GROUP, GET, NONE, OWN, CHECK) \
  OP(EditZxgGroup, DoEditZxgGroup, EditZxgGroupRsp, sigEditZxgGroup, REF, UI, IDR_URL_EDIT_ZXG_GROUP, POST, FORM, OWN, CHECK) \
  OP(DeleteZxgGroup, DoDeleteZxgGroup, EditZxgGroupRsp, sigDeleteZxgGroup, REF, UI, IDR_URL_DELETE_ZXG_GROUP, POST, FORM, OWN, CHECK) \
  OP(DeleteZxgFromGroup, DoDeleteZxgFromGroup, EditZxgGroupRsp, sigDeleteZxgFromGroup, REF, UI, IDR_URL_DELETE_ZXG_FROM_GROUP, POST, FORM, OWN, CHECK) \
  OP(MoveZxgStockBetweenGroups, DoMoveZxgStockBetweenGroups, MoveZxgStockBetweenGroupsRsp, sigMoveZxgStockBetweenGroups, CREF, UI, IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS, GET, NONE, TEXT, CHECK)

// Dragon-tiger list hub (data_wapi_signal::LhbSignals).
#define WAPI_LHB_HUB(OP, SIG) \
  OP(GetLhbMd5OfDateFile, DoGetLhbMd5OfDateFile, GetLhbMd5OfDateFileRsp, sigGetLhbMd5OfDateFile, CREF, UI, IDR_URL_LHB_MD5O, GET, NONE, XML, NOCHECK) \
  OP(GetLhbLastestOnListStockInfo, DoGetLhbLastestOnListStockInfo, GetLhbLastestOnListStockInfoRsp, sigGetLhbLastestOnListStockInfo, CREF, UI, IDR_URL_GET_LHB_ZXSB_KLINE, GET, NONE, TEXT, CHECK) \
  OP(GetLhbLastestOnListStock, DoGetLhbLastestOnListStock, GetLhbLastestOnListStockRsp, sigGetLhbLastestOnListStock, CREF, UI, IDR_URL_GET_LHB_ZXSB_STOCK, GET, NONE, INTEGER, CHECK) \
  OP(GetLhbLastestOnListStockBranch, DoGetLhbLastestOnListStockBranch, GetLhbLastestOnListStockBranchRsp, sigGetLhbLastestOnListStockBranch, CREF, UI, IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH, GET, NONE, INTEGER, CHECK) \
  OP(GetLhbHeroBranchStat, DoGetLhbHeroBranchStat, GetLhbHeroBranchStatRsp, sigGetLhbHeroBranchStat, CREF, UI, IDR_URL_GET_LHB_HERO_BRANCH_STAT, GET, NONE, INTEGER, CHECK) \
  OP(GetLhbSeatToStocksSummary, DoGetLhbSeatToStocksSummary, GetLhbBranchSeatStockRsp, sigGetLhbSeatToStocksSummary, CREF, UI, IDR_URL_LHB_BRANCH_STOCK_LIST, GET, NONE, TEXT, CHECK) \
  SIG(sigGetLhbBranchSeatAttention, GetLhbBranchSeatAttentionRsp, CREF) \
  OP(GetLhbStockToStocksSummary, DoGetLhbStockToStocksSummary, GetLhbStockSeatStockRsp, sigGetLhbStockToStocksSummary, CREF, UI, IDR_URL_LHB_STOCK_SUMMARY_LIST, GET, NONE, TEXT, CHECK)

// Decision hub (data_wapi_signal::JueceSignals).
#define WAPI_JUECE_HUB(OP, SIG) \
  SIG(sigGetStockInstitutionDetails, GetStockInstitutionDetailsRsp, CREF) \
  OP(GetJrfkStockSearchResult, DoGetJrfkStockSearchResult, GetJueceStockSearchResultRsp, sigGetJrfkStockSearchResult, CREF, UI, IDR_URL_GET_JC_JRFK_SEARCH_RESULT, GET, NONE, TEXT, CHECK) \
  OP(GetKestrixclArticleTagStock, DoGetKestrixclArticleTagStock, GetKestrixclArticleTagStockRsp, sigGetKestrixclArticleTagStock, CREF, UI, IDR_URL_KESTRIXCL_GETTAGDATA, GET, NONE, TEXT, CHECK) \
  OP(GetStrategyStockPoolStockSearchResult, DoGetStrategyStockPoolStockSearchResult, GetJueceStockSearchResultRsp, sigGetStrategyStockPoolStockSearchResult, CREF, UI, IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT, GET, NONE, TEXT, CHECK) \
  SIG(sigGetJcfjStock, GetJcfjStockRsp, CREF)

// Common hub (data_wapi_signal::CommonSignals); sigTokenExpired follows as its last member.
#define WAPI_COMMON_HUB(OP, SIG) \
  OP(GetStockRadar, DoGetStockRadar, GetStockRadarRsp, sigGetStockRadar, CREF, UI, IDR_URL_STOCK_RADAR, POST, JSON, INTEGER_ENVELOPE, CHECK) \
  OP(GetLeadingBlock, DoGetLeadingBlock, GetLeadingBlockRsp, sigGetLeadingBlock, CREF, UI, IDR_URL_GET_LEADING_STOCK, GET, NONE, INTEGER_ENVELOPE, CHECK) \
  OP(GetBullStockStyle, DoGetBullStockStyle, GetBullStockStyleRsp, sigGetBullStockStyle, CREF, UI, IDR_URL_GET_BULL_STOCK_STYLE, GET, NONE, TEXT_ENVELOPE, CHECK) \
  OP(GetBlockConstituentStockHot, DoGetBlockConstituentStockHot, GetBlockConstituentStockHotRsp, sigGetBlockConstituentStockHot, CREF, UI, IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT, GET, NONE, INTEGER_ENVELOPE, CHECK) \
  OP(GetNetValMinute, DoGetNetValMinute, GetNetValMinuteRsp, sigGetNetValMinute, CREF, UI, IDR_URL_HSGT_NETVALMINUTE, GET, NONE, TEXT, CHECK) \
  OP(GetSnFundDataInfo, DoGetSnFundDataInfo, GetSnFundDataRsp, sigGetSnFundDataInfo, CREF, UI, IDR_URL_HSGT_SNFUNDDATA, GET, NONE, TEXT, CHECK) \
  OP(GetSDCJG, DoGetSDCJG, GetSDCJGRsp, sigGetSDCJG, CREF, UI, IDR_URL_HSGT_CJG, GET, NONE, TEXT, CHECK) \
  OP(GetSnFundSouthInfo, DoGetSnFundSouthInfo, GetSnFundSouthDataRsp, sigGetSnFundSouthInfo, CREF, UI, IDR_URL_HSGT_SNFUND_SOUTH, GET, NONE, TEXT, CHECK) \
  OP(GetStockCompare, DoGetStockCompare, GetStockCompareRsp, sigGetStockCompare, CREF, UI, IDR_URL_STOCK_COMPARE, GET, NONE, TEXT_ENVELOPE, CHECK) \
  OP(GetBlockTrendComment, DoGetBlockTrendComment, GetBlockTrendCommentRsp, sigGetBlockTrendComment, CREF, UI, IDR_URL_GET_COMMENT, GET, NONE, TEXT_ENVELOPE, CHECK) \
  OP(GetSingleFile, DoGetSingleFile, HttpRequestFileRsp, sigGetSingleFile, CREF, UI, IDR_URL_FILE_CDN_DOMAIN_NAME, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(HttpRequestFileCDNFirst, DoHttpRequestFileCDNFirst, HttpRequestFileCDNFirstRsp, sigHttpRequestFileCDNFirst, CREF, UI, IDR_URL_CDN, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetLastSeasonTop10Holders, DoGetLastSeasonTop10Holders, GetStockTop10HoldersRsp, sigGetLastSeasonTop10Holders, CREF, UI, IDR_URL_GET_SM_STOCK_TOP10_HOLDERS, GET, NONE, TEXT_ENVELOPE, CHECK) \
  OP(GetCirHolderBaseInfo, DoGetCirHolderBaseInfo, GetCirHolderBaseInfoRsp, sigGetCirHolderBaseInfo, CREF, UI, IDR_URL_GET_CIRHOLDER_BASE_INFO, GET, NONE, TEXT, CHECK) \
  OP(GetCirHolderLastPosition, DoGetCirHolderLastPosition, GetCirHolderLastPositionRsp, sigGetCirHolderLastPosition, CREF, UI, IDR_URL_GET_CIRHOLDER_LAST_POSITION, GET, NONE, TEXT, CHECK) \
  OP(GetCirHolderTradeRecord, DoGetCirHolderTradeRecord, GetCirHolderTradeRecordRsp, sigGetCirHolderTradeRecord, CREF, UI, IDR_URL_GET_CIRHOLDER_TRADE_RECORD, GET, NONE, TEXT, CHECK) \
  SIG(sigGetCirHolderUnionFightRecord, GetCirHolderUnionFightRecordRsp, CREF) \
  OP(GetCirHolderSeasons, DoGetCirHolderSeasons, GetCirHolderSeasonsRsp, sigGetCirHolderSeasons, CREF, UI, IDR_URL_GET_CIRHOLDER_QUARTER, GET, NONE, TEXT_ENVELOPE, CHECK) \
  OP(GetAddLike, DoGetAddLike, GetAddLikeRsp, sigGetAddLike, CREF, UI, IDR_URL_ADD_LIKE, POST, FORM, TEXT, CHECK) \
  OP(GetDelLike, DoGetDelLike, GetDelLikeRsp, sigGetDelLike, CREF, UI, IDR_URL_DEL_LIKE, POST, FORM, TEXT, CHECK) \
  OP(GetLikeList, DoGetLikeList, GetLikeListRsp, sigGetLikeList, CREF, UI, IDR_URL_GET_LIKE_LIST, GET, NONE, TEXT, CHECK) \
  OP(GetExecList, DoGetExecList, GetExecListRsp, sigGetExecList, CREF, UI, IDR_URL_GET_EXEC_LIST, GET, NONE, TEXT, CHECK) \
  OP(GetExecPerMonthPosition, DoGetExecPerMonthPosition, GetExecPerMonthPositionRsp, sigGetExecPerMonthPosition, CREF, UI, IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST, GET, NONE, TEXT, CHECK) \
  OP(GetMangerMd5OfDateFile, DoGetMangerMd5OfDateFile, GetManagerMd5OfDateFileRsp, sigGetMangerMd5OfDateFile, CREF, UI, IDR_URL_MANAGER_MD5OFDATEFILE, GET, NONE, XML, NOCHECK) \
  OP(GetPublicOfferingMd5OfDateFile, DoGetPublicOfferingMd5OfDateFile, GetPublicOfferingMd5OfDateFileRsp, sigGetPublicOfferingMd5OfDateFile, CREF, UI, IDR_URL_PUBLIC_OFFERING_MD5O, GET, NONE, XML, NOCHECK) \
  SIG(sigGetSmChangeMd5OfDateFile, GetSmChangeMd5OfDateFileRsp, CREF) \
  OP(GetBlockTradeMd5OfDateFile, DoGetBlockTradeMd5OfDateFile, GetBlockTradeMd5OfDateFileRsp, sigGetBlockTradeMd5OfDateFile, CREF, UI, IDR_URL_BLOCKTRADE_MD5OFDATEFILE, GET, NONE, XML, NOCHECK) \
  OP(GetBlockTradeList, DoGetBlockTradeList, GetBlockTradeListRsp, sigGetBlockTradeList, CREF, UI, IDR_URL_GET_BLOCKTRADE_KLINE, GET, NONE, INTEGER, CHECK) \
  SIG(sigGetHSGTZB, GetHSGTZBRsp, CREF) \
  SIG(sigGetHSGTMoney, GetHSGTMoneyRsp, CREF) \
  OP(GetStaffStock, DoGetStaffStock, GetStaffStockRsp, sigGetStaffStock, CREF, UI, IDR_URL_GET_STAFF_STOCK, GET, NONE, TEXT, CHECK) \
  SIG(sigGetGeneExtract, GetGeneExtractRsp, CREF) \
  OP(GetDynamicStock, DoGetDynamicStock, GetDynamicStockRsp, sigGetDynamicStock, CREF, UI, IDR_URL_GET_DYNAMIC_STOCK, POST, JSON, INTEGER, CHECK) \
  OP(GetPoineerBlock, DoGetPoineerBlock, GetPoineerBlockRsp, sigGetPoineerBlock, CREF, UI, IDR_URL_GET_POINTEER_BLOCK, POST, JSON, OWN, NOCHECK) \
  OP(GetPoineerStock, DoGetPoineerStock, GetPoineerStockRsp, sigGetPoineerStock, CREF, UI, IDR_URL_GET_POINTEER_STOCK, POST, JSON, OWN, NOCHECK) \
  OP(GetMassStrategyCount, DoGetMassStrategyCount, GetMassStrategyCountRsp, sigGetMassStrategyCount, CREF, UI, IDR_URL_GET_MASS_COUNT, POST, JSON, INTEGER, CHECK) \
  OP(GetMassStrategyStock, DoGetMassStrategyStock, GetMassStrategyStockRsp, sigGetMassStrategyStock, CREF, UI, IDR_URL_GET_MASS_STOCK, POST, JSON, INTEGER, CHECK) \
  OP(GetShapeGroupStat, DoGetShapeGroupStat, GetShapeGroupStatRsp, sigGetShapeGroupStat, CREF, UI, IDR_URL_GET_SHAPE_GROUP_STAT, GET, NONE, INTEGER, CHECK) \
  OP(GetShapeStockList, DoGetShapeStockList, GetShapeStockListRsp, sigGetShapeStockList, CREF, UI, IDR_URL_GET_SHAPE_STOCK_LIST, GET, NONE, INTEGER, CHECK) \
  OP(GetMultiSignalStockList, DoGetMultiSignalStockList, GetMultiSignalStockListRsp, sigGetMultiSignalStockList, CREF, UI, IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST, POST, JSON, INTEGER, CHECK) \
  OP(GetStockShapeList, DoGetStockShapeList, GetStockShapeListRsp, sigGetStockShapeList, CREF, UI, IDR_URL_GET_STOCK_SHAPE_LIST, POST, JSON, INTEGER, CHECK) \
  OP(GetIndexTactics, DoGetIndexTactics, GetIndexTacticsRsp, sigGetIndexTactics, CREF, UI, IDR_URL_GET_INDEX_TACTICS, POST, JSON, INTEGER, CHECK) \
  OP(GetTacticsSearch, DoGetTacticsSearch, GetIndexTacticsRsp, sigGetTacticsSearch, CREF, UI, IDR_URL_GET_TACTICS_SEARCH, POST, JSON, INTEGER, CHECK) \
  OP(GetIndexSignalPool, DoGetIndexSignalPool, GetIndexSignalPoolRsp, sigGetIndexSignalPool, CREF, UI, IDR_URL_GET_INDEX_SIGNAL_POOL, POST, JSON, INTEGER, CHECK) \
  OP(GetThreeFlowersStock, DoGetThreeFlowersStock, GetThreeFlowersStockRsp, sigGetThreeFlowersStock, CREF, UI, IDR_URL_GET_FLOWSER, POST, JSON, INTEGER, CHECK) \
  OP(UpdateMineMonitorWarning, DoUpdateMineMonitorWarning, UpdateMineMonitorWarningRsp, sigUpdateMineMonitorWarning, CREF, UI, IDR_URL_UPDATE_MINE_MONITOR_WARNING, POST, CALLER, INTEGER, CHECK) \
  SIG(sigDeleteMineMonitorWarning, DeleteMineMonitorWarningRsp, CREF) \
  OP(GetMineMonitorWarning, DoGetMineMonitorWarning, SetMineMonitorWarningRsp, sigGetMineMonitorWarning, CREF, UI, IDR_URL_ALERTSETING, GET, NONE, INTEGER, CHECK) \
  OP(GetStockHolderList, DoGetStockHolderList, GetStockHolderListRsp, sigGetStockHolderList, CREF, UI, IDR_URL_STOCKHOLDER_LIST, GET, NONE, TEXT, CHECK) \
  OP(GetExecDayList, DoGetExecDayList, GetDayListRsp, sigGetExecDayList, CREF, UI, IDR_URL_GET_EXEC_DATE_LIST, GET, NONE, TEXT, CHECK) \
  OP(GetSearchServerDayList, DoGetSearchServerDayList, GetDayListRsp, sigGetSearchServerDayList, CREF, UI, IDR_URL_GET_SEARCHSERVER_DATE_LIST, GET, NONE, INTEGER, CHECK) \
  OP(GetSpecifiedSizeSearchServerDayList, DoGetSpecifiedSizeSearchServerDayList, GetDayListRsp, sigGetSpecifiedSizeSearchServerDayList, CREF, UI, IDR_URL_GET_SEARCHSERVER_DATE_LIST, GET, NONE, INTEGER, CHECK) \
  SIG(sigGetPrivatePlacement, GetPrivatePlacementRsp, CREF) \
  OP(GetBlockHisMFlow, DoGetBlockHisMFlow, GetBlockHisMFlowRsp, sigGetBlockHisMFlow, CREF, UI, IDR_URL_GET_BLOCK_HIS_MFLOW, POST, JSON, INTEGER, CHECK) \
  OP(GetBlockStockHisMFlow, DoGetBlockStockHisMFlow, GetBlockStockHisMFlowRsp, sigGetBlockStockHisMFlow, CREF, UI, IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW, POST, JSON, INTEGER, CHECK) \
  OP(GetMFlowDayList, DoGetMFlowDayList, GetDayListRsp, sigGetMFlowDayList, CREF, UI, IDR_URL_GET_HIS_MFLOW_TRADE_DATE, POST, JSON, INTEGER, CHECK) \
  OP(DurationStatistic, DoDurationStatistic, DurationStatisticRsp, sigDurationStatistic, CREF, UI, IDR_URL_BURIED_POINT_ADD_LOG, POST, JSON, INTEGER, CHECK) \
  OP(GetFunctionExplainInfo, DoGetFunctionExplainInfo, GetFunctionExplainInfoRsp, sigGetFunctionExplainInfo, CREF, UI, IDR_URL_FUNCTION_EXPLAIN, GET, NONE, TEXT, CHECK) \
  OP(GetZbDataForeignHold, DoGetZbDataForeignHold, GetZbDataForeignHoldRsp, sigGetZbDataForeignHold, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetZbDataMarginDelta, DoGetZbDataMarginDelta, GetZbDataMarginDeltaRsp, sigGetZbDataMarginDelta, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetZbDataShx, DoGetZbDataShx, GetZbDataShxRsp, sigGetZbDataShx, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  SIG(sigGetZbDataWxppe, GetZbDataWxppeRsp, CREF) \
  OP(GetZbDataCI, DoGetZbDataCI, GetZbDataCIRsp, sigGetZbDataCI, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  SIG(sigGetZbDataRdqx, GetZbDataRdqxRsp, CREF) \
  SIG(sigGetZbDataSzcs, GetZbDataSzcsRsp, CREF) \
  OP(GetZbDataGztd, DoGetZbDataGztd, GetZbDataGztdRsp, sigGetZbDataGztd, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetDataGzfw, DoGetDataGzfw, GetDataGzfwRsp, sigGetDataGzfw, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetDataPEDaily, DoGetDataPEDaily, GetDataPEDailyRsp, sigGetDataPEDaily, CREF, UI, IDR_URL_GET_PE_DAILY, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetZbDataLtmxGzzz, DoGetZbDataLtmxGzzz, GetZbDataLtmxGzzzRsp, sigGetZbDataLtmxGzzz, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetZbDataLtmxQsqb, DoGetZbDataLtmxQsqb, GetZbDataLtmxQsqbRsp, sigGetZbDataLtmxQsqb, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetZbDataHcsw, DoGetZbDataHcsw, GetZbDataHcswRsp, sigGetZbDataHcsw, CREF, UI, IDR_URL_GET_ZB_DATA, DOWNLOAD, NONE, FILE, NOCHECK) \
  SIG(sigGetMaResonate, GetMaResonateRsp, CREF) \
  SIG(sigGetDPointSignal, GetDPointSignalRsp, CREF) \
  SIG(sigGetStockPickBasic, GetStockPickBasicRsp, CREF) \
  SIG(sigGetStockPickIndustrySelection, GetStockPickIndustrySelectionRsp, CREF) \
  SIG(sigGetStockPickFundSelection, GetStockPickFundSelectionRsp, CREF) \
  SIG(sigGetStockPickFundamental, GetStockPickFundamentalRsp, CREF) \
  SIG(sigGetStockPickWhiteHorseBlueChip, GetStockPickWhiteHorseBlueChipRsp, CREF) \
  SIG(sigGetStockPickDtkestrixptVSelection, GetStockPickDtkestrixptVSelectionRsp, CREF) \
  SIG(sigGetStockPickLatestDate, GetStockPickLatestDateRsp, CREF) \
  OP(GetSmChangeDetail, DoGetSmChangeDetail, GetSmChangeDetailRsp, sigGetSmChangeDetail, CREF, UI, IDR_URL_GET_SIMU_KLINE_DETAIL_NEW, GET, NONE, INTEGER, CHECK) \
  SIG(sigGetSmOrgHldDetail, GetSmOrgHldDetailRsp, CREF) \
  OP(GetCapInfoList, DoGetCapInfoList, GetCapInfoListRsp, sigGetCapInfoList, CREF, UI, IDR_URL_CAP_INFO_LIST, GET, NONE, INTEGER, CHECK) \
  OP(GetCapSeatList, DoGetCapSeatList, GetCapSeatListRsp, sigGetCapSeatList, CREF, UI, IDR_URL_CAP_SEAT_LIST, GET, NONE, INTEGER, CHECK) \
  OP(GetCapStockList, DoGetCapStockList, GetCapStockListRsp, sigGetCapStockList, CREF, UI, IDR_URL_CAP_STOCK_LIST, GET, NONE, INTEGER, CHECK) \
  OP(AddFollowCapSeat, DoAddFollowCapSeat, AddFollowCapSeatRsp, sigAddFollowCapSeat, CREF, UI, IDR_URL_UPDATE_FOLLOW_CAP_SEAT, POST, FORM, INTEGER, CHECK) \
  OP(CancelFollowCapSeat, DoCancelFollowCapSeat, CancelFollowCapSeatRsp, sigCancelFollowCapSeat, CREF, UI, IDR_URL_UPDATE_FOLLOW_CAP_SEAT, POST, FORM, INTEGER, CHECK) \
  OP(AddFollowCap, DoAddFollowCap, AddFollowCapRsp, sigAddFollowCap, CREF, UI, IDR_URL_ADD_FOLLOW_CAP, POST, FORM, TEXT, CHECK) \
  OP(CancelFollowCap, DoCancelFollowCap, CancelFollowCapRsp, sigCancelFollowCap, CREF, UI, IDR_URL_CANCEL_FOLLOW_CAP, POST, FORM, TEXT, CHECK) \
  SIG(sigGetSmSeriesList, GetSmSeriesListRsp, CREF) \
  SIG(sigGetSmSeriesRelaList, GetSmSeriesRelaListRsp, CREF) \
  OP(GetThreeStarDetail, DoGetThreeStarDetail, GetThreeStarDetailRsp, sigGetThreeStarDetail, CREF, UI, IDR_URL_THREE_STAR_DETAIL, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(SaveThreeStarCondition, DoSaveThreeStarCondition, SaveThreeStarConditionRsp, sigSaveThreeStarCondition, CREF, UI, IDR_URL_SAVE_THREE_STAR_CONDITION, POST, JSON, INTEGER, CHECK) \
  OP(GetThreeStarCondition, DoGetThreeStarCondition, GetThreeStarConditionRsp, sigGetThreeStarCondition, CREF, UI, IDR_URL_GET_THREE_STAR_CONDITION, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(DeleteThreeStarCondition, DoDeleteThreeStarCondition, DeleteThreeStarConditionRsp, sigDeleteThreeStarCondition, CREF, UI, IDR_URL_DELETE_THREE_STAR_CONDITION, POST, JSON, INTEGER, CHECK) \
  OP(GetCirHolderBullList, DoGetCirHolderBullList, GetCirHolderBullListRsp, sigGetCirHolderBullList, CREF, UI, IDR_URL_GET_CIR_HOLDER_BULL_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderHoldRecordList, DoGetCirHolderHoldRecordList, GetCirHolderHoldRecordListRsp, sigGetCirHolderHoldRecordList, CREF, UI, IDR_URL_GET_CIR_HOLDER_HOLD_RECORD, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderQuitAndReduceRecordList, DoGetCirHolderQuitAndReduceRecordList, GetCirHolderHoldRecordListRsp, sigGetCirHolderQuitAndReduceRecordList, CREF, UI, IDR_URL_GET_CIR_HOLDER_QUIT_AND_REDUCE_RECORD, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderJointOperationList, DoGetCirHolderJointOperationList, GetCirHolderJointOperationListRsp, sigGetCirHolderJointOperationList, CREF, UI, IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderEndDateIntList, DoGetCirHolderEndDateIntList, GetCirHolderEndDateIntListRsp, sigGetCirHolderEndDateIntList, CREF, UI, IDR_URL_GET_CIR_HOLDER_END_DATE, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderStockPeriodStatsList, DoGetCirHolderStockPeriodStatsList, GetCirHolderStockPeriodStatsListRsp, sigGetCirHolderStockPeriodStatsList, CREF, UI, IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderRobbery, DoGetCirHolderRobbery, GetCirHolderRobberyRsp, sigGetCirHolderRobbery, CREF, UI, IDR_URL_GET_CIR_HOLDER_ROBBERY, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderStockHoldStatsLatList, DoGetCirHolderStockHoldStatsLatList, GetCirHolderStockHoldStatsLatListRsp, sigGetCirHolderStockHoldStatsLatList, CREF, UI, IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderChangeZbData, DoGetCirHolderChangeZbData, GetCirHolderChangeZbDataRsp, sigGetCirHolderChangeZbData, CREF, UI, IDR_URL_GET_CIR_CHANGE_ZB_DATA, GET, NONE, INTEGER, CHECK) \
  OP(GetCirHolderReturnInvestList, DoGetCirHolderReturnInvestList, GetCirHolderReturnInvestListRsp, sigGetCirHolderReturnInvestList, CREF, UI, IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(CirHolderAddAttention, DoCirHolderAddAttention, CirHolderAddAttentionRsp, sigCirHolderAddAttention, CREF, UI, IDR_UR_CIR_HOLDER_ADD_ATTENTION, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(CirHolderDelAttention, DoCirHolderDelAttention, CirHolderDelAttentionRsp, sigCirHolderDelAttention, CREF, UI, IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderAttentionStockStatsList, DoGetCirHolderAttentionStockStatsList, GetCirHolderAttentionStockStatsListRsp, sigGetCirHolderAttentionStockStatsList, CREF, UI, IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderAttentionOrgStatsList, DoGetCirHolderAttentionOrgStatsList, GetCirHolderAttentionOrgStatsListRsp, sigGetCirHolderAttentionOrgStatsList, CREF, UI, IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderAttentionOrgStats2YearList, DoGetCirHolderAttentionOrgStats2YearList, GetCirHolderAttentionOrgStatsListRsp, sigGetCirHolderAttentionOrgStats2YearList, CREF, UI, IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_2YEAR_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderDataPageList, DoGetCirHolderDataPageList, GetCirHolderDataPageListRsp, sigGetCirHolderDataPageList, CREF, UI, IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetCirHolderSeriesRelaPageList, DoGetCirHolderSeriesRelaPageList, GetCirHolderSeriesRelaPageListRsp, sigGetCirHolderSeriesRelaPageList, CREF, UI, IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST, GET, NONE, INTEGER_EARLY, CHECK) \
  OP(GetSmChangeDate, DoGetSmChangeDate, GetSmChangeDateRsp, sigGetSmChangeDate, CREF, UI, IDR_URL_SM_CHANGE_DATE, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetPnwfMenu, DoGetPnwfMenu, GetPnwfMenuRsp, sigGetPnwfMenu, CREF, UI, IDR_URL_GET_PNWF_MENU, POST, NONE, INTEGER, CHECK) \
  OP(CheckSingleLoginIpRestricted, DoCheckSingleLoginIpRestricted, CheckSingleLoginIpRestrictedRsp, sigCheckSingleLoginIpRestricted, CREF, LOGIC, IDR_URL_CHECK_SINGLE_LOGIN_IP_RESTRICTED, POST, NONE, INTEGER, CHECK) \
  OP(GetHqServerList, DoGetHqServerList, GetHqServerListRsp, sigGetHqServerList, CREF, LOGIC, IDR_URL_HQ_SERVER_FILE, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetBlockList, DoGetBlockList, GetBlockListRsp, sigGetBlockList, CREF, UI, IDR_URL_GET_BLOCK_LIST, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetFourDimensionsDateList, DoGetFourDimensionsDateList, GetDayListRsp, sigGetFourDimensionsDateList, CREF, UI, IDR_URL_GET_FOUR_DIMENSIONS_DATE_LIST, POST, JSON, INTEGER, CHECK) \
  OP(GetFourDimensionsLightDays, DoGetFourDimensionsLightDays, GetFourDimensionsLightDaysRsp, sigGetFourDimensionsLightDays, CREF, UI, IDR_URL_GET_FOUR_DIMENSIONS_LIGHT_DAYS, POST, NONE, INTEGER_EARLY, CHECK) \
  OP(GetFourDimensionsStockPick, DoGetFourDimensionsStockPick, GetFourDimensionsStockPickRsp, sigGetFourDimensionsStockPick, CREF, UI, IDR_URL_GET_FOUR_DIMENSIONS_STOCK_PICK, POST, JSON, INTEGER_EARLY, CHECK) \
  SIG(sigGetLtmxStockPoolListSpare, GetLtmxStockPoolListRsp, CREF) \
  SIG(sigGetLtmxStockEnterPoolDateListSpare, GetLtmxStockEnterPoolDateListRsp, CREF) \
  SIG(sigGetLtmxZbDataRealTimeGzzzSpare, GetLtmxZbDataRealTimeGzzzRsp, CREF) \
  OP(GetLtmxZbDataRealTimeQsqb, DoGetLtmxZbDataRealTimeQsqb, GetLtmxZbDataRealTimeQsqbRsp, sigGetLtmxZbDataRealTimeQsqb, CREF, UI, IDR_URL_GET_LTMX_ZB_DATA_REAL_TIME_QSQB, POST, JSON, INTEGER, CHECK) \
  OP(GetChainIntroAndReportList, DoGetChainIntroAndReportList, GetChainIntroAndReportListRsp, sigGetChainIntroAndReportList, CREF, UI, IDR_URL_GET_CHAIN_INTRO_AND_REPORT_LIST, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetChainList, DoGetChainList, GetChainListRsp, sigGetChainList, CREF, UI, IDR_URL_GET_CHAIN_LIST, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetChainDetail, DoGetChainDetail, GetChainDetailRsp, sigGetChainDetail, CREF, UI, IDR_URL_GET_CHAIN_DETAIL, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetChainDetailReportList, DoGetChainDetailReportList, GetChainDetailReportListRsp, sigGetChainDetailReportList, CREF, UI, IDR_URL_GET_CHAIN_DETAIL_REPORT_LIST, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetKLineMarkDate, DoGetKLineMarkDate, GetKLineMarkDateRsp, sigGetKLineMarkDate, CREF, UI, IDR_URL_KLINE_MARK_DATE_FILE, DOWNLOAD, NONE, FILE, NOCHECK) \
  OP(GetLtmxStockPoolList, DoGetLtmxStockPoolList, GetLtmxStockPoolListRsp, sigGetLtmxStockPoolList, CREF, UI, IDR_URL_GET_LTMX_STOCK_POOL_LIST, POST, JSON, INTEGER, CHECK) \
  OP(GetLtmxStockEnterPoolDateList, DoGetLtmxStockEnterPoolDateList, GetLtmxStockEnterPoolDateListRsp, sigGetLtmxStockEnterPoolDateList, CREF, UI, IDR_URL_GET_LTMX_STOCK_ENTER_POOL_DATE_LIST, POST, JSON, INTEGER, CHECK) \
  OP(GetLtmxZbDataRealTimeGzzz, DoGetLtmxZbDataRealTimeGzzz, GetLtmxZbDataRealTimeGzzzRsp, sigGetLtmxZbDataRealTimeGzzz, CREF, UI, IDR_URL_GET_LTMX_ZB_DATA_REAL_TIME_GZZZ, POST, JSON, INTEGER, CHECK) \
  SIG(sigGetLtmxZbDataRealTimeQsqbSpare, GetLtmxZbDataRealTimeQsqbRsp, CREF) \
  OP(GetDiagnoseHotStock, DoGetDiagnoseHotStock, GetDiagnoseHotStockRsp, sigGetDiagnoseHotStock, CREF, UI, IDR_URL_GET_DIAGNOSE_HOT_STOCK, POST, NONE, INTEGER_EARLY, CHECK) \
  OP(GetDiagnoseStockDetail, DoGetDiagnoseStockDetail, GetDiagnoseStockDetailRsp, sigGetDiagnoseStockDetail, CREF, UI, IDR_URL_GET_DIAGNOSE_STOCK_DETAIL, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetDiagnoseTechnicalAnalysis, DoGetDiagnoseTechnicalAnalysis, GetDiagnoseTechnicalAnalysisRsp, sigGetDiagnoseTechnicalAnalysis, CREF, UI, IDR_URL_GET_DIAGNOSE_TECHNICAL_ANALYSIS, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetDiagnoseTechnicalAnalysisSupportResistance, DoGetDiagnoseTechnicalAnalysisSupportResistance, GetDiagnoseTechnicalAnalysisSupportResistanceRsp, sigGetDiagnoseTechnicalAnalysisSupportResistance, CREF, UI, NONE, GET, NONE, OWN, NOCHECK) \
  OP(GetDiagnoseCapitalFlowAnalysis, DoGetDiagnoseCapitalFlowAnalysis, GetDiagnoseCapitalFlowAnalysisRsp, sigGetDiagnoseCapitalFlowAnalysis, CREF, UI, IDR_URL_GET_DIAGNOSE_CAPITAL_FLOW_ANALYSIS, POST, JSON, INTEGER_EARLY, CHECK) \
  OP(GetFgBlockList, DoGetFgBlockList, GetFgBlockListRsp, sigGetFgBlockList, CREF, UI, IDR_URL_GET_FG_BLOCK_LIST, POST, NONE, INTEGER_EARLY, CHECK) \
  OP(UpdateFgBlockList, DoUpdateFgBlockList, UpdateFgBlockListRsp, sigUpdateFgBlockList, CREF, UI, IDR_URL_UPDATE_FG_BLOCK_LIST, POST, NONE, INTEGER, CHECK)

// Operations whose results fire no signal:
//   X(Op, Task, UrlKey, Method, Body, Variant, Token)
#define WAPI_UNSIGNALLED_OPERATIONS(X) \
  X(SortGroupZxg, DoSortGroupZxg, IDR_URL_SORT_GROUP_ZXG, POST, FORM, NOREPLY, NOCHECK) \
  X(BuriedPoint, DoBuriedPoint, IDR_URL_BURIED_POINT_ADD_LOG, POST, JSON, NOREPLY, NOCHECK) \
  X(GetClientVersion, DoGetClientVersion, IDR_URL_UPGRADE, GET, NONE, OWN, NOCHECK)

// Every hub list, in the order of the hub accessors:
//   X(HUB_LIST, HubType, Accessor)
#define WAPI_HUBS(X) \
  X(WAPI_FILES_HUB, FilesDownloadedSignals, GetFilesDownloadedSignal) \
  X(WAPI_SIMULATED_TRADE_HUB, SimulatedTradeUserInfoSignals, GetSimulatedTradeUserInfoSignal) \
  X(WAPI_BANNER_HUB, BannerSignals, GetBannerSignals) \
  X(WAPI_LOGIN_HUB, LoginSignals, GetLoginSignals) \
  X(WAPI_ZXG_HUB, ZxgSignals, GetZxgSignals) \
  X(WAPI_LHB_HUB, LhbSignals, GetLhbSignals) \
  X(WAPI_JUECE_HUB, JueceSignals, GetJueceSignals) \
  X(WAPI_COMMON_HUB, CommonSignals, GetCommonSignals)

// clang-format on

namespace data_wapi {

enum class TargetLoop { kUi, kLogic };
enum class HttpMethod { kGet, kPost, kDownload };
enum class BodyKind { kNone, kForm, kJson, kSigned, kCaller };
enum class FrameVariant {
  kInteger,
  kText,
  kIntegerEarly,
  kTextEarly,
  kIntegerEnvelope,
  kTextEnvelope,
  kOwn,
  kXml,
  kFile,
  kNoReply,
};

// The table's words as values (for expansions of the rows).
#define WAPI_LOOP_UI ::data_wapi::TargetLoop::kUi
#define WAPI_LOOP_LOGIC ::data_wapi::TargetLoop::kLogic
#define WAPI_METHOD_GET ::data_wapi::HttpMethod::kGet
#define WAPI_METHOD_POST ::data_wapi::HttpMethod::kPost
#define WAPI_METHOD_DOWNLOAD ::data_wapi::HttpMethod::kDownload
#define WAPI_BODY_NONE ::data_wapi::BodyKind::kNone
#define WAPI_BODY_FORM ::data_wapi::BodyKind::kForm
#define WAPI_BODY_JSON ::data_wapi::BodyKind::kJson
#define WAPI_BODY_SIGNED ::data_wapi::BodyKind::kSigned
#define WAPI_BODY_CALLER ::data_wapi::BodyKind::kCaller
#define WAPI_VARIANT_INTEGER ::data_wapi::FrameVariant::kInteger
#define WAPI_VARIANT_TEXT ::data_wapi::FrameVariant::kText
#define WAPI_VARIANT_INTEGER_EARLY ::data_wapi::FrameVariant::kIntegerEarly
#define WAPI_VARIANT_TEXT_EARLY ::data_wapi::FrameVariant::kTextEarly
#define WAPI_VARIANT_INTEGER_ENVELOPE ::data_wapi::FrameVariant::kIntegerEnvelope
#define WAPI_VARIANT_TEXT_ENVELOPE ::data_wapi::FrameVariant::kTextEnvelope
#define WAPI_VARIANT_OWN ::data_wapi::FrameVariant::kOwn
#define WAPI_VARIANT_XML ::data_wapi::FrameVariant::kXml
#define WAPI_VARIANT_FILE ::data_wapi::FrameVariant::kFile
#define WAPI_VARIANT_NOREPLY ::data_wapi::FrameVariant::kNoReply
#define WAPI_TOKEN_CHECK true
#define WAPI_TOKEN_NOCHECK false

// The key text of a row ("" for NONE).
constexpr const char* UrlKeyText(const char* key) {
  return (key[0] == 'N' && key[1] == 'O' && key[2] == 'N' && key[3] == 'E' && key[4] == '\0') ? ""
                                                                                              : key;
}

// One row of the table, as data.
struct OperationInfo {
  const char* name;     // "GetStockRadar"
  const char* task;     // "DoGetStockRadar"
  const char* hub;      // "CommonSignals"; empty when no signal fires
  const char* member;   // "sigGetStockRadar"
  const char* url_key;  // "IDR_URL_STOCK_RADAR"; empty for NONE
  TargetLoop loop;
  HttpMethod method;
  BodyKind body;
  FrameVariant variant;
  bool token_check;
};

// Every operation: the hub rows in hub and member order, then the
// operations that fire no signal.
const std::vector<OperationInfo>& Operations();

// One member of a hub, in declaration order.
struct HubMemberInfo {
  const char* hub;
  const char* member;
  const char* record;  // "none" for sigTokenExpired
  bool fired;          // False for members no operation of this build fires.
};
const std::vector<HubMemberInfo>& HubMembers();

}  // namespace data_wapi

#endif  // APP_WEBAPI_OPERATION_TABLE_H_
