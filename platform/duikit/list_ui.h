// The list family of the window kit:
//   CListUI                  a list: a header above a scrolling body of rows;
//   CListHeaderUI            the header, a row of header items;
//   CListHeaderItemUI        one column head (text, press -> "headerclick",
//                            separator dragging resizes the column);
//   CListBodyUI              the body that stacks the rows (owned by a list);
//   CListElementUI           the base of a text row;
//   CListLabelElementUI      a row with one text;
//   CListTextElementUI       a row with one text per column (layout
//                            attribute "columntexts": the texts split at
//                            "|", "\\|" a bar and "\\\\" a backslash in a text);
//   CListContainerElementUI  a row holding any controls, one cell per column.
//
// Rows share the looks of their owner (TListInfoUI: item font, colours,
// images, lines, fixed row height). Selection is kept by the owner
// (IListOwnerUI: the list, the combo box, the menu): rows ask their owner to
// select them on a press, the owner moves the selection with the arrow,
// page, Home and End keys, sends "itemselect" (wParam new index, lParam old
// index) and scrolls the new selection into view. Rows send "itemclick" on
// release, "itemactivate" on double click or Return. SortItems orders the
// rows with a compare function and renumbers them; ArrangeItems puts them in
// an order worked out beforehand.
//
// UI thread only. A list owns its header and body, the header owns its
// items, the body owns its rows (like any container, while auto-destroy is
// on). Owner pointers of rows are back references.
#ifndef PLATFORM_DUIKIT_LIST_UI_H_
#define PLATFORM_DUIKIT_LIST_UI_H_

#include <vector>

#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/vertical_layout_ui.h"

namespace DuiLib {

constexpr int UILIST_MAX_COLUMNS = 32;

class CListHeaderUI;
class CListBodyUI;

// The looks every row of one owner shares. Colours ARGB; sizes unscaled.
struct TListInfoUI {
  int nColumns = 0;
  RECT rcColumn[UILIST_MAX_COLUMNS] = {};  // Left and right of each column (scaled pixels).
  int nFont = -1;
  UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT rcTextPadding{0, 0, 0, 0};
  DWORD dwTextColor = 0;
  DWORD dwBkColor = 0;
  CDuiString sBkImage;
  bool bAlternateBk = false;
  DWORD dwAlternateBkColor = 0;
  DWORD dwSelectedTextColor = 0;
  DWORD dwSelectedBkColor = 0;
  CDuiString sSelectedImage;
  DWORD dwHotTextColor = 0;
  DWORD dwHotBkColor = 0;
  CDuiString sHotImage;
  DWORD dwDisabledTextColor = 0;
  DWORD dwDisabledBkColor = 0;
  CDuiString sDisabledImage;
  DWORD dwLineColor = 0;
  bool bShowRowLine = false;
  bool bShowColumnLine = false;
  bool bShowHtml = false;
  bool bMultiExpandable = false;
  // Height of every row that sets none itself; 0: rows measure themselves.
  int iFixedItemHeight = 0;
};

// Applies one "item..." attribute (itemfont, itemtextcolor, itemheight...)
// to |info|; false when |pstrName| is not one of them.
bool SetListInfoAttribute(TListInfoUI* info, LPCTSTR pstrName, LPCTSTR pstrValue);

// Gives the text of cell (iItem, iSubItem) of a text row.
class IListCallbackUI {
 public:
  virtual ~IListCallbackUI() = default;
  virtual LPCTSTR GetItemText(CControlUI* pList, int iItem, int iSubItem) = 0;
};

// What rows need of the control that keeps their selection.
class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual TListInfoUI* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  // Makes row |iIndex| the only selected one (-1: none). False when the
  // index names no selectable row.
  virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
  virtual bool SelectMultiItem(int iIndex, bool bTakeFocus = false) = 0;
  virtual bool UnSelectItem(int iIndex, bool bOthers = false) = 0;
  virtual void DoEvent(TEventUI& event) = 0;
};

class IListUI : public IListOwnerUI {
 public:
  virtual CListHeaderUI* GetHeader() const = 0;
  virtual CContainerUI* GetList() const = 0;
  virtual IListCallbackUI* GetTextCallback() const = 0;
  virtual void SetTextCallback(IListCallbackUI* pCallback) = 0;
  virtual bool ExpandItem(int iIndex, bool bExpand = true) = 0;
  virtual int GetExpandedItem() const = 0;
};

// The row part (GetInterface("IListItem")).
class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int iIndex) = 0;
  virtual IListOwnerUI* GetOwner() = 0;
  // |pOwner| must answer GetInterface("IListOwner"); null clears.
  virtual void SetOwner(CControlUI* pOwner) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool Select(bool bSelect = true, bool bTriggerEvent = true) = 0;
  virtual bool SelectMulti(bool bSelect = true) = 0;
  virtual bool IsExpanded() const = 0;
  virtual bool Expand(bool bExpand = true) = 0;
  virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;
};

// Row order for SortItems: negative when row |a| goes before row |b| (the
// rows are passed as CControlUI* in UINT_PTR).
using PULVCompareFunc = int (*)(UINT_PTR a, UINT_PTR b, UINT_PTR dwData);

// Shared drawing of a row's background (state colour, state image, lines).
void DrawListItemBk(HDC hDC,
                    CControlUI* pItem,
                    IListOwnerUI* pOwner,
                    int iIndex,
                    bool bSelected,
                    UINT uButtonState,
                    const RECT& rcItem,
                    const RECT& rcPaint,
                    bool bDrawSelectedImage = true);

class CListUI : public CVerticalLayoutUI, public IListUI {
 public:
  CListUI();
  ~CListUI() override;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  bool GetScrollSelect() const { return m_bScrollSelect; }
  void SetScrollSelect(bool bScrollSelect) { m_bScrollSelect = bScrollSelect; }
  bool IsMultiSelect() const { return m_bMultiSel; }
  void SetMultiSelect(bool bMultiSel);

  // IListOwnerUI / IListUI.
  TListInfoUI* GetListInfo() override { return &m_ListInfo; }
  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
  bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
  // Unselects row |iIndex|, or with |bOthers| every row but it.
  bool UnSelectItem(int iIndex, bool bOthers = false) override;
  void SelectAllItems();
  void UnSelectAllItems();
  int GetSelectItemCount() const { return static_cast<int>(m_aSelItems.size()); }
  // The first selected index after |iItem| in selection order (-1: none).
  int GetNextSelItem(int iItem) const;
  const std::vector<int>& GetSelectedItems() const { return m_aSelItems; }
  CListHeaderUI* GetHeader() const override { return m_pHeader; }
  CContainerUI* GetList() const override;
  CListBodyUI* GetBody() const { return m_pList; }
  IListCallbackUI* GetTextCallback() const override { return m_pCallback; }
  void SetTextCallback(IListCallbackUI* pCallback) override { m_pCallback = pCallback; }
  bool ExpandItem(int iIndex, bool bExpand = true) override;
  int GetExpandedItem() const override { return m_iExpandedItem; }

  // Rows (the header and header items go to the header instead).
  CControlUI* GetItemAt(int iIndex) const override;
  int GetItemIndex(CControlUI* pControl) const override;
  bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
  int GetCount() const override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  // Scrolls so that row |iIndex| is wholly inside the body.
  void EnsureVisible(int iIndex);
  void Scroll(int dx, int dy);
  // Orders the rows by |pfnCompare| (stable) and renumbers them; the
  // selection follows its rows. False without a function.
  bool SortItems(PULVCompareFunc pfnCompare, UINT_PTR dwData);
  // Puts the rows in the order |order| gives (order[k] is the present index
  // of the row that goes to place k) in one pass and renumbers them; the
  // selection and the expanded row follow their rows. False, with nothing
  // moved, when |order| is not a permutation of the rows' indices.
  bool ArrangeItems(const std::vector<int>& order);

  // The nearest selectable row from |iIndex| going forward or back; -1.
  int FindSelectable(int iIndex, bool bForward = true) const;
  // Refreshes the column rectangles from the header items.
  void UpdateColumns();

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

  SIZE GetScrollPos() const override;
  SIZE GetScrollRange() const override;
  void SetScrollPos(SIZE szPos, bool bMsg = true) override;
  void LineUp() override;
  void LineDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void LineLeft() override;
  void LineRight() override;
  void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false) override;
  CScrollBarUI* GetVerticalScrollBar() const override;
  CScrollBarUI* GetHorizontalScrollBar() const override;

 protected:
  // Renumbers rows from |iFrom| on.
  void Reindex(int iFrom);
  IListItemUI* ItemAt(int iIndex) const;

  bool m_bScrollSelect = false;
  bool m_bMultiSel = false;
  int m_iCurSel = -1;
  std::vector<int> m_aSelItems;
  int m_iExpandedItem = -1;
  IListCallbackUI* m_pCallback = nullptr;  // Not owned.
  CListBodyUI* m_pList = nullptr;          // Owned (as a child).
  CListHeaderUI* m_pHeader = nullptr;      // Owned (as a child).
  TListInfoUI m_ListInfo;
};

// The rows' container inside a list: stacks the rows at the width of the
// header's columns (or its own, when wider), scrolls them and moves the
// header items with the horizontal scroll position.
class CListBodyUI : public CVerticalLayoutUI {
 public:
  explicit CListBodyUI(CListUI* pOwner);
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  CListUI* GetOwner() const { return m_pOwner; }
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetScrollPos(SIZE szPos, bool bMsg = true) override;
  void DoEvent(TEventUI& event) override;
  // The body rectangle less its inset and visible scroll bars.
  RECT GetContentRect() const { return GetInnerRect(); }
  bool SortItems(PULVCompareFunc pfnCompare, UINT_PTR dwData);
  // Puts the rows in the order of |order|, a permutation checked by the
  // owner (see CListUI::ArrangeItems).
  void ArrangeItems(const std::vector<int>& order);

 protected:
  CListUI* m_pOwner;  // Not owned.
};

class CListHeaderUI : public CHorizontalLayoutUI {
 public:
  CListHeaderUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Fixed height, else the tallest item's, else 24 (scaled).
  SIZE EstimateSize(SIZE szAvailable) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  // The width all items need (the sum of their widths and paddings).
  int GetNeededWidth() const;
};

class CListHeaderItemUI : public CContainerUI {
 public:
  CListHeaderItemUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  void SetEnabled(bool bEnable = true) override;

  bool IsDragable() const { return m_bDragable; }
  void SetDragable(bool bDragable);
  // Separator width (unscaled; negative: the separator is on the left).
  int GetSepWidth() const { return m_iSepWidth; }
  void SetSepWidth(int iWidth);
  void SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
  }
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
    Invalidate();
  }
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetFont(int index) {
    m_iFont = index;
    Invalidate();
  }
  int GetFont() const { return m_iFont; }
  RECT GetTextPadding() const;
  void SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
  }
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool bShowHtml = true) {
    m_bShowHtml = bShowHtml;
    Invalidate();
  }
  // The separator's rectangle (where a press starts resizing).
  RECT GetThumbRect() const;

  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  POINT m_ptLastMouse{0, 0};
  bool m_bDragable = true;
  UINT m_uButtonState = 0;
  int m_iSepWidth = 4;
  DWORD m_dwTextColor = 0;
  DWORD m_dwSepColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_CENTER | DT_SINGLELINE;
  bool m_bShowHtml = false;
  RECT m_rcTextPadding{2, 0, 2, 0};
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sSepImage;
};

// CListItemBaseUI<Base>: the row behaviour the list's elements share, over
// a plain control (CListElementUI) or a horizontal layout of cells
// (CListContainerElementUI): index and owner, selection (a row that is
// hidden gives up its selection), disabled rows losing their button state,
// "itemactivate", the "selected" attribute and the row background. Made for
// those two bases only (instantiated in list_ui.cc). UI thread; the owner is
// not owned.
template <class Base>
class CListItemBaseUI : public Base, public IListItemUI {
 public:
  UINT GetControlFlags() const override;
  void SetEnabled(bool bEnable = true) override;

  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int iIndex) override { m_iIndex = iIndex; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(CControlUI* pOwner) override;
  void SetVisible(bool bVisible = true) override;
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
  bool SelectMulti(bool bSelect = true) override;
  // Sends "itemactivate".
  bool Activate() override;

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

 protected:
  int m_iIndex = -1;
  bool m_bSelected = false;
  UINT m_uButtonState = 0;
  IListOwnerUI* m_pOwner = nullptr;  // Not owned.
};

extern template class CListItemBaseUI<CControlUI>;
extern template class CListItemBaseUI<CHorizontalLayoutUI>;

class CListElementUI : public CListItemBaseUI<CControlUI> {
 public:
  CListElementUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  bool IsExpanded() const override { return false; }
  bool Expand(bool bExpand = true) override { return false; }
  void DoEvent(TEventUI& event) override;
};

class CListLabelElementUI : public CListElementUI {
 public:
  CListLabelElementUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void DoEvent(TEventUI& event) override;
  // Fixed height, else the owner's fixed row height, else the font's.
  SIZE EstimateSize(SIZE szAvailable) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;
};

class CListTextElementUI : public CListLabelElementUI {
 public:
  CListTextElementUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Text of column |iIndex| (the callback's when the list has one).
  CDuiString GetText(int iIndex) const;
  void SetText(int iIndex, LPCTSTR pstrText);
  // Replaces every column text by the texts of |pstrTexts|, split at "|"
  // ("\\|" stands for a bar, "\\\\" for a backslash); texts past the last
  // column the kit knows (UILIST_MAX_COLUMNS) are dropped.
  void SetColumnTexts(LPCTSTR pstrTexts);
  int GetColumnTextCount() const { return static_cast<int>(m_aTexts.size()); }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  using CListLabelElementUI::GetText;
  using CListLabelElementUI::SetText;
  void SetOwner(CControlUI* pOwner) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;

 protected:
  std::vector<CDuiString> m_aTexts;
  IListUI* m_pOwnerList = nullptr;  // Not owned.
};

class CListContainerElementUI : public CListItemBaseUI<CHorizontalLayoutUI> {
 public:
  CListContainerElementUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  bool IsExpanded() const override { return m_bExpanded; }
  bool Expand(bool bExpand = true) override;

  void DoEvent(TEventUI& event) override;
  // Fixed height, else the owner's fixed row height.
  SIZE EstimateSize(SIZE szAvailable) override;
  // Lays the cells out, then aligns cell i to header item i of a list
  // owner with a visible header.
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;

 protected:
  bool m_bExpanded = false;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_LIST_UI_H_
