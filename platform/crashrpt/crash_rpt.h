#ifndef PLATFORM_CRASHRPT_CRASH_RPT_H_
#define PLATFORM_CRASHRPT_CRASH_RPT_H_

// Crash reporting: install a handler for the fatal signals (SIGSEGV,
// SIGABRT, SIGFPE, SIGILL, SIGBUS) that writes one report folder per crash
// under the install record's report folder: "crashrpt.txt" (signal, the
// crashing thread's id and name, program, version, properties, client id,
// then the backtrace of the crashing thread, one line per frame with the
// function's linker name and offset, or the library and offset), "maps.txt"
// (the process's memory map) and a copy of every attached file. The handler
// runs on the crashing thread's alternate stack (so a stack overflow is
// reported too) and uses only async-signal-safe calls: texts prepared
// beforehand, backtrace() loaded at installation, and the program's symbol
// table mapped from its file at installation and searched without a lock or
// an allocation. Then it hands the signal to the handler that was installed
// before it (a sanitizer's, which prints its own report) or lets it take its
// default action. Upload is left to a later run (reports stay in the
// folder).
//
// Threads: install, uninstall and the add calls on the main thread; the
// handler runs on the crashing thread.
// Ownership: one process-wide installation.

#include <cstdint>
#include <string>

namespace crashrpt {

struct InstallInfo {
  std::string app_name;
  std::string app_version;
  std::string email_subject;
  std::string url;
  int priorities[3] = {0, 0, 0};  // HTTP, SMTP, Simple MAPI
  uint32_t flags = 0;
  std::string report_folder;  // Created when missing.
  std::string restart_cmd;
};

// 0 on success; non-zero when already installed or the folder is unusable.
int crInstall(const InstallInfo& info);
// 0 on success; non-zero when not installed.
int crUninstall();
// |flags| bit 1: copy the file; bit 2: a missing file is allowed.
int crAddFile2(const std::string& path,
               const std::string& name,
               const std::string& desc,
               uint32_t flags);
int crAddProperty(const std::string& name, const std::string& value);
int crSetClientId(const std::string& client_id);
bool crIsInstalled();
// |hook| runs first in the handler, before the report is written (the
// program's log files flush their buffered lines there); null for none.
// It must be as careful as the handler itself.
void crSetCrashHook(void (*hook)());
// Gives the calling thread an alternate signal stack of its own, kept until
// the thread ends, so that a crash of this thread (a stack overflow
// included) is reported. crInstall does it for its own thread; every
// long-lived thread calls it when it starts. Any thread, at any time
// (also before crInstall); a thread that has one already (a sanitizer's)
// keeps it.
void crPrepareThread();

}  // namespace crashrpt

#endif  // PLATFORM_CRASHRPT_CRASH_RPT_H_
