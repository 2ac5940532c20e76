#include "quotes/records.h"
int Decode();
