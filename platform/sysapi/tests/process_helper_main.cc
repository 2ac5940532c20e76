// A small program that the process and named-mutex tests start as a real
// child:
//   process_helper exit <code>              exits with <code>
//   process_helper hold <mutex> <fifo>      takes the named mutex, writes one
//                                           byte to <fifo>, then waits until
//                                           it is killed
//   process_helper wait                     waits until it is killed
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/sysapi/named_mutex.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "exit") == 0)
    return std::atoi(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "hold") == 0) {
    sysapi::NamedMutex mutex(argv[2]);
    if (!mutex.TryLock())
      return 2;
    int fd = ::open(argv[3], O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::write(fd, "1", 1) != 1)
      return 3;
    for (;;)
      ::pause();
  }
  if (argc == 2 && std::strcmp(argv[1], "wait") == 0) {
    for (;;)
      ::pause();
  }
  return 64;
}
