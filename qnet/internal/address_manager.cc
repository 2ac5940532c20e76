#include "qnet/internal/address_manager.h"

#include "qnet/qnet_log.h"

namespace qnet {
namespace wapi {

namespace {

const char kUpdateName[] = "[qnet::wapi::AddressManager]UpdateIpList";

}  // namespace

std::string AddressManager::Address::UrlForm() const {
  if (address.empty() || type == 2)
    return address;
  if (address.find("http://") != std::string::npos ||
      address.find("https://") != std::string::npos) {
    return address;
  }
  return "https://" + address;
}

std::string AddressManager::Address::ToString() const {
  std::string text = "Address|type=" + std::to_string(type) + ",address=" + UrlForm() +
                     ",fail_count=" + std::to_string(fail_count) +
                     ",with_servant=" + (with_servant ? "1" : "0") + ",servants={";
  for (const std::string& servant : servants)
    text += servant + ",";
  text += "}";
  return text;
}

AddressManager& AddressManager::GetInstance() {
  static AddressManager instance;
  return instance;
}

void AddressManager::UpdateIpList(const std::vector<Base::IPListInfo>& entries, bool local) {
  QNET_LOG_INFO(kUpdateName, "local=%d, list_size=%d", local ? 1 : 0,
                static_cast<int>(entries.size()));
  if (entries.empty())
    return;
  std::lock_guard<std::mutex> hold(lock_);
  for (const Base::IPListInfo& entry : entries) {
    bool with_servant = !entry.servant_list.empty();
    AddressList& list = (with_servant ? with_servants_ : without_servants_)[entry.ip_type];
    list.clear();
    for (const std::string& text : entry.ip_list) {
      auto address = std::make_shared<Address>();
      address->type = entry.ip_type;
      address->address = text;
      address->fail_count = 0;
      address->with_servant = with_servant;
      address->servants = entry.servant_list;
      list.push_back(address);
      QNET_LOG_DEBUG(kUpdateName, "address=%s", address->ToString().c_str());
    }
  }
}

std::vector<AddressManager::Address> AddressManager::GetAddressesForTesting(
    int32_t type,
    bool with_servant) const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<Address> copy;
  const auto& map = with_servant ? with_servants_ : without_servants_;
  auto it = map.find(type);
  if (it != map.end()) {
    for (const auto& address : it->second)
      copy.push_back(*address);
  }
  return copy;
}

void AddressManager::ClearForTesting() {
  std::lock_guard<std::mutex> hold(lock_);
  without_servants_.clear();
  with_servants_.clear();
}

}  // namespace wapi
}  // namespace qnet
