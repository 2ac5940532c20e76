// The local user store with 50 remembered accounts: loading custom.xml
// (parse, 33 elements per item, the sealed tokens opened) and saving it
// (the tokens sealed, the file replaced whole with its flush to disk).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/login/user_data_mgr.h"

namespace {

struct Folder {
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "login_bench_XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    setenv("VSKA_USER_DATA_DIR", dir.c_str(), 1);
    work = std::wstring(dir.begin(), dir.end()) + L"/work/";
    UserDataMgr store(work);
    for (int i = 0; i < 50; ++i) {
      const std::wstring id = std::to_wstring(100000 + i);
      store.UpsertUserItem(0, 1, 0, L"trader" + id, L"token-" + id + L"-abcdefghijklmnop", L"ep",
                           id, L"138****0000");
    }
    store.currentUserId = L"100049";
    store.SaveUserData();
  }
  ~Folder() {
    unsetenv("VSKA_USER_DATA_DIR");
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::wstring work;
};

void BM_LoadFiftyAccounts(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    auto store = std::make_unique<UserDataMgr>(folder.work);
    benchmark::DoNotOptimize(store->items.size());
    state.PauseTiming();
    store->storeDeleted = true;  // No save at destruction.
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadFiftyAccounts)->Unit(benchmark::kMillisecond);

void BM_SaveFiftyAccounts(benchmark::State& state) {
  Folder folder;
  UserDataMgr store(folder.work);
  for (auto _ : state)
    benchmark::DoNotOptimize(store.SaveUserData());
  store.storeDeleted = true;
}
BENCHMARK(BM_SaveFiftyAccounts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
