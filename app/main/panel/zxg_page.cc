/*
 * Shows the watchlist groups as one line of text over a quote grid of the current group's stocks.
 * Create() builds the layout, finds the grid, connects the signals and fills the page once; after
 * that each signal leads to Refresh(), which rebuilds everything from the watchlist centre and the
 * group store. The panel keeps no copy of the groups or rows, so a missed signal leaves the page
 * stale until the next one.
 */
#include "app/main/panel/zxg_page.h"

#include <vector>

#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace mainpanel {

namespace {

constexpr wchar_t kLayout[] =
    L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\">"
    L"<Label name=\"zxg_groups\" height=\"32\" textcolor=\"#FFBCBFC4\" padding=\"12,0,0,0\"/>"
    L"<GridCtrl name=\"zxg_grid\"/>"
    L"</VerticalLayout></Window>";

// Code, name, last price, change: columns of the standard table.
const std::vector<int> kColumns = {0, 1, 3, 2};

}  // namespace

ZxgPlaceholderPanel::ZxgPlaceholderPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"zxg_placeholder_panel") {}

ZxgPlaceholderPanel::~ZxgPlaceholderPanel() {
  // Done while the object is still whole, so no signal can call Refresh() once its members and
  // bases are being destroyed.
  disconnect_all();
}

LPVOID ZxgPlaceholderPanel::GetInterface(LPCTSTR name) {
  // Answers to this name too, so a lookup for MarketOptionalStockPanel gets this panel; other
  // names go to the base class.
  if (std::wstring(name) == L"MarketOptionalStockPanel")
    return this;
  return PanelBase::GetInterface(name);
}

bool ZxgPlaceholderPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump))
    return false;
  // grid_ stays null if the control is missing or of another type; Refresh() then still updates
  // the group line and skips the grid.
  if (DuiLib::CControlUI* c = FindSubControl(L"zxg_grid"))
    grid_ = dynamic_cast<CGridCtrlUI*>(c);
  GetZxgChangedSignal().connect(this, &ZxgPlaceholderPanel::OnZxgChanged);
  GetZxgStockAddedSignal().connect(this, &ZxgPlaceholderPanel::OnZxgChanged);
  // New market codes change which rows the store lists.
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(this,
                                                                  &ZxgPlaceholderPanel::OnCodes);
  // Needed because the signals report only later changes; it comes after grid_ is set so the first
  // rows have somewhere to go.
  Refresh();
  return true;
}

std::wstring ZxgPlaceholderPanel::GroupLine() const {
  const ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  std::wstring line;
  for (const ZxgPlateInfo& p : center->plate_list) {
    if (!line.empty())
      line += L"    ";
    // With 默认 current and 科技 after it, the line reads 【默认】, four spaces, 科技.
    line += p.id == center->current_group ? L"【" + p.name + L"】" : p.name;
  }
  // An empty line has two meanings, so a list still loading is told apart from a user with no
  // groups.
  if (line.empty() && center->loading())
    return L"自选股：正在载入…";
  return line.empty() ? std::wstring(L"自选股：暂无分组") : line;
}

void ZxgPlaceholderPanel::Refresh() {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const std::wstring groups = GroupLine();
  if (auto* label = FindSubControl(L"zxg_groups"))
    label->SetText(groups.c_str());
  std::vector<ZxgStockRecord> listed;
  // Only the rows the store counts as valid are listed; the log line below gives both this number
  // and the group's full size, which shows how many were held back.
  ZxgGroupStore::GetGroup(center->current_group).GetValidRows(listed);
  std::vector<QuoteRow> rows;
  for (const ZxgStockRecord& r : listed)
    rows.push_back(QuoteRow{r.market, sysapi::WideToGbk(r.code), "", 0});
  fw::log::LogInfoForce(L"[ZxgPlaceholderPanel] groups[%s] rows[%d] of [%d].", groups.c_str(),
                        static_cast<int>(rows.size()),
                        static_cast<int>(ZxgGroupStore::GetGroup(center->current_group).size()));
  if (grid_)
    grid_->SetDataModel(new StockListModel(std::move(rows), kColumns), 0);
}

// The arguments are ignored: whatever changed, the whole page is rebuilt.
void ZxgPlaceholderPanel::OnZxgChanged(int&, int&, int&) {
  Refresh();
}

void ZxgPlaceholderPanel::OnCodes(const data_center::structs::RegCodes_ans&,
                                  const data_center::structs::RegCodes_req&,
                                  const data_center::structs::ResultMsg&) {
  Refresh();
}

}  // namespace mainpanel
