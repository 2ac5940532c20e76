// The main program, built once per edition (VSKAControl, VSKATrial): the one
// place where the modules are put together. The edition's data folder word
// is set before any folder is used; before anything else runs, the main
// window gets the factory of the real main panel, the pages the shared
// page-command handler, the control factory the grid hosts' creators and
// the grids the program's shell services, the K-line marks the dragon-tiger
// details, private-fund, executive and public-fund windows, and the data
// center its market
// store: the bridge over the store engine, which takes the lookups and the
// quote merges of the pushes and whole-market blocks, so pushed quotes
// reach the store's records and the "stockHq" answers. The command line is
// the arguments after the program name joined by single blanks.
#include <string>

#include "app/browser/longhubang_frames.h"
#include "app/browser/public_offering_frame.h"
#include "app/browser/simu_frames.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_data_features.h"
#include "app/main/grid_shell_services.h"
#include "app/main/panel/frame_command_services.h"
#include "app/main/panel/hs_list_page.h"
#include "app/main/panel/shared_page_commands.h"
#include "app/main/process_entry.h"
#include "app/panels/holders/manager_frame.h"
#include "app/quote_access/real_quote_access.h"
#include "app/store/market_store_bridge.h"
#include "base/time_format.h"
#include "datacenter/market_store_iface.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

// A K-line private-fund mark opens the browser module's change window,
// centred on the screen, modally.
void OpenSiMuFrame(kline::CKLineChartPanelUI* chart,
                   int kind,
                   int32_t show_date,
                   int32_t query_date,
                   const std::wstring& code,
                   int market) {
  DuiLib::CPaintManagerUI* pm = chart ? chart->GetManager() : nullptr;
  SiMuFrame frame(pm ? pm->GetPaintWindow() : nullptr, chart);
  if (!frame.GetHWND())
    return;
  frame.Show(kind, show_date, query_date, code, static_cast<int16_t>(market));
  ::SetWindowPos(frame.GetHWND(), nullptr, (::GetSystemMetrics(SM_CXFULLSCREEN) - 880) / 2,
                 (::GetSystemMetrics(SM_CYFULLSCREEN) - 483) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  frame.RequestData();
  frame.ShowModal();
}

// A K-line executive mark opens the holder module's holding-change
// window over the chart, at the chart's scale, modally.
void OpenManagerFrame(kline::CKLineChartPanelUI* chart,
                      int mode,
                      int32_t date,
                      const std::wstring& code) {
  DuiLib::CPaintManagerUI* pm = chart ? chart->GetManager() : nullptr;
  ManagerFrame frame(pm ? pm->GetPaintWindow() : ::GetActiveWindow());
  if (!frame.GetHWND())
    return;
  if (pm)
    frame.GetPaintManager()->SetDPI(pm->GetDPIObj()->GetDPI());
  frame.SetData(mode, date, code);
  frame.ShowCentered();
}

// The main window's answer to a K-line public-fund mark
// ("dui_msgtype_kline_public_offering"): the report page, modally.
void OpenPublicOffering(const std::wstring& code, int32_t date) {
  PublicOfferingFrame frame(::GetActiveWindow());
  frame.Show(miscutil::FormatDateYmd(date), code);
}

// A K-line's private-fund holding span under the mouse shows the browser
// module's pop-up at the span, without taking the activation; null hides
// it. One pop-up serves every chart; it is made again when its window went.
void ShowSiMuPop(kline::CKLineChartPanelUI* chart, const kline::SmHoverItem* item) {
  static SiMuPopFrame* pop = nullptr;
  if (pop && !::IsWindow(pop->GetHWND())) {
    delete pop;
    pop = nullptr;
  }
  if (!item) {
    if (pop)
      ::ShowWindow(pop->GetHWND(), SW_HIDE);
    return;
  }
  DuiLib::CPaintManagerUI* pm = chart ? chart->GetManager() : nullptr;
  HWND owner = pm ? pm->GetPaintWindow() : nullptr;
  if (!owner)
    return;
  if (!pop)
    pop = new SiMuPopFrame(owner);
  if (!pop->GetHWND())
    return;
  SmHolderPopInfo info;
  info.name = item->name;
  info.flag = item->flag;
  info.cost = item->cost;
  info.amount = item->amount;
  info.changeType = item->changeType;
  info.changeAmount = item->changeAmount;
  info.reportDate = item->date;
  pop->SetData(info);
  const int scale = pm->GetScale() > 0 ? pm->GetScale() : 100;
  POINT at{item->rc.left, item->rc.bottom};
  ::ClientToScreen(owner, &at);
  ::SetWindowPos(pop->GetHWND(), HWND_TOPMOST, at.x, at.y, pop->m_nWidth * scale / 100,
                 pop->m_nHeight * scale / 100, SWP_NOACTIVATE);
  ::ShowWindow(pop->GetHWND(), SW_SHOWNOACTIVATE);
}

}  // namespace

int main(int argc, char** argv) {
  sysapi::SetProductFolderName(edition::AppDataFolderWord());
  mainpanel::RegisterWithMainFrame();
  mainpanel::InstallSharedPageCommands();
  mainpanel::SupplyGridControlCreators();
  app::BindGridShellServices();
  kline::SetSiMuFrameOpener(&OpenSiMuFrame);
  kline::SetManagerFrameOpener(&OpenManagerFrame);
  kline::SetPublicOfferingOpener(&OpenPublicOffering);
  kline::SetSmHoverOpener(&ShowSiMuPop);
  // A K-line's dragon-tiger mark opens that day's entries.
  kline::SetLhbDetailsOpener([](const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
    LongHuBangFrame::Open(nullptr, rsp.items);
  });
  static data_center::CPTDBMarketStore store;  // over CPTDBEngine::GetInstance()
  data_center::SetMarketStore(&store);
  // The pages' and charts' one way to the data center and the store.
  static quote_access::RealQuoteAccess quotes;
  quote_access::InstallQuoteAccess(&quotes);
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += ' ';
    line += argv[i];
  }
  return app::VskaMain(sysapi::Utf8ToWide(line));
}
