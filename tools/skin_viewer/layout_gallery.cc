/*
 * Looks up three controls by name and gives each its fixed sample content, skipping the ones the
 * layout lacks, so the count returned runs from 0 to 3.
 */
#include "tools/skin_viewer/layout_gallery.h"

#include "app/controls/date_time_ex_ui.h"
#include "app/controls/picture_controls_ui.h"
#include "app/controls/tile_layouts_ui.h"

namespace skin_viewer {

int FillLayoutGallery(DuiLib::CPaintManagerUI* pm) {
  int filled = 0;
  if (auto* c = static_cast<DuiLib::CPictureRotationUI*>(pm->FindControl(L"gallery_carousel"))) {
    // The first and third pictures are neighbouring cuts of one file, each 28 wide and 30 high: x
    // runs from 0 to 28 and from 28 to 56.
    c->SetPictures({L"file='util/pagetag_more.png' source='0,0,28,30'",
                    L"file='util/head_default.png'",
                    L"file='util/pagetag_more.png' source='28,0,56,30'"});
    ++filled;
  }
  if (auto* t = static_cast<DuiLib::CSelfadaptTileLayoutUI*>(pm->FindControl(L"gallery_tiles"))) {
    t->SetItems({{L"bk0001", L"芯片"},
                 {L"bk0002", L"新能源汽车"},
                 {L"bk0003", L"白酒"},
                 {L"bk0004", L"人工智能"},
                 {L"bk0005", L"光伏"},
                 {L"bk0006", L"创新药"},
                 {L"bk0007", L"半导体设备"}});
    ++filled;
  }
  if (auto* d = static_cast<DuiLib::CDateTimeExUI*>(pm->FindControl(L"gallery_date"))) {
    // Every past day can be chosen, weekends excepted.
    d->no_weekends = true;
    ++filled;
  }
  return filled;
}

}  // namespace skin_viewer
