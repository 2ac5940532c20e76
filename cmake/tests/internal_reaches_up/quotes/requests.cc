#include "quotes/requests.h"

#include "quotes/internal/answer.h"

int Request() {
  return Decode();
}
