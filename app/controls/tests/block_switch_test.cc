// The block switch over block data written here (the store's sector file),
// with a pinyin source that spells the test's names, in headless kit
// windows with injected clicks.
#include "app/controls/block_switch_ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/store/block_file_data.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

using dialog_test::Pump;

// Seven blocks under Y, two under B, one under D, one the source cannot
// spell, in this file order; the concept category holds many lettered
// blocks for scrolling; the region category is empty.
const std::vector<std::pair<std::wstring, std::wstring>> kIndustry = {
    {L"880301", L"银行"},     {L"880302", L"白酒"},     {L"880303", L"有色金属"},
    {L"880304", L"医药商业"}, {L"880305", L"无法拼写"}, {L"880306", L"原材料"},
    {L"880307", L"电子"},     {L"880308", L"园林工程"}, {L"880309", L"保险"},
    {L"880310", L"饮料制造"}, {L"880311", L"运输设备"}};

std::map<std::wstring, std::wstring> Spellings() {
  return {{L"银行", L"YH"},       {L"白酒", L"BJ"},     {L"有色金属", L"YSJS"},
          {L"医药商业", L"YYSY"}, {L"原材料", L"YCL"},  {L"电子", L"DZ"},
          {L"园林工程", L"YLGC"}, {L"保险", L"BX BXB"}, {L"饮料制造", L"YLZZ"},
          {L"运输设备", L"YSSB"}, {L"无法拼写", L""}};
}

// The concept blocks "概念<letter><n>": the letter is the initial.
std::wstring SpellForTest(const std::wstring& name) {
  static const std::map<std::wstring, std::wstring> table = Spellings();
  auto it = table.find(name);
  if (it != table.end())
    return it->second;
  if (name.rfind(L"概念", 0) == 0 && name.size() > 2)
    return name.substr(2, 1) + L"GN";
  return L"";
}

class BlockData {
 public:
  BlockData() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<SecurityBlocks>";
    auto block = [&xml](const std::wstring& code, const std::wstring& name, const char* type) {
      xml += "<SecurityBlock BlockID=\"" + std::to_string(800000000 + std::stoi(code)) +
             "\" BlockName=\"" + sysapi::WideToGbk(name) + "\" BlockTypeName=\"" +
             sysapi::Utf8ToGbk(type) + "\"><Security>100600000</Security></SecurityBlock>";
    };
    for (const auto& [code, name] : kIndustry)
      block(code, name, "行业板块");
    int n = 0;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
      for (int i = 0; i < 3; ++i)
        block(std::to_wstring(881000 + n++), std::wstring(L"概念") + letter + std::to_wstring(i),
              "概念板块");
    }
    xml += "</SecurityBlocks>";
    std::ofstream(dir_.File("sector_SecuritySample.xml"), std::ios::binary) << xml;
    blocks_.SetCodeKnown([](int16_t, const std::string&) { return true; });
    const std::wstring cache = sysapi::Utf8ToWide(dir_.path() + "/");
    blocks_.SetDirs(cache, cache);
    loaded_ = blocks_.LoadData();
  }
  data_center::BlockFileData* blocks() { return &blocks_; }
  bool loaded() const { return loaded_; }

 private:
  dialog_test::TempDir dir_;
  data_center::BlockFileData blocks_;
  bool loaded_ = false;
};

class BlockSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    ASSERT_TRUE(data_.loaded());
    BlockSwitchModel::SetPinyinInitialsSource(&SpellForTest);
  }
  void TearDown() override {
    if (owner_ && ::IsWindow(owner_->GetHWND()))
      ::DestroyWindow(owner_->GetHWND());
    delete owner_;
    owner_ = nullptr;
    Pump();
    BlockSwitchModel::SetPinyinInitialsSource(nullptr);
  }

  // A window with a group of two tab options, the first a block switch of
  // |type| over the test's block data.
  CBlockSwitchOptionUI* Open(int type, const std::wstring& columns = L"menucolumns=\"3\"") {
    owner_ = new Owner(
        L"<Window size=\"600,500\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
        L"<VerticalLayout bkcolor=\"#FF101216\"><Control/><HorizontalLayout height=\"28\">"
        L"<BlockSwitchOption name=\"bs\" width=\"96\" group=\"tabs\" big_block_type=\"" +
        std::to_wstring(type) +
        L"\" text=\"行业\" trianglesize=\"16,28\" textbgsize=\"80,28\" "
        L"menuframesize=\"420,320\" menuitemsize=\"120,26\" menuitembtnsize=\"110,26\" " +
        columns +
        L"/><Option name=\"other\" width=\"80\" group=\"tabs\" text=\"其他\"/>"
        L"</HorizontalLayout></VerticalLayout></Window>");
    owner_->blocks = data_.blocks();
    if (!owner_->Create(nullptr, L"panel", WS_POPUP | WS_VISIBLE, 0, 100, 100, 600, 500))
      return nullptr;
    Pump();
    owner_->pm().UpdateLayout();
    return static_cast<CBlockSwitchOptionUI*>(owner_->pm().FindControl(L"bs"));
  }

  // The panel window: records every "selectchanged" of the options.
  class Owner : public dialog_test::OwnerWindow {
   public:
    using OwnerWindow::OwnerWindow;
    void InitWindow() override {
      auto* bs = static_cast<CBlockSwitchOptionUI*>(m_pm.FindControl(L"bs"));
      // The menu reads the test's block data instead of the market store's.
      bs->menu()->model() = BlockSwitchModel(blocks);
    }
    void Notify(DuiLib::TNotifyUI& msg) override {
      if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender) {
        Change c{msg.pSender->GetName().str(), msg.lParam, ""};
        if (msg.lParam == 1 && msg.wParam)
          c.code = reinterpret_cast<const char*>(msg.wParam);
        changes.push_back(c);
      }
      OwnerWindow::Notify(msg);
    }
    struct Change {
      std::wstring sender;
      LPARAM lparam;
      std::string code;
    };
    std::vector<Change> changes;
    data_center::BlockFileData* blocks = nullptr;
  };

  // The tile button of |name| in the open pop-up.
  static CBlockSwitchButtonUI* Tile(BlockSwitchMenu* menu, const std::wstring& name) {
    for (DuiLib::CControlUI* c : menu->GetPaintManager()->FindSubControlsByClass(
             menu->block_list(), L"BlockSwitchButtonUI")) {
      if (c->GetText().str() == name)
        return static_cast<CBlockSwitchButtonUI*>(c);
    }
    return nullptr;
  }
  static void ClickTile(BlockSwitchMenu* menu, const std::wstring& name) {
    menu->GetPaintManager()->UpdateLayout();
    CBlockSwitchButtonUI* tile = Tile(menu, name);
    ASSERT_NE(nullptr, tile);
    dialog_test::ClickAt(menu->GetHWND(), dialog_test::Center(tile));
    Pump();
  }
  void ClickOption(CBlockSwitchOptionUI* bs, bool on_triangle) {
    const RECT r = bs->GetPos();
    const POINT pt{on_triangle ? r.right - 6 : r.left + 20, (r.top + r.bottom) / 2};
    dialog_test::ClickAt(owner_->GetHWND(), pt);
    Pump();
  }

  BlockData data_;
  Owner* owner_ = nullptr;
};

TEST_F(BlockSwitchTest, TheModelGroupsByFirstInitialAndSkipsNamesWithoutOne) {
  BlockSwitchModel model(data_.blocks());
  EXPECT_EQ("", model.GetCategoryCode());
  ASSERT_TRUE(model.GetBlockDictMap(0));
  EXPECT_EQ("HYBK", model.GetCategoryCode());
  std::vector<std::wstring> keys;
  for (const auto& [key, blocks] : model.dict())
    keys.push_back(key);
  EXPECT_EQ((std::vector<std::wstring>{L"B", L"D", L"Y"}), keys);
  const std::vector<BlockSwitchModel::Block>& y = model.dict().at(L"Y");
  ASSERT_EQ(7u, y.size());
  EXPECT_EQ("880301", y.front().first);  // In the file's order.
  EXPECT_EQ(sysapi::Utf8ToGbk("运输设备"), y.back().second);
  EXPECT_EQ(2u, model.dict().at(L"B").size());
  size_t all = 0;
  for (const auto& entry : model.dict())
    all += entry.second.size();
  EXPECT_EQ(kIndustry.size() - 1, all);  // "无法拼写" has no initials.
  // The dictionary is not cleared by a second build.
  ASSERT_TRUE(model.GetBlockDictMap(0));
  EXPECT_EQ(14u, model.dict().at(L"Y").size());

  struct Case {
    int type;
    const char* code;
  };
  for (const Case& c : {Case{1, "CONCEPT"}, Case{2, "DYBK"}, Case{3, "CYBK"}, Case{7, ""}}) {
    SCOPED_TRACE(c.type);
    BlockSwitchModel other(data_.blocks());
    EXPECT_EQ(c.type == 1, other.GetBlockDictMap(c.type));
    EXPECT_EQ(c.code, other.GetCategoryCode());
  }
  // Without a pinyin source every name is left out.
  BlockSwitchModel::SetPinyinInitialsSource(nullptr);
  BlockSwitchModel unspelled(data_.blocks());
  EXPECT_TRUE(unspelled.GetBlockDictMap(0));
  EXPECT_TRUE(unspelled.dict().empty());
}

TEST_F(BlockSwitchTest, ClassNamesInterfacesAndAttributes) {
  CBlockSwitchOptionUI* bs = Open(0);
  ASSERT_NE(nullptr, bs);
  EXPECT_STREQ(L"BlockSwitchOptionUI", bs->GetClass());
  for (const wchar_t* name : {L"BlockSwitchOptionUI", L"Button", L"Label", L"Control"})
    EXPECT_NE(nullptr, bs->GetInterface(name)) << name;
  EXPECT_EQ(nullptr, bs->GetInterface(L"Option"));
  EXPECT_EQ(0, bs->big_block_type());
  EXPECT_EQ(3, bs->menu()->columns());
  EXPECT_EQ(420, bs->menu()->frame_size().cx);
  EXPECT_EQ(320, bs->menu()->frame_size().cy);
  EXPECT_EQ(L"行业", bs->GetText().str());  // Also given to the option itself.

  CBlockSwitchButtonUI button;
  CBlockSwitchListUI list;
  EXPECT_STREQ(L"BlockSwitchButtonUI", button.GetClass());
  EXPECT_STREQ(L"BlockSwitchListUI", list.GetClass());
  EXPECT_EQ(&button, button.GetInterface(L"BlockSwitchButtonUI"));
  EXPECT_NE(nullptr, button.GetInterface(L"Button"));
  EXPECT_EQ(nullptr, button.GetInterface(L"Option"));
  EXPECT_EQ(&list, list.GetInterface(L"BlockSwitchListUI"));
  EXPECT_NE(nullptr, list.GetInterface(L"List"));
  // A missing or non-positive column count counts as 1.
  for (int columns : {0, -2}) {
    BlockSwitchMenu menu;
    menu.set_columns(columns);
    EXPECT_EQ(1, menu.columns());
  }
}

TEST_F(BlockSwitchTest, TheFirstClickOpensThePopUpAboveWithoutSelecting) {
  CBlockSwitchOptionUI* bs = Open(0);
  ASSERT_NE(nullptr, bs);
  ClickOption(bs, false);
  EXPECT_FALSE(bs->IsSelected());
  ASSERT_TRUE(bs->menu_created());
  BlockSwitchMenu* menu = bs->menu();
  EXPECT_TRUE(::IsWindowVisible(menu->GetHWND()));
  EXPECT_TRUE(owner_->changes.empty());
  // Its bottom-left corner is the option's top-left corner.
  RECT rc;
  ::GetWindowRect(menu->GetHWND(), &rc);
  POINT corner{bs->GetPos().left, bs->GetPos().top};
  ::ClientToScreen(owner_->GetHWND(), &corner);
  EXPECT_EQ(corner.x, rc.left);
  EXPECT_EQ(corner.y, rc.bottom);
  EXPECT_EQ(420, rc.right - rc.left);
  EXPECT_EQ(320, rc.bottom - rc.top);
  wchar_t title[32] = {};
  ::GetWindowTextW(menu->GetHWND(), title, 32);
  EXPECT_STREQ(L"板块选择", title);

  // Rows in key order; a letter with 7 blocks in 3 columns is 3 lines high.
  DuiLib::CListUI* list = menu->block_list();
  ASSERT_EQ(3, list->GetCount());
  std::vector<std::wstring> letters;
  for (int i = 0; i < list->GetCount(); ++i)
    letters.push_back(menu->GetPaintManager()
                          ->FindSubControlByName(list->GetItemAt(i), L"dict_index")
                          ->GetText()
                          .str());
  EXPECT_EQ((std::vector<std::wstring>{L"B", L"D", L"Y"}), letters);
  EXPECT_EQ(32, list->GetItemAt(0)->GetFixedHeight());  // 2 blocks: one line
  EXPECT_EQ(32, list->GetItemAt(1)->GetFixedHeight());
  EXPECT_EQ(3 * 32, list->GetItemAt(2)->GetFixedHeight());
  CBlockSwitchButtonUI* bank = Tile(menu, L"银行");
  ASSERT_NE(nullptr, bank);
  EXPECT_EQ(L"880301", bank->GetUserData().str());
  EXPECT_EQ(110, bank->GetFixedWidth());
  EXPECT_EQ(26, bank->GetFixedHeight());
  EXPECT_EQ(nullptr, Tile(menu, L"无法拼写"));

  // Losing the focus hides it.
  ::SetFocus(owner_->GetHWND());
  Pump();
  EXPECT_FALSE(::IsWindowVisible(menu->GetHWND()));
}

TEST_F(BlockSwitchTest, ChoosingBlocksRenamesAndReselectsTheOption) {
  CBlockSwitchOptionUI* bs = Open(0);
  ASSERT_NE(nullptr, bs);
  ClickOption(bs, false);
  BlockSwitchMenu* menu = bs->menu();
  const DWORD normal = Tile(menu, L"银行")->GetBkColor();

  ClickTile(menu, L"银行");
  EXPECT_FALSE(::IsWindowVisible(menu->GetHWND()));
  EXPECT_TRUE(bs->IsSelected());
  EXPECT_EQ(L"银行", bs->GetText().str());
  EXPECT_EQ("880301", bs->block_code());
  EXPECT_EQ(0xFFEA2827u, Tile(menu, L"银行")->GetBkColor());  // Marked.
  // The panel hears the code with lParam 1 before the option's own change.
  ASSERT_EQ(2u, owner_->changes.size());
  EXPECT_EQ(1, owner_->changes[0].lparam);
  EXPECT_EQ("880301", owner_->changes[0].code);
  EXPECT_EQ(0, owner_->changes[1].lparam);
  EXPECT_EQ(L"bs", owner_->changes[1].sender);

  // The same block again from the triangle: the pop-up only hides.
  owner_->changes.clear();
  ClickOption(bs, true);
  ASSERT_TRUE(::IsWindowVisible(menu->GetHWND()));
  ClickTile(menu, L"银行");
  EXPECT_FALSE(::IsWindowVisible(menu->GetHWND()));
  EXPECT_TRUE(owner_->changes.empty());

  // Another block while selected: unselected, then selected with lParam 1.
  ClickOption(bs, true);
  ClickTile(menu, L"保险");
  EXPECT_EQ(L"保险", bs->GetText().str());
  EXPECT_TRUE(bs->IsSelected());
  EXPECT_EQ(normal, Tile(menu, L"银行")->GetBkColor());
  EXPECT_EQ(0xFFEA2827u, Tile(menu, L"保险")->GetBkColor());
  ASSERT_EQ(3u, owner_->changes.size());
  EXPECT_EQ(0, owner_->changes[0].lparam);  // unselected
  EXPECT_EQ(1, owner_->changes[1].lparam);
  EXPECT_EQ("880309", owner_->changes[1].code);
  EXPECT_EQ(0, owner_->changes[2].lparam);

  // The other tab of the group takes the selection away; a click on the
  // option's text selects it again with the chosen block.
  auto* other = static_cast<DuiLib::COptionUI*>(owner_->pm().FindControl(L"other"));
  dialog_test::ClickAt(owner_->GetHWND(), dialog_test::Center(other));
  Pump();
  EXPECT_TRUE(other->IsSelected());
  EXPECT_FALSE(bs->IsSelected());
  owner_->changes.clear();
  ClickOption(bs, false);
  EXPECT_TRUE(bs->IsSelected());
  EXPECT_FALSE(other->IsSelected());
  EXPECT_FALSE(::IsWindowVisible(menu->GetHWND()));
  ASSERT_FALSE(owner_->changes.empty());
  EXPECT_EQ(1, owner_->changes[0].lparam);
  EXPECT_EQ("880309", owner_->changes[0].code);
}

TEST_F(BlockSwitchTest, TheWheelScrollsThePopUpListByItsDelta) {
  CBlockSwitchOptionUI* bs = Open(1);  // 26 letters of concept blocks.
  ASSERT_NE(nullptr, bs);
  ClickOption(bs, false);
  BlockSwitchMenu* menu = bs->menu();
  menu->GetPaintManager()->UpdateLayout();
  DuiLib::CListUI* list = menu->block_list();
  ASSERT_EQ(26, list->GetCount());
  ASSERT_GT(list->GetScrollRange().cy, 240);
  EXPECT_EQ(0, list->GetScrollPos().cy);
  const HWND hwnd = menu->GetHWND();
  // A notch down (negative delta) moves 120 pixels down the content.
  EXPECT_EQ(0, ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0));
  EXPECT_EQ(120, list->GetScrollPos().cy);
  ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(240, list->GetScrollPos().cy);
  ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(120, list->GetScrollPos().cy);
  // The list itself leaves the wheel alone.
  DuiLib::TEventUI wheel;
  wheel.Type = DuiLib::UIEVENT_SCROLLWHEEL;
  wheel.pSender = list;
  wheel.wParam = MAKEWPARAM(1, 0);  // One line down.
  list->DoEvent(wheel);
  EXPECT_EQ(120, list->GetScrollPos().cy);
}

TEST_F(BlockSwitchTest, WithoutAColumnCountEachBlockTakesALine) {
  CBlockSwitchOptionUI* bs = Open(0, L"");
  ASSERT_NE(nullptr, bs);
  ClickOption(bs, false);
  DuiLib::CListUI* list = bs->menu()->block_list();
  ASSERT_EQ(3, list->GetCount());
  EXPECT_EQ(7 * 32, list->GetItemAt(2)->GetFixedHeight());
}

TEST_F(BlockSwitchTest, AnEmptyCategoryOpensAnEmptyPopUp) {
  dialog_test::ScopedLog log;
  CBlockSwitchOptionUI* bs = Open(2);
  ASSERT_NE(nullptr, bs);
  ClickOption(bs, false);
  ASSERT_TRUE(bs->menu_created());
  EXPECT_TRUE(::IsWindowVisible(bs->menu()->GetHWND()));
  EXPECT_EQ(0, bs->menu()->block_list()->GetCount());
  EXPECT_NE(std::string::npos,
            log.Text().find("BlockSwitchModel::GetBlockDictMap|load block info empty, type=2"));
}

// The pop-up and the option in the dark skin, written under the build
// folder for people to look at.
TEST_F(BlockSwitchTest, ThePopUpAndTheOptionRenderInTheDarkSkin) {
  CBlockSwitchOptionUI* bs = Open(0);
  ASSERT_NE(nullptr, bs);
  ClickOption(bs, false);
  ClickTile(bs->menu(), L"有色金属");
  ClickOption(bs, true);
  const std::filesystem::path dir =
      std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "dialogs";
  std::filesystem::create_directories(dir);
  for (auto [pm, file] : {std::pair{bs->menu()->GetPaintManager(), "block_switch_menu.png"},
                          std::pair{&owner_->pm(), "block_switch_option.png"}}) {
    pm->UpdateLayout();
    HBITMAP bmp = pm->RenderToBitmap();
    ASSERT_NE(nullptr, bmp);
    EXPECT_TRUE(gfx::WritePng(bmp, (dir / file).string()));
    DeleteObject(bmp);
  }
}

}  // namespace
