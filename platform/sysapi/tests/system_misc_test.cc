/*
 * Checks the small system helpers for disk space, GUIDs, shell folders and network adapters
 * against the machine the tests run on. Expectations are therefore relations and fixed bits, not
 * absolute figures.
 */
#include <stdlib.h>

#include <set>
#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/disk.h"
#include "platform/sysapi/guid.h"
#include "platform/sysapi/network_adapters.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/shell_folders.h"

namespace sysapi {
namespace {

TEST(DiskSpaceTest, MissingPathsAskTheirNearestParent) {
  DiskSpace root;
  ASSERT_TRUE(GetDiskSpace("/", &root));
  EXPECT_GT(root.total_bytes, 0u);
  EXPECT_LE(root.free_bytes_available, root.total_free_bytes);
  DiskSpace deep;
  EXPECT_TRUE(GetDiskSpace("/tmp/no/such/folder/file.txt", &deep));
  EXPECT_GT(deep.total_bytes, 0u);
  DiskSpace cut;
  EXPECT_TRUE(GetDiskSpace("C:\\", &cut));  // The first three characters of a Windows path.
}

TEST(GuidTest, GuidsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    GUID g;
    ASSERT_TRUE(CreateGuid(&g));
    // The top four bits of Data3 hold version 4, and the top two bits of Data4[0] must be binary
    // 10, the standard variant.
    EXPECT_EQ(0x4000, g.Data3 & 0xF000);
    EXPECT_EQ(0x80, g.Data4[0] & 0xC0);
    seen.insert(std::string(reinterpret_cast<const char*>(&g), sizeof(g)));
  }
  EXPECT_EQ(64u, seen.size());
}

TEST(ShellFoldersTest, AppDataIsTheParentOfTheUserDataFolder) {
  // The trailing slash must not count as an empty last component: the parent is /tmp/vska-shell/,
  // again with a slash.
  setenv("VSKA_USER_DATA_DIR", "/tmp/vska-shell/VSKA-Control/", 1);
  std::string path;
  ASSERT_TRUE(GetSpecialFolderPath(CSIDL_APPDATA, false, &path));
  EXPECT_EQ("/tmp/vska-shell/", path);
  unsetenv("VSKA_USER_DATA_DIR");
  ASSERT_TRUE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, false, &path));
  EXPECT_EQ(LocalAppDataDir(), path);
  path = "unchanged";
  // An unknown folder number fails and leaves the output string alone.
  EXPECT_FALSE(GetSpecialFolderPath(0x7777, false, &path));
  EXPECT_EQ("unchanged", path);
}

TEST(NetworkAdaptersTest, LoopbackIsListedAndMarked) {
  std::vector<NetworkAdapter> adapters;
  ASSERT_TRUE(ListNetworkAdapters(&adapters));
  bool loopback = false;
  for (const NetworkAdapter& a : adapters)
    loopback = loopback || (a.loopback && a.name == "lo");
  EXPECT_TRUE(loopback);
}

}  // namespace
}  // namespace sysapi
