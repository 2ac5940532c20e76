/*
 * Fills the settings pages from the services, collects the user's edits in fields and writes them
 * back on confirmation. InitWindow copies the stored values into fields and options and requests
 * the quote lines. Click handlers change only fields or the visible page, and each confirm handler
 * applies its own page before CloseWith ends the window. The line answer travels from the web API
 * signal through ListAnswerHop to OnHqServerListCallBack, which adds the automatic entry and
 * leaves the other options to OnLineListNotify. One write needs no confirmation: a stored line
 * missing from the answer is replaced by the automatic one at once.
 */
#include "app/main/frame/system_setting_frame.h"

#include "app/webapi/signal_hubs.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/task.h"
#include "edition/edition.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

namespace {
// Private notification from OnHqServerListCallBack to OnLineListNotify; sender and receiver have
// to use the same name, or the fetched lines get no options.
constexpr LPCTSTR kLineListUpdate = _T("SystemSettingHqLineListUpdate");
}  // namespace

// Closing and cancelling share one handler on all pages, while each page has its own confirm
// handler, so confirming one page does not store edits made on another.
DUI_BEGIN_MESSAGE_MAP(SystemSettingFrame, DuiLib::WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, SystemSettingFrame::OnSelectChanged)
DUI_ON_CLICK_CTRNAME(_T("setclosebtn"), SystemSettingFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(_T("setautostart"), SystemSettingFrame::OnAutoStartClick)
DUI_ON_CLICK_CTRNAME(_T("setautologin"), SystemSettingFrame::OnAutoLoginClick)
DUI_ON_CLICK_CTRNAME(_T("setcancelbtn"), SystemSettingFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(_T("setconfirmbtn"), SystemSettingFrame::OnConfirmGeneral)
DUI_ON_CLICK_CTRNAME(_T("setCacheCancelbtn"), SystemSettingFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(_T("setCacheConfirmbtn"), SystemSettingFrame::OnConfirmCache)
DUI_ON_CLICK_CTRNAME(_T("hq_line_cancel_btn"), SystemSettingFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(_T("hq_line_confirm_btn"), SystemSettingFrame::OnConfirmHqLine)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, SystemSettingFrame::OnItemClick)
DUI_END_MESSAGE_MAP()

// Takes the web API's line-list answer (logic loop) to the UI loop.
class SystemSettingFrame::ListAnswerHop : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Reads the frame's alive_ while the frame is still being constructed, so alive_ has to stay
  // declared before answer_hop_ in the class.
  explicit ListAnswerHop(SystemSettingFrame* frame) : frame_(frame), alive_(frame->alive_) {
    data_wapi_signal::GetCommonSignals().sigGetHqServerList.connect(this, &ListAnswerHop::OnAnswer);
  }
  ~ListAnswerHop() override {
    data_wapi_signal::GetCommonSignals().sigGetHqServerList.disconnect(this);
  }

  // Runs on the logic loop, so it touches no control and no field of the frame; it only builds a
  // copy of the answer and posts it.
  void OnAnswer(int flag, const data_wapi_signal::GetHqServerListRsp& rsp) {
    HqServerListRsp answer;
    answer.isSuccess = flag != 0;
    // The signal is shared, so the request id goes along and lets the window tell its own answer
    // from one to another request.
    answer.serial = rsp.request.requestId;
    for (const data_wapi_signal::HqServerGroup& group : rsp.groups)
      answer.lines.emplace_back(group.groupKey, group.name);
    // Local copies let the task capture values instead of this: the hop may be gone by the time
    // the task runs.
    SystemSettingFrame* frame = frame_;
    std::weak_ptr<int> alive = alive_;
    data_center::AppLoops::PostToUi(
        new async_task::FunctionTask([frame, alive, flag, answer = std::move(answer)] {
          // The window is destroyed on the UI thread, where this task also runs, so it cannot
          // vanish between the check and the call.
          if (alive.lock())
            frame->OnHqServerListCallBack(flag, answer);
        }));
  }

 private:
  SystemSettingFrame* frame_;
  std::weak_ptr<int> alive_;
};

SystemSettingFrame::SystemSettingFrame(FrameServices* services)
    : services_(services), answer_hop_(std::make_unique<ListAnswerHop>(this)) {}

SystemSettingFrame::~SystemSettingFrame() {
  // The hop goes first so that it posts no further answers; dropping alive_ then turns the answers
  // already posted into no-ops.
  answer_hop_.reset();
  alive_.reset();
  disconnect_all();
}

// Null both when the skin has no control of that name and when the control is not an option, so
// callers test the result.
DuiLib::COptionUI* SystemSettingFrame::Option(LPCTSTR name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
}

void SystemSettingFrame::InitWindow() {
  DuiLib::CControlUI* list = m_pm.FindControl(_T("tileLayout_hq_line_list"));
  // Stays null when the skin lacks the list; the page then requests no lines and a list answer is
  // dropped.
  line_list_ =
      list ? static_cast<DuiLib::CContainerUI*>(list->GetInterface(_T("Container"))) : nullptr;
  if (line_list_)
    line_list_->OnNotify += DuiLib::MakeDelegate(this, &SystemSettingFrame::OnLineListNotify);

  // The field is set apart from the option, so it matches the stored setting even if the skin has
  // no such control.
  if (services_->GetAutoStart()) {
    if (auto* o = Option(_T("setautostart")))
      o->Selected(true, false);
    auto_start_ = true;
  }
  if (services_->GetAutoLogin()) {
    if (auto* o = Option(_T("setautologin")))
      o->Selected(true, false);
    auto_login_ = true;
  }
  // Any non-zero stored type becomes 1: a stored 3 preselects the exit option and is written back
  // as 1 on confirmation.
  if (services_->GetCloseAppType() != 0) {
    if (auto* o = Option(_T("setcloseAppbtn")))
      o->Selected(true, false);
    close_choice_ = 1;
  } else {
    if (auto* o = Option(_T("setminiappbtn")))
      o->Selected(true, false);
    close_choice_ = 0;
  }
  if (line_list_) {
    // The current key must be known before options are added, because AddLineOption selects the
    // option whose key equals it.
    hq_line_key_ = services_->CurrentHqLine().first;
    line_list_->RemoveAll();
    // The serial is kept for comparison with the answer, which reaches this thread only as a
    // posted task.
    hq_request_serial_ = services_->RequestHqServerList();
  }
}

void SystemSettingFrame::Notify(DuiLib::TNotifyUI& msg) {
  NotifyPump(msg);
}

void SystemSettingFrame::CloseWith(UINT result) {
  // Stored before Close so that result() still tells the opener how the window ended.
  result_ = result;
  fw::log::LogInfo("[SystemSettingFrame] closed with %u", result);
  Close(result);
}

void SystemSettingFrame::OnCloseClick(DuiLib::TNotifyUI&) {
  CloseWith(2);
}

// The page options are options of one group: a click selects one, which
// shows its page.
void SystemSettingFrame::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  DuiLib::CDuiString name = msg.pSender->GetName();
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(_T("Option")));
  if (name.CompareNoCase(_T("setcloseAppbtn")) == 0) {
    close_choice_ = 1;
  } else if (name.CompareNoCase(_T("setminiappbtn")) == 0) {
    // An option of another name counts only if it is now selected. A ticked setautostart also gets
    // here, but SelectPage knows no such page and changes nothing.
    close_choice_ = 0;
  } else if (option && option->IsSelected()) {
    SelectPage(name);
  }
}

// The option toggles after the click: the field takes the state it is
// about to have.
void SystemSettingFrame::OnAutoStartClick(DuiLib::TNotifyUI&) {
  auto* o = Option(_T("setautostart"));
  // Without the option in the skin the field itself is flipped, so each click still counts.
  auto_start_ = o ? !o->IsSelected() : !auto_start_;
}

void SystemSettingFrame::OnAutoLoginClick(DuiLib::TNotifyUI&) {
  auto* o = Option(_T("setautologin"));
  auto_login_ = o ? !o->IsSelected() : !auto_login_;
}

void SystemSettingFrame::OnItemClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender)
    SelectPage(msg.pSender->GetName());
}

bool SystemSettingFrame::SelectPage(const DuiLib::CDuiString& name) {
  DuiLib::CControlUI* c = m_pm.FindControl(_T("tab_switch"));
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))) : nullptr;
  if (!tab)
    return false;
  // The indexes follow the order of the tab's children in the skin file; reordering the pages
  // there means changing them here.
  if (name.CompareNoCase(_T("set_exit_login")) == 0)
    tab->SelectItem(0);
  else if (name.CompareNoCase(_T("set_clear_cache")) == 0)
    tab->SelectItem(1);
  else if (name.CompareNoCase(_T("hq_line_switch")) == 0)
    tab->SelectItem(2);
  else
    return false;
  return true;
}

LRESULT SystemSettingFrame::HandleCustomMessage(UINT msg,
                                                WPARAM wparam,
                                                LPARAM lparam,
                                                BOOL& handled) {
  if (msg != WM_PAINT)
    return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
  LRESULT result = 0;
  // The paint manager gets the message first and the default handler only if it declines. Painting
  // comes before LogLayout because the kit settles pending layout while painting, and earlier
  // positions could be stale.
  if (!m_pm.MessageHandler(msg, wparam, lparam, result))
    result = CWindowWnd::HandleMessage(msg, wparam, lparam);
  handled = TRUE;
  LogLayout();
  return result;
}

void SystemSettingFrame::LogLayout() {
  // Control positions are relative to the client area. With the origin at (100,200), a control at
  // [10,20,140,61] is logged as [110,220,240,261].
  POINT origin{0, 0};
  if (!m_hWnd || !::IsWindowVisible(m_hWnd) || !::ClientToScreen(m_hWnd, &origin))
    return;
  std::vector<std::wstring> lines;
  RECT window{};
  if (::GetWindowRect(m_hWnd, &window)) {
    lines.push_back(sysapi::FormatW(L"[SystemSettingFrame] window screen rect[%ld,%ld,%ld,%ld]",
                                    static_cast<long>(window.left), static_cast<long>(window.top),
                                    static_cast<long>(window.right),
                                    static_cast<long>(window.bottom)));
  }
  auto add = [&](const wchar_t* what, DuiLib::CControlUI* c) {
    // Missing, hidden or empty controls are left out, so showing another page changes the
    // collected text.
    if (!c || !c->IsVisible())
      return;
    const RECT& r = c->GetPos();
    if (r.right <= r.left || r.bottom <= r.top)
      return;
    lines.push_back(
        sysapi::FormatW(L"[SystemSettingFrame] %s[%s] screen rect[%ld,%ld,%ld,%ld]", what,
                        c->GetName().str().c_str(), static_cast<long>(r.left + origin.x),
                        static_cast<long>(r.top + origin.y), static_cast<long>(r.right + origin.x),
                        static_cast<long>(r.bottom + origin.y)));
  };
  for (const wchar_t* page : {L"set_exit_login", L"set_clear_cache", L"hq_line_switch"})
    add(L"page option", m_pm.FindControl(page));
  add(L"button", m_pm.FindControl(_T("hq_line_confirm_btn")));
  add(L"option", m_pm.FindControl(_T("setClearHtmlCache")));
  add(L"button", m_pm.FindControl(_T("setCacheConfirmbtn")));
  if (line_list_) {
    for (int i = 0; i < line_list_->GetCount(); ++i)
      add(L"line option", line_list_->GetItemAt(i));
  }
  std::wstring all;
  for (const std::wstring& line : lines)
    all += line + L"\n";
  // The whole text is compared with the last one logged, so repaints that move nothing add no
  // lines to the log.
  if (all == logged_layout_)
    return;
  logged_layout_ = all;
  for (const std::wstring& line : lines)
    fw::log::LogInfo(L"%s", line.c_str());
}

void SystemSettingFrame::OnConfirmGeneral(DuiLib::TNotifyUI&) {
  services_->SetCloseAppType(close_choice_);
  // The automatic-login choice lives in the user store beside the close
  // behaviour and is saved with it.
  services_->SetAutoLogin(auto_login_);
  // Both setters above have to run first, or this save would miss their values.
  services_->SaveUserData();
  services_->SetAutoStart(auto_start_);
  std::string program = program_path_;
  // Without a path from the opener the entry points to the edition's program in the bin folder of
  // the installation.
  if (program.empty())
    program = sysapi::JoinPath(sysapi::JoinPath(sysapi::InstallDir(), "bin"), edition::kExeName);
  services_->WriteAutoStartEntry(auto_start_, program);
  CloseWith(2);
}

void SystemSettingFrame::OnConfirmCache(DuiLib::TNotifyUI&) {
  auto* html = Option(_T("setClearHtmlCache"));
  auto* data = Option(_T("setClearDataCache"));
  bool clear_html = html && html->IsSelected();
  bool clear_data = data && data->IsSelected();
  // Nothing ticked means nothing to clear, so the window closes like a cancel, without asking for
  // a restart.
  if (!clear_html && !clear_data) {
    CloseWith(2);
    return;
  }
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  int r = services_->ShowMsgBox(m_hWnd, rm->GetText(_T("IDR_MSGBOX_CATION_STR")).str(), L"",
                                rm->GetText(_T("IDR_TEXT_RESTART_AND_CLEAR_CACHE")).str(), 1, 3);
  // Only answer 0 goes on; any other leaves the window open with both cache flags still false.
  if (r != 0)
    return;
  services_->SaveChartSettings();
  clear_browser_cache_ = clear_html;
  clear_data_cache_ = clear_data;
  CloseWith(1);
}

void SystemSettingFrame::OnConfirmHqLine(DuiLib::TNotifyUI&) {
  // Preset for the automatic entry, which the window adds itself and which therefore normally has
  // no match in lines_.
  HqLine chosen{kAutoLineKey, kAutoLineText};
  for (const HqLine& line : lines_) {
    if (line.first == hq_line_key_) {
      chosen = line;
      break;
    }
  }
  services_->SetCurrentHqLine(chosen);
  services_->SwitchHqServer(hq_line_key_);
  CloseWith(2);
}

void SystemSettingFrame::OnHqServerListCallBack(int result, const HqServerListRsp& rsp) {
  // Drops failed, outdated and empty answers, leaving the list as it was; success is read from the
  // answer, not from the result argument.
  if (!rsp.isSuccess || rsp.serial != hq_request_serial_ || rsp.lines.empty() || !line_list_)
    return;
  lines_ = rsp.lines;
  // Added first into the list emptied by InitWindow, so it is item 0, which the fallback below
  // selects.
  AddLineOption(HqLine{kAutoLineKey, kAutoLineText});
  bool known = hq_line_key_ == kAutoLineKey;
  for (const HqLine& line : lines_)
    known = known || line.first == hq_line_key_;
  // With stored key "L3" and fetched keys "L1" and "L2", the key becomes "Auto", its option is
  // selected, and the choice is stored and switched to immediately.
  if (!known) {
    fw::log::LogWarning(
        L"SystemSettingFrame::OnHqServerListCallBack | "
        L"【线路切换】当前线路%s未知，自动切换到“自动选择”",
        hq_line_key_.c_str());
    hq_line_key_ = kAutoLineKey;
    if (line_list_->GetCount() > 0) {
      if (auto* o =
              static_cast<DuiLib::COptionUI*>(line_list_->GetItemAt(0)->GetInterface(_T("Option"))))
        o->Selected(true, false);
    }
    services_->SetCurrentHqLine(HqLine{kAutoLineKey, kAutoLineText});
    services_->SwitchHqServer(kAutoLineKey);
  }
  // The last argument queues the notification, so the options are built after this call returns,
  // from lines_ and the key as corrected above.
  m_pm.SendNotify(line_list_, kLineListUpdate, 0, 0, true);
}

bool SystemSettingFrame::OnLineListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg->sType.CompareNoCase(kLineListUpdate) != 0)
    return true;
  for (const HqLine& line : lines_)
    AddLineOption(line);
  // One layout request after the loop covers all the new options.
  line_list_->NeedUpdate();
  return true;
}

void SystemSettingFrame::AddLineOption(const HqLine& line) {
  auto* option = new DuiLib::COptionUI;
  option->SetName(line.first.c_str());
  option->SetUserData(line.first.c_str());
  option->SetText(line.second.c_str());
  // The common group makes the line options exclusive: selecting one clears the others.
  option->SetAttribute(_T("group"), _T("system_setting_group_hq_line"));
  option->SetKeyboardEnabled(false);
  option->SetFixedWidth(130);
  option->SetFixedHeight(41);
  option->SetAttribute(_T("font"), _T("1500"));
  option->SetAttribute(_T("align"), _T("center"));
  option->SetAttribute(_T("textcolor"), _T("#ffcccccc"));
  option->SetAttribute(_T("hottextcolor"), _T("#ffea2827"));
  option->SetAttribute(_T("selectedtextcolor"), _T("#ffffffff"));
  option->SetAttribute(_T("disabledtextcolor"), _T("#ff999999"));
  option->SetAttribute(_T("normalimage"), _T("common/btn_10_1.png"));
  option->SetAttribute(_T("hotimage"), _T("common/btn_10_2.png"));
  option->SetAttribute(_T("selectedimage"), _T("common/btn_10_3.png"));
  // The handler outlives the line reference, so it needs its own copy of the key.
  std::wstring key = line.first;
  option->OnEvent += DuiLib::MakeDelegate(option, [this, key](void* p) {
    auto* event = static_cast<DuiLib::TEventUI*>(p);
    // Pressing the button already picks the line, but only in the field; OnConfirmHqLine applies
    // it.
    if (event->Type == DuiLib::UIEVENT_BUTTONDOWN) {
      hq_line_key_ = key;
      fw::log::LogInfo(L"[SystemSettingFrame] quote line %s chosen", key.c_str());
    }
    return true;
  });
  // The list owns the option from here. Selection comes afterwards, when the option belongs to the
  // window and its group can clear the others.
  line_list_->Add(option);
  if (key == hq_line_key_)
    option->Selected(true, false);
}
