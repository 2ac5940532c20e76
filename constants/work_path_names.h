// File and folder names of the per-user and downloaded data, and the table
// names of the watchlist database. Folder names are relative and end with
// one backslash; readers join them to their own base folder (paths accept
// both separators).
#ifndef CONSTANTS_WORK_PATH_NAMES_H_
#define CONSTANTS_WORK_PATH_NAMES_H_

namespace WorkPathNames {

// Folders.
inline constexpr wchar_t kWorkDir[] = L"work\\";
inline constexpr wchar_t kUserInfoDir[] = L"work\\userinfo\\";
inline constexpr wchar_t kMinuteDir[] = L"work\\min\\";
inline constexpr wchar_t kLhbDir[] = L"work\\lhb\\";
inline constexpr wchar_t kPublicOfferingDir[] = L"work\\public_offering\\";
inline constexpr wchar_t kBlockTradeDir[] = L"work\\BlockTtrade\\";
inline constexpr wchar_t kPrivateFundDir[] = L"work\\sm\\";
inline constexpr wchar_t kLimitUpMonitorDir[] = L"work\\ztjk\\";
inline constexpr wchar_t kExecutiveTradeDir[] = L"work\\exec\\";
inline constexpr wchar_t kForeignCapitalDir[] = L"work\\foreign\\";
inline constexpr wchar_t kKlineMarkDir[] = L"work\\KlineMark\\";
inline constexpr wchar_t kMoneyFlowRankDir[] = L"work\\zjph2\\";
inline constexpr wchar_t kPickingDir[] = L"work\\tcxk2\\";
inline constexpr wchar_t kChipDir[] = L"work\\chip\\";
inline constexpr wchar_t kIndicatorDataDir[] = L"work\\zb\\";
inline constexpr wchar_t kHomeAdvertDir[] = L"HomeAdvert\\";
inline constexpr wchar_t kExitImageDir[] = L"Exit\\";

// Files and name parts.
inline constexpr wchar_t kCustomXml[] = L"custom.xml";
inline constexpr wchar_t kZxgDatabase[] = L"custom.dat";
inline constexpr wchar_t kZxgVersionXml[] = L"zxgversion.xml";
inline constexpr wchar_t kZxgListHeadXml[] = L"zxglisthead.xml";
inline constexpr wchar_t kZxgGroupTable[] = L"newplatesinfo";
inline constexpr wchar_t kZxgStockTable[] = L"newplate";
inline constexpr wchar_t kMonitorStockDatabase[] = L"monitorstockinfo.dat";
inline constexpr wchar_t kMonitorStockTable[] = L"monitorstockinfo";
inline constexpr wchar_t kUserInfoFile[] = L"userinfo2.dat";  // In kUserInfoDir.
// The login window's background image is an edition value
// (edition::kLoginBackgroundImage).
inline constexpr wchar_t kExitBackgroundStem[] = L"exit_bk";
inline constexpr wchar_t kCachedExitBackground[] = L"cache_exit_bk";
inline constexpr wchar_t kPngExtension[] = L".png";
inline constexpr wchar_t kCachePrefix[] = L"cache_";
inline constexpr wchar_t kIdcServerListIni[] = L"harbor_idc_svr.pc.ini";

}  // namespace WorkPathNames

#endif  // CONSTANTS_WORK_PATH_NAMES_H_
