#ifndef PLATFORM_SYSAPI_DIAGNOSTICS_H_
#define PLATFORM_SYSAPI_DIAGNOSTICS_H_

// Lines that the platform layer has to tell the user's log, which it cannot
// write itself (the log lives above it): a store file moved aside, say. Each
// line goes to standard error at once and to the sink the program's log sets
// up; lines said before there is a sink are kept (the first 32) and handed
// to it when it is set, so that a start-up finding reaches the log file too.
//
// Any thread.

#include <string>

namespace sysapi {

// |line| is UTF-8, without a line feed.
void ReportDiagnostic(const std::string& line);

// Receives each line (UTF-8) once; null stops the delivery. It must not call
// ReportDiagnostic.
using DiagnosticSink = void (*)(const char* line);
void SetDiagnosticSink(DiagnosticSink sink);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_DIAGNOSTICS_H_
