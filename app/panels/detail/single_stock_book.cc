// The single-stock page's order book area: the levels and their volume
// changes, the order imbalance, the order queues, the folding of the quote
// rows above the book and the details area's whole-row fit.
#include "app/panels/detail/single_stock_book.h"

#include <array>
#include <cmath>

#include "app/panels/detail/book_rows_fit.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/order_queue_tiles.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/rise_fall_color.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace {

using data_center::kNoValueDouble;
using single_detail::SingleStockBook;

// Text colour of a label blanked by ResetLabel. A dashed price that FillBookRow writes itself
// takes kBookBlank instead.
constexpr const wchar_t* kBlank = L"#FFBCBFC4";
constexpr const wchar_t* kRise = L"#FFEA2827";
constexpr const wchar_t* kFall = L"#FF0FBA0F";
constexpr const wchar_t* kBookBlank = L"#FF02E2F4";
constexpr const wchar_t* kBookVolume = L"#FFBFC657";

bool IsZero(double v) {
  return std::fabs(v) <= 1e-6;
}
const wchar_t* SignColour(double v) {
  return GetRiseFallColor(v, 0.0).c_str();
}

// A missing label is skipped, so callers can pass lookup results unchecked. A null |colour|
// changes the text and keeps the label's present colour.
void SetLabel(DuiLib::CLabelUI* label, const std::wstring& text, const wchar_t* colour) {
  if (!label)
    return;
  if (colour)
    label->SetAttribute(L"textcolor", colour);
  label->SetText(text.c_str());
}

void ResetLabel(DuiLib::CLabelUI* label, bool colour) {
  SetLabel(label, L"---", colour ? kBlank : nullptr);
}

// The label names of one level (1 to SingleStockBook::kLevels) of a side
// of the book: level2_<Sell|Buy><p|v|change><level>. Built once: the book
// is written on every push.
struct BookLevelNames {
  std::wstring price, volume, change;
};

// |level| counts from 1 and is not checked; it must lie in 1 to kLevels, or the index leaves the
// array. The returned reference stays valid because the table is a function static, filled by the
// lambda on the first call.
const BookLevelNames& BookLevel(bool ask, int level) {
  using Side = std::array<BookLevelNames, SingleStockBook::kLevels>;
  static const std::array<Side, 2> names = [] {
    std::array<Side, 2> t;
    // The bool doubles as the array index: false (0) holds the Buy names, true (1) the Sell names.
    // The lookup below indexes with |ask| in the same way.
    for (bool a : {false, true}) {
      const wchar_t* side = a ? L"Sell" : L"Buy";
      for (int l = 1; l <= SingleStockBook::kLevels; ++l) {
        // For a = true and l = 3, entry t[1][2] gets level2_Sellp3, level2_Sellv3 and
        // level2_Sellchange3. The layout must use exactly these names, or the label lookup gives
        // null.
        t[a][static_cast<size_t>(l - 1)] = {sysapi::FormatW(L"level2_%sp%d", side, l),
                                            sysapi::FormatW(L"level2_%sv%d", side, l),
                                            sysapi::FormatW(L"level2_%schange%d", side, l)};
      }
    }
    return t;
  }();
  return names[ask][static_cast<size_t>(level - 1)];
}

}  // namespace

namespace single_detail {

SingleStockBook::SingleStockBook(ISingleStockBookOwner* owner) : owner_(owner) {}

// Null both when the control is absent and when it is not a label, since GetInterface answers null
// for a kind the control does not have. Callers need only one test.
DuiLib::CLabelUI* SingleStockBook::Label(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

void SingleStockBook::Hook() {
  for (const wchar_t* name : {L"sell_tilelayout", L"buy_tilelayout"}) {
    if (auto* tile = static_cast<DuiLib::CTileLayoutUI*>(Find(name)))
      tile->SetItemSize(SIZE{52, 36});
  }
  ShowOrderQueues();
  if (auto* info = static_cast<DuiLib::CContainerUI*>(Find(L"ss_details_info_layout"))) {
    // The inset is kept before any fit runs from the events hooked below. FitBookRows adds to the
    // bottom inset, so a value read after a fit would make that addition part of the base.
    info_base_inset_ = info->GetInset();
    // The delegates store the bare |this|, so the control must not raise these events once this
    // object is gone.
    info->OnSize += DuiLib::MakeDelegate(this, &SingleStockBook::OnDetailsInfoSized);
    info->OnNotify += DuiLib::MakeDelegate(this, &SingleStockBook::OnDetailsInfoNotify);
  }
}

// Besides the queue labels and tiles, this drops the volumes remembered from the last snapshot.
// The next Write then finds no earlier volume for any price and shows no changes.
void SingleStockBook::ResetQueues() {
  for (const wchar_t* side : {L"buy", L"sell"}) {
    DuiLib::CLabelUI* labels[3] = {Label(sysapi::FormatW(L"%sPrice", side).c_str()),
                                   Label(sysapi::FormatW(L"%sCount", side).c_str()),
                                   Label(sysapi::FormatW(L"%sAverage", side).c_str())};
    // The three labels of a side are blanked together or not at all; OnOrderQueue has the same
    // rule when it fills them.
    if (labels[0] && labels[1] && labels[2]) {
      for (DuiLib::CLabelUI* l : labels)
        ResetLabel(l, true);
    }
  }
  for (const wchar_t* name : {L"buy_tilelayout", L"sell_tilelayout"}) {
    if (auto* c = static_cast<DuiLib::CContainerUI*>(Find(name)))
      c->RemoveAll();
  }
  ask_prev_.clear();
  bid_prev_.clear();
}

// Touches only the labels of the levels. The remembered volumes stay until ResetQueues or the next
// written snapshot, and the order imbalance labels keep their text.
void SingleStockBook::ResetOrderBook() {
  for (int level = 1; level <= kLevels; ++level) {
    for (bool ask : {true, false}) {
      const BookLevelNames& names = BookLevel(ask, level);
      ResetLabel(Label(names.price.c_str()), true);
      ResetLabel(Label(names.volume.c_str()), true);
      if (DuiLib::CLabelUI* change = Label(names.change.c_str()))
        change->SetText(L"");
    }
  }
}

// |hq|.book is dereferenced without a test, so the caller must pass a record that has a book. The
// rows are written first, then the remembered volumes are replaced, then the order imbalance
// follows.
void SingleStockBook::Write(const data_center::StockHqRecord& hq, int status) {
  const data_center::QuoteBookLevels& book = *hq.book;
  // Price and volume lists may differ in length; the shorter one bounds the index for both.
  const size_t asks = std::min(book.askPrices.size(), book.askVolumes.size());
  const size_t bids = std::min(book.bidPrices.size(), book.bidVolumes.size());
  if (asks < 5)
    return;  // The book and the order imbalance stay as they were.
  // A level is written only when all four lists hold it; the rest is
  // blanked. Levels 6 to 10 need all ten.
  const size_t held = std::min(asks, bids);
  // With 10 asks and 10 bids all ten levels show; with 10 and 7 only five do; with 10 and 3 only
  // three. Without bids every row is blanked, on the ask side too.
  const size_t shown = held >= static_cast<size_t>(kLevels) ? kLevels : std::min<size_t>(held, 5);
  for (int level = 1; level <= kLevels; ++level) {
    const size_t i = static_cast<size_t>(level - 1);
    for (bool ask : {true, false}) {
      const BookLevelNames& names = BookLevel(ask, level);
      DuiLib::CLabelUI* p = Label(names.price.c_str());
      DuiLib::CLabelUI* v = Label(names.volume.c_str());
      DuiLib::CLabelUI* c = Label(names.change.c_str());
      if (i < shown) {
        FillBookRow(p, v, c, ask ? book.askPrices[i] : book.bidPrices[i],
                    ask ? book.askVolumes[i] : book.bidVolumes[i], ask, status, level == 1);
      } else {
        ResetLabel(p, true);
        ResetLabel(v, true);
        if (c)
          c->SetText(L"");
      }
    }
  }
  // The changes of all twenty levels were taken against the last snapshot;
  // its maps are now replaced by this one's.
  ask_prev_.clear();
  bid_prev_.clear();
  for (size_t i = 0; i < shown; ++i) {
    // Volumes are keyed by price, not by level, so a price that moves from level 2 to level 1 is
    // still compared with its own earlier volume. If a price occurs twice, the later level's
    // volume is kept.
    ask_prev_[book.askPrices[i]] = book.askVolumes[i];
    bid_prev_[book.bidPrices[i]] = book.bidVolumes[i];
  }
  // The order imbalance is the figure of a ten-level book: a shorter one
  // leaves it as it was.
  if (asks >= static_cast<size_t>(kLevels))
    WriteOrderImbalance(hq);
}

void SingleStockBook::WriteOrderImbalance(const data_center::StockHqRecord& hq) {
  // Either condition turns both figures into dashes, whatever values the record carries.
  const bool empty = owner_->Suspended() || hq.lastPrice <= 0.00001;
  if (DuiLib::CLabelUI* l = Label(L"level2_dWeiBi")) {
    const double v = hq.bidAskRatio;
    // The no-value mark is compared exactly, before any formatting. A ratio of 12.5 reads 12.50%,
    // while zero reads 0.00 without the percent sign.
    if (empty || v == kNoValueDouble)
      ResetLabel(l, true);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v) + (v != 0 ? L"%" : L""), SignColour(v));
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_dWeiCha")) {
    const double raw = hq.bidAskDiff;
    if (empty || raw == kNoValueDouble) {
      ResetLabel(l, true);
    } else {
      // The fraction is dropped first, and the colour follows the whole number: 0.4 is shown and
      // coloured as 0. For larger amounts, 123456789 reads 1.23亿 and 1234567 reads 123万, the
      // integer division cutting off the rest; 999999 is still written in full.
      const int64_t w = static_cast<int64_t>(raw);
      std::wstring text;
      if (w > 99999999)
        text = sysapi::FormatW(L"%.2f亿", static_cast<double>(static_cast<float>(w) / 1e8f));
      else if (w > 999999)
        text = sysapi::FormatW(L"%d万", static_cast<int>(w / 10000));
      else
        text = sysapi::FormatW(L"%I64d", w);
      SetLabel(l, text, SignColour(static_cast<double>(w)));
    }
  }
}

// |ask| only selects the remembered volumes to compare with. Price and volume labels are both
// required, while a missing change label just skips the last step. It must run before Write
// replaces those volumes, or each difference would come out as zero.
void SingleStockBook::FillBookRow(DuiLib::CLabelUI* price_label,
                                  DuiLib::CLabelUI* volume_label,
                                  DuiLib::CLabelUI* change_label,
                                  double price,
                                  int64_t volume,
                                  bool ask,
                                  int status,
                                  bool best) {
  if (!price_label || !volume_label)
    return;
  std::wstring price_text, volume_text;
  std::wstring colour;
  // An empty level: only when volume and price are both zero does the volume turn into dashes as
  // well.
  if (volume == 0 && IsZero(price)) {
    price_text = volume_text = L"---";
    colour = kBookBlank;
  } else {
    // Under status 3 or 20 only the best row shows its price. A level 2 row with volume 500 then
    // has a dashed price but still shows its volume.
    if ((status == 3 || status == 20 || IsZero(price)) && !best) {
      price_text = L"---";
      colour = kBookBlank;
    } else {
      price_text = owner_->FormatPrice(price, 5);
      colour = GetRiseFallColor(price, owner_->ReferencePrice());
    }
    volume_text = miscutil::FormatInt64AmountWithUnit(volume);
  }
  price_label->SetAttribute(L"textcolor", colour.c_str());
  price_label->SetText(price_text.c_str());
  volume_label->SetText(volume_text.c_str());
  volume_label->SetAttribute(L"textcolor", kBookVolume);
  if (!change_label)
    return;
  // Status 2 suppresses only the change figure; 3 and 20 suppress it here in addition to the
  // prices dashed above.
  if (status == 2 || status == 3 || status == 20) {
    change_label->SetText(L"");
    return;
  }
  const std::map<double, int64_t>& prev = ask ? ask_prev_ : bid_prev_;
  auto it = prev.find(price);
  // A price absent from the last snapshot counts as unchanged, so a newly arrived level shows no
  // figure. If 300 was remembered at this price, 450 now gives 150 in the rise colour and 200
  // gives -100 in the fall colour.
  const int64_t diff = it == prev.end() ? 0 : volume - it->second;
  if (diff == 0) {
    change_label->SetText(L"");
    return;
  }
  change_label->SetAttribute(L"textcolor", diff > 0 ? kRise : kFall);
  change_label->SetText(sysapi::FormatW(L"%d", static_cast<int>(diff)).c_str());
}

// At most the first two entries are read. Each names its own side, 1 for buy and 2 for sell, so
// their order does not matter, and an entry with another side is skipped.
void SingleStockBook::OnOrderQueue(const structs::RegOrderQueue_ans& queues) {
  for (size_t n = 0; n < queues.levels.size() && n < 2; ++n) {
    const structs::OrderQueueLevel& q = queues.levels[n];
    if (q.side != 1 && q.side != 2)
      continue;
    const bool ask = q.side == 2;
    // The tiles are filled before the label checks, so they follow the push even if a label is
    // missing or the figures are dashed.
    FillOrderQueueTiles(q.orders, ask);
    const wchar_t* side = ask ? L"sell" : L"buy";
    DuiLib::CLabelUI* price = Label(sysapi::FormatW(L"%sPrice", side).c_str());
    DuiLib::CLabelUI* count = Label(sysapi::FormatW(L"%sCount", side).c_str());
    DuiLib::CLabelUI* average = Label(sysapi::FormatW(L"%sAverage", side).c_str());
    if (!price || !count || !average)
      continue;
    if (owner_->Suspended() || q.orders.empty()) {
      for (DuiLib::CLabelUI* l : {price, count, average})
        ResetLabel(l, true);
      continue;
    }
    SetLabel(price, owner_->FormatPrice(q.price, 5),
             GetRiseFallColor(q.price, owner_->ReferencePrice()).c_str());
    SetLabel(count, miscutil::FormatInt64AmountWithUnit(q.volume) + L"手", L"#FFFDBE41");
    float avg = 0;
    // The guard prevents a division by zero and keeps the no-value mark out of the average, which
    // then reads 0.00. A volume of 1200 in 50 orders gives 24.00.
    if (q.orderCount > 0 && q.orderCount != data_center::kNoValueInt64)
      avg = static_cast<float>(q.volume) / static_cast<float>(q.orderCount);
    SetLabel(average, sysapi::FormatW(L"%.2f手/笔", static_cast<double>(avg)), L"#FFFFFFFF");
  }
  // The stages read by this line that the queue rows show (again only when
  // that changes, not with every push).
  DuiLib::CControlUI* rows = Find(L"level2_orderQueues");
  DuiLib::CLabelUI* buy = Label(L"buyCount");
  DuiLib::CLabelUI* sell = Label(L"sellCount");
  // The dashes must match the text ResetLabel writes, or a blanked label would be logged as
  // filled.
  const auto filled = [](DuiLib::CLabelUI* l) {
    return l != nullptr && !l->GetText().IsEmpty() && l->GetText() != L"---";
  };
  const std::wstring line =
      sysapi::FormatW(L"code[%s] shown[%d] rect%s filled[%d,%d]", owner_->ShownCode().c_str(),
                      rows != nullptr && rows->IsVisible() ? 1 : 0,
                      owner_->ControlRectText(L"level2_orderQueues").c_str(), filled(buy) ? 1 : 0,
                      filled(sell) ? 1 : 0);
  if (line != logged_queues_) {
    logged_queues_ = line;
    fw::log::LogInfo(L"[SingleStockPanel] order queues %s.", line.c_str());
  }
}

// The leading :: is needed: inside the class the plain name finds this member and hides the free
// function that builds the tiles.
void SingleStockBook::FillOrderQueueTiles(const std::vector<structs::QueuedOrder>& orders,
                                          bool ask) {
  ::single_detail::FillOrderQueueTiles(
      static_cast<DuiLib::CContainerUI*>(Find(ask ? L"sell_tilelayout" : L"buy_tilelayout")),
      paint_manager(), orders, ask);
}

// The line is asked at the moment of the call; a later change shows only when this runs again.
void SingleStockBook::ShowOrderQueues() {
  if (DuiLib::CControlUI* queues = Find(L"level2_orderQueues"))
    queues->SetVisible(SingleStockServices().IsLevel2Line());
}

// |spread| true shows the quote rows and the fold button, false the button that unfolds them. If
// any of the controls or the tick list is missing, nothing is switched, so rows and buttons cannot
// disagree.
void SingleStockBook::FoldSingleInfo(bool spread) {
  DuiLib::CControlUI* info = Find(L"level2_marketInfo");
  DuiLib::CControlUI* fold = Find(L"level2_foldBtn");
  DuiLib::CControlUI* unfold = Find(L"level2_spreadBtn");
  if (!info || !owner_->TickList() || !fold || !unfold) {
    fw::log::LogError(L"SingleStockPanel::FoldSingleInfo|ctrl is empty");
    return;
  }
  info->SetVisible(spread);
  fold->SetVisible(spread);
  unfold->SetVisible(!spread);
  // Showing or hiding the rows above the book shifts its offset, so another row may now meet the
  // bottom edge.
  FitBookRows();
}

bool SingleStockBook::OnDetailsInfoSized(void*) {
  FitBookRows();
  // True lets the event source go on to its other delegates.
  return true;
}

bool SingleStockBook::OnDetailsInfoNotify(void* param) {
  // A scroll moves the book under the area's bottom edge: another row may
  // be cut there now.
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == DUI_MSGTYPE_SCROLL && msg->pSender == Find(L"ss_details_info_layout"))
    FitBookRows();
  return true;
}

// Widens the area's bottom inset by the height of the row cut at its lower edge, so that the book
// ends on a whole row. The amount is worked out afresh from the base inset each time, so repeated
// calls do not add up.
void SingleStockBook::FitBookRows() {
  auto* info = static_cast<DuiLib::CContainerUI*>(Find(L"ss_details_info_layout"));
  auto* book = static_cast<DuiLib::CContainerUI*>(Find(L"level2_book"));
  if (!info || !book)
    return;
  // The book's rows as offsets in the area's content: the visible children
  // above it by their fixed heights, then its own rows.
  const int padding = info->GetChildPadding();
  int offset = 0;
  std::vector<single_stock::RowSpan> rows;
  for (int i = 0; i < info->GetCount(); ++i) {
    DuiLib::CControlUI* child = info->GetItemAt(i);
    // Hidden and floating children take no room in the column, so they must not add to the offset.
    if (!child->IsVisible() || child->IsFloat())
      continue;
    if (child == book) {
      int top = offset;
      for (int r = 0; r < book->GetCount(); ++r) {
        DuiLib::CControlUI* row = book->GetItemAt(r);
        if (!row->IsVisible())
          continue;
        // With children of 30 and 20 above the book and a padding of 2, the book starts at 54.
        // Rows 20 high with a padding of 1 then span 54 to 74 and 75 to 95.
        rows.push_back({top, top + row->GetFixedHeight()});
        top += row->GetFixedHeight() + book->GetChildPadding();
      }
      // Whatever lies below the book has no influence on where its rows are.
      break;
    }
    offset += child->GetFixedHeight() + padding;
  }
  const RECT& rc = info->GetPos();
  // Measured with the base inset, not the present one; otherwise an earlier cut would shrink the
  // viewport and change the next result. A height of 300 with base insets of 4 and 4 gives 292,
  // and scrolled by 40 the visible bottom lies at 332.
  const int viewport = (rc.bottom - rc.top) - info_base_inset_.top - info_base_inset_.bottom;
  const int cut = single_stock::CutRowHeight(info->GetScrollPos().cy + viewport, rows);
  RECT inset = info_base_inset_;
  inset.bottom += cut;
  const RECT now = info->GetInset();
  // Setting the inset asks for a new layout, which can raise the size event and lead back here.
  // Writing it only when it differs ends that round.
  if (now.bottom != inset.bottom || now.top != inset.top)
    info->SetInset(inset);
}

}  // namespace single_detail
