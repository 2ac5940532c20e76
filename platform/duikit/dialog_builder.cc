#include "platform/duikit/dialog_builder.h"

#include <cstdio>
#include <cwchar>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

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

// A part layout (one built into a window that already holds controls, or
// into a parent control) shares the window's fonts: it adds the font ids the
// window lacks and keeps the window's default font and the fonts the window
// already has, since the window's other controls draw with them.
void ApplyManagerElement(const pugi::xml_node& node, CPaintManagerUI* pm, bool part) {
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
    if (part) {
      if (id >= 0 && !pm->HasFont(id))
        pm->AddFont(id, name, size, bold, underline, italic);
      return;
    }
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

// One element of the layout as the builder makes it: a control (by its
// factory class name, or by tag through the callback) or an included
// layout.
struct CDialogBuilder::Node {
  bool include = false;
  std::string tag;     // As written, for the log.
  CDuiString wtag;     // The callback's and the default lists' key.
  CDuiString factory;  // "C" + tag + "UI".
  std::vector<std::pair<CDuiString, CDuiString>> attributes;  // In order.
  std::vector<Node> children;
  // An <Include>: its source, repeat count and, once first built, the
  // builder holding the included layout.
  CDuiString source;
  int count = 1;
  std::unique_ptr<CDialogBuilder> included;
};

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

CControlUI* CDialogBuilder::Create(LPCTSTR xml,
                                   LPCTSTR type,
                                   IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  m_sError.Empty();
  m_xml.reset();
  m_nodes.reset();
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
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_parse_result result = doc->load_buffer(bytes.data(), bytes.size());
  if (!result) {
    m_sError = sysapi::Utf8ToWide(std::string("bad layout XML: ") + result.description());
    std::fprintf(stderr, "CDialogBuilder::Create | %s\n",
                 sysapi::WideToUtf8(m_sError.str()).c_str());
    return nullptr;
  }
  auto nodes = std::make_unique<std::vector<Node>>();
  if (pugi::xml_node root = doc->document_element()) {
    if (strcasecmp(root.name(), "Window") == 0) {
      for (pugi::xml_node n : root.children())
        Compile(n, nodes.get());
    } else {
      // A layout without <Window>: the root element itself is the first
      // control.
      Compile(root, nodes.get());
    }
  }
  m_xml = std::move(doc);
  m_nodes = std::move(nodes);
  return Create(pCallback, pManager, pParent);
}

void CDialogBuilder::Compile(const pugi::xml_node& element, std::vector<Node>* out) {
  if (element.type() != pugi::node_element || IsManagerElement(element.name()))
    return;
  Node& node = out->emplace_back();
  node.tag = element.name();
  node.wtag = W(element.name());
  if (strcasecmp(element.name(), "Include") == 0) {
    node.include = true;
    node.source = W(element.attribute("source").value());
    node.count = element.attribute("count").as_int(1);
    return;
  }
  node.factory = _T("C") + node.wtag + _T("UI");
  for (pugi::xml_attribute a : element.attributes())
    node.attributes.emplace_back(W(a.name()), W(a.value()));
  for (pugi::xml_node child : element.children())
    Compile(child, &node.children);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  if (!m_xml || !m_nodes)
    return nullptr;
  m_pCallback = pCallback;
  pugi::xml_node root = m_xml->document_element();
  if (!root)
    return nullptr;
  if (pManager && strcasecmp(root.name(), "Window") == 0) {
    const bool part = pParent != nullptr || pManager->GetRoot() != nullptr;
    for (pugi::xml_attribute a : root.attributes())
      pManager->SetWindowAttribute(W(a.name()), W(a.value()));
    for (pugi::xml_node n : root.children()) {
      if (n.type() == pugi::node_element && IsManagerElement(n.name()))
        ApplyManagerElement(n, pManager, part);
    }
  }
  return Parse(*m_nodes, pParent, pManager);
}

CControlUI* CDialogBuilder::Parse(std::vector<Node>& nodes,
                                  CControlUI* pParent,
                                  CPaintManagerUI* pManager) {
  CControlUI* first = nullptr;
  IContainerUI* container =
      pParent ? static_cast<IContainerUI*>(pParent->GetInterface(_T("IContainer"))) : nullptr;
  for (Node& node : nodes) {
    if (node.include) {
      for (int i = 0; i < node.count; ++i) {
        CControlUI* c = nullptr;
        if (!node.included) {
          node.included = std::make_unique<CDialogBuilder>();
          c = node.included->Create(node.source, nullptr, m_pCallback, pManager, pParent);
        } else {
          c = node.included->Create(m_pCallback, pManager, pParent);
        }
        if (!first)
          first = c;
      }
      continue;
    }
    CControlUI* control = CControlFactory::GetInstance()->CreateControl(node.factory);
    if (!control && m_pCallback)
      control = m_pCallback->CreateControl(node.wtag);
    if (!control) {
      std::fprintf(stderr, "CDialogBuilder::Parse | unknown control tag: %s\n", node.tag.c_str());
      continue;
    }
    // The manager is known before the attributes, for scaling and groups.
    if (pManager)
      control->SetManager(pManager, nullptr, false);
    if (pManager) {
      LPCTSTR defaults = pManager->GetDefaultAttributeList(node.wtag);
      if (defaults)
        control->ApplyAttributeList(defaults);
    }
    for (const auto& [name, value] : node.attributes)
      control->SetAttribute(name, value);
    if (!node.children.empty())
      Parse(node.children, control, pManager);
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
