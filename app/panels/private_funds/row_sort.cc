/*
 * Keeps the sort values of list rows and orders, numbers and marks the lists by them.
 * RowValueStore finds a row by its address in an open-addressing table (slots_) whose entries
 * point into the dense rows_; Set computes each cell's sort key once, so that sorting only reads
 * keys. A header click goes through ApplyHeaderClick into a RowSortState, which SortList reads
 * from the context to rearrange the list, after which RenumberRows can renumber it. Rows must be
 * forgotten before they are destroyed, since the store knows them only by address.
 */
#include "app/panels/private_funds/row_sort.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/text_collation.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/sysapi/format.h"

namespace private_funds {

namespace {

// The GBK code of each character of |text| (base/text_collation.h): texts
// compare as their keys do, element by element, a shorter start first.
std::u32string CollationKeyOf(const std::wstring& text) {
  std::u32string key;
  key.reserve(text.size());
  for (wchar_t c : text)
    key.push_back(static_cast<char32_t>(miscutil::GbkCollationKey(c)));
  return key;
}

// A row's place in a sort, looked up once: 16 bytes, so the sort moves
// little.
struct RowKey {
  // The rank tells which member is valid; KeyOf sets both together.
  union {
    double number;                    // As SortKey's (rank 1 to 3).
    const std::u32string* collation;  // A text's key (rank 0); never null.
  };
  uint32_t index = 0;              // The row's index before the sort.
  uint8_t rank = kSortKeyMissing;  // As SortKey's.
};
static_assert(sizeof(RowKey) == 16);

// The text is pointed to, not copied, so the store must not change while these keys are in use.
// The static empty string stands in for a null collation.
RowKey KeyOf(const CellSortKey& key, uint32_t index) {
  static const std::u32string kNoText;
  RowKey out;
  if (key.rank == 0)
    out.collation = key.collation ? key.collation : &kNoText;
  else
    out.number = key.number;
  out.index = index;
  out.rank = key.rank;
  return out;
}

int CompareCollations(const RowKey& a, const RowKey& b) {
  const int c = a.collation->compare(*b.collation);
  // Reduced to -1, 0 or 1, so that a caller can negate it for a descending order.
  return (c > 0) - (c < 0);
}

// CompareSortKeys' order, texts by their collation keys.
int CompareRowKeys(const RowKey& a, const RowKey& b) {
  if (a.rank != b.rank)
    return a.rank < b.rank ? -1 : 1;
  if (a.rank == 0)
    return CompareCollations(a, b);
  return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
}

// The sort's order: CompareRowKeys in the direction, rows without a value
// last whatever the direction. Inline: the sort calls it n log n times.
inline bool RowKeyBefore(const RowKey& a, const RowKey& b, bool ascending) {
  if (a.rank != b.rank) {
    // Two rows of equal rank never get here, so at most one is missing, and the other goes first.
    if (a.rank == kSortKeyMissing || b.rank == kSortKeyMissing)
      return b.rank == kSortKeyMissing;
    return ascending ? a.rank < b.rank : a.rank > b.rank;
  }
  if (a.rank == kSortKeyMissing)
    return false;
  if (a.rank == 0) {
    const int c = CompareCollations(a, b);
    return ascending ? c < 0 : c > 0;
  }
  // Descending swaps the operands instead of negating the result: equal rows must give false both
  // ways, as the sort requires.
  return ascending ? a.number < b.number : b.number < a.number;
}

}  // namespace

size_t RowValueStore::Home(const DuiLib::CControlUI* row) const {
  // Fibonacci hashing of the address (its low bits are alignment).
  const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(row) >> 4);
  // Keeps the top bits of the product: with 64 slots shift_ is 58 and the result lies in 0 to 63.
  // Needs a table already sized by Grow.
  return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
}

// Linear probing: gives the row's slot, or the empty one where it would go. The table must not be
// empty, its size must be a power of two for the mask, and a free slot must exist or the loop
// would not end.
size_t RowValueStore::SlotOf(const DuiLib::CControlUI* row) const {
  const size_t mask = slots_.size() - 1;
  size_t s = Home(row);
  while (slots_[s].row && slots_[s].row != row)
    s = (s + 1) & mask;
  return s;
}

void RowValueStore::Grow() {
  const size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
  int bits = 0;
  while ((size_t{1} << bits) < capacity)
    ++bits;
  shift_ = 64 - bits;
  // Homes depend on shift_, so every row is placed anew from rows_.
  slots_.assign(capacity, Slot{});
  for (size_t i = 0; i < rows_.size(); ++i) {
    const RowValues& r = rows_[i];
    slots_[SlotOf(r.row)] =
        Slot{r.row, r.keys.data(), static_cast<uint32_t>(r.keys.size()), static_cast<uint32_t>(i)};
  }
}

size_t RowValueStore::Insert(const DuiLib::CControlUI* row) {
  static_assert(std::is_nothrow_move_constructible_v<RowValues>,
                "a growing store moves the rows' values, never copies them");
  // Keeps the table at most half full: the 33rd row makes 66 > 64 and doubles it to 128. This
  // comes before SlotOf because growing moves the slots.
  if ((rows_.size() + 1) * 2 > slots_.size())
    Grow();
  const size_t s = SlotOf(row);
  if (!slots_[s].row) {
    slots_[s] = Slot{row, nullptr, 0, static_cast<uint32_t>(rows_.size())};
    rows_.emplace_back().row = row;
  }
  return s;
}

void RowValueStore::Set(const DuiLib::CControlUI* row, int32_t cell, const SortValue& value) {
  if (!row)
    return;
  Slot& slot = slots_[Insert(row)];
  RowValues& r = rows_[slot.at];
  const SortValue* old = r.values.Get(cell);
  if (old && *old == value)
    return;  // The same value keeps its key.
  r.values.Set(cell, value);
  auto key = std::lower_bound(r.keys.begin(), r.keys.end(), cell,
                              [](const CellKey& k, int32_t c) { return k.cell < c; });
  // Keys stay sorted by cell for the binary searches: with cells 1 and 4 present, cell 2 goes
  // between them.
  if (key == r.keys.end() || key->cell != cell) {
    key = r.keys.insert(key, CellKey{});
    key->cell = cell;
  }
  const SortKey sort_key = MakeSortKey(r.values.Get(cell));
  key->rank = sort_key.rank;
  key->number = sort_key.number;
  if (sort_key.rank == 0) {
    // A cell keeps its text place once it has one.
    if (key->text == kNoText) {
      key->text = static_cast<uint16_t>(r.texts.size());
      r.texts.emplace_back();
    }
    r.texts[key->text] = CollationKeyOf(value.text());
  }
  // Inserting a key may have moved the array, so the slot's pointer and count are renewed.
  slot.keys = r.keys.data();
  slot.key_count = static_cast<uint32_t>(r.keys.size());
}

const SortValue* RowValueStore::Get(const DuiLib::CControlUI* row, int32_t cell) const {
  if (slots_.empty() || !row)
    return nullptr;
  const Slot& slot = slots_[SlotOf(row)];
  return slot.row ? rows_[slot.at].values.Get(cell) : nullptr;
}

CellSortKey RowValueStore::SortKeyOf(const DuiLib::CControlUI* row, int32_t cell) const {
  CellSortKey out;
  if (slots_.empty() || !row)
    return out;
  const Slot& slot = slots_[SlotOf(row)];
  if (!slot.row)
    return out;
  // Numbers are read through the slot alone; only a text key needs rows_. The collation pointer
  // holds until the store changes.
  const CellKey* end = slot.keys + slot.key_count;
  const CellKey* key = std::lower_bound(slot.keys, end, cell,
                                        [](const CellKey& k, int32_t c) { return k.cell < c; });
  if (key == end || key->cell != cell)
    return out;
  out.rank = key->rank;
  out.number = key->number;
  if (key->rank == 0)
    out.collation = &rows_[slot.at].texts[key->text];
  return out;
}

void RowValueStore::Forget(const DuiLib::CControlUI* row) {
  if (slots_.empty() || !row)
    return;
  size_t hole = SlotOf(row);
  if (!slots_[hole].row)
    return;
  // Read now, because the shift below may overwrite this slot.
  const uint32_t at = slots_[hole].at;
  // Backward-shift deletion: the places after the hole that may not stay
  // past it (their home is not cyclically in (hole, place]) move into it.
  const size_t mask = slots_.size() - 1;
  for (size_t place = (hole + 1) & mask; slots_[place].row; place = (place + 1) & mask) {
    const size_t home = Home(slots_[place].row);
    // Probing stops at the first empty slot, so a row must not be cut off from its home. With the
    // hole at 5, a row at 6 whose home is 5 moves back, while one whose home is 6 stays. The
    // second form handles a run that wraps past the table's end.
    const bool stays =
        hole <= place ? (hole < home && home <= place) : (hole < home || home <= place);
    if (!stays) {
      slots_[hole] = slots_[place];
      hole = place;
    }
  }
  slots_[hole] = Slot{};
  // The last row's values fill the gap in |rows_|.
  const auto last = static_cast<uint32_t>(rows_.size() - 1);
  if (at != last) {
    rows_[at] = std::move(rows_[last]);
    // Looked up after the shift, which may have moved this row's slot. Its key pointer needs no
    // change, as the move takes the key storage along.
    slots_[SlotOf(rows_[at].row)].at = at;
  }
  rows_.pop_back();
}

void RowValueStore::ForgetRows(DuiLib::CListUI* list) {
  if (!list)
    return;
  for (int i = 0; i < list->GetCount(); ++i)
    Forget(list->GetItemAt(i));
}

void RowValueStore::ClearList(DuiLib::CListUI* list) {
  if (!list)
    return;
  // Must precede RemoveAll, while the list can still name its rows; a later row at the same
  // address would otherwise find the old values.
  ForgetRows(list);
  list->RemoveAll();
}

int RowSortContext::IndexOf(DuiLib::CListUI* list) {
  for (size_t i = 0; i < lists.size(); ++i) {
    if (lists[i] == list)
      return static_cast<int>(i);
  }
  lists.push_back(list);
  const int index = static_cast<int>(lists.size()) - 1;
  // A list's state shares its index in lists, and a new list starts from the default state.
  states[index] = RowSortState{};
  return index;
}

int CompareRowsByColumn(UINT_PTR a, UINT_PTR b, UINT_PTR context) {
  auto* ctx = reinterpret_cast<RowSortContext*>(context);
  auto* ra = reinterpret_cast<const DuiLib::CControlUI*>(a);
  auto* rb = reinterpret_cast<const DuiLib::CControlUI*>(b);
  if (!ctx || !ra || !rb || !ctx->values)
    return 0;
  const RowSortState& state = ctx->LastState();
  const RowKey ka = KeyOf(ctx->values->SortKeyOf(ra, state.column), 0);
  const RowKey kb = KeyOf(ctx->values->SortKeyOf(rb, state.column), 0);
  // Rows without a value go last whatever the direction.
  if (ka.rank == kSortKeyMissing || kb.rank == kSortKeyMissing)
    return (ka.rank == kSortKeyMissing ? 1 : 0) - (kb.rank == kSortKeyMissing ? 1 : 0);
  // Three-way result for callers that compare row by row. Missing values are settled above, so
  // that the negation for descending cannot bring them to the front.
  const int c = CompareRowKeys(ka, kb);
  return state.ascending ? c : -c;
}

// The form for array sorts with a context: a and b point to elements that hold the row pointers,
// hence the one dereference.
int CompareRowsByColumn(void* context, const void* a, const void* b) {
  if (!context || !a || !b)
    return 0;
  return CompareRowsByColumn(reinterpret_cast<UINT_PTR>(*static_cast<void* const*>(a)),
                             reinterpret_cast<UINT_PTR>(*static_cast<void* const*>(b)),
                             reinterpret_cast<UINT_PTR>(context));
}

// A click on the sorted column flips the direction; another column takes over the current one.
// From column 2 ascending, a click on 2 gives descending, and one on 5 then sorts column 5
// descending.
void ApplyHeaderClick(RowSortState* state, int column) {
  if (state->column == column)
    state->ascending = !state->ascending;
  state->column = column;
}

std::wstring SortArrowImage(bool ascending) {
  return ascending ? L"file = 'common\\grid_arrow.png' source='0,0,7,9'"
                   : L"file = 'common\\grid_arrow.png' source='7,0,14,9'";
}

void ShowSortArrow(DuiLib::CContainerUI* header, int column, bool ascending) {
  for (int i = 0; header && i < header->GetCount(); ++i) {
    DuiLib::CControlUI* item = header->GetItemAt(i);
    auto* box =
        item ? static_cast<DuiLib::CContainerUI*>(item->GetInterface(L"Container")) : nullptr;
    DuiLib::CControlUI* img = box ? box->FindSubControl(L"sort_img") : nullptr;
    if (!img)
      continue;
    // The column is the item's index in the header, counting items that have no arrow image.
    img->SetBkImage(i == column ? SortArrowImage(ascending).c_str() : L"");
    img->SetVisible(i == column);
  }
}

void SortList(DuiLib::CListUI* list, RowSortContext* context) {
  if (!list || !context || !context->values)
    return;
  // The order of CompareRowsByColumn, with each row's sort key (made when
  // its value was set) looked up once; the list then takes the rows' new places in one
  // pass.
  const RowSortState& state = context->LastState();
  const int n = list->GetCount();
  std::vector<RowKey> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    keys.push_back(KeyOf(context->values->SortKeyOf(list->GetItemAt(i), state.column),
                         static_cast<uint32_t>(i)));
  const bool ascending = state.ascending;
  // Stable, so rows with equal or missing values keep their present order.
  std::stable_sort(keys.begin(), keys.end(), [ascending](const RowKey& a, const RowKey& b) {
    return RowKeyBefore(a, b, ascending);
  });
  std::vector<int> order(keys.size());
  // Maps new place to old index: values 3, 1, 2 sorted ascending give the order 1, 2, 0.
  for (size_t place = 0; place < keys.size(); ++place)
    order[place] = static_cast<int>(keys[place].index);
  list->ArrangeItems(order);
}

void RenumberRows(DuiLib::CListUI* list, bool visible_only) {
  if (!list)
    return;
  int n = 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    // Rows skipped here keep their old number: with the second of three hidden, the others read 1
    // and 2.
    if (!row || (visible_only && !row->IsOwnVisible()))
      continue;
    ++n;
    auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    if (box && box->GetCount() > 0)
      box->GetItemAt(0)->SetText(sysapi::FormatW(L"%d", n).c_str());
  }
}

}  // namespace private_funds
