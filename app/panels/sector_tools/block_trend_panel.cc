/*
 * Builds the block trend page from its XML layout and turns web answers and live quotes into rows,
 * tiles and colours. The constructor connects the answer slots, and Create then finds the controls
 * and sends four requests, so the slots are in place before the first answer. Leading-block
 * answers are told apart by request id and kept, but they do not draw tiles themselves while
 * first_load_pending_ is set; the first comment answer clears it. Market data comes through the
 * controller, which OnVisibleSet starts and stops together with the comment countdown. Mouse moves
 * drive the constituent pop-up, while the style rows and the comment are left to styles_.
 */
#include "app/panels/sector_tools/block_trend_panel.h"

#include <algorithm>

#include "app/controls/polygon_label_ui.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/sector_tools/block_tiles.h"
#include "app/panels/sector_tools/heat_color_schemes.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/rise_fall_color.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr uint32_t kMissingGrey = 0xFFBCBFC4;
// The skin text ids of the five style indices' names.
constexpr wchar_t IDR_TEXT_BIZ_ZHISHU_SZ50[] = L"IDR_TEXT_BIZ_ZHISHU_SZ50";
constexpr wchar_t IDR_TEXT_BIZ_ZHISHU_HS300[] = L"IDR_TEXT_BIZ_ZHISHU_HS300";
constexpr wchar_t IDR_TEXT_BIZ_ZHISHU_ZZ500[] = L"IDR_TEXT_BIZ_ZHISHU_ZZ500";
constexpr wchar_t IDR_TEXT_BIZ_ZHISHU_CYBZ[] = L"IDR_TEXT_BIZ_ZHISHU_CYBZ";
constexpr wchar_t IDR_TEXT_BIZ_ZHISHU_SCXG[] = L"IDR_TEXT_BIZ_ZHISHU_SCXG";
// The GBK texts of the two leading-block kinds.
const std::string& IndustryType() {
  // The text is converted on the first call only; later calls return a reference to the same
  // string.
  static const std::string kText = sysapi::WideToGbk(L"行业板块");
  return kText;
}
const std::string& ConceptType() {
  static const std::string kText = sysapi::WideToGbk(L"概念板块");
  return kText;
}

std::wstring ColourText(uint32_t argb) {
  // Eight digits keep the alpha byte and any leading zeros: 0xFFBCBFC4 becomes #FFBCBFC4.
  return sysapi::FormatW(L"#%08X", argb);
}

}  // namespace

void RequestBullStockStyle() {
  sector_tools::SectorToolServices().RequestBullStockStyle();
}

void RequestBlockTrendComment() {
  sector_tools::SectorToolServices().RequestBlockTrendComment();
}

DUI_BEGIN_MESSAGE_MAP(MarketHushenToolBlockTrendPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"itemactivate", MarketHushenToolBlockTrendPanel::OnItemActivate)
DUI_ON_MSGTYPE(L"click", MarketHushenToolBlockTrendPanel::OnClick)
DUI_ON_MSGTYPE(L"itemselect", MarketHushenToolBlockTrendPanel::OnItemSelect)
DUI_END_MESSAGE_MAP()

MarketHushenToolBlockTrendPanel::MarketHushenToolBlockTrendPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_block_trend_container"), controller_(new MarketBlockTrendController) {
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetLeadingBlock.connect(this, &MarketHushenToolBlockTrendPanel::OnLeadingBlockRsp);
  wapi.sigGetBlockTrendComment.connect(this,
                                       &MarketHushenToolBlockTrendPanel::OnBlockTrendCommentRsp);
  wapi.sigGetBullStockStyle.connect(this, &MarketHushenToolBlockTrendPanel::OnBullStockStyleRsp);
  first_load_pending_ = true;
}

MarketHushenToolBlockTrendPanel::~MarketHushenToolBlockTrendPanel() {
  delete popup_;
  popup_ = nullptr;
  // Unhook clears the control pointers it holds, so the second Unhook, run by the destructor of
  // styles_, finds nothing left to do.
  styles_.Unhook();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenToolBlockTrendPanel::OnSelfNotify);
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetLeadingBlock.disconnect(this);
  wapi.sigGetBlockTrendComment.disconnect(this);
  wapi.sigGetBullStockStyle.disconnect(this);
  // The controller is cut off from this panel before it is deleted, so it cannot call back into a
  // half-destroyed page.
  controller_->set_handler(nullptr);
  delete controller_;
  controller_ = nullptr;
  disconnect_all();
}

LPVOID MarketHushenToolBlockTrendPanel::GetInterface(LPCTSTR name) {
  // Answers to its own class name, so code holding only a base control pointer can get the panel
  // back; other names go to the base class.
  if (DuiLib::EqualNoCase(name, L"MarketHushenToolBlockTrendPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketHushenToolBlockTrendPanel::Create(DuiLib::CContainerUI* parent,
                                             DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketBlockTrendPanel] 创建“板块风向”窗格失败！！！");
    return false;
  }
  // Hooked only once the layout exists; after a failed Create there is no hook, no request and no
  // index row.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolBlockTrendPanel::OnSelfNotify);
  // InitControls sets index_list_, which BuildIndexRows needs: in the other order the table would
  // be filled but no row made.
  InitControls();
  BuildIndexRows();
  return true;
}

void MarketHushenToolBlockTrendPanel::InitControls() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  auto find = [this, pm](const wchar_t* name) -> DuiLib::CControlUI* {
    return pm ? pm->FindSubControlByName(this, name) : nullptr;
  };
  auto list = [&](const wchar_t* name) {
    DuiLib::CControlUI* c = find(name);
    return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List"))) : nullptr;
  };
  index_list_ = list(L"dapan_trend_list");
  // The controls are hooked and the handler is set before the requests below go out, so whatever
  // comes back finds them ready.
  styles_.Hook();
  controller_->set_handler(this);
  RequestLeadingBlocks(IndustryType());
  RequestLeadingBlocks(ConceptType());
  RequestBullStockStyle();
  RequestBlockTrendComment();
}

void MarketHushenToolBlockTrendPanel::BuildIndexRows() {
  // index_rows_ holds plain pointers to rows that belong to the list, so both are emptied
  // together; a stale entry would point at a destroyed row.
  if (index_list_)
    index_list_->RemoveAll();
  index_rows_.clear();
  sector_tools::ISectorToolServices& services = sector_tools::SectorToolServices();
  struct Raw {
    const char* code;
    int market;
    const wchar_t* key;
    const wchar_t* style;
  };
  static const Raw kTable[] = {
      {"000016", 1, IDR_TEXT_BIZ_ZHISHU_SZ50, L"大盘股"},
      {"000300", 1, IDR_TEXT_BIZ_ZHISHU_HS300, L"蓝筹股"},
      {"000905", 1, IDR_TEXT_BIZ_ZHISHU_ZZ500, L"中小盘"},
      {"399006", 0, IDR_TEXT_BIZ_ZHISHU_CYBZ, L"创业板"},
      {"399678", 0, IDR_TEXT_BIZ_ZHISHU_SCXG, L"次新股"},
  };
  // The table is filled even when the layout has no list; only the rows depend on index_list_.
  index_table_.clear();
  for (const Raw& r : kTable)
    index_table_[r.code] = {r.market, r.code, services.Text(r.key), r.style};
  if (!index_list_)
    return;
  // The map is walked in code order, so the rows run 000016, 000300, 000905, 399006, 399678
  // whatever the order in kTable.
  for (const auto& [code, entry] : index_table_) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(kIndexItemLayout, nullptr, nullptr, paint_manager(), nullptr);
    // A row that cannot be built gets no entry in index_rows_, and OnIndexQuotes then passes over
    // its code.
    if (!row)
      continue;
    DuiLib::CPaintManagerUI* pm = paint_manager();
    if (DuiLib::CControlUI* c = pm->FindSubControlByName(row, L"style_name"))
      c->SetText(entry.style_name.c_str());
    if (DuiLib::CControlUI* c = pm->FindSubControlByName(row, L"index_name"))
      c->SetText(entry.index_name.c_str());
    row->SetUserData(sysapi::GbkToWide(code).c_str());
    row->SetTag(static_cast<UINT_PTR>(entry.market));
    index_list_->Add(row);
    index_rows_[code] = row;
  }
}

DuiLib::CControlUI* MarketHushenToolBlockTrendPanel::IndexRow(const std::string& code) const {
  auto it = index_rows_.find(code);
  return it == index_rows_.end() ? nullptr : it->second;
}

void MarketHushenToolBlockTrendPanel::OnIndexQuotes(
    const std::vector<data_center::StockHqRecord>& records) {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!pm)
    return;
  for (const data_center::StockHqRecord& r : records) {
    // Records for codes outside the five indices are ignored, so the caller may hand over a mixed
    // batch.
    if (!index_table_.count(r.code))
      continue;
    DuiLib::CControlUI* row = IndexRow(r.code);
    if (!row)
      continue;
    const double price = r.lastPrice;
    // A price of 0 counts as missing, just like the no-value marker. Both the price and the ratio
    // then show grey dashes, whatever changePercent holds.
    const bool missing = price <= 0.00001 || price == data_center::kNoValueDouble;
    if (auto* c = pm->FindSubControlByName(row, L"new_price")) {
      if (missing) {
        c->SetText(L"---");
        c->SetAttribute(L"textcolor", ColourText(kMissingGrey).c_str());
      } else {
        c->SetText(sysapi::FormatW(L"%0.2f", price).c_str());
        // The price is coloured by comparing it with the previous close, the ratio further down by
        // comparing it with zero.
        c->SetAttribute(L"textcolor", GetRiseFallColor(price, r.preClosePrice).c_str());
      }
      c->Invalidate();
    }
    if (auto* c = pm->FindSubControlByName(row, L"chg_ratio")) {
      if (missing) {
        c->SetText(L"---");
        c->SetAttribute(L"textcolor", ColourText(kMissingGrey).c_str());
      } else {
        std::wstring text = sysapi::FormatW(L"%.2f", r.changePercent) + L"%";
        // A small fall such as -0.004 is formatted as -0.00, so the sign is dropped from the text.
        // The colour below still gets the unrounded number.
        if (text == L"-0.00%")
          text = L"0.00%";
        c->SetText(text.c_str());
        const double zero = 0;
        c->SetAttribute(L"textcolor", GetRiseFallColor(r.changePercent, zero).c_str());
      }
      c->Invalidate();
    }
    if (auto* c = pm->FindSubControlByName(row, L"up_down_comparison")) {
      if (auto* bar = static_cast<CPolygonMultiLabelUI*>(c->GetInterface(L"PolygonMultiLabel"))) {
        auto count = [](int32_t v) {
          // The no-value marker becomes 0, so an unknown count takes no share of the bar instead
          // of distorting the other two.
          return v == data_center::kNoValueInt ? 0.0 : static_cast<double>(v);
        };
        bar->SetPolygons({{count(r.stat.riseCount), 0xFFEA2827},
                          {count(r.stat.flatCount), 0xFF666666},
                          {count(r.stat.fallCount), 0xFF61C869}},
                         true);
      }
    }
    fw::log::LogInfo("[MarketBlockTrendPanel] index[%s] price[%.2f] ratio[%.2f] rise[%d] fall[%d]",
                     r.code.c_str(), price, r.changePercent, r.stat.riseCount, r.stat.fallCount);
  }
}

void MarketHushenToolBlockTrendPanel::OnMarketDataChanged() {
  // Tiles drawn before the store knew their blocks (the code lists arrive
  // after the first start's first drawing) get their names now.
  if (!first_load_pending_) {
    // One block with an empty auxText1 is enough to redraw its whole board; an empty board gives
    // false and is left alone.
    auto unnamed = [](const std::vector<data_wapi_signal::LeadingBlockItem>& blocks) {
      return std::any_of(blocks.begin(), blocks.end(),
                         [](const auto& b) { return b.auxText1.empty(); });
    };
    if (unnamed(industry_blocks_))
      RenderIndustryBlocks();
    if (unnamed(concept_blocks_))
      RenderConceptBlocks();
  }
  // The style rows are rebuilt on each change because their prices are read while a row is being
  // filled. This also happens before the first drawing.
  styles_.RenderBullStockStyles();
  if (popup_ && popup_->IsShown())
    popup_->RefreshList();
}

void MarketHushenToolBlockTrendPanel::RequestLeadingBlocks(const std::string& block_type_gbk) {
  // Only the latest id of each kind is kept. An answer to an earlier request matches neither id in
  // OnLeadingBlockRsp and is dropped.
  const int64_t id =
      sector_tools::SectorToolServices().RequestLeadingBlocks(sysapi::GbkToWide(block_type_gbk));
  if (block_type_gbk == ConceptType())
    concept_request_id_ = id;
  else
    industry_request_id_ = id;
}

void MarketHushenToolBlockTrendPanel::OnLeadingBlockRsp(
    int ok,
    const data_wapi_signal::GetLeadingBlockRsp& rsp) {
  if (ok != 1)
    return;
  const int64_t id = rsp.request.requestId;
  // After the first drawing every good answer is drawn at once, not only
  // when the indicator changes; a broken one leaves the board as shown.
  if (id == industry_request_id_) {
    // TakeBoardItems must stay the left operand: it stores the blocks even while the first drawing
    // is pending. With the operands swapped, && would skip it and RefreshAllLists would have no
    // early answer to draw.
    if (sector_tools::TakeBoardItems(rsp.blocks, "MarketBlockTrendPanel", &industry_blocks_) &&
        !first_load_pending_)
      RenderIndustryBlocks();
  } else if (id == concept_request_id_) {
    if (sector_tools::TakeBoardItems(rsp.blocks, "MarketBlockTrendPanel", &concept_blocks_) &&
        !first_load_pending_)
      RenderConceptBlocks();
  }
}

void MarketHushenToolBlockTrendPanel::OnBullStockStyleRsp(
    int ok,
    const data_wapi_signal::GetBullStockStyleRsp& rsp) {
  // This only stores the styles. They appear with the next RenderBullStockStyles, called from
  // OnMarketDataChanged or RefreshAllLists.
  styles_.OnBullStockStyleRsp(ok, rsp);
}

void MarketHushenToolBlockTrendPanel::OnBlockTrendCommentRsp(
    int ok,
    const data_wapi_signal::GetBlockTrendCommentRsp& rsp) {
  if (first_load_pending_) {
    if (ok == 1) {
      styles_.SetComment(rsp.comment);
      RefreshAllLists();
    }
    // The flag is cleared after a failed answer too, so one failed comment request does not keep
    // later block answers from being drawn.
    first_load_pending_ = false;
    return;
  }
  if (ok == 1) {
    styles_.SetComment(rsp.comment);
    styles_.ShowComment();
  }
}

void MarketHushenToolBlockTrendPanel::RefreshAllLists() {
  WriteLegend();
  RenderIndustryBlocks();
  RenderConceptBlocks();
  styles_.RenderBullStockStyles();
  styles_.ShowComment();
  // The countdown begins with this drawing; until then OnVisibleSet leaves it stopped.
  styles_.StartCommentTimer();
}

void MarketHushenToolBlockTrendPanel::RenderIndustryBlocks() {
  // The %d stands for the tile's number, giving control names such as industry_block_info_1, which
  // BlockTrendStyles::LogPlaces also looks up.
  RenderBlocks(L"industry_block_info_%d", industry_blocks_, false);
}

void MarketHushenToolBlockTrendPanel::RenderConceptBlocks() {
  RenderBlocks(L"concept_block_info_%d", concept_blocks_, true);
}

void MarketHushenToolBlockTrendPanel::RenderBlocks(
    const wchar_t* slot_format,
    std::vector<data_wapi_signal::LeadingBlockItem>& blocks,
    bool is_concept) {
  // One routine serves both boards; the slot names, the block list and is_concept are what differ.
  // The lambda turns a block's heat into its tile colour, and the delegate brings tile
  // notifications back to OnBlockItemNotify.
  const int drawn = sector_tools::RenderBlockTiles(
      paint_manager(), this, slot_format, blocks, is_concept, indicator_,
      [](double heat) { return BlockTrendHotValColorScheme().GetColor(heat); },
      DuiLib::MakeDelegate(this, &MarketHushenToolBlockTrendPanel::OnBlockItemNotify));
  fw::log::LogInfo(L"[MarketBlockTrendPanel] %s tiles[%d]", is_concept ? L"concept" : L"industry",
                   drawn);
}

bool MarketHushenToolBlockTrendPanel::OnBlockItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // A double-click is only logged here; HandleTileNotify gets every notification and its result is
  // returned.
  if (msg && msg->pSender && msg->sType == DUI_MSGTYPE_DBCLICK)
    fw::log::LogInfo(L"[MarketBlockTrendPanel] tile dbclick code[%s]",
                     msg->pSender->GetUserData().GetData());
  return sector_tools::HandleTileNotify(param);
}

void MarketHushenToolBlockTrendPanel::DoEvent(DuiLib::TEventUI& event) {
  // The move is passed on to the base class as well, so tracking takes nothing away from normal
  // event handling.
  if (event.Type == DuiLib::UIEVENT_MOUSEMOVE)
    TrackHoveredBlock(event.ptMouse);
  PanelBase::DoEvent(event);
}

void MarketHushenToolBlockTrendPanel::TrackHoveredBlock(POINT pt) {
  BlockHoverInfo info;
  // The tile is compared with hovered_block_, so moving about within one tile does not show the
  // pop-up again on each mouse move.
  switch (sector_tools::FindHoveredTile(paint_manager(), this, &tiles_, pt, industry_blocks_.size(),
                                        concept_blocks_.size(), hovered_block_, &info)) {
    case sector_tools::TileHit::kSame:
      return;  // Still on the same tile: nothing to do.
    case sector_tools::TileHit::kNone:
      // Forgetting the tile makes a return to it count as a new hit; otherwise it would be taken
      // for staying there and the pop-up would remain hidden.
      hovered_block_.clear();
      ShowConstituentPopup(info, false);
      return;
    case sector_tools::TileHit::kNew:
      hovered_block_ = info.code;
      ShowConstituentPopup(info, true);
      return;
  }
}

void MarketHushenToolBlockTrendPanel::ShowConstituentPopup(const BlockHoverInfo& info, bool show) {
  // The pop-up is made on the first call that finds a paint window, even if that call only hides
  // it. Without a window nothing happens and the next call tries again.
  if (!popup_ && paint_manager() && paint_manager()->GetPaintWindow())
    popup_ = new MarketBlockConstituentStockRankingFrame(paint_manager()->GetPaintWindow());
  if (!popup_)
    return;
  if (show)
    popup_->Show(info);
  else
    popup_->Hide();
}

void MarketHushenToolBlockTrendPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item || !item->GetParent() || !item->GetParent()->GetParent())
    return;
  // DuiLib puts list rows into an inner body control, so the list itself is the row's grandparent.
  const DuiLib::CDuiString& list = item->GetParent()->GetParent()->GetName();
  if (!DuiLib::EqualNoCase(list.GetData(), L"single_stock_trend_list") &&
      !DuiLib::EqualNoCase(list.GetData(), L"dapan_trend_list"))
    return;
  // The tag holds the market and the user data the code, as set by BuildIndexRows and
  // BlockTrendStyles::RenderBullStockStyles. Rows added elsewhere must carry both.
  OpenSecurityDetail(static_cast<int16_t>(item->GetTag()), item->GetUserData().GetData());
}

bool MarketHushenToolBlockTrendPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The result is true on each path, which lets the other handlers of the same notification run.
  if (!msg || msg->pSender != this)
    return true;
  if (msg->sType == DUI_MSGTYPE_VISIBLESETED)
    OnVisibleSet(msg->wParam != 0);
  return true;
}

void MarketHushenToolBlockTrendPanel::OnVisibleSet(bool visible) {
  if (visible) {
    controller_->Start();
    if (!first_load_pending_)
      styles_.StartCommentTimer();
  } else {
    controller_->Stop();
    // Stopping also resets the countdown, so the page begins a full 60 seconds when it is shown
    // again.
    styles_.StopCommentTimer();
    // TrackHoveredBlock hides the pop-up only in answer to a mouse move over the page, so leaving
    // the page has to do it here.
    if (popup_)
      popup_->Hide();
  }
  fw::log::LogInfo(L"[MarketBlockTrendPanel] visible[%d]", visible ? 1 : 0);
}

void MarketHushenToolBlockTrendPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"copy_btn")
    styles_.OnCopyComment();
}

void MarketHushenToolBlockTrendPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  // In a combo's itemselect notification, wParam is the newly chosen index.
  if (msg.pSender && msg.pSender->GetName() == L"zhishu_browse_indicators_combo")
    OnIndicatorSelect(static_cast<int>(msg.wParam));
}

void MarketHushenToolBlockTrendPanel::WriteLegend() {
  // The qualified name selects the free function; a plain WriteLegend would name this member.
  sector_tools::WriteLegend(paint_manager(), this, sector_tools::HeatBandsInOrder());
}

void MarketHushenToolBlockTrendPanel::OnIndicatorSelect(int index) {
  indicator_ = index;
  // The legend is rewritten only for index 0. The boards are redrawn for any index from the blocks
  // already kept, without a new request.
  if (indicator_ == 0)
    WriteLegend();
  RenderIndustryBlocks();
  RenderConceptBlocks();
}
