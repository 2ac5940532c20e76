// Named timings: Begin(name) records the tick, End(name) writes
// "PerfLog|<name>|cost = <ms> ms" as an info line of the facade and forgets
// the name. An End without a Begin writes nothing. Names compare byte by byte.
// Thread-safe: one lock guards the table; the line is written after it is
// released.
#ifndef BASE_PERF_LOG_H_
#define BASE_PERF_LOG_H_

#include <cstdint>

class PerfLog {
 public:
  static void Begin(const char* name);
  static void End(const char* name);

  // Milliseconds of a 32-bit tick counter; steady clock by default. A null
  // function restores the default.
  using TickFunction = uint32_t (*)();
  static void SetTickFunctionForTesting(TickFunction tick);
};

#endif  // BASE_PERF_LOG_H_
