// The process-wide table of predefined grid columns.
#ifndef CONSTANTS_GRID_COLUMN_TABLE_H_
#define CONSTANTS_GRID_COLUMN_TABLE_H_

#include "constants/grid_column_def.h"

inline constexpr int kGridColumnCount = 219;

// Indexed by column id, 0 <= id < kGridColumnCount. Built during static
// initialisation and never changed afterwards, so any thread may read it.
// Grid models copy entries into their own column lists.
extern const GridColumnDef GridColumnTable[kGridColumnCount];

#endif  // CONSTANTS_GRID_COLUMN_TABLE_H_
