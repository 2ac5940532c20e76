/*
 * Drives two pop-ups, one that edits chart settings and one that lists a stock's themes. The
 * settings window works on its own copy: options are set from it when the window is initialised
 * and are read back only on confirmation. The theme window looks up its label and list during
 * initialisation, and its setters do nothing before that, so the window has to be created before
 * it is filled. A double-click on a theme goes from the row's event to the list's selection and
 * then, as a posted task, to the opener.
 */
#include "app/browser/tcxk_frames.h"

#include <utility>

#include "app/store/block_file_data.h"
#include "base/log.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr DWORD kPopupStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
// The block kind of concept blocks in the block data.
constexpr int32_t kConceptBlockKind = 3;

// Gives an empty name when there is no sender, which matches no button and so ends in the base
// class's handling.
std::wstring NameOf(const DuiLib::TNotifyUI& msg) {
  return msg.pSender ? std::wstring(msg.pSender->GetName().GetData()) : std::wstring();
}

}  // namespace

// ---- TcxkSettingFrame ----

TcxkSettingFrame::TcxkSettingFrame(const TcxkSettings& settings, ITcxkSettingHandle* handler)
    : settings_(settings), handler_(handler) {}

// The DPI is the scale applied to 96, rounded: 125 gives (12000 + 50) / 100 = 120, and 110 gives
// 10610 / 100 = 106. A scale of 0 or less falls back to 96.
bool TcxkSettingFrame::CreateOver(HWND parent, int scale_percent) {
  if (!Create(parent, kTitle, kPopupStyle, WS_EX_LEFT, 0, 0, kWidth, kHeight))
    return false;
  // MulDiv(p, 96, 100): the product rounded to the nearest.
  m_pm.SetDPI(scale_percent > 0 ? (scale_percent * 96 + 50) / 100 : 96);
  CenterWindow();
  // Read after centring, so the log holds the position the window really got.
  RECT rc{};
  ::GetWindowRect(GetHWND(), &rc);
  fw::log::LogInfo(L"[TcxkSettingFrame] window screen rect[%ld,%ld,%ld,%ld] dpi[%d]",
                   static_cast<long>(rc.left), static_cast<long>(rc.top),
                   static_cast<long>(rc.right), static_cast<long>(rc.bottom),
                   scale_percent > 0 ? (scale_percent * 96 + 50) / 100 : 96);
  return true;
}

UINT TcxkSettingFrame::Open(HWND parent,
                            int scale_percent,
                            const TcxkSettings& settings,
                            ITcxkSettingHandle* handler) {
  // The frame lives on the stack, which works because ShowModal does not return until the window
  // is closed.
  TcxkSettingFrame frame(settings, handler);
  // The 0 returned here is also the result the cancel button closes with; "ok_btn" closes with 1.
  if (!frame.CreateOver(parent, scale_percent))
    return 0;
  return frame.ShowModal();
}

// A missing control is ignored. The cast is not checked, so the name must be that of an option.
void TcxkSettingFrame::Select(const wchar_t* name, bool on) {
  if (auto* option = static_cast<DuiLib::COptionUI*>(m_pm.FindControl(name)))
    option->Selected(on, false);
}

void TcxkSettingFrame::InitWindow() {
  static const wchar_t* const kNames[] = {L"op_trade_time",   L"op_h_limit_up_num",
                                          L"op_hot_index",    L"op_v_limit_up_num",
                                          L"op_change_ratio", L"op_main_net_in"};
  // All six options are checked before the first is set, so an incomplete layout never shows a
  // half-set pair.
  for (const wchar_t* name : kNames) {
    if (!m_pm.FindControl(name))
      return;  // Opens without initial selections.
  }
  // Each flag drives both options of its pair with opposite values, so exactly one of the two is
  // selected.
  Select(L"op_trade_time", settings_.timeAxis);
  Select(L"op_h_limit_up_num", !settings_.timeAxis);
  Select(L"op_hot_index", settings_.heatAxis);
  Select(L"op_v_limit_up_num", !settings_.heatAxis);
  Select(L"op_change_ratio", settings_.changeSize);
  Select(L"op_main_net_in", !settings_.changeSize);
}

// Reads one option per pair, since the other is its opposite. The result is collected in a local
// and copied out at the end, so a missing option leaves |out| untouched.
bool TcxkSettingFrame::ReadOptions(TcxkSettings* out) const {
  auto selected = [this](const wchar_t* name, bool* value) {
    // FindControl is not const, hence the const_cast; the lookup is all it is used for.
    auto* option = static_cast<DuiLib::COptionUI*>(
        const_cast<DuiLib::CPaintManagerUI&>(m_pm).FindControl(name));
    if (!option)
      return false;
    *value = option->IsSelected();
    return true;
  };
  TcxkSettings s;
  if (!selected(L"op_trade_time", &s.timeAxis) || !selected(L"op_hot_index", &s.heatAxis) ||
      !selected(L"op_change_ratio", &s.changeSize))
    return false;
  *out = s;
  return true;
}

void TcxkSettingFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  if (name == L"tcxk_set_close_btn" || name == L"cancel_btn") {
    CloseWithResult<0>(msg);
  } else if (name == L"default_btn") {
    // The defaults: limit-up count across, heat up, net buy as the size.
    Select(L"op_h_limit_up_num", true);
    // Both halves of a pair are set explicitly. Just the controls change: settings_ stays as it
    // was, and the handler hears nothing until "ok_btn".
    Select(L"op_trade_time", false);
    Select(L"op_hot_index", true);
    Select(L"op_v_limit_up_num", false);
    Select(L"op_main_net_in", true);
    Select(L"op_change_ratio", false);
  } else if (name == L"ok_btn") {
    TcxkSettings chosen;
    // The handler is called before the close, while the window still exists. Without a handler, or
    // with an option missing, the window still closes with 1 but no change is reported.
    if (handler_ && ReadOptions(&chosen))
      handler_->OnTcxkSettingChanged(chosen);
    CloseWithResult<1>(msg);
  } else {
    FrameBase::OnClick(msg);
  }
}

// ---- MarketTcxkSstcFrame ----

MarketTcxkSstcFrame::MarketTcxkSstcFrame() = default;

bool MarketTcxkSstcFrame::CreateOver(HWND parent) {
  if (!Create(parent, kTitle, kPopupStyle, WS_EX_LEFT, 0, 0, kWidth, kHeight))
    return false;
  CenterWindow();
  return true;
}

// Finds the two controls once for later use. If either is missing, its pointer stays null and the
// methods using it do nothing or return empty results.
void MarketTcxkSstcFrame::InitWindow() {
  stock_name_label_ = m_pm.FindControl(L"stock_name_label");
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"stock_tc_list"))
    theme_list_ = static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List")));
}

void MarketTcxkSstcFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (NameOf(msg) == L"tcxk_sstc_close_btn") {
    CloseWithResult<2>(msg);
    return;
  }
  FrameBase::OnClick(msg);
}

void MarketTcxkSstcFrame::SetStockName(const std::wstring& text) {
  if (stock_name_label_)
    stock_name_label_->SetText(text.c_str());
}

std::wstring MarketTcxkSstcFrame::stock_name() const {
  return stock_name_label_ ? stock_name_label_->GetText().str() : std::wstring();
}

// Rebuilds the list. |codes| is either null or at least as long as |names|, because both are read
// with the same index.
void MarketTcxkSstcFrame::Fill(const std::vector<std::wstring>& names,
                               const std::vector<std::wstring>* codes) {
  if (!theme_list_)
    return;
  theme_list_->RemoveAll();
  for (size_t i = 0; i < names.size(); ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kItemLayout, nullptr, nullptr, &m_pm);
    // Gives up instead of skipping: the same layout is used for each row, so the next one would
    // fail too.
    if (!row) {
      fw::log::LogError(L"[MarketTcxkSstcFrame] the row layout %s is missing.", kItemLayout);
      return;
    }
    DuiLib::CControlUI* num = m_pm.FindSubControlByName(row, L"num");
    DuiLib::CControlUI* name = m_pm.FindSubControlByName(row, L"name");
    if (num && name) {
      num->SetText(sysapi::FormatW(L"%d", static_cast<int>(i + 1)).c_str());
      name->SetText(names[i].c_str());
    }
    // The code becomes the row's user data, which HandOverRow later passes to the opener.
    if (codes)
      row->SetUserData((*codes)[i].c_str());
    row->OnEvent += DuiLib::MakeDelegate(this, &MarketTcxkSstcFrame::OnRowEvent);
    theme_list_->Add(row);
  }
  theme_list_->NeedUpdate();
}

void MarketTcxkSstcFrame::SetThemeList(const std::vector<std::wstring>& names) {
  Fill(names, nullptr);
}

void MarketTcxkSstcFrame::SetThemeBlocks(const std::vector<TcxkThemeBlock>& blocks) {
  // Kept apart from the rows, because a double-click hands over the complete records and not just
  // the clicked one.
  theme_blocks_ = blocks;
  std::vector<std::wstring> names;
  std::vector<std::wstring> codes;
  names.reserve(blocks.size());
  codes.reserve(blocks.size());
  // Names and codes are added in one pass, so index i means the same theme in both.
  for (const TcxkThemeBlock& b : blocks) {
    names.push_back(sysapi::GbkToWide(b.name));
    codes.push_back(sysapi::GbkToWide(b.code));
  }
  Fill(names, &codes);
}

bool MarketTcxkSstcFrame::OnRowEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  // The handler returns true for every event, so DuiLib goes on with its own handling. That
  // includes selecting the clicked row, which GetCurSel reads below.
  if (!event || event->Type != DuiLib::UIEVENT_DBLCLICK || !theme_list_)
    return true;
  HandOverRow(theme_list_->GetCurSel());
  return true;
}

bool MarketTcxkSstcFrame::HandOverRow(int row) {
  // GetCurSel gives -1 when nothing is selected, which the range test turns away. An opener that
  // was never set counts as expired.
  if (owner_.expired() || !theme_list_ || row < 0 || row >= theme_list_->GetCount())
    return false;
  DuiLib::CControlUI* item = theme_list_->GetItemAt(row);
  if (!item)
    return false;
  // The task owns the copy of the records and holds the opener weakly: the
  // pop-up and the opener may both be gone when it runs.
  auto run = [owner = owner_, code = item->GetUserData().str(), blocks = theme_blocks_]() mutable {
    // The lock keeps the opener alive during the call. The records are moved out of the closure,
    // which is why it is mutable and good for one run.
    if (std::shared_ptr<ITcxkThemeOpener> opener = owner.lock())
      opener->OnShowSingleStock(code, std::move(blocks));
  };
  // Posting lets the double-click's event handling finish before the opener runs. Without a loop
  // there is nothing to post to, so the call is made directly.
  if (async_task::MessageLoop* loop = async_task::MessageLoop::current()) {
    loop->PostTask(new async_task::FunctionTask(std::move(run)));
  } else {
    run();
  }
  return true;
}

// Number and name are joined by a space, as in "1 name". A missing cell counts as empty text, so
// the result still has one entry per row.
std::vector<std::wstring> MarketTcxkSstcFrame::RowTexts() const {
  std::vector<std::wstring> out;
  if (!theme_list_)
    return out;
  auto& pm = const_cast<DuiLib::CPaintManagerUI&>(m_pm);
  for (int i = 0; i < theme_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = theme_list_->GetItemAt(i);
    DuiLib::CControlUI* num = pm.FindSubControlByName(row, L"num");
    DuiLib::CControlUI* name = pm.FindSubControlByName(row, L"name");
    out.push_back((num ? num->GetText().str() : std::wstring()) + L" " +
                  (name ? name->GetText().str() : std::wstring()));
  }
  return out;
}

// Rows made by SetThemeList carry no code and give empty strings here.
std::vector<std::wstring> MarketTcxkSstcFrame::RowCodes() const {
  std::vector<std::wstring> out;
  if (!theme_list_)
    return out;
  for (int i = 0; i < theme_list_->GetCount(); ++i)
    out.push_back(theme_list_->GetItemAt(i)->GetUserData().str());
  return out;
}

// Goes from the stock to its block codes, from those to block records, and keeps the concept
// blocks. The result is empty when the block data is not available or the lookup fails.
std::vector<std::wstring> MarketTcxkSstcFrame::ThemeNamesOf(int16_t market,
                                                            const std::string& code) {
  std::vector<std::wstring> names;
  const data_center::BlockFileData* data = data_center::BlockFileData::GetInstance();
  std::vector<std::string> codes;
  if (!data || !data->GetBlocksByCode(market, code, &codes))
    return names;
  std::vector<data_center::BlockItem> blocks;
  data->GetBlksByBlkCodes(codes, &blocks);
  for (const data_center::BlockItem& b : blocks) {
    if (data->GetBlockType(b.code) == kConceptBlockKind)
      names.push_back(sysapi::GbkToWide(b.name));
  }
  return names;
}

void MarketTcxkSstcFrame::ShowStockThemesPopup(HWND parent,
                                               int16_t market,
                                               const std::string& code,
                                               const std::string& name) {
  MarketTcxkSstcFrame frame;
  if (!frame.CreateOver(parent)) {
    fw::log::LogError(L"[MarketTcxkSstcFrame] no window for the themes of %s.",
                      sysapi::GbkToWide(code).c_str());
    return;
  }
  // The label and list are known only after CreateOver, and ShowModal blocks, so the filling has
  // to happen between the two.
  frame.SetStockName(sysapi::GbkToWide(name));
  const std::vector<std::wstring> themes = ThemeNamesOf(market, code);
  frame.SetThemeList(themes);
  fw::log::LogInfo(L"[MarketTcxkSstcFrame] themes of market[%d] code[%s]: %d.",
                   static_cast<int>(market), sysapi::GbkToWide(code).c_str(),
                   static_cast<int>(themes.size()));
  frame.ShowModal();
}
