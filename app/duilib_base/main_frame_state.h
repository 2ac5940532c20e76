// MainFrameStateSignal: the main window's state changes, (state, window):
// 0 minimised by the user, 1 restored after that, 2 shown, 3 hidden,
// 4 moved, 5 resized, 6 application activated, 7 application deactivated.
// Emitted on the UI thread; created on first use, lives to process exit.
#ifndef APP_DUILIB_BASE_MAIN_FRAME_STATE_H_
#define APP_DUILIB_BASE_MAIN_FRAME_STATE_H_

#include "base/sigslot.h"
#include "platform/winc/winc.h"

using MainFrameStateSignalType = sigslot::signal2<int, HWND, sigslot::multi_threaded_local>;
MainFrameStateSignalType& MainFrameStateSignal();

// LoginStateSignal: the login state (5 a registered account is signed in,
// 7 the guest). The main window emits it once its main panel exists, the
// login windows after each sign-in; the main panel, the message centre and
// the push service listen. UI thread; lives to process exit.
using LoginStateSignalType = sigslot::signal1<int, sigslot::multi_threaded_local>;
LoginStateSignalType& LoginStateSignal();

enum MainFrameState {
  kStateMinimized = 0,
  kStateRestored = 1,
  kStateShown = 2,
  kStateHidden = 3,
  kStateMoved = 4,
  kStateResized = 5,
  kStateAppActive = 6,
  kStateAppInactive = 7,
};

#endif  // APP_DUILIB_BASE_MAIN_FRAME_STATE_H_
