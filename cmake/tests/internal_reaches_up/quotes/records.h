// The records the decoders fill: below internal/, which may include it.
struct Record {};
