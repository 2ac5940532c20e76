/*
 * Fills the tiles of a heat board from ranked blocks and then answers mouse events on them.
 * Rendering stores a block's code and market on its tile as user data and tag; the notification
 * handler and the hover search later read from the control, so neither needs the block list. Hover
 * search goes through a cache of tile pointers, while rendering and the legend look controls up by
 * name on each call.
 */
#include "app/panels/sector_tools/block_tiles.h"

#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace sector_tools {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kHoverBorder = 0xFFF4F636;

std::wstring ColourText(uint32_t argb) {
  // Gives eight hex digits with alpha first, so 0xFFF4F636 becomes "#FFF4F636".
  return sysapi::FormatW(L"#%08X", argb);
}

DuiLib::CControlUI* Tile(DuiLib::CPaintManagerUI* pm,
                         DuiLib::CControlUI* root,
                         const wchar_t* format,
                         int i) {
  return pm->FindSubControlByName(root, sysapi::FormatW(format, i).c_str());
}

}  // namespace

int RenderBlockTiles(DuiLib::CPaintManagerUI* pm,
                     DuiLib::CControlUI* root,
                     const wchar_t* format,
                     std::vector<data_wapi_signal::LeadingBlockItem>& blocks,
                     bool is_concept,
                     int indicator,
                     uint32_t (*colour)(double),
                     const DuiLib::CDelegateBase& on_notify) {
  if (!pm || !root)
    return 0;
  int drawn = 0;
  for (int i = 1; i <= kBoardTiles && static_cast<size_t>(i) <= blocks.size(); ++i) {
    data_wapi_signal::LeadingBlockItem& item = blocks[i - 1];
    DuiLib::CControlUI* slot = Tile(pm, root, format, i);
    if (!slot)
      continue;
    data_center::KeySearchStockInfo info;
    // A failed lookup stores an empty name, so a name from an earlier render cannot linger in the
    // item.
    item.auxText1 =
        quote_access::QuoteAccess().GetMarketCodeInfo(kBlockMarket, item.blockCode, &info)
            ? info.name
            : std::string();
    DuiLib::CControlUI* name = pm->FindSubControlByName(slot, L"name");
    DuiLib::CControlUI* value = pm->FindSubControlByName(slot, L"value");
    if (name && value) {
      name->SetText(sysapi::GbkToWide(item.auxText1).c_str());
      if (is_concept && indicator != 0)
        value->SetText(L"");
      else
        value->SetText(sysapi::FormatW(L"%d", item.blockHotValue).c_str());
      slot->SetUserData(sysapi::GbkToWide(item.blockCode).c_str());
      slot->SetTag(kBlockMarket);
      slot->OnNotify += on_notify;
    }
    const uint32_t bk = indicator == 0 ? colour(item.blockHotValue) : kWhite;
    // Read before SetBkColor below, which would otherwise make the two colours equal and skip the
    // repaint.
    const bool changed = slot->GetBkColor() != bk;
    slot->SetBkColor(bk);
    // Selected and hovered fills match the normal one, so the heat colour stays put and only the
    // border marks the tile under the mouse.
    slot->SetAttribute(L"selectedbkcolor", ColourText(bk).c_str());
    slot->SetAttribute(L"hoveredbkcolor", ColourText(bk).c_str());
    if (changed)
      slot->Invalidate();
    ++drawn;
  }
  return drawn;
}

bool IsSixDigitCode(const std::string& code) {
  if (code.size() != 6)
    return false;
  for (char c : code) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

void LogSkippedItems(const char* page, size_t skipped, size_t total) {
  // size_t may be wider than int, so both counts are cast to fit %d.
  fw::log::LogError("[%s] %d of %d answer items without a security code skipped", page,
                    static_cast<int>(skipped), static_cast<int>(total));
}

bool HandleTileNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  DuiLib::CControlUI* slot = msg->pSender;
  if (msg->sType == DUI_MSGTYPE_DBCLICK) {
    OpenSecurityDetail(static_cast<int16_t>(slot->GetTag()), slot->GetUserData().GetData());
  } else if (msg->sType == DUI_MSGTYPE_MOUSEENTER) {
    if (slot->GetBorderColor() != kHoverBorder)
      slot->SetBorderColor(kHoverBorder);
    slot->SetBorderSize(RECT{1, 1, 1, 1});
    slot->Invalidate();
  } else if (msg->sType == DUI_MSGTYPE_MOUSELEAVE) {
    // The border colour stays set; zero width is what hides it, and the next enter can skip
    // setting the colour.
    slot->SetBorderSize(RECT{0, 0, 0, 0});
    slot->Invalidate();
  }
  return true;
}

void WriteLegend(DuiLib::CPaintManagerUI* pm,
                 DuiLib::CControlUI* root,
                 const std::vector<std::pair<std::wstring, uint32_t>>& bands) {
  if (!pm || !root)
    return;
  int n = 1;
  for (const auto& [label, colour] : bands) {
    // n advances even when a label is missing, so the third band still goes to limit3_label.
    DuiLib::CControlUI* c = Tile(pm, root, L"limit%d_label", n++);
    if (!c)
      continue;
    c->SetText(label.c_str());
    if (c->GetBkColor() != colour) {
      c->SetBkColor(colour);
      c->Invalidate();
    }
  }
}

DuiLib::CControlUI* BoardTiles::Get(DuiLib::CPaintManagerUI* pm,
                                    DuiLib::CControlUI* root,
                                    bool is_concept,
                                    int i) {
  if (i < 1 || i > kBoardTiles)
    return nullptr;
  // The lookup runs once for both boards and remembers misses too: a tile absent on that first
  // call stays null, and later calls ignore pm and root. Use one object per page, and call it only
  // after the layout is built.
  if (!looked_up_) {
    for (int k = 1; k <= kBoardTiles; ++k) {
      tiles_[0][k - 1] = Tile(pm, root, kIndustryTile, k);
      tiles_[1][k - 1] = Tile(pm, root, kConceptTile, k);
    }
    looked_up_ = true;
  }
  return tiles_[is_concept ? 1 : 0][i - 1];
}

TileHit FindHoveredTile(DuiLib::CPaintManagerUI* pm,
                        DuiLib::CControlUI* root,
                        BoardTiles* tiles,
                        POINT pt,
                        size_t industry,
                        size_t concepts,
                        const std::wstring& hovered,
                        BlockHoverInfo* info) {
  if (!pm || !root)
    return TileHit::kNone;
  const struct {
    bool is_concept;
    size_t count;
  } kBoards[] = {{false, industry}, {true, concepts}};
  for (const auto& board : kBoards) {
    for (int i = 1; i <= kBoardTiles && static_cast<size_t>(i) <= board.count; ++i) {
      DuiLib::CControlUI* slot = tiles->Get(pm, root, board.is_concept, i);
      if (!slot || slot->GetUserData().IsEmpty())
        continue;
      const RECT rc = slot->GetPos();
      // PtInRect leaves out the right and bottom edges, so a point on the border of two adjoining
      // tiles hits just one.
      if (!::PtInRect(&rc, pt))
        continue;
      const std::wstring code = slot->GetUserData().GetData();
      // Blocks are told apart by code alone; info is left untouched here, so the caller's earlier
      // values stand.
      if (code == hovered)
        return TileHit::kSame;
      info->rect = rc;
      info->code = code;
      if (DuiLib::CControlUI* value = pm->FindSubControlByName(slot, L"value"))
        info->heat = value->GetText().GetData();
      return TileHit::kNew;
    }
  }
  return TileHit::kNone;
}

}  // namespace sector_tools
