#include "app/charts/timesharing/fs_line_services.h"

#include "app/controls/msg_box_wnd.h"
#include "app/controls/share_name_dlg.h"
#include "app/data_files/http_file_cdn.h"
#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "datacenter/base_info_limits.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"

namespace fsline {
namespace {

class RealServices : public IFsLineServices {
 public:
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_RegStockHq(req, req_id);
  }
  bool GetMinData(const structs::GetMinData_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_GetMinData(req, req_id);
  }
  bool GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_GetHisMinBatchData(req, req_id);
  }
  int64_t RequestFileCDNFirst(const std::wstring& server_path,
                              const std::wstring& local_path,
                              int flag) override {
    return data_center::HttpRequestFileCDNFirst(server_path, local_path, flag);
  }
  bool IsCodeExist(int16_t market, const std::string& code) override {
    return data_center::CPTDBEngine::GetInstance()->IsCodeExist(market, code);
  }
  std::string GetName(int16_t market, const std::string& code) override {
    data_center::KeySearchStockInfo info;
    if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info))
      return {};
    return info.name;
  }
  bool GetLimitPrices(int16_t market, const std::string& code, double* up, double* down) override {
    data_center::BaseInfoRecord base;
    return data_center::CPTDBEngine::GetInstance()->GetBaseInfo(market, code, &base) &&
           data_center::LimitPricesOf(base, up, down);
  }
  structs::RegCPTMin_ans GetCPTMin(int16_t market) override {
    data_center::TradeMinute previous, current;
    data_center::CPTDBEngine::GetInstance()->GetCPTMin(market, &previous, &current);
    const data_center::TradeMinute& newer =
        current.dwTradeSequence >= previous.dwTradeSequence ? current : previous;
    structs::RegCPTMin_ans ans;
    ans.dwTradeSequence = newer.dwTradeSequence;
    ans.dwTradeDate = newer.dwTradeDate;
    ans.dwTradeTime = newer.dwTradeTime;
    return ans;
  }
  std::map<int16_t, std::vector<structs::TradePeriod>> GetAllTradePeriods() override {
    std::map<int16_t, std::vector<structs::TradePeriod>> out;
    auto* engine = data_center::CPTDBEngine::GetInstance();
    std::map<int16_t, std::wstring> names;
    engine->GetMarketNames(&names);
    for (const auto& [market, name] : names) {
      for (const auto& p : engine->GetTradePeriods(market))
        out[market].push_back({p.first, p.start_minute, p.end_minute});
    }
    return out;
  }
  Kind GetKind(int16_t market, const std::string& code) override {
    Kind k;
    k.index = stockcategory::IsZhiShu_Ansi(market, code.c_str());
    k.block = stockcategory::IsBlock_Ansi(market, code.c_str());
    k.a_share = stockcategory::Is_A_stock_Ansi(market, code.c_str());
    k.b_share = stockcategory::Is_B_stock_Ansi(market, code.c_str());
    return k;
  }
  std::wstring AppDataFolder() override {
    return data_center::CPTDBEngine::GetInstance()->home_dir();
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

IFsLineServices* g_bound = nullptr;

}  // namespace

IFsLineServices& DefaultFsLineServices() {
  static RealServices services;
  return services;
}

void SetFsLineServices(IFsLineServices* services) {
  g_bound = services;
}

IFsLineServices& FsLineServices() {
  return g_bound ? *g_bound : DefaultFsLineServices();
}

}  // namespace fsline
