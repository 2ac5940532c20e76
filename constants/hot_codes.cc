#include "constants/hot_codes.h"

const HotCodeEntry HotCodeTable[kHotCodeCount] = {
    {L"03", L"上证分时图"},      {L"04", L"深证分时图"},       {L"06", L"自选股"},
    {L"0", L"A股热点"},          {L"60", L"沪深A股涨幅排名"},  {L"61", L"沪市A股涨幅排名"},
    {L"63", L"深市A股涨幅排名"}, {L"67", L"上证基金涨幅排名"}, {L"68", L"深证基金涨幅排名"},
    {L"002", L"中小板涨幅排名"}, {L"300", L"创业板涨幅排名"},  {L"05", L"切换分时/日K"},
    {L"01", L"成交明细"},        {L"10", L"个股资料"},         {L"08", L"切换周期"},
};

const HotCodeEntry* FindHotCode(std::wstring_view text) {
  for (const HotCodeEntry& entry : HotCodeTable) {
    if (text == entry.code)
      return &entry;
  }
  return nullptr;
}
