/*
 * Answers each pinyin lookup with an empty string from one shared object, and logs the lack of
 * spellings once per process instead of once per name.
 */
#include "app/controls/py_name_mgr_standin.h"

#include <mutex>

#include "base/log.h"

PyNameMgrImpl* PyNameMgrImpl::GetInstance() {
  static PyNameMgrImpl* instance = new PyNameMgrImpl;  // Lives to process exit.
  return instance;
}

std::wstring PyNameMgrImpl::GetPyName(const std::wstring&) {
  static std::once_flag logged;
  std::call_once(logged, [] {
    fw::log::LogWarning(
        "PyNameMgrImpl::GetPyName | pinyin names are not available (no keyboard wizard); names "
        "without initials are left out");
  });
  return std::wstring();
}
