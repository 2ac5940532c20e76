// libExtCalc.so as the calc kernel loads it: exactly the two exports, the
// 325 registrations, handlers that compute through the library's own code,
// and environments kept apart from the linked core's.

#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "calc_plugin/tests/harness/host_services.h"
#include "calc_plugin/tests/harness/plugin_api.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

// The defined, exported symbols of an ELF64 shared object.
std::set<std::string> ExportedSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr))
    return names;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(image.data() + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sh[i].sh_type != SHT_DYNSYM)
      continue;
    const char* strings = image.data() + sh[sh[i].sh_link].sh_offset;
    const auto* sym = reinterpret_cast<const Elf64_Sym*>(image.data() + sh[i].sh_offset);
    const size_t count = sh[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      const int bind = ELF64_ST_BIND(sym[s].st_info);
      const int vis = ELF64_ST_VISIBILITY(sym[s].st_other);
      if (sym[s].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK) &&
          vis == STV_DEFAULT && sym[s].st_name != 0)
        names.insert(strings + sym[s].st_name);
    }
  }
  return names;
}

TEST(LoaderTest, ExportsExactlyTheTwoFunctions) {
  const std::set<std::string> want = {"RegisterExternCalc", "NotifyDelICalcKernel"};
  EXPECT_EQ(ExportedSymbols(EXTCALC_PLUGIN_PATH), want);
}

TEST(LoaderTest, RegistersAndComputesThroughTheLibrary) {
  harness::LoadedPlugin plugin(EXTCALC_PLUGIN_PATH);
  ASSERT_TRUE(plugin.api().ok()) << plugin.error();
  EXPECT_EQ(plugin.Symbol("_ZN7extcalc15DescriptorTableEv"), nullptr);
  const harness::Registry registry = harness::Registry::FromPlugin(plugin.api());
  ASSERT_EQ(registry.entries().size(), 325u);
  // The library's handlers are its own, not the linked core's.
  EXPECT_NE(registry.FindFirst("MA")->handler, LinkedRegistry().FindFirst("MA")->handler);
  harness::HarnessKernel kernel(plugin.api());
  kernel.SetBars(FlatBars(6));
  harness::CallOptions canary;
  canary.canary_output = true;
  harness::CallOutcome ma = kernel.Call(registry, "MA", {S({1, 2, 3, 4, 5, 6}), K(3)}, canary);
  ExpectSeries(ma, {U, U, 2, 3, 4, 5});
  harness::CallOutcome ema = kernel.Call(registry, "EMA", {S({1, 2, 3, 4, 5, 6}), K(3)}, canary);
  ExpectSeries(ema, {1, 1.5, 2.25, 3.125, 4.0625, 5.03125});
}

// The loaded library's host-data functions reach the host it was handed
// and write into the kernel record where they should.
TEST(LoaderTest, HostFunctionsOfTheLoadedLibrary) {
  harness::LoadedPlugin plugin(EXTCALC_PLUGIN_PATH);
  ASSERT_TRUE(plugin.api().ok()) << plugin.error();
  const harness::Registry registry =
      harness::Registry::FromPlugin(plugin.api(), &harness::HostScript::Request);
  harness::HostScript script;
  harness::HostReply date;
  date.kind = 114;
  const int32_t day = 20121212;
  date.bytes.assign(reinterpret_cast<const char*>(&day), 4);
  script.Expect(date);
  harness::HarnessKernel kernel(plugin.api());
  kernel.SetBars(FlatBars(2));
  harness::CallOptions canary;
  canary.canary_output = true;
  ExpectSeries(kernel.Call(registry, "TRADEDATE", {}, canary), {20121212, 20121212});
  ExpectSeries(kernel.Call(registry, "PHCLOSE", {}, canary), {10, 10});
  EXPECT_EQ(kernel.record()->afterHoursFlag, 1);
  EXPECT_TRUE(script.failures().empty());
  plugin.api().register_extern_calc(nullptr, nullptr);
}

TEST(LoaderTest, BadPathSaysWhy) {
  harness::LoadedPlugin plugin("/nonexistent/libExtCalc.so");
  EXPECT_FALSE(plugin.api().ok());
  EXPECT_FALSE(plugin.error().empty());
}

}  // namespace
}  // namespace extcalc::testing
