/*
 * Loads the plug-in and the catalogue into a shared Library of formula records and compiled
 * programs, then evaluates one formula per kernel over a copy of the caller's bars. NewSelfFace
 * fills a Library, publishes it as g_current and returns a SelfFace for lookups. NewCalcKernel
 * takes the Library that g_current holds at that moment, so a later root leaves existing kernels
 * on their old one. Calc needs a successful Bind first; SetData may come before or after Bind,
 * because the two keep separate state. Roots and kernels share the Library through shared_ptr, so
 * records, programs and the plug-in last as long as one of them does.
 */
#include "platform/quantcore/calc_kernel.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/quantcore/formula_catalogue.h"
#include "platform/quantcore/formula_evaluator.h"
#include "platform/quantcore/formula_program.h"
#include "platform/quantcore/function_registry.h"
#include "platform/sysapi/encoding.h"

namespace quantcore {
namespace {

std::atomic<CalcDataProvider> g_provider{nullptr};
std::atomic<CalcMsgHandler> g_msg_handler{nullptr};
std::atomic<CalcLogHandler> g_log_handler{nullptr};

void Log(int32_t level, const std::string& utf8) {
  if (CalcLogHandler h = g_log_handler.load())
    h(level, utf8.c_str());
  else
    std::fprintf(stderr, "%s\n", utf8.c_str());
}

// The host data-request function the plug-in receives, and every kernel's
// `quoteRequest`: both go to the data provider of RegisterDataIO.
int HostRequest(const char* code,
                uint16_t market,
                uint16_t kind,
                void* dest,
                uint32_t count,
                RequestMark from,
                RequestMark to,
                uint8_t flag,
                void* context) {
  // Loaded once, so the null check and the call see the same pointer even if RegisterDataIO runs
  // in between. Kernels store HostRequest rather than the provider itself, so a newly registered
  // provider also serves kernels that already exist.
  CalcDataProvider provider = g_provider.load();
  if (provider == nullptr)
    return 0;
  return provider(code, market, kind, dest, count, from, to, flag, context);
}

// Plug-in text arrives in GBK while Log takes UTF-8, hence the conversion. A null text is logged
// as an empty line.
void HostLog(void*, int32_t level, const char* gbk) {
  Log(level, sysapi::GbkToUtf8(gbk != nullptr ? gbk : ""));
}

// Each kernel's record points at this one constant, so it needs static storage. The first field
// carries the size of the struct itself.
const CalcHostServices kHostServices = {sizeof(CalcHostServices), nullptr, &HostLog, nullptr,
                                        nullptr};

// The field is zeroed first and at most size - 1 bytes are copied, so the result is terminated
// even when the text is cut: a 10-byte text in an 8-byte field keeps 7 bytes and a zero. |size|
// must be at least 1, or size - 1 wraps around.
void CopyText(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// What a root loaded: the plug-in, the catalogue's records and the compiled
// programs. Shared by the root and its kernels.
class Library {
 public:
  void Load(const std::string& folder_gbk) {
    folder_gbk_ = folder_gbk;
    const std::string folder = sysapi::GbkToUtf8(folder_gbk);
    const std::string plugin_path = folder + "/plugins/libExtCalc.so";
    // A missing plug-in does not end the load. The catalogue is still read so that lookups work,
    // but the formulas get null programs, which is what makes Bind fail later.
    if (!plugin_.Open(plugin_path, &HostRequest)) {
      plugin_error_ = plugin_path + ": " + plugin_.error();
      Log(2, "[quantcore] formula plug-in not loaded (" + plugin_error_ +
                 "); no formula can be bound");
    }
    std::vector<std::string> errors;
    std::vector<CatalogueEntry> entries = LoadCatalogueFolder(folder + "/formula", &errors);
    for (const std::string& e : errors)
      Log(2, "[quantcore] formula catalogue: " + e);
    // First pass: sort the entries by kind and drop duplicates. Knowing the final count of each
    // kind lets the second pass size its record array once, so record addresses stay fixed
    // afterwards.
    std::map<int16_t, std::vector<size_t>> by_kind;
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string gbk = sysapi::Utf8ToGbk(entries[i].name);
      // The stored index is the position the entry is about to take in its kind's list. A
      // duplicate is skipped before it is pushed, which keeps index_ and records_ in step. The
      // first definition wins, and the same name under another kind is no duplicate.
      if (!index_[entries[i].kind].emplace(gbk, by_kind[entries[i].kind].size()).second) {
        Log(2, "[quantcore] formula catalogue: " + entries[i].file + ":" +
                   std::to_string(entries[i].line) + ": formula " + entries[i].name +
                   " is defined twice");
        continue;
      }
      by_kind[entries[i].kind].push_back(i);
    }
    for (auto& [kind, list] : by_kind) {
      std::vector<CalcFormulaRecord>& records = records_[kind];
      records.resize(list.size());
      for (size_t k = 0; k < list.size(); ++k) {
        const CatalogueEntry& entry = entries[list[k]];
        CalcFormulaRecord& r = records[k];
        std::memset(&r, 0, sizeof r);
        r.kind = static_cast<uint16_t>(kind);
        CopyText(r.name, sizeof r.name, sysapi::Utf8ToGbk(entry.name));
        r.flags = entry.flags;
        // Ids start at 1 and run on across the kinds, which the map visits in ascending order:
        // with two formulas of kind 0 and one of kind 1, the last gets id 3. Zero is left to mean
        // no formula.
        r.id = static_cast<uint32_t>(programs_.size() + 1);
        // The record keeps a bare pointer into this string. Appending to a deque leaves existing
        // elements where they are; a growing vector would move them and leave earlier records
        // dangling.
        descriptions_.push_back(sysapi::Utf8ToGbk(entry.description));
        r.description = descriptions_.back().c_str();
        std::unique_ptr<Program> program;
        if (plugin_ok()) {
          program = std::make_unique<Program>();
          FormulaError error;
          if (CompileFormula(entry, plugin_.registry(), program.get(), &error)) {
            ++compiled_;
          } else {
            ++failed_;
            Log(2, "[quantcore] formula " + entry.name + " (" + entry.file + ":" +
                       std::to_string(error.line) + "): " + error.message);
            program.reset();
          }
        }
        // Pushed even when null. Each record needs its slot here, otherwise the ids of all later
        // formulas would point at the wrong program.
        programs_.push_back(std::move(program));
      }
    }
  }

  // The plug-in's notify entry point doubles as the sign that it is usable; Load compiles nothing
  // while it is null.
  bool plugin_ok() const { return plugin_.notify() != nullptr; }
  NotifyDelICalcKernelFn notify() const { return plugin_.notify(); }
  const std::string& folder_gbk() const { return folder_gbk_; }
  const std::string& plugin_error() const { return plugin_error_; }
  int32_t function_count() const { return plugin_.registry().registration_count(); }
  int32_t compiled() const { return compiled_; }
  int32_t failed() const { return failed_; }

  // Null covers both an id out of range and a formula that has no compiled program, so Bind treats
  // the two alike. Id 1 maps to programs_[0].
  const Program* ProgramById(uint32_t id) const {
    if (id == 0 || id > programs_.size())
      return nullptr;
    return programs_[id - 1].get();
  }

  // Uses find rather than operator[], so asking for an unknown kind does not add an empty one.
  const std::vector<CalcFormulaRecord>* Records(int16_t kind) const {
    auto it = records_.find(kind);
    return it == records_.end() ? nullptr : &it->second;
  }

  int32_t Find(int16_t kind, const char* name) const {
    if (name == nullptr)
      return -1;
    auto k = index_.find(kind);
    if (k == index_.end())
      return -1;
    auto it = k->second.find(name);
    return it == k->second.end() ? -1 : static_cast<int32_t>(it->second);
  }

 private:
  std::string folder_gbk_;
  PluginLibrary plugin_;
  std::string plugin_error_;
  std::map<int16_t, std::vector<CalcFormulaRecord>> records_;
  std::map<int16_t, std::map<std::string, size_t>> index_;  // GBK name → index in kind
  std::deque<std::string> descriptions_;                    // stable storage
  std::vector<std::unique_ptr<Program>> programs_;          // by formula id - 1
  int32_t compiled_ = 0;
  int32_t failed_ = 0;
};

std::mutex g_current_lock;
// The Library of the latest root, which new kernels pick up. It holds a reference of its own, so
// kernels can still be made after that root is deleted.
std::shared_ptr<Library> g_current;  // Guarded by g_current_lock.

class SelfFace : public ISelfFace {
 public:
  explicit SelfFace(std::shared_ptr<Library> lib) : lib_(std::move(lib)) {}

  // The returned pointer refers to the Library's own array, not to a copy, and is valid while the
  // Library lives. With a null name it can be used as the start of the kind's contiguous records.
  const CalcFormulaRecord* GetFormula(int16_t kind, const char* name) override {
    const std::vector<CalcFormulaRecord>* records = lib_->Records(kind);
    if (records == nullptr || records->empty())
      return nullptr;
    if (name == nullptr)
      return records->data();
    const int32_t i = lib_->Find(kind, name);
    return i < 0 ? nullptr : &(*records)[i];
  }

  const CalcFormulaRecord* GetFormulaAt(int16_t kind, int32_t index) override {
    const std::vector<CalcFormulaRecord>* records = lib_->Records(kind);
    if (records == nullptr || index < 0 || static_cast<size_t>(index) >= records->size())
      return nullptr;
    return &(*records)[index];
  }

  int32_t FindFormula(int16_t kind, const char* name) override { return lib_->Find(kind, name); }

  int32_t GetFormulaCount(int16_t kind) override {
    const std::vector<CalcFormulaRecord>* records = lib_->Records(kind);
    return records == nullptr ? 0 : static_cast<int32_t>(records->size());
  }

  int32_t SetGroup(int32_t, int32_t) override { return 0; }
  int32_t GetFunctionCount() override { return lib_->function_count(); }
  int32_t GetCompiledCount() override { return lib_->compiled(); }
  int32_t GetFailedCount() override { return lib_->failed(); }
  std::string PluginError() override { return lib_->plugin_error(); }

 private:
  std::shared_ptr<Library> lib_;
};

class KernelObject : public IKernelObject {
 public:
  explicit KernelObject(std::shared_ptr<Library> lib) : lib_(std::move(lib)) {
    static std::atomic<int> serial{0};
    // The process id plus a counter gives each kernel of this process its own name: the second
    // kernel of process 4321 becomes "qc-4321-2". The counter is atomic, so kernels made on
    // different threads do not share a number.
    const std::string name = "qc-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    CopyText(record_.kernelName, sizeof record_.kernelName, name);
    record_.computeAll = 1;
    record_.currentBar = -1;
    record_.period = kPeriodDay;
    record_.quoteRequest = &HostRequest;
    record_.hostServices = &kHostServices;
    if (lib_ != nullptr) {
      CopyText(record_.homeDir, sizeof record_.homeDir, lib_->folder_gbk());
      notify_ = lib_->notify();
    }
    // Sent last, once the record is filled in, because the plug-in receives its address here.
    // Without a Library or a plug-in notify_ stays null and no notification goes out.
    if (notify_ != nullptr)
      notify_(&record_, kNotifyCreate, 0, 0);
  }

  // Pairs with the create notification. The members are still alive while this body runs, so the
  // record is intact and lib_ still holds the plug-in.
  ~KernelObject() override {
    if (notify_ != nullptr)
      notify_(&record_, kNotifyDelete, 0, 0);
  }

  bool Bind(uint32_t formula_id, int32_t, int32_t) override {
    program_ = lib_ != nullptr ? lib_->ProgramById(formula_id) : nullptr;
    // Cleared before the check, so a failed Bind leaves no parameters or outputs of the previous
    // formula behind.
    params_.clear();
    param_ptrs_.clear();
    outputs_.clear();
    if (program_ == nullptr)
      return false;
    params_.resize(program_->params.size());
    for (size_t i = 0; i < params_.size(); ++i) {
      const ParamSpec& spec = program_->params[i];
      CalcParamEntry& p = params_[i];
      std::memset(&p, 0, sizeof p);
      CopyText(p.name, sizeof p.name, spec.name);
      p.minValue = spec.min_value;
      p.maxValue = spec.max_value;
      p.defaultValue = spec.default_value;
      p.value = spec.default_value;
    }
    // Collected only after params_ has its final size, since resizing could move the entries. The
    // pointers stay good until the next Bind.
    for (CalcParamEntry& p : params_)
      param_ptrs_.push_back(&p);
    outputs_.resize(program_->outputs.size());
    for (size_t k = 0; k < outputs_.size(); ++k) {
      const OutputSpec& spec = program_->outputs[k];
      CalcOutputDesc& d = outputs_[k];
      std::memset(&d, 0, sizeof d);
      const Node& node = program_->nodes[spec.node];
      // The scalar test comes first, so a scalar directive is '0'. 'E' needs both a directive and
      // a function whose out_kind is 'E'; the remaining outputs are '2', a plain series. Calc
      // picks the member of d.value to fill by this letter.
      d.kind = node.type == ValueType::kScalar                  ? '0'
               : (spec.directive && node.fn->out_kind() == 'E') ? 'E'
                                                                : '2';
      d.subKind = d.kind == 'E' ? '2' : '0';
      CopyText(d.name, sizeof d.name, spec.name);
      d.directive = spec.directive ? 1 : 0;
      CopyText(d.directiveName, sizeof d.directiveName, spec.directive_name);
      d.ownColor = spec.own_color ? 1 : 0;
      d.color = spec.color;
      d.style = spec.style;
      d.width = spec.width;
      d.groupId = static_cast<uint32_t>(k + 1);
    }
    return true;
  }

  void SetData(uint16_t period,
               uint16_t market,
               const char* code,
               const BarRecord* bars,
               uint32_t count,
               uint8_t adjustment,
               int32_t) override {
    // barCount is a signed 32-bit field, so a count beyond its range is treated as no bars at all
    // instead of turning negative.
    if (bars == nullptr || count > static_cast<uint32_t>(INT32_MAX))
      count = 0;
    bars_.assign(bars, bars + count);
    record_.bars = bars_.empty() ? nullptr : bars_.data();
    record_.barCount = static_cast<int32_t>(count);
    // Index of the last bar: 249 for 250 bars, -1 for none.
    record_.currentBar = record_.barCount - 1;
    record_.period = period;
    record_.market = market;
    CopyText(record_.code, sizeof record_.code, code != nullptr ? code : "");
    adjustment_ = adjustment;
    ++data_generation_;  // the fields read from the bars before are stale
    // The outputs still point at results computed from the previous bars, so they are reset until
    // the next Calc.
    ClearValues();
    if (notify_ != nullptr)
      notify_(&record_, kEventBarsChanged, 0, 0);
  }

  bool Calc() override {
    if (program_ == nullptr)
      return false;
    values_.resize(params_.size());
    for (size_t i = 0; i < params_.size(); ++i) {
      // The entry's fields are unaligned: read and write them as values.
      CalcParamEntry& p = params_[i];
      float v = p.value;
      const float lo = p.minValue, hi = p.maxValue;
      // NaN has to be replaced before the clamp: both comparisons are false for it, so it would
      // pass straight through.
      if (std::isnan(v))
        v = p.defaultValue;
      // With limits 1 and 100, 250 becomes 100 and 0 becomes 1. The result is written back to the
      // entry, so a caller reading GetParams sees the value that was used.
      v = v < lo ? lo : (v > hi ? hi : v);
      p.value = v;
      values_[i] = v;
    }
    const int64_t n = record_.barCount;
    eval_.Prepare(program_, n);
    record_.computeAll = 1;
    record_.currentBar = static_cast<int32_t>(n - 1);
    eval_.Run(&record_, values_.data(), notify_, data_generation_);
    for (size_t k = 0; k < outputs_.size(); ++k) {
      const OutputSpec& spec = program_->outputs[k];
      CalcOutputDesc& d = outputs_[k];
      std::memset(&d.value, 0, sizeof d.value);
      std::memset(d.params, 0, sizeof d.params);
      if (d.kind == '0') {
        d.value.constant = eval_.Scalar(spec.node);
      } else if (d.kind == 'E') {
        // The first slot doubles as the output's series. Slots beyond kCalcOutputParamSlots are
        // dropped, and unused ones stay null from the memset above.
        const std::vector<void*>& slots = eval_.Slots(spec.node);
        for (size_t s = 0; s < slots.size() && s < kCalcOutputParamSlots; ++s)
          d.params[s] = slots[s];
        d.value.series = n > 0 && !slots.empty() ? static_cast<float*>(slots[0]) : nullptr;
      } else {
        // Points into the evaluation's storage without copying, and is null when there are no
        // bars.
        d.value.series = n > 0 ? const_cast<float*>(eval_.Series(spec.node)) : nullptr;
      }
    }
    return true;
  }

  // Hands out the live entries: a value the caller changes through them is used by the next Calc,
  // while Bind resets it to the default.
  CalcParamEntry** GetParams(int32_t* count) override {
    if (count != nullptr)
      *count = static_cast<int32_t>(param_ptrs_.size());
    return param_ptrs_.empty() ? nullptr : param_ptrs_.data();
  }

  CalcOutputDesc* GetOutputs(int32_t* count) override {
    if (count != nullptr)
      *count = static_cast<int32_t>(outputs_.size());
    return outputs_.empty() ? nullptr : outputs_.data();
  }

 private:
  void ClearValues() {
    for (CalcOutputDesc& d : outputs_) {
      std::memset(&d.value, 0, sizeof d.value);
      std::memset(d.params, 0, sizeof d.params);
    }
  }

  // Declared first and so destroyed last: program_ points into this Library, and eval_ is gone
  // before the programs and the plug-in can be released.
  std::shared_ptr<Library> lib_;
  NotifyDelICalcKernelFn notify_ = nullptr;
  ICalcKernel record_{};
  std::vector<BarRecord> bars_;
  uint8_t adjustment_ = 0;
  uint64_t data_generation_ = 0;  // counts the SetData calls
  const Program* program_ = nullptr;
  std::vector<CalcParamEntry> params_;
  std::vector<CalcParamEntry*> param_ptrs_;
  std::vector<float> values_;
  std::vector<CalcOutputDesc> outputs_;
  Evaluation eval_;
};

}  // namespace

void SetCalcLogHandler(CalcLogHandler handler) {
  g_log_handler.store(handler);
}

}  // namespace quantcore

quantcore::ISelfFace* NewSelfFace(const char* folder) {
  auto lib = std::make_shared<quantcore::Library>();
  // Loaded before it is published, so NewCalcKernel cannot pick up a half-filled Library, and the
  // lock is not held during file access and compilation.
  lib->Load(folder != nullptr ? folder : "");
  {
    std::lock_guard<std::mutex> lock(quantcore::g_current_lock);
    quantcore::g_current = lib;
  }
  return new quantcore::SelfFace(std::move(lib));
}

void SetMsgHandle(CalcMsgHandler handler) {
  quantcore::g_msg_handler.store(handler);
}

void RegisterDataIO(CalcDataProvider provider) {
  quantcore::g_provider.store(provider);
}

quantcore::IKernelObject* NewCalcKernel() {
  std::shared_ptr<quantcore::Library> lib;
  {
    std::lock_guard<std::mutex> lock(quantcore::g_current_lock);
    lib = quantcore::g_current;
  }
  return new quantcore::KernelObject(std::move(lib));
}

// Deleting runs the kernel's destructor, which sends the plug-in its delete notification. Null is
// accepted and does nothing.
void DelCalcKernel(quantcore::IKernelObject* kernel) {
  delete kernel;
}
