/*
 * Sorts one category's blocks into a dictionary by the first pinyin initial of their names.
 * GetBlockDictMap turns the type into a category code, reads the blocks for it and asks the
 * installed source for each name's initials. That source is shared by the whole process and
 * guarded by a lock, while the dictionary belongs to the model.
 */
#include "app/controls/block_switch_model.h"

#include <mutex>

#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace {

std::mutex g_source_lock;
// Built on first use, so it exists however early it is installed. Callers hold g_source_lock.
PinyinInitialsSource& Source() {
  static PinyinInitialsSource source;
  return source;
}

std::wstring PinyinInitials(const std::wstring& name) {
  PinyinInitialsSource source;
  {
    std::lock_guard<std::mutex> lock(g_source_lock);
    // Copied under the lock and called outside it, so a slow source does not hold up
    // SetPinyinInitialsSource.
    source = Source();
  }
  if (!source) {
    static std::once_flag logged;
    std::call_once(logged, [] {
      fw::log::LogWarning(
          "BlockSwitchModel | pinyin names are not available (no pinyin source installed); "
          "names without initials are left out");
    });
    return std::wstring();
  }
  return source(name);
}

}  // namespace

void BlockSwitchModel::SetPinyinInitialsSource(PinyinInitialsSource source) {
  std::lock_guard<std::mutex> lock(g_source_lock);
  Source() = std::move(source);
}

BlockSwitchModel::BlockSwitchModel(data_center::BlockFileData* blocks) : blocks_(blocks) {}

std::string BlockSwitchModel::GetCategoryCode() const {
  switch (type_) {
    case 0:
      return "HYBK";
    case 1:
      return "CONCEPT";
    case 2:
      return "DYBK";
    case 3:
      return "CYBK";
    default:
      return std::string();
  }
}

bool BlockSwitchModel::GetBlockDictMap(int type) {
  // Stored first, because GetCategoryCode below reads the member.
  type_ = type;
  data_center::BlockFileData* blocks = blocks_;
  if (!blocks) {
    data_center::CPTDBEngine::GetInstance();  // The market store exists.
    blocks = data_center::BlockFileData::GetInstance();
  }
  std::vector<data_center::BlockItem> items;
  blocks->GetBlks(GetCategoryCode(), &items);
  // Returns before the dictionary is touched, so earlier entries survive a failed load.
  if (items.empty()) {
    fw::log::LogError("BlockSwitchModel::GetBlockDictMap|load block info empty, type=%d", type);
    return false;
  }
  for (const data_center::BlockItem& item : items) {
    const std::wstring initials = PinyinInitials(sysapi::GbkToWide(item.name));
    if (initials.empty())
      continue;
    // Just the first spelling counts: "GS HS" files the block under "G" alone. Blocks under one
    // letter keep the order in which they were read.
    dict_[initials.substr(0, 1)].emplace_back(item.code, item.name);
  }
  return true;
}
