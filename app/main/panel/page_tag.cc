#include "app/main/panel/page_tag.h"

#include <algorithm>
#include <atomic>
#include <cwctype>

#include "platform/sysapi/format.h"

namespace pagetag {
namespace {

std::atomic<uint64_t> g_next_serial{1};

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

bool IsDetailKind(uint16_t kind) {
  return kind == kStock || kind == kBlock || kind == kIndex;
}

// ---- TagStrip ----

TagStrip::TagStrip() = default;
TagStrip::~TagStrip() = default;

TagControl* TagStrip::At(int index) const {
  if (index < 0 || index >= Count())
    return nullptr;
  return tags_[static_cast<size_t>(index)].get();
}

int TagStrip::IndexOf(const TagControl* tag) const {
  for (size_t i = 0; i < tags_.size(); ++i) {
    if (tags_[i].get() == tag)
      return static_cast<int>(i);
  }
  return -1;
}

TagControl* TagStrip::Insert(int index, std::unique_ptr<TagControl> tag) {
  TagControl* raw = tag.get();
  if (index < 0 || index > Count()) {
    tags_.push_back(std::move(tag));
  } else {
    tags_.insert(tags_.begin() + index, std::move(tag));
  }
  Changed();
  return raw;
}

void TagStrip::Select(TagControl* tag) {
  if (!tag)
    return;
  for (auto& t : tags_) {
    if (t.get() != tag && t->group == tag->group)
      t->selected = false;
  }
  tag->selected = true;
  Changed();
}

void TagStrip::SetTitle(TagControl* tag, const std::wstring& title) {
  if (!tag || (tag->name == title && tag->text == title && tag->tooltip == title))
    return;
  tag->name = title;
  tag->text = title;
  tag->tooltip = title;
  Changed();
}

void TagStrip::Click(int index) {
  TagControl* tag = At(index);
  if (!tag || !tag->visible)
    return;
  bool was_selected = tag->selected;
  Select(tag);
  if (!was_selected && on_select_)
    on_select_(tag);
}

void TagStrip::QueueRemoval(TagControl* tag) {
  if (tag && std::find(pending_.begin(), pending_.end(), tag) == pending_.end()) {
    pending_.push_back(tag);
    // The view hides the tag now and removes it after the close handler.
    Changed();
  }
}

int TagStrip::ProcessRemovals() {
  std::vector<TagControl*> pending;
  pending.swap(pending_);
  int removed = 0;
  for (TagControl* tag : pending) {
    int index = IndexOf(tag);
    if (index < 0)
      continue;
    tags_.erase(tags_.begin() + index);
    ++removed;
  }
  if (removed)
    Changed();
  return removed;
}

void TagStrip::Remove(TagControl* tag) {
  int index = IndexOf(tag);
  if (index < 0)
    return;
  pending_.erase(std::remove(pending_.begin(), pending_.end(), tag), pending_.end());
  tags_.erase(tags_.begin() + index);
  if (index < current_)
    --current_;
  Changed();
}

std::vector<TagControl*> TagStrip::ShownTags() const {
  std::vector<TagControl*> out;
  int fit = available_width_ > 0 ? std::max(1, available_width_ / kTagWidth) : Count();
  for (const auto& t : tags_) {
    if (!t->visible)
      continue;
    if (static_cast<int>(out.size()) >= fit)
      break;
    out.push_back(t.get());
  }
  return out;
}

int TagStrip::PlaceInView(int index) const {
  if (available_width_ <= 0)
    return index;
  std::vector<TagControl*> shown = ShownTags();
  const int fit = std::max(1, available_width_ / kTagWidth);
  if (shown.empty() || static_cast<int>(shown.size()) < fit)
    return index;
  int last = IndexOf(shown.back());
  return index < 0 || index > last ? last : index;
}

std::vector<TagControl*> TagStrip::HiddenTags() const {
  std::vector<TagControl*> shown = ShownTags();
  std::vector<TagControl*> out;
  for (const auto& t : tags_) {
    if (t->visible && std::find(shown.begin(), shown.end(), t.get()) == shown.end()) {
      out.push_back(t.get());
    }
  }
  return out;
}

bool TagStrip::BringHiddenIntoView(int n) {
  std::vector<TagControl*> hidden = HiddenTags();
  std::vector<TagControl*> shown = ShownTags();
  if (n < 0 || n >= static_cast<int>(hidden.size()) || shown.empty())
    return false;
  int a = IndexOf(hidden[static_cast<size_t>(n)]);
  int b = IndexOf(shown.back());
  Swap(a, b);
  TagControl* tag = At(b);
  Select(tag);
  current_ = b;
  return true;
}

void TagStrip::Swap(int a, int b) {
  if (a == b || !At(a) || !At(b))
    return;
  std::swap(tags_[static_cast<size_t>(a)], tags_[static_cast<size_t>(b)]);
  Changed();
}

void TagStrip::Changed() {
  if (on_change_)
    on_change_();
}

// ---- PageTagInfo ----

PageTagInfo::PageTagInfo() : serial(g_next_serial.fetch_add(1)) {}

// ---- PageItemBase ----

PageItemBase::PageItemBase(uint16_t type, GlobalPageTabMgr* mgr, TagStrip* strip)
    : type_(type), mgr_(mgr), strip_(strip) {}

bool PageItemBase::CreateTag(PageTagInfo* info) {
  if (!strip_ || !info)
    return false;
  const bool home = !mgr_->home_title().empty() && EqualsNoCase(info->title, mgr_->home_title());
  auto tag = std::make_unique<TagControl>();
  tag->text = info->title;
  tag->name = info->title;
  tag->tooltip = info->title;
  tag->group = L"global_page_tag_" + info->key;
  tag->item = this;
  title_ = info->title;
  TagControl* raw = nullptr;
  if (info->kind != kMarket || !home) {
    tag->closable = true;
    int at = strip_->Count() > 0 ? strip_->current() + 1 : -1;
    raw = strip_->Insert(strip_->PlaceInView(at), std::move(tag));
  } else {
    tag->closable = false;
    tag->home = true;
    raw = strip_->Insert(-1, std::move(tag));
  }
  strip_->Select(raw);
  strip_->set_current(strip_->IndexOf(raw));
  info->tag = raw;
  return true;
}

bool PageItemBase::UpdateTag(const PageTagInfo& info) {
  if (!Match(info) || !info.tag || !strip_)
    return false;
  strip_->SetTitle(info.tag, info.title);
  if (!info.tag->selected) {
    strip_->Select(info.tag);
    strip_->set_current(strip_->IndexOf(info.tag));
  }
  return true;
}

bool PageItemBase::SetTitle(const PageTagInfo& info) {
  if (!info.title.empty())
    title_ = info.title;
  return true;
}

const PageTagInfo* PageItemBase::FindRecord() const {
  return mgr_ ? mgr_->QueryRecord(this) : nullptr;
}

bool PageItemBase::RemoveTag(TagControl* tag) {
  if (!tag || !strip_)
    return true;
  PageItemBase* id = tag->item;
  if (!id)
    return true;
  int index = strip_->IndexOf(tag);
  int current = strip_->current();
  TagControl* next =
      (current != index && strip_->At(current)) ? strip_->At(current) : strip_->At(index - 1);
  PageItemBase* next_id = next ? next->item : nullptr;
  tag->item = nullptr;
  tag->visible = false;
  strip_->QueueRemoval(tag);
  if (index < current)
    strip_->set_current(current - 1);
  if (mgr_) {
    if (next_id)
      mgr_->ActivateTag(next_id);
    mgr_->DeactivateTag(id);
    mgr_->RemoveItem(id);  // destroys this item; nothing below may touch it
  }
  return true;
}

const std::vector<std::wstring>& PageItemBase::ControlMenuEntries() {
  static const std::vector<std::wstring> kEntries = {L"关闭当前页面", L"全部关闭"};
  return kEntries;
}

bool PageItemBase::ShowControlMenu(TagControl* anchor) {
  if (!anchor)
    return true;
  return strip_ && strip_->ShowControlMenu(anchor);
}

bool PageItemBase::OnControlMenuItem(const std::wstring& text, TagControl* anchor) {
  if (text == ControlMenuEntries()[0]) {
    // A tag without a close box (the home tag) stays, as it does for every
    // other way of closing tags.
    if (!anchor || !anchor->closable)
      return true;
    return RemoveTag(anchor);
  }
  if (text == ControlMenuEntries()[1]) {
    if (mgr_)
      mgr_->CloseAll();
    return true;
  }
  return true;
}

// ---- GlobalPageTabMgr ----

GlobalPageTabMgr::GlobalPageTabMgr()
    : id_(sysapi::FormatW(L"%u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)))) {}

GlobalPageTabMgr::~GlobalPageTabMgr() {
  list_.clear();
  items_.clear();
  history_.clear();
  if (strip_)
    strip_->set_select_handler(nullptr);
}

void GlobalPageTabMgr::AttachStrip(TagStrip* strip) {
  if (strip_)
    strip_->set_select_handler(nullptr);
  strip_ = strip;
  if (strip_)
    strip_->set_select_handler([this](TagControl* tag) { OnTagSelected(tag); });
}

PageTagInfo* GlobalPageTabMgr::FindRecord(const PageTagInfo& info) {
  for (PageTagInfo& r : list_) {
    if (r.item && r.item->Match(info))
      return &r;
  }
  return nullptr;
}

PageTagInfo* GlobalPageTabMgr::RecordOfSerial(uint64_t serial) {
  for (PageTagInfo& r : list_) {
    if (r.serial == serial)
      return &r;
  }
  return nullptr;
}

bool GlobalPageTabMgr::AddOrActivate(const PageTagInfo& info) {
  int existed = 1;
  if (!FindRecord(info)) {
    existed = 0;
    PageTagInfo copy = info;
    if (CreateItem(&copy))
      list_.push_back(copy);
  }
  PageTagInfo* record = FindRecord(info);
  if (!record)
    return false;
  UpdateRecord(record, info);
  changed_.emit(existed, record);
  if (record->item) {
    MoveToHistoryEnd(record->serial);
    if (!record->item->UpdateTag(*record))
      return false;
  }
  return true;
}

bool GlobalPageTabMgr::CreateItem(PageTagInfo* info) {
  if (info->key.empty())
    info->key = id_;
  std::unique_ptr<PageItemBase> item;
  switch (info->kind) {
    case kMarket:
      item = std::make_unique<MarketBiz>(info->market_type, this, strip_);
      break;
    case kStock:
    case kIndex:
      item = std::make_unique<SingleDetailTag>(info->kind, this, strip_);
      break;
    case kBlock:
      item = std::make_unique<BlockDetailTag>(info->kind, this, strip_);
      break;
    case kWeb:
      item = std::make_unique<WebLayout>(info->web_type, this, strip_);
      break;
    default:
      return false;
  }
  info->item = item.get();
  if (!item->CreateTag(info)) {
    info->item = nullptr;
    return false;
  }
  items_.push_back(std::move(item));
  return true;
}

void GlobalPageTabMgr::UpdateRecord(PageTagInfo* record, const PageTagInfo& info) {
  if (record->kind != info.kind && !(IsDetailKind(record->kind) && IsDetailKind(info.kind)))
    return;
  if (!info.title.empty() && info.title != record->title)
    record->title = info.title;
  if (info.kind == kMarket) {
    record->sub_type = info.sub_type;
  } else if (IsDetailKind(info.kind)) {
    record->market = info.market;
    record->code = info.code.substr(0, PageTagInfo::kMaxCode);
    record->handler = info.handler;
    if (record->item)
      record->item->SetTitle(info);
    record->kind = info.kind;
  } else if (info.kind == kWeb) {
    record->url = info.url.substr(0, PageTagInfo::kMaxUrl);
    record->extra = info.extra;
  }
}

void GlobalPageTabMgr::MoveToHistoryEnd(uint64_t serial) {
  EraseFromHistory(serial);
  history_.push_back(serial);
}

void GlobalPageTabMgr::EraseFromHistory(uint64_t serial) {
  history_.erase(std::remove(history_.begin(), history_.end(), serial), history_.end());
}

const PageTagInfo* GlobalPageTabMgr::QueryRecord(const PageItemBase* item) const {
  if (!item)
    return nullptr;
  for (const PageTagInfo& r : list_) {
    if (item->Match(r))
      return &r;
  }
  return nullptr;
}

void GlobalPageTabMgr::ActivateTag(PageItemBase* item) {
  const PageTagInfo* record = QueryRecord(item);
  if (!record || !record->handler)
    return;
  PageTagInfo copy = *record;  // the handler may update the list
  copy.handler->OnTagActivate(copy);
}

void GlobalPageTabMgr::DeactivateTag(PageItemBase* item) {
  const PageTagInfo* record = QueryRecord(item);
  if (!record || !record->handler)
    return;
  PageTagInfo copy = *record;
  copy.handler->OnTagDeactivate(copy);
}

PageItemBase* GlobalPageTabMgr::RemoveItem(PageItemBase* item) {
  const PageTagInfo* record = QueryRecord(item);
  if (!record)
    return nullptr;
  EraseFromHistory(record->serial);
  for (auto it = list_.begin(); it != list_.end(); ++it) {
    if (it->item != item)
      continue;
    auto next = std::next(it);
    PageItemBase* following = next != list_.end() ? next->item : nullptr;
    list_.erase(it);
    items_.erase(
        std::remove_if(items_.begin(), items_.end(),
                       [item](const std::unique_ptr<PageItemBase>& p) { return p.get() == item; }),
        items_.end());
    return following;
  }
  return nullptr;
}

void GlobalPageTabMgr::CloseCurrent() {
  if (history_.size() < 2)
    return;
  PageTagInfo* record = RecordOfSerial(history_.back());
  if (!record || record == &list_.front())
    return;
  auto it = list_.begin();
  while (&*it != record)
    ++it;
  PageTagInfo* pred = &*std::prev(it);
  if (pred->serial == ~uint64_t{0})
    return;
  PageItemBase* item = record->item;
  TagControl* tag = record->tag;
  ActivateTag(pred->item);
  MoveToHistoryEnd(pred->serial);
  if (strip_ && tag)
    strip_->Remove(tag);
  DeactivateTag(item);
  RemoveItem(item);
}

void GlobalPageTabMgr::ActivateNext() {
  if (history_.size() < 2 || !strip_)
    return;
  PageTagInfo* record = RecordOfSerial(history_.back());
  if (!record)
    return;
  int index = strip_->IndexOf(record->tag);
  if (index < 0)
    return;
  TagControl* next = index + 1 < strip_->Count() ? strip_->At(index + 1) : strip_->At(0);
  if (next && next->item)
    ActivateTag(next->item);
}

void GlobalPageTabMgr::ReactivateCurrent() {
  if (history_.size() < 2 || !strip_)
    return;
  PageTagInfo* record = RecordOfSerial(history_.back());
  if (!record)
    return;
  int index = strip_->IndexOf(record->tag);
  if (index < 0)
    return;
  TagControl* tag = strip_->At(index);
  if (tag && tag->item)
    ActivateTag(tag->item);
}

void GlobalPageTabMgr::ActivatePrevious() {
  if (history_.size() < 2)
    return;
  PageTagInfo* record = RecordOfSerial(history_[history_.size() - 2]);
  if (!record || !record->item)
    return;
  if (strip_ && record->tag)
    strip_->set_current(strip_->IndexOf(record->tag));
  ActivateTag(record->item);
}

bool GlobalPageTabMgr::IsCurrentDetail() const {
  if (history_.empty())
    return false;
  for (const PageTagInfo& r : list_) {
    if (r.serial == history_.back())
      return IsDetailKind(r.kind);
  }
  return false;
}

void GlobalPageTabMgr::CloseAll() {
  for (auto it = list_.begin(); it != list_.end();) {
    const bool fixed = it->kind == kMarket && (it->market_type == 2 || (it->tag && it->tag->home));
    if (fixed) {
      ++it;
      continue;
    }
    PageItemBase* item = it->item;
    if (strip_ && it->tag)
      strip_->Remove(it->tag);
    DeactivateTag(item);
    EraseFromHistory(it->serial);
    it = list_.erase(it);
    items_.erase(
        std::remove_if(items_.begin(), items_.end(),
                       [item](const std::unique_ptr<PageItemBase>& p) { return p.get() == item; }),
        items_.end());
  }
  if (!list_.empty())
    ActivateTag(list_.front().item);
}

void GlobalPageTabMgr::OnTagSelected(TagControl* tag) {
  if (!strip_ || !tag)
    return;
  strip_->set_current(strip_->IndexOf(tag));
  if (tag->item)
    ActivateTag(tag->item);
}

}  // namespace pagetag
