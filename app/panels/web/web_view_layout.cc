#include "app/panels/web/web_view_layout.h"

namespace mainpanel {

std::wstring XmlAttributeText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        out += L"&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::wstring WebLabelLayout(const std::wstring& label_name, const std::wstring& text) {
  return L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\"><CefWeb name=\"" + label_name +
         L"\" text=\"" + XmlAttributeText(text) +
         L"\" textcolor=\"#FFBCBFC4\" align=\"center\" "
         L"valign=\"center\"/></VerticalLayout></Window>";
}

CCefWebUI* FindWebView(duilib_base::PanelBase* panel, const wchar_t* name) {
  DuiLib::CControlUI* control = panel ? panel->FindSubControl(name) : nullptr;
  return control ? static_cast<CCefWebUI*>(control->GetInterface(L"CCefWebUI")) : nullptr;
}

}  // namespace mainpanel
