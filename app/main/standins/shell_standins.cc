#include "app/main/standins/shell_standins.h"

sigslot::signal1<int, sigslot::multi_threaded_local>& LoginStateSignal() {
  static sigslot::signal1<int, sigslot::multi_threaded_local> signal;
  return signal;
}
