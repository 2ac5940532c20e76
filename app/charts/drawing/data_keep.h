// IDataKeep: how a drawing is written and read, one text field at a time.
// The draw manager opens a keeper for a drawing file, the shapes write and
// read their own fields through it (CDrawBase::Keep), and Close ends the
// file. CFileKeep is the file implementation.
#ifndef APP_CHARTS_DRAWING_DATA_KEEP_H_
#define APP_CHARTS_DRAWING_DATA_KEEP_H_

#include <cstddef>
#include <string>
#include <string_view>

// What one ReadField call found.
enum class FieldRead {
  kField,    // A whole field that fits its buffer.
  kTooLong,  // A whole field longer than its buffer: read past, kept cut.
  kEnd,      // The stream ended (or none is open) before a field ended.
};

class IDataKeep {
 public:
  virtual ~IDataKeep() = default;

  // Start writing or reading the drawing of |path|; true on success.
  // |code| and |period| name the key for keepers that do not use paths.
  virtual bool OpenWrite(const std::wstring& path, const std::wstring& code, int period) = 0;
  virtual bool OpenRead(const std::wstring& path, const std::wstring& code, int period) = 0;
  // Ends the open file. False when what was written could not be stored.
  virtual bool Close() = 0;
  // The next field into |field|. |capacity| counts the buffer's characters
  // with its terminating zero (64, 1,024 or 10,240), so a field holds at
  // most capacity - 1 characters; a longer one is read to its end, |field|
  // keeps its first capacity - 1 and the result is kTooLong. At the end of
  // the stream |field| holds what was read and the result is kEnd.
  virtual FieldRead ReadField(std::wstring* field, size_t capacity) = 0;
  // Writes |text| as one field. False when nothing is open for writing.
  virtual bool WriteField(std::wstring_view text) = 0;
};

#endif  // APP_CHARTS_DRAWING_DATA_KEEP_H_
