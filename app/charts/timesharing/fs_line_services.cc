/*
 * Thin adapters pass the chart's calls on to the CDN function, the watchlist singleton and the
 * dialogs. FsLineServices() picks the implementation on each call from one unsynchronised
 * file-wide pointer, so binding and look-up belong on the same thread.
 */
#include "app/charts/timesharing/fs_line_services.h"

#include "app/controls/msg_box_wnd.h"
#include "app/controls/share_name_dlg.h"
#include "app/data_files/http_file_cdn.h"
#include "app/zxg/zxg_mgr_center.h"

namespace fsline {
namespace {

class RealServices : public IFsLineServices {
 public:
  int64_t RequestFileCDNFirst(const std::wstring& server_path,
                              const std::wstring& local_path,
                              int flag) override {
    return data_center::HttpRequestFileCDNFirst(server_path, local_path, flag);
  }
  int IsInZxg(int16_t market, const std::wstring& code, int group) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
  }
  std::vector<WatchGroup> ZxgGroups() override {
    std::vector<WatchGroup> out;
    for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list)
      out.push_back({p.id, p.name});
    return out;
  }
  int AddToZxg(int16_t market, const std::wstring& code, int group) override {
    return ZxgMgrCenter::GetInstance()->AddToZxg(market, code, group, true);
  }
  int DelFromZxg(int16_t market, const std::wstring& code) override {
    return ZxgMgrCenter::GetInstance()->DelFromZxg(market, code, -1);
  }
  // On false, |market| and |code| are left unwritten: both are set only after the dialog returns
  // OK and a selection can be read.
  bool PickShare(CShare_Name_Dlg* picker, HWND owner, int16_t* market, std::string* code) override {
    if (picker == nullptr || picker->ShowOver(owner) != CShare_Name_Dlg::kResultOk)
      return false;
    data_center::StockDateItem share;
    if (!picker->GetSelectedShare(&share))
      return false;
    *market = share.market;
    *code = share.code;
    return true;
  }
  void ShowWarning(HWND owner, const std::wstring& title, const std::wstring& body) override {
    CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), nullptr, body.c_str(), 0, 3);
  }
};

// Not owned. Null selects the default.
IFsLineServices* g_bound = nullptr;

}  // namespace

IFsLineServices& DefaultFsLineServices() {
  // Built on the first call, so a bound replacement can keep it from being constructed.
  static RealServices services;
  return services;
}

void SetFsLineServices(IFsLineServices* services) {
  g_bound = services;
}

IFsLineServices& FsLineServices() {
  // A reference kept by a caller does not follow a later SetFsLineServices; calling again does.
  return g_bound ? *g_bound : DefaultFsLineServices();
}

}  // namespace fsline
