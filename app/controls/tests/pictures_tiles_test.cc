// The tile layout wraps its tiles and posts a badge click's key that stays
// valid after the tiles are rebuilt; the carousel moves on its timer and
// takes dot clicks silently; the avatar draws its circle in a centred box.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include "app/controls/picture_controls_ui.h"
#include "app/controls/tests/layout_test_util.h"
#include "app/controls/tile_layouts_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

using layouts_test::LayoutScene;

// Copies the key of every "icon_btn_click" when it is delivered.
struct KeyCopier : DuiLib::INotifyUI {
  std::vector<std::wstring> keys;
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == DuiLib::kIconBtnClick)
      keys.emplace_back(reinterpret_cast<const wchar_t*>(msg.wParam));
  }
};

std::wstring TileSkin(int width) {
  return L"<HorizontalLayout><SelfadaptTileLayout name=\"tiles\" width=\"" +
         std::to_wstring(width) +
         L"\" itemheight=\"24\" itemcontenttextpadding=\"6\" itemrightpadding=\"8\" "
         L"itemiconwidth=\"12\""
         L" itemiconheight=\"12\" itembkcolor=\"#FF333333\" "
         L"itemtextcolor=\"#FFFFFFFF\"/></HorizontalLayout>";
}

std::vector<DuiLib::CSelfadaptTileLayoutUI::Item> Themes() {
  return {{L"k1", L"芯片"}, {L"k2", L"新能源"}, {L"k3", L"白酒"}};
}

int TilesIn(DuiLib::CContainerUI* row) {
  return row ? row->GetCount() : 0;
}

TEST(SelfadaptTileLayoutTest, TilesWrapAndANarrowLayoutGivesEachItsRow) {
  LayoutScene wide(600, 200, TileSkin(600));
  auto* tiles = wide.Get<DuiLib::CSelfadaptTileLayoutUI>(L"tiles");
  ASSERT_NE(tiles, nullptr);
  tiles->SetItems(Themes());
  ASSERT_EQ(tiles->GetCount(), 1);  // One row holds all three.
  EXPECT_EQ(TilesIn(static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(0))), 3);

  LayoutScene narrow(600, 200, TileSkin(10));
  auto* few = narrow.Get<DuiLib::CSelfadaptTileLayoutUI>(L"tiles");
  few->SetItems(Themes());
  // The first row stays empty and each tile gets a row of its own.
  ASSERT_EQ(few->GetCount(), 4);
  EXPECT_EQ(TilesIn(static_cast<DuiLib::CContainerUI*>(few->GetItemAt(0))), 0);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(TilesIn(static_cast<DuiLib::CContainerUI*>(few->GetItemAt(i))), 1);

  // A present key changes nothing (its text included); an absent removal
  // only lays out again.
  few->AddOrRemoveItem(L"k1", L"其他", true);
  ASSERT_EQ(few->GetItems().size(), 3u);
  EXPECT_EQ(few->GetItems()[0].second, L"芯片");
  few->AddOrRemoveItem(L"none", L"", false);
  EXPECT_EQ(few->GetItems().size(), 3u);
  few->AddOrRemoveItem(L"k2", L"", false);
  EXPECT_EQ(few->GetItems().size(), 2u);
  EXPECT_EQ(std::wstring(few->GetClass()), L"HSelfadaptTileLayoutUI");
}

// The key reaches the receiver after the click was processed, even when a
// layout run in between destroyed the button (the sanitizer build catches
// a read of the freed text).
TEST(SelfadaptTileLayoutTest, BadgeClickAfterARelayoutCarriesTheRightKey) {
  LayoutScene s(600, 200, TileSkin(600));
  auto* tiles = s.Get<DuiLib::CSelfadaptTileLayoutUI>(L"tiles");
  tiles->SetItems(Themes());
  KeyCopier copier;
  s.pm.AddNotifier(&copier);
  auto* row = static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(0));
  auto* second = static_cast<DuiLib::CContainerUI*>(row->GetItemAt(1));
  DuiLib::CControlUI* badge = second->FindSubControl(L"icon_btn");
  ASSERT_NE(badge, nullptr);
  const RECT r = badge->GetPos();
  const POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  s.Event(badge, DuiLib::UIEVENT_BUTTONDOWN, mid);
  s.Event(badge, DuiLib::UIEVENT_BUTTONUP, mid);
  EXPECT_TRUE(copier.keys.empty());  // Posted, not sent.
  tiles->SetPos(tiles->GetPos());    // Rebuilds every tile.
  s.pm.ProcessAsyncNotify();
  ASSERT_EQ(copier.keys.size(), 1u);
  EXPECT_EQ(copier.keys[0], L"k2");
  s.pm.RemoveNotifier(&copier);
}

TEST(PictureRotationTest, TimerDotsAndClicks) {
  LayoutScene s(200, 100,
                L"<PictureRotation name=\"p\" pointwidth=\"10\" pointheight=\"10\" pointspace=\"5\""
                L" pointtobottomspace=\"5\" timeinterval=\"3000\"/>");
  auto* p = s.Get<DuiLib::CPictureRotationUI>(L"p");
  ASSERT_NE(p, nullptr);
  p->SetPictures({L"a.png", L"b.png", L"c.png"});
  EXPECT_EQ(std::wstring(p->GetBkImage()), L"a.png");
  s.Render();
  ASSERT_EQ(p->GetDotRects().size(), 3u);
  // (200 - 2 * 5 - 3 * 10) / 2 = 80: dots at 80, 95 and 110, 85 from the top.
  EXPECT_EQ(p->GetDotRects()[0].left, 80);
  EXPECT_EQ(p->GetDotRects()[2].left, 110);
  EXPECT_EQ(p->GetDotRects()[0].top, 85);

  s.recorder.log.clear();
  s.Event(p, DuiLib::UIEVENT_BUTTONUP, POINT{112, 88});  // The third dot.
  EXPECT_EQ(p->GetCurrentIndex(), 2);
  EXPECT_EQ(s.recorder.Count(L"click"), 0u);
  s.Render();
  EXPECT_EQ(std::wstring(p->GetBkImage()), L"c.png");
  s.Event(p, DuiLib::UIEVENT_BUTTONUP, POINT{20, 20});
  ASSERT_EQ(s.recorder.Count(L"click"), 1u);
  EXPECT_EQ(s.recorder.log.back().wparam, 2u);

  s.Event(p, DuiLib::UIEVENT_TIMER, POINT{}, DuiLib::CPictureRotationUI::kTimerId);
  EXPECT_EQ(p->GetCurrentIndex(), 0);  // Wraps.
  s.Event(p, DuiLib::UIEVENT_MOUSEENTER, POINT{20, 20});
  s.Event(p, DuiLib::UIEVENT_TIMER, POINT{}, DuiLib::CPictureRotationUI::kTimerId);
  EXPECT_EQ(p->GetCurrentIndex(), 0);  // Paused.
  s.Event(p, DuiLib::UIEVENT_MOUSELEAVE, POINT{250, 20});
  s.Event(p, DuiLib::UIEVENT_TIMER, POINT{}, DuiLib::CPictureRotationUI::kTimerId);
  EXPECT_EQ(p->GetCurrentIndex(), 1);
}

TEST(PictureRotationTest, OnePictureHasNoDotClickAndEmptyStringsTakeNoDot) {
  LayoutScene s(
      200, 100,
      L"<PictureRotation name=\"p\" pointwidth=\"10\" pointheight=\"10\" pointspace=\"5\"/>");
  auto* p = s.Get<DuiLib::CPictureRotationUI>(L"p");
  p->SetPictures({L"only.png"});
  s.Render();
  ASSERT_EQ(p->GetDotRects().size(), 1u);
  const RECT dot = p->GetDotRects()[0];
  s.recorder.log.clear();
  s.Event(p, DuiLib::UIEVENT_BUTTONUP, POINT{dot.left + 1, dot.top + 1});
  EXPECT_EQ(s.recorder.Count(L"click"), 0u);
  s.Event(p, DuiLib::UIEVENT_BUTTONUP, POINT{5, 5});
  ASSERT_EQ(s.recorder.Count(L"click"), 1u);
  EXPECT_EQ(s.recorder.log.back().wparam, 0u);

  p->SetPictures({L"a.png", L"", L"c.png"});
  s.Render();
  ASSERT_EQ(p->GetDotRects().size(), 2u);
  // N = 3 still centres the row: (200 - 10 - 30) / 2 = 80.
  EXPECT_EQ(p->GetDotRects()[0].left, 80);
  EXPECT_EQ(p->GetDotRects()[1].left, 95);
}

TEST(HeadIconTest, CircleBoxRingAndInterfaces) {
  const std::string dir = std::filesystem::temp_directory_path().string() + "/head_icon_test_" +
                          std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/face.png";
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surf);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(surf, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surf);
  {
    LayoutScene s(
        100, 100,
        L"<HorizontalLayout height=\"60\"><HeadIcon name=\"h\" width=\"60\" bkimage=\"" +
            sysapi::Utf8ToWide(png) +
            L"\" pencolor=\" #FF00FF00\" penwidth=\"4\"/><HeadIcon name=\"small\" width=\"30\"/>"
            L"</HorizontalLayout>");
    auto* h = s.Get<DuiLib::CHeadIconUI>(L"h");
    ASSERT_NE(h, nullptr);
    const RECT box = h->CircleBox(h->GetPos());
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 50);
    auto* small = s.Get<DuiLib::CHeadIconUI>(L"small");
    const RECT sb = small->CircleBox(RECT{0, 0, 30, 30});
    EXPECT_EQ(sb.right - sb.left, 30);
    EXPECT_EQ(sb.bottom - sb.top, 30);
    s.Render();
    EXPECT_EQ(s.Color(30, 30), 0xFF0000u);  // The picture inside.
    EXPECT_EQ(s.Color(12, 12), 0x101216u);  // Box corner outside the circle.
    EXPECT_LE(charts_test::ColorDistance(s.Color(30, 11), 0x00FF00), 0x40);  // The ring.
    EXPECT_EQ(h->GetInterface(L"Button"), nullptr);
    EXPECT_EQ(h->GetInterface(L"Label"), nullptr);
    EXPECT_EQ(h->GetInterface(L"control"), h);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
