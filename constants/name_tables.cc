#include "constants/name_tables.h"

const wchar_t* const BlockCategoryNames[kBlockCategoryCount] = {
    L"未定义",   L"地域板块", L"行业板块",   L"概念板块",   L"风格板块",
    L"申万一级", L"申万二级", L"证监会一级", L"证监会二级", L"产业板块",
};

// GBK bytes of 龙头席位, 机构, 特殊席位, 新股专家, 敢死队, 普通席位.
const char* const LhbSeatTypeNames[kLhbSeatTypeCount] = {
    "\xC1\xFA\xCD\xB7\xCF\xAF\xCE\xBB", "\xBB\xFA\xB9\xB9",
    "\xCC\xD8\xCA\xE2\xCF\xAF\xCE\xBB", "\xD0\xC2\xB9\xC9\xD7\xA8\xBC\xD2",
    "\xB8\xD2\xCB\xC0\xB6\xD3",         "\xC6\xD5\xCD\xA8\xCF\xAF\xCE\xBB",
};

const wchar_t* const KLinePeriodNames[kKLinePeriodCount] = {L"周线", L"月线", L"季线", L"年线"};

const wchar_t* const MultiChartLayoutNames[kMultiChartLayoutCount] = {L"4图", L"6图", L"9图",
                                                                      L"12图"};

const wchar_t* const TimeShareIndicatorNames[kTimeShareIndicatorCount] = {L"VOL", L"潜伏", L"控盘"};

const wchar_t* const TabCloseMenuTexts[kTabCloseMenuTextCount] = {L"关闭当前页面", L"全部关闭"};

const wchar_t* BlockCategoryDisplayName(int category) {
  if (category < 1 || category >= kBlockCategoryCount)
    return L"";
  return BlockCategoryNames[category];
}
