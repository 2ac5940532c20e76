// MarketBlockConstituentStockRankingFrame: the small pop-up beside a block
// tile of the block trend and block index pages while the mouse rests on
// it: the block's name and heat and its hottest constituent stocks (name,
// current price, heat), fetched from the web API. It never takes the focus;
// characters typed while it has the keyboard go to the page's window, Esc
// (on key-up) hides it. Only the answer to the last request is shown: a late
// answer for a block hovered before is dropped.
//
// UI thread only. The hosting page creates it on first need with its window
// as parent and deletes it in its own destructor.
#ifndef APP_PANELS_SECTOR_TOOLS_CONSTITUENT_RANKING_FRAME_H_
#define APP_PANELS_SECTOR_TOOLS_CONSTITUENT_RANKING_FRAME_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/panels/sector_tools/block_tiles.h"
#include "app/webapi/fund_records.h"
#include "base/sigslot.h"

// One stock of a block's constituent heat answer: market, code, name and
// heat.
using ConstituentHotItem = data_wapi_signal::BlockConstituentStockHotItem;

class MarketBlockConstituentStockRankingFrame
    : public duilib_base::FrameBase,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_block_cfg_heat_ranking_frame.xml";
  static constexpr const wchar_t* kItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/block_cfg_heat_ranking_item.xml";
  static constexpr int kWidth = 337;
  static constexpr int kHeight = 503;
  static constexpr int kGap = 10;
  static constexpr int kBottomOffset = 587;
  static constexpr int kRowHeight = 59;

  explicit MarketBlockConstituentStockRankingFrame(HWND parent);
  ~MarketBlockConstituentStockRankingFrame() override;

  // Places the pop-up beside |info|'s tile, fills its header and asks for
  // the block's constituents (not for an empty code or "--").
  void Show(const BlockHoverInfo& info);
  // Hides the window and stops listening to the answers.
  void Hide();
  // Rebuilds the rows from the stored items with current prices.
  void RefreshList();

  // The same three under the names the block index page calls them by.
  void ShowForBlock(const BlockHoverInfo& info) { Show(info); }
  void HideFrame() { Hide(); }
  void RefreshRows() { RefreshList(); }

  void OnConstituentStockHotRsp(int ok,
                                const data_wapi_signal::GetBlockConstituentStockHotRsp& rsp);

  // For the page and the tests.
  bool IsShown() const;
  int TabPage() const;
  const std::string& block_code() const { return block_code_; }
  int64_t request_id() const { return request_id_; }
  const std::vector<ConstituentHotItem>& items() const { return items_; }
  DuiLib::CListUI* list() const { return list_; }
  int list_height() const { return list_height_; }
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override {
    return _T("MarketBlockTrendConstituentStockFrame");
  }
  void InitWindow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  void RequestConstituents();
  void FillConstituentItem(DuiLib::CControlUI* row, const ConstituentHotItem& item);
  // The window rules before the frame's own handling; true when |msg| is
  // taken (the window procedure then returns 0).
  bool OnWindowMessage(UINT msg, WPARAM wparam, LPARAM lparam);
  void SelectPage(int page);

  HWND parent_;
  DuiLib::CLabelUI* name_label_ = nullptr;
  DuiLib::CLabelUI* heat_label_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  int list_height_ = 0;
  std::string block_code_;
  int64_t request_id_ = 0;
  bool listening_ = false;
  std::vector<ConstituentHotItem> items_;
};

#endif  // APP_PANELS_SECTOR_TOOLS_CONSTITUENT_RANKING_FRAME_H_
