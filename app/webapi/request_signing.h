#ifndef APP_WEBAPI_REQUEST_SIGNING_H_
#define APP_WEBAPI_REQUEST_SIGNING_H_

// Request signing and the encryption of login secrets.
//
// A signed request sends a parameter set as a query text followed by
// "&sign=" and the signature: the values of the set (each stored as
// "name=value") joined with "&" in byte order of the names, and the MD5 of
// that text followed by "&key=" and the signing key, in upper-case
// hexadecimal.
//
// Login secrets travel as DES (ECB, PKCS#7 padding) under an 8-byte key,
// base64 with "+", "=" and "/" replaced by ".", "_" and ",". OpenSSL 3 keeps
// DES in its "legacy" provider, which the default library context does not
// load: the cipher is fetched once from a private library context with the
// "legacy" and "default" providers, and checked against a known answer
// before its first use.
//
// Stateless functions; any thread.

#include <map>
#include <string>

namespace data_wapi {

// Parameter name -> "name=value"; ordered by the bytes of the names.
using SignParamMap = std::map<std::string, std::string>;

// The query text (GBK read as wide) and the signature (32 upper-case hex
// digits) of |params| under |sign_key|.
void SignQuery(const SignParamMap& params,
               const std::string& sign_key,
               std::wstring* sign,
               std::wstring* query);

// Adds the pair |name|=|value| to |params|.
void AddSignParam(SignParamMap* params, const std::string& name, const std::string& value);

// The DES encryption of |plain| (up to its first NUL) under the key given as
// base64 text, in the modified base64 form above. Empty when the key is not
// 8 bytes of base64 or the cipher cannot be used.
std::string DesEncryptText(const std::string& plain, const std::string& base64_key);

// The raw DES-ECB cipher text of |plain| under the 8 bytes |key|; false
// (|*cipher| cleared) when the cipher is unavailable or fails. The output
// holds plain.size() rounded up to the next multiple of 8 (a whole block of
// padding when it is already one).
bool DesEcbEncrypt(const std::string& plain, const std::string& key, std::string* cipher);

// True when DES-ECB could be fetched and gave the known answer; the first
// call runs the check and logs its outcome once.
bool DesAvailable();

}  // namespace data_wapi

#endif  // APP_WEBAPI_REQUEST_SIGNING_H_
