// The static description of one quote-grid column.
#ifndef CONSTANTS_GRID_COLUMN_DEF_H_
#define CONSTANTS_GRID_COLUMN_DEF_H_

#include <cstdint>
#include <string>
#include <utility>

#include "platform/sysapi/win_types.h"

// One column of a grid: its number, default width, DrawText flags, header
// title, a second text (the column key, which grid models may set) and the
// cell text colour. A plain value: copies are independent, and a const
// instance may be read from any thread.
struct GridColumnDef {
  GridColumnDef() = default;
  // The key starts empty.
  GridColumnDef(int32_t column_id,
                int32_t default_width,
                uint32_t text_format,
                std::wstring column_title,
                COLORREF color = 0)
      : id(column_id),
        width(default_width),
        format(text_format),
        title(std::move(column_title)),
        text_color(color) {}

  int32_t id = 0;           // Column number; in the table, the entry's index.
  int32_t width = 0;        // Default width in pixels.
  uint32_t format = 0;      // DrawText flags for the header and the cells.
  std::wstring title;       // Header caption.
  std::wstring key;         // Second text; empty in the table.
  COLORREF text_color = 0;  // Cell text colour; 0 is the grid's default.
};

#endif  // CONSTANTS_GRID_COLUMN_DEF_H_
