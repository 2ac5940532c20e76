#ifndef APP_WEBAPI_WAPI_SETTINGS_H_
#define APP_WEBAPI_WAPI_SETTINGS_H_

// The values the web API client shares with the server: the signing key of
// signed requests, the DES key of login secrets (standard base64 of 8
// bytes) and the client-type text "ts" of the token exchange. They come
// from the installation's configuration file config/wapi.ini, section
// [wapi], keys sign_key, des_key and client_type, and are never written to
// a log. The signing key and "ts" are not built into the program: a missing
// one leaves the operations that need it unable to send (they fail without
// a request). A missing DES key takes the key the client has shipped with;
// a DES key that does not decode to 8 bytes is refused (nothing is
// encrypted).
//
// A plain value; DataWapi keeps one copy under its lock.

#include <string>

namespace data_wapi {

struct WapiSecrets {
  std::string sign_key;
  std::string des_key;      // Base64 text of the 8 key bytes.
  std::string client_type;  // The "ts" of the token exchange.

  bool has_sign_key() const { return !sign_key.empty(); }
  bool has_des_key() const { return !des_key.empty(); }
  bool has_client_type() const { return !client_type.empty(); }
};

// The quote server's HTTP service, which the diagnosis page's support and
// resistance come from: config/wapi.ini, section [quote_service], keys
// scheme ("http" or "https") and port (1 to 65535). A missing or unusable
// value keeps its default (logged by name).
struct QuoteServiceSettings {
  std::wstring scheme = L"http";
  int port = 8080;
};
QuoteServiceSettings LoadQuoteServiceSettings(const std::wstring& path);

// The configuration file of an installation folder (ending in a separator).
std::wstring WapiSettingsPath(const std::wstring& install_dir);

// Reads |path|. Values that are missing (but the DES key, see above), or a
// DES key that does not decode to 8 bytes, stay empty; each problem is
// logged by name only.
WapiSecrets LoadWapiSecrets(const std::wstring& path);

}  // namespace data_wapi

#endif  // APP_WEBAPI_WAPI_SETTINGS_H_
