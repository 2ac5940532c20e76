/*
 * Builds the catalogue from a fixed table of rows, turning each row's number into a skin text that
 * becomes the key, and then answers lookups with copies. The skin texts must be loaded before the
 * first GetInstance call, because the table is filled then and not rebuilt.
 */
#include "app/charts/indicators/zb_comm_mgr.h"

#include "app/charts/indicators/chart_texts.h"
#include "platform/duikit/resource_manager.h"

namespace {

// For example, {9, 4, 0x101} puts text 9 in group 4 for stocks (0x001) and blocks (0x100).
struct Row {
  int number;  // IDR_TEXT_KLINE_ZBCOMM_<number>
  int32_t group;
  int32_t mask;
};

// In the order the entries are made; a later entry of the same text
// replaces an earlier one. There are no texts 11 and 29.
constexpr Row kRows[] = {
    {1, 1, 0x111},  {2, 1, 0x111},  {3, 1, 0x111},  {18, 1, 0x111}, {19, 1, 0x111}, {22, 1, 0x111},
    {4, 2, 0x110},  {5, 2, 0x110},  {6, 2, 0x110},  {21, 2, 0x110}, {7, 4, 0x001},  {8, 4, 0x001},
    {9, 4, 0x101},  {36, 4, 0x001}, {10, 4, 0x001}, {20, 4, 0x001}, {23, 4, 0x001}, {24, 4, 0x001},
    {25, 4, 0x111}, {26, 4, 0x111}, {27, 4, 0x001}, {28, 4, 0x001}, {30, 4, 0x001}, {31, 4, 0x101},
    {39, 4, 0x111}, {37, 4, 0x001}, {38, 4, 0x111}, {12, 3, 0x111}, {13, 3, 0x001}, {14, 3, 0x001},
    {15, 3, 0x111}, {16, 3, 0x001}, {17, 3, 0x001}, {32, 3, 0x001}, {33, 3, 0x001}, {34, 3, 0x001},
    {35, 3, 0x001}, {42, 2, 0x011}, {43, 3, 0x001}, {44, 3, 0x001}, {40, 4, 0x001}, {41, 4, 0x001},
    {45, 4, 0x001},
};

}  // namespace

ZBCommMgr* ZBCommMgr::GetInstance() {
  static ZBCommMgr* instance = [] {
    // InitTable runs without the lock, as no other thread can get the pointer until this
    // initialiser returns.
    auto* mgr = new ZBCommMgr();
    mgr->InitTable();
    return mgr;
  }();
  return instance;
}

void ZBCommMgr::InitTable() {
  DuiLib::CResourceManager* resources = DuiLib::CResourceManager::GetInstance();
  for (const Row& row : kRows) {
    const std::wstring id = charttext::IDR_TEXT_KLINE_ZBCOMM_ + std::to_wstring(row.number);
    const std::wstring name = resources->GetText(id.c_str()).GetData();
    table_[name] = ZBCommInfo{row.group, row.mask, L""};
  }
  table_[L"私募变动"] = ZBCommInfo{0, 0x001, L""};
}

ZBCommInfo ZBCommMgr::GetZBCommInfo(const std::wstring& name) {
  std::lock_guard<std::mutex> lock(lock_);
  // operator[] inserts a missing name, so even a lookup can change the map and needs the lock.
  return table_[name];
}

std::map<std::wstring, ZBCommInfo> ZBCommMgr::table() const {
  std::lock_guard<std::mutex> lock(lock_);
  return table_;
}
