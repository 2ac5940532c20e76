#include "app/keyboard/key_board_search_mgr.h"

#include <chrono>

#include "app/keyboard/internal/search_engine.h"
#include "app/keyboard/internal/search_text.h"
#include "app/keyboard/jpjl_search_record_db_model.h"
#include "app/keyboard/py_name_mgr.h"
#include "base/log.h"
#include "constants/hot_codes.h"
#include "platform/sysapi/encoding.h"

namespace {

KeyBoardSearchMgr* g_instance = nullptr;  // UI thread.

// The codes of the shortcut entries, in code order.
constexpr const wchar_t* kShortcutCodes[] = {L"03", L"04", L"06", L"60", L"61", L"63"};

// Milliseconds of the steady clock, as GetTickCount counts them.
uint32_t TickCount() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

std::string ListedKey(int market, const std::string& gbk_code) {
  return std::to_string(market) + ':' + gbk_code;
}

}  // namespace

KeyBoardSearchMgr* KeyBoardSearchMgr::GetInstance() {
  if (!g_instance)
    g_instance = new KeyBoardSearchMgr();
  return g_instance;
}

void KeyBoardSearchMgr::DestroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

KeyBoardSearchMgr::KeyBoardSearchMgr(PyNameMgr* names)
    : names_(names ? names : PyNameMgr::GetInstance()) {
  for (const wchar_t* code : kShortcutCodes) {
    KeySearchHit entry;
    entry.kind = keyboard::KindCode;
    entry.category = keyboard::CategoryFunction;
    entry.code = code;
    const HotCodeEntry* hot = FindHotCode(code);
    entry.name = hot ? hot->title : L"";
    shortcuts_.emplace(code, entry);
  }
}

KeyBoardSearchMgr::~KeyBoardSearchMgr() = default;

// ---- Index build ----

void KeyBoardSearchMgr::StoreSnapshot::Put(int16_t market,
                                           int index,
                                           const data_center::KeySearchStockInfo& entry) {
  std::vector<data_center::KeySearchStockInfo>& list = markets_[market];
  if (index < 0)
    return;
  if (static_cast<size_t>(index) >= list.size())
    list.resize(static_cast<size_t>(index) + 1);
  list[static_cast<size_t>(index)] = entry;
}

const data_center::KeySearchStockInfo* KeyBoardSearchMgr::StoreSnapshot::GetMarketInfo(
    int16_t market,
    int position) {
  auto it = markets_.find(market);
  if (it == markets_.end() || position < 0 || static_cast<size_t>(position) >= it->second.size())
    return nullptr;
  return &it->second[static_cast<size_t>(position)];
}

void KeyBoardSearchMgr::BeginBuild() {
  snapshot_.Clear();
  BeginIndexBuild(&snapshot_);
}

void KeyBoardSearchMgr::AddSearchEntry(int16_t market,
                                       int index,
                                       const data_center::KeySearchStockInfo& entry) {
  if (!building_ || info_source_ != &snapshot_)
    return;
  snapshot_.Put(market, index, entry);
  AddSearchIndexItem(market, index, entry);
}

void KeyBoardSearchMgr::EndBuild() {
  EndIndexBuild();
}

void KeyBoardSearchMgr::BeginIndexBuild(ISearchMarketInfoHandler* source) {
  info_source_ = source;
  if (!index_) {
    index_ = std::make_unique<keyboard::internal::SearchEngine>(names_);
    index_->SetLookupCacheEnabled(lookup_cache_on_);
  }
  index_->Clear();
  index_->SetShortcuts(shortcuts_);
  listed_.clear();
  history_.valid = false;
  building_ = true;
  build_begin_tick_ = TickCount();
}

void KeyBoardSearchMgr::EndIndexBuild() {
  if (index_ && building_)
    index_->Finish();
  building_ = false;
  ++build_serial_;
  history_.valid = false;
}

void KeyBoardSearchMgr::AddSearchIndexItem(int market,
                                           int position,
                                           const data_center::KeySearchStockInfo& info) {
  // A position the search id cannot hold would name another security.
  if (!building_ || !index_ || market < 0 || position < 0 ||
      position > keyboard::kMaxSearchPosition)
    return;
  index_->Add(keyboard::MakeSearchId(market, position), info);
  listed_.insert(ListedKey(market & 0xFFFF, info.code));
}

bool KeyBoardSearchMgr::has_index() const {
  return index_ != nullptr;
}

size_t KeyBoardSearchMgr::indexed_count() const {
  return index_ ? index_->size() : 0;
}

size_t KeyBoardSearchMgr::IndexBytes() const {
  size_t bytes = index_ ? index_->Bytes() : 0;
  for (const std::string& key : listed_)
    bytes += key.capacity() + 48;
  return bytes;
}

void KeyBoardSearchMgr::SetLookupCacheEnabled(bool on) {
  lookup_cache_on_ = on;
  if (index_)
    index_->SetLookupCacheEnabled(on);
}

// ---- Search ----

bool KeyBoardSearchMgr::IsListed(int market, const std::string& gbk_code) const {
  return listed_.count(ListedKey(market, gbk_code)) > 0;
}

void KeyBoardSearchMgr::LoadSearchHistory(std::vector<SearchHistoryEntry>* list,
                                          const std::string& db_path_gbk,
                                          const std::wstring& account) {
  ReadSearchHistory(
      db_path_gbk, account, kMaxHistoryRows,
      [this](int16_t market, const std::string& code) { return IsListed(market, code); }, list);
}

const std::vector<SearchHistoryEntry>& KeyBoardSearchMgr::HistoryFor(const std::string& path_gbk,
                                                                     const std::wstring& account) {
  const uint64_t generation = SearchHistoryGeneration();
  if (history_cache_on_ && history_.valid && history_.path == path_gbk &&
      history_.account == account && history_.generation == generation &&
      history_.build_serial == build_serial_)
    return history_.entries;
  history_.entries.clear();
  LoadSearchHistory(&history_.entries, path_gbk, account);
  history_.valid = true;
  history_.path = path_gbk;
  history_.account = account;
  history_.generation = generation;
  history_.build_serial = build_serial_;
  return history_.entries;
}

bool KeyBoardSearchMgr::Search(const std::wstring& query,
                               std::vector<KeySearchHit>* results,
                               const std::wstring& db_path,
                               const std::wstring& account) {
  if (!index_ || query.empty() || !info_source_)
    return false;
  const std::string path_gbk = sysapi::WideToGbk(db_path);
  return index_->Search(
      query,
      [&]() -> const std::vector<SearchHistoryEntry>& { return HistoryFor(path_gbk, account); },
      results);
}
