#include "calc_plugin/tests/harness/host_services.h"

namespace extcalc::harness {

HostServices::HostServices() {
  block_.size = sizeof block_;
  block_.context = this;
  block_.log = &HostServices::Log;
  block_.message_box = &HostServices::MessageBox;
  block_.local_clock = &HostServices::LocalClock;
  clock_ = CalcLocalTime{2012, 12, 12, 14, 30, 0, 3, 0};
}

void HostServices::SetClock(const CalcLocalTime& now) {
  std::lock_guard<std::mutex> hold(lock_);
  clock_ = now;
}

std::vector<std::string> HostServices::log_lines() const {
  std::lock_guard<std::mutex> hold(lock_);
  return log_lines_;
}

std::vector<MessageBoxCall> HostServices::message_boxes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return messages_;
}

void HostServices::Log(void* context, int32_t, const char* text) {
  auto* self = static_cast<HostServices*>(context);
  std::lock_guard<std::mutex> hold(self->lock_);
  self->log_lines_.emplace_back(text != nullptr ? text : "");
}

int32_t HostServices::MessageBox(void* context, const char* text, const char* caption) {
  auto* self = static_cast<HostServices*>(context);
  std::lock_guard<std::mutex> hold(self->lock_);
  self->messages_.push_back({text != nullptr ? text : "", caption != nullptr ? caption : ""});
  return self->message_answer_;
}

void HostServices::LocalClock(void* context, CalcLocalTime* now) {
  auto* self = static_cast<HostServices*>(context);
  std::lock_guard<std::mutex> hold(self->lock_);
  *now = self->clock_;
}

}  // namespace extcalc::harness
