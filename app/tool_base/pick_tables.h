// The two fixed name tables of the stock pickers:
// - KLineFormTable: the 63 K-line forms (candlestick patterns) by their
//   Chinese display name → form id; the pioneer strategy lays out one tile
//   per entry in the table's key order and turns the ticked names back into
//   ids, the form picker names its pictures by the ids.
// - PioneerSignalTable: the pioneer strategy's 32 signal display names →
//   the request key and the direction (1 buy, 2 sell).
// Both are built once on first use (thread-safe) and constant afterwards;
// keys compare as whole wide texts in character-code order.
#ifndef APP_TOOL_BASE_PICK_TABLES_H_
#define APP_TOOL_BASE_PICK_TABLES_H_

#include <map>
#include <string>

class KLineFormTable {
 public:
  static const KLineFormTable& GetInstance();
  // The form id of |name|; 0 for any text not in the table (no trimming).
  int GetFormId(const std::wstring& name) const;
  const std::map<std::wstring, int>& forms() const { return forms_; }

 private:
  KLineFormTable() = default;
  void Build();
  std::map<std::wstring, int> forms_;
};

class PioneerSignalTable {
 public:
  // The request key of a display name; empty for an unknown name.
  std::string Key(const std::wstring& name) const;
  // The direction of a display name; false (|*direction| untouched) for an
  // unknown name.
  bool Direction(const std::wstring& name, int* direction) const;
  const std::map<std::wstring, std::string>& keys() const { return keys_; }
  const std::map<std::wstring, int>& directions() const { return directions_; }

 private:
  friend const PioneerSignalTable& GetPioneerSignalTable();
  PioneerSignalTable();
  std::map<std::wstring, std::string> keys_;
  std::map<std::wstring, int> directions_;
};

const PioneerSignalTable& GetPioneerSignalTable();

#endif  // APP_TOOL_BASE_PICK_TABLES_H_
