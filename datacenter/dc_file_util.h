// File, folder, text and inflate helpers of the quote data center. Free
// functions without state; safe on any thread.
#ifndef DATACENTER_DC_FILE_UTIL_H_
#define DATACENTER_DC_FILE_UTIL_H_

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {

// Results of InflateBuffer.
constexpr int32_t kInflateOk = 0;
constexpr int32_t kInflateError = -1;       // Bad arguments, corrupt or cut data.
constexpr int32_t kInflateOutputFull = -2;  // The output filled before the stream ended.

// Creates every missing folder of |path| (wide; "\" and "/" separate; a
// separator is appended when missing), parent first. False for a null path,
// a path that does not fit in 260 characters with the separator and the
// terminating NUL (nothing is created then), or a folder that cannot be
// created.
bool CreateDirectories(const wchar_t* path);

// UTF-8 text converted to the ANSI code page (GBK); ends at the first NUL.
std::string Utf8ToAnsi(const std::string& utf8);

// "%.2f" of |value| followed by the circled digit of the report period in
// GBK: 3 gives ①, 6 ②, 9 ③, 12 ④, any other period nothing. A result that
// would not fit in 24 bytes with its NUL is refused: |*out| becomes empty.
void FormatWithQuarterMark(std::string* out, double value, int32_t period);

// Splits at every |delimiter|; pieces before a delimiter are kept even when
// empty, the rest after the last one only when it is not empty. An empty
// delimiter gives the text as the only piece (none for an empty text).
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter);

// Reads the whole file into |*bytes|. False when it cannot be opened or a
// read fails; |*bytes| is then unchanged.
bool ReadWholeFile(const wchar_t* path, std::string* bytes);

// Inflates zlib or gzip data (the header is detected), or headerless
// deflate data, into |output| of |*output_length| bytes. kInflateOk only
// when the stream ended; then |*output_length| holds the bytes produced.
// kInflateOutputFull when the output filled first (|*output_length| stays
// the buffer size, which is what was produced). kInflateError for bad
// arguments or data that are corrupt or end early; |*output_length| is then
// unchanged.
int32_t InflateBuffer(const unsigned char* input,
                      uint32_t input_length,
                      unsigned char* output,
                      uint32_t* output_length);

}  // namespace data_center

#endif  // DATACENTER_DC_FILE_UTIL_H_
