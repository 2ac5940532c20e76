#include "base/rise_fall_color.h"

const std::wstring& GetRiseFallColor(const double& value, const double& reference) {
  static const std::wstring kRise = L"#ea2827";
  static const std::wstring kFall = L"#0fba0f";
  static const std::wstring kEqual = L"#BCBFC4";
  // Comparisons with NaN are false both ways, so NaN falls to "equal".
  if (value > reference)
    return kRise;
  if (value < reference)
    return kFall;
  return kEqual;
}
