#include "quotes/internal/answer.h"

#include "quotes/records.h"
#include "quotes/requests.h"

int Decode() {
  return Request();
}
