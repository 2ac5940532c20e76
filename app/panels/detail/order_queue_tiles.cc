/*
 * Rebuilds one side's tiles from scratch on each call: it loads the tile layout once per order,
 * writes the volume and then applies the look that the order's mark selects.
 */
#include "app/panels/detail/order_queue_tiles.h"

#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace single_detail {

void FillOrderQueueTiles(DuiLib::CContainerUI* tiles,
                         DuiLib::CPaintManagerUI* manager,
                         const std::vector<data_center::structs::QueuedOrder>& orders,
                         bool sell) {
  if (!tiles)
    return;
  // The old tiles go even when |orders| is empty, so a side without a queue shows none.
  tiles->RemoveAll();
  const wchar_t* side_colour = sell ? L"#FF088D39" : L"#FFAC1B1B";
  for (const data_center::structs::QueuedOrder& order : orders) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* tile =
        builder.Create(L"panel_layout\\tileItem.xml", nullptr, nullptr, manager, nullptr);
    if (!tile)
      continue;
    // The container takes ownership only when Add succeeds; a refused tile is still ours to
    // delete.
    if (!tiles->Add(tile)) {
      delete tile;
      continue;
    }
    auto* box = static_cast<DuiLib::CContainerUI*>(tile->GetInterface(L"Container"));
    DuiLib::CControlUI* price = box ? box->FindSubControl(L"price") : nullptr;
    DuiLib::CControlUI* marker = box ? box->FindSubControl(L"delete") : nullptr;
    // A tile lacking either control stays in the container with its layout's own look, so the
    // later orders keep their places.
    if (!price || !marker)
      continue;
    price->SetText(sysapi::FormatW(L"%I64d", order.volume).c_str());
    switch (order.mark) {
      case 1:
        price->SetAttribute(L"textcolor", L"#FFA6A6A6");
        break;
      case 2:
        marker->SetAttribute(L"bkcolor", side_colour);
        marker->SetVisible(true);
        break;
      case 4:
        price->SetAttribute(L"bkcolor", side_colour);
        break;
      case 8:
        price->SetAttribute(L"textcolor", L"#FF9B752F");
        break;
      case 16:
        price->SetAttribute(L"bordersize", L"1");
        price->SetAttribute(L"bordercolor", side_colour);
        break;
      default:
        break;
    }
  }
}

}  // namespace single_detail
