// CNotifyPump: dispatches notifications through message maps, and to
// named virtual windows (other pumps registered with AddVirtualWnd) when a
// notification carries a virtual-window name.
//
// Message maps chain from a class to its base class. Lookup rule: an entry
// naming the sender (type and control name) anywhere in the chain wins;
// otherwise an entry with an empty name for that type serves the sender.
// UI thread only. Virtual windows are not owned.
#ifndef PLATFORM_DUIKIT_NOTIFY_PUMP_H_
#define PLATFORM_DUIKIT_NOTIFY_PUMP_H_

#include <map>
#include <string>

#include "platform/duikit/ui_defs.h"

namespace DuiLib {

class CNotifyPump;
// A map entry calls its handler through a thunk that converts the pump to
// the handler's class, so handlers of any base order are called correctly.
using DUI_PMSG = void (*)(CNotifyPump* pump, TNotifyUI& msg);

template <auto F>
struct DuiMsgThunk;
template <class T, void (T::*F)(TNotifyUI&)>
struct DuiMsgThunk<F> {
  static void Call(CNotifyPump* pump, TNotifyUI& msg) { (static_cast<T*>(pump)->*F)(msg); }
};

struct DUI_MSGMAP_ENTRY {
  LPCTSTR sMsgType;   // Null ends the table.
  LPCTSTR sCtrlName;  // Empty: every sender of the type.
  DUI_PMSG pfn;
};

struct DUI_MSGMAP {
  const DUI_MSGMAP* (*pfnGetBaseMap)();
  const DUI_MSGMAP_ENTRY* lpEntries;
};

class CNotifyPump {
 public:
  virtual ~CNotifyPump() = default;
  // False when |strName| is taken (or empty, or |pObject| null).
  bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
  bool RemoveVirtualWnd(CDuiString strName);
  CNotifyPump* GetVirtualWnd(const CDuiString& strName) const;
  // Routes |msg| to the named virtual window when it has one registered
  // here, else through this pump's map. True when an entry handled it.
  bool NotifyPump(TNotifyUI& msg);
  bool LoopDispatch(TNotifyUI& msg);

 protected:
  static const DUI_MSGMAP_ENTRY _messageEntries[];
  static const DUI_MSGMAP messageMap;
  static const DUI_MSGMAP* _GetBaseMessageMap();
  virtual const DUI_MSGMAP* GetMessageMap() const;

 private:
  std::map<std::wstring, CNotifyPump*> m_VirtualWndMap;
};

}  // namespace DuiLib

// In the class body.
#define DUI_DECLARE_MESSAGE_MAP()                           \
 private:                                                   \
  static const DuiLib::DUI_MSGMAP_ENTRY _messageEntries[];  \
                                                            \
 protected:                                                 \
  static const DuiLib::DUI_MSGMAP messageMap;               \
  static const DuiLib::DUI_MSGMAP* _GetBaseMessageMap();    \
  const DuiLib::DUI_MSGMAP* GetMessageMap() const override; \
                                                            \
 private:

// In one source file.
#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const DuiLib::DUI_MSGMAP* theClass::_GetBaseMessageMap() {                       \
    return &baseClass::messageMap;                                                 \
  }                                                                                \
  const DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const {                      \
    return &theClass::messageMap;                                                  \
  }                                                                                \
  const DuiLib::DUI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,  \
                                                   &theClass::_messageEntries[0]}; \
  const DuiLib::DUI_MSGMAP_ENTRY theClass::_messageEntries[] = {
#define DUI_END_MESSAGE_MAP()   \
  { nullptr, nullptr, nullptr } \
  }                             \
  ;

#define DUI_ON_MSGTYPE(msgtype, memberFxn) \
  {msgtype, _T(""), &DuiLib::DuiMsgThunk<&memberFxn>::Call},
#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn) \
  {msgtype, ctrname, &DuiLib::DuiMsgThunk<&memberFxn>::Call},
#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, ctrname, memberFxn)
#define DUI_ON_SELECTCHANGED_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, ctrname, memberFxn)
#define DUI_ON_KILLFOCUS_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_KILLFOCUS, ctrname, memberFxn)
#define DUI_ON_MENU_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_MENU, ctrname, memberFxn)
#define DUI_ON_TIMER() DUI_ON_MSGTYPE(DUI_MSGTYPE_TIMER, OnTimer)

#endif  // PLATFORM_DUIKIT_NOTIFY_PUMP_H_
