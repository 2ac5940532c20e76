/*
 * Passes a query to the search manager and turns the ranked hits into display rows. SearchMarket
 * calls ToSearchResultItem per hit, which fetches the category text from the string bundle and,
 * for a block, asks the quote access for its kind by the GBK form of the code. FillBlockKindText
 * gets the same kind text from a row alone, going by the market because a row keeps no category
 * number. GetSearchRecordDbPath supplies the history file the search is given.
 */
#include "app/keyboard/search_market.h"

#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/keyboard_services.h"
#include "app/quote_access/quote_access.h"
#include "base/miscutil_system.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

bool SearchMarket(const std::wstring& query, std::vector<SearchResultItem>* rows) {
  KeyBoardSearchMgr* mgr = KeyBoardSearchMgr::GetInstance();
  if (!mgr)
    return false;
  std::vector<KeySearchHit> hits;
  // The result of Search is not looked at: without a match hits stays empty, nothing is appended
  // and the function still returns true.
  mgr->Search(query, &hits, GetSearchRecordDbPath(),
              keyboard::KeyboardServices().CurrentAccountName());
  rows->reserve(rows->size() + hits.size());
  for (const KeySearchHit& hit : hits)
    rows->push_back(ToSearchResultItem(hit));
  return true;
}

SearchResultItem ToSearchResultItem(const KeySearchHit& hit) {
  SearchResultItem row;
  row.categoryText = CategoryText(hit.category);
  row.market = static_cast<int16_t>(keyboard::SearchIdMarket(hit.id));
  row.code = hit.code;
  row.name = hit.name;
  row.formerName = hit.formerName;
  row.fromHistory = hit.fromHistory;
  if (hit.category == keyboard::CategoryBlock)
    row.blockKindText =
        BlockKindText(quote_access::QuoteAccess().GetBlockType(sysapi::WideToGbk(hit.code)));
  return row;
}

void FillBlockKindText(SearchResultItem* row) {
  if (row->market != 8) {
    row->blockKindText.clear();
    return;
  }
  row->blockKindText =
      BlockKindText(quote_access::QuoteAccess().GetBlockType(sysapi::WideToGbk(row->code)));
}

const wchar_t* CategoryTextKey(int category) {
  static const wchar_t* const kKeys[] = {L"IDR_TEXT_BIZ_NAME_FUN",     L"IDR_TEXT_BIZ_NAME_HU_A",
                                         L"IDR_TEXT_BIZ_NAME_SHEN_A",  L"IDR_TEXT_BIZ_NAME_ZHISHU",
                                         L"IDR_TEXT_BIZ_NAME_BANKUAI", L"IDR_TEXT_BIZ_NAME_BEIJING",
                                         L"IDR_TEXT_BIZ_NAME_HU_B",    L"IDR_TEXT_BIZ_NAME_SHEN_B",
                                         L"IDR_TEXT_BIZ_NAME_QITA",    L"IDR_TEXT_BIZ_NAME_OLD"};
  // The category is the index into kKeys, so the table must keep the order of the category values:
  // 4 gives the BANKUAI key, while -1 and 10 give the empty key.
  if (category < 0 || category >= static_cast<int>(std::size(kKeys)))
    return L"";
  return kKeys[category];
}

std::wstring CategoryText(int category) {
  const wchar_t* key = CategoryTextKey(category);
  if (!*key)
    return std::wstring();
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

const wchar_t* BlockKindText(int kind) {
  switch (kind) {
    case 1:
      return L"地域板块";
    case 2:
      return L"行业板块";
    case 3:
      return L"概念板块";
    case 4:
      return L"风格板块";
    case 5:
      return L"申万一级";
    case 6:
      return L"申万二级";
    case 9:
      return L"产业板块";
    // Kinds 7 and 8 lie inside the range but have no text here, so they end up as unknown, like 0.
    default:
      return L"未知";
  }
}

std::wstring GetSearchRecordDbPath() {
  // Kept per data folder: the folder does not change in a run, but tests
  // move it between cases.
  static std::wstring* data_dir = new std::wstring();
  static std::wstring* path = new std::wstring();
  std::wstring dir = miscutil::GetAppDataDir();
  if (dir.empty())
    return std::wstring();
  // Later calls for the same folder skip this block and return the kept path without touching the
  // disk.
  if (dir != *data_dir || path->empty()) {
    std::wstring folder = sysapi::JoinPath(dir, L"work/userinfo/");
    // The parents too: nothing else may have made "work" yet.
    miscutil::CreateDirectories(folder.c_str());
    *data_dir = dir;
    *path = folder + L"userinfo2.dat";
  }
  return *path;
}
