/*
 * Owns one malloc block through moves until it is freed or released; a moved-from or released
 * buffer holds null and size 0.
 */
#include "pbproc/CodecBuffer.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace pbproc {

// malloc(0) may return null, which would pass for a failed allocation, so one byte is requested
// while the size stays 0.
CodecBuffer::CodecBuffer(std::size_t capacity)
    : data_(static_cast<unsigned char*>(std::malloc(capacity == 0 ? 1 : capacity))),
      size_(capacity) {
  if (data_ == nullptr) {
    throw std::bad_alloc();
  }
}

CodecBuffer::~CodecBuffer() { std::free(data_); }

CodecBuffer::CodecBuffer(CodecBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

CodecBuffer& CodecBuffer::operator=(CodecBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

unsigned char* CodecBuffer::Release() {
  size_ = 0;
  return std::exchange(data_, nullptr);
}

}  // namespace pbproc
