#include "app/controls/template_layouts.h"

#include <algorithm>

#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/paint_manager_ui.h"

namespace app_controls {

int TemplateCount(int extent, int min_extent, int max_extent, int max_count) {
  if (min_extent == 0 || max_extent == 0)
    return 0;
  const int sum = extent / max_extent + extent / min_extent;
  int n = sum / 2 + (sum % 2 != 0 ? 1 : 0);
  if (max_count != -1)
    n = std::min(n, max_count);
  return n;
}

}  // namespace app_controls

namespace DuiLib {

namespace {

CControlUI* BuildCopy(const CDuiString& xml, CPaintManagerUI* pm) {
  CDialogBuilder builder;
  return builder.Create(xml.GetData(), nullptr, nullptr, pm);
}

int ParseDecimal(LPCTSTR value) {
  return value ? static_cast<int>(std::wcstol(value, nullptr, 10)) : 0;
}

// The attributes both layouts read; true when |name| was one of them.
// |min_name| and |max_name| differ by axis.
bool TemplateAttribute(TemplateFill* fill,
                       LPCTSTR name,
                       LPCTSTR value,
                       LPCTSTR min_name,
                       LPCTSTR max_name,
                       int* set_min,
                       int* set_max) {
  if (EqualNoCase(name, _T("templatexml"))) {
    fill->template_xml = value ? value : _T("");
  } else if (EqualNoCase(name, min_name)) {
    *set_min = ParseDecimal(value);
  } else if (EqualNoCase(name, max_name)) {
    *set_max = ParseDecimal(value);
  } else if (EqualNoCase(name, _T("maxtemplatecount"))) {
    fill->max_count = ParseDecimal(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// ---- CHorizontalLayoutExUI ----

LPCTSTR CHorizontalLayoutExUI::GetClass() const {
  return _T("HorizontalLayoutExUI");
}

LPVOID CHorizontalLayoutExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("HorizontalLayoutEx")) ||
      EqualNoCase(pstrName, _T("HorizontalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  int set_min = -1, set_max = -1;
  if (!TemplateAttribute(&fill_, pstrName, pstrValue, _T("templateminwidth"),
                         _T("templatemaxwidth"), &set_min, &set_max)) {
    CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
    return;
  }
  if (set_min >= 0)
    SetTemplateMinWidth(set_min);
  if (set_max >= 0)
    SetTemplateMaxWidth(set_max);
}

void CHorizontalLayoutExUI::SetTemplateMinWidth(int cx) {
  fill_.min_extent = cx;
  if (GetWidth() >= 1)
    Resize(GetWidth());
}

void CHorizontalLayoutExUI::SetTemplateMaxWidth(int cx) {
  fill_.max_extent = cx;
  if (GetWidth() >= 1)
    Resize(GetWidth());
}

void CHorizontalLayoutExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  const int old_height = GetHeight();
  Resize(rc.right - rc.left);
  CHorizontalLayoutUI::SetPos(rc, bNeedInvalidate);
  if (GetHeight() != old_height)
    OnHeightChanged(this);
}

void CHorizontalLayoutExUI::Resize(int width) {
  const int n = app_controls::TemplateCount(width, Scale(fill_.min_extent), Scale(fill_.max_extent),
                                            fill_.max_count);
  if (Scale(fill_.min_extent) == 0 || Scale(fill_.max_extent) == 0)
    return;
  const int p = fill_.current_count;
  fill_.previous_count = p;
  if (p == 0) {
    fill_.current_count = n;
    if (!fill_.template_xml.IsEmpty())
      for (int i = 0; i < n; ++i)
        if (CControlUI* c = BuildCopy(fill_.template_xml, m_pManager))
          Add(c);
    OnItemsAdded(this);
  } else if (p < n) {
    if (!fill_.template_xml.IsEmpty())
      for (int i = 0; i < n - p; ++i)
        if (CControlUI* c = BuildCopy(fill_.template_xml, m_pManager))
          AddAt(c, GetCount() > 0 ? GetCount() - 1 : 0);
    fill_.current_count = n;
    OnItemsAdded(this);
  } else if (p > n) {
    if (!fill_.template_xml.IsEmpty())
      for (int i = 0; i < p - n && GetCount() >= 2; ++i)
        RemoveAt(GetCount() - 2);
    fill_.current_count = n;
    OnItemsRemoved(this);
  }
}

// ---- CVerticalLayoutExUI ----

LPCTSTR CVerticalLayoutExUI::GetClass() const {
  return _T("VerticalLayoutExUI");
}

LPVOID CVerticalLayoutExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("VerticalLayoutEx")) || EqualNoCase(pstrName, _T("VerticalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  int set_min = -1, set_max = -1;
  if (!TemplateAttribute(&fill_, pstrName, pstrValue, _T("templateminheight"),
                         _T("templatemaxheight"), &set_min, &set_max)) {
    CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    return;
  }
  if (set_min >= 0)
    SetTemplateMinHeight(set_min);
  if (set_max >= 0)
    SetTemplateMaxHeight(set_max);
}

void CVerticalLayoutExUI::SetTemplateMinHeight(int cy) {
  fill_.min_extent = cy;
  if (GetHeight() >= 1)
    Resize(GetHeight());
}

void CVerticalLayoutExUI::SetTemplateMaxHeight(int cy) {
  fill_.max_extent = cy;
  if (GetHeight() >= 1)
    Resize(GetHeight());
}

void CVerticalLayoutExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  Resize(rc.bottom - rc.top);
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
}

void CVerticalLayoutExUI::Resize(int height) {
  if (Scale(fill_.min_extent) == 0 || Scale(fill_.max_extent) == 0)
    return;
  const int n = app_controls::TemplateCount(height, Scale(fill_.min_extent),
                                            Scale(fill_.max_extent), fill_.max_count);
  const int p = fill_.current_count;
  fill_.previous_count = p;
  if (p == 0 || p < n) {
    if (!fill_.template_xml.IsEmpty())
      for (int i = 0; i < n - p; ++i)
        if (CControlUI* c = BuildCopy(fill_.template_xml, m_pManager))
          Add(c);
    fill_.current_count = n;
    OnItemsBuilt(this);
    OnItemsAdded(this);
  } else if (p > n) {
    if (!fill_.template_xml.IsEmpty())
      for (int i = 0; i < p - n && GetCount() >= 1; ++i)
        RemoveAt(GetCount() - 1);
    fill_.current_count = n;
    OnItemsRemoved(this);
  }
}

}  // namespace DuiLib

namespace duilib_base {

ControlHolder::~ControlHolder() {
  if (control_ && !container_)
    delete control_;
}

DuiLib::CControlUI* ControlHolder::SwitchTo(DuiLib::CContainerUI* target) {
  if (!target)
    return container_ ? nullptr : control_;
  if (!control_)
    return nullptr;
  if (target == container_)
    return control_;
  if (container_) {
    const bool auto_destroy = container_->IsAutoDestroy();
    container_->SetAutoDestroy(false);
    const bool removed = container_->Remove(control_, true);
    container_->SetAutoDestroy(auto_destroy);
    if (!removed)
      return nullptr;
    container_ = nullptr;
  }
  if (!placed_) {
    target->Add(control_);
    container_ = target;
    placed_ = true;
    return control_;
  }
  control_->SetVisible(false);
  control_->SetManager(nullptr, nullptr, false);
  DuiLib::CPaintManagerUI* pm = target->GetManager();
  DuiLib::CControlUI* parent = target->GetParent();
  target->SetManager(nullptr, nullptr, false);
  target->Add(control_);
  target->SetManager(pm, parent, false);
  control_->SetManager(pm, target, false);
  control_->SetVisible(true);
  container_ = target;
  return control_;
}

}  // namespace duilib_base
