// Interface of a log manager: configures one logger's appenders at start-up.
#ifndef BASE_LOG_MANAGER_H_
#define BASE_LOG_MANAGER_H_

#include <string>

namespace fw::log {

class LogManager {
 public:
  // Sets up the rolling log file |path|, which rolls over once it passes
  // |max_file_size| bytes and keeps |max_backup_index| older files.
  virtual void Init(const std::wstring& path, int max_file_size, int max_backup_index) = 0;
  // Sets up the upload file on the logger "uclient" (threshold warning).
  virtual void InitUpload(const std::wstring& path, int max_file_size, int max_backup_index) = 0;
  virtual ~LogManager() = default;
};

}  // namespace fw::log

#endif  // BASE_LOG_MANAGER_H_
