// The heat boards the block trend and block index pages share: twenty
// industry and twenty concept tiles ("industry_block_info_%d",
// "concept_block_info_%d", each a container option with the labels "name"
// and "value"), the legend labels "limit%d_label" and the search for the
// tile under the mouse.
//
// UI thread only.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_TILES_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_TILES_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/webapi/juece_records.h"
#include "platform/duikit/delegate.h"
#include "platform/winc/winc.h"

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

// The tile under the mouse: its rectangle in client coordinates of the
// page's window (all -1 when built), the block code and the heat text.
struct BlockHoverInfo {
  RECT rect{-1, -1, -1, -1};
  std::wstring code;
  std::wstring heat;
};

namespace sector_tools {

inline constexpr int kBoardTiles = 20;
inline constexpr int16_t kBlockMarket = 8;
inline constexpr const wchar_t* kIndustryTile = L"industry_block_info_%d";
inline constexpr const wchar_t* kConceptTile = L"concept_block_info_%d";

// Writes the first twenty |blocks| into the tiles named by |format| under
// |root|: the block's name from the market store (stored into the item),
// its heat ("%d"; concept tiles show no number unless |indicator| is 0),
// the code as user data and market 8 as tag, |on_notify| on the tile. The
// three background colours become |colour|(heat) with indicator 0, white
// otherwise. Tiles beyond the items keep what they showed. Returns the
// tiles written.
int RenderBlockTiles(DuiLib::CPaintManagerUI* pm,
                     DuiLib::CControlUI* root,
                     const wchar_t* format,
                     std::vector<data_wapi_signal::LeadingBlockItem>& blocks,
                     bool is_concept,
                     int indicator,
                     uint32_t (*colour)(double),
                     const DuiLib::CDelegateBase& on_notify);

// The tile notifications: "dbclick" opens the tile's security, "mouseenter"
// draws the yellow border, "mouseleave" removes it. Always true.
bool HandleTileNotify(void* param);

// Writes |bands| (lowest first) into "limit1_label", "limit2_label", …:
// text and background colour.
void WriteLegend(DuiLib::CPaintManagerUI* pm,
                 DuiLib::CControlUI* root,
                 const std::vector<std::pair<std::wstring, uint32_t>>& bands);

// The items of an answer that name a security by a six-digit code; the
// others (a foreign id the decoder could not read, "--") are dropped with
// one error line naming |page|.
template <class Item>
std::vector<Item> UsableItems(const std::vector<Item>& items, const char* page);
// The board's blocks from an answer: the usable items replace |*blocks|,
// except when the answer had items and none was usable (a broken reply):
// then the board keeps what it shows and false comes back. An answer
// without items empties the board.
template <class Item>
bool TakeBoardItems(const std::vector<Item>& items, const char* page, std::vector<Item>* blocks);

bool IsSixDigitCode(const std::string& code);
void LogSkippedItems(const char* page, size_t skipped, size_t total);

template <class Item>
std::vector<Item> UsableItems(const std::vector<Item>& items, const char* page) {
  std::vector<Item> kept;
  kept.reserve(items.size());
  for (const Item& item : items) {
    if (IsSixDigitCode(item.blockCode))
      kept.push_back(item);
  }
  if (kept.size() != items.size())
    LogSkippedItems(page, items.size() - kept.size(), items.size());
  return kept;
}

template <class Item>
bool TakeBoardItems(const std::vector<Item>& items, const char* page, std::vector<Item>* blocks) {
  std::vector<Item> kept = UsableItems(items, page);
  if (kept.empty() && !items.empty())
    return false;
  *blocks = std::move(kept);
  return true;
}

// The forty tiles of a page, looked up by name on first use: the layout
// builds them with the page and they live as long as it, so a mouse move
// does not search the page's controls forty times.
class BoardTiles {
 public:
  // Tile |i| (1 ... 20) of the industry or the concept board; null when
  // the layout lacks it.
  DuiLib::CControlUI* Get(DuiLib::CPaintManagerUI* pm,
                          DuiLib::CControlUI* root,
                          bool is_concept,
                          int i);

 private:
  bool looked_up_ = false;
  DuiLib::CControlUI* tiles_[2][kBoardTiles] = {};
};

enum class TileHit { kNone, kSame, kNew };

// Finds the tile under |pt| among the first |industry| industry tiles and
// then the first |concept| concept tiles (tiles without a code skipped).
// kSame when it shows |hovered|; kNew fills |info| (rectangle, code, the
// "value" text).
TileHit FindHoveredTile(DuiLib::CPaintManagerUI* pm,
                        DuiLib::CControlUI* root,
                        BoardTiles* tiles,
                        POINT pt,
                        size_t industry,
                        size_t concepts,
                        const std::wstring& hovered,
                        BlockHoverInfo* info);

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_TILES_H_
