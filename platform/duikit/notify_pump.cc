#include "platform/duikit/notify_pump.h"

#include "platform/duikit/control_ui.h"

namespace DuiLib {

const DUI_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {{nullptr, nullptr, nullptr}};
const DUI_MSGMAP CNotifyPump::messageMap = {nullptr, &CNotifyPump::_messageEntries[0]};

const DUI_MSGMAP* CNotifyPump::_GetBaseMessageMap() {
  return nullptr;
}

const DUI_MSGMAP* CNotifyPump::GetMessageMap() const {
  return &CNotifyPump::messageMap;
}

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
  if (strName.IsEmpty() || !pObject)
    return false;
  return m_VirtualWndMap.emplace(strName.str(), pObject).second;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) {
  return m_VirtualWndMap.erase(strName.str()) != 0;
}

CNotifyPump* CNotifyPump::GetVirtualWnd(const CDuiString& strName) const {
  auto it = m_VirtualWndMap.find(strName.str());
  return it == m_VirtualWndMap.end() ? nullptr : it->second;
}

bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.IsEmpty()) {
    auto it = m_VirtualWndMap.find(msg.sVirtualWnd.str());
    if (it != m_VirtualWndMap.end() && it->second != this)
      return it->second->LoopDispatch(msg);
  }
  return LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  CDuiString sender = msg.pSender ? msg.pSender->GetName() : CDuiString();
  // Named entries first, over the whole chain.
  const DUI_MSGMAP_ENTRY* fallback = nullptr;
  for (const DUI_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const DUI_MSGMAP_ENTRY* e = map->lpEntries; e && e->sMsgType; ++e) {
      if (msg.sType != e->sMsgType)
        continue;
      if (e->sCtrlName && *e->sCtrlName) {
        if (!sender.IsEmpty() && sender == e->sCtrlName) {
          e->pfn(this, msg);
          return true;
        }
      } else if (!fallback) {
        fallback = e;
      }
    }
  }
  if (fallback) {
    fallback->pfn(this, msg);
    return true;
  }
  return false;
}

}  // namespace DuiLib
