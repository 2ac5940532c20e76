#include "platform/duikit/control_factory.h"

#include "platform/duikit/button_ui.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/menu_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/progress_ui.h"
#include "platform/duikit/rich_edit_ui.h"
#include "platform/duikit/scroll_bar_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/duikit/text_ui.h"
#include "platform/duikit/tile_layout_ui.h"
#include "platform/duikit/vertical_layout_ui.h"

namespace DuiLib {
namespace {
CControlFactory* g_factory = nullptr;

template <class T>
CControlUI* Make() {
  return new T;
}
}  // namespace

CControlFactory::CControlFactory() {
  RegistControl(_T("CControlUI"), &Make<CControlUI>);
  RegistControl(_T("CContainerUI"), &Make<CContainerUI>);
  RegistControl(_T("CVerticalLayoutUI"), &Make<CVerticalLayoutUI>);
  RegistControl(_T("CHorizontalLayoutUI"), &Make<CHorizontalLayoutUI>);
  RegistControl(_T("CTileLayoutUI"), &Make<CTileLayoutUI>);
  RegistControl(_T("CTabLayoutUI"), &Make<CTabLayoutUI>);
  RegistControl(_T("CLabelUI"), &Make<CLabelUI>);
  RegistControl(_T("CTextUI"), &Make<CTextUI>);
  RegistControl(_T("CButtonUI"), &Make<CButtonUI>);
  RegistControl(_T("COptionUI"), &Make<COptionUI>);
  RegistControl(_T("CCheckBoxUI"), &Make<COptionUI>);
  RegistControl(_T("CScrollBarUI"), &Make<CScrollBarUI>);
  RegistControl(_T("CEditUI"), &Make<CEditUI>);
  RegistControl(_T("CListUI"), &Make<CListUI>);
  RegistControl(_T("CListHeaderUI"), &Make<CListHeaderUI>);
  RegistControl(_T("CListHeaderItemUI"), &Make<CListHeaderItemUI>);
  RegistControl(_T("CListLabelElementUI"), &Make<CListLabelElementUI>);
  RegistControl(_T("CListTextElementUI"), &Make<CListTextElementUI>);
  RegistControl(_T("CListContainerElementUI"), &Make<CListContainerElementUI>);
  RegistControl(_T("CComboUI"), &Make<CComboUI>);
  RegistControl(_T("CProgressUI"), &Make<CProgressUI>);
  RegistControl(_T("CRichEditUI"), &Make<CRichEditUI>);
  RegistControl(_T("CMenuUI"), &Make<CMenuUI>);
  RegistControl(_T("CMenuElementUI"), &Make<CMenuElementUI>);
}

CControlFactory* CControlFactory::GetInstance() {
  if (!g_factory)
    g_factory = new CControlFactory;
  return g_factory;
}

void CControlFactory::DeleteInstance() {
  delete g_factory;
  g_factory = nullptr;
}

CControlUI* CControlFactory::CreateControl(const CDuiString& strClassName) const {
  auto it = m_mapControl.find(strClassName.str());
  return it == m_mapControl.end() ? nullptr : it->second();
}

void CControlFactory::RegistControl(const CDuiString& strClassName, CreateClass pFunc) {
  if (pFunc)
    m_mapControl[strClassName.str()] = pFunc;
}

bool CControlFactory::IsRegistered(const CDuiString& strClassName) const {
  return m_mapControl.count(strClassName.str()) != 0;
}

}  // namespace DuiLib
