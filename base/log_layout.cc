/*
 * Builds each log line as one string in AppendLine. formatAndAppend wraps that for stream users:
 * it fills a reused member string and hands it to the stream in a single write. The time text and
 * the process prefix are kept between lines, so both entry points share mutable state and calls on
 * one layout must not overlap.
 */
#include "base/log_layout.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>

#include <log4cplus/helpers/timehelper.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/spi/loggingevent.h>

namespace fw::log {
namespace {

const log4cplus::tchar kDefaultDateFormat[] = LOG4CPLUS_TEXT("%Y-%m-%d %H:%M:%S,%q");

}  // namespace

MultiProcessFileTTCCLayout::MultiProcessFileTTCCLayout()
    : log4cplus::TTCCLayout(/*use_gmtime=*/false,
                            /*thread_printing=*/true,
                            /*category_prefixes=*/true,
                            /*context_printing=*/true),
      process_id_(static_cast<int32_t>(getpid())) {
  // A format the base constructor already set is kept; the default only fills an empty one.
  if (dateFormat.empty())
    dateFormat = kDefaultDateFormat;
}

MultiProcessFileTTCCLayout::~MultiProcessFileTTCCLayout() = default;

void MultiProcessFileTTCCLayout::formatAndAppend(
    log4cplus::tostream& output,
    const log4cplus::spi::InternalLoggingEvent& event) {
  scratch_.clear();
  AppendLine(&scratch_, event);
  output.write(scratch_.data(), static_cast<std::streamsize>(scratch_.size()));
}

void MultiProcessFileTTCCLayout::AppendLine(log4cplus::tstring* line,
                                            const log4cplus::spi::InternalLoggingEvent& event) {
  const log4cplus::helpers::Time& when = event.getTimestamp();
  // Only the default pattern is known to end in milliseconds, so only it can be split into a
  // cached part and three digits. Any other pattern is formatted in full for each line.
  if (dateFormat == kDefaultDateFormat) {
    // The date and time up to the second are formatted once a second;
    // the milliseconds are added to them.
    const std::time_t second = log4cplus::helpers::to_time_t(when);
    if (second != cached_second_) {
      cached_second_ = second;
      cached_time_ = log4cplus::helpers::getFormattedTime(LOG4CPLUS_TEXT("%Y-%m-%d %H:%M:%S"), when,
                                                          use_gmtime);
    }
    // Milliseconds within the second: a count ending in 1042 gives 42, written below as '0', '4',
    // '2', so the field stays three digits wide.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    line->append(cached_time_);
    line->push_back(LOG4CPLUS_TEXT(','));
    line->push_back(static_cast<log4cplus::tchar>('0' + ms / 100));
    line->push_back(static_cast<log4cplus::tchar>('0' + ms / 10 % 10));
    line->push_back(static_cast<log4cplus::tchar>('0' + ms % 10));
  } else {
    line->append(log4cplus::helpers::getFormattedTime(dateFormat, when, use_gmtime));
  }
  // Built on the first line and then reused, since process_id_ does not change after construction.
  if (process_text_.empty()) {
    const std::string pid = std::to_string(process_id_);
    process_text_ = LOG4CPLUS_TEXT(" [");
    // The iterator form converts each char to tchar, so it also compiles where tchar is wide.
    process_text_.append(pid.begin(), pid.end());
    process_text_.push_back(LOG4CPLUS_TEXT('.'));
  }
  line->append(process_text_);
  line->append(event.getThread());
  line->append(LOG4CPLUS_TEXT("] "));
  line->append(log4cplus::getLogLevelManager().toString(event.getLogLevel()));
  line->push_back(LOG4CPLUS_TEXT(' '));
  line->append(event.getLoggerName());
  const log4cplus::tstring& ndc = event.getNDC();
  if (ndc.empty()) {
    line->push_back(LOG4CPLUS_TEXT(' '));
  } else {
    line->append(LOG4CPLUS_TEXT(" <"));
    line->append(ndc);
    line->append(LOG4CPLUS_TEXT("> - "));
  }
  line->append(event.getMessage());
  line->push_back(LOG4CPLUS_TEXT('\n'));
}

}  // namespace fw::log
