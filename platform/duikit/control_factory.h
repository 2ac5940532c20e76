// CControlFactory: the process-wide table from a control class name as a
// layout names it ("C" + tag + "UI", e.g. "CButtonUI") to a function that
// makes a new control. The kit's own classes are registered at creation;
// the program adds its own. UI thread; deleted with DeleteInstance.
#ifndef PLATFORM_DUIKIT_CONTROL_FACTORY_H_
#define PLATFORM_DUIKIT_CONTROL_FACTORY_H_

#include <map>
#include <string>

#include "platform/duikit/ui_defs.h"

namespace DuiLib {

using CreateClass = CControlUI* (*)();

class CControlFactory {
 public:
  static CControlFactory* GetInstance();
  static void DeleteInstance();

  // A new control for |strClassName| (exact name); null when unknown.
  CControlUI* CreateControl(const CDuiString& strClassName) const;
  void RegistControl(const CDuiString& strClassName, CreateClass pFunc);
  bool IsRegistered(const CDuiString& strClassName) const;

 private:
  CControlFactory();
  std::map<std::wstring, CreateClass> m_mapControl;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_CONTROL_FACTORY_H_
