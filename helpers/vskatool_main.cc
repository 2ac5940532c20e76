// bin/VSKATool: the clock tool (helpers/clock_tool.h).
#include "helpers/clock_tool.h"

int main(int argc, char** argv) {
  // A tool that cannot give up its other rights does nothing.
  if (!helpers::KeepOnlyClockCapability())
    return -3;
  return helpers::ClockToolMain(argc, argv, helpers::SetSystemClock);
}
