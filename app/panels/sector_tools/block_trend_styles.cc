// The lower half of the block trend page: the bull-stock styles and the
// market comment with its countdown and copy button.
#include "app/panels/sector_tools/block_trend_styles.h"

#include <algorithm>

#include "app/panels/sector_tools/heat_color_schemes.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace sector_tools {

// The panel passes itself in while it is still being constructed, so the owner is only stored here
// and first called in Hook.
BlockTrendStyles::BlockTrendStyles(IBlockTrendStylesOwner* owner) : owner_(owner) {}

BlockTrendStyles::~BlockTrendStyles() {
  // Unhook works on the stored controls alone and never calls owner_, which is itself being
  // destroyed when its styles_ member goes.
  Unhook();
}

void BlockTrendStyles::Hook() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  DuiLib::CControlUI* page = owner_->StylesPage();
  // A control the layout lacks leaves its pointer null. Each later user checks for that, so a
  // missing label or list costs only its own part of the page.
  auto find = [pm, page](const wchar_t* name) -> DuiLib::CControlUI* {
    return pm ? pm->FindSubControlByName(page, name) : nullptr;
  };
  if (DuiLib::CControlUI* c = find(L"single_stock_trend_list"))
    bull_list_ = static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List")));
  if (DuiLib::CControlUI* c = find(L"time_num"))
    countdown_label_ = static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label")));
  comment_box_ = find(L"comment_rich_edit");
  comment_layout_ = find(L"comment_vlayout");
  // The timer is set on this layout control, so its ticks arrive as the layout's notifications.
  // Without the layout there is no countdown and no renewed comment.
  if (comment_layout_)
    comment_layout_->OnNotify += DuiLib::MakeDelegate(this, &BlockTrendStyles::OnCommentTimer);
}

void BlockTrendStyles::Unhook() {
  // This has to come first: StopCommentTimer needs comment_layout_ and countdown_label_, which are
  // cleared below.
  StopCommentTimer();
  if (comment_layout_)
    comment_layout_->OnNotify -= DuiLib::MakeDelegate(this, &BlockTrendStyles::OnCommentTimer);
  comment_layout_ = nullptr;
  comment_box_ = nullptr;
  countdown_label_ = nullptr;
  bull_list_ = nullptr;
}

void BlockTrendStyles::OnBullStockStyleRsp(int ok,
                                           const data_wapi_signal::GetBullStockStyleRsp& rsp) {
  // A failed answer keeps the previous styles, so the list does not go blank.
  if (ok == 1)
    bull_styles_ = rsp.styles;
}

void BlockTrendStyles::LogPlaces() const {
  // Where the first tile and the copy button are on the screen (the stage
  // rests on the one and clicks the other); logged at the countdown's first
  // tick, when the page has been laid out.
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!pm || !pm->GetPaintWindow())
    return;
  for (const wchar_t* name : {L"industry_block_info_1", L"copy_btn"}) {
    DuiLib::CControlUI* c = pm->FindSubControlByName(owner_->StylesPage(), name);
    if (!c)
      continue;
    // GetPos is relative to the paint window's client area, so both corners are converted to
    // screen coordinates before logging.
    const RECT rc = c->GetPos();
    POINT lt{rc.left, rc.top};
    POINT rb{rc.right, rc.bottom};
    ::ClientToScreen(pm->GetPaintWindow(), &lt);
    ::ClientToScreen(pm->GetPaintWindow(), &rb);
    fw::log::LogInfo(L"[MarketBlockTrendPanel] %s screen rect[%ld,%ld,%ld,%ld]", name,
                     static_cast<long>(lt.x), static_cast<long>(lt.y), static_cast<long>(rb.x),
                     static_cast<long>(rb.y));
  }
}

void BlockTrendStyles::ShowComment() {
  if (!comment_box_)
    return;
  // The comment is kept as GBK and converted only for display; OnCopyComment converts the shown
  // text back.
  comment_box_->SetText(sysapi::GbkToWide(comment_).c_str());
  fw::log::LogInfo(L"[MarketBlockTrendPanel] comment chars[%d]",
                   static_cast<int>(comment_box_->GetText().GetLength()));
}

void BlockTrendStyles::RenderBullStockStyles() {
  if (!bull_list_)
    return;
  bull_list_->RemoveAll();
  const size_t n = std::min(kStyleRows, bull_styles_.size());
  // The maximum covers only the rows that can be shown, so a larger value beyond the tenth does
  // not shrink the bars. Starting from 0, it stays 0 when no value is positive.
  double maximum = 0;
  for (size_t i = 0; i < n; ++i)
    maximum = std::max(maximum, bull_styles_[i].styleValue);
  int rows = 0;
  for (size_t i = 0; i < n; ++i) {
    const data_wapi_signal::BlockTrendItem& item = bull_styles_[i];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(kStyleItemLayout, nullptr, nullptr, paint_manager(), nullptr);
    if (!row)
      continue;
    row->SetUserData(sysapi::GbkToWide(item.stockCode).c_str());
    row->SetTag(static_cast<UINT_PTR>(item.market));
    FillBullStockStyleItem(maximum, row, item);
    bull_list_->Add(row);
    ++rows;
  }
  fw::log::LogInfo(L"[MarketBlockTrendPanel] bull styles rows[%d]", rows);
}

void BlockTrendStyles::FillBullStockStyleItem(double maximum,
                                              DuiLib::CControlUI* row,
                                              const data_wapi_signal::BlockTrendItem& item) {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!pm)
    return;
  auto find = [&](const wchar_t* name) { return pm->FindSubControlByName(row, name); };
  DuiLib::CControlUI* des = find(L"style_des");
  if (!des)
    return;
  DuiLib::CControlUI* name = find(L"stock_name");
  auto* price = static_cast<DuiLib::CLabelUI*>(find(L"now_price"));
  auto* ratio = static_cast<DuiLib::CLabelUI*>(find(L"chg_ratio"));
  DuiLib::CControlUI* value = find(L"style_val");
  DuiLib::CControlUI* date = find(L"date");
  // A row is filled completely or not at all. If one of these controls is missing it stays as the
  // layout made it, and the caller still adds it to the list.
  if (!name || !price || !ratio || !value || !date)
    return;
  des->SetText(sysapi::GbkToWide(item.description).c_str());
  name->SetText(sysapi::GbkToWide(item.stockName).c_str());
  data_center::StockHqRecord hq;
  quote_access::QuoteAccess().GetCurrStockData(static_cast<int16_t>(item.market), item.stockCode,
                                               &hq);
  // Whether there is a price is judged from the record alone, which starts out fresh for each row.
  const bool missing = sector_tools::PriceMissing(hq.lastPrice);
  if (missing) {
    price->SetText(L"---");
    price->SetTextColor(sector_tools::kGreyText);
  } else {
    std::wstring text;
    miscutil::FormatNumber(&text, 2, hq.lastPrice);
    price->SetText(text.c_str());
    price->SetTextColor(sector_tools::PriceColour(hq.change));
  }
  // The ratio can be missing while the price is known, so it has a test of its own.
  if (missing || hq.changePercent == data_center::kNoValueDouble) {
    ratio->SetText(L"---");
    ratio->SetTextColor(sector_tools::kGreyText);
  } else {
    ratio->SetText(sector_tools::RatioText(hq.changePercent, hq.change, false).c_str());
    ratio->SetTextColor(sector_tools::RatioColour(hq.change));
  }
  // The value is a fraction shown as a whole percentage without the sign: 0.873 gives 87.
  value->SetText(sysapi::FormatW(L"%.0f", item.styleValue * 100).c_str());
  DuiLib::CControlUI::TPercentInfo bar;
  bar.left = 0;
  bar.top = 0.2;
  // The longest bar takes 0.9 of the width: with a maximum of 0.8, a value of 0.6 gives 0.6 / 0.8
  // * 0.9 = 0.675. A maximum of 0 would mean dividing by zero, so the width is then set to 0.
  bar.right = maximum > 0 ? item.styleValue / maximum * 0.9 : 0;
  bar.bottom = 0.8;
  value->SetFloatPercent(bar);
  date->SetText(sysapi::GbkToWide(item.calculateDate).c_str());
}

void BlockTrendStyles::StartCommentTimer() {
  if (!comment_layout_ || !comment_layout_->GetManager())
    return;
  // Calling this during a running countdown discards the seconds already counted.
  countdown_ = kCountdown;
  if (countdown_label_)
    countdown_label_->SetText(L"60");
  comment_layout_->GetManager()->SetTimer(comment_layout_, kCommentTimerId, 1000);
}

void BlockTrendStyles::StopCommentTimer() {
  if (!comment_layout_ || !comment_layout_->GetManager())
    return;
  comment_layout_->GetManager()->KillTimer(comment_layout_, kCommentTimerId);
  countdown_ = kCountdown;
  if (countdown_label_)
    countdown_label_->SetText(L"60");
}

bool BlockTrendStyles::OnCommentTimer(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The id is checked so that another timer on the same layout would not move the countdown.
  if (msg && msg->sType == DUI_MSGTYPE_TIMER && msg->wParam == kCommentTimerId)
    CommentTick();
  return true;
}

void BlockTrendStyles::CommentTick() {
  // The value before the decrement is tested. From 60, the first tick leaves 59; the sixtieth
  // finds 1, asks for a comment and sets 60 again, so the label goes from 1 to 60 and never shows
  // 0.
  const int before = countdown_--;
  if (before == 1) {
    countdown_ = kCountdown;
    // The countdown does not wait for the answer; a slow or failed one leaves the old comment in
    // place while the next round runs.
    owner_->RequestComment();
  }
  if (countdown_label_)
    countdown_label_->SetText(sysapi::FormatW(L"%d", countdown_).c_str());
  // 59 is reached once in each round, so the places are logged again about every minute while the
  // timer runs.
  if (countdown_ == kCountdown - 1)
    LogPlaces();
}

void BlockTrendStyles::OnCopyComment() {
  if (!comment_box_)
    return;
  // The text is taken from the control, not from comment_, so the clipboard gets what the box is
  // showing.
  const std::string gbk = sysapi::WideToGbk(comment_box_->GetText().GetData());
  HWND owner = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  sector_tools::SectorToolServices().CopyText(owner, gbk);
  fw::log::LogInfo("[MarketBlockTrendPanel] comment copied bytes[%d]",
                   static_cast<int>(gbk.size()));
}

}  // namespace sector_tools
