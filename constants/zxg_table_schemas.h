// CREATE TABLE templates of the watchlist's per-user SQLite database. Each
// holds one "%s" for the table name (WorkPathNames::kZxgGroupTable or
// kZxgStockTable). SQLite keeps the statement text, comments included, as
// the table's definition, so the texts must not change.
#ifndef CONSTANTS_ZXG_TABLE_SCHEMAS_H_
#define CONSTANTS_ZXG_TABLE_SCHEMAS_H_

// The watchlist groups. status: 0 unchanged, 1 deleted, 2 added, 3 order
// changed; updatestatus: 0 normal, 1 needs updating.
extern const wchar_t ZxgGroupTableSchema[];

// The stocks of the groups. status: 0 normal, 1 deleted, 2 added, 3 order
// changed; updatestatus: 0 normal, 1 needs updating.
extern const wchar_t ZxgStockTableSchema[];

#endif  // CONSTANTS_ZXG_TABLE_SCHEMAS_H_
