// CDialogBuilder: builds a control tree from a layout. The layout is a skin
// path (any letter case), an "IDR_..." id looked up in the resource index,
// or XML text beginning with "<". The <Window> element's attributes, fonts
// (<Font id name size bold underline italic default>), images
// (<Image name file>) and default attribute lists (<Default name value>)
// go to the paint manager; a layout built into a parent control or into a
// window that already holds controls adds only the font ids the window
// lacks (the window's fonts and default font stay). Every other element is a control made by the
// control factory as "C" + tag + "UI", or else by the builder callback,
// with its attributes applied in order. The control elements are read once
// into a table of wide tags and attribute pairs (and included layouts
// once into builders of their own), so building the same layout again for
// every row of a list converts and copies no XML. UI thread only.
#ifndef PLATFORM_DUIKIT_DIALOG_BUILDER_H_
#define PLATFORM_DUIKIT_DIALOG_BUILDER_H_

#include <memory>
#include <vector>

#include "platform/duikit/ui_defs.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace DuiLib {

class CDialogBuilder {
 public:
  CDialogBuilder();
  ~CDialogBuilder();

  // Builds the layout; with |pParent| the top-level controls are added to
  // it (its container part) and the first one is returned. Null when the
  // layout cannot be read or holds no control; the reason is logged.
  CControlUI* Create(LPCTSTR xml,
                     LPCTSTR type = nullptr,
                     IDialogBuilderCallback* pCallback = nullptr,
                     CPaintManagerUI* pManager = nullptr,
                     CControlUI* pParent = nullptr);
  // Builds again from the layout loaded by the last Create.
  CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr,
                     CPaintManagerUI* pManager = nullptr,
                     CControlUI* pParent = nullptr);
  const CDuiString& GetLastError() const { return m_sError; }

 private:
  struct Node;
  static void Compile(const pugi::xml_node& element, std::vector<Node>* out);
  CControlUI* Parse(std::vector<Node>& nodes, CControlUI* pParent, CPaintManagerUI* pManager);

  std::unique_ptr<pugi::xml_document> m_xml;
  // The control elements under <Window> (or the root element itself).
  std::unique_ptr<std::vector<Node>> m_nodes;
  IDialogBuilderCallback* m_pCallback = nullptr;  // Not owned.
  CDuiString m_sError;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_DIALOG_BUILDER_H_
