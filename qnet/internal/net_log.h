// Log lines of the framed-connection runtime, on the runtime's logger
// (qnet/qnet_log.h): the fully qualified function name, "|" and the text.
// The text is composed as a stream expression only when the level is on;
// a leading "|" in it is the separator and is not written twice.
#ifndef QNET_INTERNAL_NET_LOG_H_
#define QNET_INTERNAL_NET_LOG_H_

#include <sstream>
#include <string>

#include "qnet/qnet_log.h"

namespace qnet::internal {

inline void NetLogWrite(int level,
                        const char* file,
                        int line,
                        const char* signature,
                        const std::string& name,
                        const std::string& text) {
  const char* body = text.c_str();
  if (*body == '|')
    ++body;
  ::qnet::log::Write(level, file, line, signature, name.c_str(), "%s", body);
}

}  // namespace qnet::internal

#define QNET_NET_LOG(level, name, expr)                                                   \
  do {                                                                                    \
    if (::qnet::log::IsEnabled(level)) {                                                  \
      std::ostringstream qnet_net_log_stream_;                                            \
      qnet_net_log_stream_.imbue(std::locale::classic());                                 \
      qnet_net_log_stream_ << expr;                                                       \
      ::qnet::internal::NetLogWrite(level, __FILE__, __LINE__, __PRETTY_FUNCTION__, name, \
                                    qnet_net_log_stream_.str());                          \
    }                                                                                     \
  } while (0)

#define NLOG_DEBUG(name, expr) QNET_NET_LOG(::qnet::log::kDebug, name, expr)
#define NLOG_INFO(name, expr) QNET_NET_LOG(::qnet::log::kInfo, name, expr)
#define NLOG_WARN(name, expr) QNET_NET_LOG(::qnet::log::kWarning, name, expr)
#define NLOG_ERROR(name, expr) QNET_NET_LOG(::qnet::log::kError, name, expr)

#endif  // QNET_INTERNAL_NET_LOG_H_
