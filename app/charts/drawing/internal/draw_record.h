// The fields of one shape record in a drawing file: the numbers as the file
// writes them ("%d", "%I64d", "%f") and the strict reading that the record
// rules need (a whole decimal field within its bounds, or the record is
// invalid), plus skipping a record whose class does not read it.
#ifndef APP_CHARTS_DRAWING_INTERNAL_DRAW_RECORD_H_
#define APP_CHARTS_DRAWING_INTERNAL_DRAW_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/charts/drawing/data_keep.h"

namespace drawing::internal {

// Read buffers in characters with the terminating zero.
constexpr size_t kNameBuffer = 64;
constexpr size_t kNumberBuffer = 1024;
constexpr size_t kTextBuffer = 10240;

// Bounds of the stored numbers.
constexpr int64_t kMaxColor = 0xFFFFFF;
constexpr int kMinWidth = 1;
constexpr int kMaxWidth = 10;
// Prices farther from zero are no prices of any chart.
constexpr double kMaxAbsPrice = 1e12;

// "%d" / "%I64d" of |value|.
std::wstring FormatInt(int64_t value);
// "%f" of |value|: fixed, six decimals.
std::wstring FormatPrice(double value);
// An optional minus and decimal digits, the whole field, within
// [min, max]. False leaves |out| unchanged.
bool ParseInt(std::wstring_view text, int64_t min, int64_t max, int64_t* out);
// An optional minus, decimal digits and an optional fraction, the whole
// field, finite and within kMaxAbsPrice. False leaves |out| unchanged.
bool ParsePrice(std::wstring_view text, double* out);
// A price a point may hold.
bool IsStorablePrice(double price);

// How reading one record ended.
enum class RecordRead {
  kLoaded,   // A valid record, taken.
  kSkipped,  // An invalid record, read past: the next record follows.
  kEnd,      // The file ended or the record's length is unknown: stop.
};

// The four numbers that start every record.
struct RecordHead {
  bool color_ok = false;
  bool width_ok = false;
  bool type_ok = false;
  int64_t color = 0;
  int64_t width = 0;
  int64_t type = 0;
  int64_t count = 0;
};

// Reads colour, width, type and point count. kEnd when the file ends first
// or the count is not a whole non-negative number (the record's length is
// then unknown); the other three are only checked, into the *_ok flags.
RecordRead ReadRecordHead(IDataKeep* keeper, RecordHead* head);

// Reads past |fields| fields. kEnd when the file ends first.
RecordRead SkipFields(IDataKeep* keeper, int64_t fields);

// Reads past the record of a tool name that builds no shape: its head, its
// points and, for type 54, the text field.
RecordRead SkipRecord(IDataKeep* keeper);

}  // namespace drawing::internal

#endif  // APP_CHARTS_DRAWING_INTERNAL_DRAW_RECORD_H_
