// The drawing tool bars: a small floating tool window from which the user
// picks a drawing tool (one button per group, the group's menu for the
// others), the colour and line width of shapes, shows or hides all shapes,
// deletes the selected shape or all of them, and closes the bar. It drives
// the CDrawManager of the chart attached to it.
//
//   CDrawToolBar    the K-line chart's bar ("draw_layout\DrawToolBar.xml")
//   CDrawToolBarFS  the time-sharing chart's bar, its own layout
//   ColorBar        child window with the colour swatch "colorbtn"
//   WidthBar        child window with the width text "widthbtn"
//
// The main window holds one bar of each kind and creates their windows
// after its own (Create), centred over it and hidden; they live until the
// main window is destroyed. The K-line chart posts the messages below from
// its context menu.
//
// UI thread only. The manager is not owned; the child windows are members.
#ifndef APP_CHARTS_DRAWING_DRAW_TOOL_BAR_H_
#define APP_CHARTS_DRAWING_DRAW_TOOL_BAR_H_

#include <string>

#include "platform/duikit/option_ui.h"
#include "platform/duikit/window_impl_base.h"

class CDrawManager;
class CDrawToolBar;

// Messages of the tool bar.
constexpr UINT kMsgDrawPickColor = WM_USER + 205;  // 1229: pick a colour.
constexpr UINT kMsgDrawDeleteAll = WM_USER + 206;  // 1230: delete all, confirmed.
constexpr UINT kMsgDrawEditText = WM_USER + 207;   // 1231: edit the selected note.

// The child window with the colour swatch; a click on it picks a colour.
class ColorBar : public DuiLib::WindowImplBase {
 public:
  explicit ColorBar(CDrawToolBar* owner) : owner_(owner) {}
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("draw_layout\\Color_Bar.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("ColorBar"); }

 private:
  CDrawToolBar* owner_;  // Not owned; holds this.
};

// The child window with the width text; a click on it opens the width menu.
class WidthBar : public DuiLib::WindowImplBase {
 public:
  explicit WidthBar(CDrawToolBar* owner) : owner_(owner) {}
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("draw_layout\\Width_Bar.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("WidthBar"); }

 private:
  CDrawToolBar* owner_;  // Not owned; holds this.
};

class CDrawToolBar : public DuiLib::WindowImplBase {
 public:
  // Item names of the menus: a 5-character prefix before a tool button's
  // name, and the width menu's prefix before the width.
  static constexpr const wchar_t* kToolItemPrefix = L"menu_";
  static constexpr const wchar_t* kWidthItemPrefix = L"menu_width";

  CDrawToolBar();
  // Destroys the window when it still exists and detaches the manager.
  ~CDrawToolBar() override;

  // Creates the window once (later calls return it): a pop-up tool window
  // owned by |owner|, sized by its layout, with the default button of each
  // group showing, the colour and width child windows in place and "stop"
  // disabled. Returns the window, null on failure.
  HWND Create(HWND owner);

  // The chart that shows the bar attaches its manager; the manager then
  // knows the bar too. Null detaches.
  void AttachManager(CDrawManager* manager);
  CDrawManager* manager() const { return manager_; }

  // The main window's two bars, through which every chart reaches them:
  // the K-line chart's and the time-sharing chart's. Null before the main
  // window made them and after they went.
  static void SetMainBars(CDrawToolBar* kline_bar, CDrawToolBar* fs_bar);
  static CDrawToolBar* MainBar();
  static CDrawToolBar* MainBarFS();
  // Set when the user opened the bar from a chart's menu and cleared by its
  // close button: a chart shown again shows the bar by itself only while
  // it is set.
  bool opened() const { return opened_; }
  void set_opened(bool opened) { opened_ = opened; }

  void Notify(DuiLib::TNotifyUI& msg) override;
  // "colorbtn" takes the selected shape's colour (else the manager's
  // current colour), "widthbtn" its width.
  void UpdateColorWidthButtons();
  // Enables the group, menu and delete buttons while shapes are shown and
  // disables them while they are hidden.
  void EnableToolButtons();

  // What a click on the control |name| does (compared without regard to
  // case).
  void OnToolClick(const std::wstring& name);
  // A tool button chosen: "stop" is enabled and the manager draws with the
  // button's tool.
  void SelectToolButton(const std::wstring& name);
  // A group menu's item: the named button takes its group's place and is
  // chosen. Names that are not "menu_" plus a tool button do nothing.
  void OnToolMenuItem(const std::wstring& item);
  // A width menu's item "menu_width<n>": the width n, clamped to 1-10.
  void OnWidthMenuItem(const std::wstring& item);
  void ShowToolMenu(int group);
  void ShowWidthMenu();
  void PickColor();
  void ConfirmDeleteAll();
  // The selected note's text in the text window; OK replaces it.
  void EditSelectedText();

  // The visible tool button of |group| (1 to 9), null for groups 4 and 8.
  DuiLib::COptionUI* group_button(int group) const;
  ColorBar& color_bar() { return color_bar_; }
  WidthBar& width_bar() { return width_bar_; }
  int child_row_y() const { return child_row_y_; }
  const COLORREF* custom_colors() const { return custom_colors_; }

 protected:
  explicit CDrawToolBar(int child_row_y);
  DuiLib::CDuiString GetSkinFile() override { return _T("draw_layout\\DrawToolBar.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("DrawToolBar"); }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  DuiLib::CControlUI* Find(const wchar_t* name);
  DuiLib::CControlUI* FindInChild(DuiLib::WindowImplBase& child, const wchar_t* name);
  void RedrawChart();

  CDrawManager* manager_ = nullptr;  // Not owned.
  bool opened_ = false;
  DuiLib::COptionUI* groups_[9] = {};
  ColorBar color_bar_;
  WidthBar width_bar_;
  int child_row_y_;
  // The colour dialog's custom colours, kept between picks (black at first).
  COLORREF custom_colors_[16] = {};
};

// The time-sharing chart's bar: the same behaviour in its own layout.
class CDrawToolBarFS : public CDrawToolBar {
 public:
  CDrawToolBarFS();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("draw_layout\\DrawToolBarFS.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("DrawToolBarFS"); }
};

#endif  // APP_CHARTS_DRAWING_DRAW_TOOL_BAR_H_
