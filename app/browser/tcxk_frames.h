// The two small pop-ups of the theme features.
//
// TcxkSettingFrame: the modal settings window of the theme star chart. Three
// pairs of options choose what the horizontal axis (trade time or limit-up
// count), the vertical axis (heat index or limit-up count) and the star size
// (change ratio or main net buy) show; "ok_btn" hands the choice to the
// handler and closes, "cancel_btn" and the close button close without it,
// "default_btn" selects the defaults without applying them.
//
// MarketTcxkSstcFrame: the list of the themes a stock belongs to
// ("题材星空所属题材"). A modal opener gives it theme names
// (ShowStockThemesPopup does all of it for a stock); a non-modal opener
// gives it theme records and an opener handle, and a double-click on a row
// then hands the row's theme code and a copy of the records to the opener.
// That hand-over is a task of the UI loop that owns the copy and holds the
// opener weakly: an opener gone before the task runs is not called, and the
// copy goes with the task either way.
//
// UI thread only. Each frame is owned by its opener; the handler of the
// settings is not owned and outlives the modal run.
#ifndef APP_BROWSER_TCXK_FRAMES_H_
#define APP_BROWSER_TCXK_FRAMES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"

// ---- TcxkSettingFrame ----

// What the star chart shows: the trade time across (else the limit-up
// count), the heat index up (else the limit-up count), the change ratio as
// the star size (else the main net buy).
struct TcxkSettings {
  bool timeAxis = false;
  bool heatAxis = true;
  bool changeSize = false;
  bool operator==(const TcxkSettings&) const = default;
};

class ITcxkSettingHandle {
 public:
  virtual ~ITcxkSettingHandle() = default;
  virtual void OnTcxkSettingChanged(const TcxkSettings& settings) = 0;
};

class TcxkSettingFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_tcxk_setting_frame.xml";
  static constexpr const wchar_t* kTitle = L"题材星空设置";
  static constexpr int kWidth = 532;
  static constexpr int kHeight = 258;

  // |handler| is not owned; null applies nothing.
  TcxkSettingFrame(const TcxkSettings& settings, ITcxkSettingHandle* handler);

  // Makes the window over |parent| with the DPI of a scale percentage
  // (|scale_percent| 100 for none), centred; false when no window came up.
  bool CreateOver(HWND parent, int scale_percent);
  // CreateOver, then a modal run; the result of the close.
  static UINT Open(HWND parent,
                   int scale_percent,
                   const TcxkSettings& settings,
                   ITcxkSettingHandle* handler);

  // The choice the options show; false when one of the three read options
  // is missing.
  bool ReadOptions(TcxkSettings* out) const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("tcxk_setting_frame"); }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  void Select(const wchar_t* name, bool on);

  TcxkSettings settings_;
  ITcxkSettingHandle* handler_;  // Not owned.
};

// ---- MarketTcxkSstcFrame ----

// A theme record (GBK texts).
struct TcxkThemeBlock {
  std::string code;
  std::string name;
  bool operator==(const TcxkThemeBlock&) const = default;
};

// The opener of a non-modal theme pop-up: told of a double-clicked theme
// with the pop-up's records, which it then owns.
class ITcxkThemeOpener {
 public:
  virtual ~ITcxkThemeOpener() = default;
  virtual void OnShowSingleStock(const std::wstring& theme_code,
                                 std::vector<TcxkThemeBlock> blocks) = 0;
};

class MarketTcxkSstcFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_tcxk_sstc_frame.xml";
  static constexpr const wchar_t* kItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\tcxk_sstc_list_item.xml";
  static constexpr const wchar_t* kTitle = L"题材星空所属题材";
  static constexpr int kWidth = 416;
  static constexpr int kHeight = 482;

  MarketTcxkSstcFrame();

  // The pop-up window over |parent|, centred; false when none came up.
  bool CreateOver(HWND parent);

  void SetStockName(const std::wstring& text);
  // Numbered rows of |names|, without user data.
  void SetThemeList(const std::vector<std::wstring>& names);
  // Numbered rows of the records' names, each with its theme code as user
  // data; the records are kept for the hand-over.
  void SetThemeBlocks(const std::vector<TcxkThemeBlock>& blocks);
  // The opener of a non-modal pop-up (held weakly); an empty handle makes
  // a double-click do nothing.
  void SetOwner(std::weak_ptr<ITcxkThemeOpener> owner) { owner_ = std::move(owner); }

  // What a double-click on |row| does: with an opener, posts the hand-over
  // of the row's theme code and a copy of the records to the UI loop (or
  // runs it at once when no loop runs). False when nothing was handed over.
  bool HandOverRow(int row);

  // The rows' (number, name) texts and user data, in order.
  std::vector<std::wstring> RowTexts() const;
  std::vector<std::wstring> RowCodes() const;
  const std::vector<TcxkThemeBlock>& theme_blocks() const { return theme_blocks_; }
  std::wstring stock_name() const;

  // The modal opener of a stock's themes: the names of the stock's concept
  // blocks (in the block data's order) under its name; the owner stays
  // empty, so a double-click does nothing. |code| and |name| are GBK.
  static void ShowStockThemesPopup(HWND parent,
                                   int16_t market,
                                   const std::string& code,
                                   const std::string& name);
  // The names of a stock's concept blocks (kind 3), in the block data's
  // order, as wide texts.
  static std::vector<std::wstring> ThemeNamesOf(int16_t market, const std::string& code);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("tcxk_sstc_frame"); }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  void Fill(const std::vector<std::wstring>& names, const std::vector<std::wstring>* codes);
  bool OnRowEvent(void* param);

  DuiLib::CControlUI* stock_name_label_ = nullptr;  // Owned by the control tree.
  DuiLib::CListUI* theme_list_ = nullptr;           // Owned by the control tree.
  std::weak_ptr<ITcxkThemeOpener> owner_;
  std::vector<TcxkThemeBlock> theme_blocks_;
};

#endif  // APP_BROWSER_TCXK_FRAMES_H_
