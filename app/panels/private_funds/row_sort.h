// The sort machinery of the private-fund lists: every sortable list row
// keeps one sort value per cell (RowValueStore, keyed by the row control),
// each list keeps its RowSortState, and CompareRowsByColumn orders two rows
// by the column of the list sorted last.
//
// The order is CompareSortValues' total order (app/controls): rows without
// a value go last in both directions and rows that compare equal keep their
// order (the list's sort is stable), so mixed kinds never make the sort
// undefined.
//
// Each value's sort key, a text's GBK collation key included (the GBK code
// of each character, the order of base/text_collation.h), is made when the
// value is set, that is once per fill of the list, so sorts and comparisons
// compare ready keys.
//
// UI thread only. The store refers to rows it does not own: a list's rows
// leave the store (ForgetRows) before they are removed.
#ifndef APP_PANELS_PRIVATE_FUNDS_ROW_SORT_H_
#define APP_PANELS_PRIVATE_FUNDS_ROW_SORT_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/item_variant_map.h"
#include "platform/duikit/control_ui.h"

namespace DuiLib {
class CContainerUI;
class CListUI;
class CControlUI;
}  // namespace DuiLib

namespace private_funds {

struct RowSortState {
  int column = -1;         // Header index last sorted by; -1 before the first click.
  bool ascending = false;  // The first sort puts larger values first.
};

// A cell's place in the sort order (SortKey's rank and number, a text's
// collation key), made when the cell's value was set.
struct CellSortKey {
  uint8_t rank = kSortKeyMissing;
  double number = 0;
  const std::u32string* collation = nullptr;  // For a text (rank 0) only.
};

// The sort values of the rows of one panel's lists.
class RowValueStore {
 public:
  // Stores |value| and its sort key (a text's collation key included).
  void Set(const DuiLib::CControlUI* row, int32_t cell, const SortValue& value);
  // Null when the row holds no value under |cell|.
  const SortValue* Get(const DuiLib::CControlUI* row, int32_t cell) const;
  // The sort key of the value under |cell|, rank kSortKeyMissing without
  // one. The collation key stays valid until the row's values are set again
  // or the row is forgotten.
  CellSortKey SortKeyOf(const DuiLib::CControlUI* row, int32_t cell) const;
  // Forgets the values of every row of |list| (before the rows go).
  void ForgetRows(DuiLib::CListUI* list);
  // Forgets the values of one row (before it goes).
  void Forget(const DuiLib::CControlUI* row);
  // ForgetRows, then removes the rows.
  void ClearList(DuiLib::CListUI* list);
  size_t size() const { return rows_.size(); }

 private:
  static constexpr uint16_t kNoText = 0xFFFF;
  struct CellKey {
    double number = 0;
    int32_t cell = 0;
    uint16_t text = kNoText;  // The collation key's index in RowValues::texts.
    uint8_t rank = kSortKeyMissing;
  };
  struct RowValues {
    const DuiLib::CControlUI* row = nullptr;
    ItemVariantMap values;
    std::vector<CellKey> keys;          // By cell, ascending.
    std::vector<std::u32string> texts;  // Collation keys of the text cells.
  };
  // A place of the index: a row, where its values are in |rows_| and its
  // cells' keys (what a sort reads); an empty place has no row.
  struct Slot {
    const DuiLib::CControlUI* row = nullptr;
    const CellKey* keys = nullptr;
    uint32_t key_count = 0;
    uint32_t at = 0;
  };

  size_t Home(const DuiLib::CControlUI* row) const;
  // The place holding |row|, else the empty place where it would go.
  size_t SlotOf(const DuiLib::CControlUI* row) const;
  // The place of |row|, made (with empty values) when missing.
  size_t Insert(const DuiLib::CControlUI* row);
  void Grow();

  // The rows' values side by side; the index finds a row with one probe or
  // a few (open addressing, linear probing, at most half full) and holds
  // where its keys are, so a sort reads the index and the keys only. Moving
  // a RowValues keeps its map's nodes and its vectors' buffers where they
  // are, so the pointers handed out and held stay valid.
  std::vector<RowValues> rows_;
  std::vector<Slot> slots_;  // A power of two long, or empty.
  int shift_ = 64;           // 64 - log2(slots_.size()).
};

// What CompareRowsByColumn reads of its owning panel.
struct RowSortContext {
  RowValueStore* values = nullptr;      // Not owned.
  std::vector<DuiLib::CListUI*> lists;  // In the order of their first header click.
  std::map<int, RowSortState> states;   // By index in |lists|.
  int last_sorted = 0;

  // The index of |list| in |lists|, appended (with a new state) when new.
  int IndexOf(DuiLib::CListUI* list);
  // The state of the list sorted last (created when missing).
  RowSortState& LastState() { return states[last_sorted]; }
};

// -1, 0 or 1: the order of rows |a| and |b| under the last sorted list's
// state; 0 for null rows or a null context. Fits DuiLib's list sort.
int CompareRowsByColumn(UINT_PTR a, UINT_PTR b, UINT_PTR context);
// The form for an array sort of row pointers; 0 when any argument is null.
int CompareRowsByColumn(void* context, const void* a, const void* b);

// The header-click rule: clicking the state's column flips the direction,
// another column keeps it.
void ApplyHeaderClick(RowSortState* state, int column);

// The image of a header's "sort_img": ascending or descending arrow.
std::wstring SortArrowImage(bool ascending);

// Shows the arrow of |ascending| in the "sort_img" of header item |column|
// of the list header |header| and clears and hides every other item's.
void ShowSortArrow(DuiLib::CContainerUI* header, int column, bool ascending);

// Sorts |list| under the context's last state (stable), in the order of
// CompareRowsByColumn, each row's value read once, and puts the rows in
// their places in one pass; the selection follows its rows.
void SortList(DuiLib::CListUI* list, RowSortContext* context);

// Writes 1, 2, ... into the first cell of each row in order, counting only
// visible rows when |visible_only|.
void RenumberRows(DuiLib::CListUI* list, bool visible_only);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_ROW_SORT_H_
