// The event marks of the K-line chart: the mark records, the readers of the
// four dated mark files (dragon-tiger list, executives, public funds, block
// trades) and the process-wide store of their tables.
//
// The dated mark files cover all stocks at once, so the program keeps one
// table per kind for every chart (KLineMarkFiles) and one download per kind
// at a time. A file is fetched when the md5 the server announces differs
// from the one stored in its folder's "md5config.ini"; it is downloaded to
// a temporary name, its MD5 is checked against the announced one, it is
// parsed, and only a good parse puts the file in place (crash-safe write),
// stores the md5 and replaces the table. A bad download or a file that does
// not parse changes nothing and is fetched again at the next md5 reply. A
// local file that cannot be read although its md5 is stored loses the md5
// entry and is downloaded.
//
// The files list six-digit codes without market: the charts take their
// marks for A shares only (an index such as Shanghai 000001 gets none).
//
// UI thread only: the web API client delivers its replies there.
#ifndef APP_CHARTS_KLINE_KLINE_MARKS_H_
#define APP_CHARTS_KLINE_KLINE_MARKS_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/sigslot.h"
#include "platform/winc/types.h"

struct HttpRequestInfo;
namespace data_wapi_signal {
struct HttpRequestFileRsp;
struct GetLhbMd5OfDateFileRsp;
struct GetManagerMd5OfDateFileRsp;
struct GetPublicOfferingMd5OfDateFileRsp;
struct GetBlockTradeMd5OfDateFileRsp;
}  // namespace data_wapi_signal

namespace kline {

struct LhbMark {
  int32_t date = 0;
  int32_t star = 0;
  RECT rcLabel{};
  RECT rcStar{};
};
struct DateMark {
  int32_t date = 0;
  RECT rc{};
};
struct PairMark {
  int32_t first = 0;
  int32_t second = 0;
  RECT rc{};
};
struct ReportMark {
  int32_t id = 0;
  RECT rc{};
};
struct ExecMarkLists {
  std::vector<DateMark> increases;
  std::vector<DateMark> decreases;
};
struct PrivateFundMark {
  int32_t flags = 0;  // 1 under "newAndAdd", 2 under "decrAndQuit"
  int32_t addValue = 0;
  int32_t decrValue = 0;
  int32_t addExtra = 0;
  int32_t decrExtra = 0;
  int32_t sharedValue = 0;
  RECT rcAdd{}, rcDecr{}, rcThird{};
};

// One holding span of the private fund chosen in the private-fund pop-up:
// from the bar of one change record to the bar of the next, with the next
// record's kind, price and values.
struct PrivateFundSpan {
  int32_t nStartIndex = 0;
  int32_t nEndIndex = 0;
  std::string strHolder;  // GBK.
  bool bFlag = false;     // The fund is a "bull" fund.
  int32_t nType = 0;      // 0 hold, 1 enter, 2 increase, 3 decrease.
  double dPrice = 0;      // Below 0: the span lies on the main pane's bottom.
  int64_t llHolding = 0;
  int64_t llChange = 0;
  int32_t nDate = 0;  // The closing record's date.
  RECT rcIcon{};
};

using LhbMarkMap = std::map<int64_t, std::vector<LhbMark>>;
using ExecMarkMap = std::map<int64_t, ExecMarkLists>;
using PairMarkMap = std::map<int64_t, std::vector<PairMark>>;

enum MarkFileKind : int { kMarkLhb = 0, kMarkExec, kMarkPublic, kMarkBlock, kMarkFileKinds };

struct MarkFileSpec {
  const wchar_t* folder;   // under the application-data folder
  const wchar_t* file;     // the ".gz" name
  const wchar_t* md5Key;   // URL text of the md5 query
  const wchar_t* fileKey;  // URL text of the file
  const char* element;     // the first stock element
  const char* parseName;   // the reader's name in its log line
};
const MarkFileSpec& MarkFileSpecOf(MarkFileKind kind);

// Decimal from the start of |text| (blanks and a sign allowed); 0 when no
// number starts it.
int64_t ReadLeadingNumber(std::string_view text);

// The token readers of the list texts.
LhbMark ReadLhbToken(std::string_view token);
// False for a token that is not exactly two numbers joined by "-".
bool ReadPairToken(std::string_view token, PairMark* out);

// Every kind's table, parsed from one file.
struct MarkTable {
  LhbMarkMap lhb;
  ExecMarkMap exec;
  PairMarkMap pairs;  // public funds or block trades
};

// Parses an unpacked dated mark file of |kind|. False (with |*error|) for
// text that is not XML or has no root "list"; |*out| is then untouched.
bool ParseMarkFile(MarkFileKind kind, std::string_view xml, MarkTable* out, std::string* error);

// The application-data paths of a kind: the unpacked file, its folder's
// md5config.ini and the temporary download.
std::wstring MarkFilePath(MarkFileKind kind);
std::wstring MarkMd5ConfigPath(MarkFileKind kind);
std::wstring MarkDownloadPath(MarkFileKind kind);

class KLineMarkFiles : public sigslot::has_slots<> {
 public:
  // Created on first use; connects to the web API hub then.
  static KLineMarkFiles& Instance();

  // Queues the md5 query of |kind| (every md5 reply of the kind counts,
  // whoever asked; the id is kept only to tell the replies of queries sent
  // before a reset).
  void RequestMd5(MarkFileKind kind);
  // The md5 reply of |kind|: parses the local file when the stored md5 is
  // the same (case-sensitive) and the table is not loaded yet, else starts
  // the kind's download unless one for that md5 runs; a local file that
  // cannot be read is downloaded too.
  void OnMd5(MarkFileKind kind, int ok, const std::wstring& md5);
  void OnDateFileDownloaded(int ok, const data_wapi_signal::HttpRequestFileRsp& rsp);
  // Parses the local file into the table; false (table unchanged, stored
  // md5 dropped so the file is fetched again) when it cannot be read or
  // does not parse.
  bool ParseLocal(MarkFileKind kind);

  // The current tables (empty until a parse).
  const MarkTable& Table(MarkFileKind kind) const { return *tables_[kind]; }
  // Emitted with the kind whenever its table was replaced.
  sigslot::signal1<int> sigTableChanged;

  // Downloads started per kind since the start (tests, the log).
  int downloads_started(MarkFileKind kind) const { return downloads_[kind]; }
  int64_t pending_request(MarkFileKind kind) const { return state_[kind].requestId; }
  // md5 replies taken per kind (tests).
  int md5_replies(MarkFileKind kind) const { return md5_replies_[kind]; }
  // Back to no tables and no pending downloads (tests); the replies of the
  // md5 queries still on their way are not taken any more.
  void ResetForTesting();

 private:
  KLineMarkFiles();
  void OnLhbMd5OfDateFileRsp(int ok, const data_wapi_signal::GetLhbMd5OfDateFileRsp& rsp);
  void OnManagerMd5OfDateFileRsp(int ok, const data_wapi_signal::GetManagerMd5OfDateFileRsp& rsp);
  void OnPublicOfferingMd5OfDateFileRsp(
      int ok,
      const data_wapi_signal::GetPublicOfferingMd5OfDateFileRsp& rsp);
  void OnBlockTradeMd5OfDateFileRsp(int ok,
                                    const data_wapi_signal::GetBlockTradeMd5OfDateFileRsp& rsp);
  // False for the reply of a query sent before the last reset.
  bool TakeMd5Reply(int64_t request_id);
  void StartDownload(MarkFileKind kind, const std::wstring& md5);
  void Install(MarkFileKind kind, MarkTable table);
  enum class LocalParse { kParsed, kUnreadable, kBroken };
  LocalParse ParseLocalFile(MarkFileKind kind);

  struct KindState {
    int64_t requestId = 0;  // the running download, 0 none
    std::wstring md5;       // the md5 the running download is for
    bool loaded = false;
  };
  std::array<KindState, kMarkFileKinds> state_;
  std::array<std::shared_ptr<MarkTable>, kMarkFileKinds> tables_;
  std::array<int, kMarkFileKinds> downloads_{};
  std::array<int, kMarkFileKinds> md5_replies_{};
  // The md5 queries on their way, and those sent before the last reset.
  std::set<int64_t> md5_queries_, md5_queries_before_reset_;
};

// The stored md5 of |kind| ("md5" of the ".gz" file's section).
std::wstring StoredMarkMd5(MarkFileKind kind);

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_MARKS_H_
