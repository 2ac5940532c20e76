/*
 * Gives the indicator tests one program folder for the whole process, plus hand-made inputs:
 * market answers, bars, kernel records and bitmaps. InitZBMgr has to run before ProgramFolder has
 * a path to return, since the two share g_folder. Market answers come from maps that a test fills
 * beforehand.
 */
#include "app/charts/indicators/tests/test_util.h"

#include "app/charts/indicators/tests/support/kernel_folder.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"

namespace zb_testing {
namespace {

const char kTestFormulas[] =
    "[macd]\nparam = SHORT, 12, 2, 200\nparam = LONG, 26, 2, 200\nparam = MID, 9, 2, 200\n"
    "source =\nDIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\nDEA:EMA(DIF,MID);\n"
    "[NOVALUE]\nsource =\nF:COST(50);\n"
    "[MAINLINE]\nflags = 1\nsource =\nM:CLOSE;\n"
    "[STICKS]\nsource =\nS:CLOSE-OPEN,COLORSTICK;\n"
    "[HOSTDATA]\nsource =\nA:SYS_BIGIN;\nB:CAPITAL;\nD:ASKPRICE(1);\n"
    "[PARAMS]\nparam = A, 0, 0, 10\nparam = B, 5, 0, 10\nsource =\nX:CLOSE*B;\n";

// Made once per test program, removed when it ends.
KernelFolder* g_folder = nullptr;

}  // namespace

void InitZBMgr() {
  // The pointer doubles as the done flag, so every fixture's SetUp can call this and only the
  // first call opens the manager.
  if (g_folder != nullptr)
    return;
  static KernelFolder folder("test.zbf", kTestFormulas);
  g_folder = &folder;
  ZBMgr::GetInstance()->InitWithFolder(g_folder->path());
}

const std::string& ProgramFolder() {
  // Static because a reference is returned: it stays valid even when asked for before InitZBMgr.
  static const std::string none;
  return g_folder != nullptr ? g_folder->path() : none;
}

bool FixtureMarketData::GetQuote(int market, const std::string& code, Quote* out) {
  // The key pairs market with code, so one code can have different quotes on two markets. A miss
  // leaves *out untouched.
  auto it = quotes.find({market, code});
  if (it == quotes.end())
    return false;
  *out = it->second;
  return true;
}

bool FixtureMarketData::GetShareHistory(int market,
                                        const std::string& code,
                                        std::vector<SharePoint>* first,
                                        std::vector<SharePoint>* second) {
  auto it = shares.find({market, code});
  if (it == shares.end())
    return false;
  *first = it->second.first;
  *second = it->second.second;
  return true;
}

bool FixtureMarketData::GetFinance(int market,
                                   const std::string& code,
                                   double* total,
                                   double* floating) {
  auto it = finance.find({market, code});
  if (it == finance.end())
    return false;
  *total = it->second.first;
  *floating = it->second.second;
  return true;
}

std::vector<BarRecord> BarsOn(const std::vector<int32_t>& dates) {
  std::vector<BarRecord> bars(dates.size());
  for (size_t i = 0; i < dates.size(); ++i) {
    BarRecord& b = bars[i];
    b = BarRecord{};
    // For 20240105: 20240105 / 10000 is 2024, 202401 % 100 is 1, and 20240105 % 100 is 5.
    b.year = static_cast<uint16_t>(dates[i] / 10000);
    b.month = static_cast<uint8_t>(dates[i] / 100 % 100);
    b.day = static_cast<uint8_t>(dates[i] % 100);
    // Bar 0 closes at 10, opens at 9.5 and ranges from 9 to 10.5; each later bar sits 1 higher.
    b.close = 10.0f + static_cast<float>(i);
    b.open = b.close - 0.5f;
    b.high = b.close + 0.5f;
    b.low = b.open - 0.5f;
    b.volume = 1000;
  }
  return bars;
}

ICalcKernel KernelOver(const std::vector<BarRecord>& bars, uint16_t period) {
  ICalcKernel k{};
  k.period = period;
  // The record borrows the vector's storage, so the bars must outlive it and must not be resized
  // meanwhile.
  k.bars = const_cast<BarRecord*>(bars.data());
  k.barCount = static_cast<int32_t>(bars.size());
  return k;
}

ImageDc::ImageDc(int width, int height, COLORREF background) {
  bitmap_ = gfx::CreateArgbBitmap(width, height);
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, bitmap_);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, width, height};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

ImageDc::~ImageDc() {
  // GDI will not delete a bitmap that is still selected into a DC, so the original one goes back
  // first.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

int ImageDc::CountNot(const RECT& r, COLORREF background) const {
  int n = 0;
  // Right and bottom are exclusive. Pixels outside the bitmap read as CLR_INVALID and therefore
  // count as differing from the background.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(dc_, x, y) != background)
        ++n;
  return n;
}

int ImageDc::Count(const RECT& r, COLORREF color) const {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(dc_, x, y) == color)
        ++n;
  return n;
}

bool ImageDc::WritePng(const std::string& path) const {
  return gfx::WritePng(bitmap_, path);
}

void LoadSkinTexts() {
  std::string text;
  if (!sysapi::ReadFileToString(std::string(VSKA_SOURCE_DIR) + "/skin/string_bundle.xml", &text))
    text.clear();
  const std::wstring xml = sysapi::Utf8ToWide(text);
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str());
}

}  // namespace zb_testing
