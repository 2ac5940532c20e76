#include "platform/sysapi/network_adapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <algorithm>
#include <cerrno>

namespace sysapi {

bool ListNetworkAdapters(std::vector<NetworkAdapter>* adapters, int* errno_out) {
  struct ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    if (errno_out != nullptr)
      *errno_out = errno;
    return false;
  }
  std::vector<NetworkAdapter> out;
  for (struct ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_PACKET)
      continue;
    const auto* ll = reinterpret_cast<const struct sockaddr_ll*>(a->ifa_addr);
    NetworkAdapter adapter;
    adapter.name = a->ifa_name;
    adapter.index = static_cast<unsigned>(ll->sll_ifindex);
    adapter.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0 || ll->sll_hatype == ARPHRD_LOOPBACK;
    size_t len = std::min<size_t>(ll->sll_halen, sizeof(ll->sll_addr));
    adapter.hardware_address.assign(ll->sll_addr, ll->sll_addr + len);
    out.push_back(std::move(adapter));
  }
  ::freeifaddrs(list);
  std::stable_sort(out.begin(), out.end(), [](const NetworkAdapter& a, const NetworkAdapter& b) {
    return a.index < b.index;
  });
  *adapters = std::move(out);
  return true;
}

}  // namespace sysapi
