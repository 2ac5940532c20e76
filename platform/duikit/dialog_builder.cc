#include "platform/duikit/dialog_builder.h"

#include <cstdio>
#include <cwchar>
#include <pugixml.hpp>

#include "platform/duikit/container_ui.h"
#include "platform/duikit/control_factory.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace DuiLib {
namespace {

CDuiString W(const char* utf8) {
  return sysapi::Utf8ToWide(utf8 ? utf8 : "");
}

void ApplyManagerElement(const pugi::xml_node& node, CPaintManagerUI* pm) {
  const char* tag = node.name();
  if (strcasecmp(tag, "Font") == 0) {
    int id = node.attribute("id").as_int(-1);
    CDuiString name = W(node.attribute("name").value());
    int size = node.attribute("size").as_int(12);
    bool bold = ParseBool(W(node.attribute("bold").value()));
    bool underline = ParseBool(W(node.attribute("underline").value()));
    bool italic = ParseBool(W(node.attribute("italic").value()));
    if (name.IsEmpty())
      name = _T("微软雅黑");
    if (id >= 0)
      pm->AddFont(id, name, size, bold, underline, italic);
    if (ParseBool(W(node.attribute("default").value())))
      pm->SetDefaultFont(name, size, bold, underline, italic);
  } else if (strcasecmp(tag, "Default") == 0) {
    pm->AddDefaultAttributeList(W(node.attribute("name").value()),
                                W(node.attribute("value").value()));
  } else if (strcasecmp(tag, "Image") == 0) {
    // Loads the named image once so that later uses find it cached.
    CDuiString file = W(node.attribute("file").value());
    if (file.IsEmpty())
      file = W(node.attribute("name").value());
    pm->GetImageEx(file, nullptr, ParseColor(W(node.attribute("mask").value())));
  }
}

bool IsManagerElement(const char* tag) {
  return strcasecmp(tag, "Font") == 0 || strcasecmp(tag, "Default") == 0 ||
         strcasecmp(tag, "Image") == 0;
}

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

CControlUI* CDialogBuilder::Create(LPCTSTR xml,
                                   LPCTSTR type,
                                   IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  m_sError.Empty();
  std::string bytes;
  const wchar_t* p = xml ? xml : L"";
  while (*p == L' ' || *p == L'\r' || *p == L'\n' || *p == L'\t' || *p == 0xFEFF)
    ++p;
  if (*p == L'<') {
    bytes = sysapi::WideToUtf8(p);
  } else {
    CDuiString path = p;
    if (path.Left(4) == _T("IDR_")) {
      path = CResourceManager::GetInstance()->GetXmlPath(p);
      if (path.IsEmpty()) {
        m_sError = CDuiString(_T("unknown layout id ")) + p;
        std::fprintf(stderr, "CDialogBuilder::Create | %s\n",
                     sysapi::WideToUtf8(m_sError.str()).c_str());
        return nullptr;
      }
    }
    if (!CPaintManagerUI::ReadSkinFile(path, &bytes)) {
      m_sError = CDuiString(_T("cannot read layout ")) + path;
      std::fprintf(stderr, "CDialogBuilder::Create | %s\n",
                   sysapi::WideToUtf8(m_sError.str()).c_str());
      return nullptr;
    }
  }
  m_xml = std::make_unique<pugi::xml_document>();
  pugi::xml_parse_result result = m_xml->load_buffer(bytes.data(), bytes.size());
  if (!result) {
    m_sError = sysapi::Utf8ToWide(std::string("bad layout XML: ") + result.description());
    std::fprintf(stderr, "CDialogBuilder::Create | %s\n",
                 sysapi::WideToUtf8(m_sError.str()).c_str());
    m_xml.reset();
    return nullptr;
  }
  return Create(pCallback, pManager, pParent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  if (!m_xml)
    return nullptr;
  m_pCallback = pCallback;
  pugi::xml_node root = m_xml->document_element();
  if (!root)
    return nullptr;
  if (strcasecmp(root.name(), "Window") == 0) {
    if (pManager) {
      for (pugi::xml_attribute a : root.attributes())
        pManager->SetWindowAttribute(W(a.name()), W(a.value()));
      for (pugi::xml_node n : root.children()) {
        if (n.type() == pugi::node_element && IsManagerElement(n.name()))
          ApplyManagerElement(n, pManager);
      }
    }
    return Parse(root, pParent, pManager);
  }
  // A layout without <Window>: the root element itself is the first control.
  pugi::xml_document holder;
  pugi::xml_node wrap = holder.append_child("Window");
  wrap.append_copy(root);
  return Parse(wrap, pParent, pManager);
}

CControlUI* CDialogBuilder::Parse(const pugi::xml_node& root,
                                  CControlUI* pParent,
                                  CPaintManagerUI* pManager) {
  CControlUI* first = nullptr;
  IContainerUI* container =
      pParent ? static_cast<IContainerUI*>(pParent->GetInterface(_T("IContainer"))) : nullptr;
  for (pugi::xml_node node : root.children()) {
    if (node.type() != pugi::node_element)
      continue;
    const char* tag = node.name();
    if (IsManagerElement(tag))
      continue;
    CDuiString wtag = W(tag);
    CControlUI* control = nullptr;
    if (strcasecmp(tag, "Include") == 0) {
      CDuiString source = W(node.attribute("source").value());
      int count = node.attribute("count").as_int(1);
      for (int i = 0; i < count; ++i) {
        CDialogBuilder inner;
        CControlUI* c = inner.Create(source, nullptr, m_pCallback, pManager, pParent);
        if (!first)
          first = c;
      }
      continue;
    }
    control = CControlFactory::GetInstance()->CreateControl(_T("C") + wtag + _T("UI"));
    if (!control && m_pCallback)
      control = m_pCallback->CreateControl(wtag);
    if (!control) {
      std::fprintf(stderr, "CDialogBuilder::Parse | unknown control tag: %s\n", tag);
      continue;
    }
    // The manager is known before the attributes, for scaling and groups.
    if (pManager)
      control->SetManager(pManager, nullptr, false);
    if (pManager) {
      LPCTSTR defaults = pManager->GetDefaultAttributeList(wtag);
      if (defaults)
        control->ApplyAttributeList(defaults);
    }
    for (pugi::xml_attribute a : node.attributes())
      control->SetAttribute(W(a.name()), W(a.value()));
    if (node.first_child())
      Parse(node, control, pManager);
    if (container) {
      if (!container->Add(control)) {
        delete control;
        continue;
      }
    } else if (pParent) {
      // A parent without a container part cannot hold children.
      delete control;
      continue;
    }
    if (!first)
      first = control;
    if (!pParent)
      break;  // Without a parent only the first top-level control is built.
  }
  return first;
}

}  // namespace DuiLib
