// The calc kernel: our own formula compiler and evaluator, whose only
// vocabulary is the function table of the formula plug-in ExtCalc.
//
// NewSelfFace(folder) opens <folder>/plugins/libExtCalc.so, lets it register
// its functions (RegisterExternCalc), loads the formula catalogue from
// <folder>/formula/*.zbf and compiles every formula. The root it returns
// looks formulas up; a kernel object (NewCalcKernel) binds one formula,
// takes the bars of a chart and computes the formula's outputs. The language
// and the catalogue files are described in docs/formula-language.md.
//
// Threads: a root and the kernels made from it are used from one thread at
// a time (the UI thread in the program). The data provider and the message
// handler are process-wide and called on the thread that runs Calc.
// Ownership: the root is the caller's (the program keeps it for its whole
// life; tests delete it); kernels are released with DelCalcKernel. A kernel
// keeps what it needs of its root alive, so the two may go in any order.
#ifndef PLATFORM_QUANTCORE_CALC_KERNEL_H_
#define PLATFORM_QUANTCORE_CALC_KERNEL_H_

#include <cstdint>
#include <string>

#include "platform/quantcore/calc_abi.h"

namespace quantcore {

// The root formula interface.
class ISelfFace {
 public:
  virtual ~ISelfFace() = default;
  // The formula |name| (GBK) of |kind|; a null name gives the first record
  // of the kind (the records of one kind lie 1155 bytes apart). Null when
  // there is none.
  virtual const CalcFormulaRecord* GetFormula(int16_t kind, const char* name) = 0;
  // The |index|-th formula of |kind|, or null.
  virtual const CalcFormulaRecord* GetFormulaAt(int16_t kind, int32_t index) = 0;
  // The index of |name| (GBK, exact) among the formulas of |kind|, or -1.
  virtual int32_t FindFormula(int16_t kind, const char* name) = 0;
  virtual int32_t GetFormulaCount(int16_t kind) = 0;
  // The group operation: accepted for groups 0 to 7 and does nothing (the
  // catalogue has no groups). Returns 0.
  virtual int32_t SetGroup(int32_t group, int32_t arg) = 0;

  // The number of registrations the plug-in made (325 for the full table;
  // 0 without the plug-in).
  virtual int32_t GetFunctionCount() = 0;
  // The number of catalogue formulas that compiled, and of those that did
  // not (their errors were logged at load).
  virtual int32_t GetCompiledCount() = 0;
  virtual int32_t GetFailedCount() = 0;
  // Why the plug-in could not be used; empty when it was.
  virtual std::string PluginError() = 0;
};

// One calculation of one formula.
class IKernelObject {
 public:
  virtual ~IKernelObject() = default;
  // Attaches the formula with |formula_id| (CalcFormulaRecord::id); its
  // parameters start from their defaults. False when the id is unknown or
  // the formula did not compile; the kernel then has no outputs.
  virtual bool Bind(uint32_t formula_id, int32_t reserved1, int32_t reserved2) = 0;
  // The bars to compute over: |count| 39-byte records, copied. |period| is
  // the kernel period code (kPeriodDay ...), |code| GBK, |adjustment| the
  // chart's ex-rights mode.
  virtual void SetData(uint16_t period,
                       uint16_t market,
                       const char* code,
                       const BarRecord* bars,
                       uint32_t count,
                       uint8_t adjustment,
                       int32_t reserved) = 0;
  // Computes every output over the bars. False when no formula is bound.
  virtual bool Calc() = 0;
  // The parameters of the bound formula; |*count| receives their number.
  virtual CalcParamEntry** GetParams(int32_t* count) = 0;
  // The outputs of the last Calc; |*count| receives their number. The array
  // stays valid until the next Bind, SetData or Calc.
  virtual CalcOutputDesc* GetOutputs(int32_t* count) = 0;
};

// Where the kernel's log lines go (level 0 info, 1 warning, 2 error; UTF-8
// text without line end). Without a handler they go to stderr.
typedef void (*CalcLogHandler)(int32_t level, const char* text);
void SetCalcLogHandler(CalcLogHandler handler);

}  // namespace quantcore

// The library calls.
// Opens the plug-in and the catalogue of |folder| (the program's folder,
// GBK, no trailing separator). Never null: without the plug-in the root has
// its formulas but every Bind fails (the reason is logged and kept).
quantcore::ISelfFace* NewSelfFace(const char* folder);
// The process-wide message handler; null clears it.
void SetMsgHandle(CalcMsgHandler handler);
// The process-wide data provider; null clears it (requests then deliver
// nothing).
void RegisterDataIO(CalcDataProvider provider);
// A kernel over the most recent root made by NewSelfFace (a kernel made
// before any root can bind nothing).
quantcore::IKernelObject* NewCalcKernel();
void DelCalcKernel(quantcore::IKernelObject* kernel);

#endif  // PLATFORM_QUANTCORE_CALC_KERNEL_H_
