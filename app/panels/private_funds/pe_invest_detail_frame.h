// PEInvestDetailFrame: the stocks one fund of a joint operation operated
// together with the selected fund (code, name, declaration date), shown
// modally from a joint-operation row. Made, filled, run and deleted by the
// caller for each click.
//
// UI thread only.
#ifndef APP_PANELS_PRIVATE_FUNDS_PE_INVEST_DETAIL_FRAME_H_
#define APP_PANELS_PRIVATE_FUNDS_PE_INVEST_DETAIL_FRAME_H_

#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/holder_records.h"

class PEInvestDetailFrame : public duilib_base::FrameBase {
 public:
  PEInvestDetailFrame() = default;
  void InitWindow() override;
  void SetData(const std::vector<data_wapi_signal::CirHolderOperateStockItem>& stocks);
  void SetDpi(int dpi) { m_pm.SetDPI(dpi); }
  DuiLib::CListUI* list() const { return list_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

 private:
  DuiLib::CListUI* list_ = nullptr;  // Owned by the window's layout.
};

#endif  // APP_PANELS_PRIVATE_FUNDS_PE_INVEST_DETAIL_FRAME_H_
