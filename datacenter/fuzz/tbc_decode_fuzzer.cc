// libFuzzer target for the TBC decoder: decodes the input as every record
// kind of the market caches, the request envelope and the speed-test reply,
// and walks it field by field. Decoding errors are expected; crashes, leaks,
// undefined behaviour and runaway memory are findings. A record that decodes
// is written back and must decode again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datacenter/market_records.h"
#include "qnet/tbc_exception.h"
#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"
#include "qnet/tbc_request_packet.h"

namespace {

template <typename T>
void DecodeAs(const char* data, size_t size) {
  T record;
  if (!qnet::TbcDecodeRecord(data, size, &record))
    return;
  qnet::TbcOutputStream os;
  record.WriteTo(os);
  T again;
  std::string error;
  if (!qnet::TbcDecodeRecord(os.data(), os.size(), &again, &error)) {
    fprintf(stderr, "re-encoded record does not decode: %s\n", error.c_str());
    abort();
  }
}

void WalkFields(const char* data, size_t size) {
  qnet::TbcInputStream is(data, size);
  try {
    while (is.position() < is.size())
      is.SkipOneField();
  } catch (const qnet::TbcException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const char* data = reinterpret_cast<const char*>(bytes);
  DecodeAs<data_center::CodeTableFile>(data, size);
  DecodeAs<data_center::FinanceFile>(data, size);
  DecodeAs<data_center::BaseInfoFile>(data, size);
  DecodeAs<data_center::ExRightsFile>(data, size);
  DecodeAs<data_center::DataVersionFile>(data, size);
  DecodeAs<data_center::MoneyFlowFile>(data, size);
  DecodeAs<data_center::HisMoneyFlowFile>(data, size);
  DecodeAs<data_center::ServerInfoRequestBody>(data, size);
  DecodeAs<data_center::ServerInfoReply>(data, size);
  DecodeAs<qnet::RequestPacket>(data, size);
  WalkFields(data, size);
  return 0;
}
