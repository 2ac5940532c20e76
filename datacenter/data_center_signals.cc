#include "datacenter/data_center_signals.h"

namespace data_center {

DataCenterSignals* DataCenterSignals::GetInstance() {
  // Built once, thread-safely, on first use; never destroyed before exit.
  static DataCenterSignals* const instance = new DataCenterSignals();
  return instance;
}

}  // namespace data_center
