// MemFileBuffer and UnzipToMemFile: the buffer a whole-market frame's zlib
// block is inflated into, and the inflate step itself. This unit is the one
// UnzipToMemFile of the data center; the whole-market decoders call it and
// build no second one.
//
// Each market's whole-market record owns one buffer and reuses it for every
// frame of that market, so repeated blocks of a similar size inflate without
// a new allocation.
//
// Threads: a buffer has no lock; its owner uses it from one thread at a time
// (data_worker_thread).
// Ownership: the buffer owns its block and releases it when freed, replaced
// or destroyed.
#ifndef DATACENTER_INTERNAL_UNZIP_BUFFER_H_
#define DATACENTER_INTERNAL_UNZIP_BUFFER_H_

#include <cstdint>
#include <memory>
#include <string>

namespace data_center {

class MemFileBuffer {
 public:
  // The room first reserved for a block is 10 times its compressed length,
  // at least 10 times 512 KiB.
  static constexpr uint32_t kMinInputRoom = 524288;
  static constexpr uint32_t kRoomFactor = 10;
  // No inflated block may grow beyond this many bytes.
  static constexpr uint32_t kHardCap = 256u << 20;

  MemFileBuffer() = default;
  MemFileBuffer(const MemFileBuffer&) = delete;
  MemFileBuffer& operator=(const MemFileBuffer&) = delete;

  // Sets the label; with n > 0 makes room for n bytes (a larger block
  // replaces the old one without keeping its content), sets size to n and
  // the valid flag. The position returns to the block's start. Always true.
  bool Reserve(const std::string& label, int32_t n);
  // Releases the block; block, position, size and capacity become 0. Label
  // and valid flag stay.
  void Free();
  // Size 0, valid flag 0; the block stays for the next use.
  void MarkEmpty();
  // Makes room for |n| bytes keeping the first |keep| bytes. False when the
  // allocation fails.
  bool Grow(uint32_t n, uint32_t keep);

  const std::string& label() const { return label_; }
  unsigned char* block() { return block_.get(); }
  const unsigned char* block() const { return block_.get(); }
  unsigned char* position() const { return position_; }
  int32_t size() const { return size_; }
  int32_t capacity() const { return capacity_; }
  bool valid() const { return valid_ != 0; }
  void set_size(int32_t size) { size_ = size; }
  void set_valid(bool valid) { valid_ = valid ? 1 : 0; }

 private:
  std::string label_;
  std::unique_ptr<unsigned char[]> block_;
  unsigned char* position_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  uint8_t valid_ = 0;
};

// Inflates one zlib stream of |src_len| bytes into |buffer|. The buffer is
// first reserved with the room above and grows (doubling) while the output
// does not fit, up to MemFileBuffer::kHardCap. True with size = the bytes
// produced and the valid flag set; false for a null or empty input, a
// corrupt or cut stream or an output beyond the cap, and then the buffer is
// empty and invalid.
bool UnzipToMemFile(const unsigned char* src, uint32_t src_len, MemFileBuffer* buffer);

}  // namespace data_center

#endif  // DATACENTER_INTERNAL_UNZIP_BUFFER_H_
