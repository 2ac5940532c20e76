// Text and message functions: NUMTOSTR, TOCONST, VAR2STR, VARCAT and
// MESSAGEBOX. Texts are GBK byte strings; a text per bar is one 256-byte
// slot per bar. None of them has a single-bar mode: each computes its whole
// result whatever `computeAll` says. Numbers are formatted by the C
// library's fixed-point conversion; every loop runs on the calling thread.

#include <cstdio>
#include <cstring>

#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

// The caption of the formulas' message box, "程式交易" in GBK.
constexpr char kMessageCaption[] = "\xB3\xCC\xCA\xBD\xBD\xBB\xD2\xD7";

// The most decimals NUMTOSTR writes: with them the longest float still fits
// its 256-byte text.
constexpr int32_t kMostDecimals = 20;

// Formats |v| with |decimals| into the 256-byte |slot|, NUL-padded.
void FormatFixed(char* slot, double v, int32_t decimals) {
  char text[kCalcTextSlotSize];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  std::strncpy(slot, text, kCalcTextSlotSize);
}

}  // namespace

namespace fn {

// MESSAGEBOX(TEXT): shows TEXT in the host's message box with one OK button
// and waits until the user closes it.
void* MESSAGEBOX(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const char* text = reinterpret_cast<const char*>(SeriesArg(args, argc, 0));
  if (kernel != nullptr && text != nullptr)
    ShowMessage(kernel, text, kMessageCaption);
  return out;
}

// NUMTOSTR(N, M): N at the last bar with M decimals ("0" for NO_VALUE). M
// is limited to 0 to 20, so the text always fits the 256-byte output.
void* NUMTOSTR(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  const float* n = SeriesArg(args, argc, 0);
  const float* m = SeriesArg(args, argc, 1);
  char* text = static_cast<char*>(out);
  if (s.bars == 0 || n == nullptr || m == nullptr || text == nullptr)
    return out;
  const float v = n[s.bars - 1];
  if (IsNoValue(v)) {
    std::strncpy(text, "0", kCalcTextSlotSize);
    return out;
  }
  int32_t decimals = TruncInt(m[0]);
  if (decimals < 0)
    decimals = 0;
  if (decimals > kMostDecimals)
    decimals = kMostDecimals;
  FormatFixed(text, v, decimals);
  return out;
}

// TOCONST(X): X at the last bar (0 for NO_VALUE) into the first element.
void* TOCONST(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  const float* x = SeriesArg(args, argc, 0);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || x == nullptr || y == nullptr)
    return out;
  const float v = x[s.bars - 1];
  y[0] = IsNoValue(v) ? 0.0f : v;
  return out;
}

// VAR2STR(A, N): every bar's A with N decimals (0 decimals when N is below 0
// or above 6), "0" where A has no value.
void* VAR2STR(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  const float* a = SeriesArg(args, argc, 0);
  const float* n = SeriesArg(args, argc, 1);
  char* slots = static_cast<char*>(out);
  if (s.bars == 0 || a == nullptr || n == nullptr || slots == nullptr)
    return out;
  int32_t decimals = TruncInt(n[0]);
  if (decimals < 0 || decimals > 6)
    decimals = 0;
  for (int64_t i = 0; i < s.bars; ++i) {
    char* slot = slots + i * kCalcTextSlotSize;
    if (IsNoValue(a[i]))
      std::strncpy(slot, "0", kCalcTextSlotSize);
    else
      FormatFixed(slot, a[i], decimals);
  }
  return out;
}

// VARCAT(A, B): every bar's A text followed by its B text, cut to 255
// characters.
void* VARCAT(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  const char* a = reinterpret_cast<const char*>(SeriesArg(args, argc, 0));
  const char* b = reinterpret_cast<const char*>(SeriesArg(args, argc, 1));
  char* slots = static_cast<char*>(out);
  if (s.bars == 0 || a == nullptr || b == nullptr || slots == nullptr)
    return out;
  for (int64_t i = 0; i < s.bars; ++i) {
    const char* sa = a + i * kCalcTextSlotSize;
    const char* sb = b + i * kCalcTextSlotSize;
    // Joined apart from the output, which may be one of the arguments.
    char joined[kCalcTextSlotSize];
    std::snprintf(joined, sizeof joined, "%.*s%.*s",
                  static_cast<int>(strnlen(sa, kCalcTextSlotSize)), sa,
                  static_cast<int>(strnlen(sb, kCalcTextSlotSize)), sb);
    std::strncpy(slots + i * kCalcTextSlotSize, joined, kCalcTextSlotSize);
  }
  return out;
}

}  // namespace fn
}  // namespace extcalc
