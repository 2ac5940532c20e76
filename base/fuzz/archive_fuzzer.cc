// libFuzzer target for the archive readers: the zip reader over an archive in memory (every
// entry extracted to memory) and the LZMA buffer decoder. The gzip reader of the downloads
// is fuzzed with the store's files.
//
// The first input byte picks the reader, the rest is the archive. Outputs are capped at
// 16 MB, as a claimed size must never decide an allocation. Findings: crashes, sanitizer
// reports, leaks, runaway memory (the malloc limit catches a claimed size reserved whole).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/lzma_decoder.h"
#include "platform/sysapi/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  if ((data[0] & 1) == 0) {
    std::unique_ptr<zip::ZipReader> reader = zip::ZipReader::OpenFromMemory(rest, n);
    if (!reader)
      return 0;
    reader->set_max_entry_size(16u << 20);
    for (int i = 0; i < reader->entry_count() && i < 64; ++i) {
      zip::ZipEntry entry;
      (void)reader->GetEntry(i, &entry);
      std::string out;
      (void)reader->ExtractToMemory(i, &out);
    }
    return 0;
  }
  std::vector<uint8_t> out;
  (void)zip::DecodeLzmaBuffer(rest, n, &out, size_t{16} << 20);
  return 0;
}
