/*
 * Draws 16 random bytes from the kernel, stamps the version and variant bits, then assembles the
 * integer fields with the first byte as the most significant.
 */
#include "platform/sysapi/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace sysapi {

bool CreateGuid(GUID* guid) {
  unsigned char bytes[16];
  size_t done = 0;
  // getrandom can return fewer bytes than asked or be interrupted by a signal, so it is called
  // until all are filled.
  while (done < sizeof(bytes)) {
    ssize_t n = ::getrandom(bytes + done, sizeof(bytes) - done, 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // Version 4.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant.
  GUID g;
  g.Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | bytes[3];
  g.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  std::memcpy(g.Data4, bytes + 8, 8);
  *guid = g;
  return true;
}

}  // namespace sysapi
