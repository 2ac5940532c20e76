// Shared helpers of the indicator tests: the indicator manager opened over a
// program folder of the tests (the build's plug-in, the shipped catalogue and
// a few formulas of the tests), a market store of hand-set answers, daily
// records built field by field, kernel records over bars, and image DCs.
#ifndef APP_CHARTS_INDICATORS_TESTS_TEST_UTIL_H_
#define APP_CHARTS_INDICATORS_TESTS_TEST_UTIL_H_

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_mgr.h"
#include "platform/gfx/gdi.h"

namespace zb_testing {

// Opens ZBMgr once per test program over a temporary program folder holding
// the build's plugins/, the shipped formula files and test.zbf with:
// "macd" (MACD under a lower-case name), "NOVALUE" (a series without any
// value: a function of a family not built yet), "MAINLINE" (a main-chart formula: the close),
// "STICKS" (a COLORSTICK series of C-O), "PARAMS" (parameters 0 and 5), "HOSTDATA" (SYS_BIGIN,
// CAPITAL and ASKPRICE(1): kinds 164, 103 and 104).
void InitZBMgr();
// The folder of that program (UTF-8).
const std::string& ProgramFolder();

// A market store of hand-set answers.
class FixtureMarketData : public ZBMarketData {
 public:
  int32_t Today(int) override { return today; }
  bool GetQuote(int market, const std::string& code, Quote* out) override;
  bool GetShareHistory(int market,
                       const std::string& code,
                       std::vector<SharePoint>* first,
                       std::vector<SharePoint>* second) override;
  bool GetFinance(int market, const std::string& code, double* total, double* floating) override;

  int32_t today = 0;
  std::map<std::pair<int, std::string>, Quote> quotes;
  std::map<std::pair<int, std::string>, std::pair<std::vector<SharePoint>, std::vector<SharePoint>>>
      shares;
  std::map<std::pair<int, std::string>, std::pair<double, double>> finance;
};

// A record of |size| zero bytes with fields written at their offsets.
class RecordBuilder {
 public:
  explicit RecordBuilder(size_t size) : bytes_(size, '\0') {}
  template <class T>
  RecordBuilder& At(size_t offset, T value) {
    std::memcpy(&bytes_[offset], &value, sizeof value);
    return *this;
  }
  ZBDayRecord Build() const { return bytes_; }

 private:
  std::string bytes_;
};

// Day bars for |dates| (yyyymmdd), close 10 + i.
std::vector<BarRecord> BarsOn(const std::vector<int32_t>& dates);
// A kernel record over |bars| with |period|.
ICalcKernel KernelOver(const std::vector<BarRecord>& bars, uint16_t period);

// An image DC of |width| x |height| filled with |background|; released with
// the object.
class ImageDc {
 public:
  ImageDc(int width, int height, COLORREF background);
  ~ImageDc();
  ImageDc(const ImageDc&) = delete;
  ImageDc& operator=(const ImageDc&) = delete;
  HDC dc() const { return dc_; }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
  // Pixels of |rect| that are not the background.
  int CountNot(const RECT& rect, COLORREF background) const;
  // Pixels of |rect| that are |color|.
  int Count(const RECT& rect, COLORREF color) const;
  bool WritePng(const std::string& path) const;

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The skin's text bundle (skin/string_bundle.xml), loaded into the window
// kit's text table.
void LoadSkinTexts();

}  // namespace zb_testing

#endif  // APP_CHARTS_INDICATORS_TESTS_TEST_UTIL_H_
