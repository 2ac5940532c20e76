#include "app/panels/private_funds/pe_pool_rows.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/internal/row_colours.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "datacenter/stock_category.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace private_funds {

namespace {

using namespace private_funds::row_colours;  // NOLINT: the rows' shared colours.

using data_wapi_signal::CirHolderRobberyItem;
using data_wapi_signal::CirHolderStockHoldStatsItem;
using data_wapi_signal::CirHolderStockPeriodStatsItem;

const PoolNames kBidding = {L"MarketPrivateEquityBidingPoolPanel",
                            L"market_hs_pe_smlj_bidingpool_container",
                            L"market_hushen_tool_pe_biding_pool_panel.xml",
                            L"tab_pe_pool_header",
                            L"layout_qc_filter",
                            L"list_biding_sm_stock",
                            L"com_pe_period",
                            L"com_pe_block",
                            L"lbl_pe_period",
                            {L"op_hide_kcb", L"op_hide_cyb", L"op_hide_st"},
                            L"pe_biding_pool_panel_Item.xml",
                            L"zdnsmname",
                            0};
const PoolNames kBuilding = {
    L"MarketPrivateEquityBuildingPoolPanel",
    L"market_hs_pe_smlj_buildingpool_container",
    L"market_hushen_tool_pe_building_pool_panel.xml",
    L"pe_building_pool_header",
    L"layout_zc_filter",
    L"list_building_sm_stock",
    L"com_pe_building_period",
    L"com_pe_building_block",
    L"lbl_pe_building_period",
    {L"op_building_hide_kcb", L"op_building_hide_cyb", L"op_building_hide_st"},
    L"pe_building_pool_panel_Item.xml",
    L"zdnsmname",
    1};
const PoolNames kLocked = {L"MarketPrivateEquityLockedPoolPanel",
                           L"market_hs_pe_smlj_locked_container",
                           L"market_hushen_tool_pe_locked_pool_panel.xml",
                           L"pe_pool_header",
                           L"layout_bt_filter",
                           L"list_locked_sm_stock",
                           L"com_pe_locked_period",
                           L"com_pe_locked_block",
                           L"lbl_pe_locked_period",
                           {L"op_locked_hide_kcb", L"op_locked_hide_cyb", L"op_locked_hide_st"},
                           L"pe_locked_pool_panel_Item.xml",
                           L"zdbtnsmmc",
                           2};

int IndexInRow(DuiLib::CControlUI* row, DuiLib::CControlUI* cell) {
  DuiLib::CContainerUI* box = Box(row);
  return box && cell ? box->GetItemIndex(cell) : -1;
}

void SetColour(DuiLib::CControlUI* cell, DWORD colour) {
  if (auto* label = cell ? static_cast<DuiLib::CLabelUI*>(cell->GetInterface(L"Label")) : nullptr)
    label->SetTextColor(colour);
}

DWORD Sign(double v) {
  return v < 0 ? kDeepGreen : (v > 0 ? kRed : kPale);
}

std::wstring Percent(double v) {
  return miscutil::FormatLargeNumberW64(v) + L"%";
}

int RowCount(DuiLib::CListUI* list) {
  return list ? list->GetCount() : 0;
}

}  // namespace

void PutCell(DuiLib::CControlUI* row,
             RowValueStore* values,
             const wchar_t* name,
             const std::wstring& text,
             DWORD colour,
             const SortValue* value,
             const wchar_t* sort_cell) {
  DuiLib::CControlUI* cell = Cell(row, name);
  if (!cell)
    return;
  cell->SetText(text.c_str());
  if (colour)
    SetColour(cell, colour);
  cell->Invalidate();
  if (!value || !values)
    return;
  DuiLib::CControlUI* holder = sort_cell ? Cell(row, sort_cell) : cell;
  const int at = IndexInRow(row, holder);
  if (at >= 0)
    values->Set(row, at, *value);
}

const PoolNames& NamesOf(PoolKind kind) {
  switch (kind) {
    case PoolKind::kBidding:
      return kBidding;
    case PoolKind::kBuilding:
      return kBuilding;
    default:
      return kLocked;
  }
}

CirHolderStockPeriodStatsItem PoolRecordOf(const CirHolderRobberyItem& item) {
  CirHolderStockPeriodStatsItem r;
  r.stockId = item.stockId;
  r.holdChangeCount = item.holdChangeCount;
  r.holdingQuantityChange = item.changeVolume;
  r.maxBullHolderName = item.maxHolderName;
  r.bullHoldVolume = item.holdVolume;
  r.holderId = item.holderId;
  r.blockName = item.blockName;
  // Kept for the follow buttons and the fund-name click.
  r.attentionId = item.attentionId;
  r.holderType = item.holderType;
  return r;
}

void SetStockRowFollow(DuiLib::CControlUI* row, int attention_id) {
  DuiLib::CControlUI* add = Cell(row, L"btn_listitem_add_attention");
  DuiLib::CControlUI* del = Cell(row, L"btn_listitem_del_attention");
  if (!add || !del)
    return;
  add->SetVisible(attention_id == -1);
  del->SetVisible(attention_id != -1);
  del->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(attention_id)));
}

void FillPoolRow(PoolKind kind,
                 DuiLib::CListUI* list,
                 DuiLib::CControlUI* row,
                 int answer_index,
                 const CirHolderStockPeriodStatsItem& rec,
                 const CirHolderRobberyItem* bid,
                 RowValueStore* values,
                 const QuoteCells& cells) {
  if (!row)
    return;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(rec.stockId);
  data_center::KeySearchStockInfo info;
  const bool known = cells.code_info && cells.code_info(mc.market, mc.code, &info);
  const std::wstring code = known ? sysapi::GbkToWide(mc.code) : std::wstring();
  const std::wstring name = known ? sysapi::GbkToWide(info.name) : std::wstring();
  const DWORD stock_colour =
      cells.in_watchlist && cells.in_watchlist(mc.market, mc.code) ? kWatched : kPlain;
  PutCell(row, values, L"index", sysapi::FormatW(L"%d", RowCount(list) + 1), kNeutral, nullptr);
  row->SetTag(static_cast<UINT_PTR>(answer_index));
  SortValue v = SortValue::Text(code);
  PutCell(row, values, L"code", code, stock_colour, &v);
  v = SortValue::Text(name);
  PutCell(row, values, L"name", name, stock_colour, &v);
  v = SortValue::Text(rec.blockName);
  PutCell(row, values, L"sshy", rec.blockName, 0, &v);

  const wchar_t* leader_cell = NamesOf(kind).leader_label;
  std::wstring leader = rec.maxBullHolderName;
  int holder_type = rec.holderType;
  if (kind == PoolKind::kBidding && bid) {
    const auto& b = *bid;
    v = SortValue::Int(b.holdChangeCount);
    PutCell(row, values, L"nsmgs", miscutil::FormatLargeNumberW(b.holdChangeCount), kNeutral, &v);
    v = SortValue::Int(b.holdVolume);
    PutCell(row, values, L"nsmcgl", miscutil::FormatLargeNumberW(b.holdVolume), kNeutral, &v);
    v = SortValue::Int(b.changeVolume);
    PutCell(row, values, L"nsmjsqbd", miscutil::FormatLargeNumberW(b.changeVolume), kNeutral, &v);
    v = SortValue::Float(static_cast<float>(b.floatProfitRatio));
    PutCell(row, values, L"float_yk", Percent(b.floatProfitRatio), Sign(b.floatProfitRatio), &v);
    v = SortValue::Int(b.declareDateInt);
    PutCell(row, values, L"zxplsj", miscutil::FormatDateYmd(b.declareDateInt), kNeutral, &v);
    leader = b.maxHolderName;
    holder_type = b.holderType;
  } else if (kind == PoolKind::kBuilding) {
    v = SortValue::Int(rec.holdChangeCount);
    PutCell(row, values, L"nxmgs", miscutil::FormatLargeNumberW(rec.holdChangeCount), kNeutral, &v);
    v = SortValue::Int(rec.holdingQuantityChange);
    PutCell(row, values, L"cglbd", miscutil::FormatLargeNumberW(rec.holdingQuantityChange),
            kNeutral, &v);
    v = SortValue::Float(static_cast<float>(rec.increaseRatioToCirculating));
    PutCell(row, values, L"zczltpb", sysapi::FormatW(L"%.2f%%", rec.increaseRatioToCirculating),
            kRed, &v);
    v = SortValue::Float(static_cast<float>(rec.increasedAmount));
    PutCell(row, values, L"zcje", miscutil::FormatLargeNumberW64(rec.increasedAmount), kNeutral,
            &v);
    v = SortValue::Float(static_cast<float>(rec.floatProfitRatio));
    PutCell(row, values, L"float_yk", Percent(rec.floatProfitRatio), Sign(rec.floatProfitRatio),
            &v);
    v = SortValue::Int(rec.declareDateInt);
    PutCell(row, values, L"zxplsj", miscutil::FormatDateYmd(rec.declareDateInt), kNeutral, &v);
  } else if (kind == PoolKind::kLocked) {
    leader = rec.trappedBullHolderName;
    v = SortValue::Int(rec.holdChangeCount);
    PutCell(row, values, L"nsmgs", miscutil::FormatLargeNumberW(rec.holdChangeCount), kNeutral, &v);
    v = SortValue::Float(static_cast<float>(rec.holdingCost));
    PutCell(row, values, L"cgcb", miscutil::FormatLargeNumberW64(rec.holdingCost), kNeutral, &v);
    v = SortValue::Float(static_cast<float>(rec.trappedRatio));
    PutCell(row, values, L"btbl", Percent(rec.trappedRatio), kGreen, &v);
    v = SortValue::Float(static_cast<float>(rec.declareProfitRatio));
    PutCell(row, values, L"plryk", Percent(rec.declareProfitRatio), Sign(rec.declareProfitRatio),
            &v);
    v = SortValue::Float(static_cast<float>(rec.declareRangeProfitRatio));
    PutCell(row, values, L"plhqjzf", Percent(rec.declareRangeProfitRatio),
            Sign(rec.declareRangeProfitRatio), &v);
    v = SortValue::Text(rec.declareDate);
    PutCell(row, values, L"plrq", rec.declareDate, kNeutral, &v);
    v = SortValue::Int(rec.holdVolume);
    PutCell(row, values, L"cgl", miscutil::FormatLargeNumberW(rec.holdVolume), kNeutral, &v);
    v = SortValue::Int(rec.bullHoldVolume);
    PutCell(row, values, L"nsmcgl", miscutil::FormatLargeNumberW(rec.bullHoldVolume), kNeutral, &v);
  }
  v = SortValue::Text(leader);
  PutCell(row, values, leader_cell, leader, 0, &v, L"hlayout_smname");
  if (DuiLib::CControlUI* label = Cell(row, leader_cell)) {
    label->SetToolTip(leader.c_str());
    label->SetTag(static_cast<UINT_PTR>(holder_type));
  }

  const std::wstring id = sysapi::FormatW(L"%d", rec.stockId);
  row->SetUserData(id.c_str());
  DuiLib::CControlUI* add = Cell(row, L"btn_listitem_add_attention");
  if (add && Cell(row, L"btn_listitem_del_attention")) {
    add->SetUserData(id.c_str());
    add->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(rec.holderId)));
    SetStockRowFollow(row, bid ? bid->attentionId : rec.attentionId);
  }
  UpdateRowQuote(row, values, cells);
}

void FillBlockCombo(DuiLib::CComboUI* combo, const std::set<std::wstring>& names, bool notify) {
  if (!combo)
    return;
  combo->RemoveAll();
  for (const std::wstring& name : names) {
    auto* item = new DuiLib::CListLabelElementUI();
    item->SetText(name.c_str());
    item->SetFixedHeight(35);
    combo->Add(item);
  }
  auto* all = new DuiLib::CListLabelElementUI();
  all->SetText(L"全部");
  all->SetFixedHeight(35);
  combo->AddAt(all, 0);
  combo->SelectItem(0, false, notify);
}

void SetAnalysisFollow(DuiLib::CControlUI* row, int attention_id) {
  if (DuiLib::CControlUI* name = Cell(row, L"sm_name")) {
    SetColour(name, attention_id == -1 ? kPlain : kWatched);
    name->Invalidate();
  }
  DuiLib::CControlUI* add = Cell(row, L"btn_add_anlysis_like");
  DuiLib::CControlUI* del = Cell(row, L"btn_del_anlysis_like");
  if (!add || !del)
    return;
  add->SetVisible(attention_id == -1);
  del->SetVisible(attention_id != -1);
  del->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(attention_id)));
}

void FillAnalysisRow(DuiLib::CListUI* list,
                     DuiLib::CControlUI* row,
                     const CirHolderStockHoldStatsItem& item,
                     RowValueStore* values) {
  if (!row)
    return;
  PutCell(row, values, L"index", sysapi::FormatW(L"%d", RowCount(list) + 1), kNeutral, nullptr);
  row->SetTag(static_cast<UINT_PTR>(RowCount(list)));
  if (item.bullFlag == 1) {
    if (DuiLib::CControlUI* badge = Cell(row, L"label_nsm"))
      badge->SetVisible(true);
  }
  SortValue v = SortValue::Text(item.holderName);
  PutCell(row, values, L"sm_name", item.holderName, item.attentionId == -1 ? kPlain : kWatched, &v);
  if (DuiLib::CControlUI* name = Cell(row, L"sm_name")) {
    name->SetToolTip(item.holderName.c_str());
    name->SetTag(static_cast<UINT_PTR>(item.holderType));
  }
  const int status = item.holdingStatus;
  const bool known = status >= 0 && status < 5;
  v = SortValue::Int(status);
  PutCell(row, values, L"holder_orient", known ? kStatusWords[status] : L"---",
          known ? kStatusColours[status] : kNeutral, &v);
  const bool exited = status == 4;
  v = SortValue::Float(exited ? 0.f : static_cast<float>(item.holdingCosts));
  PutCell(row, values, L"holder_cost",
          exited ? L"---" : miscutil::FormatLargeNumberW64(item.holdingCosts), kNeutral, &v);
  v = SortValue::Float(static_cast<float>(item.recordHoldPct));
  PutCell(row, values, L"holder_rate", Percent(item.recordHoldPct), kNeutral, &v);
  v = SortValue::Float(static_cast<float>(item.floatingProfitLoss));
  PutCell(row, values, L"float_yk", Percent(item.floatingProfitLoss), Sign(item.floatingProfitLoss),
          &v);
  if (DuiLib::CControlUI* add = Cell(row, L"btn_add_anlysis_like"))
    add->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(item.holderId)));
  SetAnalysisFollow(row, item.attentionId);
}

std::vector<StockKey> VisibleStocks(DuiLib::CListUI* list,
                                    int16_t market,
                                    const std::string& code,
                                    int* index) {
  std::vector<StockKey> keys;
  if (index)
    *index = 0;
  if (!list)
    return keys;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    if (!row || !row->IsOwnVisible())
      continue;
    const int id = static_cast<int>(std::wcstol(row->GetUserData().GetData(), nullptr, 10));
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    StockKey key{mc.market, sysapi::GbkToWide(mc.code)};
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(std::move(key));
  }
  const int at = SingleDetailPanelListEnter::FindIndex(market, code, keys);
  if (index && at >= 0)
    *index = at;
  return keys;
}

bool OpenStockDetailFromList(DuiLib::CListUI* list,
                             int16_t market,
                             const std::string& code,
                             const std::string& name) {
  if (!list || code.empty() || name.empty())
    return false;
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (!pages)
    return false;
  int index = 0;
  std::vector<StockKey> keys = VisibleStocks(list, market, code, &index);
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(index, keys, &entry->list);
  const int key = pages->UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring wcode = sysapi::GbkToWide(code);
  const std::wstring wname = sysapi::GbkToWide(name);
  fw::log::LogInfo(L"[PePool] open [%s] of %d listed, at %d", wcode.c_str(),
                   static_cast<int>(keys.size()), index);
  if (stockcategory::IsBlock_Ansi(market, code.c_str()))
    return pages->ShowBlockStock(wcode, wname, key, 0, 18, {});
  if (stockcategory::IsShangHaiZhiShu_Ansi(market, code.c_str()) ||
      stockcategory::IsShenZhenZhiShu_Ansi(market, code.c_str()))
    return pages->ShowIndexStock(market, wcode, wname, key, 0, 18, {});
  return pages->ShowSingleStock(market, wcode, wname, key, 0, 18, {});
}

bool OpenTradeRowStock(void* param, const QuoteCells& cells) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || (msg->sType != L"dbclick" && msg->sType != L"itemactivate") || !msg->pSender)
    return true;
  const data_center::MarketCode mc =
      data_center::MarketCodeFromSecurityId(UserDataInt(msg->pSender));
  data_center::KeySearchStockInfo info;
  DuiLib::CListUI* list =
      msg->pSender->GetParent() ? AsList(msg->pSender->GetParent()->GetParent()) : nullptr;
  if (list && cells.code_info && cells.code_info(mc.market, mc.code, &info))
    OpenStockDetailFromList(list, mc.market, mc.code, info.name);
  return true;
}

}  // namespace private_funds
