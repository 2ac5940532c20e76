/*
 * Reads the service address and the platform number from one ini file and keeps the configuration
 * modules by name, so later code can look them up with Find. Init has to run first: until then the
 * registry is empty and the getters return their defaults.
 */
#include "app/main/config_manager.h"

#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"

namespace gconfig {

bool ConfigOptStock::LoadLocal() {
  // A missing key gives 1, so the old logic stays on unless the file turns it off.
  const int value =
      static_cast<int>(sysapi::GetPrivateProfileIntW(L"optstock", L"old_logic", 1, ini_.c_str()));
  old_logic_ = value != 0;
  return true;
}

ConfigManager* ConfigManager::GetInstance() {
  static ConfigManager instance;
  return &instance;
}

bool ConfigManager::Init(const std::wstring& ini_path) {
  const std::wstring ini =
      ini_path.empty() ? miscutil::GetModuleDir() + L"config\\qnet.ini" : ini_path;
  wchar_t buffer[260] = {};
  sysapi::GetPrivateProfileStringW(L"config", L"url", L"", buffer, 260, ini.c_str());
  url_ = sysapi::WideToUtf8(buffer);
  platform_ =
      static_cast<int32_t>(sysapi::GetPrivateProfileIntW(L"config", L"platform", 0, ini.c_str()));
  query_prefix_ = url_ + "?";
  AddConfig("OptStock", std::make_shared<ConfigOptStock>(ini));
  return true;
}

bool ConfigManager::AddConfig(const std::string& name, std::shared_ptr<ConfigBase> module) {
  if (!module || name.empty())
    return false;
  // A second module under the same name replaces the first. The module is stored before it loads,
  // so a failed load is logged but Find still returns it and the result is still true.
  modules_[name] = module;
  if (!module->LoadLocal()) {
    fw::log::LogMessage(__FILE__, __LINE__, "gconfig::ConfigManager::AddConfig", 3).stream()
        << "loadlocal fail. module_name=" << name;
  }
  return true;
}

std::shared_ptr<ConfigBase> ConfigManager::Find(const std::string& name) const {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second;
}

}  // namespace gconfig
