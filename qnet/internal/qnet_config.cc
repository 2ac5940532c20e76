#include "qnet/internal/qnet_config.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/registry.h"
#include "qnet/internal/address_manager.h"
#include "qnet/internal/qnet_util.h"
#include "qnet/qnet_log.h"

#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace qnet {
namespace common {

namespace {

#define CONFIG_NAME(method) "qnet::common::Configuration::" method

// Windows status numbers of the registry calls, for the log lines.
constexpr int kStatusNotFound = 2;      // ERROR_FILE_NOT_FOUND
constexpr int kStatusAccessDenied = 5;  // ERROR_ACCESS_DENIED
constexpr int kStatusMoreData = 234;    // ERROR_MORE_DATA

constexpr size_t kMaxValueBytes = 260;
constexpr int kProfileBufferSize = 260;

constexpr char kLastUid[] = "last_uid";
constexpr char kGuidValue[] = "qnet_guid";
constexpr char kXuaValue[] = "qnet_xua";
constexpr char kPushTokenValue[] = "qnet_push_token";
constexpr char kIpListValue[] = "qnet_iplist";
constexpr char kOrigChannelValue[] = "qnet_orig_channel_num";
constexpr char kCurrChannelValue[] = "qnet_curr_channel_num";
constexpr char kLoginVerValue[] = "qnet_login_ver";

// Creates one folder level; errors are not reported (the log file or the
// data folder are then simply missing).
void CreateFolder(const std::wstring& path) {
  std::string native = sysapi::NativePath(path);
  while (native.size() > 1 && native.back() == '/')
    native.pop_back();
  mkdir(native.c_str(), 0700);
}

bool FileExists(const std::wstring& path) {
  struct stat st;
  return stat(sysapi::NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Configuration::SystemInfo DefaultSystemInfo() {
  Configuration::SystemInfo info;
  info.screen_width = GetSystemMetrics(SM_CXSCREEN);
  info.screen_height = GetSystemMetrics(SM_CYSCREEN);
  // The kernel's version "major.minor.patch-..." stands for the Windows
  // major, minor and build numbers.
  int parts[3] = {0, 0, 0};
  struct utsname name;
  if (uname(&name) == 0) {
    const char* p = name.release;
    for (int i = 0; i < 3 && *p; ++i) {
      char* end = nullptr;
      long v = strtol(p, &end, 10);
      if (end == p)
        break;
      parts[i] = static_cast<int>(v);
      p = end;
      if (*p != '.')
        break;
      ++p;
    }
  }
  info.os_version =
      std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
  return info;
}

std::shared_ptr<LogManager> DefaultLogSetup(const std::string& app_folder) {
  return log::InitRuntimeLog(app_folder);
}

sysapi::RegistryStore* Store() {
  return sysapi::RegistryStore::GetInstance();
}

std::wstring Wide(const std::string& text) {
  return sysapi::Utf8ToWide(text);
}

// The byte size Windows reports for a value, for the log lines.
int ValueSize(const sysapi::RegValue& value) {
  switch (value.type) {
    case sysapi::RegType::kString:
      return static_cast<int>(sysapi::WideToUtf8(value.string).size());
    case sysapi::RegType::kMultiString: {
      size_t size = 0;
      for (const std::wstring& s : value.strings)
        size += sysapi::WideToUtf8(s).size() + 1;
      return static_cast<int>(size);
    }
    case sysapi::RegType::kDword:
      return 4;
    case sysapi::RegType::kBinary:
      return static_cast<int>(value.binary.size());
  }
  return 0;
}

}  // namespace

Configuration& Configuration::GetInstance() {
  static Configuration instance;
  return instance;
}

Configuration::Configuration() = default;
Configuration::~Configuration() = default;

void Configuration::ResetFields() {
  ini_path_.clear();
  data_dir_.clear();
  cache_file_path_.clear();
  cache_file_path_utf8_.clear();
  log_file_path_.clear();
  platform_name_.clear();
  app_id_.clear();
  temp_dir_name_.clear();
  app_ver_code_ = 0;
  app_ver_str_.clear();
  app_build_no_ = 0;
  app_ver_type_.clear();
  screen_width_ = 0;
  screen_height_ = 0;
  os_ver_.clear();
  module_name_.clear();
  qnet_sdk_ver_.clear();
  wapi_address_def_.clear();
  push_address_def_.clear();
  push_reconnect_time_interval_s_ = 0;
  statistics_token_.clear();
  statistics_trigger_count_ = 0;
  statistics_trigger_interval_ms_ = 1800000;
  statistics_expires_days_ = 0;
  statistics_bizz_id_.clear();
  xua_.clear();
  guid_.clear();
  guid_str_.clear();
  push_token_.clear();
  remote_ip_list_.clear();
  orig_num_ = 0;
  curr_num_ = 0;
  login_ver_ = 0;
  user_id_.clear();
  user_id_callback_ = nullptr;
  mac_text_.clear();
  machine_id_.clear();
  log_manager_.reset();
}

void Configuration::ResetForTesting() {
  ResetFields();
  system_info_provider_ = nullptr;
  log_setup_ = nullptr;
}

void Configuration::SetSystemInfoProviderForTesting(std::function<SystemInfo()> provider) {
  system_info_provider_ = std::move(provider);
}

void Configuration::SetLogSetupForTesting(
    std::function<std::shared_ptr<LogManager>(const std::string&)> setup) {
  log_setup_ = std::move(setup);
}

// --- IConfigManager operations ---------------------------------------------

bool Configuration::Init(const char* base_folder,
                         const char* ini_path,
                         const char* app_folder_name) {
  if (ini_path == nullptr || app_folder_name == nullptr)
    return false;
  ini_path_ = util::Utf8ToWide(ini_path);
  temp_dir_name_ = app_folder_name;
  if (!FileExists(ini_path_))
    return false;

  std::wstring app_dir = util::Utf8ToWide(base_folder ? base_folder : "");
  util::EnsureTrailingBackslash(app_dir);
  app_dir += util::Utf8ToWide(temp_dir_name_);
  util::EnsureTrailingBackslash(app_dir);
  // Folders are kept with "/" separators, the form of this platform.
  app_dir = sysapi::NormalizeSeparators(app_dir);
  CreateFolder(app_dir);
  std::wstring logs_dir = app_dir + L"logs/";
  CreateFolder(logs_dir);

  log_file_path_ = logs_dir + L"qnet.log";
  log_manager_ = log_setup_ ? log_setup_(sysapi::NativePath(app_dir))
                            : DefaultLogSetup(sysapi::NativePath(app_dir));

  LoadConfig();

  data_dir_ = app_dir + L"data/";
  CreateFolder(data_dir_);
  cache_file_path_ = data_dir_ + L"qnet.dat";
  cache_file_path_utf8_ = util::WideToUtf8(cache_file_path_);

  LoadCache();

  std::string last_uid;
  std::optional<std::wstring> root = GetAppRegRootKey();
  if (root && !GetReqStringValue(root, kLastUid, &last_uid))
    last_uid.clear();
  user_id_ = last_uid;
  QNET_LOG_INFO(CONFIG_NAME("Init"), "InitLastUid=%s", user_id_.c_str());

  std::vector<unsigned char> guid;
  if (GetRegeditGuidByTag(user_id_, &guid))
    guid_ = guid;
  SetGuidStr(guid_);
  QNET_LOG_INFO(CONFIG_NAME("Init"), "init guid=%s", guid_str_.c_str());
  return true;
}

bool Configuration::SetAppVersion(int64_t version_code,
                                  const char* version_text,
                                  int32_t build_no,
                                  const char* version_type) {
  app_ver_code_ = version_code;
  app_ver_str_ = version_text ? version_text : "V0.0.0";
  app_build_no_ = build_no;
  // The type must not be null; a null one is kept as empty rather than
  // crashing start-up.
  app_ver_type_ = version_type ? version_type : "";
  return true;
}

bool Configuration::SetChannelNum(int32_t orig_num, int32_t curr_num) {
  if (orig_num != 0)
    orig_num_ = orig_num;
  if (curr_num != 0)
    curr_num_ = curr_num;
  QNET_LOG_INFO(CONFIG_NAME("SetChannelNum"), "orig_num=%d, curr_num=%d", orig_num, curr_num);
  return true;
}

bool Configuration::SetUserID(const char* user_id, PFNUserIdChanged callback) {
  if (user_id == nullptr)
    return false;
  user_id_callback_ = callback;
  QNET_LOG_INFO(CONFIG_NAME("SetUserID"), "new_uid=%s, old_uid=%s", user_id, user_id_.c_str());
  if (user_id_ == user_id)
    return true;
  user_id_ = user_id;
  if (!user_id_.empty()) {
    std::optional<std::wstring> root = GetAppRegRootKey();
    if (root)
      SetReqStringValue(root, kLastUid, user_id_, false);
  }
  std::vector<unsigned char> guid;
  if (!GetRegeditGuidByTag(user_id_, &guid))
    guid.clear();
  guid_ = guid;
  SetGuidStr(guid_);
  try {
    SaveCache();
  } catch (const std::exception&) {
  }
  return true;
}

const char* Configuration::GetCachedMachineId() {
  if (machine_id_.empty())
    machine_id_ = util::GetMachineId();
  return machine_id_.c_str();
}

const char* Configuration::GetCachedMacAddress() {
  if (mac_text_.empty())
    mac_text_ = util::GetMacText();
  return mac_text_.c_str();
}

const unsigned char* Configuration::GetGuid(int* length) const {
  if (length == nullptr)
    return nullptr;
  if (guid_.empty()) {
    *length = 0;
    return nullptr;
  }
  *length = static_cast<int>(guid_.size());
  return guid_.data();
}

bool Configuration::RefreshRuntimeInfo() {
  if (BuildXua()) {
    try {
      SaveCache();
    } catch (const std::exception&) {
    }
  }
  UpdateRemoteIpList(login_ver_, remote_ip_list_);
  return true;
}

// --- Profile, cache and identity -------------------------------------------

bool Configuration::LoadConfig() {
  auto read = [this](const wchar_t* section, const wchar_t* key, const wchar_t* default_value) {
    wchar_t buffer[kProfileBufferSize] = {0};
    sysapi::GetPrivateProfileStringW(section, key, default_value, buffer, kProfileBufferSize,
                                     ini_path_.c_str());
    return util::WideToUtf8(buffer);
  };
  auto read_int = [this](const wchar_t* section, const wchar_t* key, int default_value) {
    return static_cast<int32_t>(
        sysapi::GetPrivateProfileIntW(section, key, default_value, ini_path_.c_str()));
  };
  platform_name_ = read(L"common", L"platform_name", L"WIN");
  app_id_ = read(L"common", L"app_id", L"");
  module_name_ = read(L"common", L"module_name", L"wren");
  qnet_sdk_ver_ = read(L"common", L"qnet_sdk_ver", L"1.0.1");
  wapi_address_def_ = read(L"wapi", L"address_def", L"");
  push_address_def_ = read(L"push", L"address_def", L"");
  push_reconnect_time_interval_s_ = read_int(L"push", L"reconnect_time_interval_s", 180);
  statistics_token_ = read(L"statistics", L"token", L"");
  statistics_trigger_count_ = read_int(L"statistics", L"trigger_count", 0);
  if (statistics_trigger_count_ < 1)
    statistics_trigger_count_ = 50;
  int32_t minutes = read_int(L"statistics", L"trigger_interval", 0);
  if (minutes < 1)
    minutes = 30;
  // Minutes beyond what 32-bit milliseconds hold are capped.
  statistics_trigger_interval_ms_ = minutes > INT32_MAX / 60000 ? INT32_MAX : minutes * 60000;
  statistics_expires_days_ = read_int(L"statistics", L"expires_days", 0);
  statistics_bizz_id_ = read(L"statistics", L"bizz_id", L"wren");

  SystemInfo info = system_info_provider_ ? system_info_provider_() : DefaultSystemInfo();
  screen_width_ = info.screen_width;
  screen_height_ = info.screen_height;
  os_ver_ = info.os_version;

  // The statistics token is a secret: the line only says whether it is set.
  QNET_LOG_INFO("[qnet::common::Configuration]" CONFIG_NAME("LoadConfig"),
                "platform_name_=%s, app_id_=%s, temp_dir_name_=%s, os_ver_=%s, "
                "module_name_=%s, qnet_sdk_ver_=%s, wapi_address_def_=%s, "
                "push_address_def_=%s, push_reconnect_time_interval_s_=%d, "
                "statistics_token_=%s, statistics_trigger_count_=%d, "
                "statistics_bizz_id_=%s, app_ver_code_=%I64d, app_ver_str_=%s, "
                "app_build_no_=%d, app_ver_type_=%s",
                platform_name_.c_str(), app_id_.c_str(), temp_dir_name_.c_str(), os_ver_.c_str(),
                module_name_.c_str(), qnet_sdk_ver_.c_str(), wapi_address_def_.c_str(),
                push_address_def_.c_str(), push_reconnect_time_interval_s_,
                statistics_token_.empty() ? "(not set)" : "(set)", statistics_trigger_count_,
                statistics_bizz_id_.c_str(), app_ver_code_, app_ver_str_.c_str(), app_build_no_,
                app_ver_type_.c_str());
  return true;
}

std::string Configuration::IpListValueName() const {
  return util::FormatString("%s_%s", kIpListValue, wapi_address_def_.c_str());
}

void Configuration::LoadCache() {
  try {
    std::optional<std::wstring> root = GetAppRegRootKey();
    if (root) {
      std::string text;
      if (GetReqStringValue(root, kXuaValue, &text))
        xua_ = text;
      if (GetReqStringValue(root, kPushTokenValue, &text))
        push_token_ = text;
      std::string ip_list;
      if (!GetReqStringValue(root, IpListValueName(), &ip_list))
        ip_list.clear();
      ReadIpListFromStr(ip_list);
      uint32_t value = 0;
      orig_num_ =
          GetReqDWORDValue(root, kOrigChannelValue, &value) ? static_cast<int32_t>(value) : 0;
      curr_num_ =
          GetReqDWORDValue(root, kCurrChannelValue, &value) ? static_cast<int32_t>(value) : 0;
      login_ver_ =
          GetReqDWORDValue(root, kLoginVerValue, &value) ? static_cast<uint8_t>(value & 0xFF) : 0;
    }
  } catch (const std::exception&) {
  }
  QNET_LOG_INFO(CONFIG_NAME("LoadCache"), "guid=%s", guid_str_.c_str());
}

void Configuration::SaveCache() {
  std::optional<std::wstring> root = GetAppRegRootKey();
  if (!root)
    return;
  SetReqStringValue(root, kXuaValue, xua_, true);
  SetReqStringValue(root, kPushTokenValue, push_token_, false);
  std::string ip_list;
  if (!WriteIpListToStr(&ip_list))
    ip_list.clear();
  SetReqStringValue(root, IpListValueName(), ip_list, true);
  SetReqDWORDValue(root, kOrigChannelValue, static_cast<uint32_t>(orig_num_));
  SetReqDWORDValue(root, kCurrChannelValue, static_cast<uint32_t>(curr_num_));
  SetReqDWORDValue(root, kLoginVerValue, login_ver_);
}

bool Configuration::BuildXua() {
  std::string xua;
  xua += "SN=" + platform_name_ + "_" + app_id_ + "&";
  xua += "VN=" + std::to_string(app_ver_code_) + "_" + app_ver_str_ + "_" +
         std::to_string(app_build_no_) + "_" + app_ver_type_ + "&";
  xua += "RL=" + std::to_string(screen_width_) + "_" + std::to_string(screen_height_) + "&";
  xua += "OS=" + os_ver_ + "&";
  xua += "CHID=" + std::to_string(orig_num_) + "_" + std::to_string(curr_num_) + "&";
  xua += "MN=" + module_name_ + "&";
  xua += "SDK=" + qnet_sdk_ver_ + "&";
  xua += "MO=&VC=&RV=";
  bool changed = xua != xua_;
  if (changed)
    xua_ = xua;
  log::WriteLog("Configuration", ("BuildXua|" + xua).c_str());
  return changed;
}

void Configuration::SetGuidStr(const std::vector<unsigned char>& guid) {
  if (guid.empty()) {
    guid_str_.clear();
    return;
  }
  std::string hex = util::HexEncode(std::string(guid.begin(), guid.end()));
  for (char& c : hex)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  guid_str_ = hex;
  log::WriteLog("Configuration", ("SetGuidStr|guid=" + guid_str_).c_str());
}

void Configuration::UpdateRemoteIpList(int32_t login_ver,
                                       const std::vector<pc_local::IPListInfo>& list) {
  QNET_LOG_INFO(CONFIG_NAME("UpdateRemoteIpList"), "login_ver=%d", login_ver);
  if (login_ver != kSupportedIpListVersion) {
    QNET_LOG_WARN(CONFIG_NAME("UpdateRemoteIpList"),
                  "ip list not support https, login_ver=%dcurr_ver=%d", login_ver,
                  kSupportedIpListVersion);
    return;
  }
  if (list.empty()) {
    QNET_LOG_WARN(CONFIG_NAME("UpdateRemoteIpList"), "ip list empty");
    return;
  }
  std::vector<Base::IPListInfo> entries;
  entries.reserve(list.size());
  for (const pc_local::IPListInfo& info : list) {
    Base::IPListInfo entry;
    entry.ip_type = info.ip_type;
    entry.ip_list = info.ip_list;
    entry.servant_list = info.servant_list;
    entries.push_back(std::move(entry));
  }
  wapi::AddressManager::GetInstance().UpdateIpList(entries, true);
}

bool Configuration::GetRegeditGuidByTag(const std::string& user_id,
                                        std::vector<unsigned char>* guid) {
  std::optional<std::wstring> key;
  if (!user_id.empty()) {
    key = GetAppSubRegKey(user_id);
  } else {
    QNET_LOG_INFO(CONFIG_NAME("GetRegeditGuidByTag"), "uid is empty");
    key = GetAppRegRootKey();
  }
  if (!key)
    return false;
  return GetReqGUIDValue(key, kGuidValue, guid);
}

// --- Registry ----------------------------------------------------------------

std::optional<std::wstring> Configuration::GetAppRegRootKey() {
  sysapi::RegistryStore* store = Store();
  const std::wstring software = kSoftwareKey;
  // "Software" always exists on Windows; a fresh store gets it made.
  if (!store->KeyExists(software) && !store->CreateKey(software)) {
    QNET_LOG_ERROR(CONFIG_NAME("GetAppRegRootKey"), "open regedit fail software, status=%d",
                   kStatusNotFound);
    return std::nullopt;
  }
  if (temp_dir_name_.empty()) {
    QNET_LOG_ERROR(CONFIG_NAME("GetAppRegRootKey"), "open regedit fail app, status=%d, app_tag=%s",
                   kStatusNotFound, temp_dir_name_.c_str());
    return std::nullopt;
  }
  std::wstring app_key = software + L"\\" + Wide(temp_dir_name_);
  if (!store->KeyExists(app_key)) {
    QNET_LOG_ERROR(CONFIG_NAME("GetAppRegRootKey"), "open regedit fail app, status=%d, app_tag=%s",
                   kStatusNotFound, temp_dir_name_.c_str());
    if (!store->CreateKey(app_key)) {
      QNET_LOG_ERROR(CONFIG_NAME("GetAppRegRootKey"),
                     "create regedit fail app, status=%d, app_tag=%s", kStatusAccessDenied,
                     temp_dir_name_.c_str());
      return std::nullopt;
    }
  }
  return app_key;
}

std::optional<std::wstring> Configuration::GetAppSubRegKey(const std::string& name) {
  if (name.empty())
    return std::nullopt;
  // A user id names one key below the application key; separators would
  // reach other keys.
  if (name.find_first_of("\\/") != std::string::npos) {
    QNET_LOG_ERROR(CONFIG_NAME("GetAppSubRegKey"), "invalid key name, app_tag=%s", name.c_str());
    return std::nullopt;
  }
  std::optional<std::wstring> root = GetAppRegRootKey();
  if (!root)
    return std::nullopt;
  std::wstring key = *root + L"\\" + Wide(name);
  sysapi::RegistryStore* store = Store();
  if (!store->KeyExists(key)) {
    QNET_LOG_ERROR(CONFIG_NAME("GetAppSubRegKey"), "open regedit fail app, status=%d, app_tag=%s",
                   kStatusNotFound, name.c_str());
    if (!store->CreateKey(key)) {
      QNET_LOG_ERROR(CONFIG_NAME("GetAppSubRegKey"),
                     "create regedit fail app, status=%d, app_tag=%s", kStatusAccessDenied,
                     name.c_str());
      return std::nullopt;
    }
  }
  return key;
}

bool Configuration::GetReqGUIDValue(const std::optional<std::wstring>& key,
                                    const std::string& name,
                                    std::vector<unsigned char>* guid) {
  if (!key || name.empty())
    return false;
  sysapi::RegValue value;
  if (!Store()->GetValue(*key, Wide(name), &value)) {
    QNET_LOG_ERROR(CONFIG_NAME("GetReqGUIDValue"), "query value fail, tag=%sstatus = %d",
                   name.c_str(), kStatusNotFound);
    return false;
  }
  int size = ValueSize(value);
  if (static_cast<size_t>(size) > kMaxValueBytes) {
    QNET_LOG_ERROR(CONFIG_NAME("GetReqGUIDValue"), "query value fail, tag=%sstatus = %d",
                   name.c_str(), kStatusMoreData);
    return false;
  }
  if (value.type != sysapi::RegType::kBinary || size != 16) {
    QNET_LOG_ERROR(CONFIG_NAME("GetReqGUIDValue"),
                   "type or len  not right. guid_type=%d, guid_len=%d",
                   static_cast<int>(value.type), size);
    return false;
  }
  guid->assign(value.binary.begin(), value.binary.end());
  QNET_LOG_INFO(CONFIG_NAME("GetReqGUIDValue"), "load regedit guid suc");
  return true;
}

bool Configuration::GetReqStringValue(const std::optional<std::wstring>& key,
                                      const std::string& name,
                                      std::string* text) {
  if (!key || name.empty())
    return false;
  sysapi::RegValue value;
  if (!Store()->GetValue(*key, Wide(name), &value)) {
    QNET_LOG_INFO(CONFIG_NAME("GetReqStringValue"), "query value length failed, tag=%sstatus = %d",
                  name.c_str(), kStatusNotFound);
    return false;
  }
  bool empty = false;
  switch (value.type) {
    case sysapi::RegType::kString:
      empty = value.string.empty();
      break;
    case sysapi::RegType::kMultiString:
      empty = value.strings.empty() || (value.strings.size() == 1 && value.strings[0].empty());
      break;
    case sysapi::RegType::kDword:
      break;
    case sysapi::RegType::kBinary:
      empty = value.binary.empty();
      break;
  }
  if (empty) {
    QNET_LOG_INFO(CONFIG_NAME("GetReqStringValue"), "query value length  = 0, tag=%s",
                  name.c_str());
    text->clear();
    return true;
  }
  if (value.type == sysapi::RegType::kString) {
    *text = util::WideToUtf8(value.string);
    return true;
  }
  if (value.type == sysapi::RegType::kMultiString) {
    *text = util::WideToUtf8(value.strings[0]);
    return true;
  }
  QNET_LOG_INFO(CONFIG_NAME("GetReqStringValue"), "type or len  not right. uid_type=%d, uid_len=%d",
                static_cast<int>(value.type), ValueSize(value));
  return false;
}

bool Configuration::SetReqStringValue(const std::optional<std::wstring>& key,
                                      const std::string& name,
                                      const std::string& text,
                                      bool multi_string) {
  if (!key || name.empty())
    return false;
  std::wstring wide = Wide(text);
  bool ok;
  if (multi_string) {
    std::vector<std::wstring> strings;
    if (!wide.empty())
      strings.push_back(wide);
    ok = Store()->SetMultiString(*key, Wide(name), strings);
  } else {
    ok = Store()->SetString(*key, Wide(name), wide);
  }
  if (!ok) {
    QNET_LOG_ERROR(CONFIG_NAME("SetReqStringValue"), "query value fail, tag=%sstatus = %d",
                   name.c_str(), kStatusAccessDenied);
  }
  return ok;
}

bool Configuration::GetReqDWORDValue(const std::optional<std::wstring>& key,
                                     const std::string& name,
                                     uint32_t* out) {
  if (!key || name.empty())
    return false;
  sysapi::RegValue value;
  if (!Store()->GetValue(*key, Wide(name), &value)) {
    QNET_LOG_INFO(CONFIG_NAME("GetReqDWORDValue"), "query value fail, tag=%sstatus = %d",
                  name.c_str(), kStatusNotFound);
    return false;
  }
  if (value.type != sysapi::RegType::kDword) {
    QNET_LOG_INFO(CONFIG_NAME("GetReqDWORDValue"),
                  "type or len  not right. uid_type=%d, uid_len=%d", static_cast<int>(value.type),
                  ValueSize(value));
    return false;
  }
  *out = value.dword;
  return true;
}

bool Configuration::SetReqDWORDValue(const std::optional<std::wstring>& key,
                                     const std::string& name,
                                     uint32_t value) {
  if (!key || name.empty())
    return false;
  if (!Store()->SetDword(*key, Wide(name), value)) {
    QNET_LOG_ERROR(CONFIG_NAME("SetReqDWORDValue"), "query value fail, tag=%sstatus = %d",
                   name.c_str(), kStatusAccessDenied);
    return false;
  }
  return true;
}

// --- IP-list text ------------------------------------------------------------

bool Configuration::ReadIpListFromStr(const std::string& text) {
  // The name carries the blank so that the line reads "... | json ...".
  static const char kName[] = CONFIG_NAME("ReadIpListFromStr ");
  Json::Value root;
  bool parsed = false;
  if (!text.empty()) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
      parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
      parsed = false;
    }
  }
  if (!parsed || !(root.isNull() || root.isArray()) || root.empty()) {
    QNET_LOG_ERROR(kName, " json parse fail, str=%s", text.c_str());
    return false;
  }
  auto texts_of = [](const Json::Value& node, std::vector<std::string>* out) {
    if (!(node.isNull() || node.isArray()))
      return;
    for (const Json::Value& item : node) {
      if (item.isNull() || item.isArray() || item.isObject())
        continue;
      std::string s = item.asString();
      if (!s.empty())
        out->push_back(s);
    }
  };
  remote_ip_list_.clear();
  for (const Json::Value& node : root) {
    if (node.isNull()) {
      QNET_LOG_ERROR(kName, " node is null, str=%s", text.c_str());
      break;
    }
    pc_local::IPListInfo entry;
    if (node.isObject()) {
      const Json::Value& type = node["ip_type"];
      if (type.isString())
        entry.ip_type = static_cast<int32_t>(atol(type.asCString()));
      texts_of(node["ip_list"], &entry.ip_list);
      texts_of(node["servant_list"], &entry.servant_list);
    }
    remote_ip_list_.push_back(std::move(entry));
  }
  return true;
}

bool Configuration::WriteIpListToStr(std::string* text) const {
  if (remote_ip_list_.empty())
    return false;
  Json::Value root(Json::arrayValue);
  for (const pc_local::IPListInfo& info : remote_ip_list_) {
    Json::Value node(Json::objectValue);
    if (!info.ip_list.empty()) {
      Json::Value& list = node["ip_list"];
      for (const std::string& s : info.ip_list)
        list.append(s);
    }
    node["ip_type"] = util::FormatString("%d", info.ip_type);
    if (!info.servant_list.empty()) {
      Json::Value& list = node["servant_list"];
      for (const std::string& s : info.servant_list)
        list.append(s);
    }
    root.append(node);
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  *text = Json::writeString(builder, root) + "\n";
  return true;
}

}  // namespace common
}  // namespace qnet
