/*
 * Shows one report page in a modal window. The constructor makes the window, and Show calls
 * Prepare to centre it, register the page's command and load the address before the modal run
 * starts. Without a web view the window still runs, just without a page.
 */
#include "app/browser/public_offering_frame.h"

#include "app/browser/internal/web_frame_util.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"

namespace {

constexpr DWORD kStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

}  // namespace

// The base class gets the layout and the web view's name first, as Create runs in the body.
PublicOfferingFrame::PublicOfferingFrame(HWND owner) : WebFrameBase(kLayout, L"cef_web", owner) {
  Create(owner, L"K线标记-公募变动", kStyle, WS_EX_LEFT);
}

std::wstring PublicOfferingFrame::PageUrl(const std::wstring& reportDate,
                                          const std::wstring& code) {
  miscutil::ParamBuilder params;
  params.SetParam(L"REPORTDATE", reportDate.c_str());
  params.SetParam(L"CODE", code.c_str());
  const std::wstring templ = browser_frames::SkinText(L"IDR_URL_PUBLIC_OFFERING_TAG_FRAME");
  return params.Build(templ.c_str());
}

void PublicOfferingFrame::Prepare(const std::wstring& reportDate, const std::wstring& code) {
  if (!has_window())
    return;
  CenterWindow();
  if (!FindWebView())
    return;
  // Registered before LoadPage, so that the page finds its receiver from the start.
  m_bJsRegistered =
      Register("click.id", L"[PublicOfferingFrame] JSONCMD_TYPE_CLICKID OnjsCallback 注册失败");
  // Must be set before LoadPage, which is given no address.
  page_url_ = PageUrl(reportDate, code);
  fw::log::LogInfo(L"[PublicOfferingFrame] report[%s] code[%s]", reportDate.c_str(), code.c_str());
  LoadPage();
}

UINT PublicOfferingFrame::Show(const std::wstring& reportDate, const std::wstring& code) {
  Prepare(reportDate, code);
  // Without a window there is nothing to run, and the result is 0.
  return has_window() ? ShowModal() : 0;
}

void PublicOfferingFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"close_btn")
    CloseWithResult<2>(msg);
}
