// The line layout of every log file of the program:
//   "2024-05-06 09:30:01,042 [4711.139872] ERROR client text\n"
// that is the local time with milliseconds, the process id and the thread
// name joined by "." in brackets, the level name, the logger name and the
// message; a non-empty nested diagnostic context is written as
// " <context> - " before the message instead of the single blank.
// The process id is taken when the layout is constructed.
// Thread-safe as log4cplus layouts are (called under the appender's lock).
#ifndef BASE_LOG_LAYOUT_H_
#define BASE_LOG_LAYOUT_H_

#include <cstdint>
#include <ctime>

#include <log4cplus/layout.h>

namespace fw::log {

class MultiProcessFileTTCCLayout : public log4cplus::TTCCLayout {
 public:
  MultiProcessFileTTCCLayout();
  ~MultiProcessFileTTCCLayout() override;

  void formatAndAppend(log4cplus::tostream& output,
                       const log4cplus::spi::InternalLoggingEvent& event) override;
  // Appends the same line to |line| without a stream (the file appender's
  // path: one formatting and one append per line).
  void AppendLine(log4cplus::tstring* line, const log4cplus::spi::InternalLoggingEvent& event);

 private:
  int32_t process_id_;
  // The time text of the second of the last line (the appender that owns
  // this layout calls it under its lock).
  std::time_t cached_second_ = -1;
  log4cplus::tstring cached_time_;
  log4cplus::tstring process_text_;  // " [<pid>."
  log4cplus::tstring scratch_;       // formatAndAppend's line
};

}  // namespace fw::log

#endif  // BASE_LOG_LAYOUT_H_
