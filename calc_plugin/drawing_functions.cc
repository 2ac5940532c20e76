// Drawing functions: each copies its arguments into the drawing record the
// kernel hands it as the output and returns null; the kernel and the chart
// draw from the record. RGB and DRAWRECTREL, whose outputs are series,
// return the output. Every copy runs on the calling thread.

#include "calc_plugin/drawing_functions.h"

#include <cstring>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

// Copy letters of each handler that copies position by position. DRAWGBK's
// descriptor lists two arguments and two slots ("21"): COND and COLOR.
// clang-format off
#define EXTCALC_DRAWING_LAYOUTS(L)                                            \
  L(POLYLINE, "SS")        L(DRAWLINE, "SSSSS")     L(DRAWKLINE, "SSSS")      \
  L(DRAWNUMBER, "SSSS")    L(DRAWNUMBER_FIX, "SVVVS") L(DRAWTEXT, "SSP")      \
  L(DRAWTEXTEX, "SVVVT")   L(DRAWBMP, "SST")        L(DRAWGBK, "ST")          \
  L(DRAWGBKLAST, "SV")     L(DRAWICON, "SSSV")      L(DRAWTEXTABS, "VVT")     \
  L(DRAWTEXTREL, "VVT")    L(FILLBACK, "SSSTT")     L(FILLALLBACK, "STT")     \
  L(PARTLINE, "SSS")       L(STICKLINE, "SSSSS")    L(STICKLINE3D, "SSSSS")   \
  L(STICKLINE3DEX, "SSSSST") L(DRAWSL, "SVVVV")     L(DRAWOX, "SSSS")         \
  L(STRIP, "VVV")          L(TIPTEXT, "SST")        L(VERTLINE, "SV")
// clang-format on

// FILLRGN: PRICE1, PRICE2, then fifteen pairs COND, COLOR.
constexpr uint32_t kFillRgnPositions = 32;

const void* ArgAt(void* const* args, uint32_t argc, uint32_t i) {
  return (args != nullptr && i < argc) ? args[i] : nullptr;
}

void* SlotAt(void* out, uint32_t i) {
  return out != nullptr ? static_cast<void* const*>(out)[i] : nullptr;
}

// Copies |arg| into |slot| as |copy| says, over |bars| bars.
void CopyInto(char copy, void* slot, const void* arg, int64_t bars) {
  const size_t n = static_cast<size_t>(bars);
  switch (copy) {
    case 'S':
      std::memcpy(slot, arg, n * sizeof(float));
      break;
    case 'V':
      if (n > 0)
        std::memcpy(slot, arg, sizeof(float));
      break;
    case 'T': {
      const char* text = static_cast<const char*>(arg);
      const size_t len = strnlen(text, kCalcTextSlotSize - 1);
      std::memcpy(slot, text, len);
      std::memset(static_cast<char*>(slot) + len, 0, kCalcTextSlotSize - len);
      break;
    }
    case 'P':
      std::memcpy(slot, arg, n * kCalcTextSlotSize);
      break;
    default:
      break;
  }
}

void* CopyRecord(ICalcKernel* kernel,
                 void* out,
                 void* const* args,
                 uint32_t argc,
                 const char* copies) {
  const int64_t bars = ShapeOf(kernel).bars;
  if (out == nullptr)
    return nullptr;
  for (uint32_t p = 0; copies[p] != '\0'; ++p) {
    void* slot = SlotAt(out, p);
    const void* arg = ArgAt(args, argc, p);
    if (slot != nullptr && arg != nullptr)
      CopyInto(copies[p], slot, arg, bars);
  }
  return nullptr;
}

// The first word of a "2" or "0" slot.
void ClearFirstWord(void* slot, int64_t bars) {
  if (bars > 0)
    std::memset(slot, 0, sizeof(float));
}

}  // namespace

bool CopyFitsSlot(char copy, char slot_kind) {
  switch (copy) {
    case 'S':
      return slot_kind == '2';
    case 'V':
      return slot_kind == '0' || slot_kind == '2';
    case 'T':
      return slot_kind == '1';
    case 'P':
      return slot_kind == 'B';
    default:
      return false;
  }
}

const char* DrawingCopies(ExternFuncHandler handler) {
#define EXTCALC_LAYOUT_OF(name, copies) \
  if (handler == &fn::name)             \
    return copies;
  EXTCALC_DRAWING_LAYOUTS(EXTCALC_LAYOUT_OF)
#undef EXTCALC_LAYOUT_OF
  return nullptr;
}

namespace fn {

#define EXTCALC_DRAWING_HANDLER(name, copies)                                    \
  void* name(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) { \
    return CopyRecord(kernel, out, args, argc, copies);                          \
  }
EXTCALC_DRAWING_LAYOUTS(EXTCALC_DRAWING_HANDLER)
#undef EXTCALC_DRAWING_HANDLER

// FILLRGN(PRICE1, PRICE2, COND1, COLOR1, ...): both prices are copied when
// both are given; every further position copies its COND as a series and
// its COLOR as a value, and a left-out one writes 0 into its slot's first
// word.
void* FILLRGN(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const int64_t bars = ShapeOf(kernel).bars;
  if (out == nullptr)
    return nullptr;
  for (uint32_t p = 0; p < kFillRgnPositions; ++p) {
    void* slot = SlotAt(out, p);
    const void* arg = ArgAt(args, argc, p);
    if (p < 2) {
      if (slot != nullptr && arg != nullptr)
        CopyInto('S', slot, arg, bars);
    } else if (slot != nullptr) {
      if (arg == nullptr)
        ClearFirstWord(slot, bars);
      else
        CopyInto(p % 2 == 0 ? 'S' : 'V', slot, arg, bars);
    }
  }
  return nullptr;
}

// RGB(R, G, B): the colour number 0x00BBGGRR of the three first elements,
// each truncated and cut to its low byte.
void* RGB(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  float* y = call.y;
  const float* r = call.arg[0];
  const float* g = call.arg[1];
  const float* b = call.arg[2];
  auto low_byte = [](float v) { return static_cast<uint32_t>(TruncInt(v)) & 0xFFu; };
  y[0] = static_cast<float>(low_byte(r[0]) + low_byte(g[0]) * 256u + low_byte(b[0]) * 65536u);
  return out;
}

// DRAWRECTREL(LEFT, TOP, RIGHT, BOTTOM, COLOR): the four bytes of each first
// element into output elements 0 to 4 (as many of them as the output has).
void* DRAWRECTREL(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const int64_t bars = ShapeOf(kernel).bars;
  float* y = static_cast<float*>(out);
  if (y == nullptr)
    return out;
  for (uint32_t p = 0; p < 5 && p < bars; ++p)
    if (const void* arg = ArgAt(args, argc, p))
      std::memcpy(&y[p], arg, sizeof(float));
  return out;
}

}  // namespace fn
}  // namespace extcalc
