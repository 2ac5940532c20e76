#include "app/main/panel/hs_list_page.h"

#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/mini_grid_ctrl_ui.h"
#include "app/main/frame/skin_resources.h"
#include "app/store/cptdb_engine.h"
#include "base/miscutil_text.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/resource_manager.h"

namespace mainpanel {

int HsListIndex(const std::wstring& title) {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  for (int i = 0; i < kHsListCount; ++i) {
    const std::wstring id = L"IDR_TEXT_BIZ_HQ_" + std::to_wstring(i);
    if (rm->GetText(id.c_str()).str() == title)
      return i;
  }
  return -1;
}

namespace {

bool InList(int list, int16_t market, const std::string& code) {
  const std::wstring wide(code.begin(), code.end());
  const bool sh_a = stockcategory::IsShangHai_A_stock(market, wide);
  const bool sz_a = stockcategory::IsShenZhen_A_stock(market, wide);
  auto starts = [&](const char* prefix) { return code.rfind(prefix, 0) == 0; };
  switch (list) {
    case kHsAll:
      return sh_a || sz_a;
    case kHsShanghai:
      return sh_a;
    case kHsShenzhen:
      return sz_a;
    case kHsStar:
      return sh_a && starts("688");
    case kHsSme:
      return sz_a && starts("002");
    case kHsGrowth:
      return sz_a && (starts("300") || starts("301"));
    default:
      return false;  // No market of the store holds the Beijing list.
  }
}

}  // namespace

std::vector<QuoteRow> HsListSecurities(int list) {
  std::vector<QuoteRow> rows;
  if (list < 0 || list >= kHsListCount)
    return rows;
  std::vector<data_center::StockDateItem> items;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeList({1, 0}, &items);
  for (const data_center::StockDateItem& item : items) {
    if (InList(list, item.market, item.code))
      rows.push_back(QuoteRow{item.market, item.code, item.name, 0});
  }
  return rows;
}

const std::vector<int>& HsListColumns() {
  // 代码 名称 涨幅 最新 涨跌 成交量 成交额 换手率 量比 振幅 今开 最高 最低 昨收
  // 市盈率(动) 总市值 流通市值
  static const std::vector<int> kColumns = {0,  1,  2,  3,  4,  5,  6,  16, 17,
                                            18, 29, 30, 31, 28, 20, 24, 22};
  return kColumns;
}

HsListCodesWatcher::HsListCodesWatcher(std::function<void()> changed)
    : changed_(std::move(changed)) {
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(this,
                                                                  &HsListCodesWatcher::OnCodes);
}

HsListCodesWatcher::~HsListCodesWatcher() {
  disconnect_all();
}

void HsListCodesWatcher::OnCodes(const data_center::structs::RegCodes_ans&,
                                 const data_center::structs::RegCodes_req&,
                                 const data_center::structs::ResultMsg& msg) {
  if (msg.code == 0 && changed_)
    changed_();
}

bool SameSecurities(const std::vector<QuoteRow>& a, const std::vector<QuoteRow>& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].market != b[i].market || a[i].code != b[i].code)
      return false;
  }
  return true;
}

void SupplyGridControlCreators() {
  app_main_frame::SetCustomControlCreator(L"CGridCtrlUI", &CGridCtrlUI::Create);
  app_main_frame::SetCustomControlCreator(L"CMiniGridCtrlUI", &CMiniGridCtrlUI::Create);
}

}  // namespace mainpanel
