// The rise/fall colour text of labels and dialogs: "#ea2827" when a value
// lies above its reference, "#0fba0f" below, "#BCBFC4" when equal or when
// either is not a number. The texts go to a label's "textcolor" attribute
// as they stand (lower-case hex for the first two, upper-case for the
// third). Stateless; any thread.
#ifndef BASE_RISE_FALL_COLOR_H_
#define BASE_RISE_FALL_COLOR_H_

#include <string>

const std::wstring& GetRiseFallColor(const double& value, const double& reference);

#endif  // BASE_RISE_FALL_COLOR_H_
