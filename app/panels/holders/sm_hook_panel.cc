/*
 * Lists the stocks whose latest price lies below the closing price recorded with their
 * private-fund holding, and breaks down the selected stock's holders into private funds and
 * others. The downloaded file is parsed into records_, filtered against stored quotes and handed
 * to a grid model, which registers for quote lists while it is started. Selecting a row takes
 * market, code and end date from that model and sends a web request. The answer comes back over a
 * shared signal, is matched by request id and fills the labels, list and pie. Create must come
 * first: it loads the layout, finds the grid and starts the file chain.
 */
#include "app/panels/holders/sm_hook_panel.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/controls/chart_pie_ui.h"
#include "app/controls/common_grid_ui.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/holder_files.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

namespace holders {
namespace {

constexpr const wchar_t* kFolder = L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\";
constexpr const wchar_t* kClass = L"MarketSmHookStockPanel";
// COLORREF keeps red in the lowest byte, so the digits run in reverse of the #RRGGBB form noted
// beside them.
constexpr COLORREF kOlive = 0x57C6BF;  // #BFC657
constexpr COLORREF kCyan = 0xF4E202;   // #02E2F4
constexpr DWORD kPrivate = 0xFF244C8A;
constexpr DWORD kOthers = 0xFFFCA423;
constexpr int32_t kListTypes[] = {0, 2};

// A stock missing from the quote store yields kNoValue, which IsHooked takes as no loss, so such a
// stock stays out of the grid.
double StorePrice(int market, const std::string& code) {
  data_center::StockHqRecord quote;
  if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(market), code,
                                                                 &quote))
    return kNoValue;
  return quote.lastPrice;
}

std::wstring Volume(int64_t n) {
  return miscutil::FormatInt64WithUnit(n) + L"股";
}

}  // namespace

// Clears |records| before loading, so a failed parse leaves no records of an earlier file.
// Well-formed XML without the expected elements still returns true, with an empty list. A field
// the record lacks keeps its preset.
bool ParseSmHookText(const std::string& bytes, std::vector<CirHolderRecordVO>* records) {
  records->clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8))
    return false;
  // The walk steps over siblings of every node type, so anything that is not an element, such as a
  // comment, has to be skipped below.
  for (pugi::xml_node e = doc.child("list").child("cirHolderRecordVO"); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element)
      continue;
    CirHolderRecordVO r;
    for (pugi::xml_node f = e.first_child(); f; f = f.next_sibling()) {
      const std::string_view name = f.name();
      const char* text = f.text().get();
      if (name == "stockId") {
        // One security id carries both market and code. SecurityIdOf joins them again wherever a
        // record is stored or looked up.
        const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(std::atoi(text));
        r.market = mc.market;
        r.code = mc.code;
      } else if (name == "endDateStr") {
        r.endDateStr = text;
      } else if (name == "declareClosePrice") {
        r.declareClosePrice = std::atof(text);
      } else if (name == "totalHoldNum") {
        // Volumes are summed and shown as 64-bit values, hence atoll here where the holder count
        // takes atoi.
        r.totalHoldNum = std::atoll(text);
      } else if (name == "totalNum") {
        r.totalNum = std::atoi(text);
      }
    }
    records->push_back(std::move(r));
  }
  return true;
}

bool IsHooked(double latest, double declare_price) {
  // A price of 0 (not traded) or no quote at all is no loss.
  if (latest <= 0.00001 || latest == kNoValue)
    return false;
  return declare_price > latest;
}

// Needs the date as plain yyyymmdd digits, since atoi stops at the first separator. For "20230930"
// the year is 20230930 / 10000 = 2023; the rest, 930, gives month 9, and (9 + 2) / 3 = 3 is the
// quarter. Month 12 gives 14 / 3 = 4. An empty date comes out as year 0, quarter 0.
std::wstring HookAnalysisTitle(const std::string& report_date) {
  const int d = std::atoi(report_date.c_str());
  return sysapi::FormatW(L"当前私募分析（%d年%d季报）", d / 10000, ((d % 10000) / 100 + 2) / 3);
}

// ---- GridModelSmHookStock ----

GridModelSmHookStock::GridModelSmHookStock() {
  fw::log::LogInfo("GridModelSmHookStock::GridModelSmHookStock|***GridModelStockRadar():%x",
                   fw::log::LogAddress(this));
}

// StopGetData cancels the list registrations, which disconnecting alone would leave running.
// disconnect_all then drops any other slot, so that no signal can reach the destroyed model.
GridModelSmHookStock::~GridModelSmHookStock() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelSmHookStock::~GridModelSmHookStock|***~GridModelStockRadar():%x",
                   fw::log::LogAddress(this));
}

// Builds the model from scratch, so it can be called again with other records. Rows keep the order
// of |records|. If a stock occurs twice it gets two rows, but records_ holds only the later record
// and both rows show that one's figures.
void GridModelSmHookStock::InitColumns(const std::vector<CirHolderRecordVO>& records) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  records_.clear();
  for (int id : ColumnIds())
    columns.push_back(GridColumnTable[id]);
  for (const CirHolderRecordVO& r : records) {
    data_center::KeySearchStockInfo info;
    std::string name;
    // A stock the store does not know still gets its row, just with an empty name.
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(r.market),
                                                                   r.code, &info))
      name = info.name;
    // The last value is the row's position, read before the push: the first row gets 0, the second
    // 1.
    rows.push_back(
        QuoteRow{static_cast<int16_t>(r.market), r.code, name, static_cast<int>(rows.size())});
    records_[SecurityIdOf(r.market, r.code)] = r;
  }
}

// Returns a copy, and a preset record for an unknown stock, so callers cannot tell a missing
// record from one with preset values.
CirHolderRecordVO GridModelSmHookStock::FindRecord(int market, const std::string& code) const {
  auto it = records_.find(SecurityIdOf(market, code));
  return it != records_.end() ? it->second : CirHolderRecordVO();
}

// The row object must stay an HQSmHookStockRowIndex: OnPanelNotify casts to that type statically,
// without a check. It adds the record's end date, which the holder request needs. A row out of
// range gives null.
std::shared_ptr<HQRowIndex> GridModelSmHookStock::GetRowUserData(int row) {
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return nullptr;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  auto index = std::make_shared<HQSmHookStockRowIndex>();
  index->market = r.market;
  index->code = r.code;
  index->name = r.name;
  index->endDateStr = FindRecord(r.market, r.code).endDateStr;
  return index;
}

// Does nothing while already started, so the slot is not connected twice and the lists are not
// registered twice.
void GridModelSmHookStock::StartGetData() {
  if (getting_)
    return;
  // Connected before the requests go out, so that an answer cannot arrive with nobody listening.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelSmHookStock::OnListAnswer);
  fw::log::LogInfo(
      "GridModelSmHookStock::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
      fw::log::LogAddress(this));
  // list_types_ remembers what was registered; StopGetData cancels from this map.
  list_types_.clear();
  for (int32_t type : kListTypes)
    list_types_[type] = true;
  for (const auto& [type, on] : list_types_)
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  getting_ = true;
}

// Harmless without a preceding start, which lets the destructor call it in every case.
// Disconnecting comes first, so answers still under way are no longer handled.
void GridModelSmHookStock::StopGetData() {
  if (!getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo(
      "GridModelSmHookStock::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
      fw::log::LogAddress(this));
  for (const auto& [type, on] : list_types_) {
    if (!on)
      continue;
    // The call takes a pointer to the id, so it gets a copy and req_id_ stays as it was.
    int32_t id = req_id_;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  list_types_.clear();
  getting_ = false;
}

void GridModelSmHookStock::OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                                        const data_center::structs::RegType2StockSimple_req& req,
                                        const data_center::structs::ResultMsg& msg) {
  RegType2StockSimpleHandleData(ans, req, msg);
}

// The base fills the cell first, and only columns 133 (holder count) and 135 (shares held) have
// text and colour replaced from the record. GetSortValue must treat the same two columns, or the
// order would not follow the figures shown.
GridCellData GridModelSmHookStock::FormatCell(const QuoteRow& row,
                                              const data_center::StockHqRecord& quote,
                                              const data_center::CWRecord& finance,
                                              const data_center::KeySearchStockInfo& info,
                                              int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != 133 && columnId != 135)
    return cell;
  const CirHolderRecordVO r = FindRecord(row.market, row.code);
  if (columnId == 133) {
    cell.text = sysapi::FormatW(L"%d", r.totalNum);
    cell.textColor = kOlive;
  } else {
    cell.text = Volume(r.totalHoldNum);
    cell.textColor = kCyan;
  }
  return cell;
}

GridSortKey GridModelSmHookStock::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  // The row is checked before rows is indexed; out of range, the base's key is returned unchanged.
  if ((columnId != 133 && columnId != 135) || row < 0 || static_cast<size_t>(row) >= rows.size())
    return key;
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  const CirHolderRecordVO r = FindRecord(q.market, q.code);
  if (columnId == 133) {
    key.kind = GridSortKey::kInt;
    key.intValue = r.totalNum;
  } else {
    // The kind must name the field that is filled: the share volume goes into int64Value, the
    // holder count above into intValue.
    key.kind = GridSortKey::kInt64;
    key.int64Value = r.totalHoldNum;
  }
  // The base gives no value for columns that are not quote columns; these
  // two always show their figure, so they sort by it.
  key.hasValue = true;
  return key;
}

// ---- MarketSmHookStockPanel ----

MarketSmHookStockPanel::MarketSmHookStockPanel(DuiLib::CPaintManagerUI* pm,
                                               const std::wstring& title)
    : HolderPoolBase(pm, L"market_smbtg_container", title),
      chain_(HolderFamily::kSmHook,
             DatedFileChain::Events{[this](int page) { SelectPage(page); },
                                    [this](const std::wstring& path) { OnFileReady(path); }}),
      price_(StorePrice) {
  // The signal is shared by everyone who asks for top-ten holders, so answers to other requesters
  // arrive here too. OnTop10Holders sorts them out by request id.
  data_wapi_signal::GetCommonSignals().sigGetLastSeasonTop10Holders.connect(
      this, &MarketSmHookStockPanel::OnTop10Holders);
}

MarketSmHookStockPanel::~MarketSmHookStockPanel() {
  // The signal hub outlives the panel, so the slot has to go before the panel does.
  data_wapi_signal::GetCommonSignals().sigGetLastSeasonTop10Holders.disconnect(this);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketSmHookStockPanel::OnPanelNotify);
}

// Supplies the pie chart element of the layout, which is not a stock DuiLib control. Null means
// the class is not one this panel provides.
DuiLib::CControlUI* MarketSmHookStockPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"ChartPie"))
    return new CChartPieUI;
  return nullptr;
}

bool MarketSmHookStockPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kFolder) + L"market_hushen_tool_sm_smbtg_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_hook_stock"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    grid_->SetMenuOwner(paint_manager(), this);
    if (GridCtrl* g = grid_->grid()) {
      g->default_sort_column = 4;
      g->sort_column = 4;
    }
    grid_->SetEmptyTips(L"暂无数据");
  }
  for (const wchar_t* name : {L"import_pick_visual_btn", L"retry_load"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketSmHookStockPanel::OnPanelNotify);
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketSmHookStockPanel::OnPanelNotify);
  // Puts the placeholders in place, as no stock has been selected yet.
  ResetHolderAnalysis();
  // Started last, because the chain's events switch pages and fill the grid, and so need the
  // controls found above.
  chain_.Start(0, DatedFileSet{L"sm_hook_stock_time.xml", L"beddStock.xml.gz"});
  return true;
}

// Gives -1 when the layout has no page switcher. The const_cast is there because FindSubControl is
// not const.
int MarketSmHookStockPanel::page() const {
  DuiLib::CControlUI* c = const_cast<MarketSmHookStockPanel*>(this)->FindSubControl(L"tab_main");
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

void MarketSmHookStockPanel::SelectPage(int page) {
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main")) {
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      tab->SelectItem(page);
  }
}

// A grid that has not been given a model yet counts as 0 rows.
int MarketSmHookStockPanel::shown_rows() const {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  return g && g->model() ? g->GetRowCount() : 0;
}

int MarketSmHookStockPanel::holder_rows() const {
  DuiLib::CControlUI* c = const_cast<MarketSmHookStockPanel*>(this)->FindSubControl(L"list_sm");
  auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  return list ? list->GetCount() : 0;
}

std::wstring MarketSmHookStockPanel::LabelText(const wchar_t* name) const {
  DuiLib::CControlUI* c = const_cast<MarketSmHookStockPanel*>(this)->FindSubControl(name);
  return c ? std::wstring(c->GetText().GetData()) : std::wstring();
}

void MarketSmHookStockPanel::SetLabel(const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = FindSubControl(name))
    c->SetText(text.c_str());
}

// An unreadable or malformed file is only logged: records_ is then empty and the grid page appears
// with its "暂无数据" text, not the failed page.
void MarketSmHookStockPanel::OnFileReady(const std::wstring& xml_path) {
  std::string bytes;
  records_.clear();
  if (!sysapi::ReadFileToString(sysapi::NativePath(xml_path), &bytes) ||
      !ParseSmHookText(bytes, &records_))
    fw::log::LogError(L"MarketSmHookStockPanel::ParseSmHookStockFile解析xml文件错误");
  data_center::TradeMinute previous, current;
  data_center::CPTDBEngine::GetInstance()->GetCPTMin(1, &previous, &current);
  SetLabel(L"label_data_update_date",
           sysapi::FormatW(L"行情日：%u", static_cast<unsigned>(current.dwTradeDate)));
  RefreshStockGrid();
}

// Compares prices once per call, so a later price change alone does not run this filter again.
// records_ keeps the full list, and a new call can bring back stocks left out before.
void MarketSmHookStockPanel::RefreshStockGrid() {
  SelectPage(0);
  if (!grid_)
    return;
  // The grid page has been selected by now; DuiLib gives the focus only to a visible control.
  if (paint_manager() && paint_manager()->GetPaintWindow())
    paint_manager()->SetFocus(grid_);
  std::vector<CirHolderRecordVO> kept;
  for (const CirHolderRecordVO& r : records_) {
    if (IsHooked(price_(r.market, r.code), r.declareClosePrice))
      kept.push_back(r);
  }
  // A new model is made for each refresh and filled before the grid sees it. It is handed over to
  // the grid and not deleted here.
  auto* model = new GridModelSmHookStock;
  model->InitColumns(kept);
  grid_->SetDataModel(model, 1);
  fw::log::LogInfo(L"[%s] records[%d] hooked[%d]", kClass, static_cast<int>(records_.size()),
                   static_cast<int>(kept.size()));
}

void MarketSmHookStockPanel::RequestTop10Holders(int market,
                                                 const std::string& code,
                                                 const std::string& date) {
  // Clears the previous stock's figures at once, so they do not stand beside the new selection
  // while the answer is awaited.
  ResetHolderAnalysis();
  // Kept because the answer's handler builds the title from it.
  reportDate_ = date;
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request =
      wapi->MakeLastSeasonTop10HoldersRequest(SecurityIdOf(market, code), date);
  // Stored before posting, so the answer finds its id. Only the latest request counts: if ids 7
  // and 8 are asked in turn, the answer to 7 is dropped even when it comes last.
  top10Id_ = request.requestId;
  wapi->PostGetLastSeasonTop10Holders(request);
}

void MarketSmHookStockPanel::OnTop10Holders(int ok,
                                            const data_wapi_signal::GetStockTop10HoldersRsp& rsp) {
  if (top10Id_ == 0 || rsp.request.requestId != top10Id_)
    return;
  if (ok != 1) {
    ResetHolderAnalysis();
    return;
  }
  // An empty answer leaves the placeholders set when the request was made.
  if (!rsp.items.empty())
    ShowHolderAnalysis(rsp.items);
}

// Counts and volumes are gathered even if the list control is missing. A holder without a positive
// volume still counts as a holder but adds nothing to the sum: private holdings of 300 and 0 give
// a count of 2 and a volume of 300.
void MarketSmHookStockPanel::ShowHolderAnalysis(
    const std::vector<data_wapi_signal::StockTop10HolderItem>& holders) {
  SetLabel(L"label_sm_analysis_title", HookAnalysisTitle(reportDate_));
  DuiLib::CControlUI* c = FindSubControl(L"list_sm");
  auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  if (list)
    list->RemoveAll();
  int private_count = 0, other_count = 0;
  int64_t private_volume = 0, other_volume = 0;
  const std::wstring item = std::wstring(kFolder) + L"hook_stock_holder_item.xml";
  for (const data_wapi_signal::StockTop10HolderItem& h : holders) {
    if (list) {
      DuiLib::CDialogBuilder builder;
      if (DuiLib::CControlUI* row =
              builder.Create(item.c_str(), nullptr, nullptr, paint_manager(), nullptr)) {
        auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
        auto set = [box](const wchar_t* name, const std::wstring& text) {
          if (DuiLib::CControlUI* child = box ? box->FindSubControl(name) : nullptr)
            child->SetText(text.c_str());
        };
        set(L"type", h.isRetail ? L"私募" : L"非私募");
        set(L"name", sysapi::GbkToWide(h.name));
        set(L"volume", h.holdNum <= 0 ? L"---" : Volume(h.holdNum));
        // From here the list owns the row, and RemoveAll disposes of it.
        list->Add(row);
      }
    }
    if (h.isRetail) {
      ++private_count;
      if (h.holdNum > 0)
        private_volume += h.holdNum;
    } else {
      ++other_count;
      if (h.holdNum > 0)
        other_volume += h.holdNum;
    }
  }
  SetLabel(L"label_sm_count", private_count < 1 ? L"---" : std::to_wstring(private_count));
  SetLabel(L"label_sm_vol", private_volume > 0 ? Volume(private_volume) : L"---");
  SetLabel(L"label_not_sm_count", other_count < 1 ? L"---" : std::to_wstring(other_count));
  SetLabel(L"label_not_sm_vol", other_volume > 0 ? Volume(other_volume) : L"---");
  if (auto* pie = dynamic_cast<CChartPieUI*>(FindSubControl(L"pie_sm_analysis"))) {
    pie->RemoveAllItems();
    // The slices compare numbers of holders, not shares held: 3 private and 7 other holders make
    // 30% and 70%.
    pie->AddItem(L"私募", private_count, kPrivate);
    pie->AddItem(L"非私募", other_count, kOthers);
    pie->Invalidate();
  }
  fw::log::LogInfo(L"[%s] holders[%d] private[%d]", kClass, static_cast<int>(holders.size()),
                   private_count);
}

void MarketSmHookStockPanel::ResetHolderAnalysis() {
  SetLabel(L"label_sm_analysis_title", L"当前私募分析（--年--季报）");
  for (const wchar_t* name :
       {L"label_sm_count", L"label_sm_vol", L"label_not_sm_count", L"label_not_sm_vol"})
    SetLabel(name, L"---");
  DuiLib::CControlUI* c = FindSubControl(L"list_sm");
  if (auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr)
    list->RemoveAll();
  if (auto* pie = dynamic_cast<CChartPieUI*>(FindSubControl(L"pie_sm_analysis"))) {
    pie->RemoveAllItems();
    // Equal halves are a neutral placeholder, not data; AddItem with two zeros would leave nothing
    // to divide.
    pie->AddItem(L"私募", 50, kPrivate);
    pie->AddItem(L"非私募", 50, kOthers);
    pie->Invalidate();
  }
}

// Takes every stock of the file from records_, including those the price filter kept out of the
// grid.
void MarketSmHookStockPanel::OnImportPickVisual() {
  std::vector<StockKey> list;
  for (const CirHolderRecordVO& r : records_)
    list.push_back(StockKey{static_cast<int16_t>(r.market), sysapi::GbkToWide(r.code)});
  tool_base::ImportToVisualPicking(paint_manager() ? paint_manager()->GetPaintWindow() : nullptr,
                                   list);
}

bool MarketSmHookStockPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  const std::wstring type = msg->sType.GetData();
  const std::wstring name = msg->pSender ? msg->pSender->GetName().GetData() : L"";
  // Becoming visible does not set the focus directly. The notification is sent asynchronously and
  // comes back to this handler as the next branch.
  if (type == L"visibleseted" && msg->pSender == this && msg->wParam) {
    if (paint_manager())
      paint_manager()->SendNotify(this, L"sethqbjgridfocus", 0, 0, true);
  } else if (type == L"sethqbjgridfocus") {
    if (grid_ && paint_manager() && paint_manager()->GetPaintWindow()) {
      paint_manager()->SetFocus(grid_);
      // Selects the current row again, so the focus returns to where the user left it.
      grid_->SeleteRowFocus(grid_->GetCurRow());
    }
  } else if (type == L"stockitemselected") {
    if (!grid_)
      return true;
    // With no current row the pointer is null, the cast stays null and no request is sent.
    std::shared_ptr<HQRowIndex> row = grid_->GetRowUserData(grid_->GetCurRow());
    if (auto hook = std::static_pointer_cast<HQSmHookStockRowIndex>(row))
      RequestTop10Holders(hook->market, hook->code, hook->endDateStr);
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load")
      Retry();
    else if (name == L"import_pick_visual_btn")
      OnImportPickVisual();
  }
  return true;
}

}  // namespace holders
