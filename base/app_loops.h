#ifndef BASE_APP_LOOPS_H_
#define BASE_APP_LOOPS_H_

// The program's loop globals (data_center::AppLoops); their home moves here
// from the data-center adapter.
#include "app/data_center_adapter/data_center_adapter.h"

#endif  // BASE_APP_LOOPS_H_
