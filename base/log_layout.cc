#include "base/log_layout.h"

#include <unistd.h>

#include <log4cplus/helpers/timehelper.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/spi/loggingevent.h>

namespace fw::log {

MultiProcessFileTTCCLayout::MultiProcessFileTTCCLayout()
    : log4cplus::TTCCLayout(/*use_gmtime=*/false,
                            /*thread_printing=*/true,
                            /*category_prefixes=*/true,
                            /*context_printing=*/true),
      process_id_(static_cast<int32_t>(getpid())) {
  if (dateFormat.empty())
    dateFormat = LOG4CPLUS_TEXT("%Y-%m-%d %H:%M:%S,%q");
}

MultiProcessFileTTCCLayout::~MultiProcessFileTTCCLayout() = default;

void MultiProcessFileTTCCLayout::formatAndAppend(
    log4cplus::tostream& output,
    const log4cplus::spi::InternalLoggingEvent& event) {
  output << log4cplus::helpers::getFormattedTime(dateFormat, event.getTimestamp(), use_gmtime)
         << LOG4CPLUS_TEXT(" [") << process_id_ << LOG4CPLUS_TEXT(".") << event.getThread()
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
