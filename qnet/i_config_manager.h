#ifndef QNET_I_CONFIG_MANAGER_H_
#define QNET_I_CONFIG_MANAGER_H_

#include <cstdint>

namespace qnet {

// Called when the user id changes; kept but not called by the runtime.
typedef void (*PFNUserIdChanged)(const char* new_uid, const char* old_uid);

// The runtime configuration as the program sees it: its settings, the
// identity it presents to servers (the XUA text, the GUID) and its cache.
// Texts are narrow UTF-8 and zero-terminated. Returned texts point into the
// configuration and stay valid until the field changes. The setters run
// during start-up on the thread that starts the network runtime.
class IConfigManager {
 public:
  // |base_folder|: the folder the application folder is made in;
  // |ini_path|: the profile (config\qnet.ini); |app_folder_name|: the
  // application folder, also the registry key name ("VSKA-Control").
  // False when a text is null or the profile does not exist.
  virtual bool Init(const char* base_folder, const char* ini_path, const char* app_folder_name) = 0;
  // |version_type| must not be null; a null |version_text| stores "V0.0.0".
  virtual bool SetAppVersion(int64_t version_code,
                             const char* version_text,
                             int32_t build_no,
                             const char* version_type) = 0;
  // A non-zero number replaces the stored one; zero keeps it.
  virtual bool SetChannelNum(int32_t orig_num, int32_t curr_num) = 0;
  virtual bool SetUserID(const char* user_id, PFNUserIdChanged callback) = 0;
  // Has no effect; true.
  virtual bool SetReserved(int32_t a, int32_t b, int32_t c) = 0;
  virtual const char* GetXua() = 0;
  virtual const char* GetCachedMachineId() = 0;
  virtual const char* GetCachedMacAddress() = 0;
  virtual const char* GetUserID() = 0;
  virtual const char* GetGuidStr() = 0;
  // The GUID bytes and their count in |*length|; null (and 0) when there is
  // no GUID, null for a null |length|.
  virtual const unsigned char* GetGuid(int* length) = 0;
  virtual const char* GetWapiAddressDef() = 0;
  virtual const char* GetCacheFilePath() = 0;
  // Rebuilds the XUA text, saves the cache when it changed and hands the
  // cached server lists to the address manager.
  virtual bool RefreshRuntimeInfo() = 0;

 protected:
  virtual ~IConfigManager() = default;
};

}  // namespace qnet

#endif  // QNET_I_CONFIG_MANAGER_H_
