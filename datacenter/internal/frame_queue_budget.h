#ifndef DATACENTER_INTERNAL_FRAME_QUEUE_BUDGET_H_
#define DATACENTER_INTERNAL_FRAME_QUEUE_BUDGET_H_

// FrameQueueBudget: a byte budget on the frames queued from the socket to data_worker_thread.
// The socket's reading thread takes a frame's bytes before it queues the frame and the worker
// gives them back when the frame is handled. Over the budget, Take() waits until the worker
// has caught up, so the socket is not read meanwhile and TCP pushes back on the server. A
// flood is logged twice: at its first wait ("frame queue over N bytes...") and when the
// worker has worked the queue down to half the budget, with the waits and the time spent. A wait
// also ends when |keep_waiting| says no (a stopping worker, a replaced connection), so shutdown
// never hangs on it.
//
// Any thread: Take() on the reading thread, Give() on the worker.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace data_center::net {

class FrameQueueBudget {
 public:
  // Counted as the frames' bytes plus what each queued frame costs beside them; at
  // 32 MB a flood of small pushes stays within about 64 MB of resident memory.
  static constexpr size_t kDefaultBudget = size_t{32} << 20;

  explicit FrameQueueBudget(size_t budget = kDefaultBudget) : budget_(budget) {}
  FrameQueueBudget(const FrameQueueBudget&) = delete;
  FrameQueueBudget& operator=(const FrameQueueBudget&) = delete;

  // Takes |bytes| from the budget, waiting while the queued bytes would pass it (a frame
  // larger than the whole budget waits for an empty queue) and |keep_waiting| returns true
  // (asked every 100 ms). Returns false when it gave up waiting; the bytes are taken anyway.
  bool Take(size_t bytes, const std::function<bool()>& keep_waiting);
  // Gives back the bytes of a frame that was handled or dropped.
  void Give(size_t bytes);

  size_t queued() const;
  // Floods so far: Take() calls that had to wait.
  int64_t waits() const;

 private:
  const size_t budget_;
  mutable std::mutex lock_;
  std::condition_variable room_;
  size_t queued_ = 0;  // Guarded by lock_.
  int64_t waits_ = 0;  // Guarded by lock_.
  // The flood under way, guarded by lock_.
  bool flooding_ = false;
  int64_t flood_waits_ = 0;
  std::chrono::milliseconds flood_waited_{0};
};

}  // namespace data_center::net

#endif  // DATACENTER_INTERNAL_FRAME_QUEUE_BUDGET_H_
