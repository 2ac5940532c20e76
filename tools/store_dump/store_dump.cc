// store_dump: imports the fixture downloads of a folder into a temporary data
// folder and prints what the market store holds for one security.
//
// Usage: store_dump DOWNLOADS_DIR [MARKET CODE]
//   DOWNLOADS_DIR holds the *.gz downloads (a fixture's TEMP folder).
//   MARKET and CODE default to 1 and 600000.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "platform/sysapi/encoding.h"

namespace fs = std::filesystem;
using namespace data_center;

namespace {

// The store keeps its text in GBK, while the output is UTF-8, so names and texts pass through here
// before printing. The returned temporary lives until the end of the printf call, which keeps its
// c_str() valid there.
std::string U(const std::string& gbk) {
  return sysapi::GbkToUtf8(gbk);
}

}  // namespace

// Exit code 2 means bad usage, and 1 an unreadable folder or an unlisted code. A FAILED import or
// an absent section still ends in 0.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DOWNLOADS_DIR [MARKET CODE]\n", argv[0]);
    return 2;
  }
  // MARKET and CODE count only as a pair: with DOWNLOADS_DIR and one more word, argc is 3 and both
  // defaults apply.
  int16_t market = argc > 3 ? static_cast<int16_t>(std::atoi(argv[2])) : 1;
  std::string code = argc > 3 ? argv[3] : "600000";
  // The process id keeps the folders of simultaneous runs apart.
  fs::path root = fs::temp_directory_path() / ("store_dump_" + std::to_string(::getpid()));
  fs::create_directories(root / "home");
  // The engine works on copies placed here, under the cache root given to Init, not on the
  // caller's folder.
  fs::create_directories(root / "cache/data/TEMP");
  // This name heads the list whatever order the directory yields, and is there even if the folder
  // lacks the file. The test in the loop keeps it from being listed twice.
  std::vector<std::string> names = {"security_history_name.txt.gz"};
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(argv[1], ec)) {
    std::string name = entry.path().filename().string();
    fs::copy_file(entry.path(), root / "cache/data/TEMP" / name, ec);
    if (name != names[0])
      names.push_back(name);
  }
  if (ec) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    fs::remove_all(root, ec);  // leave no scratch folder behind
    return 1;
  }
  BlockFileData blocks;
  // The engine holds a pointer to blocks, so blocks is declared first and destroyed last.
  CPTDBEngine engine(&blocks);
  engine.Init(sysapi::Utf8ToWide((root / "cache").string()),
              sysapi::Utf8ToWide((root / "home").string()));
  std::vector<FileImportResult> results = engine.ImportDownloadedFiles(names);
  std::vector<FileImportResult> reloaded;
  engine.Reload(names, &reloaded);
  std::printf("data folder: %s\n", (root / "cache").string().c_str());
  // Both lists are paired by index, which relies on Reload giving one result per name in the
  // import's order.
  for (size_t i = 0; i < results.size(); ++i) {
    std::printf("  %-36s import %s, reload %s\n", results[i].name.c_str(),
                results[i].ok ? "ok" : "FAILED", reloaded[i].ok ? "ok" : "FAILED");
  }

  KeySearchStockInfo info;
  if (!engine.GetMarketCodeInfo(market, code, &info)) {
    std::printf("market %d code %s: not listed\n", market, code.c_str());
    fs::remove_all(root, ec);
    return 1;
  }
  std::printf("\ncode entry: %s %s unit %d decimals %d category %d attribute %d\n",
              info.code.c_str(), U(info.name).c_str(), info.tradeUnit, info.decimals, info.category,
              info.attribute);
  // This walk reuses info, so the code entry has to be printed before it. It ends at the first
  // index the engine refuses.
  for (int i = 0; engine.GetMarketInfo(market, i, &info); ++i) {
    if (info.code != code)
      continue;
    for (const FormerNameItem& f : info.formerNames)
      std::printf("  former name %lld %s\n", static_cast<long long>(f.date), U(f.name).c_str());
  }
  BaseInfoRecord base;
  if (engine.GetBaseInfo(market, code, &base))
    std::printf("base: %s price bounds %.2f / %.2f\n", U(base.baseText3).c_str(),
                base.baseValues13[3], base.baseValues13[4]);
  CWRecord cw;
  if (engine.GetCWData(market, code, &cw))
    std::printf("finance: total shares %.0f float %.0f EPS %s listed %d\n",
                cw.values[FinanceRecord::kTotalShares], cw.values[FinanceRecord::kFloatShares],
                U(cw.epsText).c_str(), cw.listDate);
  std::vector<QXRecord> qx;
  if (engine.GetQXInfo(market, code, &qx)) {
    for (const QXRecord& r : qx)
      std::printf("ex-rights: %lld cash %.4f bonus %.4f transfer %.4f factors %.6f %.6f\n",
                  static_cast<long long>(r.changeDate), r.values[0], r.values[1], r.values[2],
                  r.values[7], r.values[8]);
  }
  ShareChgEntry share;
  if (engine.GetHistoryShareChgData(market, code, &share)) {
    for (const ShareChgPoint& p : share.historyA)
      std::printf("share change A: %d %lld\n", p.date, static_cast<long long>(p.count));
    for (const ShareChgPoint& p : share.historyB)
      std::printf("share change B: %d %lld\n", p.date, static_cast<long long>(p.count));
  }
  NDaysPreCloseRecord pre;
  if (engine.GetNDaysHisPreClosePriceData(market, code, &pre)) {
    std::printf("pre-close:");
    for (int off : {8, 12, 20, 24, 28, 32, 36}) {
      int32_t v;
      std::memcpy(&v, pre.data() + off, 4);
      // The marker is tested before scaling, and a dash keeps the later values in their positions.
      // A stored 123400 prints as 12.3400.
      if (v == kNoValueInt)
        std::printf(" -");
      else
        std::printf(" %.4f", v / 10000.0);
    }
    std::printf("\n");
  }
  StockHqRecord hq;
  if (engine.GetCurrStockData(market, code, &hq)) {
    static const int kPeriods[] = {32, 64, 128, 256, 288};
    // Blocks 5 to 9 hold the main figures and 0 to 4 the ex figures, in the same period order: i =
    // 2 reads blocks 7 and 2 for period 128. In each block values[0] tells whether it is filled,
    // so a period may print both lines, one or none.
    for (int i = 0; i < 5; ++i) {
      const MFlowStatBlock s = std::as_const(hq).periodBlocks[5 + i];
      const MFlowStatBlock e = std::as_const(hq).periodBlocks[i];
      if (s.values[0] != kNoValueDouble)
        std::printf("money flow %3d: main net %.2f share %.2f%%\n", kPeriods[i],
                    s.values[MFlowStatBlock::kCombinedNet],
                    s.values[MFlowStatBlock::kCombinedShare]);
      if (e.values[0] != kNoValueDouble)
        std::printf("money flow ex %3d: net %.2f\n", kPeriods[i],
                    e.values[MFlowStatBlock::kCombinedNet]);
    }
  }
  std::vector<StockDateItem> dates;
  // The 2-day list alone supplies the dates, so a date missing from it is not printed, even if its
  // record has 3-day or 5-day values.
  if (engine.GetMarket(market) &&
      engine.GetMarket(market)->GetHisMFlowDatesByCode(code, kHisMFlow2Days, &dates)) {
    for (const StockDateItem& d : dates) {
      HisMFlowRecord r;
      if (engine.GetStockHisMFlowInfoByDate(market, code, d.date, &r))
        std::printf("money-flow history %d: 2d %.2f 3d %.2f 5d %.2f\n", d.date, r.value2Days,
                    r.value3Days, r.value5Days);
    }
  }
  std::vector<BlockItem> industries;
  blocks.GetBlks("HYBK", &industries);
  std::printf("\nindustry blocks:\n");
  for (const BlockItem& b : industries) {
    // A fresh vector per block keeps the counts from adding up.
    std::vector<MarketCode> stocks;
    blocks.GetStks(b.code, &stocks);
    std::printf("  %s %s (%zu stocks)\n", b.code.c_str(), U(b.name).c_str(), stocks.size());
  }
  // Passing ec keeps a failed removal from throwing, so the exit code stays 0.
  fs::remove_all(root, ec);
  return 0;
}
