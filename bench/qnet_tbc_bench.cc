// Throughput of the TBC codec on data shaped like the market caches: a
// market's code table and its finance file.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "datacenter/market_records.h"
#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"

namespace {

using data_center::CodeInfo;
using data_center::CodeTableFile;
using data_center::FinanceFile;
using data_center::FinanceRecord;

CodeTableFile MakeCodeTable(int securities) {
  CodeTableFile file;
  file.codeTable.tableTag1 = 1;
  file.codeTable.tableTag2 = 1;
  file.codeTable.checkCodeText = "20240102-1";
  file.codeTable.codeInfos.reserve(securities);
  for (int i = 0; i < securities; ++i) {
    CodeInfo info;
    info.code = std::to_string(600000 + i);
    info.tradeUnit = 100;
    info.name = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0";  // four GBK characters
    info.volBase = 100000 + i * 37;
    info.decimals = 2;
    info.category = static_cast<int16_t>(i % 12);
    if (i % 10 == 0)
      info.formerNames = {{-1, 20150101, "\xB9\xC9\xB7\xDD", 1}};
    info.attribute = i % 5;
    file.codeTable.codeInfos.push_back(std::move(info));
  }
  return file;
}

FinanceFile MakeFinance(int securities) {
  FinanceFile file;
  for (int i = 0; i < securities; ++i) {
    FinanceRecord r;
    r.doublePrecision = 4;
    r.market = 1;
    r.code = std::to_string(600000 + i);
    r.updateDate = 20240331;
    r.listDate = 19991110;
    for (int k = 0; k < FinanceRecord::kValueCount; ++k)
      r.values[k] = (i + 1) * 1234.5678 / (k + 1);
    r.reportPeriod = 20231231;
    r.industry = "bank";
    r.version = 1;
    file.finances.push_back(std::move(r));
  }
  return file;
}

template <typename T>
std::string Encode(const T& record) {
  qnet::TbcOutputStream os;
  record.WriteTo(os);
  return os.ToString();
}

// Decoding a code table of |range| securities (12,000 is a full market);
// reports MB/s and the time per table.
void BM_TbcDecodeCodeTable(benchmark::State& state) {
  const std::string bytes = Encode(MakeCodeTable(state.range(0)));
  for (auto _ : state) {
    CodeTableFile file;
    bool ok = qnet::TbcDecodeRecord(bytes.data(), bytes.size(), &file);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(file.codeTable.codeInfos.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.counters["file_bytes"] = bytes.size();
}
BENCHMARK(BM_TbcDecodeCodeTable)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond);

// Encoding the same code table.
void BM_TbcEncodeCodeTable(benchmark::State& state) {
  const CodeTableFile file = MakeCodeTable(state.range(0));
  size_t size = 0;
  for (auto _ : state) {
    qnet::TbcOutputStream os;
    file.WriteTo(os);
    size = os.size();
    benchmark::DoNotOptimize(os.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_TbcEncodeCodeTable)->Arg(12000)->Unit(benchmark::kMillisecond);

// Decoding a finance file: records of 40 doubles in the compressed form.
void BM_TbcDecodeFinance(benchmark::State& state) {
  const std::string bytes = Encode(MakeFinance(state.range(0)));
  for (auto _ : state) {
    FinanceFile file;
    bool ok = qnet::TbcDecodeRecord(bytes.data(), bytes.size(), &file);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(file.finances.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_TbcDecodeFinance)->Arg(5000)->Unit(benchmark::kMillisecond);

// Encoding the finance file.
void BM_TbcEncodeFinance(benchmark::State& state) {
  const FinanceFile file = MakeFinance(state.range(0));
  size_t size = 0;
  for (auto _ : state) {
    qnet::TbcOutputStream os;
    file.WriteTo(os);
    size = os.size();
    benchmark::DoNotOptimize(os.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_TbcEncodeFinance)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
