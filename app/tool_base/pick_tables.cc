/*
 * Turns the display texts of candlestick forms and pioneer signals into ids, request keys and
 * directions. The two constant arrays are the source; the first call of each getter expands its
 * array into maps held by a heap object that is not deleted, so references stay valid until the
 * process ends. After that the lookups only read, by exact text.
 */
#include "app/tool_base/pick_tables.h"

#include <utility>

namespace {

// In ascending id order.
const std::pair<int, const wchar_t*> kForms[] = {
    {1001, L"锤头"},         {1002, L"长锤头"},
    {1003, L"倒转锤头"},     {1005, L"吊颈"},
    {1006, L"射击之星"},     {1008, L"早晨之星"},
    {1010, L"黄昏之星"},     {1012, L"墓碑"},
    {1101, L"阳夹阴"},       {1102, L"阴夹阳"},
    {1103, L"阳吞阴"},       {1104, L"阴吞阳"},
    {1105, L"乌云盖顶"},     {1106, L"曙光初现"},
    {1107, L"好友反攻"},     {1108, L"淡友反攻"},
    {1109, L"搓揉线"},       {1110, L"旭日初升"},
    {1111, L"倾盆大雨"},     {1112, L"穿头破脚"},
    {1113, L"钳子顶"},       {1114, L"钳子底"},
    {1115, L"身怀六甲"},     {1116, L"看涨反冲"},
    {1117, L"弃婴"},         {1118, L"多头镊底"},
    {1120, L"看涨三线直击"}, {1121, L"向上跳空并列阴阳线"},
    {1122, L"上升跳空三法"}, {1123, L"向上跳空并列阳线"},
    {1124, L"梯底"},         {1125, L"竖状三明治"},
    {1126, L"十字启明星"},   {1127, L"三内升"},
    {1128, L"三外升"},       {1129, L"看涨倒锤头"},
    {1130, L"看涨孕线"},     {1131, L"看涨吞没"},
    {1132, L"看涨十字星"},   {1133, L"奇特三川底"},
    {1134, L"天量法则"},     {1135, L"四串阴"},
    {1136, L"出水芙蓉"},     {1137, L"创新高"},
    {1138, L"蜻蜓点水"},     {1139, L"低开大阳线"},
    {1140, L"跳空缺口"},     {1141, L"强势整理"},
    {1142, L"四串阳"},       {1143, L"创新低"},
    {1144, L"高开大阴线"},   {2001, L"红三兵"},
    {2002, L"黑三兵"},       {2003, L"两只乌鸦"},
    {2004, L"三只乌鸦"},     {3001, L"相同低价"},
    {3002, L"上升三法"},     {4001, L"多头排列"},
    {4002, L"老鸭头"},       {4003, L"低点搜寻"},
    {4004, L"突破"},         {4101, L"剑"},
    {4102, L"空头排列"},
};

// Signal name stem → request key; each stem has a buy and a sell entry.
const std::pair<const wchar_t*, const char*> kSignals[] = {
    {L"趋势长盈", "qscyDragonScaleLine"},
    {L"多空决策短线", "dkjcShortBsSignal"},
    {L"多空决策中线", "dkjcMiddleBsSignal"},
    {L"冰火量能", "bhlnEnergyBsSignal"},
    {L"黄金筹码", "zhcmBsSignal"},
    {L"短线Tarnel", "dxtarnelBsSignal"},
    {L"Dravelin", "dravelinBsSignal"},
    {L"机构量能", "jgnlBsSignal"},
    {L"牛熊天玑", "nxtjBsSignal"},
    {L"资金动量", "fundMotionSignal"},
    {L"资金深度", "fundDepthSignal"},
    {L"主力资金2日", "mainFundSignDay2Signal"},
    {L"主力资金3日", "mainFundSignDay3Signal"},
    {L"主力资金5日", "mainFundSignDay5Signal"},
    {L"散户资金", "retailFundSignal"},
    {L"净资金流", "netFundSignal"},
};

// The brackets are full-width and belong to the lookup key, so a name with ASCII brackets or
// without a suffix is not found.
constexpr const wchar_t* kBuy = L"（买入）";
constexpr const wchar_t* kSell = L"（卖出）";

}  // namespace

const KLineFormTable& KLineFormTable::GetInstance() {
  static const KLineFormTable* table = [] {
    // Filled inside the static's initializer, so a second thread calling at the same time waits
    // for the complete map instead of seeing a partial one.
    auto* t = new KLineFormTable();
    t->Build();
    return t;
  }();
  return *table;
}

void KLineFormTable::Build() {
  forms_.clear();
  // emplace keeps the first entry of a repeated name and drops the later one without notice, so
  // the names in kForms must be unique.
  for (const auto& [id, name] : kForms)
    forms_.emplace(name, id);
}

int KLineFormTable::GetFormId(const std::wstring& name) const {
  auto it = forms_.find(name);
  // 0 can mean a miss because the ids start at 1001.
  return it == forms_.end() ? 0 : it->second;
}

PioneerSignalTable::PioneerSignalTable() {
  for (const auto& [stem, key] : kSignals) {
    // Both names of a stem share the request key, so only the direction tells them apart: 趋势长盈（买入）
    // and 趋势长盈（卖出） both give qscyDragonScaleLine, with 1 and 2. The 16 stems make 32 entries.
    keys_[std::wstring(stem) + kBuy] = key;
    keys_[std::wstring(stem) + kSell] = key;
    directions_[std::wstring(stem) + kBuy] = 1;
    directions_[std::wstring(stem) + kSell] = 2;
  }
}

std::string PioneerSignalTable::Key(const std::wstring& name) const {
  auto it = keys_.find(name);
  return it == keys_.end() ? std::string() : it->second;
}

bool PioneerSignalTable::Direction(const std::wstring& name, int* direction) const {
  auto it = directions_.find(name);
  if (it == directions_.end())
    return false;
  *direction = it->second;
  return true;
}

const PioneerSignalTable& GetPioneerSignalTable() {
  static const PioneerSignalTable* table = new PioneerSignalTable();
  return *table;
}
