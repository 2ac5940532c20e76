#include "app/panels/longhubang/lhb_stock_facts.h"

#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/sysapi/encoding.h"

namespace lhb {
namespace {

class ProgramFacts : public ILhbStockFacts {
 public:
  bool GetCodeInfo(int16_t market,
                   const std::string& code,
                   data_center::KeySearchStockInfo* info) override {
    return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info);
  }
  bool GetQuote(int16_t market,
                const std::string& code,
                data_center::StockHqRecord* record) override {
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, record);
  }
  bool IsInWatchlist(int16_t market, const std::string& code) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, sysapi::GbkToWide(code), -1) != 0;
  }
  std::vector<std::string> BlocksOf(int16_t market, const std::string& code) override {
    std::vector<std::string> blocks;
    data_center::BlockFileData::GetInstance()->GetBlocksByCode(market, code, &blocks);
    return blocks;
  }
  int32_t BlockType(const std::string& block_code) override {
    return data_center::BlockFileData::GetInstance()->GetBlockType(block_code);
  }
  std::vector<data_center::BlockItem> BlocksOfCategory(const std::string& category) override {
    std::vector<data_center::BlockItem> blocks;
    data_center::BlockFileData::GetInstance()->GetBlks(category, &blocks);
    return blocks;
  }
};

ILhbStockFacts* g_facts = nullptr;

}  // namespace

ILhbStockFacts& ProgramStockFacts() {
  static ProgramFacts facts;
  return facts;
}

ILhbStockFacts& StockFacts() {
  return g_facts ? *g_facts : ProgramStockFacts();
}

void SetStockFacts(ILhbStockFacts* facts) {
  g_facts = facts;
}

}  // namespace lhb
