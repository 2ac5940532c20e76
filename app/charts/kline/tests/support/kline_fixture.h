// Scripted data for the K-line chart's tests, benchmarks and kline_feed: a
// recording stand-in for the data center's requests and the market store's
// look-ups, generated bars and the hub emissions the data center makes.
#ifndef APP_CHARTS_KLINE_TESTS_SUPPORT_KLINE_FIXTURE_H_
#define APP_CHARTS_KLINE_TESTS_SUPPORT_KLINE_FIXTURE_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_services.h"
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

// Records every request and gives it an id of its own counter. Known
// codes: 1/"600000", 0/"000001", 1/"000001" (an index), 0/"399001" (an
// index), and anything added to |codes|.
class RecordingServices : public IKLineServices {
 public:
  struct Request {
    std::string kind;  // "kline", "overlay", "hq", "mflow", "mflowex", "chip"
    int32_t id = 0;
    int16_t market = 0;
    std::string code;
    int32_t lineType = 0;
    int64_t date = 0;
    int32_t count = 0;
    int32_t push = 0;
    size_t stocks = 0;
  };

  RecordingServices();
  ~RecordingServices() override;  // restores the default services

  bool RegKLine(const structs::RegKLine_req& req, int32_t* req_id) override;
  bool RegKLineOverlay(const structs::RegKLine_req& req, int32_t* req_id) override;
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) override;
  bool GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) override;
  bool GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) override;
  bool SendChipQuery(const structs::GetChip_req& req) override;
  int32_t NextRequestId() override { return ++counter; }
  bool IsCodeExist(int16_t market, const std::string& code) override;
  bool GetCodeInfo(int16_t market, const std::string& code, std::string* name, int* d) override;
  QXList GetQXInfo(int16_t market, const std::string& code) override;
  int32_t GetTradeDate(int16_t) override { return trade_date; }
  std::vector<Session> GetSessions(int16_t market) override;
  Kind GetKind(int16_t market, const std::string& code) override;
  std::wstring AppDataFolder() override { return folder; }
  bool CacheEnabled() override { return cache; }

  int Count(const std::string& kind) const;
  const Request* Last(const std::string& kind) const;

  std::vector<Request> requests;
  std::map<std::pair<int16_t, std::string>, std::string> codes;  // -> GBK name
  std::map<std::pair<int16_t, std::string>, QXList> qx;
  std::map<int16_t, std::vector<Session>> sessions;
  int32_t trade_date = 20261218;
  int32_t counter = 1000;
  bool connected = true;
  bool cache = false;
  std::wstring folder;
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
void EmitKLine(const RecordingServices::Request& request,
               const BarMap& bars,
               bool last_page = true,
               int32_t code = 0);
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
void EmitMFlow(const RecordingServices::Request& request, int32_t last_date, int count);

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
