/*
 * Drives a search edit, a block menu and a settings dialog from one owner window, and prints where
 * each appears. The owner's 50 ms timer calls Tick, which moves step_ from 0 to 3. The search
 * pop-up is noticed when it shows rows, while the later moves wait for g_next, which the SIGUSR1
 * handler sets. During the modal dialog Tick stands still, and a second timer, reaching the owner
 * through g_owner, calls DialogTick to print, watch and close it. The store is loaded and indexed
 * before the owner is made, and has to outlive it.
 */
#include "tools/skin_viewer/popup_gallery.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/block_category_menu_frame.h"
#include "app/browser/edit_search_frame.h"
#include "app/charts/kline/kline_controls.h"
#include "app/charts/kline/zb_setting_frame.h"
#include "app/controls/search_edit_ui.h"
#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/py_name_mgr.h"
#include "app/store/tests/store_test_util.h"
#include "base/client_log_mgr.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/gtk/gtk_backend.h"

namespace skin_viewer {
namespace {

volatile std::sig_atomic_t g_next = 0;

void OnNext(int) {
  g_next = 1;
}

// Flushes after each line, since output to a pipe would otherwise sit in the buffer while the
// program waits for the next signal.
void PrintRect(const char* what, const RECT& rc) {
  std::printf("popup_gallery | %s rect[%ld,%ld,%ld,%ld]\n", what, static_cast<long>(rc.left),
              static_cast<long>(rc.top), static_cast<long>(rc.right), static_cast<long>(rc.bottom));
  std::fflush(stdout);
}

void PrintWindow(const char* what, HWND hwnd) {
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  PrintRect(what, rc);
}

// The screen rectangle of a control of the window |hwnd|.
RECT ScreenRect(HWND hwnd, DuiLib::CControlUI* control) {
  // GetPos is relative to the window, so both corners are moved by its client origin: with the
  // origin at (100, 50), a control at [20,44,212,72] comes out as [120,94,312,122].
  RECT rc = control->GetPos();
  POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  ::ClientToScreen(hwnd, &tl);
  ::ClientToScreen(hwnd, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

// Industry blocks the gallery adds when the store's fixture holds only a
// few, so that the menu shows a realistic spread of categories.
constexpr const wchar_t* kSampleBlocks[] = {
    L"保险",     L"白酒",     L"半导体",   L"电力", L"电子元件", L"房地产",   L"钢铁",
    L"港口",     L"光伏设备", L"化工原料", L"环保", L"家电",     L"建材",     L"军工",
    L"计算机",   L"旅游酒店", L"锂电池",   L"煤炭", L"农牧饲渔", L"汽车整车", L"软件开发",
    L"食品饮料", L"水泥",     L"通信设备", L"物流", L"文化传媒", L"稀土",     L"医疗器械",
    L"有色金属", L"中药",     L"证券",     L"造纸", L"风电设备", L"航空机场", L"教育"};

// The blocks of the store (with the samples when it holds fewer than 20)
// grouped by the first pinyin initial of their names, as the dragon-tiger
// filter groups them.
BlockCategoryMenuFrame::Categories GroupByInitial(data_center::BlockFileData* blocks) {
  std::vector<data_center::BlockItem> items;
  blocks->GetBlks(std::vector<std::string>{"HYBK", "CONCEPT", "DYBK"}, &items);
  // Taken before the samples are added: with 3 stored blocks the line below reports 38 blocks, 3
  // of them of the store.
  const size_t stored = items.size();
  if (items.size() < 20) {
    int code = 881100;
    // The 35 samples get the codes 881100 to 881134. Their names are turned into GBK because the
    // grouping below reads every item's name as GBK.
    for (const wchar_t* name : kSampleBlocks)
      items.push_back({std::to_string(code++), sysapi::WideToGbk(name)});
  }
  std::printf("popup_gallery | %zu blocks (%zu of the store)\n", items.size(), stored);
  BlockCategoryMenuFrame::Categories out;
  for (const data_center::BlockItem& item : items) {
    const std::wstring initials =
        PyNameMgr::GetInstance()->GetPyName(sysapi::GbkToWide(item.name).c_str(), false);
    // A name without initials belongs to no group and would make the empty string a key. So the
    // menu can hold fewer blocks than the count printed above.
    if (initials.empty())
      continue;
    out[initials.substr(0, 1)].emplace_back(item.code, item.name);
  }
  return out;
}

class PopupOwner : public DuiLib::WindowImplBase {
 public:
  explicit PopupOwner(data_center::BlockFileData* blocks) : blocks_(blocks) {}

  void InitWindow() override {
    DuiLib::CControlUI* search = m_pm.FindControl(L"gallery_search");
    // GetInterface asks the control whether it is a search edit, so edit_ stays null if the
    // control is missing or of another kind.
    edit_ = search ? static_cast<CSearchEditUI*>(search->GetInterface(L"SearchEdit")) : nullptr;
    block_btn_ = m_pm.FindControl(L"gallery_block_btn");
    // The filter belongs to the pop-up and not to the edit, so the frame has to be opened first.
    if (edit_ && edit_->OpenSearchFrame(&m_pm, nullptr)) {
      if (EditSearchFrame* frame = EditSearchFrame::Of(edit_))
        frame->set_filter(EditSearchFrame::kASharesAndIndices);
    }
    if (block_btn_)
      block_btn_->OnNotify += DuiLib::MakeDelegate(this, &PopupOwner::OnBlockChosen);
    ::SetTimer(m_hWnd, kTickTimer, 50, nullptr);
  }
  void OnFinalMessage(HWND hwnd) override {
    WindowImplBase::OnFinalMessage(hwnd);
    ::PostQuitMessage(0);
  }
  void PrintPlaces() {
    m_pm.UpdateLayout();
    if (edit_)
      PrintRect("control[gallery_search]", ScreenRect(m_hWnd, edit_));
    if (block_btn_)
      PrintRect("control[gallery_block_btn]", ScreenRect(m_hWnd, block_btn_));
  }
  // Ticks inside the dialog's modal loop.
  void DialogTick() {
    // The timer can fire before the dialog has a visible window, or when it has already closed;
    // there is nothing to print or close then.
    if (!dialog_ || !dialog_->GetHWND() || !::IsWindowVisible(dialog_->GetHWND()))
      return;
    DuiLib::CPaintManagerUI* pm = dialog_->GetPaintManager();
    if (!dialog_printed_) {
      dialog_printed_ = true;
      pm->UpdateLayout();
      PrintWindow("shown zb_setting", dialog_->GetHWND());
      for (const wchar_t* name : {L"edit_period", L"ok_btn", L"op_days_x"}) {
        if (DuiLib::CControlUI* c = pm->FindControl(name))
          PrintRect(("control[" + sysapi::WideToUtf8(name) + "]").c_str(),
                    ScreenRect(dialog_->GetHWND(), c));
      }
    }
    if (!error_printed_ && dialog_->ErrorShown()) {
      error_printed_ = true;
      std::printf("popup_gallery | zb_setting error shown\n");
      std::fflush(stdout);
    }
    if (g_next) {
      // The close message is posted, so the dialog's own loop handles it and ShowModal in Tick can
      // return with its result.
      g_next = 0;
      ::PostMessageW(dialog_->GetHWND(), WM_CLOSE, 0, 0);
    }
  }
  bool in_dialog() const { return step_ == 3; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"1280,800\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" "
           L"default=\"true\"/>"
           L"<Font id=\"1\" name=\"微软雅黑\" size=\"14\" bold=\"true\"/>"
           L"<VerticalLayout bkcolor=\"#FF101216\">"
           L"<Label text=\"弹出窗口一览\" font=\"1\" height=\"44\" textcolor=\"#FFEDEFF2\" "
           L"padding=\"20,0,0,0\"/>"
           L"<HorizontalLayout height=\"28\" inset=\"20,0,0,0\" childpadding=\"10\">"
           L"<Label text=\"证券搜索\" width=\"60\" textcolor=\"#FFBCBFC4\"/>"
           L"<SearchEdit name=\"gallery_search\" width=\"192\" bkcolor=\"#FF0F1114\" "
           L"textcolor=\"#FFEDEFF2\" bordercolor=\"#FF3C4149\" focusbordercolor=\"#FF2C7EFF\" "
           L"bordersize=\"1\" textpadding=\"6,0,6,0\" tipvalue=\"代码/名称/拼音\" "
           L"tipvaluecolor=\"#FF5E636B\"/>"
           L"<Control width=\"40\"/>"
           L"<Label text=\"板块筛选\" width=\"60\" textcolor=\"#FFBCBFC4\"/>"
           L"<Button name=\"gallery_block_btn\" text=\"选择板块 ▼\" width=\"120\" "
           L"bkcolor=\"#FF1E2228\" hotbkcolor=\"#FF2A2E35\" textcolor=\"#FFEDEFF2\" "
           L"bordercolor=\"#FF3C4149\" bordersize=\"1\"/>"
           L"</HorizontalLayout><Control/></VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"PopupGalleryWindow"; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override {
    if (msg == WM_TIMER && wparam == kTickTimer) {
      handled = TRUE;
      Tick();
      return 0;
    }
    return WindowImplBase::HandleCustomMessage(msg, wparam, lparam, handled);
  }

 private:
  static constexpr UINT_PTR kTickTimer = 0x5173;

  bool OnBlockChosen(void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    // The type is tested before the cast, because wParam is read as a pointer to a string for
    // kChosenNotify alone. Other notifications of the button are passed over.
    if (msg->sType != BlockCategoryMenuFrame::kChosenNotify)
      return true;
    const std::wstring code = *reinterpret_cast<const std::wstring*>(msg->wParam);
    std::printf("popup_gallery | block chosen[%s]\n", sysapi::WideToUtf8(code).c_str());
    std::fflush(stdout);
    return true;
  }

  void Tick() {
    if (step_ == 0) {
      // Needs no signal: typing brings the rows up, and the first tick that finds the result list
      // filled moves to step 1, so the line is printed once.
      EditSearchFrame* frame = EditSearchFrame::Of(edit_);
      if (frame && frame->IsVisible() && frame->current_list() &&
          frame->current_list() == frame->result_list() && frame->current_list()->GetCount() > 0) {
        RECT rc{};
        ::GetWindowRect(frame->GetHWND(), &rc);
        std::printf("popup_gallery | shown search rect[%ld,%ld,%ld,%ld] rows[%d]\n",
                    static_cast<long>(rc.left), static_cast<long>(rc.top),
                    static_cast<long>(rc.right), static_cast<long>(rc.bottom),
                    frame->current_list()->GetCount());
        std::fflush(stdout);
        step_ = 1;
      }
    }
    // At step 3 the flag is left set for DialogTick, which closes the dialog with it.
    if (step_ == 3 || !g_next)
      return;
    g_next = 0;
    // A signal at step 0 goes on as well, so the search need not have shown rows.
    if (step_ <= 1) {
      if (edit_)
        edit_->FrameHide();
      menu_ = std::make_unique<BlockCategoryMenuFrame>(m_hWnd, block_btn_);
      menu_->SetCategories(GroupByInitial(blocks_));
      const RECT btn = ScreenRect(m_hWnd, block_btn_);
      // By the skin's sizes, before any scaling, the button ends 44 + 28 = 72 down the window, so
      // the menu starts at 74, leaving a gap of 2.
      menu_->ShowAt(btn.left, btn.bottom + 2);
      DuiLib::CPaintManagerUI* pm = menu_->GetPaintManager();
      pm->UpdateLayout();
      std::printf("popup_gallery | block menu of %d categories, width %d, %d columns\n",
                  static_cast<int>(menu_->categories().size()), menu_->width(), menu_->columns());
      PrintWindow("shown block_menu", menu_->GetHWND());
      if (DuiLib::CControlUI* first = pm->FindControl(L"block_name_btn"))
        PrintRect("block button", ScreenRect(menu_->GetHWND(), first));
      step_ = 2;
    } else if (step_ == 2) {
      if (menu_)
        menu_->Hide();
      // Set before ShowModal, which does not return until the dialog is done: it stops Tick and
      // lets DialogTimer act through in_dialog.
      step_ = 3;
      dialog_ = std::make_unique<kline::ZBSettingFrame>(kline::MFSettingStart(L"主力资金", 7, 0));
      // As the K-line chart opens it (CKLineChartPanelUI::ShowMFSetting).
      if (dialog_->Create(
              m_hWnd, _T("指标设置"),
              WS_POPUPWINDOW | WS_DLGFRAME | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
              0, kline::ZBSettingFrame::kWidth, kline::ZBSettingFrame::kHeight) != nullptr) {
        dialog_->CenterWindow();
        const UINT result = dialog_->ShowModal();
        std::printf("popup_gallery | zb_setting result[%u] days[%d]\n", result,
                    dialog_->periodDays);
        std::fflush(stdout);
      }
      // Both go while the window they were opened over still exists. Destroying that window then
      // posts the quit message and ends the program's loop.
      dialog_.reset();
      menu_.reset();
      ::DestroyWindow(m_hWnd);
    }
  }

  data_center::BlockFileData* blocks_;
  CSearchEditUI* edit_ = nullptr;            // Owned by the layout.
  DuiLib::CControlUI* block_btn_ = nullptr;  // Owned by the layout.
  std::unique_ptr<BlockCategoryMenuFrame> menu_;
  std::unique_ptr<kline::ZBSettingFrame> dialog_;
  bool dialog_printed_ = false;
  bool error_printed_ = false;
  int step_ = 0;
};

PopupOwner* g_owner = nullptr;

// A timer without a window is dispatched by whichever loop of the thread is running, the dialog's
// modal one included.
void DialogTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_owner && g_owner->in_dialog())
    g_owner->DialogTick();
}

}  // namespace

int RunPopupGallery(const char* log_path, const char* fixture) {
  if (winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled) {
    std::fprintf(stderr, "popup_gallery | no display\n");
    return 77;
  }
  std::unique_ptr<fw::log::ClientLogMgr> log = fw::log::ClientLogMgr::Create({"info"});
  log->Init(sysapi::Utf8ToWide(log_path), 1 << 20, 1);
  std::signal(SIGUSR1, OnNext);
  data_center::StoreDirs dirs(fixture);
  // Declared before the owner, so it is destroyed after it; the owner keeps a pointer to its
  // blocks.
  data_center::LoadedStore store(dirs);
  // The keyboard wizard's index over the fixture's securities.
  store.engine.SetSearchIndexHandler(KeyBoardSearchMgr::GetInstance());
  store.engine.BuildKeySearchIndex();
  std::printf("popup_gallery | %zu securities indexed\n",
              KeyBoardSearchMgr::GetInstance()->indexed_count());
  PopupOwner owner(&store.blocks);
  g_owner = &owner;
  if (!owner.Create(nullptr, L"popup_gallery", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1280, 800)) {
    std::fprintf(stderr, "popup_gallery | cannot open the window\n");
    return 1;
  }
  owner.PrintPlaces();
  ::SetTimer(nullptr, 0, 50, &DialogTimer);
  std::printf("popup_gallery | ready\n");
  std::fflush(stdout);
  DuiLib::CPaintManagerUI::MessageLoop();
  g_owner = nullptr;
  // Detached before the instance is destroyed, so the engine is not left with a pointer to it.
  store.engine.SetSearchIndexHandler(nullptr);
  KeyBoardSearchMgr::DestroyInstance();
  return 0;
}

}  // namespace skin_viewer
