/*
 * Maps bars and prices to pixels in straight lines, so that expected positions can be worked out
 * by hand. Parse() reads a spec from text, and the constructor repairs values that would break the
 * divisions. BarIndex() is the common step from x to a bar for XToTime() and BarsBetween(). Times
 * and prices outside the range give -1.
 */
#include "app/charts/tests/support/linear_rect_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T* out) {
  T value{};
  auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12x" and an empty text both fail, and |out| is then left
  // alone.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size())
    return false;
  *out = value;
  return true;
}

}  // namespace

LinearRectMap::LinearRectMap(const LinearMapSpec& spec, HWND host) : spec_(spec), host_(host) {
  // Both values are used as divisors, so neither may be zero.
  if (spec_.bar < 1)
    spec_.bar = 1;
  if (spec_.step == 0)
    spec_.step = 1;
}

bool LinearRectMap::Parse(const std::string& text, LinearMapSpec* out) {
  const std::string prefix = "linear:";
  if (text.compare(0, prefix.size(), prefix) != 0)
    return false;
  // Works on a copy, so keys that are not given keep the caller's values and a failed parse leaves
  // |out| unchanged.
  LinearMapSpec spec = *out;
  std::stringstream fields(text.substr(prefix.size()));
  std::string field;
  while (std::getline(fields, field, ',')) {
    size_t eq = field.find('=');
    if (eq == std::string::npos)
      return false;
    std::string key = field.substr(0, eq);
    std::string value = field.substr(eq + 1);
    bool ok = false;
    if (key == "first") {
      ok = ParseNumber(value, &spec.first);
    } else if (key == "step") {
      ok = ParseNumber(value, &spec.step) && spec.step != 0;
    } else if (key == "bar") {
      ok = ParseNumber(value, &spec.bar) && spec.bar > 0;
    } else if (key == "bars") {
      ok = ParseNumber(value, &spec.bars) && spec.bars >= 0;
    } else if (key == "high") {
      ok = ParseNumber(value, &spec.high);
    } else if (key == "low") {
      ok = ParseNumber(value, &spec.low);
    } else if (key == "pane") {
      std::vector<int> v;
      std::stringstream parts(value);
      std::string part;
      while (std::getline(parts, part, '/')) {
        int n = 0;
        if (!ParseNumber(part, &n))
          return false;
        v.push_back(n);
      }
      // The order is left/top/right/bottom, as in "0/0/960/540", and an empty pane is refused.
      ok = v.size() == 4 && v[0] < v[2] && v[1] < v[3];
      if (ok)
        spec.pane = RECT{v[0], v[1], v[2], v[3]};
    }
    if (!ok)
      return false;
  }
  // Written as a negation so that NaN is refused too.
  if (!(spec.high > spec.low))
    return false;
  *out = spec;
  return true;
}

int LinearRectMap::BarIndex(int x) const {
  long long dx = static_cast<long long>(x) - spec_.pane.left;
  // Rounds down on the left of the pane as well. With 8-pixel bars, dx = -1 gives -((1 + 7) / 8) =
  // -1, where plain division would give 0.
  long long index = dx >= 0 ? dx / spec_.bar : -((-dx + spec_.bar - 1) / spec_.bar);
  // Halving the limits keeps the difference of two indexes in BarsBetween() within an int.
  return static_cast<int>(std::clamp<long long>(index, INT32_MIN / 2, INT32_MAX / 2));
}

int LinearRectMap::TimeToX(int64_t key) {
  if (key < spec_.first || (key - spec_.first) % spec_.step != 0)
    return -1;
  int64_t index = (key - spec_.first) / spec_.step;
  if (index >= spec_.bars)
    return -1;
  // The middle of the bar: with the pane at 0 and 8-pixel bars, index 3 gives 24 + 4 = 28.
  int64_t x = spec_.pane.left + index * spec_.bar + spec_.bar / 2;
  return x < spec_.pane.right ? static_cast<int>(x) : -1;
}

int64_t LinearRectMap::XToTime(int x) {
  if (x < spec_.pane.left || x >= spec_.pane.right)
    return -1;
  int index = BarIndex(x);
  if (index >= spec_.bars)
    return -1;
  return KeyOfBar(index);
}

int LinearRectMap::BarsBetween(int x1, int x2) {
  // Negative when x1 lies in a bar to the left of the one at x2.
  return BarIndex(x1) - BarIndex(x2);
}

double LinearRectMap::PriceToYUnclamped(double price) {
  const RECT& p = spec_.pane;
  // With prices from 8 to 12 on a pane from 0 to 540, price 11 gives 1 / 4 * 540 = 135.
  return p.top + (spec_.high - price) / (spec_.high - spec_.low) * (p.bottom - p.top);
}

int LinearRectMap::PriceToY(double price) {
  // The negated test also sends NaN to -1. Both ends are included, so the low price maps to
  // pane.bottom.
  if (!(price >= spec_.low && price <= spec_.high))
    return -1;
  return static_cast<int>(std::lround(PriceToYUnclamped(price)));
}

double LinearRectMap::YToPrice(int y) {
  const RECT& p = spec_.pane;
  // The inverse of PriceToYUnclamped(). A y outside the pane gives a price beyond high or low.
  return spec_.high -
         (static_cast<double>(y) - p.top) * (spec_.high - spec_.low) / (p.bottom - p.top);
}
