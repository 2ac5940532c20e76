// The runtime's log reduced to nothing, and the screen size the configuration reads at set-up,
// so the fuzz targets link the runtime's parsers without log4cplus and without a window system.
#include "platform/winc/winc.h"
#include "qnet/qnet_log.h"

namespace qnet::log {

std::shared_ptr<LogManager> InitRuntimeLog(std::string_view) {
  return nullptr;
}
bool IsEnabled(int) {
  return false;
}
void Write(int, const char*, int, const char*, const char*, const char*, ...) {}
void Write(int, const char*, int, const char*, const char*, const wchar_t*, ...) {}
void WriteLog(const char*, const char*) {}

}  // namespace qnet::log

int GetSystemMetrics(int) {
  return 0;
}
