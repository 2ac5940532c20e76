/*
 * Turns a page type number into a built panel inside the main window's tab. A table made on first
 * use maps each type to a class name and layout path; CreatePanel looks the row up, constructs the
 * matching panel, runs its Create and registers it only on success, so that FindPanel can return
 * it later. Rows without a panel class of their own here become a PlaceholderPanel that describes
 * the page. The home and community panels host a web view, to which they attach handlers before
 * loading and from which they detach them on destruction.
 */
#include "app/main/panel/panel_factory.h"

#include "app/duilib_base/page_command_registration.h"
#include "app/main/panel/hs_list_page.h"
#include "app/main/panel/message_panels.h"
#include "app/main/panel/navigation_data.h"
#include "app/main/panel/page_commands.h"
#include "app/main/panel/web_rules.h"
#include "app/panels/decision/block_sentiment_panel.h"
#include "app/panels/decision/market_celue_panel.h"
#include "app/panels/decision/market_cyjy_detail_panel.h"
#include "app/panels/decision/market_cyjy_panel.h"
#include "app/panels/decision/market_diagnosis_stock_panel.h"
#include "app/panels/decision/market_gzkj_panel.h"
#include "app/panels/decision/market_juece_pool_panel.h"
#include "app/panels/decision/market_monitor_ceiling_panel.h"
#include "app/panels/decision/market_stock_watching_panel.h"
#include "app/panels/decision/web_page_panels.h"
#include "app/panels/holders/flowers_panel.h"
#include "app/panels/holders/holder_containers.h"
#include "app/panels/holders/staff_stock_panel.h"
#include "app/panels/longhubang/market_longhubang_panel.h"
#include "app/panels/market/market_global_panels.h"
#include "app/panels/market/market_hsgt_panel.h"
#include "app/panels/market/market_hushen_panels.h"
#include "app/panels/market/market_rmbk_panel.h"
#include "app/panels/market/market_zj_panels.h"
#include "app/panels/market/market_zjph_panel.h"
#include "app/panels/market/market_zlzz_panel.h"
#include "app/panels/private_funds/market_private_equity_debate_panel.h"
#include "app/panels/sector_tools/block_heatmap_panel.h"
#include "app/panels/sector_tools/block_money_flow_panel.h"
#include "app/panels/sector_tools/block_trend_panel.h"
#include "app/panels/sector_tools/block_zhishu_panel.h"
#include "app/panels/sector_tools/kawei_panel.h"
#include "app/panels/sector_tools/leader_stock_panel.h"
#include "app/panels/sector_tools/seasonal_panel.h"
#include "app/panels/sector_tools/trend_analysis_panel.h"
#include "app/panels/tools/dynamic_select_stock_panel.h"
#include "app/panels/tools/handicap_kill_panel.h"
#include "app/panels/tools/kestrix_strategy_panel.h"
#include "app/panels/tools/pioneer_platform_panel.h"
#include "app/panels/tools/stock_pick_form_panel.h"
#include "app/panels/tools/stock_pick_indicator_panel.h"
#include "app/panels/tools/stock_pick_multi_signal_panel.h"
#include "app/panels/tools/stock_pick_visual_panel.h"
#include "app/panels/tools/stock_pick_zhanfa_panel.h"
#include "app/panels/tools/stock_radar_panel.h"
#include "app/panels/tools/swxg_panel.h"
#include "app/panels/tools/tcxk_panel.h"
#include "app/panels/watchlist/market_optional_stock_panel.h"
#include "app/panels/watchlist/market_zonghekanpan_panel.h"
#include "app/panels/web/shareholders_monitor_panel.h"
#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/not_available.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace mainpanel {
namespace {

std::wstring Text(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

// The inline layout of the web panels and placeholders: one label.
std::wstring LabelLayout(const std::wstring& label_name, const std::wstring& text) {
  // The text goes through XmlAttributeText because a quote or an angle bracket in a title would
  // otherwise end the attribute and make the layout unreadable. The label name is inserted as it
  // stands, so it must be a plain identifier; callers later find the label by that same name.
  return L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\"><Label name=\"" + label_name +
         L"\" text=\"" + XmlAttributeText(text) +
         L"\" textcolor=\"#FFBCBFC4\" align=\"center\" "
         L"valign=\"center\"/></VerticalLayout></Window>";
}

// Layout folders below "panel_layout\" by letter.
const wchar_t* Folder(wchar_t letter) {
  // A letter without a case gives an empty folder, so the file lies directly below panel_layout.
  // The table's rows with letter R rely on this: R has no case of its own.
  switch (letter) {
    case L'G':
      return L"market_global\\";
    case L'W':
      return L"market_optional_stock_panel\\";
    case L'H':
      return L"market_hushenpanel\\market_hushen_hangqing_panel\\";
    case L'J':
      return L"market_hushenpanel\\market_hushen_juece_panel\\";
    case L'T':
      return L"market_hushenpanel\\market_hushen_tool_panel\\";
    case L'O':
      return L"market_hushenpanel\\market_hushen_other_panel\\";
    case L'L':
      return L"market_hushenpanel\\market_hushen_longhubang_panel\\";
    case L'I':
      return L"industrial_chain_map\\";
    default:
      return L"";
  }
}

// One source row of the page table. The folder letter and the file name are joined into a full
// path by BuildTable; the other values are copied to the PanelRow unchanged. Rows are written by
// position, so a new field or a changed order must be carried through every row and through the
// two loops in BuildTable.
struct RawRow {
  uint16_t type;
  const wchar_t* cls;
  wchar_t folder;
  const wchar_t* file;
  bool page_type;
  bool handler;
};

// Holds the pages that have their own row; the page ids that share a class and layout are added by
// BuildTable's loops. The order of rows has no effect because BuildTable stores each under its
// type. A type must appear once only, since a later row would replace an earlier one. The class
// name decides which panel CreatePanel constructs, so a renamed class must be changed in both
// places.
const std::vector<RawRow>& RawRows() {
  static const std::vector<RawRow> kRows = {
      {1, L"HomePagePanel", L'R', L"market_xuangu_panel.xml", false, true},
      {2, L"MarketOptionalStockPanel", L'W', L"market_optional_stock_panel.xml", false, true},
      {3, L"MarketHushenPanel", L'H', L"market_hushen_panel.xml", false, false},
      {4, L"MarketHuangjinPanel", L'G', L"market_huangjin_panel.xml", false, false},
      {5, L"MarketGangguPanel", L'G', L"market_ganggu_panel.xml", false, false},
      {6, L"MarketMeiguPanel", L'G', L"market_meigu_panel.xml", false, false},
      {7, L"MarketJijinPanel", L'G', L"market_jijin_panel.xml", false, false},
      {8, L"MarketQihuoPanel", L'G', L"market_qihuo_panel.xml", false, false},
      {9, L"MarketWaihuiPanel", L'G', L"market_waihui_panel.xml", false, false},
      {10, L"MarketZhishuPanel", L'G', L"market_zhishu_panel.xml", false, false},
      {12, L"MarketHushenHangqingZJPHPanel", L'H', L"market_hushen_hangqing_zjph_panel.xml", false,
       false},
      {13, L"MarketHushenHangqingZLZZPanel", L'H', L"market_hushen_hangqing_zlzz_panel.xml", false,
       false},
      {14, L"MarketGlobalPanel", L'G', L"market_global_panel.xml", false, false},
      {17, L"MarketJueceJrfkPanel", L'J', L"market_hushen_hangqing_jrfk_panel.xml", false, false},
      {18, L"MarketJueceKestrixxtPanel", L'J', L"market_hushen_hangqing_kestrixxt_panel.xml", false,
       false},
      {22, L"MarketJueceJzclPanel", L'J', L"market_hushen_hangqing_jzcl_panel.xml", false, false},
      {25, L"MarketJueceJcfjPanel", L'J', L"market_hushen_hangqing_jcfj_panel.xml", false, false},
      {34, L"MarketHushenHangqingRMBKPanel", L'H', L"market_hushen_hangqing_rmbk_panel.xml", false,
       false},
      {35, L"MarketZongHeKanPanPanel", L'R', L"market_zonghekanpan_panel.xml", false, false},
      {36, L"MarketZhiBoPanel", L'R', L"market_zhibo_panel.xml", false, true},
      {37, L"MarketMsgCenterPanel", L'R', L"market_msgcenter_panel.xml", false, true},
      {38, L"MarketStockWatchingPanel", L'O', L"market_watching_panel.xml", false, false},
      {39, L"MarketHushenHangqingZJXGPanel", L'H', L"market_hushen_hangqing_zjxg_panel.xml", false,
       false},
      {40, L"MarketHushenHangqingHSGTPanel", L'H', L"market_hushen_hangqing_hsgt_panel.xml", false,
       false},
      {41, L"MarketRongZiRongQuanPanel", L'O', L"market_rongzirongquan_panel.xml", false, false},
      {42, L"MarketGuQuanZhiYaPanel", L'O', L"market_guquanzhiya_panel.xml", false, false},
      {43, L"MarketLongHuBangPanel", L'L', L"market_longhubang_panel.xml", false, false},
      {44, L"MarketJueceJgwjPanel", L'J', L"market_hushen_hangqing_jgwj_panel.xml", false, false},
      {45, L"MarketJueceCbjjPanel", L'J', L"market_hushen_hangqing_cbjj_panel.xml", false, false},
      {46, L"MarketTrendAnalysisPanel", L'T', L"market_hushen_tool_trendanalysis_panel.xml", false,
       true},
      {47, L"MarketHuShenToolBlockHeatMapPanel", L'T',
       L"market_hushen_tool_block_heatmap_panel.xml", false, false},
      {48, L"MarketHuShenToolBlockZhishuPanel", L'T', L"market_hushen_tool_block_zhishu_panel.xml",
       false, false},
      {49, L"MarketHushenToolBlockTrendPanel", L'T', L"market_hushen_tool_block_trend_panel.xml",
       false, false},
      {50, L"MarketHuShenToolBlockMoneyFlowPanel", L'T',
       L"market_hushen_tool_block_moneyflow_panel.xml", false, false},
      {51, L"MarketHuShenToolBlockSentimentPanel", L'T',
       L"market_hushen_tool_block_sentiment_panel.xml", false, true},
      {52, L"MarketHuShenToolKestrixStrategyPanel", L'T',
       L"market_hushen_tool_kestrix_strategy_panel.xml", false, false},
      {53, L"MarketHuShenShareholdersMonitoringPanel", L'R',
       L"market_shareholdersmonitoring_panel.xml", false, true},
      {54, L"MarketHuShenToolStockRadarPanel", L'T', L"market_hushen_tool_stock_radar_panel.xml",
       false, false},
      {55, L"MarketHuShenToolHandicapKillPanel", L'T',
       L"market_hushen_tool_handicap_kill_panel.xml", false, false},
      {56, L"MarketPrivateEquityDebatePanel", L'T',
       L"market_hushen_tool_panel_smlj\\market_hushen_tool_pe_panel.xml", false, false},
      {57, L"MarketPublicOfferingPanel", L'J', L"market_public_offering_panel.xml", false, false},
      {58, L"MarketPublicTestPanel", L'J', L"market_public_test_panel.xml", false, true},
      {59, L"MarketHushenToolSmMapPanel", L'T', L"market_hushen_tool_sm_map_panel.xml", false,
       false},
      {60, L"MarketHushenToolExecsPanel", L'T', L"market_hushen_tool_execs_panel.xml", false,
       false},
      {61, L"MarketHuShenToolStockPickFormPanel", L'T',
       L"market_hushen_tool_stock_pick_form_panel.xml", false, false},
      {62, L"MarketHuShenToolStockPickFormMultiSignalPanel", L'T',
       L"market_hushen_tool_stock_pick_form_multi_signal_panel.xml", false, false},
      {63, L"MarketHuShenToolStockPickIndicatorPanel", L'T',
       L"market_hushen_tool_stock_pick_indictor_panel.xml", false, false},
      {64, L"MarketHuShenToolStockPickZhanfaPanel", L'T',
       L"market_hushen_tool_stock_pick_method_panel.xml", false, false},
      {65, L"MarketHuShenStockPickVisualPanel", L'T',
       L"market_hushen_tool_stock_pick_visual_panel.xml", false, false},
      {66, L"MarketHuShenToolDynamicSelectStockPanel", L'T',
       L"market_hushen_tool_dynamic_select_stock_panel.xml", false, false},
      {67, L"MarketHushenToolPioneerPlatformPanel", L'T',
       L"market_hushen_tool_pioneer_paltform_panel.xml", false, false},
      {68, L"MarketHushenToolFlowersPanel", L'T', L"market_hushen_tool_th_flowers_panel.xml", false,
       false},
      {69, L"MarketHuShenToolKaWeiPanel", L'T', L"market_hushen_tool_kawei_panel.xml", false,
       false},
      {70, L"MarketHuShenToolStaffStockPanel", L'T', L"market_hushen_tool_staff_stock_panel.xml",
       false, false},
      {71, L"MarketHushenToolForeignPanel", L'T', L"market_hushen_tool_foreign_panel.xml", false,
       false},
      {72, L"MarketMonitorCeilingPanel", L'J', L"market_monitor_ceiling_panel.xml", false, false},
      {74, L"MarketHushenHangqingZJPMPanel", L'H', L"market_hushen_hangqing_zjpm_panel.xml", false,
       false},
      {75, L"MarketHuShenToolTCXKPanel", L'T', L"market_hushen_tool_tcxk_panel.xml", false, true},
      {76, L"MarketHuShenToolSWXGPanel", L'T', L"market_hushen_tool_swxg_panel.xml", false, false},
      {83, L"MarketHuShenToolSeasonalPanel", L'T',
       L"market_hushen_tool_seasonal_analysis_panel.xml", false, false},
      {84, L"MarketSheQuPanel", L'R', L"market_shequ_panel.xml", false, true},
      {85, L"MarketGZKJPanel", L'J', L"market_gzkj_panel.xml", false, false},
      {86, L"MarketLeaderStockModelPanel", L'T',
       L"leader_stock_model\\market_hushen_tool_leader_stock_model_panel.xml", false, false},
      {87, L"MarketDiagnosisStockPanel", L'T',
       L"diagnosis_stock_panel\\market_hushen_tooldiagnosis_stock_panel.xml", false, false},
      {88, L"MarketCYJYPanel", L'I', L"market_cyjy_panel.xml", false, false},
      {89, L"MarketCYJYReportPanel", L'I', L"market_cyjy_report_panel.xml", false, true},
      {90, L"MarketCYJYDetailPanel", L'I', L"market_cyjy_detail_panel.xml", false, false},
  };
  return kRows;
}

// Builds the table that FindPanelRow indexes directly by type. First every slot gets an empty row,
// then the listed rows and the two shared groups overwrite theirs. Types 0, 11, 26 and 32 get no
// row and keep a null class name, which CreatePanel refuses.
std::vector<PanelRow> BuildTable() {
  // 91 slots for types 0 to 90, so that the type is the index. A type above 90 needs a larger
  // table, a longer loop below and a higher limit in FindPanelRow.
  std::vector<PanelRow> table(91);
  // Owns the path texts for the life of the program, because each PanelRow holds only a bare
  // pointer into one of them.
  static std::vector<std::wstring> layouts;
  // Reserved up front so that push_back does not move the strings: a short string keeps its
  // characters inside the object, and moving it would leave the pointer taken by c_str dangling.
  // The table adds 87 paths, which fits in 100; keep the reserve above the number of rows.
  layouts.reserve(100);
  for (uint16_t t = 0; t <= 90; ++t)
    table[t] = PanelRow{t, nullptr, nullptr, false, false};
  auto put = [&](const RawRow& r) {
    // Builds the path from the fixed root, the letter's folder and the file. Type 2 with letter W
    // gives panel_layout\market_optional_stock_panel\market_optional_stock_panel.xml. A file value
    // may itself start with a subfolder, as for types 56, 86 and 87.
    layouts.push_back(std::wstring(L"panel_layout\\") + Folder(r.folder) + r.file);
    table[r.type] = PanelRow{r.type, r.cls, layouts.back().c_str(), r.page_type, r.handler};
  };
  for (const RawRow& r : RawRows())
    put(r);
  // These strategy pages share one class and one layout. What tells them apart is the page id,
  // which CreatePanel hands to the panel before building it.
  for (uint16_t t : {15, 16, 19, 20, 21, 23, 24, 27, 28, 29, 30, 31, 33, 73}) {
    put(RawRow{t, L"MarketCeluePanel", L'J', L"market_zswd_panel.xml", true, false});
  }
  // Types 77 to 82 use the home page's class and layout, like type 1, but with the page_type flag
  // set. CreatePanel gives each panel its own type number.
  for (uint16_t t = 77; t <= 82; ++t) {
    put(RawRow{t, L"HomePagePanel", L'R', L"market_xuangu_panel.xml", true, true});
  }
  return table;
}

// Tells the web page whether its tab is shown, by translating the control's visibility
// notification into a script call. The result is true on every path, also for notifications it
// ignores, so that DuiLib goes on to any further delegates of the same event.
bool IsTabActiveNotify(void* param, CCefWebUI* web) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // A null message, another notification type or a missing web view leaves the page untouched.
  if (!msg || msg->sType != L"visibleseted" || !web)
    return true;
  // wParam carries the new visibility: non-zero runs isTabActive(1), zero runs isTabActive(0).
  web->ExecuteJavaScript(msg->wParam != 0 ? "isTabActive(1)" : "isTabActive(0)");
  return true;
}

}  // namespace

// Builds the home address in two steps: BuildTokenUrl takes the resource text, the two named
// parameters, the user's token and the service domains, and the date parameter is appended to its
// result. The result can contain the token, so callers pass it through RedactForLog before logging
// it.
std::wstring HomePageAddress() {
  const WebUser& u = GetWebUser();
  std::wstring url =
      BuildTokenUrl(Text(L"IDR_URL_HOMEPAGE_URL"),
                    {{L"PRODUCTID", sysapi::FormatW(L"%d", u.product_id)}, {L"VERSION", L"VANTOR"}},
                    u.token, ServiceDomains());
  return miscutil::AppendDateParam(url);
}

// Picks between two addresses. Only a chat room with a teacher gets the chat address; chat_room
// with teacher -1, or any teacher without chat_room, gets the community address.
std::wstring CommunityAddress(bool chat_room, int teacher_id) {
  // This address is returned as the resource holds it, without token or date, and the teacher id
  // is not part of it either. For teacher 7 the id reaches the page through the getTeacherId(7)
  // script that OnLoaded runs.
  if (chat_room && teacher_id != -1)
    return Text(L"IDR_URL_CHAT_ROOM");
  std::wstring url =
      BuildTokenUrl(Text(L"IDR_URL_SHEQU"), {}, GetWebUser().token, ServiceDomains());
  return miscutil::AppendDateParam(url);
}

// Returns a pointer into a static table, so it stays valid and may be kept. A non-null result does
// not mean that the page exists: the row of an unassigned type has a null class name, which the
// caller must test.
const PanelRow* FindPanelRow(uint16_t type) {
  static const std::vector<PanelRow> kTable = BuildTable();
  // Slot 0 exists in the table only to keep the type equal to the index; it is not handed out.
  if (type < 1 || type > 90)
    return nullptr;
  return &kTable[type];
}

// ---- PlaceholderPanel ----

PlaceholderPanel::PlaceholderPanel(DuiLib::CPaintManagerUI* pm, const PanelRow& row)
    : PanelBase(pm, L"placeholder_panel"),
      class_name_(row.class_name ? row.class_name : L""),
      layout_(row.layout ? row.layout : L"") {}

PlaceholderPanel::~PlaceholderPanel() = default;

// Composes the label text from the panel's current state, so every method that changes the title,
// address or stocks calls it again and sets the whole label. The title falls back in steps: the
// item title given by ShowItem, then the navigation title of the page type, then a general word
// for this page.
std::wstring PlaceholderPanel::Description() const {
  std::wstring title = item_title_;
  if (title.empty())
    navigatetab::GetTitle(page_type_, &title);
  // What the page will hold, by its title (never the class or its layout).
  if (title.empty())
    title = L"本页";
  // The title appears twice: 自选 gives 「自选」：此处将显示自选的内容. The address and the imported stocks follow
  // only when they are set.
  std::wstring text = L"「" + title + L"」：此处将显示" + title + L"的内容";
  // The label is visible in the window, so the address is shown in its redacted form.
  if (!address_.empty())
    text += L"  " + RedactForLog(address_);
  if (!imported_.empty())
    text += L"  导入的股票：" + imported_;
  return text;
}

// The text is fixed into the layout at this moment, so the page type must be set before this call
// for the navigation title to appear; CreatePanel does so. Later changes go through the label
// found by its name, placeholder_text, which must match the name used here.
bool PlaceholderPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  // The page itself says what it will show.
  fw::NotAvailable("the main window's pages not built yet");
  std::wstring xml = LabelLayout(L"placeholder_text", Description());
  return CreateFromXml(parent, xml.c_str(), pump);
}

// The title is stored even when no label is found, and the next Description call uses it. An empty
// title switches back to the navigation title.
void PlaceholderPanel::ShowItem(const std::wstring& title) {
  item_title_ = title;
  if (auto* label = FindSubControl(L"placeholder_text"))
    label->SetText(Description().c_str());
}

// Loads the address in a web page made on the first call and reused by later ones, and shows the
// redacted address in the label. The stored address is the one with the date parameter, exactly as
// it was loaded.
void PlaceholderPanel::LoadPage(const std::wstring& url) {
  if (!page_)
    page_ = MakeWebPage();
  address_ = miscutil::AppendDateParam(url);
  page_->LoadUrl(address_);
  if (auto* label = FindSubControl(L"placeholder_text"))
    label->SetText(Description().c_str());
}

// Rebuilds the stock list from nothing, so a second call replaces the first list and does not add
// to it. Each id is turned into a market and code, and its name is looked up in the local
// database. Duplicate ids are listed as often as they come.
void PlaceholderPanel::ShowImportedStocks(const std::vector<std::wstring>& ids,
                                          const std::wstring& text) {
  imported_.clear();
  for (const std::wstring& id : ids) {
    // The id is read as a decimal number; text that does not start with one gives 0, which is
    // passed on like any other id.
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(
        static_cast<int32_t>(std::wcstol(id.c_str(), nullptr, 10)));
    // Declared inside the loop so that each lookup starts with a fresh record and no name is
    // carried over from the stock before.
    data_center::KeySearchStockInfo info;
    std::wstring entry = sysapi::GbkToWide(mc.code);
    // A stock the database does not know is still listed, by its code alone. Code and name are
    // both GBK text and are converted before joining.
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(mc.market, mc.code, &info))
      entry += L" " + sysapi::GbkToWide(info.name);
    // The separator goes before every entry but the first: entries A and B become A、B, with none
    // left over at the end.
    imported_ += (imported_.empty() ? L"" : L"、") + entry;
  }
  // The accompanying text follows in brackets, also when the id list is empty; the list then
  // consists of the bracketed text alone.
  if (!text.empty())
    imported_ += L"（" + text + L"）";
  fw::log::LogInfo(L"[PlaceholderPanel] visual picking got %u stocks: %s",
                   static_cast<unsigned>(ids.size()), imported_.c_str());
  if (auto* label = FindSubControl(L"placeholder_text"))
    label->SetText(Description().c_str());
}

// Answers to the class name from the table row as well as to its own name, so a lookup by the
// page's class name finds the placeholder standing in its place. The returned object is a
// PlaceholderPanel in both cases.
LPVOID PlaceholderPanel::GetInterface(LPCTSTR name) {
  if (class_name_ == name || std::wstring(name) == L"PlaceholderPanel")
    return this;
  return PanelBase::GetInterface(name);
}

// ---- HomePagePanel ----

HomePagePanel::HomePagePanel(DuiLib::CPaintManagerUI* pm) : PanelBase(pm, L"market_hs_container") {}

// The web view was given pointers to this panel and to receiver_. They are withdrawn here, while
// both still exist, so that a late page command, frame event or load end does not reach a
// destroyed object. web_ is null when Create failed before finding the view, and then there is
// nothing to withdraw.
HomePagePanel::~HomePagePanel() {
  if (web_) {
    web_->RemoveJsCallbackHandler(&receiver_);
    web_->SetFrameHandler(nullptr);
    web_->SetLoadEndCallback(nullptr, nullptr);
  }
}

LPVOID HomePagePanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"HomePagePanel")
    return this;
  return PanelBase::GetInterface(name);
}

// Builds the layout, finds the web view and attaches every handler before the first load starts,
// so that no early command or load end is missed. On false the panel is incomplete and the caller
// must drop it, as CreatePanel does. Calling it twice on one object would add the notification
// delegate a second time.
bool HomePagePanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  std::wstring xml = WebLabelLayout(L"xuanguWeb", L"首页");
  if (!CreateFromXml(parent, xml.c_str(), pump)) {
    fw::log::LogError(L"[MarketZhiBoPanel] 创建“直播”窗格失败！！！");
    return false;
  }
  OnNotify += DuiLib::MakeDelegate(this, &HomePagePanel::OnSelfNotify);
  // The name must be the one given to WebLabelLayout above; without a match there is no web view,
  // and the panel counts as not built.
  web_ = FindWebView(this, L"xuanguWeb");
  if (!web_)
    return false;
  web_->SetFrameHandler(this);
  // The commands the page may send to receiver_. RegisterPageCommands takes each name together
  // with the text for its failed registration, so a new command needs both.
  const std::vector<duilib_base::PageCommandRegistration> kRegs = {
      {L"user.info", L"[MarketZhiBoPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.stock", L"[MarketZhiBoPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.loginframe", L"[MarketZhiBoPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open_browser", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败"},
      {L"open.web", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
      {L"click.id", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
      {L"tokenExpired", L"[MarketZhiBoPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
  };
  // Only the last command's result is kept: the clean-up hangs on it.
  handlers_registered_ = duilib_base::RegisterPageCommands(web_, &receiver_, kRegs,
                                                           duilib_base::RegistrationResult::kLast);
  // The callback gets the panel through the untyped pointer passed as the last argument, not
  // through a capture. That pointer must stay valid until the destructor clears the callback.
  web_->SetLoadEndCallback(
      [](const std::wstring&, WebPageState*, void* self) {
        auto* panel = static_cast<HomePagePanel*>(self);
        // Once the page has loaded, the second item of the tab is selected, the index counting
        // from 0. A layout without tab_switch is accepted and skips this step.
        if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel->FindSubControl(L"tab_switch")))
          tab->SelectItem(1);
        // Where the page shows (the Xvfb stage clicks into it).
        DuiLib::CPaintManagerUI* pm = panel->GetManager();
        // Only for the log line, and only with a real window and a web view. GetPos is relative to
        // the paint window, so the window's client origin is added: left 10 with the origin at x
        // 200 is logged as 210.
        if (pm && pm->GetPaintWindow() && panel->web()) {
          const RECT r = panel->web()->GetPos();
          POINT origin{0, 0};
          ::ClientToScreen(pm->GetPaintWindow(), &origin);
          fw::log::LogInfo(
              L"[HomePagePanel] page loaded, screen rect[%ld,%ld,%ld,%ld].",
              static_cast<long>(r.left + origin.x), static_cast<long>(r.top + origin.y),
              static_cast<long>(r.right + origin.x), static_cast<long>(r.bottom + origin.y));
        }
      },
      this);
  // The title and what the page holds; the address (and its token) stays
  // out of the window.
  web_->SetText(L"「首页」：此处将显示首页的行情资讯网页");
  LoadHomePage();
  return true;
}

// Fetches the address anew on each call, so a reload picks up the current user's token and a new
// date parameter. It does nothing until Create has found the web view.
void HomePagePanel::LoadHomePage() {
  if (!web_)
    return;
  const std::wstring url = HomePageAddress();
  fw::log::LogInfo(L"[HomePagePanel] home page %s", RedactForLog(url).c_str());
  web_->LoadUrl(url);
}

bool HomePagePanel::OnSelfNotify(void* param) {
  return IsTabActiveNotify(param, web_);
}

// ---- MarketSheQuPanel ----

MarketSheQuPanel::MarketSheQuPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_public_offering_container") {}

// Same duty as in the home panel: the view must let go of the load callback, receiver_ and the
// frame handler before this object disappears.
MarketSheQuPanel::~MarketSheQuPanel() {
  if (web_) {
    web_->SetLoadEndCallback(nullptr, nullptr);
    web_->RemoveJsCallbackHandler(&receiver_);
    web_->SetFrameHandler(nullptr);
  }
}

LPVOID MarketSheQuPanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"MarketSheQuPanel")
    return this;
  return PanelBase::GetInterface(name);
}

// Prepares the web view but loads nothing; the page stays empty until LoadPage is called with the
// room and teacher. The steps follow HomePagePanel::Create, with the handlers in place before that
// first load.
bool MarketSheQuPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  std::wstring xml = WebLabelLayout(L"h5web", L"聊天室");
  if (!CreateFromXml(parent, xml.c_str(), pump)) {
    fw::log::LogError(L"[MarketSheQuPanel] 创建“直播”窗格失败！！！");
    return false;
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketSheQuPanel::OnSelfNotify);
  web_ = FindWebView(this, L"h5web");
  if (!web_)
    return false;
  web_->SetFrameHandler(this);
  const std::vector<duilib_base::PageCommandRegistration> kRegs = {
      {L"user.info", L"[MarketSheQuPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.stock", L"[MarketSheQuPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.loginframe", L"[MarketSheQuPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open_browser", L"[MarketSheQuPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败"},
      {L"open.web", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
      {L"tokenExpired", L"[MarketZhiBoPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
  };
  // Only the last command's result is kept: the clean-up hangs on it.
  handlers_registered_ = duilib_base::RegisterPageCommands(web_, &receiver_, kRegs,
                                                           duilib_base::RegistrationResult::kLast);
  // Forwards the loaded address to OnLoaded, which sends the pending teacher id. The panel arrives
  // as the untyped pointer, cleared again in the destructor.
  web_->SetLoadEndCallback([](const std::wstring& url, WebPageState*,
                              void* self) { static_cast<MarketSheQuPanel*>(self)->OnLoaded(url); },
                           this);
  return true;
}

// Starts loading the community or chat page and remembers which teacher to select once it has
// loaded. Without a web view it returns before changing any state, so a call made before Create is
// not caught up later. A new call overwrites a teacher still waiting from the previous one.
void MarketSheQuPanel::LoadPage(bool chat_room, int teacher_id) {
  if (!web_)
    return;
  std::wstring url = CommunityAddress(chat_room, teacher_id);
  // Stored before LoadUrl so that the load end finds it however soon it comes; -1 means no
  // teacher.
  pending_teacher_ = teacher_id;
  web_->LoadUrl(url);
  current_address_ = url;
  web_->SetText((L"聊天室  " + RedactForLog(url)).c_str());
}

// Second half of LoadPage. The script can run only now, because getTeacherId belongs to the page
// and does not exist before the page has loaded.
void MarketSheQuPanel::OnLoaded(const std::wstring& url) {
  fw::log::LogInfo(L"[MarketSheQuPanel] success to load url[%s].", RedactForLog(url).c_str());
  if (pending_teacher_ != -1 && web_)
    web_->ExecuteJavaScript(sysapi::FormatA("getTeacherId(%d)", pending_teacher_));
  // Reset after use, so a later load that LoadPage did not start, such as a reload by the page
  // itself, does not send the teacher again.
  pending_teacher_ = -1;
}

bool MarketSheQuPanel::OnSelfNotify(void* param) {
  return IsTabActiveNotify(param, web_);
}

// ---- PanelFactory ----

namespace {

// Pages 4-10 are the global market's pages 1-7 (gold … indices).
bool CreateGlobalPage(uint16_t type,
                      DuiLib::CPaintManagerUI* pm,
                      DuiLib::CContainerUI* tab,
                      DuiLib::CNotifyPump* pump,
                      duilib_base::PanelBase** panel) {
  // The index page is created through its own type and not through the list panel pointer the
  // other six share, hence the separate path with the same three steps.
  if (type == 10) {
    auto* page = new MarketZhishuPanel(pm);
    // Page types 4 to 10 become panel types 1 to 7, so type 10 gives 7. It is set before Create so
    // that the panel is built knowing its type.
    page->set_panel_type(type - 3);
    *panel = page;
    return page->Create(tab, pump);
  }
  MarketGlobalBlockListPanel* page = nullptr;
  // Expects types 4 to 9. The default branch stands for type 9, so another number passed in by
  // mistake would build that page without any error.
  switch (type) {
    case 4:
      page = new MarketHuangjinPanel(pm);
      break;
    case 5:
      page = new MarketGangguPanel(pm);
      break;
    case 6:
      page = new MarketMeiguPanel(pm);
      break;
    case 7:
      page = new MarketJijinPanel(pm);
      break;
    case 8:
      page = new MarketQihuoPanel(pm);
      break;
    default:
      page = new MarketWaihuiPanel(pm);
      break;
  }
  // Here types 4 to 9 give panel types 1 to 6. The caller's pointer is filled before Create runs,
  // so that it can drop the panel if Create fails.
  page->set_panel_type(type - 3);
  *panel = page;
  return page->Create(tab, pump);
}

// Hands the main panel's own commands ("open.web", "open.loginframe", ...)
// of a web panel to the common receiver of the moment; the panel passes
// every command to the common handling itself.
class MainPanelCommandsOnly : public cefrel::IOnjsDialogHandler {
 public:
  // Passes on only the names that IsMainPanelCommand accepts. Other commands are dropped here,
  // because the web panel already gives them to the common handling and forwarding them would run
  // them twice.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override {
    if (MainPageCommandReceiver::IsMainPanelCommand(info.name))
      forwarder_.OnjsCallback(info, owner);
  }

 private:
  CommonReceiverForwarder forwarder_;
};

}  // namespace

// Gives every web panel the same filter object. It keeps no data of a single panel: the sender
// comes in with each call as owner.
cefrel::IOnjsDialogHandler* MainPanelWebCommands() {
  // Created on first use and deliberately not destroyed, so panels that still hold the pointer
  // while the program ends do not refer to a dead object.
  static MainPanelCommandsOnly* receiver = new MainPanelCommandsOnly();
  return receiver;
}

namespace {

// Builds the decision pages that share the WebPagePanel interface, so creation and handler set-up
// are written once for all seven types. The made panel is handed back even when the result is
// false, since the caller has to remove it.
bool CreateWebPagePanel(uint16_t type,
                        DuiLib::CPaintManagerUI* pm,
                        DuiLib::CContainerUI* tab,
                        DuiLib::CNotifyPump* pump,
                        duilib_base::PanelBase** made) {
  decision::WebPagePanel* web = nullptr;
  switch (type) {
    case 25:
      web = new decision::MarketJueceJcfjPanel(pm);
      break;
    case 41:
      web = new decision::MarketRongZiRongQuanPanel(pm);
      break;
    case 42:
      web = new decision::MarketGuQuanZhiYaPanel(pm);
      break;
    case 44:
      web = new decision::MarketJueceJgwjPanel(pm);
      break;
    case 51:
      web = new decision::MarketHuShenToolBlockSentimentPanel(pm);
      break;
    case 57:
      web = new decision::MarketPublicOfferingPanel(pm);
      break;
    // Stands for type 58. The list of types in CreatePanel and this switch must be changed
    // together: a type added only there would end up here and show the test page.
    default:
      web = new decision::MarketPublicTestPanel(pm);
      break;
  }
  *made = web;
  // The handler is chained only after a successful Create; a panel that failed is about to be
  // dropped by the caller.
  if (!web->Create(tab, pump))
    return false;
  // 舆情监控 and the test page chain the main panel's commands.
  if (type == 51 || type == 58)
    web->SetJsHandler(MainPanelWebCommands());
  return true;
}
}  // namespace

// Finds the table row, constructs the matching panel and lets it insert itself into tab through
// Create. The branches are tried from top to bottom, most by class name and some by type number,
// so where two conditions hold the earlier one wins. It does not ask whether the type was already
// built: a second call builds another panel, so callers that want one per type must ask FindPanel
// first.
bool PanelFactory::CreatePanel(uint16_t type,
                               DuiLib::CContainerUI* tab,
                               DuiLib::CNotifyPump* pump) {
  const PanelRow* row = FindPanelRow(type);
  // Refuses a missing tab, a type outside 1 to 90 and the unassigned types 11, 26 and 32, whose
  // rows have no class name. Nothing has been created yet, so no clean-up is needed.
  if (!tab || !row || !row->class_name)
    return false;
  DuiLib::CPaintManagerUI* pm = tab->GetManager();
  // Held as a wstring so that the comparisons below compare the text and not the addresses of two
  // literals.
  std::wstring cls = row->class_name;
  // Every branch must set both variables, and panel before Create runs: the failure path below
  // uses panel to remove what was made. A branch that left it null would pass a null pointer
  // there.
  duilib_base::PanelBase* panel = nullptr;
  bool built = false;
  if (cls == L"HomePagePanel") {
    auto* home = new HomePagePanel(pm);
    // Seven types share this class, 1 and 77 to 82, so the panel is told which one it stands for.
    home->set_page_type(type);
    panel = home;
    built = home->Create(tab, pump);
  } else if (cls == L"MarketHushenPanel") {
    auto* hs = new MarketHushenPanel(pm);
    panel = hs;
    built = hs->Create(tab, pump);
  } else if (cls == L"MarketHushenHangqingZJPMPanel") {
    auto* zjpm = new MarketHushenHangqingZJPMPanel(pm);
    panel = zjpm;
    built = zjpm->Create(tab, pump);
  } else if (cls == L"MarketLongHuBangPanel") {
    auto* lhb = new MarketLongHuBangPanel(pm);
    panel = lhb;
    built = lhb->Create(tab, pump);
  } else if (cls == L"MarketHushenHangqingZJPHPanel") {
    auto* zjph = new MarketHushenHangqingZJPHPanel(pm);
    panel = zjph;
    built = zjph->Create(tab, pump);
  } else if (cls == L"MarketHushenHangqingRMBKPanel") {
    auto* rmbk = new MarketHushenHangqingRMBKPanel(pm);
    panel = rmbk;
    built = rmbk->Create(tab, pump);
  } else if (cls == L"MarketHushenHangqingZLZZPanel") {
    auto* zlzz = new MarketHushenHangqingZLZZPanel(pm);
    panel = zlzz;
    built = zlzz->Create(tab, pump);
  } else if (cls == L"MarketHushenHangqingZJXGPanel") {
    auto* zjxg = new MarketHushenHangqingZJXGPanel(pm);
    panel = zjxg;
    built = zjxg->Create(tab, pump);
  } else if (cls == L"MarketHushenHangqingHSGTPanel") {
    auto* hsgt = new MarketHushenHangqingHSGTPanel(pm);
    panel = hsgt;
    built = hsgt->Create(tab, pump);
  } else if (cls == L"MarketGlobalPanel") {
    auto* global = new MarketGlobalPanel(pm);
    panel = global;
    built = global->Create(tab, pump);
  } else if (type >= 4 && type <= 10) {
    // The global market's pages on their own: gold … indices.
    built = CreateGlobalPage(type, pm, tab, pump, &panel);
  } else if (cls == L"MarketSheQuPanel") {
    auto* shequ = new MarketSheQuPanel(pm);
    panel = shequ;
    built = shequ->Create(tab, pump);
  } else if (cls == L"MarketMsgCenterPanel") {
    auto* msg = new MarketMsgCenterPanel(pm);
    panel = msg;
    built = msg->Create(tab, pump);
  } else if (cls == L"MarketZhiBoPanel") {
    auto* live = new MarketZhiBoPanel(pm);
    panel = live;
    built = live->Create(tab, pump);
  } else if (cls == L"MarketStockWatchingPanel") {
    auto* watching = new MarketStockWatchingPanel(pm);
    panel = watching;
    built = watching->Create(tab, pump);
  } else if (cls == L"MarketMonitorCeilingPanel") {
    auto* ztjk = new MarketMonitorCeilingPanel(pm);
    panel = ztjk;
    built = ztjk->Create(tab, pump);
  } else if (cls == L"MarketGZKJPanel") {
    auto* gzkj = new MarketGZKJPanel(pm);
    panel = gzkj;
    built = gzkj->Create(tab, pump);
  } else if (cls == L"MarketCYJYPanel") {
    auto* cyjy = new MarketCYJYPanel(pm);
    panel = cyjy;
    built = cyjy->Create(tab, pump);
  } else if (cls == L"MarketCYJYReportPanel") {
    // 产业专题报告: the report page chains the main panel's commands.
    auto* report = new decision::MarketCYJYReportPanel(pm);
    panel = report;
    built = report->Create(tab, pump);
    // Only a finished report page gets the handler; after a failure the panel is removed below.
    if (built)
      report->SetJsHandler(MainPanelWebCommands());
  } else if (cls == L"MarketCYJYDetailPanel") {
    auto* detail = new MarketCYJYDetailPanel(pm);
    panel = detail;
    built = detail->Create(tab, pump);
  } else if (cls == L"MarketDiagnosisStockPanel") {
    auto* diagnosis = new MarketDiagnosisStockPanel(pm);
    panel = diagnosis;
    built = diagnosis->Create(tab, pump);
  } else if (cls == L"MarketHushenToolBlockTrendPanel") {
    auto* trend = new MarketHushenToolBlockTrendPanel(pm);
    panel = trend;
    built = trend->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolBlockMoneyFlowPanel") {
    // 资金流向 (page 50).
    auto* mflow = new MarketHuShenToolBlockMoneyFlowPanel(pm);
    panel = mflow;
    built = mflow->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolBlockHeatMapPanel") {
    auto* heat = new MarketHuShenToolBlockHeatMapPanel(pm);
    panel = heat;
    built = heat->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolSeasonalPanel") {
    // 季节分析 (page 83).
    auto* seasonal = new MarketHuShenToolSeasonalPanel(pm);
    panel = seasonal;
    built = seasonal->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolKaWeiPanel") {
    // 卡位 (page 69).
    auto* kawei = new MarketHuShenToolKaWeiPanel(pm);
    panel = kawei;
    built = kawei->Create(tab, pump);
  } else if (cls == L"MarketLeaderStockModelPanel") {
    // 龙头模型 (page 86).
    auto* leader = new MarketLeaderStockModelPanel(pm);
    panel = leader;
    built = leader->Create(tab, pump);
  } else if (cls == L"MarketTrendAnalysisPanel") {
    // 大势分析 (page 46).
    auto* trend = new MarketTrendAnalysisPanel(pm);
    panel = trend;
    built = trend->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolBlockZhishuPanel") {
    auto* zhishu = new MarketHuShenToolBlockZhishuPanel(pm);
    panel = zhishu;
    built = zhishu->Create(tab, pump);
  } else if (cls == L"MarketHushenToolPioneerPlatformPanel") {
    auto* platform = new MarketHushenToolPioneerPlatformPanel(pm);
    panel = platform;
    built = platform->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolStockPickFormPanel") {
    // 形态选股: the K-line form tiles and their stocks.
    auto* form = new MarketHuShenToolStockPickFormPanel(pm);
    panel = form;
    built = form->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolStockPickFormMultiSignalPanel") {
    // 多信号共振: the stocks of a signal with their K-line forms.
    auto* multi = new MarketHuShenToolStockPickFormMultiSignalPanel(pm);
    panel = multi;
    built = multi->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolStockPickZhanfaPanel") {
    // 战法选股: the tactics' stocks.
    auto* zhanfa = new MarketHuShenToolStockPickZhanfaPanel(pm);
    panel = zhanfa;
    built = zhanfa->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolStockPickIndicatorPanel") {
    // 指标选股: the server's signal pools.
    auto* pool = new MarketHuShenToolStockPickIndicatorPanel(pm);
    panel = pool;
    built = pool->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolDynamicSelectStockPanel") {
    auto* dynamic = new MarketHuShenToolDynamicSelectStockPanel(pm);
    panel = dynamic;
    built = dynamic->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolStockRadarPanel") {
    auto* radar = new MarketHuShenToolStockRadarPanel(pm);
    panel = radar;
    built = radar->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolHandicapKillPanel") {
    // 盘口杀 (page 55): the monitored stocks beside their chart wall.
    auto* monitor = new MarketHuShenToolHandicapKillPanel(pm);
    panel = monitor;
    built = monitor->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolKestrixStrategyPanel") {
    // Kestrix策略 (page 52): the article page beside its tags' stocks.
    auto* kestrix = new MarketHuShenToolKestrixStrategyPanel(pm);
    panel = kestrix;
    built = kestrix->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolSWXGPanel") {
    // 四维追踪榜 (page 76): the four-dimension pools beside their chart.
    auto* swxg = new MarketHuShenToolSWXGPanel(pm);
    panel = swxg;
    built = swxg->Create(tab, pump);
  } else if (cls == L"MarketHuShenToolTCXKPanel") {
    // 题材星空 (page 75): the day's themes as stars.
    auto* star = new MarketHuShenToolTCXKPanel(pm);
    panel = star;
    built = star->Create(tab, pump);
  } else if (cls == L"MarketHuShenStockPickVisualPanel") {
    auto* visual = new MarketHuShenStockPickVisualPanel(pm);
    panel = visual;
    built = visual->Create(tab, pump);
  } else if (type == 60) {
    // From here several pages are matched by type number instead of class name. Their numbers must
    // stay in step with the rows of the table, which still supply the class name that the check at
    // the top requires.
    auto* execs = new holders::MarketHushenToolExecsPanel(pm);
    panel = execs;
    built = execs->Create(tab, pump);
  } else if (type == 71) {
    auto* foreign = new holders::MarketHushenToolForeignPanel(pm);
    panel = foreign;
    built = foreign->Create(tab, pump);
  } else if (type == 59) {
    auto* sm = new holders::MarketHushenToolSmMapPanel(pm);
    panel = sm;
    built = sm->Create(tab, pump);
  } else if (type == 68) {
    // 三星高照: the holder-change screen.
    auto* flowers = new holders::MarketHushenToolFlowersPanel(pm);
    panel = flowers;
    built = flowers->Create(tab, pump);
  } else if (type == 70) {
    // 员工持股: the employee stock-ownership plans.
    auto* staff = new holders::MarketHuShenToolStaffStockPanel(pm);
    panel = staff;
    built = staff->Create(tab, pump);
  } else if (type == 53) {
    // 沪深股东监控: the web service's page.
    auto* gdjk = new MarketHuShenShareholdersMonitoringPanel(pm);
    panel = gdjk;
    built = gdjk->Create(tab, pump);
  } else if (decision::JueceFamily family; decision::FamilyOfPage(type, &family)) {
    // The condition declares family and lets FamilyOfPage fill it, so the value is valid in this
    // branch only. The test stands before the strategy and web page branches: a type it accepts
    // gets the pool panel even if one of those would also match.
    auto* pool = new decision::MarketJuecePoolPanel(pm, family);
    panel = pool;
    built = pool->Create(tab, pump);
  } else if (cls == L"MarketCeluePanel") {
    // The strategy pages: the page id chooses the address.
    auto* celue = new decision::MarketCeluePanel(pm);
    // Must come before Create: the pages of this class share one layout, and without the id the
    // panel could not tell which of them it is.
    celue->SetPageId(type);
    panel = celue;
    built = celue->Create(tab, pump);
  } else if (type == 25 || type == 41 || type == 42 || type == 44 || type == 51 || type == 57 ||
             type == 58) {
    // The web decision pages, 直播, 股权质押, 融资融券 and 舆情监控.
    built = CreateWebPagePanel(type, pm, tab, pump, &panel);
  } else if (cls == L"MarketPrivateEquityDebatePanel") {
    // 私募论剑 (page 56).
    auto* pe = new MarketPrivateEquityDebatePanel(pm);
    panel = pe;
    built = pe->Create(tab, pump);
  } else if (cls == L"MarketOptionalStockPanel") {
    // 自选: the watchlist container, on its list view (the my-stocks page).
    auto* zxg = new MarketOptionalStockPanel(pm);
    panel = zxg;
    built = zxg->Create(tab, pump);
  } else if (cls == L"MarketZongHeKanPanPanel") {
    // 全景: the comprehensive board around the whole watchlist.
    auto* board = new MarketZongHeKanPanPanel(pm);
    panel = board;
    built = board->Create(tab, pump);
  } else {
    // Takes every row that no branch above claimed, so a page can be listed in the table before
    // its panel exists. A new panel class needs its branch above this one.
    auto* ph = new PlaceholderPanel(pm, *row);
    ph->set_page_type(type);  // every placeholder names its page
    panel = ph;
    built = ph->Create(tab, pump);
  }
  if (!built) {
    // A panel the layout refused or failed to fill is dropped again.
    if (tab->GetItemIndex(panel) >= 0) {
      // The panel got as far as being listed in the tab, so it has to leave through the tab;
      // deleting it directly would leave a dangling pointer in the tab's item list.
      tab->Remove(panel);
    } else {
      // The tab does not list this panel, so nobody else will free it.
      delete panel;
    }
    fw::log::LogError(L"[PanelFactory] CreatePanel | type[%u] failed to build.", type);
    return false;
  }
  if (type == 34)
    panel->SetTag(34);
  // Reached only by finished panels, so a failed attempt leaves an earlier entry for the same type
  // as it was.
  RegisterPanel(type, panel);
  return true;
}

// Looks up without creating: null means that nothing is registered under this type, and the caller
// may then call CreatePanel. The result is the base control type; a caller that needs the concrete
// panel has to convert it, for example through GetInterface with the class name.
DuiLib::CControlUI* PanelFactory::FindPanel(uint16_t type) const {
  auto it = panels_.find(type);
  return it == panels_.end() ? nullptr : it->second;
}

// Adds the entry or replaces an existing one, so FindPanel answers with the panel registered last.
// Replacing changes only the map; the earlier panel is neither removed from its tab nor freed
// here.
void PanelFactory::RegisterPanel(uint16_t type, DuiLib::CControlUI* panel) {
  panels_[type] = panel;
}

}  // namespace mainpanel
