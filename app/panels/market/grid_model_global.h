// The list models of the global market page: one model per block of the
// Hong Kong, gold, fund, US, futures and forex lists (GridModelGanggu …
// GridModelWaihui) and the index list GridModelZhishu.
//
// A block-list model serves one block: the panel makes a new model for each
// block the user picks, sets its block once (SetBlockType) and hands it to
// the grid, which owns it. SetBlockType lays out the block's columns and
// reads its rows from the market store (a block of a block group, or a
// whole market for gold). While the grid shows it, the model keeps one
// subscription: the market's list type or the block's members, as each
// block asks. The data center serves few of these list types (the gold
// lists' come as their markets' whole-market blocks, which alone carry the
// settlement and the open interest); a refused subscription is logged once
// per model and the rows show the store's cached quotes. The futures list
// has neither columns nor rows.
//
// The index model lists 22 Shanghai and Shenzhen indices with their quote
// snapshots subscribed, the N-day change columns, "---" in the change and
// price columns while the markets have not opened, and the user's column
// order in "gridcolumnorder_zhishu.xml" (key "zhishu_main_colorder").
//
// Both read the store's code tables: a full table that arrives later (the
// program shows the page before the tables come) formats the cells again,
// and a block list reads its rows again.
//
// UI thread only: the data center's answers arrive on the UI thread.
#ifndef APP_PANELS_MARKET_GRID_MODEL_GLOBAL_H_
#define APP_PANELS_MARKET_GRID_MODEL_GLOBAL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"

namespace market {

// How one block of a global list is read and subscribed.
struct GlobalBlockSpec {
  int blockType;
  int group;             // Block group of the rows; 0 when a market gives them.
  const char* blockId;   // Ten-digit block id of the rows (group > 0).
  int16_t rowMarket;     // Market whose securities are the rows (group 0).
  bool typeList;         // A list-type subscription, else a block one.
  int16_t market;        // Market of the subscription.
  int32_t listType;      // List type (type lists).
  const char* subBlock;  // Block id (block subscriptions).
  int32_t hqData;        // E_STOCK_HQ_DATA of a block subscription.
  int32_t dataEnv;       // E_STOCK_DATA_ENV of a block subscription.
  int32_t flag;
};

// The spec of |blockType| in a list (nullptr for a block the list lacks).
// |list|: 0 Hong Kong, 1 gold, 2 funds, 3 US, 5 forex.
const GlobalBlockSpec* FindGlobalBlock(int list, int blockType);

// The subscription records of a block (|pushFlag| 1 register, 2 cancel).
data_center::structs::RegType2StockSimple_req TypeListRequest(const GlobalBlockSpec& spec,
                                                              int32_t pushFlag);
data_center::structs::RegBlock2Stock_req BlockRequest(const GlobalBlockSpec& spec,
                                                      int32_t pushFlag);

// The large-amount rule of volumes: "1.23亿", "2万", "9999".
std::wstring FormatLargeVolume(int64_t volume);

// The 22 indices of the index page: (market, code, name).
const std::vector<QuoteRow>& GlobalIndexRows();

}  // namespace market

// The shared part of the six block-list models.
class GridModelGlobalBase : public GridModelHQBase {
 public:
  ~GridModelGlobalBase() override;

  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& msg) override;
  virtual void RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                              const data_center::structs::RegBlock2Stock_req& req,
                                              const data_center::structs::ResultMsg& msg);
  // A full code table of a market: the block's rows are read again.
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                          const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& msg) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;

  int block_type() const { return blockType_; }
  bool getting_data() const { return m_bGettingData; }
  const market::GlobalBlockSpec* spec() const { return spec_; }
  const char* class_name() const { return className_; }

 protected:
  // Send the subscription records to the data center (tests watch them).
  virtual bool Post(const data_center::structs::RegType2StockSimple_req& req, int32_t* id);
  virtual bool Post(const data_center::structs::RegBlock2Stock_req& req, int32_t* id);
  virtual bool Post(const data_center::structs::RegStockHq_req& req, int32_t* id);
  // |cellColumns|: the column ids this model formats itself.
  GridModelGlobalBase(const char* className, int list, std::vector<int> cellColumns);
  // Stores the block, lays out |columns| (id, width or 0 for the table's)
  // and reads the block's rows.
  void SetBlock(int blockType, const std::vector<std::pair<int, int>>& columns);
  // The cell of a column of this family (3, 5, 29-36).
  GridCellData FamilyCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) const;

  int blockType_ = 0;

 private:
  void Send(int32_t pushFlag);
  // The quote server serves no block or list type of these markets: the
  // block's rows are subscribed one by one instead (quote kinds 100 and
  // 102), and given back with the same list.
  void SubscribeRows();
  void CancelRows();
  // The quote level of the row subscription (1, or 15 for a block asking
  // the full quote).
  int32_t RowsLevel() const;
  void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                            const data_center::structs::RegStockHq_req& req,
                            const data_center::structs::ResultMsg& msg) override;

  const char* className_;
  int list_;
  std::vector<int> cellColumns_;
  const market::GlobalBlockSpec* spec_ = nullptr;
  bool m_bGettingData = false;
  bool refusalLogged_ = false;
  int32_t reqId_ = 0;
  bool rowsRefused_ = false;
  std::vector<data_center::structs::StkInfo> subscribedRows_;
  int32_t rowsReqId_ = 0;
};

class GridModelGanggu : public GridModelGlobalBase {
 public:
  GridModelGanggu();
  void SetBlockType(int blockType);
};

class GridModelHuangjin : public GridModelGlobalBase {
 public:
  GridModelHuangjin();
  void SetBlockType(int blockType);
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
};

class GridModelJijin : public GridModelGlobalBase {
 public:
  GridModelJijin();
  void SetBlockType(int blockType);
};

class GridModelMeigu : public GridModelGlobalBase {
 public:
  GridModelMeigu();
  void SetBlockType(int blockType);
};

class GridModelWaihui : public GridModelGlobalBase {
 public:
  GridModelWaihui();
  void SetBlockType(int blockType);
};

// The futures list: the block type its panel sets, no columns, no rows,
// nothing subscribed.
class GridModelQihuo : public GridModelHQBase {
 public:
  GridModelQihuo();
  ~GridModelQihuo() override;
  void StartGetData() override;
  void StopGetData() override;
  int block_type = 0;
  bool getting_data() const { return m_bGettingData; }

 private:
  bool m_bGettingData = false;
};

class GridModelZhishu : public GridModelHQBase {
 public:
  GridModelZhishu();
  ~GridModelZhishu() override;

  void InitIndexList();
  void SetColumnOrderFile(const std::wstring& path, const std::wstring& key);
  void ApplySavedColumnOrder();

  void StartGetData() override;
  void StopGetData() override;
  void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                            const data_center::structs::RegStockHq_req& req,
                            const data_center::structs::ResultMsg& msg) override;
  // A full code table of a market: the cells are formatted again (the
  // indices' decimals come with it).
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                          const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& msg) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  void MoveColumn(int fromDisplayColumn, int toDisplayColumn) override;

  bool getting_data() const { return m_bGettingData; }
  int block_type() const { return blockType_; }

 protected:
  // Sends the quote subscription of the rows (tests watch it).
  virtual bool Post(const data_center::structs::RegStockHq_req& req, int32_t* id);

 private:
  data_center::structs::RegStockHq_req Request(int32_t pushFlag) const;

  int blockType_ = 0;
  std::wstring columnOrderFile_;
  std::wstring columnOrderKey_;
  bool m_bGettingData = false;
  int32_t reqId_ = 0;
};

#endif  // APP_PANELS_MARKET_GRID_MODEL_GLOBAL_H_
