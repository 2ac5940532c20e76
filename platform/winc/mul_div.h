// MulDiv, the Windows arithmetic helper for scaling by a ratio (DPI
// percentages and the like): number * numerator / denominator through 64
// bits, rounded half away from zero; -1 when the denominator is 0 or the
// result leaves the int range.
#ifndef PLATFORM_WINC_MUL_DIV_H_
#define PLATFORM_WINC_MUL_DIV_H_

inline int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0)
    return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long d = denominator;
  if (d < 0) {
    d = -d;
    product = -product;
  }
  const long long q = product >= 0 ? (product + d / 2) / d : -((-product + d / 2) / d);
  if (q > 2147483647LL || q < -2147483647LL - 1)
    return -1;
  return static_cast<int>(q);
}

#endif  // PLATFORM_WINC_MUL_DIV_H_
