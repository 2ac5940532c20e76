// MarketBlockFloatingStockRankingFrame: the pop-up beside a block tile of
// the heat map while the mouse rests on it: the block's name, change ratio
// and counts of rising and falling members, then its member stocks with
// price and change ratio, largest circulating market value first. It reads
// everything from the market store's cached quotes when it is shown and
// does not follow later pushes. It never takes the focus; characters typed
// while it has the keyboard go to the page's window, Esc (on key-up) hides
// it. Activating a row opens that stock's detail page.
//
// UI thread only. The heat-map page creates it on first hover with its
// window as parent and deletes it in its own destructor.
#ifndef APP_PANELS_SECTOR_TOOLS_FLOATING_RANKING_FRAME_H_
#define APP_PANELS_SECTOR_TOOLS_FLOATING_RANKING_FRAME_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "base/sigslot.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"

class MarketBlockFloatingStockRankingFrame
    : public duilib_base::FrameBase,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_block_floating_stock_frame.xml";
  static constexpr const wchar_t* kItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"block_cfg_floating_ranking_item.xml";
  static constexpr int kWidth = 337;
  static constexpr int kHeight = 464;
  static constexpr int kGap = 10;
  static constexpr int kBottomMargin = 84;
  static constexpr int kRowHeight = 40;

  explicit MarketBlockFloatingStockRankingFrame(HWND parent);
  ~MarketBlockFloatingStockRankingFrame() override;

  // Places the pop-up beside |tile| (client coordinates of the parent),
  // fills its header and list for the block |security_id| and shows it.
  void Show(const RECT& tile, int32_t security_id);
  void Hide();
  bool IsShown() const;
  // The placement scale in percent (the page's own).
  void SetScalePercent(int percent);

  const std::string& block_code() const { return block_code_; }
  DuiLib::CListUI* list() const { return list_; }
  int list_height() const { return list_height_; }
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("MarketBlockConstituentStockFrame"); }
  void InitWindow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  // The window rules before the frame's own handling; true when |msg| is
  // taken (the window procedure then returns 0).
  bool OnWindowMessage(UINT msg, WPARAM wparam, LPARAM lparam);
  int Scaled(int n) const;
  void PlaceBesideTile(const RECT& tile);
  void FillHeader(const std::wstring& name);
  void RefreshList();
  void FillFloatingRankingItem(DuiLib::CControlUI* row, const data_center::StockHqRecord& r);

  HWND parent_;
  DuiLib::CLabelUI* title_name_ = nullptr;
  DuiLib::CLabelUI* title_change_ = nullptr;
  DuiLib::CControlUI* title_counts_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  int list_height_ = 0;
  int scale_ = 100;
  std::string block_code_;
  std::vector<data_center::StockDateItem> constituents_;
};

namespace sector_tools {

// The "%.2f%%" text of a change ratio with its colour: "+" and red above
// 0, green below, grey at 0; "---" in grey without a price or ratio.
struct RatioCell {
  std::wstring text;
  uint32_t colour;
};
RatioCell ChangeRatioCell(const data_center::StockHqRecord& r);

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_FLOATING_RANKING_FRAME_H_
