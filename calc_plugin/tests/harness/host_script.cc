#include "calc_plugin/tests/harness/host_script.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>

#include <json/json.h>

namespace extcalc::harness {
namespace {

std::atomic<HostScript*> g_active{nullptr};

bool IsZero(const RequestMark& m) {
  return m.value == 0 && m.part == 0 && m.flag == 0;
}

}  // namespace

HostScript::HostScript() {
  g_active.store(this);
}

HostScript::~HostScript() {
  HostScript* self = this;
  g_active.compare_exchange_strong(self, nullptr);
}

void HostScript::Expect(HostReply reply) {
  std::lock_guard<std::mutex> hold(lock_);
  replies_.push_back(std::move(reply));
}

int HostScript::Request(const char* code,
                        uint16_t market,
                        uint16_t kind,
                        void* dest,
                        uint32_t count,
                        RequestMark from,
                        RequestMark to,
                        uint8_t flag,
                        void* kernel) {
  HostScript* script = g_active.load();
  return script != nullptr
             ? script->Answer(false, code, market, kind, dest, count, from, to, flag, kernel)
             : 0;
}

int HostScript::QuoteRequest(const char* code,
                             uint16_t market,
                             uint16_t kind,
                             void* dest,
                             uint32_t count,
                             RequestMark from,
                             RequestMark to,
                             uint8_t flag,
                             void* kernel) {
  HostScript* script = g_active.load();
  return script != nullptr
             ? script->Answer(true, code, market, kind, dest, count, from, to, flag, kernel)
             : -1;
}

int HostScript::Answer(bool quote,
                       const char* code,
                       uint16_t market,
                       uint16_t kind,
                       void* dest,
                       uint32_t count,
                       RequestMark from,
                       RequestMark to,
                       uint8_t flag,
                       void* kernel) {
  HostCall call;
  call.quote = quote;
  call.code = code != nullptr ? std::string(code, strnlen(code, 10)) : std::string();
  call.market = market;
  call.kind = kind;
  call.count = count;
  call.flag = flag;
  call.kernel = kernel;
  call.from = from;
  call.to = to;
  if ((kind == 103 || kind == 820) && kernel != nullptr && !quote) {
    const auto* dates = static_cast<const uint32_t*>(kernel);
    call.dates.assign(dates, dates + count);
  }
  call.in_parallel = omp_in_parallel() != 0;
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(call);
  if (call.in_parallel)
    failures_.push_back("host request of kind " + std::to_string(kind) +
                        " from inside a parallel region");
  if (!IsZero(from) || !IsZero(to))
    failures_.push_back("host request of kind " + std::to_string(kind) +
                        " with a request mark that is not zero");
  auto it = std::find_if(replies_.begin(), replies_.end(),
                         [&](const HostReply& r) { return r.quote == quote && r.kind == kind; });
  if (it == replies_.end()) {
    failures_.push_back(std::string("unexpected ") + (quote ? "quote" : "host") +
                        " request of kind " + std::to_string(kind));
    return quote ? -1 : 0;
  }
  HostReply reply = std::move(*it);
  replies_.erase(it);
  size_t bytes = reply.bytes.size();
  if (reply.record_size != 0)
    bytes = std::min<size_t>(bytes, static_cast<size_t>(reply.record_size) * count);
  if (dest != nullptr && bytes != 0)
    std::memcpy(dest, reply.bytes.data(), bytes);
  return reply.result;
}

bool HostScript::LoadJson(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errs;
  if (!Json::parseFromStream(builder, in, &root, &errs) || !root.isObject() ||
      !root["replies"].isArray()) {
    *error = path + ": not a host script (" + errs + ")";
    return false;
  }
  for (const Json::Value& r : root["replies"]) {
    if (!r.isObject() || !r["kind"].isUInt()) {
      *error = path + ": a reply without a kind";
      return false;
    }
    HostReply reply;
    reply.kind = static_cast<uint16_t>(r["kind"].asUInt());
    reply.quote = r.get("quote", false).asBool();
    reply.result = r.get("result", 1).asInt();
    reply.record_size = r.get("record_size", 0).asUInt();
    auto append = [&reply](const void* p, size_t n) {
      reply.bytes.append(static_cast<const char*>(p), n);
    };
    for (const Json::Value& v : r["floats"]) {
      const float f = v.asFloat();
      append(&f, 4);
    }
    for (const Json::Value& v : r["int32"]) {
      const int32_t i = v.asInt();
      append(&i, 4);
    }
    const std::string hex = r.get("hex", "").asString();
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      reply.bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    const int repeat = std::max(1, r.get("repeat", 1).asInt());
    for (int i = 0; i < repeat; ++i)
      Expect(reply);
  }
  return true;
}

std::vector<HostCall> HostScript::calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

std::vector<std::string> HostScript::failures() const {
  std::lock_guard<std::mutex> hold(lock_);
  return failures_;
}

void HostScript::ClearReplies() {
  std::lock_guard<std::mutex> hold(lock_);
  replies_.clear();
}

size_t HostScript::unused_replies() const {
  std::lock_guard<std::mutex> hold(lock_);
  return replies_.size();
}

}  // namespace extcalc::harness
