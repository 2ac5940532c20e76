// The page tags above the main window's content: the record of one tag,
// the tag strip that holds the tag controls, the tag items of the four
// kinds and the manager that adds, activates and closes tags and keeps the
// activation history.
//
// TagStrip is the strip's model: the ordered tags, the current tag index,
// which tags fit the available width and which overflow, and the removal
// queue (a closed tag is hidden at once and leaves the strip when the queue
// is processed, after the close handler has returned). A view shows it.
//
// Threads: UI thread only. Ownership: the strip owns its tag controls; the
// manager owns its records and their items; handlers are not owned.
#ifndef APP_MAIN_PANEL_PAGE_TAG_H_
#define APP_MAIN_PANEL_PAGE_TAG_H_

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "base/sigslot.h"

namespace pagetag {

struct PageTagInfo;
class PageItemBase;

// A tag's page handler: shows (activate) or leaves (deactivate) its page.
class ITagPageHandler {
 public:
  virtual ~ITagPageHandler() = default;
  virtual void OnTagActivate(const PageTagInfo& info) = 0;
  virtual void OnTagDeactivate(const PageTagInfo& info) = 0;
};

enum TagKind : uint16_t { kMarket = 0, kStock = 1, kBlock = 2, kIndex = 3, kWeb = 4 };
bool IsDetailKind(uint16_t kind);

// One tag control of the strip.
struct TagControl {
  std::wstring name;
  std::wstring text;
  std::wstring tooltip;
  std::wstring group;
  PageItemBase* item = nullptr;  // the tag value; null once closed
  bool visible = true;
  bool closable = true;
  bool home = false;
  bool selected = false;
  bool dragging = false;
};

class TagStrip {
 public:
  // Receives the user's selection of a tag.
  using SelectFn = std::function<void(TagControl*)>;
  TagStrip();
  ~TagStrip();
  TagStrip(const TagStrip&) = delete;
  TagStrip& operator=(const TagStrip&) = delete;

  int Count() const { return static_cast<int>(tags_.size()); }
  TagControl* At(int index) const;
  int IndexOf(const TagControl* tag) const;
  // Inserts at |index| (appends when out of range); returns the tag.
  TagControl* Insert(int index, std::unique_ptr<TagControl> tag);
  // Marks |tag| selected and every other tag of its group unselected.
  void Select(TagControl* tag);
  // Gives |tag| the name, text and tooltip |title|; the view re-lays itself
  // out when that changed the tag (a reused detail tag showing the next
  // stock).
  void SetTitle(TagControl* tag, const std::wstring& title);
  // The current tag index (the strip's tag value).
  int current() const { return current_; }
  void set_current(int index) { current_ = index; }

  // The user clicks a tag: it is selected and the select handler runs.
  void Click(int index);
  void set_select_handler(SelectFn fn) { on_select_ = std::move(fn); }

  // Removal queue (the asynchronous close message).
  void QueueRemoval(TagControl* tag);
  // Removes and frees every queued tag; returns how many were removed.
  int ProcessRemovals();
  size_t pending_removals() const { return pending_.size(); }
  // Removes and frees |tag| at once.
  void Remove(TagControl* tag);

  // Overflow: with |width| pixels and tags of |tag_width| pixels, the
  // visible tags that fit are shown and the rest overflow, in order.
  void SetAvailableWidth(int width) { available_width_ = width; }
  std::vector<TagControl*> HiddenTags() const;
  std::vector<TagControl*> ShownTags() const;
  // Where a new tag asked for at |index| (-1: the end) goes so that it is
  // shown: while the strip is full, no further right than the place of the
  // last shown tag, which then moves into the overflow.
  int PlaceInView(int index) const;
  // Brings hidden tag |n| into view: it trades places with the last shown
  // tag and is selected. False when there is no such hidden tag.
  bool BringHiddenIntoView(int n);
  // Exchanges the places of two tags.
  void Swap(int a, int b);

  // Called after every change (the view re-lays itself out).
  void set_change_handler(std::function<void()> fn) { on_change_ = std::move(fn); }

  // The view opens the control menu of a tag (its two entries are
  // PageItemBase::ControlMenuEntries); false when there is no view or it
  // could not open the menu.
  using ControlMenuFn = std::function<bool(TagControl* anchor)>;
  void set_control_menu_handler(ControlMenuFn fn) { on_control_menu_ = std::move(fn); }
  bool ShowControlMenu(TagControl* anchor) const {
    return on_control_menu_ && on_control_menu_(anchor);
  }

  static constexpr int kTagWidth = 140;

 private:
  void Changed();

  std::vector<std::unique_ptr<TagControl>> tags_;
  std::vector<TagControl*> pending_;
  int current_ = 0;
  int available_width_ = 0;  // 0: every tag shown
  SelectFn on_select_;
  std::function<void()> on_change_;
  ControlMenuFn on_control_menu_;
};

// The record of one tag.
struct PageTagInfo {
  PageTagInfo();  // takes the next serial
  uint16_t kind = kMarket;
  std::wstring title;
  std::wstring key;
  int32_t value = 0;
  PageItemBase* item = nullptr;  // owned by the manager's list entry
  TagControl* tag = nullptr;     // owned by the strip
  uint64_t serial = 0;
  // kind 0
  uint16_t market_type = 0;
  uint16_t sub_type = 0;
  // kinds 1 to 3
  int32_t market = 0;
  std::wstring code;  // at most 127 characters
  // kind 4
  std::wstring url;  // at most 1023 characters
  uint16_t web_type = 0;
  int16_t extra = 0;
  ITagPageHandler* handler = nullptr;  // not owned

  static constexpr size_t kMaxCode = 127;
  static constexpr size_t kMaxUrl = 1023;
};

// The tag record under the page-tab manager's own name.
using tagPageTagData = PageTagInfo;

class GlobalPageTabMgr;

// A tag item: creates and updates the tag control of its records.
class PageItemBase {
 public:
  PageItemBase(uint16_t type, GlobalPageTabMgr* mgr, TagStrip* strip);
  virtual ~PageItemBase() = default;
  virtual bool Match(const PageTagInfo& info) const = 0;
  bool CreateTag(PageTagInfo* info);
  bool UpdateTag(const PageTagInfo& info);
  bool SetTitle(const PageTagInfo& info);
  const PageTagInfo* FindRecord() const;
  // The close button of |tag|.
  bool RemoveTag(TagControl* tag);
  uint16_t type() const { return type_; }
  const std::wstring& title() const { return title_; }

  // The two entries of the tag's control menu.
  static const std::vector<std::wstring>& ControlMenuEntries();
  // Opens the control menu of |anchor| through the strip's view; true
  // without an anchor.
  bool ShowControlMenu(TagControl* anchor);
  // A control-menu entry chosen for |anchor|: the first closes |anchor|
  // (never a tag without a close box, such as the home tag), the second
  // closes every tag but the fixed ones. True when it was handled. May
  // destroy this item.
  bool OnControlMenuItem(const std::wstring& text, TagControl* anchor);

 protected:
  uint16_t type_;
  std::wstring title_;
  GlobalPageTabMgr* mgr_;  // not owned; outlives this
  TagStrip* strip_;        // not owned
};

class MarketBiz : public PageItemBase {
 public:
  using PageItemBase::PageItemBase;
  bool Match(const PageTagInfo& info) const override {
    return info.kind == kMarket && info.market_type == type_;
  }
};
class SingleDetailTag : public PageItemBase {
 public:
  using PageItemBase::PageItemBase;
  bool Match(const PageTagInfo& info) const override {
    return info.kind == kStock || info.kind == kIndex;
  }
};
class BlockDetailTag : public SingleDetailTag {
 public:
  using SingleDetailTag::SingleDetailTag;
  bool Match(const PageTagInfo& info) const override { return info.kind == kBlock; }
};
class WebLayout : public PageItemBase {
 public:
  using PageItemBase::PageItemBase;
  bool Match(const PageTagInfo& info) const override {
    return info.kind == kWeb && info.web_type == type_;
  }
};

// Emitted after each add-or-activate: (1 when the tag existed, the record).
using PageTagChangedSignal = sigslot::signal2<int, const PageTagInfo*>;

class GlobalPageTabMgr {
 public:
  GlobalPageTabMgr();
  ~GlobalPageTabMgr();
  GlobalPageTabMgr(const GlobalPageTabMgr&) = delete;
  GlobalPageTabMgr& operator=(const GlobalPageTabMgr&) = delete;

  // Binds the strip (not owned; outlives the manager or is unbound first).
  void AttachStrip(TagStrip* strip);
  TagStrip* strip() const { return strip_; }

  // The title of the home tag (a home market tag has no close button).
  void set_home_title(std::wstring title) { home_title_ = std::move(title); }
  const std::wstring& home_title() const { return home_title_; }

  bool AddOrActivate(const PageTagInfo& info);
  void CloseCurrent();
  void ActivateNext();
  void ReactivateCurrent();
  // The back step: the page visited before the current one comes back.
  void ActivatePrevious();
  // Forgets the visit history (the tags stay).
  void ClearHistory() { history_.clear(); }
  bool IsCurrentDetail() const;
  // Closes every tag but the fixed ones (the home tag and the watchlist
  // market tag) and activates the first tag that stays.
  void CloseAll();
  const std::wstring& GetId() const { return id_; }

  // The item handler parts.
  void ActivateTag(PageItemBase* item);
  void DeactivateTag(PageItemBase* item);
  PageItemBase* RemoveItem(PageItemBase* item);
  const PageTagInfo* QueryRecord(const PageItemBase* item) const;

  // A tag of the strip was selected by the user.
  void OnTagSelected(TagControl* tag);

  const std::list<PageTagInfo>& records() const { return list_; }
  const std::vector<uint64_t>& history() const { return history_; }
  PageTagChangedSignal& changed_signal() { return changed_; }

 private:
  PageTagInfo* FindRecord(const PageTagInfo& info);
  PageTagInfo* RecordOfSerial(uint64_t serial);
  bool CreateItem(PageTagInfo* info);
  void UpdateRecord(PageTagInfo* record, const PageTagInfo& info);
  void MoveToHistoryEnd(uint64_t serial);
  void EraseFromHistory(uint64_t serial);

  std::list<PageTagInfo> list_;
  std::vector<std::unique_ptr<PageItemBase>> items_;
  std::vector<uint64_t> history_;
  TagStrip* strip_ = nullptr;
  std::wstring id_;
  std::wstring home_title_;
  PageTagChangedSignal changed_;
};

}  // namespace pagetag

#endif  // APP_MAIN_PANEL_PAGE_TAG_H_
