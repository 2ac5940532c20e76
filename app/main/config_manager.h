#ifndef APP_MAIN_CONFIG_MANAGER_H_
#define APP_MAIN_CONFIG_MANAGER_H_

// gconfig::ConfigManager: the registry of the program's configuration
// modules. Init reads [config] "url" and "platform" of the installation's
// config\qnet.ini and registers the one module, OptStock, which loads its
// own setting ([optstock] "old_logic") from the same file. No module asks
// for a remote configuration, so nothing is fetched.
// Threads: UI thread (created and initialised during start-up).
// Ownership: a function-local static that lives to process exit.

#include <memory>
#include <string>
#include <unordered_map>

namespace Json {
class Value;
}

namespace gconfig {

class ConfigBase {
 public:
  virtual ~ConfigBase() = default;
  virtual bool LoadLocal() { return true; }
  virtual bool NeedRemote() { return false; }
  virtual bool OnRemoteConfig(const Json::Value& /*value*/) { return true; }
};

class ConfigOptStock : public ConfigBase {
 public:
  // |ini|: the qnet.ini path.
  explicit ConfigOptStock(std::wstring ini) : ini_(std::move(ini)) {}
  bool LoadLocal() override;
  bool old_logic() const { return old_logic_; }

 private:
  std::wstring ini_;
  bool old_logic_ = true;
};

class ConfigManager {
 public:
  static ConfigManager* GetInstance();

  // Always true. |ini| empty: the installation's config\qnet.ini.
  bool Init(const std::wstring& ini = std::wstring());
  void UnInit() {}
  bool AddConfig(const std::string& name, std::shared_ptr<ConfigBase> module);

  const std::string& url() const { return url_; }
  const std::string& query_prefix() const { return query_prefix_; }
  int32_t platform() const { return platform_; }
  std::shared_ptr<ConfigBase> Find(const std::string& name) const;

 private:
  std::string url_;
  std::string query_prefix_;
  int32_t platform_ = 0;
  std::unordered_map<std::string, std::shared_ptr<ConfigBase>> modules_;
};

}  // namespace gconfig

#endif  // APP_MAIN_CONFIG_MANAGER_H_
