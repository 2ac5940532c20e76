// The kernel's vocabulary is the plug-in's table and nothing else.
#include "platform/quantcore/function_registry.h"

#include <gtest/gtest.h>

#include "platform/quantcore/tests/test_util.h"

namespace quantcore {
namespace {

using testing::BinDir;
using testing::IsNV;
using testing::LogCapture;
using testing::OpenRoot;
using testing::TempProgram;

// Opens the plug-in afresh for each test. A failed ASSERT in SetUp makes GoogleTest skip the test
// body, so the tests use registry() without checking that the library loaded.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin_.Open(BinDir() + "/plugins/libExtCalc.so", nullptr)) << plugin_.error();
  }
  const FunctionRegistry& registry() const { return plugin_.registry(); }

  // Held by the fixture so that the entries and handlers a test takes from registry() are used
  // while the library object is still alive.
  PluginLibrary plugin_;
};

TEST_F(RegistryTest, EveryRegistrationIsCountedAndRepeatsKeepOneEntry) {
  // Repeats are part of this total, so it is larger than the number of distinct names. It has to
  // be updated whenever the plug-in's table gains or loses a registration.
  EXPECT_EQ(registry().registration_count(), 325);
  // Names listed in two categories register twice and are kept once.
  for (const char* name : {"BACKSET", "BARSCOUNT", "CROSS", "HHV", "REF", "SUM", "VOLUNIT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(registry().Entries(name).size(), 1u);
  }
}

TEST_F(RegistryTest, RepeatsWithOtherCountsAreChosenByTheCall) {
  for (const char* name : {"DMA", "LLVBARS", "SUMBARS"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(registry().Entries(name).size(), 2u);
    // The two entries share a name and a handler and differ in the argument count they accept, so
    // the count in the call picks the entry. A count that neither accepts, such as 3, finds
    // nothing rather than the nearest entry.
    const RegisteredFunction* one = registry().Find(name, 1);
    const RegisteredFunction* two = registry().Find(name, 2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->handler, two->handler);
    EXPECT_EQ(registry().Find(name, 3), nullptr);
  }
}

TEST_F(RegistryTest, NamesAreExactAndCaseSensitive) {
  // STD and Std are two functions with different handlers. A lookup that ignored case would merge
  // them, and "std" must match neither.
  const RegisteredFunction* std_stat = registry().Find("STD", 2);
  const RegisteredFunction* std_avg = registry().Find("Std", 2);
  ASSERT_NE(std_stat, nullptr);
  ASSERT_NE(std_avg, nullptr);
  EXPECT_NE(std_stat->handler, std_avg->handler);
  EXPECT_EQ(registry().Find("std", 2), nullptr);
  // A null from Find only says that no entry of that name takes this many arguments. Has, used for
  // EXTDATA below, asks about the name alone.
  EXPECT_EQ(registry().Find("IF", 3), nullptr);
  EXPECT_NE(registry().Find("IFF", 3), nullptr);
  EXPECT_NE(registry().Find("IFN", 3), nullptr);
  // No EXTDATA: external series come through the plug-in's own functions.
  EXPECT_FALSE(registry().Has("EXTDATA"));
  EXPECT_NE(registry().Find("GPJYVALUE", 3), nullptr);
}

TEST_F(RegistryTest, OptionalArgumentsAndTails) {
  const RegisteredFunction* fill = registry().Find("FILLRGN", 4);
  ASSERT_NE(fill, nullptr);
  // CallArgc gives the number of arguments the handler is called with, not the number written:
  // four written arguments become a call with 32. One argument is too few to be found, and 33 are
  // too many.
  EXPECT_EQ(fill->CallArgc(4), 32u);
  EXPECT_EQ(registry().Find("FILLRGN", 1), nullptr);
  EXPECT_EQ(registry().Find("FILLRGN", 33), nullptr);
  const RegisteredFunction* icon = registry().Find("DRAWICON", 3);
  ASSERT_NE(icon, nullptr);
  // Three arguments are written, but the call has four, because the optional one still takes its
  // place.
  EXPECT_EQ(icon->CallArgc(3), 4u);
  EXPECT_NE(registry().Find("STKINDI", 5), nullptr);
  EXPECT_EQ(registry().Find("STKINDI", 1), nullptr);
}

// What a formula of the catalogue may and may not say, with the line of the
// compile error it gives.
TEST(CompileErrorTest, NamesResolveInTheRegistryOnly) {
  struct Case {
    const char* label;
    const char* body;  // the source; its first line is line 4 of the file
    const char* message;
    int line;
  };
  const Case kCases[] = {
      {"unknown name", "A:C;\nB:FOO(C);", "unknown name \"FOO\"", 5},
      {"no IF", "A:IF(C>O,1,0);", "unknown name \"IF\"", 4},
      {"case matters", "A:std(C,5);", "unknown name \"std\"", 4},
      {"argument count", "A:MA(C,5,1);", "\"MA\" takes 2 arguments, not 3", 4},
      {"no shadowing by a variable", "MA:=C;\nA:MA;", "\"MA\" is a function's name", 4},
      {"no shadowing by an output", "A:1;\nCLOSE:C;", "\"CLOSE\" is a function's name", 5},
      {"defined twice", "A:C;\nA:O;", "\"A\" is defined twice", 5},
      {"forward reference", "A:B;\nB:C;", "unknown name \"B\"", 4},
      {"a variable is no function", "X:=C;\nA:X(1);", "\"X\" is not a function", 5},
      {"text where a number goes", "A:MA('x',5);", "argument 1 of \"MA\" must be a number", 4},
      {"number where a text goes", "A:NUMTOSTR(C,2)+1;", "\"+\" needs a number or a series", 4},
      {"drawing inside an expression", "A:STICKLINE(1,C,O,1,0)+1;",
       "\"STICKLINE\" draws; it can only stand alone", 4},
      {"unknown attribute", "A:C,COLORPINKISH;", "unknown drawing attribute", 4},
      {"output of text", "A:NUMTOSTR(C,2);", "an output must be a number", 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The capture has to exist before OpenRoot, because the formulas are compiled, and their
    // errors logged, while the root opens.
    LogCapture log;
    TempProgram program(std::string("[T]\nparam = N, 5, 1, 100\nsource =\n") + c.body + "\n");
    auto root = OpenRoot(program.folder());
    // A formula that fails to compile is counted as failed but stays in the list: it is found at
    // index 0 and has a record with an id. Only Bind refuses it.
    EXPECT_EQ(root->GetFailedCount(), 1);
    EXPECT_EQ(root->FindFormula(0, "T"), 0);
    const std::string where = "formula T (test.zbf:" + std::to_string(c.line) + "): ";
    EXPECT_TRUE(log.Contains(where + c.message)) << (log.lines().empty() ? "" : log.lines()[0]);
    testing::KernelPtr kernel(NewCalcKernel());
    EXPECT_FALSE(kernel->Bind(root->GetFormula(0, "T")->id, 0, 0));
  }
}

TEST(CompileErrorTest, ParametersMayNotTakeFunctionNames) {
  LogCapture log;
  // The source A:1; would compile by itself, so the failure can only come from the parameter named
  // C.
  TempProgram program("[T]\nparam = C, 5, 1, 100\nsource =\nA:1;\n");
  auto root = OpenRoot(program.folder());
  EXPECT_EQ(root->GetFailedCount(), 1);
  EXPECT_TRUE(log.Contains("parameter \"C\" is a function's name"));
}

TEST(NoPluginTest, FormulasAreListedButNoneBinds) {
  LogCapture log;
  // Without the plug-in there are no functions at all, so even C cannot be resolved. The formula
  // still gets a record and an id, which lets the test show that Bind is what refuses it.
  TempProgram program("[T]\nsource =\nA:C;\n", /*with_plugin=*/false);
  auto root = OpenRoot(program.folder());
  EXPECT_TRUE(log.Contains("formula plug-in not loaded"));
  EXPECT_FALSE(root->PluginError().empty());
  EXPECT_EQ(root->GetFunctionCount(), 0);
  ASSERT_EQ(root->GetFormulaCount(0), 1);
  const CalcFormulaRecord* record = root->GetFormula(0, "T");
  ASSERT_NE(record, nullptr);
  testing::KernelPtr kernel(NewCalcKernel());
  EXPECT_FALSE(kernel->Bind(record->id, 0, 0));
  EXPECT_FALSE(kernel->Calc());
  // Starting at -1 shows that GetOutputs sets the count to 0 even when it returns null.
  int32_t count = -1;
  EXPECT_EQ(kernel->GetOutputs(&count), nullptr);
  EXPECT_EQ(count, 0);
}

// Host-data functions whose data the provider does not deliver: COST
// (no chip lists) writes nothing and its output keeps the kernel's
// NO_VALUE; INDEXC (no index bars) gives 0 on every bar. Drawing functions
// copy their arguments into the record's slots, which become the
// directive's parameters.
TEST(StubTest, UndeliveredHostDataAndDrawingsFillTheirSlots) {
  // The outputs come back in source order, so the unnamed STICKLINE is out[2], after F and Z.
  TempProgram program("[T]\nsource =\nF:COST(50);\nZ:INDEXC;\nSTICKLINE(C>O,C,O,2,0),COLORRED;\n");
  auto root = OpenRoot(program.folder());
  ASSERT_EQ(root->GetFailedCount(), 0);
  testing::KernelPtr kernel(NewCalcKernel());
  std::vector<testing::OutputValues> out;
  const std::vector<BarRecord> bars = testing::MakeBars(50);
  ASSERT_TRUE(testing::RunFormula(root.get(), kernel.get(), "T", bars, &out));
  ASSERT_EQ(out.size(), 3u);
  ASSERT_EQ(out[0].values.size(), bars.size());
  for (float v : out[0].values)
    EXPECT_TRUE(IsNV(v));
  ASSERT_EQ(out[1].values.size(), bars.size());
  for (float v : out[1].values)
    EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(out[2].directive);
  EXPECT_EQ(out[2].directive_name, "STICKLINE");
  EXPECT_EQ(out[2].kind, 'E');
  // The parameters are untyped pointers. The first two arguments, C>O and C, are series, so each
  // pointer leads to one float per bar; a comparison is stored as 1 or 0.
  const float* cond = static_cast<const float*>(out[2].desc->params[0]);
  const float* price = static_cast<const float*>(out[2].desc->params[1]);
  ASSERT_NE(cond, nullptr);
  ASSERT_NE(price, nullptr);
  for (size_t i = 0; i < bars.size(); ++i) {
    const float close = bars[i].close, open = bars[i].open;
    EXPECT_EQ(cond[i], close > open ? 1.0f : 0.0f);
    EXPECT_EQ(price[i], close);
  }
  // STICKLINE has five arguments, which fill slots 0 to 4, so slot 5 must be null. The unary +
  // makes a temporary copy of the pointer, and the macro's reference parameters bind to that copy
  // instead of the field.
  EXPECT_NE(+out[2].desc->params[4], nullptr);
  EXPECT_EQ(+out[2].desc->params[5], nullptr);
}

}  // namespace
}  // namespace quantcore
