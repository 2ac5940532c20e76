#include "app/panels/sector_tools/block_zhishu_panel.h"

#include <algorithm>

#include "app/panels/sector_tools/block_tiles.h"
#include "app/panels/sector_tools/block_trend_controller.h"
#include "app/panels/sector_tools/block_trend_panel.h"
#include "app/panels/sector_tools/heat_color_schemes.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace structs = data_center::structs;

namespace {

constexpr size_t kListRows = 5;
constexpr size_t kStyleRows = 10;
constexpr int32_t kListKinds[] = {0, 2, 30};

const std::string& IndustryType() {
  static const std::string kText = sysapi::WideToGbk(L"行业板块");
  return kText;
}
const std::string& ConceptType() {
  static const std::string kText = sysapi::WideToGbk(L"概念板块");
  return kText;
}

uint32_t HeatColour(double heat) {
  return BlockZhishuHotValColorScheme().GetColor(heat);
}

}  // namespace

// ---------------------------------------------------------------------------
// MarketBlockZhishuController

MarketBlockZhishuController::MarketBlockZhishuController() {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketBlockZhishuController::OnNetStatusChangedCallback);
}

MarketBlockZhishuController::~MarketBlockZhishuController() {
  types_.clear();
  disconnect_all();
}

void MarketBlockZhishuController::StartRequest() {
  shown_ = true;
  if (!quote_access::QuoteAccess().IsQuoteConnected() || started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketBlockZhishuController::OnType2StockSimpleHQInfoCallback);
  types_.clear();
  for (int32_t kind : kListKinds)
    types_[kind] = true;
  for (const auto& [kind, registered] : types_)
    quote_access::QuoteAccess().RegType2StockSimple(
        sector_tools::MarketListRequest(kind, structs::E_HQ_PUSH_REG), nullptr);
  started_ = true;
}

void MarketBlockZhishuController::StopRequest() {
  shown_ = false;
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (const auto& [kind, registered] : types_) {
    if (registered)
      quote_access::QuoteAccess().RegType2StockSimple(
          sector_tools::MarketListRequest(kind, structs::E_HQ_PUSH_CANCEL), nullptr);
  }
  types_.clear();
  started_ = false;
}

void MarketBlockZhishuController::OnNetStatusChangedCallback(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    // The server knows none of the old registrations: register again, but
    // only for a page the user sees.
    if (shown_)
      StartRequest();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // A registration does not survive the connection; keeping "started"
    // would freeze the lists after the reconnection.
    data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
    types_.clear();
    started_ = false;
  }
}

void MarketBlockZhishuController::OnType2StockSimpleHQInfoCallback(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req&,
    const structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogInfo(
        "MarketBlockZhishuController::OnType2StockSimpleHQInfoCallback|Enter, All market data "
        "ans size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  if (handler_)
    handler_->OnHqDataUpdate();
}

// ---------------------------------------------------------------------------
// MarketHuShenToolBlockZhishuPanel

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolBlockZhishuPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolBlockZhishuPanel::OnVisibleSetNotify)
DUI_ON_MSGTYPE(L"itemactivate", MarketHuShenToolBlockZhishuPanel::OnItemActivate)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"zhishu_browse_indicators_combo",
                       MarketHuShenToolBlockZhishuPanel::OnIndicatorSelectNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolBlockZhishuPanel::MarketHuShenToolBlockZhishuPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_block_zhishu_container"),
      controller_(new MarketBlockZhishuController) {
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetLeadingBlock.connect(this, &MarketHuShenToolBlockZhishuPanel::OnGetLeadingBlockRsp);
  wapi.sigGetBullStockStyle.connect(this,
                                    &MarketHuShenToolBlockZhishuPanel::OnGetBullStockStyleRsp);
}

MarketHuShenToolBlockZhishuPanel::~MarketHuShenToolBlockZhishuPanel() {
  delete popup_;
  popup_ = nullptr;
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetLeadingBlock.disconnect(this);
  wapi.sigGetBullStockStyle.disconnect(this);
  controller_->set_handler(nullptr);
  delete controller_;
  controller_ = nullptr;
  disconnect_all();
}

LPVOID MarketHuShenToolBlockZhishuPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolBlockZhishuPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketHuShenToolBlockZhishuPanel::Create(DuiLib::CContainerUI* parent,
                                              DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketBlockZhishuPanel] 创建“板块指数”窗格失败！！！");
    return false;
  }
  DuiLib::CPaintManagerUI* pm = paint_manager();
  auto list = [&](const wchar_t* name) -> DuiLib::CListUI* {
    DuiLib::CControlUI* c = pm ? pm->FindSubControlByName(this, name) : nullptr;
    return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List"))) : nullptr;
  };
  bull_list_ = list(L"bull_stock_style_list");
  concept_list_ = list(L"concept_block_list");
  industry_list_ = list(L"industry_block_list");
  controller_->set_handler(this);
  // The heat legend of the indicator the combo starts on.
  sector_tools::WriteLegend(pm, this, sector_tools::HeatBandsInOrder());
  RequestLeadingBlock(IndustryType());
  RequestLeadingBlock(ConceptType());
  RequestBullStockStyle();
  return true;
}

void MarketHuShenToolBlockZhishuPanel::RequestLeadingBlock(const std::string& block_type_gbk) {
  const int64_t id =
      sector_tools::SectorToolServices().RequestLeadingBlocks(sysapi::GbkToWide(block_type_gbk));
  if (block_type_gbk == ConceptType())
    concept_request_id_ = id;
  else
    industry_request_id_ = id;
}

void MarketHuShenToolBlockZhishuPanel::OnGetLeadingBlockRsp(
    int ok,
    const data_wapi_signal::GetLeadingBlockRsp& rsp) {
  if (ok != 1)
    return;
  const int64_t id = rsp.request.requestId;
  // A broken answer (items, none usable) leaves the board and list as shown.
  if (id == industry_request_id_) {
    if (!sector_tools::TakeBoardItems(rsp.blocks, "MarketBlockZhishuPanel", &industry_blocks_))
      return;
    RefreshIndustryTiles();
    RefreshIndustryBlockList();
  } else if (id == concept_request_id_) {
    if (!sector_tools::TakeBoardItems(rsp.blocks, "MarketBlockZhishuPanel", &concept_blocks_))
      return;
    RefreshConceptTiles();
    RefreshConceptBlockList();
  }
}

void MarketHuShenToolBlockZhishuPanel::OnGetBullStockStyleRsp(
    int ok,
    const data_wapi_signal::GetBullStockStyleRsp& rsp) {
  if (ok != 1)
    return;
  bull_styles_ = rsp.styles;
  RefreshBullStockStyleList();
}

void MarketHuShenToolBlockZhishuPanel::RefreshIndustryTiles() {
  const int drawn = sector_tools::RenderBlockTiles(
      paint_manager(), this, sector_tools::kIndustryTile, industry_blocks_, false, indicator_,
      &HeatColour, DuiLib::MakeDelegate(this, &MarketHuShenToolBlockZhishuPanel::OnTileNotify));
  fw::log::LogInfo(L"[MarketBlockZhishuPanel] industry tiles[%d]", drawn);
}

void MarketHuShenToolBlockZhishuPanel::RefreshConceptTiles() {
  const int drawn = sector_tools::RenderBlockTiles(
      paint_manager(), this, sector_tools::kConceptTile, concept_blocks_, true, indicator_,
      &HeatColour, DuiLib::MakeDelegate(this, &MarketHuShenToolBlockZhishuPanel::OnTileNotify));
  fw::log::LogInfo(L"[MarketBlockZhishuPanel] concept tiles[%d]", drawn);
}

void MarketHuShenToolBlockZhishuPanel::RefreshIndustryBlockList() {
  RefreshBlockList(industry_list_, industry_blocks_);
}

void MarketHuShenToolBlockZhishuPanel::RefreshConceptBlockList() {
  RefreshBlockList(concept_list_, concept_blocks_);
}

void MarketHuShenToolBlockZhishuPanel::RefreshBlockList(
    DuiLib::CListUI* list,
    std::vector<data_wapi_signal::LeadingBlockItem>& blocks) {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!list || !pm)
    return;
  list->RemoveAll();
  const size_t n = std::min(kListRows, blocks.size());
  for (size_t i = 0; i < n; ++i) {
    data_wapi_signal::LeadingBlockItem& item = blocks[i];
    data_center::StockHqRecord hq;
    quote_access::QuoteAccess().GetCurrStockData(sector_tools::kBlockMarket, item.blockCode, &hq);
    item.auxValue1 = hq.changePercent;
    item.auxValue2 = hq.lastPrice;
    item.auxValue3 = hq.change;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kBlockItemLayout, nullptr, nullptr, pm, nullptr);
    if (!row)
      continue;
    DuiLib::CControlUI* name = pm->FindSubControlByName(row, L"name");
    DuiLib::CControlUI* hot = pm->FindSubControlByName(row, L"hot");
    DuiLib::CControlUI* ratio_c = pm->FindSubControlByName(row, L"chg_ratio");
    auto* ratio =
        ratio_c ? static_cast<DuiLib::CLabelUI*>(ratio_c->GetInterface(_T("Label"))) : nullptr;
    if (name && hot && ratio) {
      name->SetText(sysapi::GbkToWide(item.auxText1).c_str());
      hot->SetText(sysapi::FormatW(L"%d", item.blockHotValue).c_str());
      if (sector_tools::PriceMissing(item.auxValue2) ||
          item.auxValue1 == data_center::kNoValueDouble) {
        ratio->SetText(L"---");
        ratio->SetTextColor(sector_tools::kGreyText);
      } else {
        std::wstring text = item.auxValue1 > 0 ? sysapi::FormatW(L"+%.2f%%", item.auxValue1)
                                               : sector_tools::RatioText(item.auxValue1, 0, false);
        ratio->SetText(text.c_str());
        ratio->SetTextColor(sector_tools::RatioColour(item.auxValue3));
      }
    }
    row->SetUserData(sysapi::GbkToWide(item.blockCode).c_str());
    row->SetTag(sector_tools::kBlockMarket);
    list->Add(row);
  }
}

void MarketHuShenToolBlockZhishuPanel::RefreshBullStockStyleList() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!bull_list_ || !pm)
    return;
  bull_list_->RemoveAll();
  const size_t n = std::min(kStyleRows, bull_styles_.size());
  double maximum = 0;
  for (size_t i = 0; i < n; ++i)
    maximum = std::max(maximum, bull_styles_[i].styleValue);
  for (size_t i = 0; i < n; ++i) {
    const BullStockStyleItem& item = bull_styles_[i];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kStyleItemLayout, nullptr, nullptr, pm, nullptr);
    if (!row)
      continue;
    row->SetUserData(sysapi::GbkToWide(item.stockCode).c_str());
    row->SetTag(static_cast<UINT_PTR>(item.market));
    DuiLib::CControlUI* style = pm->FindSubControlByName(row, L"style_name");
    DuiLib::CControlUI* stock = pm->FindSubControlByName(row, L"stock_name");
    DuiLib::CControlUI* des = pm->FindSubControlByName(row, L"style_des");
    DuiLib::CControlUI* value = pm->FindSubControlByName(row, L"style_val");
    if (style && stock && des && value) {
      style->SetText(sysapi::GbkToWide(item.styleName).c_str());
      stock->SetText(sysapi::GbkToWide(item.stockName).c_str());
      des->SetText(sysapi::GbkToWide(item.description).c_str());
      value->SetText(sysapi::FormatW(L"%.0f", item.styleValue * 100).c_str());
      DuiLib::CControlUI::TPercentInfo bar;
      bar.left = 0;
      bar.top = 0.2;
      bar.right = maximum > 0 ? item.styleValue / maximum : 0;
      bar.bottom = 0.8;
      value->SetFloatPercent(bar);
    }
    bull_list_->Add(row);
  }
  fw::log::LogInfo(L"[MarketBlockZhishuPanel] bull styles rows[%d]", bull_list_->GetCount());
}

void MarketHuShenToolBlockZhishuPanel::OnIndicatorSelect(int index) {
  indicator_ = index;
  if (indicator_ == 0)
    sector_tools::WriteLegend(paint_manager(), this, sector_tools::HeatBandsInOrder());
  RefreshIndustryTiles();
  RefreshConceptTiles();
}

void MarketHuShenToolBlockZhishuPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_MOUSEMOVE)
    OnMouseMoveOverTiles(event.ptMouse);
  PanelBase::DoEvent(event);
}

void MarketHuShenToolBlockZhishuPanel::OnMouseMoveOverTiles(POINT pt) {
  BlockHoverInfo info;
  const sector_tools::TileHit hit =
      sector_tools::FindHoveredTile(paint_manager(), this, &tiles_, pt, industry_blocks_.size(),
                                    concept_blocks_.size(), hovered_block_, &info);
  if (hit == sector_tools::TileHit::kSame)
    return;
  if (hit == sector_tools::TileHit::kNone) {
    hovered_block_.clear();
    if (popup_)
      popup_->HideFrame();
    return;
  }
  hovered_block_ = info.code;
  if (!popup_ && paint_manager() && paint_manager()->GetPaintWindow())
    popup_ = new MarketBlockConstituentStockRankingFrame(paint_manager()->GetPaintWindow());
  if (popup_)
    popup_->ShowForBlock(info);
}

bool MarketHuShenToolBlockZhishuPanel::OnTileNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return false;
  return sector_tools::HandleTileNotify(param);
}

void MarketHuShenToolBlockZhishuPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item || !item->GetParent() || !item->GetParent()->GetParent())
    return;
  const std::wstring list = item->GetParent()->GetParent()->GetName().GetData();
  for (const wchar_t* name :
       {L"bull_stock_style_list", L"concept_block_list", L"industry_block_list"}) {
    if (DuiLib::EqualNoCase(list.c_str(), name)) {
      OpenSecurityDetail(static_cast<int16_t>(item->GetTag()), item->GetUserData().GetData());
      return;
    }
  }
}

void MarketHuShenToolBlockZhishuPanel::OnIndicatorSelectNotify(DuiLib::TNotifyUI& msg) {
  OnIndicatorSelect(static_cast<int>(msg.wParam));
}

void MarketHuShenToolBlockZhishuPanel::OnVisibleSetNotify(DuiLib::TNotifyUI& msg) {
  // Only the page's own visibility; its children report theirs too.
  if (msg.pSender == this)
    OnVisibleSet(msg.wParam != 0);
}

void MarketHuShenToolBlockZhishuPanel::OnVisibleSet(bool visible) {
  if (visible) {
    controller_->StartRequest();
  } else {
    controller_->StopRequest();
    if (popup_)
      popup_->HideFrame();
  }
  fw::log::LogInfo(L"[MarketBlockZhishuPanel] visible[%d]", visible ? 1 : 0);
}

void MarketHuShenToolBlockZhishuPanel::OnHqDataUpdate() {
  // Tiles drawn before the store knew their blocks get their names now.
  auto unnamed = [](const std::vector<data_wapi_signal::LeadingBlockItem>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [](const auto& b) { return b.auxText1.empty(); });
  };
  if (unnamed(industry_blocks_))
    RefreshIndustryTiles();
  if (unnamed(concept_blocks_))
    RefreshConceptTiles();
  RefreshConceptBlockList();
  RefreshIndustryBlockList();
  if (popup_ && popup_->IsShown())
    popup_->RefreshRows();
}
