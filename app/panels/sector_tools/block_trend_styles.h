// BlockTrendStyles: the lower half of the block trend page: the bull-stock
// styles (at most ten rows, each with its stock's live price and change
// ratio and a bar scaled to the largest style value) and the market comment
// with its 60-second countdown and its copy button.
//
// The page owns one and is its owner: it gives the layout the controls are
// found in and asks for a new comment when the countdown runs out.
//
// UI thread only.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_STYLES_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_STYLES_H_

#include <string>
#include <vector>

#include "app/webapi/juece_records.h"
#include "platform/duikit/duilib.h"

namespace sector_tools {

// What the styles and the comment ask of the page that shows them.
class IBlockTrendStylesOwner {
 public:
  virtual DuiLib::CPaintManagerUI* StylesPaintManager() const = 0;
  // The page whose layout holds the styles list, the comment and the
  // countdown.
  virtual DuiLib::CControlUI* StylesPage() const = 0;
  // The countdown ran out: the page asks for a new comment.
  virtual void RequestComment() = 0;

 protected:
  ~IBlockTrendStylesOwner() = default;
};

class BlockTrendStyles {
 public:
  static constexpr const wchar_t* kStyleItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"block_trend_single_stock_trend_list_item.xml";
  static constexpr size_t kStyleRows = 10;
  static constexpr int kCountdown = 60;
  static constexpr UINT kCommentTimerId = 1;

  explicit BlockTrendStyles(IBlockTrendStylesOwner* owner);
  BlockTrendStyles(const BlockTrendStyles&) = delete;
  BlockTrendStyles& operator=(const BlockTrendStyles&) = delete;
  ~BlockTrendStyles();

  // Once the page's layout is built: finds the list, the comment, the
  // countdown and hooks the countdown's timer.
  void Hook();
  // Stops the countdown and lets go of its timer (the page is going).
  void Unhook();

  // A bull-stock style answer: kept when good, drawn by the next
  // RenderBullStockStyles.
  void OnBullStockStyleRsp(int ok, const data_wapi_signal::GetBullStockStyleRsp& rsp);
  void RenderBullStockStyles();
  // The comment (GBK) kept and shown.
  void SetComment(const std::string& comment_gbk) { comment_ = comment_gbk; }
  void ShowComment();
  // The countdown starts again from 60; Stop also shows 60.
  void StartCommentTimer();
  void StopCommentTimer();
  // One tick of the countdown (the timer's notification): at its end a new
  // comment is asked for and the countdown starts again.
  void CommentTick();
  // The shown comment goes to the clipboard.
  void OnCopyComment();

  int countdown() const { return countdown_; }
  const std::vector<data_wapi_signal::BlockTrendItem>& styles() const { return bull_styles_; }

 private:
  DuiLib::CPaintManagerUI* paint_manager() const { return owner_->StylesPaintManager(); }
  bool OnCommentTimer(void* param);
  void FillBullStockStyleItem(double maximum,
                              DuiLib::CControlUI* row,
                              const data_wapi_signal::BlockTrendItem& item);
  void LogPlaces() const;

  IBlockTrendStylesOwner* owner_;
  DuiLib::CListUI* bull_list_ = nullptr;
  DuiLib::CLabelUI* countdown_label_ = nullptr;
  DuiLib::CControlUI* comment_box_ = nullptr;
  DuiLib::CControlUI* comment_layout_ = nullptr;
  std::vector<data_wapi_signal::BlockTrendItem> bull_styles_;
  std::string comment_;  // GBK
  int countdown_ = kCountdown;
};

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_STYLES_H_
