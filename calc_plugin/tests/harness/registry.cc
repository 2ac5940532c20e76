/*
 * Captures the descriptors a plug-in registers and turns them into a searchable list. The
 * registration callback carries no context, so Proc finds its recorder through a file-level
 * pointer; a recorder must therefore exist before registration starts. FromCalls then builds the
 * entries in call order from the copied descriptors.
 */
#include "calc_plugin/tests/harness/registry.h"

#include <cstring>

namespace extcalc::harness {
namespace {

RegistrationRecorder* g_active = nullptr;

}  // namespace

std::string FieldText(const char* field, size_t size) {
  // A field that fills its whole size has no NUL, so the size bounds the scan.
  return std::string(field, strnlen(field, size));
}

RegistrationRecorder::RegistrationRecorder() {
  g_active = this;
}

RegistrationRecorder::~RegistrationRecorder() {
  if (g_active == this)
    g_active = nullptr;
}

int RegistrationRecorder::Proc(const ExternFuncDesc* desc, char* message) {
  if (g_active == nullptr)
    return 0;
  RegistrationCall call;
  call.desc = desc;
  std::memcpy(&call.copy, desc, sizeof call.copy);
  call.message = message;
  g_active->calls_.push_back(call);
  return 1;
}

char RegisteredFunction::ReadKind(size_t arg) const {
  // Index 0 holds the output kind, so argument 0 is at index 1. With three kinds, argument 1 reads
  // index 2 and argument 2 gives NUL.
  if (arg + 1 >= arg_kinds.size())
    return '\0';
  if (name == "VAR2STR" && arg == 0)
    return '2';
  return arg_kinds[arg + 1];
}

bool RegisteredFunction::Accepts(uint32_t argc) const {
  // An X takes precedence over the range and sets a minimum without a maximum: with X at index 3,
  // two or more arguments fit.
  if (arg_kinds.find('X') != std::string::npos)
    return argc + 1 >= arg_kinds.find('X');
  // Both limits at zero mean that no range is given, and the listed count must match exactly.
  if (fewest_args != 0 || most_args != 0)
    return argc >= fewest_args && argc <= most_args;
  return argc == listed_args();
}

Registry Registry::FromPlugin(const PluginApi& api, HostDataRequest host) {
  RegistrationRecorder recorder;
  api.register_extern_calc(&RegistrationRecorder::Proc, host);
  return FromCalls(recorder.calls());
}

Registry Registry::FromCalls(const std::vector<RegistrationCall>& calls) {
  Registry r;
  for (const RegistrationCall& call : calls) {
    const ExternFuncDesc& d = call.copy;
    RegisteredFunction f;
    f.category = FieldText(d.category, sizeof d.category);
    f.name = FieldText(d.name, sizeof d.name);
    f.display_name = FieldText(d.displayName, sizeof d.displayName);
    f.arg_kinds = FieldText(d.argKinds, sizeof d.argKinds);
    f.handler = d.handler;
    f.class_byte = d.classByte;
    f.drawing_slots = FieldText(d.drawingSlots, sizeof d.drawingSlots);
    f.drawing = d.drawing;
    f.fewest_args = d.fewestArgs;
    f.most_args = d.mostArgs;
    f.help_text = FieldText(d.helpText, sizeof d.helpText);
    r.entries_.push_back(std::move(f));
  }
  return r;
}

const RegisteredFunction* Registry::Find(const std::string& name, uint32_t argc) const {
  for (const RegisteredFunction& f : entries_)
    if (f.name == name && f.Accepts(argc))
      return &f;
  return nullptr;
}

const RegisteredFunction* Registry::FindFirst(const std::string& name) const {
  for (const RegisteredFunction& f : entries_)
    if (f.name == name)
      return &f;
  return nullptr;
}

}  // namespace extcalc::harness
