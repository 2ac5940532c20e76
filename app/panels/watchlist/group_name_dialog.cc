/*
 * Runs one add or rename exchange for a watchlist group behind a modal window. Submit checks the
 * typed name, builds a form request, remembers its id in pending_id_ and starts a timer before
 * handing the request to sender_. The answer comes back through a signal, is kept in last_ and is
 * posted to the window, so that HandleAnswer runs in the dialog's own message loop. pending_id_ is
 * 0 whenever no request waits, which is how late answers and stale timer messages are told apart.
 * Show turns the outcome into a Result for the caller.
 */
#include "app/panels/watchlist/group_name_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

// Reads the waiting time in milliseconds from the environment. strtol takes the leading digits, so
// "1500" gives 1.5 s, while "abc" gives 0 and, like "0" or a negative number, falls back to 30 s.
std::chrono::milliseconds DefaultTimeout() {
  if (const char* v = std::getenv("VSKA_ZXG_GROUP_ANSWER_TIMEOUT_MS"); v && *v) {
    const long ms = std::strtol(v, nullptr, 10);
    if (ms > 0)
      return std::chrono::milliseconds(ms);
  }
  return std::chrono::seconds(30);
}

std::wstring Enc(const std::wstring& text) {
  return sysapi::Utf8ToWide(miscutil::UrlEncodeA(sysapi::WideToUtf8(text)));
}

}  // namespace

GroupName::GroupName(HWND owner, bool add_mode, int group_id)
    : owner_(owner), add_mode_(add_mode), group_id_(group_id), timeout_(DefaultTimeout()) {
  data_wapi_signal::GetZxgSignals().sigEditZxgGroup.connect(this, &GroupName::OnEditZxgGroupRsp);
  sender_ = [](const HttpRequestZxgGroupInfo& r) { DataWapi::GetInstance()->EditZxgGroup(r); };
}

GroupName::~GroupName() {
  disconnect_all();
}

DuiLib::CDuiString GroupName::GetSkinFile() {
  return DuiLib::CResourceManager::GetInstance()->GetXmlPath(L"IDR_MINE_GROUP_FRAME_XML");
}

bool GroupName::CreateDialogWindow() {
  if (m_hWnd)
    return true;
  if (!Create(owner_, L"自选股分组", WS_VISIBLE | WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
              0, 0, 190, 100))
    return false;
  return m_hWnd != nullptr;
}

void GroupName::InitWindow() {
  name_edit_ = static_cast<DuiLib::CEditUI*>(m_pm.FindControl(L"groupnameedit"));
  ok_button_ = m_pm.FindControl(L"okbtn");
  tip_label_ = static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(L"tip_label"));
  if (name_edit_)
    name_edit_->SetText(initial_name_.empty() ? L"自选" : initial_name_.c_str());
}

// Called before the window exists, the name only waits in initial_name_ until InitWindow puts it
// in the edit; a later call changes both.
void GroupName::SetName(const std::wstring& name) {
  initial_name_ = name;
  if (name_edit_)
    name_edit_->SetText(name.c_str());
}

GroupName::Result GroupName::Show() {
  Result r;
  if (!CreateDialogWindow())
    return r;
  CenterWindow();
  RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  fw::log::LogInfoForce(L"[GroupName] %s dialog shown, screen rect[%d,%d,%d,%d].",
                        add_mode_ ? L"add" : L"rename", static_cast<int>(rc.left),
                        static_cast<int>(rc.top), static_cast<int>(rc.right),
                        static_cast<int>(rc.bottom));
  r.code = static_cast<int>(ShowModal());
  // Any way of closing that does not yield 1 counts as a cancel, so callers have a single success
  // code to test for.
  if (r.code != 1)
    r.code = 2;
  r.name = name_edit_ ? name_edit_->GetText().str() : L"";
  r.server_id = new_server_id_;
  r.limit = limit_;
  return r;
}

std::wstring GroupName::BuildBody(const std::string& gbk_name, bool add_mode, int group_id) {
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  // The token is URL-encoded like the name: it may carry "+", "/" or "=".
  std::wstring body = L"clientCentralToken=" + Enc(account.centralToken);
  body += L"&groupName=" +
          sysapi::Utf8ToWide(AUtil::UrlEncode(sysapi::WideToUtf8(sysapi::GbkToWide(gbk_name))));
  body += L"&defaultGroup=1";
  if (!add_mode) {
    const auto& ids = ZxgMgrCenter::GetInstance()->server_group_ids;
    auto it = ids.find(group_id);
    // A group with no entry in server_group_ids is sent with an empty groupId.
    body += L"&groupId=" + (it == ids.end() ? std::wstring() : sysapi::Utf8ToWide(it->second));
  }
  body += L"&productId=" + std::to_wstring(account.productId) + L" &clientVersion=" +
          miscutil::GetProductVersion() + L" & checkCode=" + std::to_wstring(edition::kEditionCode);
  return body;
}

std::wstring GroupName::tip() const {
  return tip_label_ ? tip_label_->GetText().str() : L"";
}

bool GroupName::controls_enabled() const {
  return ok_button_ && ok_button_->IsEnabled() && name_edit_ && name_edit_->IsEnabled();
}

void GroupName::SetTip(const std::wstring& text) {
  if (tip_label_)
    tip_label_->SetText(text.c_str());
}

void GroupName::EnableControls(bool on) {
  DuiLib::CControlUI* close = m_pm.FindControl(L"closebtn");
  DuiLib::CControlUI* cancel = m_pm.FindControl(L"cancelbtn");
  // Cancel is looked up but never disabled, so the user can still leave while an answer is
  // awaited. With one of the four controls missing nothing is changed.
  if (!ok_button_ || !name_edit_ || !close || !cancel)
    return;
  ok_button_->SetEnabled(on);
  name_edit_->SetEnabled(on);
  close->SetEnabled(on);
}

void GroupName::Submit() {
  if (!name_edit_)
    return;
  const std::string gbk = sysapi::WideToGbk(name_edit_->GetText().str());
  if (!tip_label_)
    return;
  std::string stripped = gbk;
  // Spaces are taken out of a copy just to see whether anything is left: a name of two spaces is
  // refused, but " A B " is sent with its spaces. Searching the GBK bytes works because the second
  // byte of a GBK character is never 0x20.
  stripped.erase(std::remove(stripped.begin(), stripped.end(), ' '), stripped.end());
  if (stripped.empty()) {
    SetTip(L"*请输入分组名称");
    return;
  }
  fw::log::LogInfo(L"[GroupName] submit name[%s]", name_edit_->GetText().str().c_str());
  limit_ = false;
  EnableControls(false);
  SetTip(add_mode_ ? L"添加中..." : L"修改中...");
  HttpRequestZxgGroupInfo request;
  static_cast<HttpRequestInfo&>(request) = DataWapi::GetInstance()->NewRequest(
      L"IDR_URL_EDIT_ZXG_GROUP", nullptr, false, BuildBody(gbk, add_mode_, group_id_));
  request.isNew = add_mode_;
  request.text1 = "1";
  request.text2 = gbk;
  // Set before sender_ runs, because OnEditZxgGroupRsp drops an answer whose id is not the one
  // stored here.
  pending_id_ = request.requestId;
  // A lost answer would leave the dialog disabled for good.
  if (m_hWnd)
    ::SetTimer(m_hWnd, kTimeoutTimer, static_cast<UINT>(timeout_.count()), nullptr);
  sender_(request);
}

void GroupName::OnEditZxgGroupRsp(int success, data_wapi_signal::EditZxgGroupRsp& rsp) {
  if (rsp.request.requestId != pending_id_ || pending_id_ == 0)
    return;
  last_ = rsp;
  // Without a window there is no loop to post to, so the answer is then handled inside this call.
  if (m_hWnd)
    ::PostMessage(m_hWnd, kAnswerMessage, success ? 1 : 0, 0);
  else
    HandleAnswer(success != 0);
}

// Ends the wait and then sorts the answer. Even on success the service can refuse through
// errorText: a duplicate name or an unknown error keeps the dialog open for another try, and only
// an empty errorText closes it with 1. A failed call is judged by statusText instead.
void GroupName::HandleAnswer(bool success) {
  if (m_hWnd)
    ::KillTimer(m_hWnd, kTimeoutTimer);
  pending_id_ = 0;
  EnableControls(true);
  const std::string& error = last_.errorText;
  if (success) {
    if (add_mode_) {
      if (error == "400002") {
        SetTip(L"*自选股分组有重名");
        return;
      }
      if (error == "400001") {
        // The limit travels in Show's Result, so the caller can explain it once the dialog is
        // gone.
        limit_ = true;
        Close(2);
        return;
      }
      if (!error.empty()) {
        SetTip(L"*添加失败，请重试");
        return;
      }
      new_server_id_ = last_.newGroupId;
    } else if (!error.empty()) {
      SetTip(error == "400002" ? L"*自选股分组有重名" : L"*修改失败，请重试");
      return;
    }
    SetTip(L"");
    Close(1);
    return;
  }
  if (last_.statusText == L"400009")
    SetTip(L"*系统繁忙,请稍后重试");
  else
    SetTip(add_mode_ ? L"*添加失败，请重试" : L"*修改失败，请重试");
}

void GroupName::OnAnswerTimeout() {
  if (m_hWnd)
    ::KillTimer(m_hWnd, kTimeoutTimer);
  // KillTimer does not take back a WM_TIMER that is already queued, so this can still run after
  // the answer was handled.
  if (pending_id_ == 0)
    return;
  fw::log::LogWarning(L"[GroupName] 分组名称请求[%lld]无应答", static_cast<long long>(pending_id_));
  pending_id_ = 0;  // A late answer is not taken any more.
  EnableControls(true);
  SetTip(add_mode_ ? L"*添加失败，请重试" : L"*修改失败，请重试");
}

LRESULT GroupName::HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  if (msg == kAnswerMessage) {
    handled = TRUE;
    HandleAnswer(wparam != 0);
    return 0;
  }
  if (msg == WM_TIMER && wparam == kTimeoutTimer) {
    handled = TRUE;
    OnAnswerTimeout();
    return 0;
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

void GroupName::OnTextChanged() {
  if (ok_button_ && name_edit_ && tip_label_)
    SetTip(L"");
}

void GroupName::Notify(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : L"";
  if (msg.sType == L"click" && name == L"okbtn") {
    Submit();
    return;
  }
  if (msg.sType == L"click" && (name == L"cancelbtn" || name == L"closebtn")) {
    Close(2);
    return;
  }
  if (msg.sType == L"return" && name == L"groupnameedit") {
    Submit();
    return;
  }
  if (msg.sType == L"textchanged") {
    OnTextChanged();
    return;
  }
  FrameBase::Notify(msg);
}
