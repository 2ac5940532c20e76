#ifndef QNET_INTERNAL_ADDRESS_MANAGER_H_
#define QNET_INTERNAL_ADDRESS_MANAGER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Base {

// One server list handed to the address manager: the address type, its
// addresses and the servant names served there (may be empty). A plain
// record: no thread rules of its own.
struct IPListInfo {
  int8_t doublePrecision = -1;
  int32_t ip_type = 0;
  std::vector<std::string> ip_list;
  std::vector<std::string> servant_list;
};

}  // namespace Base

namespace qnet {
namespace wapi {

// Keeps the runtime's server address lists, by address type and by whether
// the addresses carry servant names. One process-wide object
// (GetInstance), constructed on first use and destroyed at exit.
// Any thread: the two maps are guarded by |lock_|.
class AddressManager {
 public:
  // One stored address.
  struct Address {
    int32_t type = 0;
    std::string address;
    int32_t fail_count = 0;
    bool with_servant = false;
    std::vector<std::string> servants;

    // "Address|type=..,address=<url form>,fail_count=..,with_servant=1|0,
    // servants={a,b,}" for the log.
    std::string ToString() const;
    // The address as a URL: empty stays empty, type 2 is unchanged, other
    // types get "https://" unless they name "http://" or "https://".
    std::string UrlForm() const;
  };
  using AddressList = std::vector<std::shared_ptr<Address>>;

  static AddressManager& GetInstance();

  AddressManager() = default;
  AddressManager(const AddressManager&) = delete;
  AddressManager& operator=(const AddressManager&) = delete;

  // Replaces, per entry, the list of the entry's type in the map chosen by
  // whether its servant list is empty; types not named keep their lists.
  // |local| only goes into the log line.
  void UpdateIpList(const std::vector<Base::IPListInfo>& entries, bool local);

  // A copy of the stored list of |type|; for tests.
  std::vector<Address> GetAddressesForTesting(int32_t type, bool with_servant) const;
  void ClearForTesting();

 private:
  mutable std::mutex lock_;
  std::map<int32_t, AddressList> without_servants_;  // Guarded by lock_.
  std::map<int32_t, AddressList> with_servants_;     // Guarded by lock_.
};

}  // namespace wapi
}  // namespace qnet

#endif  // QNET_INTERNAL_ADDRESS_MANAGER_H_
