// CTreeMapUI: a heat map of nested tiles. Each tile's area follows the
// magnitude of its item's value; leaves are filled with the item's colour
// and labelled with two texts, parent tiles carry a title band above their
// children. The tiles are laid out by SquarifyLayout on every paint. Layout
// tag "TreeMap".
//
// Notifications (sender the control): "selectchanged" (wParam = the address
// of the control's hovered rectangle) when the hovered tile changes;
// "click" (wParam = the hovered id) 150 ms after a button-up that no double
// click followed; "dbclick" (wParam = the hovered id) on a double click.
//
// The hovered tile is kept as an index into the control's own list of the
// leaves it drew, never as a reference into the owner's items, so replacing
// the items under a hover cannot make a click read a released tile.
//
// UI thread only.
#ifndef APP_CONTROLS_TREE_MAP_UI_H_
#define APP_CONTROLS_TREE_MAP_UI_H_

#include <memory>
#include <vector>

#include "platform/duikit/container_ui.h"

struct TreeMapItem {
  double value = 0;                   // The weight is its magnitude.
  DuiLib::CDuiString label;           // Second text of a leaf (lower half).
  DuiLib::CDuiString name;            // Title of a parent, first text of a leaf.
  DWORD color = 0;                    // Fill of a leaf.
  std::vector<TreeMapItem> children;  // A tile with children is a parent.
  RECT drawn_rect{0, 0, 0, 0};        // Written when the leaf is painted.
  int id = 0;                         // Sent with the notifications.
  DuiLib::CDuiString extra_text;      // Carried for the owner; not read.
};

// A laid-out tile: size, then position.
struct TreeMapRect {
  float w = 0, h = 0, x = 0, y = 0;
};

// One row of the squarified layout: its area, orientation (0: the tiles are
// stacked top to bottom, 1: side by side), its weights, the weight of this
// and every later row, and the next row. The first row owns the list.
struct TreeMapRow {
  float w = 0, h = 0, x = 0, y = 0;
  int orientation = 0;
  std::vector<float> weights;
  float remaining = 0;
  std::unique_ptr<TreeMapRow> next;
};

// One rectangle per weight, in weight order, laid out in |area| so that the
// tiles stay close to square. Weights that sum to 0 (or less) give no
// rectangles: there is nothing to share out.
std::vector<TreeMapRect> SquarifyLayout(const std::vector<float>& weights, const TreeMapRect& area);

class CTreeMapUI : public DuiLib::CContainerUI {
 public:
  static constexpr UINT kClickTimerId = 20001;
  static constexpr UINT kClickDelayMs = 150;

  CTreeMapUI();
  ~CTreeMapUI() override;

  LPCTSTR GetClass() const override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // The tiles; an owner that replaces them directly calls Invalidate (and
  // ClearHover), or uses SetItems, which does both.
  std::vector<TreeMapItem> items;
  void SetItems(std::vector<TreeMapItem> new_items);
  // Forgets the hovered tile, the last mouse point and the drawn leaves.
  void ClearHover();

  // The leaves of the last paint, in paint order, with their rectangles.
  const std::vector<TreeMapItem>& leaves() const { return leaves_; }
  // The hovered leaf (from the last paint), or null.
  const TreeMapItem* hovered_item() const;
  int hovered_id() const { return hovered_id_; }
  const RECT& hovered_rect() const { return hovered_rect_; }

 private:
  void DrawItems(HDC hDC, std::vector<TreeMapItem>& list, const RECT& area);
  void SendSelectChanged();

  int title_font_ = 1;
  int content_font_ = 1;
  POINT mouse_{-1, -1};
  int hovered_ = -1;  // Index into leaves_.
  RECT hovered_rect_{-1, -1, -1, -1};
  int hovered_id_ = 0;
  RECT notified_rect_{-1, -1, -1, -1};
  int notified_id_ = 0;
  std::vector<TreeMapItem> leaves_;
  bool hover_found_ = false;
};

#endif  // APP_CONTROLS_TREE_MAP_UI_H_
