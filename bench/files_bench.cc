// Throughput of zip extraction, of the data center's InflateBuffer and of
// the LZMA decoder beside Python's lzma module (bench/peers/lzma_peer.py).
#include <stdlib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/lzma_decoder.h"
#include "benchmark/benchmark.h"
#include "datacenter/dc_file_util.h"
#include "datacenter/tests/frame_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/zip_reader.h"

namespace {

namespace fs = std::filesystem;

// Text shaped like the downloaded data files (XML rows of codes, names and
// prices), which compress about 5:1.
std::string DataFileText(size_t n) {
  std::string s;
  unsigned x = 12345;
  char row[160];
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    snprintf(row, sizeof(row),
             "<row code=\"%06u\" name=\"name%u\" price=\"%u.%02u\" vol=\"%u\"/>\n",
             600000 + (x >> 8) % 4000, (x >> 4) % 977, (x >> 12) % 300, (x >> 3) % 100,
             (x >> 6) % 1000000);
    s += row;
  }
  s.resize(n);
  return s;
}

void Put16(std::string* s, uint16_t v) {
  char b[2];
  byte_order::WriteLe<uint16_t>(b, v);
  s->append(b, sizeof(b));
}
void Put32(std::string* s, uint32_t v) {
  char b[4];
  byte_order::WriteLe<uint32_t>(b, v);
  s->append(b, sizeof(b));
}

// A zip archive of |count| deflated entries of |size| bytes each.
std::string MakeZip(int count, size_t size) {
  std::string body, central;
  for (int i = 0; i < count; ++i) {
    std::string data = DataFileText(size + static_cast<size_t>(i));
    std::string packed = data_center::test::DeflateStream(data, -15);
    std::string name = "data/file" + std::to_string(i) + ".xml";
    uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size());
    uint32_t offset = static_cast<uint32_t>(body.size());
    for (std::string* h : {&body, &central}) {
      Put32(h, h == &body ? 0x04034B50 : 0x02014B50);
      if (h == &central)
        Put16(h, (3 << 8) | 20);
      Put16(h, 20);
      Put16(h, 0);
      Put16(h, 8);
      Put16(h, 0);
      Put16(h, (41 << 9) | (1 << 5) | 1);
      Put32(h, crc);
      Put32(h, static_cast<uint32_t>(packed.size()));
      Put32(h, static_cast<uint32_t>(data.size()));
      Put16(h, static_cast<unsigned>(name.size()));
      Put16(h, 0);
      if (h == &central) {
        Put16(h, 0);
        Put16(h, 0);
        Put16(h, 0);
        Put32(h, 0x81A40000u);
        Put32(h, offset);
      }
      *h += name;
    }
    body += packed;
  }
  std::string zip = body + central;
  Put32(&zip, 0x06054B50);
  Put16(&zip, 0);
  Put16(&zip, 0);
  Put16(&zip, static_cast<unsigned>(count));
  Put16(&zip, static_cast<unsigned>(count));
  Put32(&zip, static_cast<uint32_t>(central.size()));
  Put32(&zip, static_cast<uint32_t>(body.size()));
  Put16(&zip, 0);
  return zip;
}

// Bytes per second written to disk when unpacking a downloaded archive
// (entries of |range(0)| bytes, 16 MiB in all) into a folder: every entry
// written, flushed to disk in one pass and put in place (ExtractAll; goal:
// at least the speed of the unzip tool, BM_ZipExtractToFolderPeerUnzip,
// which flushes nothing). Each iteration checks the folder holds every
// entry's bytes.
struct ZipFolderFixture {
  explicit ZipFolderFixture(size_t size) : count(static_cast<int>((16u << 20) / size)) {
    std::string tmpl = (fs::temp_directory_path() / "vska-bench-zip-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    std::ofstream(dir / "a.zip", std::ios::binary) << MakeZip(count, size);
    for (int i = 0; i < count; ++i)
      total += size + static_cast<uint64_t>(i);
  }
  ~ZipFolderFixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Whether out/ holds every entry at its size.
  bool Landed() const {
    uint64_t bytes = 0;
    int files = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir / "out", ec))
      if (e.is_regular_file()) {
        bytes += e.file_size();
        ++files;
      }
    return files == count && bytes == total;
  }
  int count;
  uint64_t total = 0;
  fs::path dir;
};

void BM_ZipExtractToFolder(benchmark::State& state) {
  ZipFolderFixture f(static_cast<size_t>(state.range(0)));
  std::wstring archive = sysapi::Utf8ToWide((f.dir / "a.zip").string());
  std::wstring root = sysapi::Utf8ToWide((f.dir / "out").string());
  for (auto _ : state) {
    auto reader = zip::ZipReader::Open(archive);
    reader->SetRootFolder(root);
    if (reader->ExtractAll() != zip::kZipOk)
      state.SkipWithError("extraction failed");
  }
  if (!f.Landed())
    state.SkipWithError("the folder lacks entries");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.total));
}
BENCHMARK(BM_ZipExtractToFolder)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(8 << 20)
    ->Unit(benchmark::kMillisecond);

// The peer: unzip -o -q of the same archive into the folder (wall time).
void BM_ZipExtractToFolderPeerUnzip(benchmark::State& state) {
  ZipFolderFixture f(static_cast<size_t>(state.range(0)));
  const std::string command =
      "unzip -o -q '" + (f.dir / "a.zip").string() + "' -d '" + (f.dir / "out").string() + "'";
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("unzip failed");
      return;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  if (!f.Landed())
    state.SkipWithError("the folder lacks entries");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.total));
}
BENCHMARK(BM_ZipExtractToFolderPeerUnzip)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(8 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Bytes per second of output when a skin resource is read from the archive
// into memory.
void BM_ZipExtractToMemory(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::string tmpl = (fs::temp_directory_path() / "vska-bench-zipm-XXXXXX").string();
  fs::path dir = mkdtemp(tmpl.data());
  std::ofstream(dir / "a.zip", std::ios::binary) << MakeZip(4, size);
  auto reader = zip::ZipReader::Open(sysapi::Utf8ToWide((dir / "a.zip").string()));
  std::string data;
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) {
      reader->ExtractToMemory(i, &data);
      benchmark::DoNotOptimize(data.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 *
                          static_cast<int64_t>(size));
  fs::remove_all(dir);
}
BENCHMARK(BM_ZipExtractToMemory)->Range(16 << 10, 4 << 20);

// Bytes per second of output of InflateBuffer on gzip data of |range(0)|
// bytes, as the data center unpacks compressed replies and data files.
void BM_InflateBuffer(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::string data = DataFileText(size);
  std::string packed = data_center::test::Compress(data, /*gzip=*/true);
  std::vector<unsigned char> out(size);
  for (auto _ : state) {
    uint32_t len = static_cast<uint32_t>(out.size());
    int32_t r = data_center::InflateBuffer(reinterpret_cast<const unsigned char*>(packed.data()),
                                           static_cast<uint32_t>(packed.size()), out.data(), &len);
    if (r != data_center::kInflateOk)
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_InflateBuffer)->Range(4 << 10, 16 << 20);

// LZMA data of unknown output size, packed by the Python peer from |mib|
// MiB of data-file text: an .lzma file (5 property bytes, 8 size bytes
// saying "unknown", the stream with its end marker).
struct LzmaInput {
  fs::path dir;
  fs::path packed;
  std::vector<uint8_t> stream;  // Properties and stream, no size field.
  size_t text_size = 0;
  explicit LzmaInput(size_t mib) {
    std::string tmpl = (fs::temp_directory_path() / "vska-bench-lzma-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    const std::string text = DataFileText(mib << 20);
    text_size = text.size();
    std::ofstream(dir / "text", std::ios::binary) << text;
    packed = dir / "text.lzma";
    const std::string cmd = "python3 " VSKA_SOURCE_DIR "/bench/peers/lzma_peer.py pack '" +
                            (dir / "text").string() + "' '" + packed.string() + "'";
    if (std::system(cmd.c_str()) != 0)
      return;
    std::ifstream in(packed, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    if (file.size() > 13) {
      stream.assign(file.begin(), file.begin() + 5);
      stream.insert(stream.end(), file.begin() + 13, file.end());
    }
  }
  ~LzmaInput() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

// One input per size for the whole program (packing takes long); removed
// at exit.
LzmaInput& LzmaInputOf(size_t mib) {
  static std::map<size_t, std::unique_ptr<LzmaInput>> inputs;
  std::unique_ptr<LzmaInput>& input = inputs[mib];
  if (!input)
    input = std::make_unique<LzmaInput>(mib);
  return *input;
}

// Output bytes per second of DecodeLzmaBuffer when the output size is not
// known (the output starts empty and grows); |range(0)| MiB of text.
void BM_LzmaDecodeUnknownSize(benchmark::State& state) {
  LzmaInput& input = LzmaInputOf(static_cast<size_t>(state.range(0)));
  if (input.stream.empty()) {
    state.SkipWithError("python3 could not pack the input");
    return;
  }
  for (auto _ : state) {
    std::vector<uint8_t> out;
    if (!zip::DecodeLzmaBuffer(input.stream.data(), input.stream.size(), &out) ||
        out.size() != input.text_size)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.text_size));
}
BENCHMARK(BM_LzmaDecodeUnknownSize)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer on the same input: Python's lzma.decompress, timed inside the
// Python process (its start-up is not counted).
void BM_PeerPythonLzma(benchmark::State& state) {
  LzmaInput& input = LzmaInputOf(static_cast<size_t>(state.range(0)));
  const std::string cmd =
      "python3 " VSKA_SOURCE_DIR "/bench/peers/lzma_peer.py time '" + input.packed.string() + "'";
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    double seconds = 0;
    unsigned long long size = 0;
    const bool read = p != nullptr && std::fscanf(p, "%lf %llu", &seconds, &size) == 2;
    if (p != nullptr)
      pclose(p);
    if (!read || size != input.text_size) {
      state.SkipWithError("the Python peer failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.text_size));
}
BENCHMARK(BM_PeerPythonLzma)->Arg(32)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
