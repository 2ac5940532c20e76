// In-place trimming of zero-terminated narrow texts. White space is what the
// C library's isspace calls white space in the C locale (blank, \t, \n, \v,
// \f, \r); bytes of 0x80 and above (GBK characters) are never removed. Any
// thread.
#ifndef DATACENTER_INTERNAL_TEXT_TRIM_H_
#define DATACENTER_INTERNAL_TEXT_TRIM_H_

namespace data_center {

// Removes leading white space by moving the rest (with its NUL) to the start
// of the buffer. Returns |text|; a null or empty text is returned unchanged.
char* TrimLeftInPlace(char* text);
// Moves the NUL to just after the last non-white-space character. Returns
// |text|; a null or empty text is returned unchanged.
char* TrimRightInPlace(char* text);

}  // namespace data_center

#endif  // DATACENTER_INTERNAL_TEXT_TRIM_H_
