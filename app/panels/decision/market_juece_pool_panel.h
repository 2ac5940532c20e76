// MarketJuecePoolPanel: the four decision pages of the Shanghai/Shenzhen
// area that show a web page of the service beside a stock pool: 今日风口
// (hot topics, page 17), 财报掘金 (page 45), 价值策略 (page 22) and
// Kestrix形态 (page 18). The web page hands the pool over with its
// "user.info" command; the panel shows it a page at a time (10 rows, 5 for
// 价值策略) with a page label and buttons, rows coloured by watchlist
// membership, K-line charts of the selected row (the hot topic's block on
// the hot-topic page), and a search box that asks the web API for the pool
// entries of one A share. Only the answer to the latest search is shown;
// clearing the search restores the page's pool.
//
// A page command whose "stock" member is neither an array nor null leaves
// the pool as it was (the hot-topic page too). A right click on a row opens
// the row's stock menu (查看, 加入自选 with the groups, 删除自选); a refused
// watchlist change is told in a box (not on the hot-topic page), a done one
// redraws the page in the watchlist colours.
//
// UI thread only. The parent container owns the panel; |services| is not
// owned and outlives it.
#ifndef APP_PANELS_DECISION_MARKET_JUECE_POOL_PANEL_H_
#define APP_PANELS_DECISION_MARKET_JUECE_POOL_PANEL_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/shortcut_handler.h"
#include "app/webapi/http_request_info.h"
#include "app/webapi/juece_records.h"
#include "base/sigslot.h"
#include "platform/webview/cef_web_ui.h"

namespace kline {
class CKLineChartPanelUI;
}

namespace decision {

enum class JueceFamily { kJrfk, kCbjj, kJzcl, kKestrixxt };

// The names and texts of one family member.
struct JueceFamilySpec {
  int page_id;
  const wchar_t* title;       // "今日风口" …
  const wchar_t* class_name;  // "MarketJueceJrfkPanel" …
  const wchar_t* base_name;   // the PanelBase base name
  const wchar_t* layout;      // below kLayoutFolder
  const wchar_t* web_name;    // the web view control
  const wchar_t* url_key;     // the page address template
  const wchar_t* log_prefix;  // of failed command registrations
  const char* command_type;   // the page command's "type" (UTF-8)
  const wchar_t* notify;      // the pool notification
  const wchar_t* state_tab;
  int rows_per_page;
  const wchar_t* row_layout;  // below kLayoutFolder
  const wchar_t* search_key;  // the search address template
};
const JueceFamilySpec& FamilySpec(JueceFamily family);
// The family of a page id (17, 45, 22, 18); false for any other.
bool FamilyOfPage(int page_id, JueceFamily* family);

inline constexpr const wchar_t* kJueceLayoutFolder =
    L"panel_layout\\market_hushenpanel\\market_hushen_juece_panel\\";

// What the panel asks of the program; tests replace it.
class IJuecePoolServices {
 public:
  virtual ~IJuecePoolServices() = default;
  // True when (market, code) is in any watchlist group.
  virtual bool IsInZxg(int16_t market, const std::string& code);
  virtual bool SecurityName(int16_t market, const std::string& code, std::wstring* name);
  // True for a Shanghai or Shenzhen A share of the code store.
  virtual bool IsAShare(int16_t market, const std::string& code);
  // Posts the search; the request id, 0 when no request could be made.
  virtual int64_t PostSearch(JueceFamily family,
                             const std::wstring& code,
                             int article_type,
                             int product_column_id,
                             int cid);
  // Opens the stock's single-stock page; false without a main panel.
  virtual bool OpenStock(int16_t market, const std::string& code);
  // The page's address: the template with the user's values, the token
  // only on a service domain.
  virtual std::wstring PageUrl(JueceFamily family);
  // The watchlist groups a stock may be added to, (name, id): the default
  // group as "默认", then the user's groups, in their stored order.
  virtual std::vector<std::pair<std::wstring, int>> MenuGroups();
  // Opens the quote menu |request| describes.
  virtual void ShowStockMenu(const common_grid::QuoteMenuRequest& request);
  // The watchlist's batch changes; 0 when done, else the refusal's code.
  virtual int AddToZxg(const std::vector<HQRowIndex>& stocks, int group);
  virtual int DeleteFromZxg(const std::vector<HQRowIndex>& stocks);
  // The warning box of a refused watchlist change.
  virtual void ShowRefusal(HWND owner, const std::wstring& body);
  static IJuecePoolServices* Default();
};

class MarketJuecePoolPanel : public duilib_base::PanelBase,
                             public cefrel::IOnjsDialogHandler,
                             public shortcut_rel::IShortCutHandler,
                             public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // One pool entry as the list shows it.
  using Item = data_wapi_signal::JueceStockItem;

  static constexpr uint32_t kWatchedColour = 0xFF02E2F4;
  static constexpr uint32_t kPlainColour = 0xFFF4F636;
  // F1 opens the selected row's stock (not on the hot-topic page).
  static constexpr int kShortcutOpenStock = 4;

  MarketJuecePoolPanel(DuiLib::CPaintManagerUI* pm,
                       JueceFamily family,
                       IJuecePoolServices* services = nullptr);
  ~MarketJuecePoolPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  // The layout's K-line charts.
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump = nullptr);

  // cefrel::IOnjsDialogHandler: "user.info" delivers the pool; the other
  // commands go to the common handling.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  // Reads a "user.info" text; true when the pool was replaced.
  bool TakePageCommand(const std::string& utf8_json);
  // shortcut_rel::IShortCutHandler: F1 (4) pressed while the page shows.
  bool OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) override;

  void ShowPool();
  void ShowPoolPage(int start, bool select_first);
  void RefreshPoolPage();
  void PageUp();
  void PageDown();
  // The search of the search box's text; true when a request went out.
  bool Search(const std::wstring& text);
  void ClearSearch();
  void OnSearchResult(int ok, const data_wapi_signal::GetJueceStockSearchResultRsp& rsp);
  // 价值策略: the institutions of a stock, for the request the panel made
  // (none yet: the id stays 0), into the summary and details lists.
  void OnInstitutionDetails(int ok, const data_wapi_signal::GetStockInstitutionDetailsRsp& rsp);
  void OnZxgStockChanged(int& kind, int& arg1, int& arg2);
  // The stock of a row of the list; false for anything else.
  bool RowStock(DuiLib::CControlUI* row, int16_t* market, std::string* code) const;

  JueceFamily family() const { return family_; }
  const std::vector<Item>& pool() const { return pool_; }
  const std::vector<Item>& page_pool() const { return page_pool_; }
  int page_start() const { return page_start_; }
  int64_t search_request_id() const { return search_request_id_; }
  int article_type() const { return article_type_; }
  int cid() const { return cid_; }
  int product_column_id() const { return product_column_id_; }
  const std::string& block_code() const { return block_code_; }
  // The selected page of the state tab (-1 without it).
  int StatePage() const;
  std::wstring PageLabel() const;
  bool PageUpEnabled() const;
  bool PageDownEnabled() const;
  // The list's rows' label |name| texts, top to bottom.
  std::vector<std::wstring> RowTexts(const wchar_t* name) const;
  uint32_t RowTextColour(int row, const wchar_t* name) const;
  const std::wstring& loaded_url() const { return loaded_url_; }
  CCefWebUI* web() const { return web_; }
  kline::CKLineChartPanelUI* kchart() const { return kchart_; }
  kline::CKLineChartPanelUI* fchart() const { return fchart_; }
  bool commands_registered() const { return registered_; }

  void OnPanelNotify(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OnListItemSelect(DuiLib::TNotifyUI& msg);
  // A right click on a row: the menu of the row's stock at the mouse point.
  void OnItemRightClick(DuiLib::TNotifyUI& msg);
  void ShowStockMenu(int16_t market,
                     const std::string& code,
                     POINT point,
                     const std::vector<HQRowIndex>& stocks);

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void ShowPoolTabs();
  void FillPoolItem(DuiLib::CControlUI* row, const Item& item) const;
  void UpdatePageLabel();
  void ShowCharts(int16_t market, const std::string& code);
  // The menu's command: 查看, 加入自选 or 删除自选.
  void OnMenuCommand(const common_grid::QuoteMenuItem& item, const std::vector<HQRowIndex>& stocks);
  DuiLib::CTabLayoutUI* Tab(const wchar_t* name) const;
  bool IsJrfk() const { return family_ == JueceFamily::kJrfk; }
  bool IsJzcl() const { return family_ == JueceFamily::kJzcl; }

  JueceFamily family_;
  const JueceFamilySpec& spec_;
  IJuecePoolServices* services_;  // Not owned.
  std::vector<Item> pool_;
  std::vector<Item> page_pool_;
  int page_start_ = 0;
  int64_t search_request_id_ = 0;
  int64_t institution_request_id_ = 0;
  int article_type_ = 0;
  int cid_ = 0;
  int product_column_id_ = 0;
  std::string block_code_;  // GBK
  std::wstring loaded_url_;
  bool registered_ = false;
  // Controls; owned by the control tree.
  CCefWebUI* web_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  kline::CKLineChartPanelUI* fchart_ = nullptr;
};

}  // namespace decision

#endif  // APP_PANELS_DECISION_MARKET_JUECE_POOL_PANEL_H_
