// MarketHuShenStockPickVisualPanel: the visual stock-picking page of the 沪深
// tool pages (page 65). It shows the visual picking web page, lets the page
// open stocks ("open.stock" through the common command handler) and hands
// the page the stock lists the other pickers export: the list is kept and
// sent whenever an import arrives and again after every completed load, so
// a page that finishes loading after the import still receives it.
//
// The page gets one script call, remoteCallback("<Base64>"), whose text is
// the compact JSON {"data":{"stockIds":"<id>,<id>,"},"type":""} and a line
// feed, encoded without line breaks so that any list length stays one
// script string.
//
// UI thread only: imports, page loads and page commands all arrive there.
#ifndef APP_PANELS_TOOLS_STOCK_PICK_VISUAL_PANEL_H_
#define APP_PANELS_TOOLS_STOCK_PICK_VISUAL_PANEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/browser/js_dialog_handler_base.h"
#include "app/duilib_base/panel_base.h"
#include "platform/webview/cef_web_ui.h"

class MarketHuShenStockPickVisualPanel : public duilib_base::PanelBase,
                                         public CJsDialogHandlerBase,
                                         public cefrel::IOnBeforePopup {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_stock_pick_visual_panel.xml";

  explicit MarketHuShenStockPickVisualPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenStockPickVisualPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitWeb();
  LPVOID GetInterface(LPCTSTR name) override;

  // An import: |ids| (decimal security ids, in the sender's order; other
  // texts are dropped) replace the kept list, |text| is kept and never
  // sent; the list goes to the page at once.
  void ImportStocks(const std::vector<std::wstring>& ids, const std::wstring& text);
  // Sends the kept list to the page once an import has arrived.
  void SendStocksToPage();

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  bool OnBeforePopup(const std::wstring&, CCefWebUI*) override { return false; }

  // The script that hands |ids| to the page.
  static std::string PageScript(const std::vector<int32_t>& ids);

  CCefWebUI* web() const { return web_; }
  const std::vector<int32_t>& pending() const { return pending_; }
  bool import_pending() const { return import_pending_; }
  bool command_registered() const { return command_registered_; }
  const std::wstring& data_text() const { return data_text_; }

 private:
  DUI_DECLARE_MESSAGE_MAP()

  static void OnWebLoadingUrl(const std::wstring& url, WebPageState* state, void* user);
  static void OnWebLoadFailed(const std::wstring& url, WebPageState* state, void* user);
  static void OnWebLoaded(const std::wstring& url, WebPageState* state, void* user);

  CCefWebUI* web_ = nullptr;  // Owned by the control tree.
  bool command_registered_ = false;
  std::vector<int32_t> pending_;
  std::wstring data_text_;
  bool import_pending_ = false;
};

#endif  // APP_PANELS_TOOLS_STOCK_PICK_VISUAL_PANEL_H_
