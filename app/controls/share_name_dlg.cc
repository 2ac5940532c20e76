/*
 * Runs a modal stock picker: a tree of market and block classes, and a list of tiles for the
 * shares of the selected class. InitWindow finds the controls and BuildTree fills the tree;
 * selecting a class makes Notify call ShowSharesOf, which fetches the shares and rebuilds the
 * tiles. Focusing a tile records its index, and GetSelectedShare looks that index up in the shares
 * kept beside the tiles. The tree lives twice, as nodes that own their children and as flat list
 * rows whose tags point to the nodes, and both must change together.
 */
#include "app/controls/share_name_dlg.h"

#include <cwchar>

#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market.h"
#include "platform/duikit/render_engine.h"
#include "platform/gfx/paint.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/cursor.h"

namespace {

// Tiles are painted with this as their fore colour, over their state images; the focused tile gets
// the next one.
constexpr DWORD kItemColor = 0xFFFFFFFF;
constexpr DWORD kFocusedItemColor = 0xFFFF0000;
// The width of one tree level in the hit test of Notify. RowText writes the same 24 into its
// markup, so the two must change together.
constexpr int kIndentWidth = 24;
constexpr LPCTSTR kItemLayout = _T("share_info\\share_name_item.xml");

// The security types of the market classes 0 to 6.
const std::vector<int32_t>& MarketClassTypes(int class_id) {
  // Indexed by the position in MarketClassNames, so both tables must keep the same order. Class 0
  // joins the types of classes 1 and 2; an id outside 0 to 6 gives an empty list.
  static const std::vector<int32_t> kTypes[7] = {{2, 7}, {2}, {7}, {9}, {10}, {3, 8}, {4}};
  static const std::vector<int32_t> kNone;
  return class_id >= 0 && class_id < 7 ? kTypes[class_id] : kNone;
}

// The block class groups: kind, group text, the store's big-block code.
struct BlockGroup {
  int kind;
  const wchar_t* text;
  const char* category;
};
// The kinds must run from 2 without gaps, since kind - 2 is the index into block_classes_. Kind 1
// is the market group that BuildTree adds itself.
constexpr BlockGroup kBlockGroups[] = {{2, L"行业板块", "HYBK"},
                                       {3, L"概念板块", "CONCEPT"},
                                       {4, L"地区板块", "DYBK"}};

}  // namespace

// ---- CSharNameClassListUI ----

CSharNameClassListUI::CSharNameClassListUI() : root_(std::make_unique<SharNameNode>()) {}

CSharNameClassListUI::~CSharNameClassListUI() = default;

LPCTSTR CSharNameClassListUI::GetClass() const {
  return _T("SharNameClassListUI");
}

LPVOID CSharNameClassListUI::GetInterface(LPCTSTR pstrName) {
  if (std::wcscmp(pstrName, _T("SharNameClassList")) == 0)
    return static_cast<CSharNameClassListUI*>(this);
  return CListUI::GetInterface(pstrName);
}

// Rows of another type are refused, because NodeOf reads a node pointer from the tag of label
// rows. On false the caller still owns the control.
bool CSharNameClassListUI::Add(DuiLib::CControlUI* pControl) {
  if (!pControl || !pControl->GetInterface(_T("ListLabelElement")))
    return false;
  return CListUI::Add(pControl);
}

bool CSharNameClassListUI::AddAt(DuiLib::CControlUI* pControl, int iIndex) {
  if (!pControl || !pControl->GetInterface(_T("ListLabelElement")))
    return false;
  return CListUI::AddAt(pControl, iIndex);
}

// Null for a missing row, for another kind of row and for a row whose tag is 0.
SharNameNode* CSharNameClassListUI::NodeOf(DuiLib::CControlUI* row) {
  return row && row->GetInterface(_T("ListLabelElement"))
             ? reinterpret_cast<SharNameNode*>(row->GetTag())
             : nullptr;
}

bool CSharNameClassListUI::Remove(DuiLib::CControlUI* pControl, bool bDoNotDestroy) {
  const int index = pControl ? GetItemIndex(pControl) : -1;
  return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

// A row with a node takes its whole subtree along, rows and nodes alike. Remove comes through here
// too, so both ways keep the tree and the list in step.
bool CSharNameClassListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  if (SharNameNode* node = NodeOf(GetItemAt(iIndex))) {
    RemoveNode(node);
    return true;
  }
  return CListUI::RemoveAt(iIndex, bDoNotDestroy);
}

void CSharNameClassListUI::RemoveAll() {
  // The rows go first, so that no row is left with a tag pointing to a freed node. The fresh root
  // then replaces the old one, which frees all its descendants.
  CListUI::RemoveAll();
  root_ = std::make_unique<SharNameNode>();
}

// Children first, last to first; then the node's row, then the node itself.
void CSharNameClassListUI::RemoveNode(SharNameNode* node) {
  // Each inner call erases the last child from this vector, which is what ends the loop.
  while (!node->children.empty())
    RemoveNode(node->children.back().get());
  if (node->element) {
    const int index = GetItemIndex(node->element);
    // With the tag cleared, NodeOf finds no node if the row is looked at during its removal. The
    // base class's RemoveAt is named explicitly below, since the override would come back to
    // RemoveNode.
    node->element->SetTag(0);
    if (index >= 0)
      CListUI::RemoveAt(index);
    node->element = nullptr;
  }
  if (SharNameNode* parent = node->parent) {
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
      if (it->get() == node) {
        parent->children.erase(it);  // Frees the node.
        // The erase has invalidated the iterator and freed the node, so neither may be touched
        // again.
        break;
      }
    }
  }
}

// Rows stand in tree order, each node directly above its descendants, so this node's row closes
// the block that belongs to the given node. A node without children is its own last descendant.
SharNameNode* CSharNameClassListUI::LastDescendant(SharNameNode* node) {
  while (!node->children.empty())
    node = node->children.back().get();
  return node;
}

// The arrow of a group is part of the text, so the text must be set again whenever the expanded
// state changes. A class at level 1 gets 6 + 24 pixels of indent and no arrow.
std::wstring CSharNameClassListUI::RowText(const SharNameNode& node) {
  std::wstring text = L"<x 6>";
  for (int i = 0; i < node.level; ++i)
    text += L"<x 24>";
  if (node.level == 0)
    text += node.expanded ? L"<a><i tree_expand.png 2 1></a>" : L"<a><i tree_expand.png 2 0></a>";
  return text + node.text;
}

// Adds a node and its row together; a null parent makes a top-level group. In a tree holding one
// group at row 0 with seven classes at rows 1 to 7, another class of that group goes to row 8.
// Null means that the list refused the row.
SharNameNode* CSharNameClassListUI::AddNode(const std::wstring& text,
                                            int data,
                                            SharNameNode* parent) {
  if (!parent)
    parent = root_.get();
  auto owned = std::make_unique<SharNameNode>();
  SharNameNode* node = owned.get();
  node->parent = parent;
  node->data = data;
  node->level = parent->level + 1;
  node->expanded = node->level > 0;  // Groups start collapsed.
  node->text = text;
  // After the parent's last descendant (or at the end, under the root).
  SharNameNode* last = LastDescendant(parent);
  const int at = last->element ? GetItemIndex(last->element) + 1 : GetCount();
  auto* row = new DuiLib::CListLabelElementUI;
  row->SetTag(reinterpret_cast<UINT_PTR>(node));
  row->SetText(RowText(*node).c_str());
  // On refusal nothing is left behind: the row is deleted here, and the node, not yet handed to
  // its parent, is freed with its owner.
  if (!AddAt(row, at)) {
    delete row;
    return nullptr;
  }
  node->element = row;
  parent->children.push_back(std::move(owned));
  const bool shown = parent == root_.get() ||
                     (parent->expanded && parent->element && parent->element->IsVisible());
  row->SetVisible(shown);
  return node;
}

// Flips the state and updates the rows below. If the node's own row is hidden, just the flag and
// the arrow text change; the flag takes effect when an ancestor is opened and its descendants are
// gone through.
void CSharNameClassListUI::SetNodeExpanded(SharNameNode* node, bool expanded) {
  if (!node || node == root_.get() || node->expanded == expanded)
    return;
  node->expanded = expanded;
  if (node->element)
    node->element->SetText(RowText(*node).c_str());
  if (node->element && node->element->IsVisible() && !node->children.empty()) {
    // Every row from the first child down to the last descendant: shown
    // exactly when its own parent is expanded and shown.
    const int first = GetItemIndex(node->children.front()->element);
    const int last = GetItemIndex(LastDescendant(node)->element);
    // The order matters: a parent's row comes before its children's, so its visibility is already
    // settled when they read it.
    for (int i = first; i >= 0 && i <= last; ++i) {
      SharNameNode* n = NodeOf(GetItemAt(i));
      if (!n)
        continue;
      n->element->SetVisible(n->parent->expanded && n->parent->element &&
                             n->parent->element->IsVisible());
    }
  }
  NeedUpdate();
}

// ---- CShareNameItemUI ----

LPCTSTR CShareNameItemUI::GetClass() const {
  return _T("ShareNameItemUI");
}

LPVOID CShareNameItemUI::GetInterface(LPCTSTR pstrName) {
  if (std::wcscmp(pstrName, _T("ShareNameItem")) == 0)
    return static_cast<CShareNameItemUI*>(this);
  return COptionUI::GetInterface(pstrName);
}

void CShareNameItemUI::SetForeColor(DWORD color) {
  if (fore_color_ == color)
    return;
  fore_color_ = color;
  Invalidate();
}

void CShareNameItemUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (DuiLib::EqualNoCase(pstrName, _T("selectedpushedimage")))
    selected_pushed_image_ = pstrValue;
  else if (DuiLib::EqualNoCase(pstrName, _T("forecolor")))
    SetForeColor(DuiLib::ParseColor(pstrValue));
  else
    COptionUI::SetAttribute(pstrName, pstrValue);
}

void CShareNameItemUI::DoEvent(DuiLib::TEventUI& event) {
  // A double click is reported as "ldbclick" and goes no further, so the option's own handling
  // does not run.
  if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    if (m_pManager) {
      m_pManager->SendNotify(this, _T("ldbclick"), event.wParam, event.lParam);
      m_pManager->ReleaseCapture();
    }
    return;
  }
  if (event.Type == DuiLib::UIEVENT_SETCURSOR) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return;
  }
  COptionUI::DoEvent(event);
}

void CShareNameItemUI::PaintStatusImage(HDC hDC) {
  if (IsSelected()) {
    const DuiLib::CDuiString* image = &m_sSelectedImage;
    // Pushed wins over hot, and hot over plain selected; a state without a picture of its own
    // falls back to the selected image.
    if ((m_uButtonState & DuiLib::UISTATE_PUSHED) && !selected_pushed_image_.IsEmpty())
      image = &selected_pushed_image_;
    else if ((m_uButtonState & DuiLib::UISTATE_HOT) && !m_sSelectedHotImage.IsEmpty())
      image = &m_sSelectedHotImage;
    if (!image->IsEmpty())
      DrawImage(hDC, *image);
  } else {
    CButtonUI::PaintStatusImage(hDC);
  }
  // The fore colour lies over the images, under the text.
  if (fore_color_ != 0)
    DuiLib::CRenderEngine::DrawColor(hDC, m_rcItem, fore_color_);
}

// ---- CShare_Name_Dlg ----

const std::array<const wchar_t*, 7>& CShare_Name_Dlg::MarketClassNames() {
  static const std::array<const wchar_t*, 7> kNames = {
      L"沪深A股", L"沪市A股", L"深市A股", L"中小板", L"创业板", L"沪深B股", L"科创板"};
  return kNames;
}

CShare_Name_Dlg::CShare_Name_Dlg(data_center::CPTDBEngine* engine) : engine_(engine) {}

CShare_Name_Dlg::~CShare_Name_Dlg() {
  // The window goes first, while the object that handles its messages still exists.
  if (::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

data_center::CPTDBEngine* CShare_Name_Dlg::Engine() const {
  // An engine given to the constructor takes precedence over the shared one.
  return engine_ ? engine_ : data_center::CPTDBEngine::GetInstance();
}

// Reuses a window that still exists. A failed creation returns the same code as the close button,
// so the caller cannot tell the two apart.
int CShare_Name_Dlg::ShowOver(HWND owner) {
  if (!::IsWindow(m_hWnd) &&
      !Create(owner, _T("选择股票"),
              WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 800,
              572))
    return kResultClose;
  CenterWindow();
  return static_cast<int>(ShowModal());
}

DuiLib::CControlUI* CShare_Name_Dlg::CreateControl(LPCTSTR pstrClass) {
  // The comparison is case-sensitive, and the layout tags differ from the interface names: this
  // tag is answered by "SharNameClassList", and "shareNameItem" by "ShareNameItem".
  if (std::wcscmp(pstrClass, _T("ShareNameClassList")) == 0)
    return new CSharNameClassListUI;
  if (std::wcscmp(pstrClass, _T("shareNameItem")) == 0)
    return new CShareNameItemUI;
  return nullptr;
}

void CShare_Name_Dlg::InitWindow() {
  // A control that is missing or of another type becomes null. The result passes through void*, so
  // each GetInterface must return a pointer of exactly the type it is cast to here.
  auto find = [this](LPCTSTR name, LPCTSTR iface) -> void* {
    DuiLib::CControlUI* c = m_pm.FindControl(name);
    return c ? c->GetInterface(iface) : nullptr;
  };
  title_ = static_cast<DuiLib::CLabelUI*>(find(_T("share_name_title"), _T("Label")));
  share_list_ = static_cast<DuiLib::CContainerUI*>(find(_T("share_name_list"), _T("Container")));
  hide_btn_ = static_cast<DuiLib::CButtonUI*>(find(_T("hidebtn"), _T("Button")));
  close_btn_ = static_cast<DuiLib::CButtonUI*>(find(_T("closebtn"), _T("Button")));
  ok_btn_ = static_cast<DuiLib::CButtonUI*>(find(_T("okbtn"), _T("Button")));
  class_list_ = static_cast<CSharNameClassListUI*>(find(_T("class_list"), _T("SharNameClassList")));
  for (DuiLib::CButtonUI* button : {hide_btn_, close_btn_, ok_btn_}) {
    if (button)
      button->OnNotify += DuiLib::MakeDelegate(this, &CShare_Name_Dlg::OnButtonClick);
  }
  if (share_list_)
    share_list_->SetBkColor(0xFFFFFFFF);
  // The tree needs class_list_, so it is built after the lookups.
  BuildTree();
}

void CShare_Name_Dlg::BuildTree() {
  if (!class_list_)
    return;
  for (auto& map : block_classes_)
    map.clear();
  SharNameNode* market = class_list_->AddNode(L"沪深市场", 1);
  // The id becomes the node's data and later picks the types in MarketClassTypes.
  for (int id = 0; id < static_cast<int>(MarketClassNames().size()); ++id)
    class_list_->AddNode(MarketClassNames()[id], id, market);
  class_list_->SetNodeExpanded(market, true);
  data_center::BlockFileData* blocks = Engine()->blocks();
  for (const BlockGroup& group : kBlockGroups) {
    SharNameNode* node = class_list_->AddNode(group.text, group.kind);
    std::vector<data_center::BlockItem> items;
    if (blocks)
      blocks->GetBlks(group.category, &items);
    std::map<int, BlockRecord>& map = block_classes_[group.kind - 2];
    for (int id = 0; id < static_cast<int>(items.size()); ++id) {
      // The node carries just the id; CollectShares finds the block's code again through this map.
      // Without a block store the group stays empty.
      map[id] = BlockRecord{items[id].code, items[id].name};
      class_list_->AddNode(sysapi::GbkToWide(items[id].name), id, node);
    }
  }
  // The first market class is shown from the start.
  if (!market->children.empty())
    class_list_->SelectItem(class_list_->GetItemIndex(market->children.front()->element));
}

// OK posts kMsgShareChosen to the dialog before closing it; the other two buttons just close with
// their own codes. Messages other than clicks are passed over.
bool CShare_Name_Dlg::OnButtonClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK)
    return true;
  if (msg->pSender == hide_btn_) {
    Close(kResultHide);
  } else if (msg->pSender == close_btn_) {
    Close(kResultClose);
  } else if (msg->pSender == ok_btn_) {
    ::PostMessageW(m_hWnd, kMsgShareChosen, 0, 0);
    Close(kResultOk);
  }
  return true;
}

std::vector<data_center::StockDateItem> CShare_Name_Dlg::CollectShares(
    const SharNameNode& node) const {
  std::vector<data_center::StockDateItem> out;
  // The parent's data tells the kind and the node's own data the class within it. Data 4 under
  // kind 1 asks for type 10; data 2 under kind 3 reads block_classes_[1][2]. A node without a
  // parent gives an empty result.
  const int kind = node.parent ? node.parent->data : 0;
  data_center::CPTDBEngine* engine = Engine();
  if (kind == 1) {
    std::map<int16_t, std::wstring> markets;
    engine->GetMarketNames(&markets);
    for (const auto& entry : markets) {
      if (data_center::CMarket* market = engine->GetMarket(entry.first))
        market->GetStockUpInfoByType(MarketClassTypes(node.data), &out);
    }
  } else if (kind >= 2 && kind <= 4) {
    const std::map<int, BlockRecord>& map = block_classes_[kind - 2];
    auto it = map.find(node.data);
    if (it != map.end())
      engine->GetBlockStockInfos(it->second.code, &out);
  }
  return out;
}

// Selecting an open group moves the selection to its first class, whose own selection notice then
// brings the call that fills the list. A closed group leaves the tiles as they are.
void CShare_Name_Dlg::ShowSharesOf(SharNameNode* node) {
  if (!node || !share_list_)
    return;
  if (node->level == 0) {
    // An expanded group hands the selection to its first class.
    if (node->expanded && !node->children.empty() && class_list_)
      class_list_->SelectItem(class_list_->GetItemIndex(node->children.front()->element));
    return;
  }
  if (node->level != 1)
    return;
  const std::vector<data_center::StockDateItem> shares = CollectShares(*node);
  // The tiles and shown_ are emptied together, since a tile's tag is the key of its share.
  share_list_->RemoveAll();
  shown_.clear();
  int index = 0;
  for (const data_center::StockDateItem& share : shares) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* made = builder.Create(kItemLayout, nullptr, this, &m_pm);
    auto* item =
        made ? static_cast<CShareNameItemUI*>(made->GetInterface(_T("ShareNameItem"))) : nullptr;
    if (!item) {
      // The layout's root was not a share tile; the control has no parent yet, so it is freed
      // here.
      delete made;
      continue;
    }
    item->SetText(sysapi::GbkToWide(share.name).c_str());
    item->SetForeColor(kItemColor);
    item->SetTag(static_cast<UINT_PTR>(index));
    share_list_->Add(item);
    shown_[index] = share;
    // Counted only for tiles really added, so the tag is also the tile's position in the list,
    // which Notify relies on to find the previous tile.
    ++index;
  }
}

// A null pointer merely asks whether a share is selected. An index without an entry in shown_
// gives false and leaves the output untouched.
bool CShare_Name_Dlg::GetSelectedShare(data_center::StockDateItem* share) const {
  auto it = shown_.find(selected_index_);
  if (it == shown_.end())
    return false;
  if (share)
    *share = it->second;
  return true;
}

void CShare_Name_Dlg::Notify(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  if (class_list_ && sender) {
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && class_list_->GetItemIndex(sender) >= 0) {
      if (SharNameNode* node = CSharNameClassListUI::NodeOf(sender)) {
        const int x = msg.ptMouse.x - sender->GetPos().left;
        // A click toggles a row only in a strip 24 pixels wide: x 2 to 26 for a group, 26 to 50
        // for a class.
        const int from = node->level * kIndentWidth + 2;
        if (node->level >= 0 && node->level <= 2 && x >= from && x <= from + kIndentWidth)
          class_list_->SetNodeExpanded(node, !node->expanded);
      }
    } else if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE && class_list_->GetItemIndex(sender) >= 0) {
      if (SharNameNode* node = CSharNameClassListUI::NodeOf(sender)) {
        // Activation toggles wherever the row was hit. A group's classes lie directly below it, so
        // row + 1 is its first class.
        class_list_->SetNodeExpanded(node, !node->expanded);
        if (node->level == 0 && node->expanded)
          class_list_->SelectItem(class_list_->GetItemIndex(sender) + 1);
      }
    } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT && sender == class_list_) {
      // This notice comes from the list itself, not from a row, so the row is read from the
      // current selection.
      ShowSharesOf(CSharNameClassListUI::NodeOf(class_list_->GetItemAt(class_list_->GetCurSel())));
    }
  }
  if (share_list_ && sender && msg.sType == DUI_MSGTYPE_SETFOCUS &&
      share_list_->GetItemIndex(sender) >= 0) {
    auto* item = static_cast<CShareNameItemUI*>(sender->GetInterface(_T("ShareNameItem")));
    if (item) {
      // The old tile is reset before the new one is coloured; if both are the same tile, it still
      // ends in the focused colour.
      if (auto* previous = static_cast<CShareNameItemUI*>(
              share_list_->GetItemAt(selected_index_)
                  ? share_list_->GetItemAt(selected_index_)->GetInterface(_T("ShareNameItem"))
                  : nullptr))
        previous->SetForeColor(kItemColor);
      item->SetForeColor(kFocusedItemColor);
      selected_index_ = static_cast<int>(item->GetTag());
    }
  }
  WindowImplBase::Notify(msg);
}
