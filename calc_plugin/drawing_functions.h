// How the drawing functions fill their records. A drawing record is the
// output of a function whose output kind is "E": one slot address per
// character of the descriptor's drawing slots, each slot allocated by the
// kernel by its kind ("2" barCount floats, "0" one 4-byte value, "1" one
// 256-byte text, "B" barCount 256-byte texts). The handler copies its
// arguments into the slots and draws nothing itself.
//
// Threads: any thread; the layouts are constant.
#ifndef CALC_PLUGIN_DRAWING_FUNCTIONS_H_
#define CALC_PLUGIN_DRAWING_FUNCTIONS_H_

#include "platform/quantcore/calc_abi.h"

namespace extcalc {

// How one argument position is copied into its slot:
//   'S' the whole series (barCount x 4 bytes) into a "2" slot;
//   'V' the four bytes of the argument's first element into a "0" slot (or
//       the first element of a "2" slot);
//   'T' the text, at most 255 characters, NUL-padded, into a "1" slot;
//   'P' the whole text per bar (barCount x 256 bytes) into a "B" slot.
// A position whose argument or slot is absent leaves the slot as it is.
//
// The copy letters of |handler|, one per slot in slot order, or null when it
// is not a drawing handler that copies position by position (FILLRGN keeps
// its own rules).
const char* DrawingCopies(ExternFuncHandler handler);

// Whether copy letter |copy| fits a slot of kind |slot_kind|.
bool CopyFitsSlot(char copy, char slot_kind);

}  // namespace extcalc

#endif  // CALC_PLUGIN_DRAWING_FUNCTIONS_H_
