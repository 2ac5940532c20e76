// Documents written and read back, the absent cases, and the file's mode.
#include "platform/xmlkit/xml_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class XmlFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "xmlkit_test_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string dir_;
};

TEST_F(XmlFileTest, WrittenDocumentReadsBackWithItsDeclarationAndMode) {
  pugi::xml_document doc;
  xmlkit::NewDocument(&doc);
  pugi::xml_node root = doc.append_child("userdata");
  root.append_attribute("crt_user") = "77";
  root.append_child("name").text() = "张三 <&>";
  const std::string path = dir_ + "/custom.xml";
  ASSERT_TRUE(xmlkit::SaveFile(doc, path, 0600));

  const std::string text = xmlkit::ToText(doc);
  EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
  struct stat st {};
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  pugi::xml_document back;
  ASSERT_TRUE(xmlkit::LoadFile(path, &back));
  EXPECT_STREQ("77", back.child("userdata").attribute("crt_user").value());
  EXPECT_STREQ("张三 <&>", back.child("userdata").child("name").text().get());
}

TEST_F(XmlFileTest, MissingAndMalformedFilesAreAbsent) {
  struct Case {
    const char* name;
    const char* text;  // Null: no file.
    bool loads;
  } cases[] = {
      {"missing.xml", nullptr, false},
      {"cut.xml", "<?xml version=\"1.0\"?><userdata><useritem>", false},
      {"empty.xml", "", false},
      // Read as UTF-8 whatever the declaration says.
      {"gb.xml", "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<zxgdata version=\"版本\"/>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text != nullptr)
      Write(c.name, c.text);
    pugi::xml_document doc;
    doc.append_child("left");
    EXPECT_EQ(c.loads, xmlkit::LoadFile(dir_ + "/" + c.name, &doc));
    if (c.loads) {
      EXPECT_STREQ("版本", doc.child("zxgdata").attribute("version").value());
    } else {
      EXPECT_TRUE(doc.first_child().empty());
    }
  }
}

}  // namespace
