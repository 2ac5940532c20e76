// BlockSwitchModel: the blocks of one big category (industry, concept,
// region or the fourth category) grouped by the first pinyin initial of
// their names, for the block switch's pop-up.
//
// The pinyin initials come from a source installed with
// SetPinyinInitialsSource (the program installs the keyboard wizard's name
// manager, which sits above this module). Without one no name spells: the
// first look-up says once that pinyin names are not available, and every
// block is skipped.
//
// UI thread only, except SetPinyinInitialsSource (at start-up).
#ifndef APP_CONTROLS_BLOCK_SWITCH_MODEL_H_
#define APP_CONTROLS_BLOCK_SWITCH_MODEL_H_

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace data_center {
class BlockFileData;
}

// The pinyin initials of a name, several spellings separated by blanks
// (for names of characters with more than one reading); empty when there
// are none.
using PinyinInitialsSource = std::function<std::wstring(const std::wstring& name)>;

class BlockSwitchModel {
 public:
  // (block code, block name), both GBK.
  using Block = std::pair<std::string, std::string>;
  using Dict = std::map<std::wstring, std::vector<Block>>;

  // Sets (an empty function clears) the process-wide source of initials.
  static void SetPinyinInitialsSource(PinyinInitialsSource source);

  // |blocks| (not owned; outlives the model): the block file data to read;
  // null reads the market store's.
  explicit BlockSwitchModel(data_center::BlockFileData* blocks = nullptr);

  // Stores |type| and appends the category's blocks under the first
  // initial of each name (a name without initials is skipped); the
  // dictionary is not cleared first. False, with the error logged, when the
  // category has no blocks (or |type| is outside 0 ... 3).
  bool GetBlockDictMap(int type);
  // "HYBK", "CONCEPT", "DYBK" or "CYBK" for the stored type 0 ... 3; empty
  // otherwise.
  std::string GetCategoryCode() const;

  int type() const { return type_; }
  const Dict& dict() const { return dict_; }

 private:
  data_center::BlockFileData* blocks_;  // Not owned; null: the market store's.
  int type_ = -1;
  Dict dict_;
};

#endif  // APP_CONTROLS_BLOCK_SWITCH_MODEL_H_
