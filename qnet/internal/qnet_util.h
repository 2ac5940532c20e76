#ifndef QNET_INTERNAL_QNET_UTIL_H_
#define QNET_INTERNAL_QNET_UTIL_H_

// Free helpers of the network runtime: machine identity, the hardware
// address, address texts "host:port", Base64 and hexadecimal encoding, UTF-8
// conversions, formatting and paths. They keep no state of their own and may
// be called from any thread. None throws; failures are reported by the
// results and, where noted, one line in the runtime's log.

#include <string>

namespace qnet {
namespace util {

// Writes the first non-loopback Ethernet adapter's 6-byte hardware address
// as 12 upper-case hexadecimal digits and a NUL into |buffer| (at least 13
// bytes). Without such an adapter |buffer| is left unchanged.
void GetMacAddress(char* buffer);

// The system's machine identity (the GUID of the installation: Linux's
// machine-id, read from /etc/machine-id or /var/lib/dbus/machine-id) as a
// 36-character lower-case GUID text and a NUL in |buffer| (at least 37
// bytes). False, with |buffer| unchanged, when no valid id can be read.
bool GetVolumeId(char* buffer);

// The device id kept as the 16-byte binary value "device_id" under the
// application's registry key (created, with a new GUID, when missing or
// shorter than 16 bytes), written as a 36-character upper-case GUID text and
// a NUL into |buffer| (at least 37 bytes). 1 on success, 0 when the registry
// key cannot be opened or created.
int GetUUID(char* buffer);

// GetVolumeId's text, else GetUUID's, else empty.
std::string GetMachineId();
// GetMacAddress's text, or empty.
std::string GetMacText();

// RFC 4648 Base64 of |input| into |output| (replaced); true when the output
// is not empty, so an empty input gives false.
bool Base64Encode(const std::string& input, std::string& output);
// Two upper-case hexadecimal digits per byte, high half first.
std::string HexEncode(const std::string& bytes);

// Conversions of the text up to its first NUL.
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

// An empty path becomes "\"; a path ending in "\" or "/" is left alone; any
// other path gets "\" appended.
void EnsureTrailingBackslash(std::wstring& path);

// Splits "host:port" at every ":" and takes the first two pieces. False (and
// an error line) with fewer than two pieces or a port outside 0-65535;
// |host| and |port| are then unchanged. No check is made on the host; an
// empty port text reads as 0.
bool GetIpPortFromAddr(const std::string& addr, std::string& host, int& port);
// False for an empty text (error line); otherwise GetIpPortFromAddr's result.
bool IsAddrValid(const std::string& addr);

// printf-style formatting (the program's MSVC dialect) into a string; a null
// format or a failed formatting gives the empty string.
std::string FormatString(const char* format, ...);

// Tests point the machine-id source at their own file; an empty path returns
// to the system's files. Not thread-safe; call before the runtime starts.
void SetMachineIdPathForTesting(const std::string& path);

}  // namespace util
}  // namespace qnet

#endif  // QNET_INTERNAL_QNET_UTIL_H_
