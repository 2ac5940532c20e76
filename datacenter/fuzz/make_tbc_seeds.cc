// Writes the seed corpus of the TBC decoder fuzzer: one small encoded file
// of every record kind. Build and run it by hand when the record layouts
// change: make_tbc_seeds datacenter/fuzz/tbc_corpus.

#include <cstdio>
#include <string>

#include "datacenter/market_records.h"
#include "qnet/tbc_output_stream.h"
#include "qnet/tbc_request_packet.h"

namespace {

// Encodes |record| in memory through its WriteTo and writes the bytes unframed, so a seed holds
// exactly what the encoder produced. |dir| must already exist, since fopen creates the file but no
// folder; an existing file of that name is replaced.
template <typename T>
void Save(const std::string& dir, const char* name, const T& record) {
  qnet::TbcOutputStream os;
  record.WriteTo(os);
  std::string path = dir + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f)
    return;
  fwrite(os.data(), 1, os.size(), f);
  fclose(f);
}

}  // namespace

// Each block below fills one top-level record with small fixed values and saves it. A new kind
// needs its own file name, or it would overwrite an earlier seed.
int main(int argc, char** argv) {
  if (argc < 2)
    return 1;
  std::string dir = argv[1];
  using namespace data_center;

  CodeTableFile codes;
  codes.codeTable.tableTag1 = 1;
  codes.codeTable.tableTag2 = 1;
  codes.codeTable.checkCodeText = "chk";
  // Gives the codes 600000, 600001 and 600002, so the list holds several elements.
  for (int i = 0; i < 3; ++i) {
    CodeInfo info;
    info.code = "60000" + std::to_string(i);
    info.tradeUnit = 100;
    info.name = "\xC6\xD6\xB7\xA2";
    info.volBase = 40000;
    info.decimals = 2;
    info.category = 1;
    info.formerNames = {{-1, 20200101, "old", 1}};
    info.attribute = 300;
    codes.codeTable.codeInfos.push_back(info);
  }
  // These two lists embed copies of entries 0 and 1, so they must be filled after the loop.
  codes.codeTable.codeInfosWithInt64 = {{-1, codes.codeTable.codeInfos[0], 5}};
  codes.codeTable.codeInfosWithValue = {{-1, codes.codeTable.codeInfos[1], 6, 1.5}};
  Save(dir, "code_table", codes);

  FinanceFile finance;
  FinanceRecord f;
  f.doublePrecision = 4;
  f.market = 1;
  f.code = "600000";
  // The values start at -3, -1.75, -0.5 and 0.75, which mixes signs, whole numbers and fractions
  // in one record.
  for (int i = 0; i < FinanceRecord::kValueCount; ++i)
    f.values[i] = i * 1.25 - 3;
  f.industry = "bank";
  // 1LL << 40 is 1099511627776, too large for 32 bits, so the seed carries a truly 64-bit integer.
  f.version = 1LL << 40;
  finance.finances = {f};
  Save(dir, "finance", finance);
  // Saves the same record a second time with a negative precision. The edit goes to the element in
  // the list because |f| was copied into it, and it must follow the first Save, which needs
  // precision 4.
  finance.finances[0].doublePrecision = -1;
  Save(dir, "finance_plain", finance);

  BaseInfoFile base;
  BaseInfoRecord b;
  b.market = 2;
  b.code = "000001";
  b.pe = 5.5;
  b.baseChar5 = 1;
  b.pb = 0.5;
  b.baseValues13 = {1, 2, 3, 4, 5};
  base.baseInfos = {b};
  Save(dir, "base_info", base);

  ExRightsFile ex;
  ExRightsStock s;
  s.market = 1;
  s.code = "600000";
  ExRightsItem item;
  item.doublePrecision = 2;
  item.changeDate = 20230712;
  item.values[0] = 3.2;
  item.changeType = 4;
  // The second item keeps its default values, so one list holds both a filled and a default
  // element.
  s.items = {item, ExRightsItem()};
  ex.exRightsStocks = {s};
  Save(dir, "ex_rights", ex);

  DataVersionFile versions;
  versions.versions = {{-1, 1, "600000", 1, 2, 3}};
  Save(dir, "versions", versions);

  MoneyFlowFile flows;
  MoneyFlowRecord m;
  m.period = 32;
  m.market = 1;
  m.code = "600000";
  // Mixes signs, and 1e10 lies beyond the 32-bit integer range.
  m.flowValues = {1, -2, 3, -4, 5, 6, 7, 8, 9, 1e10};
  flows.moneyFlows = {m};
  Save(dir, "money_flow", flows);

  HisMoneyFlowFile his;
  his.hisMoneyFlows = {{-1, 8192, 1, "600000", 20240102, 12.5}};
  Save(dir, "his_money_flow", his);

  ServerInfoRequestBody request;
  // A byte list and a text sit two structures deep, so this seed covers nested records.
  request.call.req.reqParams.paramBytes = {1, 2, 3};
  request.call.req.reqParams.paramText = "p";
  Save(dir, "server_info_request", request);

  ServerInfoReply reply;
  reply.rsp.rspValue0 = 100;
  reply.rsp.rspValue1 = 2;
  Save(dir, "server_info_reply", reply);

  qnet::RequestPacket packet;
  packet.servantName = "hq";
  packet.funcName = "serverInfo";
  packet.intTag9 = 600000;
  packet.body = {0x1A, 0x0A, 0x1A, 0x0B, 0x2C, 0x0B, 0x0B};
  packet.mapTag11 = {{"k", "v"}};
  Save(dir, "request_packet", packet);
  return 0;
}
