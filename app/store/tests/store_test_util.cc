/*
 * Builds a throwaway directory tree for a store test, fills it from a fixture and runs an engine
 * over it. The tree goes away with its StoreDirs object, so that object has to outlive any
 * LoadedStore still working on its paths. The file names it lists drive both the import and the
 * reload.
 */
#include "app/store/tests/store_test_util.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "app/store/market.h"
#include "datacenter/tests/frame_builder.h"

namespace data_center {

namespace fs = std::filesystem;

StoreDirs::StoreDirs(const std::string& fixture) {
  static std::atomic<int> counter{0};
  // The pid keeps parallel test processes apart and the counter keeps objects of one process
  // apart: the third object in process 4711 gets store_test_4711_2.
  root_ = fs::temp_directory_path() /
          ("store_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // A tree left under the same name would make copy_file below throw on an existing file.
  fs::remove_all(root_);
  home_ = root_ / "home";
  cache_ = root_ / "cache";
  fs::create_directories(home_ / "data" / "DB");
  fs::create_directories(cache_ / "data" / "TEMP");
  fixture_ = fs::path(fixture).is_absolute()
                 ? fs::path(fixture)
                 : fs::path(VSKA_SOURCE_DIR) / "app/store/tests/data" / fixture;
  for (const auto& entry : fs::directory_iterator(fixture_ / "TEMP"))
    fs::copy_file(entry.path(), cache_ / "data" / "TEMP" / entry.path().filename());
}

StoreDirs::~StoreDirs() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::vector<std::string> StoreDirs::download_names() const {
  // Former names first: the security list takes them over.
  std::vector<std::string> names = {"security_history_name.txt.gz"};
  for (const auto& entry : fs::directory_iterator(fixture_ / "TEMP")) {
    std::string name = entry.path().filename().string();
    // Already placed at the front, so it is not listed twice.
    if (name != names[0])
      names.push_back(name);
  }
  return names;
}

std::vector<char> GzipBytes(const std::string& data) {
  const std::string packed = data_center::test::Compress(data, /*gzip=*/true);
  return std::vector<char>(packed.begin(), packed.end());
}

void WriteBytes(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
}

LoadedStore::LoadedStore(const StoreDirs& dirs, bool import) {
  engine.Init(dirs.cache(), dirs.home());
  if (!import)
    return;
  std::vector<std::string> names = dirs.download_names();
  imported = engine.ImportDownloadedFiles(names);
  engine.Reload(names, &reloaded);
}

void ForgetMarketCodes(int16_t market) {
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  if (CMarket* m = engine->GetMarket(market))
    m->Clear();
  engine->BuildKeySearchIndex();
}

}  // namespace data_center
