/*
 * Shows which sector groups and indices are rotating and lists the stocks of the ticked rotating
 * groups. The controller delivers values to OnKaWeiData, rotation_ judges them, the labels and
 * groups are repainted, and RebuildStockList fills the grid. A group id, counted from 1, is the
 * key shared by the option's tag, the control names, the group name, its sectors, its tick and its
 * rotation state. Ticks, market filter and new values all end in RebuildStockList, which works
 * only when the selection or the filter has changed.
 */
#include "app/panels/sector_tools/kawei_panel.h"

#include <cwchar>

#include "app/controls/common_grid_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/sector_tools/grid_model_kawei_stock.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_panel_common.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr const wchar_t* kLog = L"[MarketHuShenToolKaWeiPanel]";
constexpr int kSourcePanel = 18;

// The layers of a group row, in id order within the row.
constexpr const char* kLayers[] = {"hexin", "zhicheng", "waiyan"};
constexpr const char* kLayerNames[] = {"核心层", "支撑层", "外延层"};

// One row yields consecutive ids, one per layer, so the next row's first_id must follow on. The
// row at 5 has three layers and takes 5, 6 and 7; the row at 41 starts at layer 1, takes 41 and
// 42, and the next begins at 43.
struct GroupRow {
  int first_id;
  const char* key;   // option "op_<key>_<layer>", label "label_<key>_<layer>"
  const char* name;  // group names "<name>-<layer name>"
  int first_layer;   // 0: all three layers, 1: support and extension only
};
constexpr GroupRow kGroupRows[] = {
    {5, "jinrongkaifang", "金融开放", 0},
    {8, "ckznx", "出口转内销", 0},
    {11, "xfnzh", "消费内在化", 0},
    {14, "jktdh", "进口替代化", 0},
    {17, "jijian", "基建", 0},
    {20, "haiyang", "海洋", 0},
    {23, "maoyi", "贸易", 0},
    {26, "yuancailiao", "原材料", 0},
    {29, "zhuanyongshebei", "专用设备", 0},
    {32, "hulianwang", "互联网", 0},
    {35, "gongye", "工业", 0},
    {38, "rengongzhineng", "人工智能", 0},
    {41, "gangtie", "钢铁", 1},
    {43, "shuini", "水泥", 1},
    {45, "meitan", "煤炭", 1},
};

// Groups 1 to 4, the foreign-capital groups.
constexpr const wchar_t* kForeignOptions[] = {L"op_qfii", L"op_msci", L"op_sgt", L"op_hgt"};
constexpr const char* kForeignNames[] = {"QFII", "MSCI", "深港通", "沪港通"};
constexpr const wchar_t* kForeignStatus[] = {L"qfii_status", L"msci_status", L"sgt_status",
                                             L"hgt_status"};

// Both ends are inclusive. The ranges join without gaps or overlaps from 1 to 46 and follow the
// ids of kGroupRows, so shifting a group's id means shifting the ranges here too. For example 8 to
// 16 covers three rows of three layers.
struct Theme {
  const wchar_t* option;
  int first;
  int last;
};
constexpr Theme kThemes[] = {
    {L"op_wlhshnj", 1, 4},   {L"op_jrkfqqh", 5, 7},   {L"op_jjnxh", 8, 16},
    {L"op_ydylhqx", 17, 31}, {L"op_zlgscxc", 32, 40}, {L"op_qslsbhz", 41, 46},
};

// The filter number goes unchanged to kawei::BuildStockRows, so the values must match the ones it
// knows.
struct MarketOption {
  const wchar_t* option;
  int filter;
};
constexpr MarketOption kMarketOptions[] = {
    {L"op_market_hushen_a", 0}, {L"op_market_shanghai_a", 1}, {L"op_market_shenzhen_a", 2},
    {L"op_market_kcb", 3},      {L"op_market_zxb", 4},        {L"op_market_cyb", 5},
};

// The same five market and code pairs stand in index_list_ in the constructor. A pair missing
// there would make the click on its label do nothing, as FindIndex is asked for its place.
struct IndexLabel {
  const wchar_t* label;
  int16_t market;
  const char* code;
};
constexpr IndexLabel kIndexLabels[] = {
    {L"cyb_label", 0, "399006"},   {L"zxb_label", 0, "399005"},   {L"zx300_label", 0, "399008"},
    {L"sz380_label", 1, "000009"}, {L"sz300_label", 0, "399007"},
};

// Colours of a group's option and label by layer.
struct LayerColours {
  // Looked for inside the group name, so each word must be a part of the matching entry in
  // kLayerNames.
  const char* word;
  DWORD bk;
  DWORD selected_bk;
  DWORD label;
};
constexpr LayerColours kLayerColours[] = {
    {"核心", 0xFF234B89, 0xFF438BFB, 0xFF2F80FC},
    {"支撑", 0xFFD32F2B, 0xFFFF403B, 0xFFF13530},
    {"外延", 0xFFFBA323, 0xFFFFBE60, 0xFFFBA323},
};
constexpr DWORD kByeBk = 0xFF272935;
constexpr DWORD kByeSelectedBk = 0xFF45495D;
constexpr DWORD kByeLabel = 0xFF999999;
constexpr DWORD kForeignRotatingBk = 0xFF192451;

constexpr const wchar_t* kIndexRotatingImage =
    L"file='res/tool/kawei/block_rotation_bk_1.png' corner='10,1,1,1'";
constexpr const wchar_t* kIndexByeImage =
    L"file='res/tool/kawei/block_bye_bk_1.png' corner='10,1,1,1'";
constexpr const wchar_t* kGroupRotatingImage =
    L"file='res/tool/kawei/block_rotation_bk_2.png' corner='2,2,2,2'";
constexpr const wchar_t* kGroupByeImage =
    L"file='res/tool/kawei/block_bye_bk_2.png' corner='2,2,2,2'";

// Eight padded hex digits after the sign, such as "#FF438BFB": nine characters and the terminator,
// well within the buffer of 16.
std::wstring ColourText(DWORD c) {
  wchar_t text[16];
  std::swprintf(text, 16, L"#%08X", static_cast<unsigned>(c));
  return text;
}

void SetOptionColours(DuiLib::COptionUI* option, DWORD bk, DWORD selected_bk) {
  if (!option)
    return;
  option->SetBkColor(bk);
  option->SetAttribute(L"selectedbkcolor", ColourText(selected_bk).c_str());
  option->Invalidate();
}

// Gives null both for a null control and for one that is not an option, so callers can pass a
// lookup's result straight in and test only what comes back.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// A notify without a sender gives an empty name, which matches no entry in the tables.
std::wstring NameOf(const DuiLib::TNotifyUI& msg) {
  return msg.pSender ? std::wstring(msg.pSender->GetName().GetData()) : std::wstring();
}

}  // namespace

// The named entries take their own controls; a selectchanged from any other control falls to
// OnAttributeOptionChanged. That is how the group options arrive, since their names are put
// together at run time and are not listed here. That handler therefore has to sort out senders
// that are not groups.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolKaWeiPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"option_hour", MarketHuShenToolKaWeiPanel::OnHourOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"option_day", MarketHuShenToolKaWeiPanel::OnDayOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"option_time_1", MarketHuShenToolKaWeiPanel::OnTimeOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"option_time_2", MarketHuShenToolKaWeiPanel::OnTimeOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"option_time_3", MarketHuShenToolKaWeiPanel::OnTimeOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"option_time_4", MarketHuShenToolKaWeiPanel::OnTimeOption)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect", L"com_period", MarketHuShenToolKaWeiPanel::OnPeriodSelect)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"cyb_label", MarketHuShenToolKaWeiPanel::OnIndexLabelClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zxb_label", MarketHuShenToolKaWeiPanel::OnIndexLabelClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zx300_label", MarketHuShenToolKaWeiPanel::OnIndexLabelClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"sz380_label", MarketHuShenToolKaWeiPanel::OnIndexLabelClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"sz300_label", MarketHuShenToolKaWeiPanel::OnIndexLabelClick)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"op_wlhshnj", MarketHuShenToolKaWeiPanel::OnGroupOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"op_jrkfqqh", MarketHuShenToolKaWeiPanel::OnGroupOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"op_jjnxh", MarketHuShenToolKaWeiPanel::OnGroupOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"op_ydylhqx", MarketHuShenToolKaWeiPanel::OnGroupOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"op_zlgscxc", MarketHuShenToolKaWeiPanel::OnGroupOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"op_qslsbhz", MarketHuShenToolKaWeiPanel::OnGroupOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"op_market_hushen_a",
                       MarketHuShenToolKaWeiPanel::OnMarketOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"op_market_shanghai_a",
                       MarketHuShenToolKaWeiPanel::OnMarketOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"op_market_shenzhen_a",
                       MarketHuShenToolKaWeiPanel::OnMarketOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"op_market_zxb",
                       MarketHuShenToolKaWeiPanel::OnMarketOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"op_market_cyb",
                       MarketHuShenToolKaWeiPanel::OnMarketOption)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"op_market_kcb",
                       MarketHuShenToolKaWeiPanel::OnMarketOption)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolKaWeiPanel::OnAttributeOptionChanged)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolKaWeiPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"import_pick_visual_btn",
                       MarketHuShenToolKaWeiPanel::OnImportToVisualPick)
DUI_END_MESSAGE_MAP()

MarketHuShenToolKaWeiPanel::MarketHuShenToolKaWeiPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_dynamic_select_stock_container"),
      index_list_{{0, L"399006"}, {0, L"399005"}, {0, L"399008"}, {1, L"000009"}, {0, L"399007"}} {
  MainFrameStateSignal().connect(this, &MarketHuShenToolKaWeiPanel::OnMainFrameMiniMaxChanged);
  // The hot-sector groups and the history days are read from the block
  // folder the first time a page needs them.
  std::string folder = sysapi::WideToUtf8(miscutil::GetAppDataDir() + L"data\\BLOCK\\");
  for (char& c : folder) {
    if (c == '\\')
      c = '/';
  }
  // Must come before the controller is created: its constructor builds the watch list from this
  // store.
  data_center::HotSectorData::GetInstance()->LoadFolderOnce(folder);
  controller_ = std::make_unique<CHsToolKaWeiController>();
}

MarketHuShenToolKaWeiPanel::~MarketHuShenToolKaWeiPanel() {
  // Signals and the notify delegate are cut first, so neither calls into the panel while the
  // controller goes away.
  disconnect_all();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolKaWeiPanel::OnPanelNotify);
  controller_.reset();
}

LPVOID MarketHuShenToolKaWeiPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolKaWeiPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketHuShenToolKaWeiPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolKaWeiPanel] 创建窗格失败！！！");
    return false;
  }
  // The tables come first, because InitControls walks option_names_ to find and tag the controls.
  InitGroupTables();
  InitControls();
  return true;
}

bool MarketHuShenToolKaWeiPanel::DoPaint(HDC hDC,
                                         const RECT& rcPaint,
                                         DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the page's controls, logged when the page moved.
  tool_base::LogScreenRectsOnMove(
      this, L"grid_stock", &logged_, kLog,
      {L"option_day", L"option_hour", L"option_time_1", L"op_ydylhqx", L"op_jijian_hexin",
       L"op_market_shanghai_a", L"grid_stock", L"import_pick_visual_btn"});
  return done;
}

void MarketHuShenToolKaWeiPanel::InitGroupTables() {
  // Every group starts ticked. From then on OnAttributeOptionChanged keeps checked_ in step with
  // the options, and the other methods read the map instead of the controls.
  for (int id = 1; id <= kGroupCount; ++id)
    checked_[id] = true;
  // Array place i belongs to id i + 1. These four get no entry in label_names_; PaintGroup shows
  // their state through a status control instead.
  for (int i = 0; i < 4; ++i) {
    option_names_[i + 1] = kForeignOptions[i];
    group_names_[i + 1] = sysapi::Utf8ToGbk(kForeignNames[i]);
  }
  for (const GroupRow& row : kGroupRows) {
    int id = row.first_id;
    // id and layer advance together but start apart. For "gangtie" the loop begins with id 41 and
    // layer 1, giving "op_gangtie_zhicheng", "label_gangtie_zhicheng" and the group name "钢铁-支撑层";
    // id 42 then gets "waiyan".
    for (int layer = row.first_layer; layer < 3; ++layer, ++id) {
      const std::wstring suffix = sysapi::Utf8ToWide(std::string(row.key) + "_" + kLayers[layer]);
      option_names_[id] = L"op_" + suffix;
      label_names_[id] = L"label_" + suffix;
      group_names_[id] = sysapi::Utf8ToGbk(std::string(row.name) + "-" + kLayerNames[layer]);
    }
  }
  // Runs after all the names are set, as the sectors are looked up by group name. A group that
  // comes out without sectors is passed over when values arrive.
  const data_center::HotSectorData* store = data_center::HotSectorData::GetInstance();
  for (const auto& [id, name] : group_names_)
    group_sectors_[id] = store->Sectors(name);
}

void MarketHuShenToolKaWeiPanel::InitControls() {
  // Set before anything else, because InitDateCombo at the end of this method selects an entry and
  // so sets off the first request.
  controller_->set_handler(this);
  if (DuiLib::CControlUI* c = FindSubControl(L"com_period"))
    period_ = static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo"));
  time_layout_ = FindSubControl(L"layout_time");
  grid_ = tool_base::BindStockGrid(this, 2);
  for (const auto& [id, name] : option_names_) {
    // A control missing from the layout is logged and skipped; the remaining options still get
    // their tags.
    DuiLib::CControlUI* c = GetManager() ? FindSubControl(name.c_str()) : nullptr;
    if (!c) {
      fw::log::LogError(L"[MarketHuShenToolKaWeiPanel] ctrl is null");
      continue;
    }
    // The tag carries the group id to OnAttributeOptionChanged, which ignores options whose tag is
    // not a group id.
    c->SetTag(static_cast<UINT_PTR>(id));
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolKaWeiPanel::OnPanelNotify);
  InitDateCombo();
}

void MarketHuShenToolKaWeiPanel::InitDateCombo() {
  if (!period_)
    return;
  period_->RemoveAll();
  // The combo owns the items added to it and deletes them, so the bare new needs no matching
  // delete here.
  auto add = [this](const std::wstring& text) {
    auto* item = new DuiLib::CListLabelElementUI;
    item->SetText(text.c_str());
    item->SetFixedHeight(30);
    period_->Add(item);
  };
  add(CHsToolKaWeiController::kToday);
  const auto& history = data_center::HotSectorData::GetInstance()->history();
  int added = 0;
  // Walks the ordered history from its end, so the latest days come first, up to kMaxHistoryDays.
  // The number is written as plain digits, which the controller parses back to find the day.
  for (auto it = history.rbegin(); it != history.rend() && added < kMaxHistoryDays; ++it, ++added)
    add(std::to_wstring(it->first));
  // The combo's "itemselect" asks the controller for the first values.
  period_->SelectItem(0, false, true);
}

// Changes of date and of window both end here, and the controller gets the pair each time. With
// today's entry chosen, even a mere change of window downloads the day file again.
void MarketHuShenToolKaWeiPanel::Request() {
  fw::log::LogInfo(L"%s date[%s] window[%d]", kLog, date_text_.c_str(), window_);
  controller_->SetDateAndPeriod(date_text_, window_);
}

void MarketHuShenToolKaWeiPanel::OnPeriodSelect(DuiLib::TNotifyUI&) {
  if (period_)
    date_text_ = period_->GetText().GetData();
  Request();
}

void MarketHuShenToolKaWeiPanel::OnDayOption(DuiLib::TNotifyUI&) {
  if (time_layout_)
    time_layout_->SetVisible(false);
  // The full day uses the same window index as option_time_4.
  window_ = 3;
  Request();
}

void MarketHuShenToolKaWeiPanel::OnHourOption(DuiLib::TNotifyUI&) {
  if (time_layout_)
    time_layout_->SetVisible(true);
  // The time option that is already selected sends no selectchanged of its own when the row
  // appears, so its window is read here. With none selected, no request goes out.
  for (int i = 0; i < 4; ++i) {
    const std::wstring name = L"option_time_" + std::to_wstring(i + 1);
    DuiLib::COptionUI* option = AsOption(FindSubControl(name.c_str()));
    if (option && option->IsSelected()) {
      window_ = i;
      Request();
      return;
    }
  }
}

void MarketHuShenToolKaWeiPanel::OnTimeOption(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  // The last character of the name is the number: "option_time_2" gives n = 2 and window 1. An
  // empty name gives 0 and is dropped by the range test.
  const int n = name.empty() ? 0 : name.back() - L'0';
  if (n < 1 || n > 4)
    return;
  window_ = n - 1;
  Request();
}

void MarketHuShenToolKaWeiPanel::OnIndexLabelClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  for (const IndexLabel& l : kIndexLabels) {
    if (name != l.label)
      continue;
    sector_tools::ISectorToolServices& services = sector_tools::SectorToolServices();
    data_center::KeySearchStockInfo info;
    // The page needs the index's name, which comes from this lookup; while the code is unknown the
    // click has no effect.
    if (!quote_access::QuoteAccess().GetMarketCodeInfo(l.market, l.code, &info))
      return;
    global::IPageTagHandler* pages = services.PageHandler();
    const int index = SingleDetailPanelListEnter::FindIndex(l.market, l.code, index_list_);
    if (!pages || index < 0)
      return;
    // The detail page is given the whole index list with the clicked place in it. The list is
    // stored first, and the id returned for it goes along with the call that shows the page.
    auto entry = std::make_shared<SingleDetailListEnterInfo>();
    SingleDetailPanelListEnter::Create(index, index_list_, &entry->list);
    const int id = pages->UpdateShowSingleDetailEnterInfo(entry);
    pages->ShowIndexStock(l.market, sysapi::GbkToWide(l.code), sysapi::GbkToWide(info.name), id, 0,
                          kSourcePanel, {});
    return;
  }
}

// first and last are written only when a theme holds the id. Null is returned when no theme does,
// or when the theme's option is not in the layout, so callers must test the result before using
// them.
DuiLib::COptionUI* MarketHuShenToolKaWeiPanel::ThemeOf(int id, int* first, int* last) {
  for (const Theme& t : kThemes) {
    if (id >= t.first && id <= t.last) {
      *first = t.first;
      *last = t.last;
      return AsOption(FindSubControl(t.option));
    }
  }
  return nullptr;
}

void MarketHuShenToolKaWeiPanel::OnGroupOption(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  DuiLib::COptionUI* box = AsOption(msg.pSender);
  for (const Theme& t : kThemes) {
    if (name != t.option || !box)
      continue;
    // Kept in a local because the box can change during the loop below: each group option set
    // there notifies OnAttributeOptionChanged, which clears the box while some groups are still
    // unticked and ticks it again with the last one.
    const bool selected = box->IsSelected();
    // Tells a user's click from a follow-up. If group 6 of theme 5 to 7 was just cleared, 2 of 3
    // are still ticked and nothing more happens. If the user clears the box itself, all 3 are
    // still ticked and the loop clears them.
    int ticked = 0;
    for (int id = t.first; id <= t.last; ++id)
      ticked += checked(id) ? 1 : 0;
    // Cleared because one of its groups was: the others stay as they are.
    if (!selected && ticked > 0 && ticked < t.last - t.first + 1)
      return;
    for (int id = t.first; id <= t.last; ++id) {
      DuiLib::COptionUI* option = AsOption(FindSubControl(option_names_[id].c_str()));
      // Options already in the wanted state are left alone, which spares a notify and a list
      // rebuild for each and ends the exchange between the two handlers.
      if (option && option->IsSelected() != selected)
        option->Selected(selected, true);
    }
    fw::log::LogInfo(L"%s theme[%s] groups[%d-%d] ticked[%d]", kLog, t.option, t.first, t.last,
                     selected ? 1 : 0);
    return;
  }
}

void MarketHuShenToolKaWeiPanel::OnAttributeOptionChanged(DuiLib::TNotifyUI& msg) {
  DuiLib::COptionUI* option = AsOption(msg.pSender);
  if (!option)
    return;
  // Every selectchanged without a named entry comes through here, so a tag outside the group ids
  // means some other option.
  const int id = static_cast<int>(option->GetTag());
  if (id < 1 || id > kGroupCount)
    return;
  // Has to be stored first: RebuildStockList and the theme check below both read checked_, not the
  // option.
  checked_[id] = option->IsSelected();
  RebuildStockList();
  int first = 0;
  int last = 0;
  if (DuiLib::COptionUI* theme = ThemeOf(id, &first, &last)) {
    // The theme's box is on exactly when all its groups are ticked. It is set only on a
    // difference; setting it notifies OnGroupOption, which would otherwise be called back for
    // every group.
    bool all = true;
    for (int i = first; i <= last; ++i)
      all = all && checked(i);
    if (theme->IsSelected() != all)
      theme->Selected(all, true);
  }
}

void MarketHuShenToolKaWeiPanel::OnMarketOption(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  for (const MarketOption& m : kMarketOptions) {
    if (name == m.option) {
      // Ticks and rotation states stay as they are; the changed filter alone is enough for
      // RebuildStockList to build the list anew.
      market_filter_ = m.filter;
      RebuildStockList();
      return;
    }
  }
}

void MarketHuShenToolKaWeiPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Notifies of this type from other controls are not about the page's own visibility and must not
  // start or stop the quotes.
  if (msg.pSender != this)
    return;
  fw::log::LogInfo(L"%s shown[%d]", kLog, msg.wParam ? 1 : 0);
  if (msg.wParam)
    controller_->StartRequest();
  else
    controller_->StopRequest();
}

void MarketHuShenToolKaWeiPanel::OnImportToVisualPick(DuiLib::TNotifyUI&) {
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   stock_list_);
}

// Returns true on every path, so that the other delegates on OnNotify still run. A selected row is
// only logged here.
bool MarketHuShenToolKaWeiPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || tool_base::HandleGridFocusNotify(*msg, this, grid_))
    return true;
  if (msg->sType == L"stockitemselected") {
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    fw::log::LogInfo("[MarketHuShenToolKaWeiPanel] row stock[%d:%s]", mc.market, mc.code.c_str());
  }
  return true;
}

void MarketHuShenToolKaWeiPanel::OnMainFrameMiniMaxChanged(int state, HWND window) {
  // The signal reports a window, which need not be the one holding this page. A hidden page is
  // left out too, so restoring the window does not start quotes for it.
  if (!GetManager() || window != GetManager()->GetPaintWindow() || !IsVisible())
    return;
  if (tool_base::IsActiveState(state))
    controller_->StartRequest();
  else
    controller_->StopRequest();
}

bool MarketHuShenToolKaWeiPanel::IsPanelVisible() {
  return IsVisible();
}

// An id without an entry counts as unticked, and the lookup adds none.
bool MarketHuShenToolKaWeiPanel::checked(int id) const {
  auto it = checked_.find(id);
  return it != checked_.end() && it->second;
}

bool MarketHuShenToolKaWeiPanel::rotating(int id) const {
  auto it = rotating_.find(id);
  return it != rotating_.end() && it->second;
}

void MarketHuShenToolKaWeiPanel::PaintGroup(int id, bool rotating) {
  auto name = option_names_.find(id);
  DuiLib::COptionUI* option =
      name == option_names_.end() ? nullptr : AsOption(FindSubControl(name->second.c_str()));
  // Ids 1 to 4 are the foreign-capital groups, which have a status control with text and image
  // instead of a coloured label; id - 1 is their place in kForeignStatus.
  if (id <= 4) {
    if (DuiLib::CControlUI* status = FindSubControl(kForeignStatus[id - 1])) {
      status->SetText(rotating ? kawei::kRotating : kawei::kBye);
      status->SetBkImage(rotating ? kGroupRotatingImage : kGroupByeImage);
    }
    const DWORD bk = rotating ? kForeignRotatingBk : kByeBk;
    // Both colours are the same, so the background shows the rotation state alone and not whether
    // the option is ticked.
    SetOptionColours(option, bk, bk);
    return;
  }
  const std::string& group = group_names_[id];
  // The layer is read from the group's name: id 41, "钢铁-支撑层", contains "支撑" and takes the second
  // entry. The names are kept in GBK, so the word is converted before the search.
  for (const LayerColours& l : kLayerColours) {
    if (group.find(sysapi::Utf8ToGbk(l.word)) == std::string::npos)
      continue;
    SetOptionColours(option, rotating ? l.bk : kByeBk, rotating ? l.selected_bk : kByeSelectedBk);
    auto label_name = label_names_.find(id);
    if (label_name != label_names_.end()) {
      if (DuiLib::CControlUI* c = FindSubControl(label_name->second.c_str())) {
        if (auto* label = static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label"))) {
          label->SetTextColor(rotating ? l.label : kByeLabel);
          label->Invalidate();
        }
      }
    }
    return;
  }
}

void MarketHuShenToolKaWeiPanel::OnKaWeiData(const std::vector<KaWeiValue>& entries) {
  // When rotation_ does not take the values, labels, groups and list all stay as they were.
  if (!rotation_.Take(entries))
    return;
  for (const kawei::IndexState& s : rotation_.IndexStates(entries)) {
    if (DuiLib::CControlUI* label = FindSubControl(s.label)) {
      label->SetText(s.rotating ? kawei::kRotating : kawei::kBye);
      label->SetBkImage(s.rotating ? kIndexRotatingImage : kIndexByeImage);
    }
  }
  int moving = 0;
  for (const auto& [id, sectors] : group_sectors_) {
    // A group without sectors gets no entry in rotating_, so it is neither painted nor able to
    // reach the stock list.
    if (sectors.empty())
      continue;
    const bool r = rotation_.GroupRotating(sectors);
    rotating_[id] = r;
    moving += r ? 1 : 0;
    PaintGroup(id, r);
  }
  fw::log::LogInfo(L"%s values[%u] benchmark[%.2f] rotating groups[%d]", kLog,
                   static_cast<unsigned>(entries.size()), rotation_.benchmark(), moving);
  // Called once after the loop, when all the rotation states are from the same set of values.
  RebuildStockList();
}

void MarketHuShenToolKaWeiPanel::RebuildStockList() {
  std::vector<int> selection;
  // A group is listed only if it is both rotating and ticked; ticking one that is not rotating
  // changes nothing in the grid.
  for (const auto& [id, r] : rotating_) {
    if (r && checked(id))
      selection.push_back(id);
  }
  // Live pushes can come often. While the same groups are selected under the same filter, the grid
  // keeps its model, and with it the user's sorting and place.
  if (selection == last_selection_ && market_filter_ == last_filter_)
    return;
  last_selection_ = selection;
  last_filter_ = market_filter_;
  if (selection.empty()) {
    // Page 0 is shown while nothing is selected; page 1 holds the grid.
    tool_base::SelectTabPage(this, L"tab_main", 0);
    // The import offers nothing while no group is listed.
    stock_list_.clear();
    fw::log::LogInfo(L"%s no rotating group ticked", kLog);
    return;
  }
  std::vector<kawei::SelectedGroup> groups;
  for (int id : selection)
    groups.push_back({group_names_[id], group_sectors_[id]});
  // Both lambdas give BuildStockRows its access to the quote data: this one lists a block's
  // stocks, the next one classifies a single stock.
  auto stocks_of = [](const std::string& block) {
    std::vector<data_center::StockDateItem> items;
    quote_access::QuoteAccess().GetBlockStockInfos(block, &items);
    std::vector<data_center::HotSectorMember> stocks;
    stocks.reserve(items.size());
    for (const data_center::StockDateItem& i : items)
      stocks.push_back({i.market, i.code});
    return stocks;
  };
  auto kind_of = [](int16_t market, const std::string& code) {
    // The store's classes of the A shares, as the stock categories read
    // them: Shanghai 2 and 4, Shenzhen 7, 9 and 10.
    kawei::StockKind kind;
    data_center::KeySearchStockInfo info;
    // A stock that is not found keeps the type StockKind starts with.
    if (quote_access::QuoteAccess().GetMarketCodeInfo(market, code, &info))
      kind.type = info.category;
    kind.shanghai_a = market == 1 && (kind.type == 2 || kind.type == 4);
    kind.shenzhen_a = market == 0 && (kind.type == 7 || kind.type == 9 || kind.type == 10);
    return kind;
  };
  const std::vector<kawei::StockRow> rows =
      kawei::BuildStockRows(groups, market_filter_, stocks_of, kind_of);
  tool_base::SelectTabPage(this, L"tab_main", 1);
  if (!grid_)
    return;
  if (GetManager() && GetManager()->GetPaintWindow())
    GetManager()->SetFocus(grid_);
  // Filled from the same rows as the grid, so the import to the visual picking offers just the
  // stocks listed. Its codes are wide text, while the grid's items keep the GBK code.
  stock_list_.clear();
  std::vector<KaWeiStockItem> items;
  items.reserve(rows.size());
  for (const kawei::StockRow& row : rows) {
    items.push_back({row.market, row.code, row.groups});
    stock_list_.push_back({row.market, sysapi::GbkToWide(row.code)});
  }
  // A fresh model each time: the grid sorts and pages the new rows anew.
  auto model = std::make_unique<GridModelKaWeiStock>();
  model->SetStocks(items);
  // release() ends this function's ownership, and the model passes to the grid.
  grid_->SetDataModel(model.release(), 1);
  fw::log::LogInfo(L"%s stocks[%u] groups[%u] filter[%d]", kLog,
                   static_cast<unsigned>(stock_list_.size()),
                   static_cast<unsigned>(selection.size()), market_filter_);
}
