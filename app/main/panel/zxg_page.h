// The 自选 page (type 2) until the watchlist panels: the names of the
// user's groups, the current one marked, over a quote grid of the current
// group's listed stocks (a plain quote-list model with live quotes). It
// follows the watchlist centre's change signals.
//
// UI thread only.
#ifndef APP_MAIN_PANEL_ZXG_PAGE_H_
#define APP_MAIN_PANEL_ZXG_PAGE_H_

#include <string>

#include "app/duilib_base/panel_base.h"
#include "base/sigslot.h"

class CGridCtrlUI;
namespace data_center::structs {
struct RegCodes_ans;
struct RegCodes_req;
struct ResultMsg;
}  // namespace data_center::structs

namespace mainpanel {

class ZxgPlaceholderPanel : public duilib_base::PanelBase,
                            public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit ZxgPlaceholderPanel(DuiLib::CPaintManagerUI* pm);
  ~ZxgPlaceholderPanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void set_page_type(uint16_t type) { page_type_ = type; }
  // The group line as shown ("【默认】  科技").
  std::wstring GroupLine() const;
  // Rebuilds the group line and the grid's rows.
  void Refresh();
  LPVOID GetInterface(LPCTSTR name) override;

 private:
  void OnZxgChanged(int& event, int& detail, int& group);
  void OnCodes(const data_center::structs::RegCodes_ans& ans,
               const data_center::structs::RegCodes_req& req,
               const data_center::structs::ResultMsg& msg);

  CGridCtrlUI* grid_ = nullptr;  // Not owned; a control of the layout.
  uint16_t page_type_ = 2;
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_ZXG_PAGE_H_
