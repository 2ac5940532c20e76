/*
 * Loads a formula plug-in with dlopen and turns the descriptors it hands over into a table of
 * functions looked up by name and argument count. PluginLibrary::Open passes RegisterProc to the
 * plug-in's RegisterExternCalc; each accepted callback reaches FunctionRegistry::Add through a
 * thread-local pointer. Add derives the flags and drops entries a call could not tell apart, and
 * Find later takes the first entry whose Accepts fits. Handlers point into the loaded library, so
 * an entry must not be called once its PluginLibrary is gone.
 */
#include "platform/quantcore/function_registry.h"

#include <dlfcn.h>

#include <cstring>

namespace quantcore {
namespace {

// A descriptor field is a fixed-size array whose text may fill it to the last byte, so the length
// is bounded by |size| as well as by a NUL.
std::string FieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

bool IsBarField(const std::string& name) {
  static const char* const kNames[] = {"OPEN",  "O", "HIGH", "H", "LOW",   "L",
                                       "CLOSE", "C", "VOL",  "V", "Amount"};
  for (const char* n : kNames)
    if (name == n)
      return true;
  return false;
}

bool IsCurrentBarStatistic(const std::string& name) {
  return name == "STD" || name == "STDP" || name == "VAR" || name == "VARP";
}

// The registry being filled by the registration running on this thread.
thread_local FunctionRegistry* t_filling = nullptr;

// The callback has no parameter for the registry, hence t_filling. Outside Open it is null, and
// the registration is refused with 0.
int RegisterProc(const ExternFuncDesc* desc, char* /*message*/) {
  if (t_filling == nullptr || desc == nullptr)
    return 0;
  t_filling->Add(*desc);
  return 1;
}

}  // namespace

char RegisteredFunction::arg_kind(size_t i) const {
  const size_t pos = i + 1;
  const size_t tail = arg_kinds.find('X');
  // With "22X", argument 0 is at position 1 and gives '2'; argument 1 is at position 2, the X
  // itself, and gives '0'.
  if (tail != std::string::npos && pos >= tail)
    return '0';
  return pos < arg_kinds.size() ? arg_kinds[pos] : '0';
}

bool RegisteredFunction::Accepts(uint32_t argc) const {
  const size_t tail = arg_kinds.find('X');
  // The + 1 stands for the output kind at index 0: "22X" has its X at 2, so one argument or more
  // fits.
  if (tail != std::string::npos)
    return argc + 1 >= tail;
  if (fewest_args != 0 || most_args != 0)
    return argc >= fewest_args && argc <= most_args;
  return argc + 1 == arg_kinds.size();
}

uint32_t RegisteredFunction::CallArgc(uint32_t argc) const {
  // With a range of 2 to 5, a call of 3 becomes 5. Fixed and X-style counts pass through
  // unchanged.
  if ((fewest_args != 0 || most_args != 0) && argc < most_args)
    return most_args;
  return argc;
}

std::string RegisteredFunction::ArgCountText() const {
  const size_t tail = arg_kinds.find('X');
  if (tail != std::string::npos)
    return std::to_string(tail - 1) + " or more";
  if (fewest_args != 0 || most_args != 0)
    return std::to_string(fewest_args) + " to " + std::to_string(most_args);
  return std::to_string(arg_kinds.empty() ? 0 : arg_kinds.size() - 1);
}

void FunctionRegistry::Add(const ExternFuncDesc& d) {
  ++registrations_;
  RegisteredFunction f;
  f.category = FieldText(d.category, sizeof d.category);
  f.name = FieldText(d.name, sizeof d.name);
  f.arg_kinds = FieldText(d.argKinds, sizeof d.argKinds);
  f.drawing_slots = FieldText(d.drawingSlots, sizeof d.drawingSlots);
  // Copied as bytes, so the read does not depend on how the descriptor aligns this field.
  std::memcpy(&f.handler, reinterpret_cast<const char*>(&d) + offsetof(ExternFuncDesc, handler),
              sizeof f.handler);
  f.class_byte = d.classByte;
  f.drawing = d.drawing != 0;
  f.pure = f.class_byte == 0 && f.name != "STKINDI" && f.name != "SELLSHORT";
  f.fewest_args = d.fewestArgs;
  f.most_args = d.mostArgs;
  f.bar_field = f.class_byte == 2 && f.arg_kinds == "2" && IsBarField(f.name);
  f.current_bar_only = f.pure && f.arg_kinds == "220" && IsCurrentBarStatistic(f.name);
  f.call_form = d.callForm;
  if (f.name.empty() || f.handler == nullptr)
    return;
  std::vector<RegisteredFunction>& entries = by_name_[f.name];
  for (const RegisteredFunction& e : entries) {
    // A repeat, or a second spelling of one that takes the same counts.
    if (e.arg_kinds == f.arg_kinds || e.ArgCountText() == f.ArgCountText())
      return;
  }
  // Growing the vector can move its entries: pointers from Find or Entries hold only until the
  // next Add under the same name.
  entries.push_back(std::move(f));
}

const RegisteredFunction* FunctionRegistry::Find(const std::string& name, uint32_t argc) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end())
    return nullptr;
  for (const RegisteredFunction& f : it->second)
    if (f.Accepts(argc))
      return &f;
  return nullptr;
}

bool FunctionRegistry::Has(const std::string& name) const {
  return by_name_.count(name) != 0;
}

std::vector<const RegisteredFunction*> FunctionRegistry::Entries(const std::string& name) const {
  std::vector<const RegisteredFunction*> out;
  auto it = by_name_.find(name);
  if (it != by_name_.end())
    for (const RegisteredFunction& f : it->second)
      out.push_back(&f);
  return out;
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr)
    dlclose(handle_);
}

bool PluginLibrary::Open(const std::string& path, HostDataRequest host) {
  // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later handler
  // call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = why != nullptr ? why : "cannot be opened";
    return false;
  }
  auto reg = reinterpret_cast<RegisterExternCalcFn>(dlsym(handle_, "RegisterExternCalc"));
  notify_ = reinterpret_cast<NotifyDelICalcKernelFn>(dlsym(handle_, "NotifyDelICalcKernel"));
  if (reg == nullptr || notify_ == nullptr) {
    error_ = path + " lacks RegisterExternCalc or NotifyDelICalcKernel";
    notify_ = nullptr;
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  // Saved and put back so that an Open nested in another on this thread leaves the outer one
  // filling its own registry.
  FunctionRegistry* outer = t_filling;
  t_filling = &registry_;
  reg(&RegisterProc, host);
  t_filling = outer;
  return true;
}

}  // namespace quantcore
