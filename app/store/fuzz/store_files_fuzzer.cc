// libFuzzer target for the market store's files: the block files (sector and index XML, the
// star-chart text, the ude day files), the parsers of the downloaded global data files, the
// cache files of a market read back by a reload (code list, base information, finance,
// ex-rights, money flow), the share-change and pre-close files, and the gzip reader.
//
// The first input byte picks the file, the rest is its content (inputs up to 1 MiB, so deep
// XML nesting is reachable). For a market cache file an odd second byte wraps the rest in the
// cache container, so that the record decoders see whole payloads. A store over a temporary
// data folder is set up once; every input replaces one file and reloads it. Findings:
// crashes, stack overflows, sanitizer reports, leaks, runaway memory.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/cache_file.h"
#include "app/store/cptdb_engine.h"
#include "app/store/global_data_import.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace fs = std::filesystem;
using data_center::BlockFileData;
using data_center::CPTDBEngine;

struct Store {
  Store() {
    root = fs::temp_directory_path() / ("vska-store-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root / "home" / "data" / "DB");
    fs::create_directories(root / "cache");
    engine.Init(sysapi::Utf8ToWide((root / "cache").string() + "/"),
                sysapi::Utf8ToWide((root / "home").string() + "/"));
  }
  ~Store() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::wstring Cache(const char* relative) const {
    return sysapi::Utf8ToWide((root / "cache" / relative).string());
  }
  fs::path root;
  BlockFileData blocks;
  CPTDBEngine engine{&blocks};
};

Store& TheStore() {
  // Lives to exit (the engine is used by every input); its folder goes at exit.
  static Store* store = [] {
    auto* s = new Store();
    static fs::path root = s->root;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(root, ec);
    });
    return s;
  }();
  return *store;
}

constexpr const wchar_t* kBlockFiles[] = {
    L"sector_SecuritySample.xml", L"sector_sw_relation.xml",         L"sh_index_sample.xml",
    L"sz_index_sample.xml",       L"sector_star_chart_his_data.txt", L"ude_day_900888002.dat",
    L"ude_day_900888003.dat",     L"ude_percent_day_900888201.dat",
};

struct MarketFile {
  const char* path;
  const char* download;
  bool container;
};
constexpr MarketFile kMarketFiles[] = {
    {"data/DB/SH/stkinfo2", "SecurityInfo.dat.gz", true},
    {"data/DB/SH/baseinfo", "SecurityInfo.dat.gz", true},
    {"data/DB/SZ/caiwu", "SecurityInfo.dat.gz", true},
    {"data/DB/SH/chuquanfactor", "harbor_right_factor.dat.gz", true},
    {"data/DB/SH/mflow", "stat_summary.dat.gz", true},
    {"data/DB/SZ/mflowex", "stat_ex_summary.dat.gz", true},
    {"data/DB/SH/hismflow", "120_days_inst_stat.dat.gz", true},
    {"data/DB/ShareChgInfoHis.dat", "ShareChgInfoHis.dat.gz", false},
    {"data/DB/ShareChgInfo.dat", "ShareChgInfo.dat.gz", false},
    {"data/DB/n_days_his_pre_close_px.dat", "n_days_his_pre_close_px.dat.gz", false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  Store& store = TheStore();
  constexpr size_t kBlocks = sizeof(kBlockFiles) / sizeof(kBlockFiles[0]);
  constexpr size_t kMarkets = sizeof(kMarketFiles) / sizeof(kMarketFiles[0]);
  constexpr size_t kParsers = 7;
  const size_t pick = data[0] % (kBlocks + kMarkets + kParsers);
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  if (pick < kBlocks) {
    const std::wstring path = store.blocks.cache_dir() + kBlockFiles[pick];
    if (data_center::WriteRawFile(path, rest, n))
      (void)store.blocks.ReloadFile(kBlockFiles[pick]);
    return 0;
  }
  if (pick < kBlocks + kMarkets) {
    const MarketFile& f = kMarketFiles[pick - kBlocks];
    const std::wstring path = store.Cache(f.path);
    const bool wrapped = f.container && (data[1] & 1) != 0;
    const bool written = wrapped ? data_center::WriteCacheFile(path, rest + 1, n - 1)
                                 : data_center::WriteRawFile(path, rest, n);
    if (written) {
      std::vector<data_center::FileImportResult> results;
      (void)store.engine.Reload({f.download}, &results);
    }
    return 0;
  }
  const std::vector<char> bytes(rest, rest + n);
  switch (pick - kBlocks - kMarkets) {
    case 0:
      (void)data_center::ParseSecurityInfo(bytes, data_center::ParseHistoryNames(bytes));
      break;
    case 1:
      (void)data_center::ParseHarborRightFactor(bytes);
      break;
    case 2:
      (void)data_center::ParseStatSummary(bytes, false);
      break;
    case 3:
      (void)data_center::ParseStatSummary(bytes, true);
      break;
    case 4:
      (void)data_center::ParseInstStat(bytes, false);
      break;
    case 5:
      (void)data_center::ParseInstStat(bytes, true);
      break;
    default: {
      std::vector<char> out;
      (void)data_center::GunzipBytes(bytes.data(), bytes.size(), size_t{16} << 20, &out);
      break;
    }
  }
  return 0;
}
