#ifndef APP_STORE_TESTS_STORE_TEST_UTIL_H_
#define APP_STORE_TESTS_STORE_TEST_UTIL_H_

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "platform/sysapi/encoding.h"

namespace data_center {

// A temporary install folder and data folder, with the fixture downloads of
// |fixture| (a folder holding TEMP/) copied into the data folder's TEMP.
class StoreDirs {
 public:
  explicit StoreDirs(const std::string& fixture = "small");
  ~StoreDirs();
  std::wstring home() const { return sysapi::Utf8ToWide(home_.string() + "/"); }
  std::wstring cache() const { return sysapi::Utf8ToWide(cache_.string() + "/"); }
  std::filesystem::path cache_path() const { return cache_; }
  std::filesystem::path home_path() const { return home_; }
  std::vector<std::string> download_names() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path home_;
  std::filesystem::path cache_;
  std::filesystem::path fixture_;
};

std::vector<char> GzipBytes(const std::string& data);
void WriteBytes(const std::filesystem::path& path, const std::string& data);

// An engine over its own block data, initialised on |dirs| and fed with
// every fixture download.
struct LoadedStore {
  explicit LoadedStore(const StoreDirs& dirs, bool import = true);
  BlockFileData blocks;
  CPTDBEngine engine{&blocks};
  std::vector<FileImportResult> imported;
  std::vector<FileImportResult> reloaded;
};

// Empties |market|'s code list in the process's engine. An empty whole list
// leaves a market's codes as they were (as a server's empty answer must),
// so a case that filled the list for itself takes it off this way.
void ForgetMarketCodes(int16_t market);

}  // namespace data_center

#endif  // APP_STORE_TESTS_STORE_TEST_UTIL_H_
