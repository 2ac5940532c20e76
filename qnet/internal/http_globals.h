// Process-wide state of the HTTP stack: libcurl's global initialisation, the
// share handle through which every transfer uses one DNS cache, the path of
// the certificate bundle and the request counter that numbers log lines.
// Any thread.
#ifndef QNET_INTERNAL_HTTP_GLOBALS_H_
#define QNET_INTERNAL_HTTP_GLOBALS_H_

#include <string>

typedef void CURLSH;
typedef void CURL;

namespace qnet::http {

// File name of the certificate bundle beside the program.
inline constexpr char kCertificateBundleName[] = "cacert.pem";

// On the first call initialises libcurl, creates the DNS share handle and
// finds the certificate bundle path; every call counts one request. Returns
// the bundle path: the running program's folder followed by "cacert.pem".
std::string InitHttpGlobals();

// The shared DNS cache; null before InitHttpGlobals.
CURLSH* HttpShareHandle();

// The current value of the request counter.
int CurrentRequestNumber();

// Sets the certificate options of |handle|: the bundle with |use_ca_file|
// when the bundle file can be read, else the system's certificate store.
void ApplyCertificateOptions(CURL* handle, bool use_ca_file);

// Replaces the system's certificate store by the certificates of the file
// |path| (tests and test stages stand a test authority in for the store;
// the environment variable VSKA_SYSTEM_CA_FILE does the same). An empty
// path goes back to the system's own store.
void SetSystemStorePath(const std::string& path);

// Connect time limit of requests into memory in milliseconds; 0 (the
// default) keeps libcurl's, within the request's total limit.
void SetConnectTimeoutMs(long ms);
long ConnectTimeoutMs();

// Restricts |handle| and its redirects to http and https, so a URL or a
// Location header cannot reach files or other protocols.
void ApplyProtocolOptions(CURL* handle);

// Replaces the bundle path (tests point it at a certificate authority made
// for them). An empty path goes back to the one beside the program.
void SetCertificateBundlePath(const std::string& path);

}  // namespace qnet::http

#endif  // QNET_INTERNAL_HTTP_GLOBALS_H_
