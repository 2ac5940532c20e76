#include "app/main/panel/navigation_data.h"

#include <unordered_map>

#include "edition/edition.h"
#include "platform/duikit/resource_manager.h"

namespace navigatetab {
namespace {

struct TitleRecord {
  std::wstring title;
  uint8_t flag = 0;
};

std::unordered_map<int32_t, TitleRecord>& Table() {
  static std::unordered_map<int32_t, TitleRecord> table;
  return table;
}

}  // namespace

TextLookup DefaultTextLookup() {
  return [](const std::wstring& key) {
    return DuiLib::CResourceManager::GetInstance()->GetText(key.c_str()).str();
  };
}

const std::vector<TitleRow>& TitleRows() {
  static const std::vector<TitleRow> kRows = {
      {1, L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE", false},
      {2, L"IDR_TEXT_BIZ_MAIN_MARKET_MINE", false},
      {3, L"", true},
      {4, L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN", false},
      {5, L"IDR_TEXT_BIZ_MAIN_MARKET_GANGGU", false},
      {6, L"IDR_TEXT_BIZ_MAIN_MARKET_MEIGU", false},
      {7, L"IDR_TEXT_BIZ_MAIN_MARKET_JIJIN", false},
      {8, L"IDR_TEXT_BIZ_MAIN_MARKET_QIHUO", false},
      {9, L"IDR_TEXT_BIZ_MAIN_MARKET_WAIHUI", false},
      {10, L"IDR_TEXT_BIZ_MAIN_MARKET_ZHISHU", false},
      {11, L"IDR_TEXT_BIZ_MARKET_ITEM_ZJPM", false},
      {12, L"IDR_TEXT_BIZ_MARKET_ITEM_ZJPH", false},
      {13, L"IDR_TEXT_BIZ_MARKET_ITEM_ZLZZ", false},
      {14, L"IDR_TEXT_BIZ_MAIN_MARKET_GLOBAL", false},
      {15, L"IDR_TEXT_BIZ_MAIN_MARKET_DSCP", false},
      {16, L"IDR_TEXT_BIZ_MAIN_MARKET_RDTX", false},
      {17, L"IDR_TEXT_BIZ_MAIN_MARKET_JRFK", false},
      {18, L"IDR_TEXT_BIZ_MAIN_MARKET_KESTRIXXT", false},
      {19, L"IDR_TEXT_BIZ_MAIN_MARKET_JGDY", false},
      {20, L"IDR_TEXT_BIZ_MAIN_MARKET_JHQF", false},
      {21, L"IDR_TEXT_BIZ_MAIN_MARKET_VANTORYX", false},
      {22, L"IDR_TEXT_BIZ_MAIN_MARKET_JZCL", false},
      {23, L"IDR_TEXT_BIZ_MAIN_MARKET_ZZDS", false},
      {24, L"IDR_TEXT_BIZ_MAIN_MARKET_ZTCL", false},
      {25, L"IDR_TEXT_BIZ_MAIN_MARKET_JCFJ", false},
      {27, L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZZBG", false},
      {28, L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZZZB", false},
      {29, L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZZJT", false},
      {30, L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_RDBP", false},
      {31, L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_BDYX", false},
      {33, L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_VANTORZX", false},
      {34, L"", true},
      {35, L"IDR_TEXT_BIZ_MARKET_ITEM_QUANJINGKANPAN", false},
      {36, L"IDR_TEXT_BIZ_MARKET_ITEM_LIVE", false},
      {37, L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZSTG", false},
      {38, L"IDR_TEXT_BIZ_MARKET_ITEM_WATCHING", false},
      {39, L"IDR_TEXT_BIZ_MARKET_ITEM_ZJXG", false},
      {40, L"IDR_TEXT_BIZ_MARKET_ITEM_HSGT", false},
      {41, L"IDR_TEXT_BIZ_MARKET_ITEM_RZRQ", false},
      {42, L"IDR_TEXT_BIZ_MARKET_ITEM_GQZY", false},
      {43, edition::kLhbTitleTextKey, false},
      {44, L"IDR_TEXT_BIZ_MAIN_MARKET_JGWJ", false},
      {45, L"IDR_TEXT_BIZ_MAIN_MARKET_CBJJ", false},
      {46, L"IDR_TEXT_BIZ_MAIN_MARKET_DSFX", false},
      {47, L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_HEAT", false},
      {48, L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_ZHISHU", false},
      {49, L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_TREND", false},
      {50, L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_FUND", false},
      {51, L"IDR_TEXT_BIZ_MAIN_MARKET_SENTIMENT", false},
      {52, L"IDR_TEXT_BIZ_MAIN_MARKET_KESTRIXSTRATEGY", false},
      {53, L"IDR_TEXT_BIZ_MAIN_MARKET_HOLDER", false},
      {54, L"IDR_TEXT_BIZ_MAIN_MARKET_STOCK_RADAR", false},
      {55, L"IDR_TEXT_BIZ_MAIN_MARKET_PKYY", false},
      {56, L"IDR_TEXT_BIZ_MAIN_MARKET_SM_HERO", false},
      {57, L"IDR_TEXT_BIZ_MAIN_MARKET_PUBLIC_OFFERINGS_MAP", false},
      {58, L"IDR_TEXT_BIZ_MAIN_MARKET_PUBLIC_TEST_PAGE", false},
      {59, L"IDR_TEXT_BIZ_MAIN_MARKET_SM_MAP", false},
      {60, L"IDR_TEXT_BIZ_MAIN_MARKET_EXEC", false},
      {61, L"IDR_TEXT_BIZ_MAIN_MARKET_FORM_SELECT", false},
      {62, L"IDR_TEXT_BIZ_MAIN_MARKET_MULTI_SIGNAL", false},
      {63, L"IDR_TEXT_BIZ_MAIN_MARKET_INDEX_SELECT", false},
      {64, L"IDR_TEXT_BIZ_MAIN_MARKET_METHOD_SELECT", false},
      {65, L"IDR_TEXT_BIZ_MAIN_MARKET_VISUAL_SELECT", false},
      {66, L"IDR_TEXT_BIZ_MAIN_MARKET_VANTORAI", false},
      {67, L"IDR_TEXT_BIZ_MAIN_MARKET_LTCL", false},
      {68, L"IDR_TEXT_BIZ_MAIN_MARKET_THREE_STAR", false},
      {69, L"IDR_TEXT_BIZ_MAIN_MARKET_QKT", false},
      {70, L"IDR_TEXT_BIZ_MAIN_MARKET_STAFF_STOCK", false},
      {71, L"IDR_TEXT_BIZ_MAIN_MARKET_FOREIGN_HERO", false},
      {72, L"IDR_TEXT_BIZ_MAIN_MARKET_CEILING", false},
      {73, L"IDR_TEXT_BIZ_MAIN_MARKET_DZJY", false},
      {74, L"IDR_TEXT_BIZ_MARKET_ITEM_ZLGJ", false},
      {75, L"IDR_TEXT_BIZ_MARKET_ITEM_TCXK", false},
      {76, L"IDR_TEXT_BIZ_MARKET_ITEM_SWXG", false},
      {77, L"IDR_TEXT_BIZ_MAIN_MARKET_HOME_TYB", false},
      {78, L"IDR_TEXT_BIZ_MAIN_MARKET_HOME_JCPRO", false},
      {79, L"IDR_TEXT_BIZ_MAIN_MARKET_HOME_TARNELB", false},
      {80, L"IDR_TEXT_BIZ_MAIN_MARKET_HOME_KESTRIXB", false},
      {81, L"IDR_TEXT_BIZ_MAIN_MARKET_HOME_VANTORB", false},
      {82, L"IDR_TEXT_BIZ_MAIN_MARKET_HOME_ZZB", false},
      {83, L"IDR_TEXT_JJFX_TITLE", false},
      {84, L"聊天室", true},
      {85, L"IDR_TEXT_BIZ_MAIN_MARKET_GZKJ", false},
      {86, L"IDR_TEXT_BIZ_MAIN_MARKET_LEADER_STOCK_MODEL", false},
      {87, L"IDR_TEXT_BIZ_MAIN_MARKET_DIAGNOSIS_STOCK_MODEL", false},
      {88, L"产业研究", true},
      {89, L"产业专题报告", true},
      {90, L"产业链详情", true},
  };
  return kRows;
}

void FillTitleTable(const TextLookup& lookup) {
  for (const TitleRow& row : TitleRows()) {
    std::wstring text = row.literal || !lookup ? std::wstring(row.text) : lookup(row.text);
    Table()[row.type] = TitleRecord{std::move(text), 0};
  }
}

void RegisterTitles(const std::map<int32_t, std::wstring>& titles) {
  for (const auto& [type, text] : titles)
    Table()[type] = TitleRecord{text, 0};
}

bool GetTitle(int32_t type, std::wstring* out) {
  auto it = Table().find(static_cast<int16_t>(type));
  if (it == Table().end())
    return false;
  if (out)
    *out = it->second.title;
  return true;
}

void ClearTitleTable() {
  Table().clear();
}

SecondLevelItems::SecondLevelItems(const TextLookup& lookup) {
  auto fill = [&](uint16_t type, const wchar_t* prefix, int first, int count) {
    std::vector<ItemInfo>& list = items_[type];
    for (int i = 0; i < count; ++i) {
      std::wstring key = prefix + std::to_wstring(first + i);
      list.push_back(ItemInfo{L"", L"", lookup ? lookup(key) : key});
    }
  };
  fill(3, L"IDR_TEXT_BIZ_HQ_", 0, 7);
  fill(34, L"IDR_TEXT_BIZ_BK_", 1, 6);
}

bool SecondLevelItems::GetItemInfo(uint16_t type, int index, ItemInfo* out) const {
  if (index < 0 || !out)
    return false;
  auto it = items_.find(type);
  if (it == items_.end() || index >= static_cast<int>(it->second.size()))
    return false;
  out->title = it->second[static_cast<size_t>(index)].title;
  return true;
}

}  // namespace navigatetab
