/*
 * Checks the text form of a single address and how updates replace the manager's address lists. A
 * list is picked by its type together with whether its entry names servants, so type 1 can hold
 * two separate lists. The update test runs several updates on one manager, and each step's
 * expected counts depend on the steps before it.
 */
#include "qnet/internal/address_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qnet {
namespace wapi {
namespace {

// Leaving out the servants gives an entry for the plain list of its type; naming at least one puts
// it in the servant list.
Base::IPListInfo Entry(int type,
                       std::vector<std::string> ips,
                       std::vector<std::string> servants = {}) {
  Base::IPListInfo entry;
  entry.ip_type = type;
  entry.ip_list = std::move(ips);
  entry.servant_list = std::move(servants);
  return entry;
}

TEST(AddressManagerTest, TextForm) {
  struct Case {
    const char* label;
    AddressManager::Address address;
    const char* text;
  };
  // The https prefix is expected for a non-empty type 1 address without a scheme, and not for type
  // 2. Each servant is followed by a comma, the last one too, hence "{s1,s2,}".
  const Case kCases[] = {
      {"no scheme gets https",
       {1, "api.example:443", 0, false, {}},
       "Address|type=1,address=https://api.example:443,fail_count=0,"
       "with_servant=0,servants={}"},
      {"type 2 unchanged",
       {2, "10.0.0.1:80", 0, false, {}},
       "Address|type=2,address=10.0.0.1:80,fail_count=0,with_servant=0,"
       "servants={}"},
      {"http kept",
       {3, "http://a", 0, true, {"s1", "s2"}},
       "Address|type=3,address=http://a,fail_count=0,with_servant=1,"
       "servants={s1,s2,}"},
      {"empty stays empty",
       {1, "", 0, false, {}},
       "Address|type=1,address=,fail_count=0,with_servant=0,servants={}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.text, c.address.ToString());
  }
}

TEST(AddressManagerTest, UpdateReplacesOnlyTheNamedLists) {
  AddressManager manager;
  manager.UpdateIpList({Entry(1, {"a:1", "b:2"}), Entry(2, {"c:3"}), Entry(1, {"s:1"}, {"hq"})},
                       true);
  ASSERT_EQ(2u, manager.GetAddressesForTesting(1, false).size());
  // The address is kept as given, in entry order and without a scheme.
  EXPECT_EQ("b:2", manager.GetAddressesForTesting(1, false)[1].address);
  EXPECT_EQ(0, manager.GetAddressesForTesting(1, false)[1].fail_count);
  ASSERT_EQ(1u, manager.GetAddressesForTesting(1, true).size());
  EXPECT_TRUE(manager.GetAddressesForTesting(1, true)[0].with_servant);
  EXPECT_EQ(std::vector<std::string>{"hq"}, manager.GetAddressesForTesting(1, true)[0].servants);

  // Only type 3 named: every other list stays.
  manager.UpdateIpList({Entry(3, {"d:4"})}, true);
  EXPECT_EQ(2u, manager.GetAddressesForTesting(1, false).size());
  EXPECT_EQ(1u, manager.GetAddressesForTesting(2, false).size());
  EXPECT_EQ(1u, manager.GetAddressesForTesting(3, false).size());

  // Two entries of one type and servant flag: the later wins; an entry
  // without addresses empties its list.
  manager.UpdateIpList({Entry(1, {"x:1"}), Entry(1, {"y:1", "z:1"}), Entry(2, {})}, false);
  ASSERT_EQ(2u, manager.GetAddressesForTesting(1, false).size());
  EXPECT_EQ("y:1", manager.GetAddressesForTesting(1, false)[0].address);
  EXPECT_TRUE(manager.GetAddressesForTesting(2, false).empty());
  // The last update named type 1 only without servants, so the "hq" list from the first update
  // must survive.
  EXPECT_EQ(1u, manager.GetAddressesForTesting(1, true).size());

  // An empty update changes nothing.
  manager.UpdateIpList({}, true);
  EXPECT_EQ(2u, manager.GetAddressesForTesting(1, false).size());
}

}  // namespace
}  // namespace wapi
}  // namespace qnet
