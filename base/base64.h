// Base64 codecs, upper-case hexadecimal and URL encoding.
//
// Every codec uses the standard alphabet of RFC 4648 with "=" for padding;
// each function keeps the contract its callers depend on. All functions are
// stateless and may be called from any thread; a CBase64Coding object builds
// its decoding table on first use and belongs to one thread at a time.
#ifndef BASE_BASE64_H_
#define BASE_BASE64_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace miscutil {

// Standard padded Base64 of |size| bytes at |bytes| into |out| (replaced).
// True.
bool Base64Encode(const void* bytes, size_t size, std::string* out);

// Decodes well-formed standard Base64: a length that is a multiple of four,
// only alphabet characters before at most two trailing "=". |out| receives
// exactly the decoded bytes. Malformed text gives an empty |out| and false;
// the text is never read beyond |length|. The empty text gives true.
bool Base64Decode(const char* text, size_t length, std::string* out);

// The base library's encoder and decoder applied to a whole string; the
// decoder is false for text that is not valid Base64 (|out| unchanged).
bool Base64EncodeString(const std::string& in, std::string* out);
bool Base64DecodeString(const std::string& in, std::string* out);

// Writes two upper-case hexadecimal digits per byte and a terminating NUL;
// |out| holds 2 * |size| + 1 characters.
void BytesToHexUpper(char* out, const unsigned char* bytes, size_t size);
void BytesToHexUpper(wchar_t* out, const unsigned char* bytes, size_t size);

// URL encoding: ASCII letters, digits and "-_.~" stay; every other byte
// becomes "%XX". A blank becomes "%20".
std::string UrlEncodeA(const std::string& text);

// Base64 codec with line breaks and a closing "=", the form in which the
// watchlist names each user's folder.
//
// The encoders write a CR LF whenever the characters written so far (earlier
// breaks included) reach a multiple of 72 after a full group (only the
// wide-text encoder), and close with "=" when the input length is a multiple
// of three (the empty input gives "="). The decoders skip TAB, LF, CR and
// blank, stop at the first "=" and succeed with the bytes so far; they fail
// on any other byte outside the alphabet, on data ending inside a group and
// on data ending after a group without "=". Nothing here throws.
class CBase64Coding {
 public:
  CBase64Coding();
  virtual ~CBase64Coding();

  // Decodes |in| into |out| (replaced).
  virtual bool Decode(const std::string& in, std::string* out);
  virtual bool Decode(const std::wstring& in, std::vector<uint8_t>* out);
  virtual bool Decode(const std::vector<uint8_t>& in, std::vector<uint8_t>* out);

  // Encodes |in| into |out| (replaced). Always true.
  virtual bool Encode(const std::string& in, std::string* out);
  virtual bool Encode(std::string_view bytes, std::wstring* out);
  virtual bool Encode(const std::vector<uint8_t>& in, std::vector<uint8_t>* out);

 protected:
  // Fills the decoding table: alphabet values 0..63, 254 for the skipped
  // white space, 255 for every other byte.
  virtual void BuildDecodeTable();

 private:
  bool DecodeBytes(const unsigned char* in, size_t size, std::vector<uint8_t>* out);

  uint8_t decode_table_[256];
};

}  // namespace miscutil

namespace AUtil {

// Tolerant decoder for text with line breaks or other noise: bytes outside
// the alphabet ("=" included) are skipped, a NUL at the start of a group ends
// the input, a group of n characters gives 6n/8 bytes. With a null |out| the
// call only measures. Bytes are written while they fit in the |*count| passed
// in; |*count| is set to the total decoded. True only when |out| was given
// and every byte fitted. False for a null |text| or |count|.
bool Base64DecodeBytes(const char* text, size_t length, unsigned char* out, size_t* count);

// Decodes the GBK form of |text| into a new zero-filled buffer whose length
// (|*size|) is the decoded length rounded up to a multiple of 8, plus one NUL
// byte behind it. The caller owns |*out|. |*size| is 0 on failure.
bool Base64DecodeGbk(const std::wstring& text, std::unique_ptr<unsigned char[]>* out, size_t* size);

// URL encoding: ASCII letters, digits and "-_.~" stay, a blank becomes "+",
// every other byte "%XX" in upper-case hexadecimal.
std::string UrlEncode(const std::string& text);

}  // namespace AUtil

#endif  // BASE_BASE64_H_
