// The harness itself: the scripted host, the host services the plug-in
// reaches through the kernel record, argument packs and their mutation
// report, the temporary home, fixtures and call texts.

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "calc_plugin/host_link.h"
#include "calc_plugin/tests/harness/host_script.h"
#include "calc_plugin/tests/harness/host_services.h"
#include "calc_plugin/tests/harness/temp_home.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HostReply;
using harness::HostScript;

TEST(HarnessTest, HostScriptAnswersAndRecords) {
  HostScript script;
  // The script is given the reply bytes, the record size and the result to return. On a
  // little-endian machine these four bytes read back as the integer 1.
  script.Expect(HostReply{false, 113, std::string("\x01\x00\x00\x00", 4), 4, 1});
  script.Expect(HostReply{true, 104, std::string(261, 'q'), 261, 1});
  // A null registration function is passed here, as the test needs just the host request function,
  // which HostRequest() then returns.
  RegisterExternCalc(nullptr, &HostScript::Request);
  int32_t flag = 0;
  EXPECT_EQ(HostRequest()("600000", 1, 113, &flag, 1, {}, {}, 7, nullptr), 1);
  EXPECT_EQ(flag, 1);
  char snapshot[261] = {};
  EXPECT_EQ(HostScript::QuoteRequest("600000", 1, 104, snapshot, 1, {}, {}, 7, nullptr), 1);
  // Index 260 is the last byte of the 261-byte record, so this shows that the reply was copied
  // whole.
  EXPECT_EQ(snapshot[260], 'q');
  ASSERT_EQ(script.calls().size(), 2u);
  EXPECT_EQ(script.calls()[0].kind, 113);
  EXPECT_EQ(script.calls()[0].flag, 7);
  EXPECT_TRUE(script.calls()[1].quote);
  EXPECT_TRUE(script.failures().empty());
  EXPECT_EQ(script.unused_replies(), 0u);
  // The request function outlives the test, so it is reset before later tests run without a
  // script.
  RegisterExternCalc(nullptr, nullptr);
}

// A request for more than 65,535 records reaches the host whole.
TEST(HarnessTest, RequestCountsAreThirtyTwoBits) {
  HostScript script;
  // 70000 does not fit in 16 bits; cut to that width it would become 4464, which both checks below
  // would catch.
  script.Expect(HostReply{false, 164, std::string(), 36, 70000});
  std::vector<char> dest(36u * 70000u);
  EXPECT_EQ(HostScript::Request("600000", 1, 164, dest.data(), 70000, {}, {}, 0, nullptr), 70000);
  EXPECT_EQ(script.calls()[0].count, 70000u);
}

// Each of the three calls adds one failure, and the messages are checked in call order. An
// unexpected host request returns 0, an unexpected quote request -1.
TEST(HarnessTest, HostScriptFailsUnexpectedAndParallelCalls) {
  HostScript script;
  script.Expect(HostReply{false, 114, std::string(4, '\0'), 4, 1});
  int32_t v = 0;
  // Nothing scripted for kind 105.
  EXPECT_EQ(HostScript::Request("600000", 1, 105, &v, 1, {}, {}, 0, nullptr), 0);
  EXPECT_EQ(HostScript::QuoteRequest("600000", 1, 104, &v, 1, {}, {}, 0, nullptr), -1);
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    // Kind 114 is scripted, so the parallel region is what makes this call fail. Two threads make
    // the region active, and the single construct lets one of them call, which gives one failure
    // and not two.
    HostScript::Request("600000", 1, 114, &v, 1, {}, {}, 0, nullptr);
  }
  const std::vector<std::string> failures = script.failures();
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_NE(failures[0].find("unexpected host request of kind 105"), std::string::npos);
  EXPECT_NE(failures[1].find("unexpected quote request"), std::string::npos);
  EXPECT_NE(failures[2].find("parallel region"), std::string::npos);
}

// The hostile reply of a host that claims more than it was asked for is
// capped at what the destination holds when the script says so.
TEST(HarnessTest, HostScriptCapsRepliesAtTheRecordSize) {
  HostScript script;
  // The script offers 1000 bytes and claims 999 records, but two records of 36 bytes are asked
  // for, so 72 bytes may land. The destination has one byte more, at index 72, which must stay
  // zero. The claimed 999 is still returned unchanged.
  script.Expect(HostReply{false, 164, std::string(1000, 'x'), 36, 999});
  std::string dest(72 + 1, '\0');
  EXPECT_EQ(HostScript::Request("600000", 1, 164, dest.data(), 2, {}, {}, 0, nullptr), 999);
  EXPECT_EQ(dest[71], 'x');
  EXPECT_EQ(dest[72], '\0');
}

TEST(HarnessTest, HostServicesReachThePlugin) {
  harness::HostServices services;
  services.SetClock({2021, 3, 4, 9, 31, 5, 4, 250});
  // Differs from the default answer of 1, so a 6 below shows that the set value came through.
  services.set_message_answer(6);
  harness::HarnessKernel kernel;
  kernel.SetHostServices(services.block());
  const CalcLocalTime now = LocalNow(kernel.record());
  EXPECT_EQ(now.year, 2021);
  EXPECT_EQ(now.minute, 31);
  EXPECT_EQ(now.weekday, 4);
  EXPECT_EQ(ShowMessage(kernel.record(), "text", "caption"), 6);
  ASSERT_EQ(services.message_boxes().size(), 1u);
  EXPECT_EQ(services.message_boxes()[0].caption, "caption");
  LogLine(kernel.record(), 0, "line");
  EXPECT_EQ(services.log_lines(), std::vector<std::string>{"line"});
  // Without the block: the real clock, no box, no log.
  kernel.SetHostServices(nullptr);
  // The fixed clock says 2021, so a year from 2024 on can't have come from it.
  EXPECT_GE(LocalNow(kernel.record()).year, 2024);
  EXPECT_EQ(ShowMessage(kernel.record(), "text", "caption"), 0);
  // A block too short for a member is not read past its end.
  CalcHostServices shorter = *services.block();
  // The size now ends where local_clock begins. The clock falls back to the real one, while the
  // message box, whose member still lies within the size, goes on answering 6.
  shorter.size = offsetof(CalcHostServices, local_clock);
  kernel.SetHostServices(&shorter);
  EXPECT_GE(LocalNow(kernel.record()).year, 2024);
  EXPECT_EQ(ShowMessage(kernel.record(), "again", "c"), 6);
}

// Without a host data-request function the host-data families write
// nothing (the snapshot functions read a zero snapshot).
TEST(HarnessTest, NoHostWritesNothing) {
  RegisterExternCalc(nullptr, nullptr);
  harness::HarnessKernel kernel;
  kernel.SetBars(FlatBars(3));
  for (const char* name : {"COST", "DYNAINFO(7)", "FINANCE(5)", "L2_BIDPRICE"}) {
    SCOPED_TRACE(name);
    harness::CallOutcome o = CallBothWays(kernel, name, {K(7)});
    // U marks an element the call left untouched, one for each of the three bars.
    ExpectSeries(o, {U, U, U});
    EXPECT_TRUE(o.returned_out);
  }
  for (const char* name : {"SYS_BIGIN", "TRADEDATE", "CAPITAL", "ADVANCE"})
    ExpectSeries(CallBothWays(kernel, name, {}), {U, U, U});
}

TEST(HarnessTest, ArgPackReportsMutations) {
  // The pack mixes a series, a single text, an omitted argument and a text per bar, for three
  // bars. The omitted one still counts but has a null pointer.
  harness::ArgPack pack({S({1, 2, 3}), harness::Arg::Text("abc"), harness::Arg::LeftOut(),
                         harness::Arg::TextPerBar({"x", "y", "z"})},
                        3);
  ASSERT_EQ(pack.count(), 4u);
  EXPECT_EQ(pack.pointers()[2], nullptr);
  // Texts per bar lie 256 bytes apart, so the text of bar 1 starts at byte 256.
  EXPECT_STREQ(static_cast<const char*>(pack.pointers()[3]) + 256, "y");
  // Writes through the pack's pointers, as a misbehaving handler would, to one float and one
  // character.
  static_cast<float*>(pack.pointers()[0])[2] = 9.0f;
  static_cast<char*>(pack.pointers()[1])[1] = 'X';
  const std::vector<harness::Mutation> m = pack.Mutations();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].arg, 0u);
  EXPECT_EQ(m[0].element, 2u);
  // The changed value is reported as the float's bit pattern, so it is compared as a word.
  EXPECT_EQ(m[0].after, std::bit_cast<uint32_t>(9.0f));
  EXPECT_EQ(m[1].arg, 1u);
  EXPECT_EQ(m[1].element, 1u);
}

TEST(HarnessTest, OutputsStartAsTheKernelFillsThem) {
  harness::HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  harness::CallOptions kernel_like;
  harness::CallOutcome o = kernel.Call(LinkedRegistry(), "COST", {K(10)}, kernel_like);
  // COST writes nothing here, so the words show what the output held before the call.
  EXPECT_EQ(o.words, (std::vector<uint32_t>{NO_VALUE, NO_VALUE}));
  // Text outputs are 256 bytes.
  o = kernel.Call(LinkedRegistry(), "NUMTOSTR", {K(1), K(2)}, kernel_like);
  EXPECT_EQ(o.bytes.size(), 256u);
  // Names are case-sensitive, so ma is not found; MA exists, but not with one argument.
  EXPECT_FALSE(kernel.Call(LinkedRegistry(), "ma", {K(1), K(2)}).found);
  EXPECT_FALSE(kernel.Call(LinkedRegistry(), "MA", {K(1)}).found);
}

TEST(HarnessTest, TempHomeIsRemoved) {
  std::string path;
  {
    // The inner scope ends the folder's life before the last check. The path is copied out because
    // path() returns a reference into the object.
    harness::TempHome home;
    path = home.path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    // The folders data and special don't exist yet; WriteFile has to make them.
    EXPECT_TRUE(home.WriteFile("data/special/DPD.txt", "1\n"));
    EXPECT_TRUE(std::filesystem::exists(path + "data/special/DPD.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HarnessTest, CallTextsAndWords) {
  harness::ParsedCall call;
  std::string error;
  // Blanks around the name and the arguments are dropped.
  ASSERT_TRUE(harness::ParseCall(" MA( C , 5 )", &call, &error));
  EXPECT_EQ(call.name, "MA");
  EXPECT_EQ(call.args, (std::vector<std::string>{"C", "5"}));
  ASSERT_TRUE(harness::ParseCall("ISUP", &call, &error));
  // The same ParsedCall is used again, so this also shows that the arguments of the previous parse
  // are cleared.
  EXPECT_TRUE(call.args.empty());
  // Arguments can't be calls themselves, and a missing closing parenthesis is refused as well.
  EXPECT_FALSE(harness::ParseCall("MA(MA(C,5),3)", &call, &error));
  EXPECT_FALSE(harness::ParseCall("MA(C,5", &call, &error));
  for (const char* text :
       {"U", "NV", "nan", "inf", "-inf", "1.5", "-0.333333343", "1.00000002e+30"}) {
    uint32_t w;
    ASSERT_TRUE(harness::ParseWord(text, &w)) << text;
    // Each text must survive the trip to a word and back. Nine significant digits, as in
    // -0.333333343, are enough to tell any two floats apart.
    EXPECT_EQ(harness::FormatWord(w), text);
  }
}

}  // namespace
}  // namespace extcalc::testing
