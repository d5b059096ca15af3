#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vesk {

// Cuts the received byte stream into frames: a 0x1C marker, a 16-bit
// little-endian body length, five more header bytes, then the body. Chunks
// are queued from the socket threads and assembled on the main thread, where
// the frame handlers run. Pending bytes that do not start with the marker are
// dropped once a whole header's worth has arrived; the next chunk starts over.
class SocketMessageProcess {
 public:
  using FrameHandler = std::function<void(const std::vector<std::uint8_t>& frame)>;

  static constexpr std::size_t HeaderSize = 8;
  static constexpr std::uint8_t FrameMarker = 0x1C;
  static constexpr std::size_t BufferSize = 1048576;

  SocketMessageProcess();
  // Returns the chunks still queued to the receive-buffer pool.
  ~SocketMessageProcess();
  SocketMessageProcess(const SocketMessageProcess&) = delete;
  SocketMessageProcess& operator=(const SocketMessageProcess&) = delete;

  // The receivers of complete frames (SendMessageCallback); the id removes one.
  int AddSendMessageCallback(FrameHandler handler);
  void RemoveSendMessageCallback(int id);

  // Any thread: queues the first `actualSize` bytes of `data` without copying.
  // After Clear the chunk goes straight back to the receive-buffer pool.
  void AddData(std::vector<std::uint8_t> data, std::int32_t actualSize);
  // Main thread: assembles the queued chunks and hands each complete frame,
  // header included, to the frame handlers; every chunk then goes back to the
  // receive-buffer pool. A handler may call Clear (assembly stops) but must not
  // destroy the processor.
  void IncomingData();
  // Drops the handlers, the queued chunks and the buffer; IncomingData does
  // nothing afterwards.
  void Clear();
  // Hands `data` to the frame handlers as it is.
  void SendMessage(const std::vector<std::uint8_t>& data);

  // Bytes received but not yet part of a delivered frame.
  std::size_t PendingBytes() const { return writeIndex_; }

 private:
  struct Chunk {
    std::vector<std::uint8_t> data;
    std::size_t size;
  };

  // Appends the chunk's bytes, as many at a time as the buffer has room for,
  // cutting frames after each step.
  void Assemble(const std::uint8_t* bytes, std::size_t size);
  // Delivers the complete frames at the front; false when the pending bytes
  // were dropped or the processor was cleared meanwhile.
  bool CutFrames();
  void Deliver(const std::uint8_t* frame, std::size_t size);

  std::map<int, FrameHandler> handlers_;
  int nextHandlerId_ = 1;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t writeIndex_ = 0;
  std::mutex queueMutex_;
  std::deque<Chunk> queue_;
  std::atomic<bool> cleared_{false};
};

}  // namespace vesk
