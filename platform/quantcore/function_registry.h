// The kernel's function vocabulary: every function the formula plug-in
// registers through RegisterExternCalc, and nothing else (bar fields
// included). Names are exact and case-sensitive (Std and STD are two
// functions). A name registered twice keeps its first entry, unless the
// second takes a different number of arguments (DMA, LLVBARS, SUMBARS), in
// which case the call's argument count chooses.
//
// Threads: filled once on the loading thread, read-only afterwards.
#ifndef PLATFORM_QUANTCORE_FUNCTION_REGISTRY_H_
#define PLATFORM_QUANTCORE_FUNCTION_REGISTRY_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/quantcore/calc_abi.h"

namespace quantcore {

struct RegisteredFunction {
  std::string category;   // GBK
  std::string name;       // GBK, as formulas write it
  std::string arg_kinds;  // the output's kind, then one per argument
  std::string drawing_slots;
  ExternFuncHandler handler = nullptr;
  uint8_t class_byte = 0;
  bool drawing = false;
  // A function that only computes from its arguments and the bars (class 0,
  // no host request, no order, no message box): calls of it may run at the
  // same time as other such calls.
  bool pure = false;
  // A field of the kernel's own bars (OPEN, HIGH, LOW, CLOSE, VOL, Amount
  // and their short names): it reads nothing but the bars SetData copied and
  // writes every bar, so its series holds until the next SetData.
  bool bar_field = false;
  // A statistic that writes only the current bar in either mode (STD, STDP,
  // VAR and VARP): the kernel calls it once per bar in the single-bar mode,
  // so that a formula's call gives a value at every bar.
  bool current_bar_only = false;
  // kCallForm* bits: how else than whole the handler may be called.
  uint8_t call_form = 0;
  uint8_t fewest_args = 0;
  uint8_t most_args = 0;

  char out_kind() const { return arg_kinds.empty() ? '2' : arg_kinds[0]; }
  // The kind of argument |i| ('X' positions and beyond count as '0').
  char arg_kind(size_t i) const;
  // Whether a call with |argc| arguments fits.
  bool Accepts(uint32_t argc) const;
  // The argument count the handler is called with for a call of |argc|:
  // left-out optional positions are passed as null up to the most.
  uint32_t CallArgc(uint32_t argc) const;
  // A short text of the counts it takes ("2", "2 to 32", "2 or more").
  std::string ArgCountText() const;
};

class FunctionRegistry {
 public:
  // Adds one registration (the plug-in's descriptor, copied).
  void Add(const ExternFuncDesc& desc);

  // The entry for |name| called with |argc| arguments, or null.
  const RegisteredFunction* Find(const std::string& name, uint32_t argc) const;
  // Whether any entry has |name|.
  bool Has(const std::string& name) const;
  // The entries of |name| (empty when unknown).
  std::vector<const RegisteredFunction*> Entries(const std::string& name) const;

  // Every registration the plug-in made, repeats included.
  int32_t registration_count() const { return registrations_; }
  size_t name_count() const { return by_name_.size(); }

 private:
  int32_t registrations_ = 0;
  std::map<std::string, std::vector<RegisteredFunction>> by_name_;
};

// The plug-in opened with dlopen and its registrations. The library stays
// open while this object lives.
class PluginLibrary {
 public:
  PluginLibrary() = default;
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Opens |path| and registers its table with |host| as the host
  // data-request function. False with error() set when the library cannot
  // be opened or lacks an export.
  bool Open(const std::string& path, HostDataRequest host);

  const FunctionRegistry& registry() const { return registry_; }
  NotifyDelICalcKernelFn notify() const { return notify_; }
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  NotifyDelICalcKernelFn notify_ = nullptr;
  FunctionRegistry registry_;
  std::string error_;
};

}  // namespace quantcore

#endif  // PLATFORM_QUANTCORE_FUNCTION_REGISTRY_H_
