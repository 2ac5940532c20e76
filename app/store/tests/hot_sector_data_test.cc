// The hot-sector tables read from the block folder: the groups and the
// history days once, while their tables are still empty.
#include "app/store/hot_sector_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Record(int32_t id, int32_t date, int32_t value) {
  std::string out;
  for (int32_t v : {id, date, value, value, value, value}) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k)
      out.push_back(static_cast<char>(u >> (8 * k) & 0xFF));
  }
  return out;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(HotSectorDataTest, TheBlockFolderIsReadWhileTheTablesAreEmpty) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/hot_sector_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  dir += "/";
  Write(dir + "HotSectorGroup.xml",
        "<HotSectorGroups><HotSectorGroup name=\"金融开放全球化\">"
        "<SubGroup name=\"金融开放-核心层\"><HotSector>800880301</HotSector></SubGroup>"
        "</HotSectorGroup></HotSectorGroups>");
  // Two days, the second one's record cut short: its whole records stay.
  Write(dir + "HotSector_PxChgRatio_His.dat",
        Record(100000001, 20241202, 1200) + Record(800880301, 20241203, -300) + "xyz");
  data_center::HotSectorData* store = data_center::HotSectorData::GetInstance();
  store->Clear();
  store->LoadFolderOnce(dir);
  ASSERT_EQ(store->sub_group_count(), 1u);
  ASSERT_EQ(store->Sectors("\xBD\xF0\xC8\xDA\xBF\xAA\xB7\xC5-\xBA\xCB\xD0\xC4\xB2\xE3").size(),
            1u);  // 金融开放-核心层
  ASSERT_EQ(store->history().size(), 2u);
  EXPECT_DOUBLE_EQ(store->history().at(20241203).front().values[3], -0.03);

  // Loaded tables are kept: a changed folder is not read again.
  Write(dir + "HotSectorGroup.xml", "<HotSectorGroups/>");
  Write(dir + "HotSector_PxChgRatio_His.dat", "");
  store->LoadFolderOnce(dir);
  EXPECT_EQ(store->sub_group_count(), 1u);
  EXPECT_EQ(store->history().size(), 2u);
  store->Clear();
  for (const char* name : {"HotSectorGroup.xml", "HotSector_PxChgRatio_His.dat"})
    std::remove((dir + name).c_str());
  std::remove(dir.c_str());
}

}  // namespace
