#ifndef QNET_INTERNAL_CONFIG_MANAGER_H_
#define QNET_INTERNAL_CONFIG_MANAGER_H_

#include "qnet/i_config_manager.h"

namespace qnet {
namespace common {

// The runtime's IConfigManager: has no fields of its own; every operation
// works on the one Configuration (qnet/internal/qnet_config.h) and follows its
// thread rules.
class ConfigManager : public IConfigManager {
 public:
  ConfigManager() = default;
  ~ConfigManager() override = default;

  bool Init(const char* base_folder, const char* ini_path, const char* app_folder_name) override;
  bool SetAppVersion(int64_t version_code,
                     const char* version_text,
                     int32_t build_no,
                     const char* version_type) override;
  bool SetChannelNum(int32_t orig_num, int32_t curr_num) override;
  bool SetUserID(const char* user_id, PFNUserIdChanged callback) override;
  bool SetReserved(int32_t a, int32_t b, int32_t c) override;
  const char* GetXua() override;
  const char* GetCachedMachineId() override;
  const char* GetCachedMacAddress() override;
  const char* GetUserID() override;
  const char* GetGuidStr() override;
  const unsigned char* GetGuid(int* length) override;
  const char* GetWapiAddressDef() override;
  const char* GetCacheFilePath() override;
  bool RefreshRuntimeInfo() override;
};

}  // namespace common
}  // namespace qnet

#endif  // QNET_INTERNAL_CONFIG_MANAGER_H_
