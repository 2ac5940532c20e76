#ifndef DATACENTER_QUEUE_BUDGET_H_
#define DATACENTER_QUEUE_BUDGET_H_

// QueueBudget: a bound on what one thread queues for another, counted in the queue's own
// unit (the bytes of the frames from the socket to data_worker_thread, the answers from the
// data center to the UI thread). The producer takes a share before it queues an item and the
// consumer gives it back when the item is run or dropped. Over the budget, Take() waits until
// the consumer has caught up, so the producer stops and its own source pushes back (the socket
// is not read, TCP holds the server). A flood is logged twice: at its first wait ("<queue> over
// N <unit>...") and when the consumer has worked the queue down to half the budget, with the
// waits and the time spent. A wait also ends when |keep_waiting| says no (a stopping worker, a
// replaced connection, a gone UI loop), so shutdown never hangs on it.
//
// Any thread: Take() and Add() on the producer, Give() on the consumer.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace data_center {

class QueueBudget {
 public:
  // The words of the two flood lines: "<queue> over <budget> <unit> (<n> queued): <effect>"
  // and "<queue> has room again: <waiter> waited <n> times, <ms> ms in all".
  struct Labels {
    const char* queue;
    const char* unit;
    const char* waiter;
    const char* effect;
  };

  QueueBudget(size_t budget, Labels labels) : budget_(budget), labels_(labels) {}
  QueueBudget(const QueueBudget&) = delete;
  QueueBudget& operator=(const QueueBudget&) = delete;

  // Takes |units| from the budget, waiting while the queued units would pass it (an item
  // larger than the whole budget waits for an empty queue) and |keep_waiting| returns true
  // (asked every 100 ms). Returns false when it gave up waiting; the units are taken anyway.
  bool Take(size_t units, const std::function<bool()>& keep_waiting);
  // Takes |units| without waiting, for a producer that must never wait (the UI thread).
  void Add(size_t units);
  // Gives back the units of an item that was run or dropped.
  void Give(size_t units);

  size_t queued() const;
  // Take() calls that had to wait so far.
  int64_t waits() const;

 private:
  const size_t budget_;
  const Labels labels_;
  mutable std::mutex lock_;
  std::condition_variable room_;
  size_t queued_ = 0;  // Guarded by lock_.
  int64_t waits_ = 0;  // Guarded by lock_.
  // The flood under way, guarded by lock_.
  bool flooding_ = false;
  int64_t flood_waits_ = 0;
  std::chrono::milliseconds flood_waited_{0};
};

}  // namespace data_center

#endif  // DATACENTER_QUEUE_BUDGET_H_
