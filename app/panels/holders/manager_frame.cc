/*
 * Fills a modal window with one page of records at a time. SetData must run first, since the
 * request is built from the values it stores; ShowCentered then asks for page 1 and enters the
 * modal loop. OnExecListRsp receives the answer through a shared signal, updates the pager and
 * hands the grid a fresh model. The pager buttons lead back into RequestPage with the page numbers
 * the last answer carried. Control pointers are looked up once in InitWindow and may be null, so
 * their uses test them first.
 */
#include "app/panels/holders/manager_frame.h"

#include <cwctype>

#include "app/controls/ccontrol_menu.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/holders/grid_model_exec_stock.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/time_format.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/container_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr DWORD kStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// Compares the sender's name without regard to case, so the letter case used in the skin does not
// matter. A notification with no sender matches nothing.
bool SameName(const DuiLib::TNotifyUI& msg, const wchar_t* name) {
  if (!msg.pSender)
    return false;
  std::wstring a = msg.pSender->GetName().GetData();
  std::wstring b = name;
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i]))
      return false;
  }
  return true;
}

}  // namespace

ManagerFrame::ManagerFrame(HWND owner) {
  Create(owner, L"ManagerFrame", kStyle, WS_EX_LEFT, 0, 0, kWidth, kHeight);
}

// The slot is bound to this object, so it is dropped before the frame goes; a late answer then
// finds no receiver.
ManagerFrame::~ManagerFrame() {
  data_wapi_signal::GetCommonSignals().sigGetExecList.disconnect(this);
}

DuiLib::CDuiString ManagerFrame::GetSkinFile() {
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\kline_manager_frame.xml";
}

// Makes the application's own grid for the skin element of that class and leaves the rest to the
// base. A null class name also goes to the base, as a wstring cannot be built from null.
DuiLib::CControlUI* ManagerFrame::CreateControl(LPCTSTR pstrClass) {
  if (pstrClass && std::wstring(pstrClass) == L"CGridCtrlUI")
    return CGridCtrlUI::Create();
  return FrameBase::CreateControl(pstrClass);
}

void ManagerFrame::InitWindow() {
  m_pTitle = m_pm.FindControl(L"wndtitle");
  m_pGrid = dynamic_cast<CGridCtrlUI*>(m_pm.FindControl(L"grid_manager"));
  m_pDateLabel = m_pm.FindControl(L"lblDate");
  m_pTypeLabel = m_pm.FindControl(L"lblType");
  m_pPageLayout = m_pm.FindControl(L"pageinfolayout");
  auto* box = m_pPageLayout
                  ? static_cast<DuiLib::CContainerUI*>(m_pPageLayout->GetInterface(L"Container"))
                  : nullptr;
  // The page controls are sought inside their layout when it is a container, and in the whole
  // window otherwise.
  auto find = [this, box](const wchar_t* name) {
    return box ? box->FindSubControl(name) : m_pm.FindControl(name);
  };
  m_pPageLabel = find(L"page_info_label");
  m_pPageUpBtn = find(L"page_up_btn");
  m_pPageDownBtn = find(L"page_down_btn");
  if (m_pGrid)
    m_pGrid->SetEmptyTips(L"暂无数据");
  data_wapi_signal::GetCommonSignals().sigGetExecList.connect(this, &ManagerFrame::OnExecListRsp);
}

std::wstring ManagerFrame::Text(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? c->GetText().GetData() : std::wstring();
}

bool ManagerFrame::Enabled(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c && c->IsEnabled();
}

bool ManagerFrame::Visible(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c && c->IsVisible();
}

void ManagerFrame::SetData(int statType, int deadline, const std::wstring& code) {
  m_nStatType = statType;
  m_nDeadline = deadline;
  m_strCode = code;
  // A type other than 2 or 3 leaves the title as it was, while the table label says the type is
  // unknown.
  const wchar_t* title = statType == 2 ? L"高管增仓" : statType == 3 ? L"高管减仓" : nullptr;
  if (m_pTitle && title)
    m_pTitle->SetText(title);
  if (m_pTypeLabel) {
    m_pTypeLabel->SetText(statType == 2   ? L"历年高管增仓变动表"
                          : statType == 3 ? L"历年高管减仓变动表"
                                          : L"未知类型");
  }
  if (m_pDateLabel)
    m_pDateLabel->SetText(miscutil::FormatDateYmd(deadline).c_str());
}

// The FULLSCREEN metrics give the client area of a full-screen window on the primary monitor: a
// width of 1920 puts the left edge at (1920 - 880) / 2 = 520.
UINT ManagerFrame::ShowCentered() {
  ::SetWindowPos(m_hWnd, nullptr, (::GetSystemMetrics(SM_CXFULLSCREEN) - kWidth) / 2,
                 (::GetSystemMetrics(SM_CYFULLSCREEN) - kHeight) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
  RequestPage(1);
  const UINT result = ShowModal();
  fw::log::LogInfo(L"[ManagerFrame] type[%d] code[%s] closed", m_nStatType, m_strCode.c_str());
  return result;
}

void ManagerFrame::RequestPage(int pageNo) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeKLineExecListRequest(
      m_strCode, sysapi::FormatW(L"%d", m_nDeadline), pageNo, m_nStatType);
  // Stored before the request goes out, so that even an immediate answer is recognised;
  // overwriting the former id is what makes an older answer stale.
  m_llReqId = request.requestId;
  wapi->GetExecList(request);
}

void ManagerFrame::OnExecListRsp(int ok, const data_wapi_signal::GetExecListRsp& rsp) {
  if (m_llReqId == 0 || rsp.request.requestId != m_llReqId)
    return;
  if (ok == 0) {
    // The grid keeps its empty tips.
    fw::log::LogWarning(L"[ManagerFrame] type[%d] code[%s] request failed", m_nStatType,
                        m_strCode.c_str());
    return;
  }
  // With no pages the pager is hidden and m_pageInfo keeps its old values, but the grid below
  // still gets the answer's records.
  if (rsp.page.pages < 1) {
    if (m_pPageLayout)
      m_pPageLayout->SetVisible(false);
  } else {
    m_pageInfo = rsp.page;
    if (m_pPageLayout)
      m_pPageLayout->SetVisible(true);
    if (m_pPageLabel) {
      m_pPageLabel->SetText(
          sysapi::FormatW(L"第%d/%d页", m_pageInfo.pageNum, m_pageInfo.pages).c_str());
    }
    if (m_pPageUpBtn)
      m_pPageUpBtn->SetEnabled(m_pageInfo.hasPreviousPage);
    if (m_pPageDownBtn)
      m_pPageDownBtn->SetEnabled(m_pageInfo.hasNextPage);
  }
  if (!m_pGrid)
    return;
  // An unknown type makes no model, and the grid then keeps what it had.
  holders::GridModelExecPositionChg* model = nullptr;
  if (m_nStatType == 2)
    model = new holders::GridModelExecAddPositionChg;
  else if (m_nStatType == 3)
    model = new holders::GridModelExecDecPositionChg;
  if (!model)
    return;
  // The callback holds this frame, so the model must not call it once the frame is gone.
  model->right_click = [this](int row, int col, const std::wstring& text, POINT pt) {
    OnGridRClick(row, col, text, pt);
  };
  model->SetRecords(rsp.items);
  m_pGrid->SetDataModel(model, 1);
  // Where its close button is, for a click from outside.
  RECT close{0, 0, 0, 0};
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"closebtn"))
    close = c->GetPos();
  POINT tl{close.left, close.top}, br{close.right, close.bottom};
  ::ClientToScreen(m_hWnd, &tl);
  ::ClientToScreen(m_hWnd, &br);
  fw::log::LogInfo(
      L"[ManagerFrame] type[%d] code[%s] page[%d/%d] rows[%d] closebtn[%ld,%ld,%ld,%ld]",
      m_nStatType, m_strCode.c_str(), rsp.page.pageNum, rsp.page.pages,
      static_cast<int>(rsp.items.size()), tl.x, tl.y, br.x, br.y);
}

void ManagerFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (SameName(msg, L"page_up_btn")) {
    if (m_pageInfo.hasPreviousPage)
      RequestPage(m_pageInfo.prePage);
    return;
  }
  if (SameName(msg, L"page_down_btn")) {
    if (m_pageInfo.hasNextPage)
      RequestPage(m_pageInfo.nextPage);
    return;
  }
  FrameBase::OnClick(msg);  // "closebtn" closes the frame.
}

void ManagerFrame::OnGridRClick(int, int, const std::wstring& text, POINT pt) {
  // Kept in a member because the menu reports its click later, through OnCopyMenuNotify.
  m_strCopyText = text;
  if (!m_pGrid || !m_pGrid->GetManager())
    return;
  ::ClientToScreen(m_pGrid->GetManager()->GetPaintWindow(), &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &ManagerFrame::OnCopyMenuNotify);
  menu->Init(nullptr, L"menu_layout/menu_common_copy.xml", pt, m_pGrid->GetManager(), nullptr,
             CCControlMenu::kChartAlignment);
  fw::log::LogInfo(L"[ManagerFrame] copy menu shown at [%ld,%ld]", pt.x, pt.y);
}

bool ManagerFrame::OnCopyMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // A click on any item copies; which item it was is not looked at.
  if (msg && msg->pSender && msg->sType == DUI_MSGTYPE_ITEMCLICK)
    desktop::SetClipboardText(sysapi::WideToUtf8(m_strCopyText));
  return true;
}
