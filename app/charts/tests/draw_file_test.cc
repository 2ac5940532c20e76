// The drawing files: the golden round trip, the record rules over a
// malformed corpus, the key in the file name, saves that survive a kill at
// any moment or a read-only folder, and the save after each edit.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/draw_text.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/tests/drawing_test_util.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/clock.h"
#include "platform/winc/winc.h"

namespace {

using drawing_test::DataPath;
using drawing_test::DrawFixture;
using drawing_test::ReadBytes;
using drawing_test::TempDir;
using drawing_test::WriteBytes;

// A drawing file's content from its fields.
std::string Encode(const std::vector<std::wstring>& fields) {
  // Each field is closed by U+001E, the last one included, so the separator is a terminator. Each
  // LF gets a CR before it even when one is already there, so a field holding CR LF comes out as
  // CR CR LF.
  std::wstring text;
  for (const std::wstring& f : fields) {
    for (wchar_t c : f) {
      if (c == L'\n')
        text.push_back(L'\r');
      text.push_back(c);
    }
    text.push_back(0x1E);
  }
  return CFileKeep::EncodeFileText(text);
}

// The fields of one record: name, colour, width, type, count and points
// (key, price) of bars 10, 11, ... at prices 10.000000, 10.100000, ...
std::vector<std::wstring> Record(const std::wstring& name,
                                 int type,
                                 int points,
                                 const std::wstring& width = L"1") {
  // The tests below replace fields by index: 0 is the name, 1 the colour, 2 the width, 3 the type,
  // 4 the point count, 5 the first key and 6 the first price.
  std::vector<std::wstring> f = {name, L"255", width, std::to_wstring(type),
                                 std::to_wstring(points)};
  for (int i = 0; i < points; ++i) {
    // Keys are only counted up, not kept to a calendar: i = 20 gives 20240132. The case of 100
    // points expects such keys to load.
    f.push_back(std::to_wstring(20240112 + i));
    // Builds the price from whole numbers, so there is no rounding: i = 12 gives 10 + 1 = 11 and
    // the digit 2, hence 11.200000.
    f.push_back(std::to_wstring(10 + i / 10) + L"." + std::to_wstring(i % 10) + L"00000");
  }
  return f;
}

// Puts records end to end. Callers put a one-field part in front, which is the file's shape count;
// nothing here makes it agree with the records that follow, and several cases use that.
std::vector<std::wstring> Join(std::initializer_list<std::vector<std::wstring>> parts) {
  std::vector<std::wstring> all;
  for (const auto& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The types in the manager's own order, so one comparison checks which records were taken, how
// many and in what order.
std::vector<int> Types(const CDrawManager& m) {
  std::vector<int> types;
  for (const auto& s : m.shapes())
    types.push_back(s->type());
  return types;
}

// ---- The golden file ----

TEST(DrawFileTest, TheGoldenFileRoundTripsByteForByte) {
  ASSERT_TRUE(drawing_test::LoadSkin());
  const std::string golden = ReadBytes(DataPath("golden.draw"));
  ASSERT_GT(golden.size(), 100u);
  // The form of the file itself: the byte-order mark, U+001E separators and
  // a note's line break stored as CR LF.
  EXPECT_EQ("\xFF\xFE", golden.substr(0, 2));
  // The length is passed because the bytes contain zeros: a string built from the bare literal
  // would end at the first zero and the search would no longer look for whole 16-bit units.
  EXPECT_NE(std::string::npos, golden.find(std::string("\x1E\x00", 2)));
  EXPECT_NE(std::string::npos, golden.find(std::string("\r\x00\n\x00", 4)));

  TempDir dir;
  // The name has to match the key given to SetStock below: first argument, code and period joined
  // by underscores. The folder is set before the key because SetStock is what reads the file.
  WriteBytes(dir.File("1_600000_0.draw"), golden);
  DrawFixture f(drawing_test::GoldenSpec());
  f.manager().SetFolder(dir.wpath());
  f.manager().SetStock(1, L"600000", 0);
  const auto& shapes = f.manager().shapes();
  ASSERT_EQ(31u, shapes.size());
  // Reading a file is not an edit. If a load marked the drawings dirty, merely looking at a stock
  // would rewrite its file.
  EXPECT_FALSE(f.manager().dirty());

  // Every class of shape is there, with the file's values.
  std::set<DrawClass> classes;
  // Several types share one class, so the 31 shapes come down to 17 distinct classes in the set.
  for (const auto& s : shapes)
    classes.insert(ToolClass(s->type()));
  EXPECT_EQ(17u, classes.size());
  const auto* note = static_cast<const CDrawText*>(shapes[0].get());
  ASSERT_EQ(kToolText, note->type());
  EXPECT_EQ(L"量价背离\r\n注意风险", note->text());  // CR CR LF on disk.
  EXPECT_EQ(0x00FFFFu, note->color());
  EXPECT_EQ(20240104, note->point(0).key);
  EXPECT_DOUBLE_EQ(11.85, note->point(0).price);
  EXPECT_EQ(5, shapes[22]->count());  // The M/W pattern keeps its computed points.
  EXPECT_EQ(3, shapes[15]->width());  // The thick segment.

  // The load left the manager not dirty, so the flag is set by hand, as after an edit. The save
  // then has to rebuild the bytes from the shapes, which catches any change in number format,
  // field order or line breaks.
  f.manager().SetDirty();
  ASSERT_TRUE(f.manager().Save());
  EXPECT_EQ(golden, ReadBytes(dir.File("1_600000_0.draw")));
  // And through the content reader.
  ASSERT_TRUE(f.manager().LoadContent(golden));
  // Still 31 and not 62: LoadContent replaces the shapes in memory instead of adding to them.
  EXPECT_EQ(31u, f.manager().shapes().size());
}

// ---- The record rules ----

TEST(DrawFileTest, AMalformedCorpusLoadsItsGoodRecords) {
  // good_a (21) stands before a bad record and good_b (41) after it. When 41 is loaded, the reader
  // skipped exactly the fields of the bad record; one field too many or too few would make it read
  // good_b out of step.
  const auto good_a = Record(L"ot3_segment", 21, 2);
  const auto good_b = Record(L"ot7_rect", 41, 2);
  // Spoils one field of an otherwise good two-point line. Despite its name it also puts in numbers
  // that are merely out of range, such as colour 16777216, one above the 24-bit maximum.
  auto non_numeric = [&](size_t field, const std::wstring& value) {
    auto r = Record(L"ot3_line", 20, 2);
    r[field] = value;
    return r;
  };
  // A record of type 54 has one more field after its points, the text. The lengths used are
  // 10,239, which is taken, and 10,240, which is refused.
  auto text_record = [](size_t length) {
    auto r = Record(L"ot9_text", 54, 1);
    r.push_back(std::wstring(length, L'字'));
    return r;
  };
  std::vector<std::wstring> long_price = Record(L"ot3_line", 20, 2);
  // Field 6 is the first price; it becomes a 1 with 1,999 zeros, 2,000 characters in all.
  long_price[6] = L"1" + std::wstring(1999, L'0');
  std::vector<std::wstring> long_name = Record(std::wstring(2000, L'o'), 20, 2);
  // The name is unknown but type 54 still brings a text field. The reader has to go by the type to
  // skip that field as well, or the text would be taken for the name of the next record.
  std::vector<std::wstring> box_with_text = Record(L"ot1_box", 54, 2);
  box_with_text.push_back(L"a note of a tool without class");
  auto huge_count = Record(L"ot3_line", 20, 3);
  // Only three points follow this count. The reader has to stop where the fields end, and the
  // record is lost without harm to the one before it.
  huge_count[4] = L"1000000000";

  struct Case {
    const char* label;
    std::string content;
    std::vector<int> types;
  };
  // Three outcomes are tested. A record with a bad name, type, width, colour or point is skipped
  // and reading goes on. A count that is no number, or a negative one, ends the reading, since the
  // start of the next record can't be found without it. The shape count in front is an upper
  // limit: two records under a count of 1 give one shape, while one record under a count of 2 is
  // fine.
  const Case kCases[] = {
      {"unknown name between good records",
       Encode(Join({{L"4"}, good_a, Record(L"bogus", 20, 3), Record(L"ot1_box", 7, 2), good_b})),
       {21, 41}},
      {"a count of a billion with an early end", Encode(Join({{L"3"}, good_a, huge_count})), {21}},
      {"150 points",
       Encode(Join({{L"3"}, good_a, Record(L"ot9_polygonal", 59, 150), good_b})),
       {21, 41}},
      {"100 points are fine", Encode(Join({{L"1"}, Record(L"ot9_polygonal", 59, 100)})), {59}},
      {"a 2,000-unit number", Encode(Join({{L"2"}, long_price, good_b})), {41}},
      {"a 2,000-unit name", Encode(Join({{L"2"}, long_name, good_b})), {41}},
      {"a note of 10,239 characters", Encode(Join({{L"2"}, text_record(10239), good_b})), {54, 41}},
      {"a note of 10,240 characters", Encode(Join({{L"2"}, text_record(10240), good_b})), {41}},
      {"a note of a tool without class is skipped with its text",
       Encode(Join({{L"2"}, box_with_text, good_b})),
       {41}},
      {"a type the class does not draw",
       Encode(Join({{L"2"}, Record(L"ot3_line", 41, 2), good_b})),
       {41}},
      {"a type of the same class is taken",
       Encode(Join({{L"1"}, Record(L"ot3_line", 58, 2)})),
       {58}},
      {"width 0", Encode(Join({{L"2"}, Record(L"ot3_line", 20, 2, L"0"), good_b})), {41}},
      {"width 11", Encode(Join({{L"2"}, Record(L"ot3_line", 20, 2, L"11"), good_b})), {41}},
      {"width 10", Encode(Join({{L"1"}, Record(L"ot3_line", 20, 2, L"10")})), {20}},
      {"colour out of range", Encode(Join({{L"2"}, non_numeric(1, L"16777216"), good_b})), {41}},
      {"negative colour", Encode(Join({{L"2"}, non_numeric(1, L"-1"), good_b})), {41}},
      {"non-numeric colour", Encode(Join({{L"2"}, non_numeric(1, L"red"), good_b})), {41}},
      {"non-numeric width", Encode(Join({{L"2"}, non_numeric(2, L"1x"), good_b})), {41}},
      {"non-numeric type", Encode(Join({{L"2"}, non_numeric(3, L""), good_b})), {41}},
      {"fractional key", Encode(Join({{L"2"}, non_numeric(5, L"20240112.5"), good_b})), {41}},
      {"exponent price", Encode(Join({{L"2"}, non_numeric(6, L"1e5"), good_b})), {41}},
      {"infinite price", Encode(Join({{L"2"}, non_numeric(6, L"inf"), good_b})), {41}},
      {"price beyond any chart",
       Encode(Join({{L"2"}, non_numeric(6, L"10000000000000.0"), good_b})),
       {41}},
      {"non-numeric count ends the file",
       Encode(Join({{L"3"}, good_a, non_numeric(4, L"two"), good_b})),
       {21}},
      {"negative count ends the file",
       Encode(Join({{L"3"}, good_a, non_numeric(4, L"-1"), good_b})),
       {21}},
      {"the shape count says two, one record follows", Encode(Join({{L"2"}, good_a})), {21}},
      {"the shape count says one of two", Encode(Join({{L"1"}, good_a, good_b})), {21}},
      {"non-numeric shape count", Encode(Join({{L"x"}, good_a})), {}},
      {"empty file", "", {}},
      {"only the mark", "\xFF\xFE", {}},
      {"an odd trailing byte", Encode(Join({{L"1"}, good_a})) + "\x41", {21}},
      {"a lone surrogate", Encode(Join({{L"1"}, good_a})) + std::string("\x00\xD8", 2), {21}},
  };
  // One manager serves all cases, so a shape left over from the case before would show up in the
  // comparison. The result of LoadContent is not looked at, only the shapes it leaves.
  DrawFixture f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    f.manager().LoadContent(c.content);
    EXPECT_EQ(c.types, Types(f.manager()));
  }
}

TEST(DrawFileTest, ATruncatedFileLoadsTheRecordsBeforeTheCut) {
  ASSERT_TRUE(drawing_test::LoadSkin());
  const std::string golden = ReadBytes(DataPath("golden.draw"));
  DrawFixture whole_fixture(drawing_test::GoldenSpec());
  whole_fixture.manager().LoadContent(golden);
  const std::vector<int> whole = Types(whole_fixture.manager());
  DrawFixture f(drawing_test::GoldenSpec());
  size_t last_count = 0;
  // A step of 7 is odd, so the cuts fall inside 16-bit units as well as between them. The first
  // cut, at 0, is the empty file.
  for (size_t cut = 0; cut < golden.size(); cut += 7) {
    f.manager().LoadContent(golden.substr(0, cut));
    std::vector<int> types = Types(f.manager());
    // Has to come before std::equal, which reads as many elements of whole as types has and would
    // run past its end if types were longer.
    ASSERT_LE(types.size(), whole.size()) << cut;
    ASSERT_TRUE(std::equal(types.begin(), types.end(), whole.begin())) << cut;
    // More bytes may not give fewer shapes: a record once complete stays loaded however the next
    // one is cut.
    EXPECT_GE(types.size(), last_count) << cut;
    last_count = types.size();
  }
  // The last cut leaves off between 1 and 7 bytes, so the final record is incomplete and is
  // dropped instead of being loaded with a shortened last field.
  EXPECT_EQ(whole.size() - 1, last_count);  // Only the cut record is lost.
}

TEST(DrawFileTest, AFileTypeOfTheSameClassRebuildsTheShapeForIt) {
  // The name says horizontal line, the type vertical line: the shape is a
  // vertical line, free in y, and saves under its own name.
  DrawFixture f;
  f.manager().LoadContent(Encode(Join({{L"1"}, Record(L"ot1_hline", 10, 1)})));
  ASSERT_EQ(1u, f.manager().shapes().size());
  const CDrawBase& s = *f.manager().shapes()[0];
  EXPECT_EQ(10, s.type());
  // The type alone would read 10 even if the shape had been built from the name. The free
  // directions show that the shape's behaviour follows the type too.
  EXPECT_TRUE(s.free_y());
  EXPECT_FALSE(s.free_x());
}

// ---- Keys and file names ----

TEST(DrawFileTest, TheKeyNamesTheFileAndAKeyChangeSavesAndLoads) {
  // Declared before the fixture, so it is destroyed after it: the manager still saves dirty shapes
  // when it goes, and the folder has to exist then.
  TempDir dir;
  DrawFixture f;
  CDrawManager& m = f.manager();
  m.SetFolder(dir.wpath());
  m.SetStock(1, L"600000", 5);
  EXPECT_EQ(dir.wpath() + L"\\1_600000_5.draw", m.FilePath());
  f.Add(21, {{10, 10.0}, {20, 11.0}});
  m.SetDirty();
  m.SetStock(1, L"600000", 6);  // Writes ..._5, reads ..._6.
  EXPECT_TRUE(std::filesystem::exists(dir.File("1_600000_5.draw")));
  // Reading a key that has no file gives no shapes and leaves no empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("1_600000_6.draw")));
  EXPECT_TRUE(m.shapes().empty());
  m.SetStock(1, L"600000", 5);
  ASSERT_EQ(1u, m.shapes().size());

  // The same key again changes nothing: no save, no reload.
  m.shapes()[0]->set_width(4);
  m.SetStock(1, L"600000", 5);
  EXPECT_EQ(4, m.shapes()[0]->width());

  // Shanghai's index 000001 and Shenzhen's stock 000001 keep their own files.
  m.SetStock(1, L"000001", 0);
  f.Add(41, {{10, 10.0}, {20, 11.0}});
  m.SetDirty();
  m.SetStock(0, L"000001", 0);
  EXPECT_TRUE(m.shapes().empty());
  m.SetStock(1, L"000001", 0);
  EXPECT_EQ(1u, m.shapes().size());
  EXPECT_TRUE(std::filesystem::exists(dir.File("1_000001_0.draw")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("0_000001_0.draw")));
}

TEST(DrawFileTest, NoKeyNoFile) {
  DrawFixture f;
  EXPECT_FALSE(f.manager().Load());
  f.Add(21, {{10, 10.0}, {20, 11.0}});
  f.manager().SetDirty();
  EXPECT_FALSE(f.manager().Save());
  // Unlike a save that fails on a read-only folder, this one gets no retry: without a key there is
  // no file name, and trying again later would not change that.
  EXPECT_FALSE(f.manager().save_scheduled());  // Nothing could be written.
  f.manager().SetStock(1, L"600000", -1);
  EXPECT_FALSE(f.manager().Load());
}

TEST(DrawFileTest, OnlyLettersAndDigitsNameADrawingFile) {
  struct Case {
    const wchar_t* code;
    bool file;
  } cases[] = {
      {L"600000", true},
      {L"IF2403", true},
      {L"HSI", true},
      {L"", false},
      {L"../600000", false},
      {L"..", false},
      {L"a/b", false},
      {L"a\\b", false},
      {L"60 00", false},
      {L"60\u4e2d", false},
      {L"0123456789012345678901234567890123", false},  // longer than 32
  };
  TempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(c.file, CDrawManager::IsFileCode(c.code)) << sysapi::WideToUtf8(c.code);
    DrawFixture f;
    // Nothing here creates this folder, so a good save has to. It lies one level down so that a
    // code such as ../600000, if it were let through, would land inside the temporary folder,
    // where the count at the end finds it.
    f.manager().SetFolder(dir.wpath() + L"\\sub");
    f.manager().SetStock(1, c.code, 0);
    f.Add(21, {{10, 10.0}, {20, 11.0}});
    f.manager().SetDirty();
    // The static check and the save itself have to agree. A refused save leaves the shape in
    // memory, as the next line checks.
    EXPECT_EQ(c.file, f.manager().Save()) << sysapi::WideToUtf8(c.code);
    EXPECT_EQ(1u, f.manager().shapes().size()) << "kept in memory";
  }
  // Nothing landed beside the drawing folder: one file, of 600000 ... HSI.
  size_t files = 0;
  // Each fixture was destroyed with its round, so the count also covers what a manager writes at
  // destruction. Directories are left out; the three files belong to 600000, IF2403 and HSI.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(3u, files);
}

// ---- Crashes and failing disks ----

// The drawings "a" (two shapes) and "b" (five shapes) as a save writes them.
std::string SavedContent(const TempDir& dir, int shapes) {
  DrawFixture f;
  f.manager().SetFolder(dir.wpath());
  // The key is one that no other save in the test uses, content2 or content5 in market 9, so
  // making the samples does not touch the file that the killed child writes.
  f.manager().SetStock(9, L"content" + std::to_wstring(shapes), 0);
  for (int i = 0; i < shapes; ++i)
    f.Add(21, {{10 + i, 10.0}, {20 + i, 11.0 + i * 0.01}});
  f.manager().SetDirty();
  EXPECT_TRUE(f.manager().Save());
  // FilePath joins its parts with backslashes and has to be turned into a native path before the
  // file can be opened.
  return ReadBytes(CFileKeep::ToNativePath(f.manager().FilePath()));
}

TEST(DrawFileTest, AKilledSaverLeavesTheOldOrTheNewFile) {
  TempDir dir;
  const std::string a = SavedContent(dir, 2);
  const std::string b = SavedContent(dir, 5);
  ASSERT_NE(a, b);
  const std::filesystem::path target = dir.File("1_600000_5.draw");
  // The target holds a before the first round, so there is a whole file to find even when the
  // child dies before its first save.
  WriteBytes(target.string(), a);
  // The fixed seed repeats the same delays from run to run. They spread from 0 to 20 ms, so a kill
  // can hit the start of the child, a save or the time between two saves.
  std::mt19937 rng(20240102);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  int saw_a = 0;
  int saw_b = 0;
  for (int round = 0; round < 50; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child does not leave this block: the loop has no exit, so it can't run on into the
    // parent's checks. SIGKILL runs no destructors either, so no last save tidies up after it.
    if (child == 0) {
      // Saves b and a in turn until killed.
      DrawFixture f;
      f.manager().SetFolder(dir.wpath());
      f.manager().SetStock(1, L"600000", 5);
      for (int i = 0;; ++i) {
        // Round 0 saves b, round 1 saves a, and so on, so successive saves differ and a mixture of
        // the two would be seen.
        f.manager().LoadContent(i % 2 ? a : b);
        f.manager().SetDirty();
        f.manager().Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(child, SIGKILL);
    // kill only sends the signal. The wait below makes sure that the child is gone, and can't
    // write any more, before the file is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = ReadBytes(target.string());
    // Compares the whole content, so a file that is missing, empty, cut short or mixed fails,
    // whichever of the two saves was under way.
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    (now == a ? saw_a : saw_b)++;
    DrawFixture check;
    check.manager().LoadContent(now);
    EXPECT_EQ(now == a ? 2u : 5u, check.manager().shapes().size());
  }
  EXPECT_GT(saw_a + saw_b, 0);
}

// Runs |scenario| in a child without the right to write where the folder
// forbids it (as nobody when the tests run as root); its exit code is the
// number of the first failed step (0 when all passed).
int RunUnprivileged(const std::filesystem::path& folder, int (*scenario)(const std::string&)) {
  pid_t child = ::fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    // Root is not held back by a folder's permission bits, so as root the save would succeed and
    // the scenario would test nothing.
    if (::geteuid() == 0) {
      // The order matters: chown needs root, and the group has to be changed while the process is
      // still root. Owning the folder lets the child change its mode later, as the scenario does.
      if (::chown(folder.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
          ::setuid(65534) != 0)
        ::_exit(100);
    }
    ::_exit(scenario(folder.string()));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The codes are 0 for success, 1 to 6 for the step that failed, 100 to 102 for a setup call that
  // failed, -1 for no child and -2 for a child that a signal ended.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Reports through its return value because it runs in a forked child, where a failed expectation
// would not reach the parent's test result.
int ReadOnlyFolderScenario(const std::string& folder) {
  if (::chmod(folder.c_str(), 0555) != 0)
    return 101;
  DrawFixture f;
  CDrawManager& m = f.manager();
  m.SetFolder(sysapi::Utf8ToWide(folder));
  m.SetStock(1, L"600000", 5);
  f.Add(21, {{10, 10.0}, {20, 11.0}});
  f.Add(41, {{30, 10.0}, {40, 11.0}});
  m.SetDirty();
  if (m.Save())
    return 1;  // Nothing can be written here.
  if (!m.dirty() || m.shapes().size() != 2 || !m.save_scheduled())
    return 2;                   // The shapes stay, dirty, with a retry on its way.
  m.SetStock(1, L"600001", 5);  // The key change after the failed save.
  // The new key starts empty, while the shapes that could not be written are put aside under their
  // old key and counted as one unsaved drawing.
  if (!m.shapes().empty() || m.unsaved_count() != 1)
    return 3;
  m.SetStock(1, L"600000", 5);  // Back: nothing was lost.
  // The shapes come from memory, as no file was ever written. They are current again, so the
  // unsaved count falls to 0, and they stay dirty because they still have to be saved.
  if (m.shapes().size() != 2 || !m.dirty() || m.unsaved_count() != 0)
    return 4;
  // The key changes while the folder is still read-only, so the shapes are put aside once more.
  // With the folder opened first, the key change would have saved them and left nothing for the
  // retry.
  m.SetStock(1, L"600001", 5);
  if (::chmod(folder.c_str(), 0755) != 0)
    return 102;
  // Called directly, without waiting for a timer. It has to write the drawings put aside for
  // 600000 although 600001 is the current key.
  m.RunScheduledSave();  // The retry, now that the folder takes files.
  if (m.unsaved_count() != 0)
    return 5;
  // A second manager has none of the first one's memory, so the two shapes it shows can only come
  // from the file.
  DrawFixture check;
  check.manager().SetFolder(sysapi::Utf8ToWide(folder));
  check.manager().SetStock(1, L"600000", 5);
  if (check.manager().shapes().size() != 2)
    return 6;
  return 0;
}

TEST(DrawFileTest, ASaveIntoAReadOnlyFolderKeepsTheShapesAndTheKeyChangeLosesNothing) {
  TempDir dir;
  const std::filesystem::path folder = dir.File("Draw");
  std::filesystem::create_directories(folder);
  // The unprivileged child must reach the folder through the temporary one.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(0, RunUnprivileged(folder, &ReadOnlyFolderScenario));
}

// ---- The save after each edit ----

class SaveTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { winc::SetClock(&clock_); }
  // The clock is global and clock_ belongs to this fixture, so it has to be taken out again before
  // the fixture goes. The test's local variables are destroyed earlier, while the clock is still
  // in place.
  void TearDown() override { winc::SetClock(nullptr); }
  // Advancing the clock runs nothing by itself; a timer that has come due is delivered here. The
  // limit of 100 messages keeps a timer that fires again and again from hanging the test.
  void Pump() {
    MSG msg;
    for (int i = 0; i < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
      DispatchMessageW(&msg);
  }
  winc::ManualClock clock_;
};

TEST_F(SaveTimerTest, AnEditIsSavedAboutASecondLaterAndAFailedSaveIsRetried) {
  TempDir dir;
  DrawFixture f;
  CDrawManager& m = f.manager();
  m.SetFolder(dir.wpath());
  m.SetStock(1, L"600000", 5);
  int commits = 0;
  bool disk_full = true;
  // Takes the place of the step that writes the file: it counts the attempts and fails while
  // disk_full is set, then does the real atomic write. The flag is captured by reference, so
  // clearing it below is enough.
  m.keeper()->set_committer([&](const std::string& path, std::string_view bytes) {
    ++commits;
    return !disk_full && CFileKeep::CommitAtomically(path, bytes);
  });
  f.Add(21, {{10, 10.0}, {20, 11.0}});
  m.SetDirty();
  EXPECT_TRUE(m.save_scheduled());
  // Nothing is written at 900 ms and one attempt is made at 1,100 ms, so the test holds for a
  // delay of about a second without fixing the exact value.
  clock_.AdvanceMs(900);
  Pump();
  EXPECT_EQ(0, commits);
  clock_.AdvanceMs(200);
  Pump();
  EXPECT_EQ(1, commits);  // Failed: still dirty, retried.
  EXPECT_TRUE(m.dirty());
  EXPECT_TRUE(m.save_scheduled());
  disk_full = false;
  // The retry waits about as long as the first save did, and its success ends the schedule.
  clock_.AdvanceMs(1100);
  Pump();
  EXPECT_EQ(2, commits);
  EXPECT_FALSE(m.dirty());
  EXPECT_FALSE(m.save_scheduled());
  EXPECT_TRUE(std::filesystem::exists(dir.File("1_600000_5.draw")));
}

TEST(DrawManagerLifetimeTest, DestructionSaves) {
  TempDir dir;
  {
    DrawFixture f;
    f.manager().SetFolder(dir.wpath());
    f.manager().SetStock(1, L"600000", 5);
    f.Add(21, {{10, 10.0}, {20, 11.0}});
    // Neither Save nor the timer runs after this, so only the destructor at the end of the block
    // can write the file. The folder is declared outside the block and outlives it.
    f.manager().SetDirty();
  }
  DrawFixture f;
  f.manager().SetFolder(dir.wpath());
  f.manager().SetStock(1, L"600000", 5);
  EXPECT_EQ(1u, f.manager().shapes().size());
}

}  // namespace
