#ifndef APP_WEBAPI_DATA_WAPI_TYPES_H_
#define APP_WEBAPI_DATA_WAPI_TYPES_H_

// What receivers of web-API results include: the records and the signal
// hubs, without the client itself (the market-store layer connects to the
// hubs without calling the client).

#include "app/webapi/data_wapi_records.h"
#include "app/webapi/signal_hubs.h"

#endif  // APP_WEBAPI_DATA_WAPI_TYPES_H_
