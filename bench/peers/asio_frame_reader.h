// Benchmark peers of the frame receive path, on the same sockets and with
// the same receive function as the connection under test.
//
// AsioFrameReader: a plain Boost.Asio reader, the way one would write it
// by hand: async_read_some into one 256 KiB buffer, then every complete
// frame in it is checked (flag, length, check word) and handed to the
// receive function; a frame split over reads moves to the buffer's start.
// Frames larger than the buffer are not its business (the buffer grows).
//
// PlainSocketSink: read(2) of 128 KiB blocks that are thrown away, as
// iperf3's receiver does: the loopback throughput of this machine with no
// frame work at all.
#ifndef BENCH_PEERS_ASIO_FRAME_READER_H_
#define BENCH_PEERS_ASIO_FRAME_READER_H_

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace bench_peers {

using FrameFn = void (*)(long id, const char* data, uint32_t len);

class AsioFrameReader {
 public:
  // Connects to 127.0.0.1:|port| and reads on a thread of its own until
  // destroyed or the peer closes; |mask| is the check mask.
  AsioFrameReader(uint16_t port, uint32_t mask, FrameFn fn);
  ~AsioFrameReader();
  AsioFrameReader(const AsioFrameReader&) = delete;
  AsioFrameReader& operator=(const AsioFrameReader&) = delete;

  // Frames refused (bad flag, length or check word); the reader stops at
  // the first.
  uint64_t refused() const { return refused_.load(); }

 private:
  void Read();
  void OnRead(const boost::system::error_code& ec, size_t n);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  uint32_t mask_;
  FrameFn fn_;
  std::vector<unsigned char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  std::atomic<uint64_t> refused_{0};
  std::thread thread_;
};

class PlainSocketSink {
 public:
  // Connects to 127.0.0.1:|port| and reads on a thread of its own; every
  // byte read counts.
  explicit PlainSocketSink(uint16_t port);
  ~PlainSocketSink();
  PlainSocketSink(const PlainSocketSink&) = delete;
  PlainSocketSink& operator=(const PlainSocketSink&) = delete;

  uint64_t bytes() const { return bytes_.load(std::memory_order_acquire); }

 private:
  int fd_ = -1;
  std::atomic<uint64_t> bytes_{0};
  std::thread thread_;
};

}  // namespace bench_peers

#endif  // BENCH_PEERS_ASIO_FRAME_READER_H_
