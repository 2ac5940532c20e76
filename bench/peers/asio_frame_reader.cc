/*
 * Two loopback clients that take in a byte stream on a thread of their own. One cuts it into
 * frames, checks each and hands the whole frame, header included, to a callback on that thread;
 * the other only counts bytes. In the first, each completed read handles the buffered frames and
 * then starts the next read, so a read error or a refused frame ends the chain and the thread.
 */
#include "asio_frame_reader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include <boost/asio/ip/address_v4.hpp>

namespace bench_peers {
namespace {

constexpr size_t kBuffer = 256 * 1024;
constexpr size_t kHeader = 12;

uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

AsioFrameReader::AsioFrameReader(uint16_t port, uint32_t mask, FrameFn fn)
    : socket_(io_), mask_(mask), fn_(fn), buffer_(kBuffer) {
  socket_.connect({boost::asio::ip::address_v4::loopback(), port});
  // Queued before the thread starts: run() returns at once when it has no work.
  Read();
  thread_ = std::thread([this] { io_.run(); });
}

AsioFrameReader::~AsioFrameReader() {
  io_.stop();
  thread_.join();
}

void AsioFrameReader::Read() {
  socket_.async_read_some(boost::asio::buffer(buffer_.data() + end_, buffer_.size() - end_),
                          [this](const boost::system::error_code& ec, size_t n) { OnRead(ec, n); });
}

void AsioFrameReader::OnRead(const boost::system::error_code& ec, size_t n) {
  if (ec)
    return;
  end_ += n;
  for (;;) {
    const size_t have = end_ - begin_;
    if (have < kHeader)
      break;
    const unsigned char* at = buffer_.data() + begin_;
    const uint32_t body_len = Load32(at + 8);
    if (Load32(at) != 0xFFFFFFFFu || body_len < 4) {
      refused_.fetch_add(1);
      return;
    }
    const size_t total = size_t{body_len} + kHeader;
    // Growing moves the storage and leaves `at` dangling, but have < total then holds, so the loop
    // breaks before using it.
    if (total > buffer_.size())
      buffer_.resize(total);
    if (have < total)
      break;
    // The body's last four bytes hold its length XORed with the mask: for body_len 100 they sit at
    // offset 108 of 112.
    if ((Load32(at + kHeader + body_len - 4) ^ mask_) != body_len) {
      refused_.fetch_add(1);
      return;
    }
    fn_(0, reinterpret_cast<const char*>(at), static_cast<uint32_t>(total));
    begin_ += total;
  }
  const size_t have = end_ - begin_;
  if (have != 0 && begin_ != 0)
    std::memmove(buffer_.data(), buffer_.data() + begin_, have);
  begin_ = 0;
  end_ = have;
  Read();
}

PlainSocketSink::PlainSocketSink(uint16_t port) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  thread_ = std::thread([this] {
    std::vector<char> block(128 * 1024);
    for (;;) {
      ssize_t n = read(fd_, block.data(), block.size());
      if (n <= 0)
        break;
      bytes_.fetch_add(static_cast<uint64_t>(n), std::memory_order_release);
    }
  });
}

PlainSocketSink::~PlainSocketSink() {
  // Shutdown wakes the blocked read so the join can finish; the descriptor is closed only after
  // that.
  if (fd_ >= 0)
    shutdown(fd_, SHUT_RDWR);
  if (thread_.joinable())
    thread_.join();
  if (fd_ >= 0)
    close(fd_);
}

}  // namespace bench_peers
