// The date the program takes as "today".
#ifndef CONSTANTS_STARTUP_DATE_H_
#define CONSTANTS_STARTUP_DATE_H_

#include <atomic>
#include <cstdint>
#include <ctime>

// The local date at program start as YYYYMMDD, computed once during static
// initialisation; it does not follow the clock past midnight. The quote data
// center replaces it with the trading date of the server's "GlobalInfo.dat"
// on its worker thread while every other thread reads it, so it is atomic.
// Any thread: read with load() (or plain conversion), write with store().
extern std::atomic<int32_t> StartupDate;

// year * 10000 + month * 100 + day of |local| (a broken-down local time).
int32_t DateNumberFromTm(const std::tm& local);

// The YYYYMMDD number of |when| in the local time zone; 0 when the time
// cannot be converted.
int32_t LocalDateNumber(std::time_t when);

#endif  // CONSTANTS_STARTUP_DATE_H_
