// libFuzzer target for the formula plug-in: picks a handler of the table and
// a bar count, fills the bars and every argument from the input (with the
// values formulas meet at the edges: NO_VALUE, NaN, the infinities, +-1e38),
// calls the handler in the all-bars or the single-bar mode with a hostile
// host data-request function registered (records of each request kind
// filled to the count asked for with edge values, chip lists with counts
// above their length, results above the count asked), and mixes in environment
// notifications. Outputs and arguments sit in buffers of their exact size
// (texts of up to 511 characters, texts per bar up to full 256-byte slots,
// drawing records of slots of their kinds' sizes with some slots absent), so
// any access past them is a finding, as are crashes, leaks and undefined
// behaviour. A handler must also leave its arguments alone, except for the
// fill-forward of MA, MEMA, EXPMEMA and WMA.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calc_plugin/descriptor_table.h"
#include "platform/quantcore/calc_abi.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
      w |= static_cast<uint32_t>(Byte()) << (8 * i);
    return w;
  }
  float Value() {
    static const uint32_t kEdges[] = {NO_VALUE,
                                      0x7FC00000u /* NaN */,
                                      0x7F800000u /* inf */,
                                      0xFF800000u /* -inf */,
                                      0x7E967699u /* 1e38 */,
                                      0xFE967699u /* -1e38 */,
                                      0x00000000u,
                                      0x80000000u,
                                      0x3F800000u /* 1 */,
                                      0x40A00000u /* 5 */,
                                      0xBF800000u /* -1 */,
                                      0x00000001u};
    const uint8_t tag = Byte();
    float v;
    if (tag < 96) {
      const uint32_t w = kEdges[tag % std::size(kEdges)];
      std::memcpy(&v, &w, 4);
    } else if (tag < 192) {
      v = static_cast<float>(static_cast<int8_t>(Byte())) / 4.0f;
    } else {
      const uint32_t w = Word();
      std::memcpy(&v, &w, 4);
    }
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

Input* g_input = nullptr;

// The record a request carries per element: the host writes no more than
// count x this many bytes. Requests for the main index ("000001",
// "399001") are index bars of the kernel's period, whatever its number.
size_t RecordBytes(const char* code, uint16_t kind) {
  if (code != nullptr && (std::strcmp(code, "000001") == 0 || std::strcmp(code, "399001") == 0))
    return sizeof(BarRecord);
  switch (kind) {
    case 103:
    case 820:
      return sizeof(CapitalRecord);
    case 104:
      return sizeof(QuoteSnapshot);
    case 105:
      return sizeof(BaseFinanceRecord);
    case 164:
    case 165:
    case 166:
    case 167:
      return sizeof(MoneyFlowRecord);
    case 400:
      return sizeof(void*);
    default:
      return kind == 0 ? sizeof(MoneyFlowRecord) : 4;
  }
}

// Host-owned chip lists for kind 400: rings of up to four nodes with
// fuzzed prices, cumulative volumes and counts (often above the ring's
// length), rebuilt for every request.
struct ChipPool {
  ChipNode nodes[4][4];
  ChipList lists[4];
};
ChipPool g_chips;

// A host that answers every request with garbage (capital of zero, NaN and
// the edges included) and a fuzzed result, often above what was asked.
int HostileHost(const char* code,
                uint16_t,
                uint16_t kind,
                void* dest,
                uint32_t count,
                RequestMark,
                RequestMark,
                uint8_t,
                void*) {
  if (g_input == nullptr)
    return 0;
  if (dest != nullptr && kind == 400) {
    for (int l = 0; l < 4; ++l) {
      const int length = 1 + g_input->Byte() % 4;
      for (int k = 0; k < length; ++k) {
        ChipNode& node = g_chips.nodes[l][k];
        node.next = &g_chips.nodes[l][(k + 1) % length];
        node.prev = &g_chips.nodes[l][(k + length - 1) % length];
        node.price = g_input->Value();
        node.unused = 0;
        node.cumulative = g_input->Value();
      }
      g_chips.lists[l].head = &g_chips.nodes[l][0];
      g_chips.lists[l].count = g_input->Word();
    }
    for (uint32_t i = 0; i < count && i < 4096; ++i) {
      const uint8_t pick = g_input->Byte() % 5;
      const ChipList* list = pick < 4 ? &g_chips.lists[pick] : nullptr;
      std::memcpy(static_cast<char*>(dest) + i * sizeof list, &list, sizeof list);
    }
  } else if (dest != nullptr) {
    const size_t bytes = std::min<size_t>(size_t{count} * RecordBytes(code, kind), 65536);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
      const float v = g_input->Value();
      std::memcpy(static_cast<char*>(dest) + i, &v, 4);
    }
  }
  return static_cast<int>(g_input->Word());
}

int IgnoreRegistration(const ExternFuncDesc*, char*) {
  return 0;
}

constexpr uint32_t kSecondBytePick = 250;

// The kind the handler reads at argument |a|: VAR2STR's row lists its A as
// a text, which the handler reads as a series of floats.
char ReadKind(const ExternFuncDesc& desc, uint32_t a) {
  if (std::strcmp(desc.name, "VAR2STR") == 0 && a == 0)
    return '2';
  return desc.argKinds[a + 1];
}

// Bytes of a drawing-record slot of |kind| over |bars| bars.
size_t SlotBytes(char kind, int32_t bars) {
  switch (kind) {
    case '0':
      return 4;
    case '1':
      return kCalcTextSlotSize;
    case 'B':
      return static_cast<size_t>(bars) * kCalcTextSlotSize;
    default:
      return static_cast<size_t>(bars) * 4;
  }
}

bool FillsForward(const char* name) {
  return std::strcmp(name, "MA") == 0 || std::strcmp(name, "MEMA") == 0 ||
         std::strcmp(name, "EXPMEMA") == 0 || std::strcmp(name, "WMA") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  g_input = &in;
  RegisterExternCalc(&IgnoreRegistration, (in.Byte() & 1) ? &HostileHost : nullptr);
  const ExternFuncDesc* table = extcalc::DescriptorTable();
  // One byte picks entries 0 to 249; 250 and above take a second byte for
  // the rest of the table.
  uint32_t pick = in.Byte();
  if (pick >= kSecondBytePick)
    pick = kSecondBytePick + in.Byte() % (extcalc::kDescriptorCount - kSecondBytePick);
  const ExternFuncDesc& desc = table[pick];
  const int32_t bars = in.Byte() % 48;

  auto kernel = std::make_unique<ICalcKernel>();
  std::memset(kernel.get(), 0, sizeof(ICalcKernel));
  std::snprintf(kernel->kernelName, sizeof kernel->kernelName, "fuzz-%u", in.Byte() % 3);
  std::memcpy(kernel->code, "600000", 7);
  kernel->market = in.Byte() % 3;
  kernel->period = in.Byte();
  kernel->barCount = bars;
  kernel->computeAll = in.Byte() & 1;
  kernel->currentBar = static_cast<int32_t>(in.Byte()) - 8;
  kernel->firstVisibleBar = in.Byte();
  kernel->quoteRequest = &HostileHost;
  std::unique_ptr<BarRecord[]> bar_records(new BarRecord[bars > 0 ? bars : 1]);
  for (int32_t i = 0; i < bars; ++i) {
    BarRecord& b = bar_records[i];
    std::memset(&b, 0, sizeof b);
    b.year = 2020;
    b.month = 1 + i % 12;
    b.day = 1 + i % 28;
    b.open = in.Value();
    b.high = in.Value();
    b.low = in.Value();
    b.close = in.Value();
    b.amount = in.Value();
    b.volume = static_cast<int64_t>(in.Word()) - (int64_t{1} << 31);
    b.settle = in.Value();
  }
  kernel->bars = bars > 0 ? bar_records.get() : nullptr;

  NotifyDelICalcKernel(kernel.get(), kNotifyCreate, 0, 0);
  NotifyDelICalcKernel(kernel.get(), kEventBarsChanged, in.Byte() % 5, 0);

  // Arguments in buffers of their exact size; some left out.
  const size_t kinds = strnlen(desc.argKinds, sizeof desc.argKinds);
  const uint32_t argc = kinds > 0 ? static_cast<uint32_t>(kinds - 1) : 0;
  std::vector<std::unique_ptr<char[]>> buffers;
  std::vector<std::string> pristine;
  std::vector<void*> args;
  for (uint32_t a = 0; a < argc; ++a) {
    const char kind = ReadKind(desc, a);
    size_t bytes = static_cast<size_t>(bars) * 4;
    size_t text = 0;  // texts: up to 511 characters; texts per bar: 0 to 256 per slot
    if (kind == '1') {
      text = in.Byte() + (in.Byte() & 1u) * 256;
      bytes = text + 1;
    } else if (kind == 'B') {
      text = in.Byte() + (in.Byte() & 1u);
      bytes = static_cast<size_t>(bars) * kCalcTextSlotSize;
    }
    std::unique_ptr<char[]> buffer(new char[bytes > 0 ? bytes : 1]);
    if (kind == '1') {
      std::memset(buffer.get(), 'T', text);
      buffer[text] = '\0';
    } else if (kind == 'B') {
      // A slot of 256 characters has no NUL.
      std::memset(buffer.get(), 0, bytes);
      for (int32_t i = 0; i < bars; ++i)
        std::memset(buffer.get() + i * kCalcTextSlotSize, 'B', text);
    } else {
      for (int32_t i = 0; i < bars; ++i) {
        const float v = in.Value();
        std::memcpy(buffer.get() + i * 4, &v, 4);
      }
    }
    pristine.emplace_back(buffer.get(), bytes);
    args.push_back((in.Byte() % 16 == 0) ? nullptr : buffer.get());
    buffers.push_back(std::move(buffer));
  }
  const uint32_t given = argc - (in.Byte() % 4 == 0 ? in.Byte() % (argc + 1) : 0);

  // The output: a series, a text, texts per bar, or a drawing record of slot
  // addresses with each slot of its kind's exact size (some slots absent).
  size_t out_bytes = static_cast<size_t>(bars) * 4;
  if (desc.argKinds[0] == '1')
    out_bytes = kCalcTextSlotSize;
  else if (desc.argKinds[0] == 'B')
    out_bytes = static_cast<size_t>(bars) * kCalcTextSlotSize;
  std::unique_ptr<char[]> out(new char[out_bytes > 0 ? out_bytes : 1]);
  std::memset(out.get(), 0xF8, out_bytes);
  std::vector<std::unique_ptr<char[]>> slots;
  std::vector<void*> record;
  if (desc.argKinds[0] == 'E') {
    const size_t count = strnlen(desc.drawingSlots, sizeof desc.drawingSlots);
    for (size_t i = 0; i < count; ++i) {
      const size_t bytes = SlotBytes(desc.drawingSlots[i], bars);
      std::unique_ptr<char[]> slot(new char[bytes > 0 ? bytes : 1]);
      std::memset(slot.get(), 0xF8, bytes);
      record.push_back(in.Byte() % 16 == 0 ? nullptr : slot.get());
      slots.push_back(std::move(slot));
    }
  }
  void* out_address = desc.argKinds[0] == 'E' ? static_cast<void*>(record.data()) : out.get();
  const ExternFuncHandler handler = desc.handler;
  handler(kernel.get(), out_address, args.data(), given);

  // Only the fill-forward functions may change an argument, and only an
  // element that held NO_VALUE.
  for (size_t a = 0; a < buffers.size(); ++a) {
    const std::string& before = pristine[a];
    for (size_t i = 0; i + 4 <= before.size(); i += 4) {
      if (std::memcmp(before.data() + i, buffers[a].get() + i, 4) == 0)
        continue;
      uint32_t was;
      std::memcpy(&was, before.data() + i, 4);
      if (!FillsForward(desc.name) || a != 0 || was != NO_VALUE) {
        std::fprintf(stderr, "%s changed argument %zu at element %zu\n", desc.name, a, i / 4);
        std::abort();
      }
    }
  }

  switch (in.Byte() % 4) {
    case 0:
      NotifyDelICalcKernel(kernel.get(), kNotifyDelete, 0, 0);
      break;
    case 1:
      NotifyDelICalcKernel(nullptr, kEventBarsChanged, 3, 0);
      NotifyDelICalcKernel(nullptr, kNotifyDelete, 0, 0);
      break;
    default:
      // Keep the environment for a later input, then forget the record.
      NotifyDelICalcKernel(nullptr, kNotifyCreate, 0, 0);
      break;
  }
  g_input = nullptr;
  return 0;
}
