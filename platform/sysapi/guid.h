// GUIDs, like CoCreateGuid: random (version 4) values from the kernel's
// random source. Any thread.
#ifndef PLATFORM_SYSAPI_GUID_H_
#define PLATFORM_SYSAPI_GUID_H_

#include "platform/sysapi/win_types.h"

namespace sysapi {

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};

// False only when the random source fails; |*guid| is then unchanged.
[[nodiscard]] bool CreateGuid(GUID* guid);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_GUID_H_
