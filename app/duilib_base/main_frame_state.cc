#include "app/duilib_base/main_frame_state.h"

MainFrameStateSignalType& MainFrameStateSignal() {
  static MainFrameStateSignalType* signal = new MainFrameStateSignalType;
  return *signal;
}

LoginStateSignalType& LoginStateSignal() {
  static LoginStateSignalType* signal = new LoginStateSignalType;
  return *signal;
}
