// Stands in for the keyboard wizard's pinyin name manager until it lands:
// it knows no spellings, so every name's initials are empty and the caller
// leaves the name out; the first call logs that the pinyin names are not
// available.
#ifndef APP_CONTROLS_PY_NAME_MGR_STANDIN_H_
#define APP_CONTROLS_PY_NAME_MGR_STANDIN_H_

#include <string>

class PyNameMgrImpl {
 public:
  static PyNameMgrImpl* GetInstance();
  // The pinyin initials of |name| ("" here: not available).
  std::wstring GetPyName(const std::wstring& name);
};

#endif  // APP_CONTROLS_PY_NAME_MGR_STANDIN_H_
