/*
 * Compares the shown stock with one the user types, over a date span and in one of three kinds,
 * each with its own list, row labels and request type. The state is kept in members, and the Show
 * methods copy it to the controls, so names and dates may be set before the window exists.
 * OnCompare resolves the text, stores the second stock, turns to a wait page, notifies through
 * notify_ and sends the request. OnCompareRsp takes only the reply to the latest request and fills
 * the rows after the first; row 0 is set through the two change setters. The wait page is ended by
 * a timer, not by the reply.
 */
#include "app/charts/kline/kline_compare.h"

#include <cstdio>

#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

// The row labels are also the keys TakeRows looks up in the reply, so rewording one of them
// empties its row unless the reply uses the same text.
struct KindSpec {
  const wchar_t* type;
  const wchar_t* list;
  const wchar_t* name1;
  const wchar_t* name2;
  const wchar_t* rows[6];
};
// Indexed by m_nKind, which is also the index of the kind's page in the tab.
constexpr KindSpec kKinds[3] = {
    {L"cirHolder",
     L"list_sm",
     L"sm_stockname1",
     L"sm_stockname2",
     {L"区间涨跌幅", L"私募家数(总私募数)", L"阳光私募", L"个人私募", L"牛散持股情况",
      L"牛散持股金额"}},
    {L"heroStock",
     L"list_yz",
     L"yz_stockname1",
     L"yz_stockname2",
     {L"区间涨跌幅", L"股票上榜次数", L"操作席位", L"最新上榜日", L"知名游资个数",
      L"知名游资操作个数"}},
    {L"manage",
     L"list_gg",
     L"gg_stockname1",
     L"gg_stockname2",
     {L"区间涨跌幅", L"增持次数", L"减持次数", L"增持金额", L"增持身份", L"增持股数占比"}},
};

constexpr wchar_t kRowLayout[] = L"frame_layout\\kline\\kline_stock_compare_listItem.xml";
// The page after the three kind pages 0 to 2.
constexpr int kWaitPage = 3;
constexpr UINT kWaitMs = 3000;

// A missing cell is ignored. An empty colour keeps the colour the cell has, and without |tip| an
// earlier tooltip stays.
void SetCell(DuiLib::CControlUI* cell,
             const std::wstring& text,
             const std::wstring& colour,
             bool tip) {
  if (cell == nullptr)
    return;
  cell->SetText(text.c_str());
  if (tip)
    cell->SetToolTip(text.c_str());
  if (!colour.empty())
    cell->SetAttribute(L"textcolor", colour.c_str());
}

std::wstring Half(std::wstring text) {
  miscutil::ToHalfWidth(&text);
  return text;
}

// Turns the shown date into the request's form: "2024-03-15" becomes "20240315".
std::wstring NoDashes(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c != L'-')
      out += c;
  }
  return out;
}

}  // namespace

// The change is a fraction: 0.0523 gives "5.23%". Exactly 0 gives "--", the text ShowRows takes as
// no value and shows without setting a tooltip.
std::wstring CompareChangeText(float change) {
  if (change == 0)
    return L"--";
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%0.2f%%", static_cast<double>(change) * 100);
  return buf;
}

// Red for a rise and green for a fall, as is usual on Chinese markets; anything else is grey.
std::wstring CompareChangeColour(float change) {
  return change > 0 ? L"#ea2827" : change < 0 ? L"#0fba0f" : L"#BCBFC4";
}

KLine_Stock_Compare::KLine_Stock_Compare(int kind) {
  // The signal is shared by all its listeners, so replies to other requests arrive here too;
  // OnCompareRsp sorts them out by request id.
  data_wapi_signal::GetCommonSignals().sigGetStockCompare.connect(
      this, &KLine_Stock_Compare::OnCompareRsp);
  SetKind(kind);
}

// The slot owner's base cuts the reply connection.
KLine_Stock_Compare::~KLine_Stock_Compare() = default;

// Running SetKind again brings the state set before the window existed to the controls. It also
// resets the rows, so change values set earlier are lost, while the first stock's name and the
// dates are kept.
void KLine_Stock_Compare::InitWindow() {
  SetKind(m_nKind);
  ShowStock1();
  ShowDates();
}

// Null as long as there is no root control; callers check for it, which lets the setters run
// before the window is built.
DuiLib::CControlUI* KLine_Stock_Compare::Find(const wchar_t* name) {
  return m_pm.GetRoot() == nullptr ? nullptr : m_pm.FindControl(name);
}

void KLine_Stock_Compare::SetKind(int kind) {
  // The kind indexes kKinds, so anything outside 0 to 2, such as -1 or 5, becomes 0.
  m_nKind = kind < 0 || kind > 2 ? 0 : kind;
  m_nTab = m_nKind;
  ShowTab();
  if (auto* list = static_cast<DuiLib::CListUI*>(Find(kKinds[m_nKind].list)))
    list->UnSelectAllItems();
  ResetRows();
}

// Clears what is shown of a comparison, but not the stored second stock, which GetStock2 still
// returns.
void KLine_Stock_Compare::ResetRows() {
  m_strStock2Label = L"--";
  for (size_t i = 0; i < m_rows.size(); ++i)
    m_rows[i] = Row{kKinds[m_nKind].rows[i], L"--", L"--", L"#E5E5E5", L"#E5E5E5"};
  ClearSearchEdit();
  ShowStock1();
  ShowRows();
}

void KLine_Stock_Compare::ShowTab() {
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"stock_compare_tab")))
    tab->SelectItem(m_nTab);
}

void KLine_Stock_Compare::ShowRows() {
  const KindSpec& spec = kKinds[m_nKind];
  if (DuiLib::CControlUI* name2 = Find(spec.name2))
    name2->SetText(m_strStock2Label.c_str());
  auto* list = static_cast<DuiLib::CListUI*>(Find(spec.list));
  if (list == nullptr)
    return;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const int index = static_cast<int>(i);
    // Rows are created on the first call that finds the list and reused afterwards. They are added
    // in index order, so a new row lands at |index|.
    auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(index));
    if (row == nullptr) {
      DuiLib::CDialogBuilder builder;
      row = static_cast<DuiLib::CContainerUI*>(builder.Create(kRowLayout, nullptr, nullptr, &m_pm));
      // If a row can't be made, the rest are left out; the next ShowRows starts over and tries the
      // missing ones again.
      if (row == nullptr || !list->Add(row))
        return;
    }
    const Row& r = m_rows[i];
    SetCell(row->GetItemAt(0), r.label, std::wstring(), false);
    // Row 0 and the reply's rows carry their value as tooltip too.
    SetCell(row->GetItemAt(1), r.value1, r.colour1, r.value1 != L"--");
    SetCell(row->GetItemAt(2), r.value2, r.colour2, r.value2 != L"--");
  }
}

void KLine_Stock_Compare::ShowDates() {
  // The name, spelling included, has to equal the control's name in the layout.
  if (DuiLib::CControlUI* begin = Find(L"beign_time"))
    begin->SetText(m_strBegin.c_str());
  if (DuiLib::CControlUI* end = Find(L"end_time"))
    end->SetText(m_strEnd.c_str());
}

// The name appears twice: in the common label and in the header of the current kind's list.
void KLine_Stock_Compare::ShowStock1() {
  if (DuiLib::CControlUI* label = Find(L"stock1"))
    label->SetText(m_strName1.c_str());
  if (DuiLib::CControlUI* name1 = Find(kKinds[m_nKind].name1))
    name1->SetText(m_strName1.c_str());
}

void KLine_Stock_Compare::ClearSearchEdit() {
  if (DuiLib::CControlUI* edit = Find(L"search_edit"))
    edit->SetText(L"");
}

// Only the name is shown; market and code are kept for OnCompare, which makes the security id from
// them.
void KLine_Stock_Compare::SetStock1(int16_t market,
                                    const std::wstring& code,
                                    const std::wstring& name) {
  m_nMarket1 = market;
  m_strCode1 = code;
  m_strName1 = name;
  ShowStock1();
}

void KLine_Stock_Compare::SetDates(int beginDate, int endDate) {
  wchar_t buf[32];
  // Takes a decimal yyyymmdd: 20240315 gives 2024, 3 and 15, padded to "2024-03-15". OnCompare
  // strips the dashes again.
  std::swprintf(buf, 32, L"%.4d-%.2d-%.2d", beginDate / 10000, beginDate / 100 % 100,
                beginDate % 100);
  m_strBegin = buf;
  std::swprintf(buf, 32, L"%.4d-%.2d-%.2d", endDate / 10000, endDate / 100 % 100, endDate % 100);
  m_strEnd = buf;
  ShowDates();
}

void KLine_Stock_Compare::SetStock1Change(float change) {
  m_rows[0].value1 = CompareChangeText(change);
  m_rows[0].colour1 = CompareChangeColour(change);
  ShowRows();
}

void KLine_Stock_Compare::SetStock2Change(float change) {
  m_rows[0].value2 = CompareChangeText(change);
  m_rows[0].colour2 = CompareChangeColour(change);
  ShowRows();
}

void KLine_Stock_Compare::GetStock2(int16_t* market, std::wstring* code, std::wstring* name) const {
  *market = m_nMarket2;
  *code = m_strCode2;
  *name = m_strName2;
}

void KLine_Stock_Compare::OnCompare(const std::wstring& text) {
  // Without a message handler the text goes to the log, so each refusal leaves a trace either way.
  const auto box = [&](const wchar_t* message) {
    if (message_)
      message_(L"提示", message);
    else
      fw::log::LogInfo(L"KLine_Stock_Compare | 提示: %s", message);
  };
  if (text.empty())
    return box(L"请输入需要对比的股票！");
  const int32_t id1 =
      data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(m_strCode1), m_nMarket1);
  // Full-width letters and digits are brought to half width, so input from a Chinese input method
  // matches too.
  const std::wstring wanted = Half(text);
  const std::vector<Hit> hits = search_ ? search_(wanted) : std::vector<Hit>();
  const Hit* match = nullptr;
  for (const Hit& hit : hits) {
    // Only a full match of name or code counts, and the first one wins; a hit that merely contains
    // the text is passed over. Names are converted like the input, codes are compared as they are.
    if (Half(hit.name) == wanted || hit.code == wanted) {
      match = &hit;
      break;
    }
  }
  if (match == nullptr) {
    box(L"未找到输入的股票！");
    return ClearSearchEdit();
  }
  const int32_t id2 =
      data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(match->code), match->market);
  // Compared by security id, since the same code can exist in two markets: 000001 is a stock in
  // Shenzhen and an index in Shanghai.
  if (id2 == id1) {
    box(L"不能对比同一支股票！");
    return ClearSearchEdit();
  }
  // Stored before the notification below, so a handler can already ask GetStock2 for the new
  // stock.
  m_nMarket2 = match->market;
  m_strCode2 = match->code;
  m_strName2 = match->name;
  m_nTab = kWaitPage;  // for the wait timer's 3 seconds
  // Setting a timer with the same id replaces the running one, so a second comparison starts the 3
  // seconds afresh.
  if (GetHWND() != nullptr)
    ::SetTimer(GetHWND(), kWaitTimer, kWaitMs, nullptr);
  ShowTab();
  // Sent before the request is built: dates that a handler sets through SetDates during this call
  // are the ones that go into the request.
  if (notify_)
    notify_(L"dui_begin_compare_stock", 0);
  m_strStock2Label = m_strName2;
  ShowRows();
  miscutil::ParamBuilder params;
  params.SetParam(L"COMPARETYPE", kKinds[m_nKind].type);
  params.SetParam(L"STOCKCODE1", std::to_wstring(id1).c_str());
  params.SetParam(L"STOCKCODE2", std::to_wstring(id2).c_str());
  params.SetParam(L"BEGAINDATE", NoDashes(m_strBegin).c_str());
  params.SetParam(L"ENDDATE", NoDashes(m_strEnd).c_str());
  DataWapi* wapi = DataWapi::GetInstance();
  m_strLastUrl = params.Build(wapi->UrlTemplate(L"IDR_URL_STOCK_COMPARE").c_str());
  // The new id replaces the previous one, so a late reply to an earlier comparison is dropped.
  m_llRequestId = wapi->AllocTaskId();
  HttpRequestInfo request;
  request.requestId = m_llRequestId;
  request.url = m_strLastUrl;
  request.headers = duilib_base::FrameBase::GetClientInfoParams();
  wapi->GetStockCompare(request, id1, id2);
}

void KLine_Stock_Compare::OnCompareRsp(int success,
                                       const data_wapi_signal::GetStockCompareRsp& rsp) {
  if (success != 1 || rsp.request.requestId != m_llRequestId)
    return;
  TakeRows(rsp.firstStock, rsp.secondStock);
}

void KLine_Stock_Compare::TakeRows(const std::map<std::string, std::string>& stock1,
                                   const std::map<std::string, std::string>& stock2) {
  // Starts at 1 because row 0 is not part of the reply. The reply's maps are keyed in GBK, hence
  // the conversion; a label missing from a map leaves its cell unchanged.
  for (size_t i = 1; i < m_rows.size(); ++i) {
    const std::string label = sysapi::WideToGbk(m_rows[i].label);
    auto a = stock1.find(label);
    if (a != stock1.end())
      m_rows[i].value1 = sysapi::GbkToWide(a->second);
    auto b = stock2.find(label);
    if (b != stock2.end())
      m_rows[i].value2 = sysapi::GbkToWide(b->second);
  }
  ShowRows();
}

// Codes 1 and 2 step the begin date back and forward, 3 and 4 the end date. The dates here don't
// change by themselves; new ones come in through SetDates.
void KLine_Stock_Compare::OnDateStep(int code) {
  if (notify_ && code >= 1 && code <= 4)
    notify_(L"dui_change_tjdate", code);
}

void KLine_Stock_Compare::OnCancel() {
  if (notify_)
    notify_(L"dui_restore_selectregion", 0);
}

void KLine_Stock_Compare::OnTimer(int id) {
  if (id != kWaitTimer)
    return;
  // Returns to the kind's page whether or not a reply has come. The timer would fire again every 3
  // seconds, so it is killed here.
  m_nTab = m_nKind;
  ShowTab();
  if (GetHWND() != nullptr)
    ::KillTimer(GetHWND(), kWaitTimer);
}

void KLine_Stock_Compare::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  static const wchar_t* const kSteps[] = {L"beign_time_pre_btn", L"beign_time_next_btn",
                                          L"end_time_pre_btn", L"end_time_next_btn"};
  // The position in kSteps plus 1 is the code OnDateStep expects, so the order of the names
  // matters.
  for (int i = 0; i < 4; ++i) {
    if (name == kSteps[i])
      return OnDateStep(i + 1);
  }
  if (name == L"cancelbtn") {
    OnCancel();
  } else if (name == L"begin_compare") {
    DuiLib::CControlUI* edit = Find(L"search_edit");
    OnCompare(edit != nullptr ? edit->GetText().GetData() : L"");
  } else {
    FrameBase::OnClick(msg);
  }
}

LRESULT KLine_Stock_Compare::HandleCustomMessage(UINT uMsg,
                                                 WPARAM wParam,
                                                 LPARAM lParam,
                                                 BOOL& bHandled) {
  // Takes only this panel's own timer; other timers and messages go on to the base class.
  if (uMsg == WM_TIMER && wParam == kWaitTimer) {
    OnTimer(static_cast<int>(wParam));
    bHandled = TRUE;
    return 0;
  }
  return FrameBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

}  // namespace kline
