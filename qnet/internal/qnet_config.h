#ifndef QNET_INTERNAL_QNET_CONFIG_H_
#define QNET_INTERNAL_QNET_CONFIG_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qnet/i_config_manager.h"

class LogManager;

namespace pc_local {

// One cached server list: the address type, its addresses and the servant
// names served there.
struct IPListInfo {
  int32_t ip_type = 0;
  std::vector<std::string> ip_list;
  std::vector<std::string> servant_list;
  bool operator==(const IPListInfo&) const = default;
};

}  // namespace pc_local

namespace qnet {
namespace common {

// The network runtime's settings, identity and cache, in one process-wide
// object (GetInstance).
//
// Three stores are used: the ini profile (config\qnet.ini, read only); the
// registry key "HKEY_CURRENT_USER\Software\<application folder name>" of the
// registry store, with the cached values and, per user id, a GUID; and the
// application folder with its "logs" and "data" sub-folders.
//
// There is no lock: the setters run during start-up on the thread that
// starts the network runtime, before the factory's Init; the getters return
// pointers into fields that change only in the setters. No operation throws
// to its caller.
class Configuration {
 public:
  // The registry key every application key lies under.
  static constexpr const wchar_t* kSoftwareKey = L"HKEY_CURRENT_USER\\Software";
  // The only IP-list version handed on to the address manager.
  static constexpr int32_t kSupportedIpListVersion = 2;

  // Screen size and operating-system version for the XUA text.
  struct SystemInfo {
    int32_t screen_width = 0;
    int32_t screen_height = 0;
    std::string os_version;  // "major.minor.build"
  };

  static Configuration& GetInstance();

  Configuration();
  ~Configuration();
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  // IConfigManager operations (see qnet/i_config_manager.h).
  bool Init(const char* base_folder, const char* ini_path, const char* app_folder_name);
  bool SetAppVersion(int64_t version_code,
                     const char* version_text,
                     int32_t build_no,
                     const char* version_type);
  bool SetChannelNum(int32_t orig_num, int32_t curr_num);
  bool SetUserID(const char* user_id, PFNUserIdChanged callback);
  const char* GetXua() const { return xua_.c_str(); }
  const char* GetCachedMachineId();
  const char* GetCachedMacAddress();
  const char* GetUserID() const { return user_id_.c_str(); }
  const char* GetGuidStr() const { return guid_str_.c_str(); }
  const unsigned char* GetGuid(int* length) const;
  const char* GetWapiAddressDef() const { return wapi_address_def_.c_str(); }
  const char* GetCacheFilePath() const { return cache_file_path_utf8_.c_str(); }
  bool RefreshRuntimeInfo();

  // Operations used inside the runtime.
  bool LoadConfig();
  void LoadCache();
  void SaveCache();
  // True when the new XUA text differs from the stored one (and replaces it).
  bool BuildXua();
  void SetGuidStr(const std::vector<unsigned char>& guid);
  void UpdateRemoteIpList(int32_t login_ver, const std::vector<pc_local::IPListInfo>& list);
  bool GetRegeditGuidByTag(const std::string& user_id, std::vector<unsigned char>* guid);
  // Registry keys are paths in the registry store; null when the key can
  // neither be opened nor created.
  std::optional<std::wstring> GetAppRegRootKey();
  std::optional<std::wstring> GetAppSubRegKey(const std::string& name);
  bool GetReqGUIDValue(const std::optional<std::wstring>& key,
                       const std::string& name,
                       std::vector<unsigned char>* guid);
  bool GetReqStringValue(const std::optional<std::wstring>& key,
                         const std::string& name,
                         std::string* text);
  // |multi_string| selects the multi-string type, else the string type.
  bool SetReqStringValue(const std::optional<std::wstring>& key,
                         const std::string& name,
                         const std::string& text,
                         bool multi_string);
  bool GetReqDWORDValue(const std::optional<std::wstring>& key,
                        const std::string& name,
                        uint32_t* value);
  bool SetReqDWORDValue(const std::optional<std::wstring>& key,
                        const std::string& name,
                        uint32_t value);
  bool ReadIpListFromStr(const std::string& text);
  bool WriteIpListToStr(std::string* text) const;

  // The name of the registry value holding the cached IP list.
  std::string IpListValueName() const;

  const std::string& temp_dir_name() const { return temp_dir_name_; }
  const std::string& platform_name() const { return platform_name_; }
  const std::string& app_id() const { return app_id_; }
  const std::string& module_name() const { return module_name_; }
  const std::string& qnet_sdk_ver() const { return qnet_sdk_ver_; }
  const std::string& push_address_def() const { return push_address_def_; }
  int32_t push_reconnect_time_interval_s() const { return push_reconnect_time_interval_s_; }
  const std::string& statistics_token() const { return statistics_token_; }
  int32_t statistics_trigger_count() const { return statistics_trigger_count_; }
  int32_t statistics_trigger_interval_ms() const { return statistics_trigger_interval_ms_; }
  int32_t statistics_expires_days() const { return statistics_expires_days_; }
  const std::string& statistics_bizz_id() const { return statistics_bizz_id_; }
  const std::string& push_token() const { return push_token_; }
  const std::vector<pc_local::IPListInfo>& remote_ip_list() const { return remote_ip_list_; }
  int32_t orig_num() const { return orig_num_; }
  int32_t curr_num() const { return curr_num_; }
  uint8_t login_ver() const { return login_ver_; }
  const std::wstring& data_dir() const { return data_dir_; }
  const std::wstring& log_file_path() const { return log_file_path_; }

  // Tests: replace how the screen size and system version are taken, and
  // how the runtime's log is set up (given the application folder, UTF-8);
  // null restores the default. Reset returns to the state at start-up.
  void SetSystemInfoProviderForTesting(std::function<SystemInfo()> provider);
  void SetLogSetupForTesting(std::function<std::shared_ptr<LogManager>(const std::string&)> setup);
  void ResetForTesting();

 private:
  void ResetFields();

  std::wstring ini_path_;
  std::wstring data_dir_;
  std::wstring cache_file_path_;
  std::string cache_file_path_utf8_;
  std::wstring log_file_path_;
  std::string platform_name_;
  std::string app_id_;
  std::string temp_dir_name_;
  int64_t app_ver_code_ = 0;
  std::string app_ver_str_;
  int32_t app_build_no_ = 0;
  std::string app_ver_type_;
  int32_t screen_width_ = 0;
  int32_t screen_height_ = 0;
  std::string os_ver_;
  std::string module_name_;
  std::string qnet_sdk_ver_;
  std::string wapi_address_def_;
  std::string push_address_def_;
  int32_t push_reconnect_time_interval_s_ = 0;
  std::string statistics_token_;
  int32_t statistics_trigger_count_ = 0;
  int32_t statistics_trigger_interval_ms_ = 1800000;
  int32_t statistics_expires_days_ = 0;
  std::string statistics_bizz_id_;
  std::string xua_;
  std::vector<unsigned char> guid_;
  std::string guid_str_;
  std::string push_token_;
  std::vector<pc_local::IPListInfo> remote_ip_list_;
  int32_t orig_num_ = 0;
  int32_t curr_num_ = 0;
  uint8_t login_ver_ = 0;
  std::string user_id_;
  PFNUserIdChanged user_id_callback_ = nullptr;
  std::string mac_text_;
  std::string machine_id_;
  std::shared_ptr<LogManager> log_manager_;

  std::function<SystemInfo()> system_info_provider_;
  std::function<std::shared_ptr<LogManager>(const std::string&)> log_setup_;
};

}  // namespace common
}  // namespace qnet

#endif  // QNET_INTERNAL_QNET_CONFIG_H_
