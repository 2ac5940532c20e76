/*
 * Fills a small modal list with one numbered row per stock. InitWindow finds the list and SetData
 * adds the rows, so the window has to be created before the data is set.
 */
#include "app/panels/private_funds/pe_invest_detail_frame.h"

#include "app/panels/private_funds/trade_record_area.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/sysapi/format.h"

DuiLib::CDuiString PEInvestDetailFrame::GetSkinFile() {
  return (std::wstring(private_funds::kPeLayoutFolder) + L"pe_inverst_detail.xml").c_str();
}

DuiLib::CControlUI* PEInvestDetailFrame::CreateControl(LPCTSTR) {
  return nullptr;
}

void PEInvestDetailFrame::InitWindow() {
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"investment_detail_list"))
    list_ = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"));
}

// Rows are appended without clearing, which suits a frame filled once.
void PEInvestDetailFrame::SetData(
    const std::vector<data_wapi_signal::CirHolderOperateStockItem>& stocks) {
  if (!list_ || stocks.empty())
    return;
  auto put = [](DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text,
                DWORD colour) {
    DuiLib::CControlUI* c = private_funds::Cell(row, name);
    if (!c)
      return;
    c->SetText(text.c_str());
    // Text goes to whatever control has the name, but colour only to a label.
    if (auto* l = static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")))
      l->SetTextColor(colour);
  };
  for (const auto& s : stocks) {
    DuiLib::CControlUI* row = private_funds::BuildRow(L"pe_inverst_detail_item.xml", &m_pm);
    if (!row)
      continue;
    // The row is not in the list yet, hence the count plus one: the first gets 1, and a row that
    // could not be built leaves no gap.
    put(row, L"num", sysapi::FormatW(L"%d", list_->GetCount() + 1), 0x00E6E6E6);
    put(row, L"code", s.stockCode, 0xFFF4F636);
    put(row, L"name", s.stockName, 0xFFF4F636);
    put(row, L"date", s.declareDate, 0x00E6E6E6);
    list_->Add(row);
  }
  if (list_->GetCount() > 0)
    list_->SelectItem(0, false, false);
}
