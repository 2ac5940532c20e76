// Figures of the pop-up frame base: the client-information set that every
// web-API request builds anew (token copy, system version, MD5 of the
// access values, the zone's standard offset); the goal is 20 µs or less.
#include "app/duilib_base/frame_base.h"
#include "benchmark/benchmark.h"
#include "qnet/signed_in_user.h"

namespace {

void BM_GetClientInfoParams(benchmark::State& state) {
  SignedInUser::GetInstance()->SetCentralToken(std::wstring(64, L't'));
  for (auto _ : state)
    benchmark::DoNotOptimize(duilib_base::FrameBase::GetClientInfoParams());
}
BENCHMARK(BM_GetClientInfoParams)->Unit(benchmark::kMicrosecond);

void BM_GetClientInfoJson(benchmark::State& state) {
  duilib_base::ClientInfoFrameHandler handler;
  std::string json;
  for (auto _ : state) {
    handler.GetClientInfoJson(json);
    benchmark::DoNotOptimize(json.data());
  }
}
BENCHMARK(BM_GetClientInfoJson)->Unit(benchmark::kMicrosecond);

}  // namespace
