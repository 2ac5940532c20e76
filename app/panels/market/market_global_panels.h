// The global market page (全球): the container MarketGlobalPanel (page 14
// of the panel factory) with its tab layout "global_tab" of seven market
// pages, each made the first time its option is chosen and kept after:
//
//   1 gold          "global_huangjin"  MarketHuangjinPanel
//   2 Hong Kong     "global_ganggu"    MarketGangguPanel
//   3 US stocks     "global_meigu"     MarketMeiguPanel
//   4 funds         "global_jijin"     MarketJijinPanel
//   5 futures       "global_qihuo"     MarketQihuoPanel
//   6 forex         "global_waihui"    MarketWaihuiPanel
//   7 indices       "global_zhishu"    MarketZhishuPanel (shown first)
//
// The six block-list pages have a row of block options and one grid
// "grid_hangqing": each block choice builds a new list model for that block
// (grid_model_global.h) and hands it to the grid. The panel factory also
// makes each of them as a page of its own (pages 4 to 10).
//
// The index page holds the 22 indices ("grid_hangqing"), the K-line chart of
// the selected index ("kchartblock"), the constituents of that index
// ("grid_zhishu_sub", a GridModelHSHQ of list type 10) and the chart of the
// selected constituent ("kchartstock", the time-sharing chart); both grids
// keep the user's column order in "gridcolumnorder_zhishu.xml".
//
// The shell reaches the container through IMarketGlobalPanelHandler, whose
// ShowJijinList opens the funds page on one of its first three blocks.
//
// Option groups are named after the layout's group and the panel's address,
// so two instances of a page in one window keep their own groups.
//
// UI thread only. The tab layout owns the market pages; each grid owns its
// model.
#ifndef APP_PANELS_MARKET_MARKET_GLOBAL_PANELS_H_
#define APP_PANELS_MARKET_MARKET_GLOBAL_PANELS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"

class CCommonGridUI;
class GridListDataModel;
namespace kline {
class CKLineChartPanelUI;
}

class IMarketGlobalPanelHandler {
 public:
  virtual ~IMarketGlobalPanelHandler() = default;
  // Fund block 0 沪深基金, 1 上证基金, 2 深证基金; another value selects no block.
  virtual void ShowJijinList(int fundBlock) = 0;
};

// The market types of the container's pages.
enum GlobalMarketType {
  kGlobalGold = 1,
  kGlobalHongKong = 2,
  kGlobalUs = 3,
  kGlobalFunds = 4,
  kGlobalFutures = 5,
  kGlobalForex = 6,
  kGlobalIndices = 7,
};

// The shared part of the global pages: the panel type under which the
// container keeps a page and the option-group naming.
class MarketGlobalPageBase : public duilib_base::PanelBase {
 public:
  int panel_type() const { return panel_type_; }
  void set_panel_type(int type) { panel_type_ = type; }
  // Builds the page from its layout into |parent|.
  virtual bool Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) = 0;
  LPVOID GetInterface(LPCTSTR name) override;
  // The layout's charts ("KLineChartPanel").
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

 protected:
  MarketGlobalPageBase(DuiLib::CPaintManagerUI* pm, LPCTSTR baseName);
  // Moves each named option into the group "<its group>_<this panel's
  // address in hex>".
  void OwnOptionGroups(const std::vector<const wchar_t*>& options);

 private:
  int panel_type_ = 0;
};

// One of the six block-list pages. |market| names the page's row of the
// table below (the class names are the pages' own).
class MarketGlobalBlockListPanel : public MarketGlobalPageBase {
 public:
  ~MarketGlobalBlockListPanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  bool Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override {
    return Create(parent, pump);
  }
  // Builds the list of |blockType| and hands it to the grid.
  void SetBlockType(int blockType);
  LPVOID GetInterface(LPCTSTR name) override;

  CCommonGridUI* grid() const;
  int block_type() const { return block_type_; }
  const std::vector<const wchar_t*>& block_options() const { return options_; }
  GlobalMarketType market() const { return market_; }

 protected:
  MarketGlobalBlockListPanel(DuiLib::CPaintManagerUI* pm, GlobalMarketType market);

 private:
  bool OnOptionNotify(void* param);
  void LogGridPlace(WPARAM, LPARAM);

  GlobalMarketType market_;
  std::vector<const wchar_t*> options_;
  int block_type_ = 0;
  std::wstring logged_place_;
};

class MarketHuangjinPanel : public MarketGlobalBlockListPanel {
 public:
  explicit MarketHuangjinPanel(DuiLib::CPaintManagerUI* pm);
};
class MarketGangguPanel : public MarketGlobalBlockListPanel {
 public:
  explicit MarketGangguPanel(DuiLib::CPaintManagerUI* pm);
};
class MarketMeiguPanel : public MarketGlobalBlockListPanel {
 public:
  explicit MarketMeiguPanel(DuiLib::CPaintManagerUI* pm);
};
class MarketJijinPanel : public MarketGlobalBlockListPanel {
 public:
  explicit MarketJijinPanel(DuiLib::CPaintManagerUI* pm);
};
class MarketQihuoPanel : public MarketGlobalBlockListPanel {
 public:
  explicit MarketQihuoPanel(DuiLib::CPaintManagerUI* pm);
};
class MarketWaihuiPanel : public MarketGlobalBlockListPanel {
 public:
  explicit MarketWaihuiPanel(DuiLib::CPaintManagerUI* pm);
};

class MarketZhishuPanel : public MarketGlobalPageBase {
 public:
  explicit MarketZhishuPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketZhishuPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  bool Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override {
    return Create(parent, pump);
  }
  void InitIndexGrid();
  void OnIndexSelected(int16_t market, const std::string& code);
  LPVOID GetInterface(LPCTSTR name) override;

  CCommonGridUI* main_grid() const { return grid_; }
  CCommonGridUI* sub_grid() const { return subGrid_; }
  kline::CKLineChartPanelUI* index_chart() const { return kchartBlock_; }
  kline::CKLineChartPanelUI* stock_chart() const { return kchartStock_; }

 private:
  bool OnNotifySelf(void* param);
  // Whether the selection of index |id| comes from the index grid (it
  // reported last and has |id| selected): an index chosen in the
  // constituents grid is one of them, not a new index.
  bool IsIndexGridSelection(int32_t id);
  void OnGridPainted(WPARAM, LPARAM);

  CCommonGridUI* grid_ = nullptr;                     // Owned by the layout.
  CCommonGridUI* subGrid_ = nullptr;                  // Owned by the layout.
  kline::CKLineChartPanelUI* kchartBlock_ = nullptr;  // Owned by the layout.
  kline::CKLineChartPanelUI* kchartStock_ = nullptr;  // Owned by the layout.
  std::wstring logged_rows_;
};

class MarketGlobalPanel : public duilib_base::PanelBase, public IMarketGlobalPanelHandler {
 public:
  explicit MarketGlobalPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketGlobalPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void SwitchToMarket(int type);
  DuiLib::CControlUI* FindPanel(int type) const;
  void ShowJijinList(int fundBlock) override;
  LPVOID GetInterface(LPCTSTR name) override;

  DuiLib::CTabLayoutUI* tab() const { return tab_global_; }
  // Paints, then logs where the market options lie when that changed.
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

 protected:
  // Builds |page| (market |type|) into the tab; false when its layout
  // failed (the page is then dropped and the next choice builds it anew).
  virtual bool CreatePage(MarketGlobalPageBase* page, int type);

 private:
  bool OnOptionNotify(void* param);

  std::wstring logged_options_;

  DuiLib::CTabLayoutUI* tab_global_ = nullptr;  // Owned by the layout.
  DuiLib::CNotifyPump* pump_ = nullptr;
};

// The panel type of a global page (0 for another control).
int GlobalPageType(DuiLib::CControlUI* item);

#endif  // APP_PANELS_MARKET_MARKET_GLOBAL_PANELS_H_
