/*
 * Encodes and decodes the call envelope field by field under fixed tags 1 to 12, so both methods
 * must agree on each field's tag and type. WriteTo leaves out zero and empty fields; ReadFrom sets
 * its defaults first, so a left-out number or string comes back as zero or empty.
 */
#include "qnet/tbc_request_packet.h"

#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"

namespace qnet {

void RequestPacket::ReadFrom(TbcInputStream& is) {
  shortTag1 = 0;
  charTag2 = 0;
  intTag3 = 0;
  intTag4 = 0;
  intTag5 = 0;
  servantName.clear();
  funcName.clear();
  intTag9 = 0;
  stringTag10.clear();
  is.ReadInt16(shortTag1, 1, false);
  is.ReadChar(charTag2, 2, false);
  is.ReadInt32(intTag3, 3, false);
  is.ReadInt32(intTag4, 4, false);
  is.ReadInt32(intTag5, 5, false);
  is.ReadString(servantName, 6, false);
  is.ReadString(funcName, 7, false);
  is.ReadByteVector(body, 8);
  is.ReadInt32(intTag9, 9, false);
  is.ReadString(stringTag10, 10, false);
  is.ReadMap(mapTag11, 11);
  is.ReadMap(mapTag12, 12);
}

void RequestPacket::WriteTo(TbcOutputStream& os) const {
  // doublePrecision has no tag and is not sent; it only sets up this scope, which lives until the
  // function returns and so spans every write below.
  TbcOutputStream::PrecisionScope scope(os, doublePrecision);
  if (shortTag1 != 0)
    os.WriteInt16(shortTag1, 1);
  if (charTag2 != 0)
    os.WriteChar(charTag2, 2);
  if (intTag3 != 0)
    os.WriteInt32(intTag3, 3);
  if (intTag4 != 0)
    os.WriteInt32(intTag4, 4);
  if (intTag5 != 0)
    os.WriteInt32(intTag5, 5);
  if (!servantName.empty())
    os.WriteString(servantName, 6);
  if (!funcName.empty())
    os.WriteString(funcName, 7);
  if (!body.empty())
    os.WriteByteVector(body, 8);
  if (intTag9 != 0)
    os.WriteInt32(intTag9, 9);
  if (!stringTag10.empty())
    os.WriteString(stringTag10, 10);
  if (!mapTag11.empty())
    os.WriteMap(mapTag11, 11);
  if (!mapTag12.empty())
    os.WriteMap(mapTag12, 12);
}

}  // namespace qnet
