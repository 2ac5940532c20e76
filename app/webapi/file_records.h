#ifndef APP_WEBAPI_FILE_RECORDS_H_
#define APP_WEBAPI_FILE_RECORDS_H_

// The records of the web API client's file operations: the request records
// of a file download, the response records of the dated files and of their
// MD5 queries, and the packed indicator files with their item records.
//
// The item records keep the first bytes of each file record as the server
// wrote them (little-endian, signed); their layouts are fixed by the files,
// so each is checked for its size. Plain values: copied across threads.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One file download: |requestId| from DataWapi::AllocTaskId, the full
// |url|, the file's name as the caller knows it (not read by the tasks) and
// the full local path.
struct HttpRequestFileInfo {
  int64_t requestId = 0;
  std::wstring url;
  std::wstring fileName;
  std::wstring localPath;
};

// A download by a path relative to the CDN root or the quote server.
struct HttpRequestFileCDNFirstInfo {
  int64_t requestId = 0;
  std::wstring relativePath;
  std::wstring fileName;
  std::wstring localPath;
  bool cdnFirst = false;
};

// The private-fund changes of one day key.
struct SmChangeDateItem {
  int kinds = 0;  // 1: under "newAndAdd", 2: under "decrAndQuit".
  int newAndAddValue = 0;
  int decrAndQuitValue = 0;
  int newAndAddExtra = 0;
  int decrAndQuitExtra = 0;
  int third = 0;
};

struct KLineMarkReportEntry {
  int id = 0;
  // Filled by the K-line chart.
  int kind = 0;
  int flags = 0;
};

struct KLineMarkReportDay {
  int day = 0;
  std::vector<KLineMarkReportEntry> entries;
};

#pragma pack(push, 1)

struct ZbForeignHoldItem {
  int32_t head = 0;
  int32_t date = 0;
  int32_t value1 = 0;  // x / 10^4.
  int64_t value2 = 0;
};
static_assert(sizeof(ZbForeignHoldItem) == 20);

struct ZbMarginDeltaItem {
  int32_t head = 0;
  int32_t date = 0;
  uint8_t reserved[16] = {};
  int64_t value1 = 0;  // x / 100.
  int64_t value2 = 0;  // x / 100.
};
static_assert(sizeof(ZbMarginDeltaItem) == 40);

struct ZbShxItem {
  int64_t value1 = 0;
  int32_t date = 0;
  uint8_t reserved[8] = {};
  int64_t value2 = 0;  // x / 10^4 in integer division.
};
static_assert(sizeof(ZbShxItem) == 28);

struct ZbCiItem {
  int32_t date = 0;
  uint8_t reserved[8] = {};
  int64_t value1 = 0;
  int64_t value2 = 0;
};
static_assert(sizeof(ZbCiItem) == 28);

// The valuation channel: lines for a period setting other than 5 and 10,
// for 5, for 10, then the second value of each line for the same three.
struct ZbGztdItem {
  int32_t date = 0;
  int32_t unused = 0;
  int32_t lines[3][5] = {};
  int32_t seconds[3][5] = {};
};
static_assert(sizeof(ZbGztdItem) == 128);

// The valuation range: x / 10^4 values for period settings 3, 5 and 10.
struct ZbGzfwItem {
  int32_t date = 0;
  int32_t current = 0;
  int32_t ranges[3][3] = {};
  uint8_t reserved[12] = {};
};
static_assert(sizeof(ZbGzfwItem) == 56);

struct ZbPeDailyItem {
  int32_t date = 0;
  int32_t peTtm = 0;  // x / 10^4.
};
static_assert(sizeof(ZbPeDailyItem) == 8);

// x / 10^4; kZbNoValue means no value.
struct ZbGzzzItem {
  int32_t date = 0;
  int32_t values[5] = {};
};
static_assert(sizeof(ZbGzzzItem) == 24);

struct ZbQsqbItem {
  int32_t date = 0;
  int32_t values[6] = {};
};
static_assert(sizeof(ZbQsqbItem) == 28);

struct ZbHcswItem {
  int32_t date = 0;
  int32_t values[2] = {};
};
static_assert(sizeof(ZbHcswItem) == 12);

#pragma pack(pop)

inline constexpr int32_t kZbNoValue = 999999999;

namespace data_wapi_signal {

struct HttpRequestFileRsp {
  HttpRequestFileInfo request;
};
struct HttpRequestFileCDNFirstRsp {
  HttpRequestFileCDNFirstInfo request;
};

struct GetSmChangeDateRsp {
  HttpRequestFileInfo request;
  int stockId = 0;
  std::map<int, SmChangeDateItem> changes;
};

struct GetKLineMarkDateRsp {
  HttpRequestFileInfo request;
  int stockId = 0;
  std::vector<std::pair<int, int>> heroOnList;
  std::vector<KLineMarkReportDay> reports;
};

// The indicator files of one stock: items by date, ascending.
template <class Item>
struct ZbDataRsp {
  using ItemType = Item;
  HttpRequestFileInfo request;
  int stockId = 0;
  std::map<int, Item> items;
};

struct GetZbDataForeignHoldRsp : ZbDataRsp<ZbForeignHoldItem> {};
struct GetZbDataMarginDeltaRsp : ZbDataRsp<ZbMarginDeltaItem> {};
struct GetZbDataShxRsp : ZbDataRsp<ZbShxItem> {};
struct GetZbDataCIRsp : ZbDataRsp<ZbCiItem> {};
struct GetZbDataGztdRsp : ZbDataRsp<ZbGztdItem> {};
struct GetDataGzfwRsp : ZbDataRsp<ZbGzfwItem> {};
struct GetZbDataLtmxGzzzRsp : ZbDataRsp<ZbGzzzItem> {};
struct GetZbDataLtmxQsqbRsp : ZbDataRsp<ZbQsqbItem> {};
struct GetZbDataHcswRsp : ZbDataRsp<ZbHcswItem> {};
// The market-wide PE file: no stock.
struct GetDataPEDailyRsp {
  using ItemType = ZbPeDailyItem;
  HttpRequestFileInfo request;
  std::map<int, ZbPeDailyItem> items;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_FILE_RECORDS_H_
