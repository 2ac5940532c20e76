// Scripted data for the K-line chart's tests, benchmarks and kline_feed: the
// quote access's fake with the chart's known securities and its own
// settings, generated bars and the hub emissions the data center makes.
#ifndef APP_CHARTS_KLINE_TESTS_SUPPORT_KLINE_FIXTURE_H_
#define APP_CHARTS_KLINE_TESTS_SUPPORT_KLINE_FIXTURE_H_

#include <string>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_services.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "platform/duikit/duilib.h"

namespace kline::testing {

// A real host window with one layout; a chart added to it gets the window
// as its host (the layout deletes the chart with the window).
class HostWindow : public DuiLib::WindowImplBase {
 public:
  HostWindow();
  ~HostWindow() override;
  // Adds |chart| (owned by the layout from here on).
  void Add(CKLineChartPanelUI* chart);
  DuiLib::CPaintManagerUI& pm() { return m_pm; }

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  LPCTSTR GetWindowClassName() const override { return _T("KLineTestHost"); }
};

// Points the calc kernel, once per process, at a program folder of its
// own: the standard and special formula files, a few test formulas
// (STK16, STK8, CROSSFILL, KDJ2, TEXTEX) and the plug-in folder; the
// folder is removed at exit.
void UseTestKernel();

// The K-line's own services: the cache folder and the cache switch (off).
// Binds itself; the destructor restores the default.
class KLineSettings : public IKLineServices {
 public:
  KLineSettings();
  ~KLineSettings() override;
  std::wstring AppDataFolder() override { return folder; }
  bool CacheEnabled() override { return cache; }

  bool cache = false;
  std::wstring folder;
};

// The K-line chart's known securities in |access|' code table, with two
// decimals: 1/"600000", 0/"000001", 1/"000001" (an index) and 0/"399001"
// (an index).
void AddKLineCodes(quote_access::testing::FakeQuoteAccess* access);

// The quote access's fake (installed while this lives) with the known
// securities, two decimals for codes added later and the trading date
// 20261218, and the K-line's settings.
class RecordingServices : public quote_access::testing::FakeQuoteAccess, public KLineSettings {
 public:
  RecordingServices();

  // The market's trading date, as the newer trading-minute record has it.
  void SetTradeDate(int32_t date) { current_minute.dwTradeDate = date; }
  // The ex-rights events of a security, stored as the market store has them.
  void SetQX(int16_t market, const std::string& code, const QXList& events);
  // Answers the recorded "kline" or "overlay" request |request| with
  // |bars|; the last page names the security. |code| is the result code.
  void EmitKLine(const Request& request,
                 const BarMap& bars,
                 bool last_page = true,
                 int32_t code = 0);
};

// |count| day bars on weekdays ending at |last| (inclusive), prices
// walking around |base| by |seed|.
BarMap MakeDays(int32_t last, int count, double base, int seed);
// The 64-byte day bars of a fixture file (dates rising); false for a
// missing, empty, torn or unordered file.
bool ReadBarFile(const std::string& path, BarMap* out);
// One-minute points of |date| from 09:31 for |count| minutes in the A-share
// sessions (keys and end minutes as the data center has them).
BarMap MakeMinutes(int32_t date, int count, double base, int seed);

// A quote snapshot record as the data center hands it.
StockHqRecord MakeQuote(int16_t market,
                        const std::string& code,
                        int32_t date,
                        double last,
                        double pre_close,
                        double open,
                        double high,
                        double low,
                        int64_t volume,
                        double amount);
// Emits on the data center's hub as the data center would.
void EmitQuote(int16_t market,
               const std::string& code,
               int32_t date,
               double last,
               double pre_close,
               double open,
               double high,
               double low,
               int64_t volume,
               double amount);
void EmitMinutes(int16_t market, const std::string& code, const BarMap& points);

// A shown full chart of |market|/|code| in |period| over |rect|.
void ShowChart(CKLineChartPanelUI* chart, int period, int16_t market, const std::wstring& code);
// The data part of a full chart of |market|/|code| in |period| as a shown
// chart has it: bound, connected to the hub, its quote registration and
// first requests sent.
void StartData(KLineData* data, int period, int16_t market, const std::wstring& code);

// The history the stand-in server holds for a request: day bars up to the
// day before |today| (or the request's date), or two days of minutes
// before it; prices by security.
BarMap StandInHistory(const RecordingServices::Request& request, int32_t today);
// Answers every K-line and overlay request from |from| on, in order.
void AnswerAll(RecordingServices& services, int32_t today, size_t from = 0);

// An ex-rights event.
KLStruct::QXItem QX(int64_t date,
                    double cash,
                    double bonus,
                    double converted = 0,
                    double rights = 0,
                    double rights_price = 0,
                    double ratio = 0);

// Chip record files: one record of |levels| rising price levels for each
// of |days| weekdays from January 2 of |year| (dates may be overridden by
// |dates| when it is not empty).
std::string MakeChipRecord(uint32_t date, int levels, double base_price = 10.0);
std::string MakeChipFile(int year, int days, int levels);

// A dated mark file of |kind| (0 dragon-tiger, 1 executives, 2 public
// funds, 3 block trades) with |stocks| stocks of |dates| tokens each, the
// codes counting up from |first_code|.
std::string MakeMarkFile(int kind, int stocks, int dates, int first_code = 600000);

}  // namespace kline::testing

#endif  // APP_CHARTS_KLINE_TESTS_SUPPORT_KLINE_FIXTURE_H_
