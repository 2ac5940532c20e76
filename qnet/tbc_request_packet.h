#ifndef QNET_TBC_REQUEST_PACKET_H_
#define QNET_TBC_REQUEST_PACKET_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qnet {

class TbcInputStream;
class TbcOutputStream;

// The request and reply envelope of a call to a server object: the servant
// addressed, the function called and the encoded arguments (or results) in
// |body|. Every field is optional; one is written only when it differs from
// its default. A plain record: no thread rules of its own.
struct RequestPacket {
  int8_t doublePrecision = -1;
  int16_t shortTag1 = 0;
  int8_t charTag2 = 0;
  int32_t intTag3 = 0;
  int32_t intTag4 = 0;
  int32_t intTag5 = 0;
  std::string servantName;
  std::string funcName;
  std::vector<char> body;
  int32_t intTag9 = 0;
  std::string stringTag10;
  std::map<std::string, std::string> mapTag11;
  std::map<std::string, std::string> mapTag12;

  // Resets the numbers and the three strings, then reads tags 1-12; |body|
  // and the maps keep their contents unless their field is present.
  void ReadFrom(TbcInputStream& is);
  void WriteTo(TbcOutputStream& os) const;
};

}  // namespace qnet

#endif  // QNET_TBC_REQUEST_PACKET_H_
