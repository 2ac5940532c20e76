// CSearchEditUI: the search box of the panels, a kit edit (class
// "SearchEdit") in which the user types a code, a name or pinyin letters
// and picks a security from the result pop-up under it. The pop-up is made
// by the factory the program installs (the browser module's
// EditSearchFrame); this module knows it only as ISearchEditPopup.
//
// The edit reports Down, Up and Esc as "vkdown", "vkup" and "vkescap" (the
// kit sends "return" for Enter); gaining the keyboard focus while enabled
// sends "textchanged" for the edit, so that an empty box shows the history
// at once; losing it hides the pop-up. Every notification of the edit goes
// to the pop-up's OnEditNotify.
//
// UI thread only. Owned by its parent container; it owns its pop-up.
#ifndef APP_CONTROLS_SEARCH_EDIT_UI_H_
#define APP_CONTROLS_SEARCH_EDIT_UI_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/duikit/duilib.h"

class CSearchEditUI;

// What the search edit needs of its result pop-up.
class ISearchEditPopup {
 public:
  virtual ~ISearchEditPopup() = default;
  // One notification of the edit (the edit's TNotifyUI); true.
  virtual bool OnEditNotify(DuiLib::TNotifyUI& msg) = 0;
  // Hides the pop-up window when it exists.
  virtual void FrameHide() = 0;
  // The pop-up's size at 100 % (192 x 200 unless a window sets its own).
  virtual void SetSize(int width, int height) = 0;
  virtual bool IsVisible() const = 0;
  // The pop-up's tab "search_content_tab" (page 0 results, 1 history) and
  // its two lists; null when the layout lacks them.
  virtual DuiLib::CTabLayoutUI* content_tab() const = 0;
  virtual DuiLib::CListUI* result_list() const = 0;
  virtual DuiLib::CListUI* history_list() const = 0;
};

class CSearchEditUI : public DuiLib::CEditUI {
 public:
  // Makes the pop-up of |edit| over the panel whose paint manager is
  // |host|, choices going to |target| (may be null); null when it cannot.
  using PopupFactory =
      std::function<std::unique_ptr<ISearchEditPopup>(DuiLib::CPaintManagerUI* host,
                                                      DuiLib::CControlUI* target,
                                                      CSearchEditUI* edit)>;
  // The program's pop-up maker (null: OpenSearchFrame makes none).
  static void SetPopupFactory(PopupFactory factory);
  static bool HasPopupFactory();

  // What the box shows of a chosen entry.
  enum DisplayMode { kShowName = 0, kShowCode = 1, kShowNameOrCode = 2 };

  CSearchEditUI();
  ~CSearchEditUI() override;

  LPCTSTR GetClass() const override;
  // "SearchEdit", "Edit", "Label" and "Control" give this edit.
  LPVOID GetInterface(LPCTSTR name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // Makes the result pop-up over the panel of |host| (replacing an earlier
  // one) and copies its tab and lists; |target| receives the chosen entry
  // (see EditSearchFrame). False when no pop-up could be made.
  bool OpenSearchFrame(DuiLib::CPaintManagerUI* host, DuiLib::CControlUI* target);
  // Forwards a layout attribute to the pop-up's controls: after
  // "tip_frame_tab_list_" to both lists, after "tip_frame_tab_" to the tab,
  // after "tip_frame_" to the tab's parent; the attribute's name is the
  // text after the marker. Nothing before the pop-up exists or for an
  // empty name.
  void SetTipFrameAttribute(const std::wstring& name, LPCTSTR value);
  // Whether the pop-up window is visible.
  bool IsResultVisible() const;
  // Hides the pop-up when it exists.
  void FrameHide();

  ISearchEditPopup* popup() const { return popup_.get(); }
  int display_mode() const { return display_mode_; }
  void set_display_mode(int mode) { display_mode_ = mode; }
  // False: the pop-up moves further left by the box's left padding.
  bool align_to_box() const { return align_to_box_; }
  void set_align_to_box(bool align) { align_to_box_ = align; }
  // Pixels at 100 %: the pop-up moves left and down by this much.
  int offset() const { return offset_; }
  void set_offset(int offset) { offset_ = offset; }
  DuiLib::CTabLayoutUI* content_tab() const { return tab_; }
  DuiLib::CListUI* result_list() const { return result_list_; }
  DuiLib::CListUI* history_list() const { return history_list_; }

 private:
  bool ForwardNotify(void* param);

  std::unique_ptr<ISearchEditPopup> popup_;
  int display_mode_ = kShowNameOrCode;
  bool align_to_box_ = true;
  int offset_ = 0;
  DuiLib::CTabLayoutUI* tab_ = nullptr;      // Owned by the pop-up's layout.
  DuiLib::CListUI* result_list_ = nullptr;   // Owned by the pop-up's layout.
  DuiLib::CListUI* history_list_ = nullptr;  // Owned by the pop-up's layout.
};

#endif  // APP_CONTROLS_SEARCH_EDIT_UI_H_
