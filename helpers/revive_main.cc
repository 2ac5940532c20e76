// bin/Revive: the restarter (helpers/restarter.h).
#include "helpers/restarter.h"

int main(int argc, char** argv) {
  return helpers::RestarterMain(argc, argv, helpers::RestarterTimings{}, nullptr);
}
