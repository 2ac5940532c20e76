// The web view of a web panel: its inline layout, its lookup among the
// panel's controls, and the attribute escaping of the placeholder text.
#ifndef APP_PANELS_WEB_WEB_VIEW_LAYOUT_H_
#define APP_PANELS_WEB_WEB_VIEW_LAYOUT_H_

#include <string>

#include "app/duilib_base/panel_base.h"
#include "platform/webview/cef_web_ui.h"

namespace mainpanel {

// The inline layout of a web panel: one web view |label_name| (CCefWebUI)
// whose placeholder shows |text| while no page engine renders.
std::wstring WebLabelLayout(const std::wstring& label_name, const std::wstring& text);
// The web view |name| of |panel|'s controls, or null.
CCefWebUI* FindWebView(duilib_base::PanelBase* panel, const wchar_t* name);
// |text| as the value of a double-quoted layout attribute (&, <, > and "
// escaped): texts from pages and securities must not change the markup.
std::wstring XmlAttributeText(const std::wstring& text);

}  // namespace mainpanel

#endif  // APP_PANELS_WEB_WEB_VIEW_LAYOUT_H_
