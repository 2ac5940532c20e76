// A data folder with damaged files of every kind: the store starts, logs each rejection,
// removes the file and clears the md5 of the download it came from, so the next check of the
// data files fetches it again; leftovers of killed writes are removed at start.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/store/cache_file.h"
#include "app/store/tests/store_test_util.h"
#include "base/md5.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/ini_profile.h"
#include "qnet/tests/http_test_util.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::string bytes;
  return sysapi::ReadFileToString(path.string(), &bytes) ? bytes : std::string();
}

std::wstring Md5Of(const StoreDirs& dirs, const wchar_t* download) {
  wchar_t md5[64] = {};
  const std::wstring ini = dirs.cache() + L"data/BLOCK/md5config.ini";
  sysapi::GetPrivateProfileStringW(download, L"md5", L"", md5, 64, ini.c_str());
  return md5;
}

enum class Damage {
  kCut,
  kFlip,
  kBadLength,
  kDeepNesting,
  kNotXml,
  kEmpty,            // A listed download that came as 0 bytes.
  kCutWholeRecords,  // Cut after a whole number of 24-byte records.
  kSameSizeGarbage,  // Text of the file's own shape and size, other values.
};

std::string Damaged(std::string bytes, Damage damage) {
  switch (damage) {
    case Damage::kCut:
      return bytes.substr(0, bytes.size() / 2);
    case Damage::kFlip:
      bytes[bytes.size() - 2] ^= 0x20;
      return bytes;
    case Damage::kBadLength:
      return bytes.substr(0, bytes.size() - 1);
    case Damage::kDeepNesting: {
      // The 653-byte download that crashed every start: 40,000 nested elements.
      std::string deep = "<SecurityBlocks>";
      for (int i = 0; i < 40000; ++i)
        deep += "<a>";
      return deep;
    }
    case Damage::kNotXml:
      return "<SecurityBlocks><SecurityBlock BlockID=\"1";
    case Damage::kEmpty:
      return std::string();
    case Damage::kCutWholeRecords:
      return bytes.substr(0, bytes.size() / 2 / 24 * 24);
    case Damage::kSameSizeGarbage:
      for (char& c : bytes) {
        if (c >= '0' && c <= '8')
          ++c;
      }
      return bytes;
  }
  return bytes;
}

TEST(HostileFilesTest, EveryDamagedFileIsRejectedAndItsDownloadFetchedAgain) {
  struct Case {
    const char* file;
    Damage damage;
    const wchar_t* download;
  };
  const Case kCases[] = {
      {"data/DB/SH/stkinfo2", Damage::kFlip, L"SecurityInfo.dat.gz"},
      {"data/DB/SH/baseinfo", Damage::kCut, L"SecurityInfo.dat.gz"},
      {"data/DB/SZ/caiwu", Damage::kFlip, L"SecurityInfo.dat.gz"},
      {"data/DB/SH/chuquanfactor", Damage::kCut, L"harbor_right_factor.dat.gz"},
      {"data/DB/SH/mflow", Damage::kFlip, L"stat_summary.dat.gz"},
      {"data/DB/SZ/mflowex", Damage::kCut, L"stat_ex_summary.dat.gz"},
      {"data/DB/SH/hismflow", Damage::kFlip, L"120_days_inst_stat.dat.gz"},
      {"data/DB/ShareChgInfoHis.dat", Damage::kBadLength, L"ShareChgInfoHis.dat.gz"},
      {"data/BLOCK/sector_SecuritySample.xml", Damage::kDeepNesting,
       L"sector_SecuritySample.xml.gz"},
      {"data/BLOCK/sector_sw_relation.xml", Damage::kDeepNesting, L"sector_sw_relation.xml.gz"},
      {"data/BLOCK/sh_index_sample.xml", Damage::kDeepNesting, L"sh_index_sample.xml.gz"},
      {"data/BLOCK/sz_index_sample.xml", Damage::kNotXml, L"sz_index_sample.xml.gz"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    StoreDirs dirs;
    { LoadedStore first(dirs); }
    const fs::path file = dirs.cache_path() / c.file;
    const std::string good = Bytes(file);
    ASSERT_FALSE(good.empty());
    const std::wstring ini = dirs.cache() + L"data/BLOCK/md5config.ini";
    ASSERT_TRUE(sysapi::WritePrivateProfileStringW(c.download, L"md5", L"cafe", ini.c_str()));
    ASSERT_TRUE(sysapi::WritePrivateProfileStringW(L"other.dat.gz", L"md5", L"beef", ini.c_str()));
    WriteBytes(file, Damaged(good, c.damage));

    LoadedStore restarted(dirs, /*import=*/false);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(L"", Md5Of(dirs, c.download));
    EXPECT_EQ(L"beef", Md5Of(dirs, L"other.dat.gz"));
    // The other market still loads.
    EXPECT_TRUE(restarted.engine.IsCodeExist(0, "000001"));
  }
}

// Imported files keep the MD5 of their bytes beside them. Raw record files used to be checked
// only for a whole number of records and the day-statistics and star-chart files not at all,
// so a cut or changed file was used; a listed file of 0 bytes counted as empty and was never
// fetched again. Each is refused now, its MD5 cleared, and the next import puts it back whole.
TEST(HostileFilesTest, ImportedFilesAreCheckedAgainstTheirMd5) {
  struct Case {
    const char* file;
    Damage damage;
    const wchar_t* download;
    const char* reason;
  };
  const Case kCases[] = {
      {"data/DB/ShareChgInfoHis.dat", Damage::kCutWholeRecords, L"ShareChgInfoHis.dat.gz",
       "cut or changed"},
      {"data/DB/n_days_his_pre_close_px.dat", Damage::kEmpty, L"n_days_his_pre_close_px.dat.gz",
       "empty (0 bytes)"},
      {"data/BLOCK/ude_day_900888002.dat", Damage::kCutWholeRecords, L"ude_day_900888002.dat.gz",
       "cut or changed"},
      {"data/DB/ShareChgInfo.dat", Damage::kEmpty, L"ShareChgInfo.dat.gz", "empty (0 bytes)"},
      {"data/BLOCK/sector_star_chart_his_data.txt", Damage::kSameSizeGarbage,
       L"sector_star_chart_his_data.txt.gz", "cut or changed"},
      {"data/BLOCK/sector_SecuritySample.xml", Damage::kEmpty, L"sector_SecuritySample.xml.gz",
       "empty (0 bytes)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    StoreDirs dirs;
    { LoadedStore first(dirs); }
    const fs::path file = dirs.cache_path() / c.file;
    const fs::path md5 = file.string() + ".md5";
    const std::string good = Bytes(file);
    ASSERT_FALSE(good.empty());
    ASSERT_EQ(32u, Bytes(md5).size()) << "the import keeps the MD5 beside the file";
    const std::wstring ini = dirs.cache() + L"data/BLOCK/md5config.ini";
    ASSERT_TRUE(sysapi::WritePrivateProfileStringW(c.download, L"md5", L"cafe", ini.c_str()));
    WriteBytes(file, Damaged(good, c.damage));

    qnet::http::testing::LogCapture log;
    { LoadedStore restarted(dirs, /*import=*/false); }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(md5));
    EXPECT_EQ(L"", Md5Of(dirs, c.download)) << "the download comes again";
    bool said = false;
    for (const std::string& line : log.Lines()) {
      said = said || (line.find("[RejectStoreFile] rejected ") != std::string::npos &&
                      line.find(fs::path(c.file).filename().string()) != std::string::npos &&
                      line.find(c.reason) != std::string::npos);
    }
    EXPECT_TRUE(said) << "the log names the path and the reason";

    // Fetched and imported again: whole, with its MD5, and the next start keeps it.
    { LoadedStore again(dirs); }
    EXPECT_EQ(good, Bytes(file));
    { LoadedStore next(dirs, /*import=*/false); }
    EXPECT_EQ(good, Bytes(file));
  }
}

// The security list is applied file by file to every market; a write failing half-way (a
// full disk) used to leave markets mixed old and new. Each step of each write fails in turn:
// every file stays old until the one import that runs through puts them all in place.
TEST(HostileFilesTest, SecurityListImportIsAllOrNothing) {
  StoreDirs dirs;
  LoadedStore store(dirs);
  const char* const kFiles[] = {"data/DB/SH/stkinfo2", "data/DB/SH/baseinfo", "data/DB/SH/caiwu",
                                "data/DB/SZ/stkinfo2", "data/DB/SZ/baseinfo", "data/DB/SZ/caiwu"};
  std::map<std::string, std::string> fresh;
  for (const char* f : kFiles) {
    fresh[f] = Bytes(dirs.cache_path() / f);
    ASSERT_FALSE(fresh[f].empty()) << f;
  }
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 200);
    for (const char* f : kFiles) {
      const std::string old = std::string("old ") + f;
      ASSERT_TRUE(WriteCacheFile(dirs.cache() + sysapi::Utf8ToWide(f), old.data(), old.size()));
    }
    internal::SetWriteFaultForTesting(n);
    const auto results = store.engine.ImportDownloadedFiles({"SecurityInfo.dat.gz"});
    internal::SetWriteFaultForTesting(0);
    int now_fresh = 0;
    for (const char* f : kFiles)
      now_fresh += Bytes(dirs.cache_path() / f) == fresh[f] ? 1 : 0;
    if (results[0].ok) {
      EXPECT_EQ(6, now_fresh);
      break;
    }
    EXPECT_EQ(0, now_fresh);
  }
  EXPECT_GT(n, 6 * 4);  // every step of the six writes could fail
  for (const auto& entry : fs::recursive_directory_iterator(dirs.cache_path()))
    EXPECT_EQ(std::string::npos, entry.path().string().find(".staged")) << entry.path();
}

// kill -9 during a data-file import, 50 rounds: each child imports the downloads one by one
// as the updater does (import, reload, then the md5 of the download recorded and
// acknowledged) and is killed at a random moment. The next start refuses no file of an
// acknowledged download, removes every leftover of the killed writes and loads the store.
TEST(HostileFilesTest, KillDuringImportLosesNoAcknowledgedFile) {
#if defined(__SANITIZE_THREAD__)
  // Its children work on after fork() in a process with threads, which the
  // thread checker does not follow; the other builds run it.
  GTEST_SKIP() << "fork without exec under ThreadSanitizer";
#endif
  std::mt19937 rng(20261228);
  const int rounds = 50;
  int killed = 0, finished = 0, acked_total = 0, refused_unacked = 0;
  // Kills land anywhere in the time a whole import takes here (round 0 measures it and is
  // not killed).
  int window_ms = 0;
  for (int round = 0; round <= rounds; ++round) {
    SCOPED_TRACE(round);
    StoreDirs dirs;
    const std::vector<std::string> names = dirs.download_names();
    const std::wstring ini = dirs.cache() + L"data/BLOCK/md5config.ini";
    int ack[2];
    ASSERT_EQ(0, pipe(ack));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ack[0]);
      BlockFileData blocks;
      CPTDBEngine engine{&blocks};
      engine.Init(dirs.cache(), dirs.home());
      for (const std::string& name : names) {
        const auto results = engine.ImportDownloadedFiles({name});
        std::vector<FileImportResult> reloaded;
        engine.Reload({name}, &reloaded);
        if (results.empty() || !results[0].ok)
          continue;
        const std::wstring wide = sysapi::Utf8ToWide(name);
        const std::wstring md5 =
            sysapi::Utf8ToWide(miscutil::FileMd5Hex(dirs.cache() + L"data/TEMP/" + wide));
        if (!sysapi::WritePrivateProfileStringW(wide.c_str(), L"md5", md5.c_str(), ini.c_str()))
          continue;
        const std::string line = name + "\n";
        if (write(ack[1], line.data(), line.size()) < 0)
          _exit(3);
      }
      _exit(0);
    }
    close(ack[1]);
    const int kill_after_ms =
        round == 0 ? 1 << 30 : 1 + static_cast<int>(rng() % std::max(1, window_ms));
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kill_after_ms)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int took_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count());
    if (round == 0) {
      window_ms = took_ms;
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else if (!WIFSIGNALED(status)) {
      // An import that ended before its kill: the kills aim within the
      // shortest whole import seen, as a first round slowed by the load of
      // other programs would otherwise aim most kills past the end.
      window_ms = std::min(window_ms, took_ms);
    }
    std::string acks;
    char buffer[4096];
    for (ssize_t n; (n = read(ack[0], buffer, sizeof(buffer))) > 0;)
      acks.append(buffer, static_cast<size_t>(n));
    close(ack[0]);
    std::set<std::string> acked;
    for (size_t at = 0, end; (end = acks.find('\n', at)) != std::string::npos; at = end + 1)
      acked.insert(acks.substr(at, end - at));
    if (round > 0) {
      acked_total += static_cast<int>(acked.size());
      (WIFSIGNALED(status) ? killed : finished)++;
    }

    // The next start.
    const int refused_before = refused_unacked;
    qnet::http::testing::LogCapture log;
    { LoadedStore next(dirs, /*import=*/false); }
    for (const std::string& line : log.Lines()) {
      if (line.find("[RejectStoreFile] rejected ") == std::string::npos)
        continue;
      const size_t of = line.find("; md5 of ");
      ASSERT_NE(std::string::npos, of) << line;
      const std::string download = line.substr(of + 9, line.find(' ', of + 9) - of - 9);
      ASSERT_EQ(0u, acked.count(download)) << "an acknowledged file was lost: " << line;
      ++refused_unacked;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dirs.cache_path()))
      ASSERT_EQ(std::string::npos, entry.path().filename().string().find(".tmp."))
          << "a leftover of the killed write: " << entry.path();
    // Whatever was refused comes again, and then every download is in (checked where this
    // round refused something, and in the last round).
    if (refused_unacked > refused_before || round == rounds) {
      LoadedStore again(dirs);
      for (const FileImportResult& r : again.imported)
        EXPECT_TRUE(r.ok) << r.name;
      EXPECT_TRUE(again.engine.IsCodeExist(1, "600000"));
    }
  }
  EXPECT_GT(killed, rounds / 4);
  std::printf(
      "import kill loop: %d rounds, %d killed, %d finished; %d acknowledged files kept, "
      "%d unacknowledged files refused and fetched again\n",
      rounds, killed, finished, acked_total, refused_unacked);
}

TEST(HostileFilesTest, InitRemovesLeftoversOfKilledWritesOnly) {
  StoreDirs dirs;
  { LoadedStore first(dirs, /*import=*/false); }
  const std::string own = ".tmp." + std::to_string(::getpid()) + ".0";
  const fs::path kept = dirs.cache_path() / "data/DB/SH" / ("stkinfo2" + own);
  const fs::path stale[] = {
      dirs.cache_path() / "data/DB/SH/stkinfo2.tmp.99999.3",
      dirs.cache_path() / "data/DB/ShareChgInfo.dat.tmp.99998.0",
      dirs.cache_path() / "data/BLOCK/sector_sw_relation.xml.tmp.99997.1",
      dirs.cache_path() / "data/TEMP/SecurityInfo.dat.gz.tmp.99996.0",
  };
  const fs::path not_ours = dirs.cache_path() / "data/DB/SH/notes.tmp.text";
  for (const fs::path& p : stale)
    WriteBytes(p, "half");
  WriteBytes(kept, "being written");
  WriteBytes(not_ours, "x");
  LoadedStore again(dirs, /*import=*/false);
  for (const fs::path& p : stale)
    EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::exists(not_ours));
}

}  // namespace
}  // namespace data_center
