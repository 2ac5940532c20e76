// The per-user column-order file of the quote lists: a GB2312 XML document
//
//   <?xml version="1.0" encoding="gb2312"?>
//   <gridcolumnorder>
//       <baojia_colorder cols="0,1,2,3," />
//   </gridcolumnorder>
//
// holding one child element per grid (its key) whose "cols" attribute lists
// the column ids in display order, each followed by a comma. One file may
// hold the orders of several grids; writing one key keeps the others.
//
// A save replaces the file whole (the XML kit's crash-safe write); the previous
// file is kept as "<file>.bak" first, so neither a failed write nor an
// unreadable old file loses the other grids' orders.
//
// Paths are wide; the program's backslash paths are accepted. Any thread,
// no shared state.
#ifndef APP_PANELS_MARKET_COLUMN_ORDER_FILE_H_
#define APP_PANELS_MARKET_COLUMN_ORDER_FILE_H_

#include <string>
#include <vector>

namespace market {

// The "cols" text of element |key| (first at the document's top level,
// then under "gridcolumnorder"); "-1" when the file, the element or the
// attribute is missing.
std::string ReadColumnOrder(const std::wstring& file, const std::wstring& key);
// The ids of a "cols" text: commas become spaces, then the decimal numbers
// are read in turn. False (and |ids| empty) without a comma or a number.
bool ParseColumnOrder(const std::string& cols, std::vector<int>* ids);
// "2,3,4," for {2, 3, 4}.
std::string FormatColumnOrder(const std::vector<int>& ids);
// Sets "cols" of element |key| under the root "gridcolumnorder" to |cols|,
// keeping the file's other elements; a file that does not load (or has
// another root) is kept as ".bak" and replaced by a new document. False
// when the file cannot be written (the old file then stays as it was).
bool WriteColumnOrder(const std::wstring& file, const std::wstring& key, const std::string& cols);

// The ids after the user dragged display column |from| behind display
// column |to|: false when nothing changes (|from| equals |to| or |to| + 1,
// or a position is outside |ids|).
bool MoveColumnId(std::vector<int>* ids, int from, int to);

}  // namespace market

#endif  // APP_PANELS_MARKET_COLUMN_ORDER_FILE_H_
