// The kernel's side of registration: a recorder for the registration calls
// and the registry of formula names built from them.
#ifndef CALC_PLUGIN_TESTS_HARNESS_REGISTRY_H_
#define CALC_PLUGIN_TESTS_HARNESS_REGISTRY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "calc_plugin/tests/harness/plugin_api.h"
#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

// One registration call as the kernel saw it.
struct RegistrationCall {
  const ExternFuncDesc* desc = nullptr;  // the record in place
  ExternFuncDesc copy{};                 // its bytes at the call
  char* message = nullptr;               // the message buffer passed
};

// Records the registration calls made while it is the active recorder (one
// at a time per process; registration runs on the calling thread).
class RegistrationRecorder {
 public:
  RegistrationRecorder();
  ~RegistrationRecorder();
  RegistrationRecorder(const RegistrationRecorder&) = delete;
  RegistrationRecorder& operator=(const RegistrationRecorder&) = delete;

  // The registration function to hand to RegisterExternCalc.
  static int Proc(const ExternFuncDesc* desc, char* message);

  const std::vector<RegistrationCall>& calls() const { return calls_; }

 private:
  std::vector<RegistrationCall> calls_;
};

// A registered function as the kernel's vocabulary holds it. Text fields are
// GBK as registered.
struct RegisteredFunction {
  std::string category;
  std::string name;
  std::string display_name;
  std::string arg_kinds;  // output kind first
  ExternFuncHandler handler = nullptr;
  uint8_t class_byte = 0;
  std::string drawing_slots;
  uint8_t drawing = 0;
  uint8_t fewest_args = 0;
  uint8_t most_args = 0;
  std::string help_text;

  // The number of arguments the descriptor lists.
  uint32_t listed_args() const { return static_cast<uint32_t>(arg_kinds.size() - 1); }
  // Whether a call with |argc| arguments fits this entry.
  bool Accepts(uint32_t argc) const;
  // The kind the handler reads at argument |arg| (0-based): the listed
  // kind, except VAR2STR's A, which its row lists as a text ("1") and which
  // the handler reads as a series of floats, as in VAR2STR(C, 2).
  char ReadKind(size_t arg) const;
};

// Every registered function. The kernel has no functions of its own; names
// are exact and case-sensitive, and a name registered twice is told apart by
// the argument count.
class Registry {
 public:
  // Registers the plug-in's table through |api| (and |host| as the host
  // data-request function).
  static Registry FromPlugin(const PluginApi& api, HostDataRequest host = nullptr);
  static Registry FromCalls(const std::vector<RegistrationCall>& calls);

  // The entry named |name| that accepts |argc| arguments, or null.
  const RegisteredFunction* Find(const std::string& name, uint32_t argc) const;
  // The first entry named |name|, or null.
  const RegisteredFunction* FindFirst(const std::string& name) const;

  const std::vector<RegisteredFunction>& entries() const { return entries_; }

 private:
  std::vector<RegisteredFunction> entries_;
};

// A text field of a descriptor: the bytes up to the first NUL.
std::string FieldText(const char* field, size_t size);

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_REGISTRY_H_
