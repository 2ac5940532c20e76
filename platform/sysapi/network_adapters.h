// The machine's network interfaces with their hardware addresses, in the
// system's interface order, like the adapter list of GetAdaptersAddresses.
// Any thread.
#ifndef PLATFORM_SYSAPI_NETWORK_ADAPTERS_H_
#define PLATFORM_SYSAPI_NETWORK_ADAPTERS_H_

#include <string>
#include <vector>

namespace sysapi {

struct NetworkAdapter {
  std::string name;
  unsigned index = 0;
  bool loopback = false;
  std::vector<unsigned char> hardware_address;  // Empty when it has none.
};

// False when the system cannot list its interfaces (|errno_out| gets the
// errno; may be null); |*adapters| is then unchanged.
[[nodiscard]] bool ListNetworkAdapters(std::vector<NetworkAdapter>* adapters,
                                       int* errno_out = nullptr);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_NETWORK_ADAPTERS_H_
