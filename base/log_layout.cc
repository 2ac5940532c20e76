#include "base/log_layout.h"

#include <unistd.h>

#include <chrono>
#include <ctime>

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
  if (dateFormat.empty())
    dateFormat = kDefaultDateFormat;
}

MultiProcessFileTTCCLayout::~MultiProcessFileTTCCLayout() = default;

void MultiProcessFileTTCCLayout::formatAndAppend(
    log4cplus::tostream& output,
    const log4cplus::spi::InternalLoggingEvent& event) {
  const log4cplus::helpers::Time& when = event.getTimestamp();
  if (dateFormat == kDefaultDateFormat) {
    // The date and time up to the second are formatted once a second;
    // the milliseconds are added to them.
    const std::time_t second = log4cplus::helpers::to_time_t(when);
    if (second != cached_second_) {
      cached_second_ = second;
      cached_time_ = log4cplus::helpers::getFormattedTime(LOG4CPLUS_TEXT("%Y-%m-%d %H:%M:%S"), when,
                                                          use_gmtime);
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    const log4cplus::tchar millis[5] = {LOG4CPLUS_TEXT(','),
                                        static_cast<log4cplus::tchar>('0' + ms / 100),
                                        static_cast<log4cplus::tchar>('0' + ms / 10 % 10),
                                        static_cast<log4cplus::tchar>('0' + ms % 10), 0};
    output << cached_time_ << millis;
  } else {
    output << log4cplus::helpers::getFormattedTime(dateFormat, when, use_gmtime);
  }
  output << LOG4CPLUS_TEXT(" [") << process_id_ << LOG4CPLUS_TEXT(".") << event.getThread()
         << LOG4CPLUS_TEXT("] ") << log4cplus::getLogLevelManager().toString(event.getLogLevel())
         << LOG4CPLUS_TEXT(" ") << event.getLoggerName();
  const log4cplus::tstring& ndc = event.getNDC();
  if (ndc.empty())
    output << LOG4CPLUS_TEXT(" ");
  else
    output << LOG4CPLUS_TEXT(" <") << ndc << LOG4CPLUS_TEXT("> - ");
  output << event.getMessage() << LOG4CPLUS_TEXT("\n");
}

}  // namespace fw::log
