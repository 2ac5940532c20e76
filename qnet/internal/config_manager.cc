#include "qnet/internal/config_manager.h"

#include "qnet/internal/qnet_config.h"

namespace qnet {
namespace common {

namespace {

Configuration& Config() {
  return Configuration::GetInstance();
}

}  // namespace

bool ConfigManager::Init(const char* base_folder,
                         const char* ini_path,
                         const char* app_folder_name) {
  return Config().Init(base_folder, ini_path, app_folder_name);
}

bool ConfigManager::SetAppVersion(int64_t version_code,
                                  const char* version_text,
                                  int32_t build_no,
                                  const char* version_type) {
  return Config().SetAppVersion(version_code, version_text, build_no, version_type);
}

bool ConfigManager::SetChannelNum(int32_t orig_num, int32_t curr_num) {
  return Config().SetChannelNum(orig_num, curr_num);
}

bool ConfigManager::SetUserID(const char* user_id, PFNUserIdChanged callback) {
  return Config().SetUserID(user_id, callback);
}

bool ConfigManager::SetReserved(int32_t, int32_t, int32_t) {
  return true;
}

const char* ConfigManager::GetXua() {
  return Config().GetXua();
}

const char* ConfigManager::GetCachedMachineId() {
  return Config().GetCachedMachineId();
}

const char* ConfigManager::GetCachedMacAddress() {
  return Config().GetCachedMacAddress();
}

const char* ConfigManager::GetUserID() {
  return Config().GetUserID();
}

const char* ConfigManager::GetGuidStr() {
  return Config().GetGuidStr();
}

const unsigned char* ConfigManager::GetGuid(int* length) {
  return Config().GetGuid(length);
}

const char* ConfigManager::GetWapiAddressDef() {
  return Config().GetWapiAddressDef();
}

const char* ConfigManager::GetCacheFilePath() {
  return Config().GetCacheFilePath();
}

bool ConfigManager::RefreshRuntimeInfo() {
  return Config().RefreshRuntimeInfo();
}

}  // namespace common
}  // namespace qnet
