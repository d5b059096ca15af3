#pragma once

#include <cstddef>

namespace pbproc {

// Bytes allocated with malloc, so that a caller across the C boundary can
// release them with pbproc_delete_array (free) once it takes them.
class CodecBuffer {
 public:
  // Throws std::bad_alloc. Never zero bytes, so an empty result is not NULL.
  explicit CodecBuffer(std::size_t capacity);
  ~CodecBuffer();
  CodecBuffer(CodecBuffer&& other) noexcept;
  CodecBuffer& operator=(CodecBuffer&& other) noexcept;
  CodecBuffer(const CodecBuffer&) = delete;
  CodecBuffer& operator=(const CodecBuffer&) = delete;

  unsigned char* Data() { return data_; }
  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // The number of bytes in use; at most the capacity.
  void SetSize(std::size_t size) { size_ = size; }
  // Hands the bytes over: the caller frees them.
  unsigned char* Release();

 private:
  unsigned char* data_;
  std::size_t size_;
};

}  // namespace pbproc
