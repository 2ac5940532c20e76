// The stock picker: a modal window ("share_info\share_info.xml") with the
// tree of security classes on the left ("class_list") and the securities
// of the chosen class on the right ("share_name_list"), and hide, close and
// OK buttons. The time-sharing chart opens it to choose a security to
// overlay; on the result 2 (OK) the record under the selected index is the
// choice.
//
// The tree is built when the window is created, from the market store:
// the group "沪深市场" (kind 1, expanded) with the seven market classes
// (ids 0 to 6), and the collapsed groups of kinds 2, 3 and 4 with the
// industry, concept and region blocks of the store's block data as their
// classes (ids from 0 in the data's order, each mapped to its block). The
// first market class is selected, so its securities show from the start.
//
// UI thread only. The owner creates the dialog object once and keeps it;
// each modal run creates the window anew, and the tree's nodes belong to
// the class list of that window.
#ifndef APP_CONTROLS_SHARE_NAME_DLG_H_
#define APP_CONTROLS_SHARE_NAME_DLG_H_

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/market_store_records.h"
#include "platform/duikit/duilib.h"

namespace data_center {
class CPTDBEngine;
}

// One row of the class tree.
struct SharNameNode {
  std::vector<std::unique_ptr<SharNameNode>> children;
  SharNameNode* parent = nullptr;
  // A group's kind (1 market classes, 2 to 4 block classes), a class's id.
  int data = 0;
  // -1 the hidden root, 0 a group, 1 a class.
  int level = -1;
  bool expanded = true;
  std::wstring text;
  // The row that shows the node (its tag holds the node); null for the root.
  DuiLib::CListLabelElementUI* element = nullptr;
};

// The class tree: a list of label rows, each carrying its node. Removing a
// row removes its node with every descendant's node and row.
class CSharNameClassListUI : public DuiLib::CListUI {
 public:
  CSharNameClassListUI();
  ~CSharNameClassListUI() override;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  // Only list label rows are accepted.
  bool Add(DuiLib::CControlUI* pControl) override;
  bool AddAt(DuiLib::CControlUI* pControl, int iIndex) override;
  bool Remove(DuiLib::CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  SharNameNode* root() { return root_.get(); }
  // A new node under |parent| (null: the root) with its row after the
  // parent's last descendant; shown when its parent is expanded and shown.
  SharNameNode* AddNode(const std::wstring& text, int data, SharNameNode* parent = nullptr);
  // Expands or collapses |node| (nothing for the root or an unchanged
  // state): the row's text is rebuilt and the descendants' rows shown
  // exactly where their parents are expanded and shown.
  void SetNodeExpanded(SharNameNode* node, bool expanded);
  // The node of a row of this list, or null.
  static SharNameNode* NodeOf(DuiLib::CControlUI* row);
  // The row text of |node|: indentation, the expander of a group, the text.
  static std::wstring RowText(const SharNameNode& node);

 private:
  void RemoveNode(SharNameNode* node);
  static SharNameNode* LastDescendant(SharNameNode* node);

  std::unique_ptr<SharNameNode> root_;
};

// A security of the list: an option that reports a double click as
// "ldbclick", shows the arrow cursor, and keeps a fore colour filled over
// it (white, red while it has the focus).
class CShareNameItemUI : public DuiLib::COptionUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

  DWORD GetForeColor() const { return fore_color_; }
  void SetForeColor(DWORD color);

 private:
  DWORD fore_color_ = 0;
  DuiLib::CDuiString selected_pushed_image_;
};

class CShare_Name_Dlg : public DuiLib::WindowImplBase {
 public:
  // The message "okbtn" posts to the dialog before it closes with 2.
  static constexpr UINT kMsgShareChosen = 1630;
  // Results of the modal run.
  static constexpr int kResultHide = 0;
  static constexpr int kResultClose = 1;
  static constexpr int kResultOk = 2;

  // |engine| (not owned; outlives the dialog): the market store to read;
  // null reads the process-wide store.
  explicit CShare_Name_Dlg(data_center::CPTDBEngine* engine = nullptr);
  ~CShare_Name_Dlg() override;

  // Creates the window over |owner| (800 x 572, centred) and runs it
  // modally; returns 0 after "hidebtn", 1 after "closebtn", 2 after "okbtn".
  int ShowOver(HWND owner);

  // The record under the selected index; false when none is shown there.
  bool GetSelectedShare(data_center::StockDateItem* share) const;
  int selected_index() const { return selected_index_; }
  const std::map<int, data_center::StockDateItem>& shown() const { return shown_; }
  CSharNameClassListUI* class_list() const { return class_list_; }
  DuiLib::CContainerUI* share_list() const { return share_list_; }
  static const std::array<const wchar_t*, 7>& MarketClassNames();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("share_info\\share_info.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("ShareNameDlg"); }
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  struct BlockRecord {
    std::string code;
    std::string name;
  };

  bool OnButtonClick(void* param);
  void BuildTree();
  void ShowSharesOf(SharNameNode* node);
  std::vector<data_center::StockDateItem> CollectShares(const SharNameNode& node) const;
  data_center::CPTDBEngine* Engine() const;

  data_center::CPTDBEngine* engine_;   // Not owned; null: the process-wide store.
  DuiLib::CLabelUI* title_ = nullptr;  // The window's controls: owned by its tree.
  DuiLib::CContainerUI* share_list_ = nullptr;
  DuiLib::CButtonUI* hide_btn_ = nullptr;
  DuiLib::CButtonUI* close_btn_ = nullptr;
  DuiLib::CButtonUI* ok_btn_ = nullptr;
  CSharNameClassListUI* class_list_ = nullptr;
  // Class id → block, for each block class kind (2, 3, 4).
  std::map<int, BlockRecord> block_classes_[3];
  int selected_index_ = 0;
  std::map<int, data_center::StockDateItem> shown_;
};

#endif  // APP_CONTROLS_SHARE_NAME_DLG_H_
