/*
 * Rebuilds message frames from a byte stream that arrives in arbitrary pieces. AddData queues
 * chunks under queueMutex_; IncomingData takes them off one by one, Assemble copies them into the
 * fixed buffer, and CutFrames passes complete frames to the handlers. A partial frame waits at the
 * front of the buffer for the next chunk. Clear ends all this for good, and the loops check
 * cleared_ because a handler may call it.
 */
#include "vesk/net/game/SocketMessageProcess.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "vesk/net/game/ReceiveBufferPool.h"

namespace vesk {

SocketMessageProcess::SocketMessageProcess()
    : buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize)) {}

SocketMessageProcess::~SocketMessageProcess() { Clear(); }

int SocketMessageProcess::AddSendMessageCallback(FrameHandler handler) {
  const int id = nextHandlerId_++;
  handlers_.emplace(id, std::move(handler));
  return id;
}

void SocketMessageProcess::RemoveSendMessageCallback(int id) { handlers_.erase(id); }

void SocketMessageProcess::AddData(std::vector<std::uint8_t> data, std::int32_t actualSize) {
  const std::size_t size =
      actualSize <= 0 ? 0 : std::min(data.size(), static_cast<std::size_t>(actualSize));
  {
    std::lock_guard lock(queueMutex_);
    // Tested under the lock in which Clear sets the flag and empties the queue, so no chunk can
    // slip in afterwards.
    if (!cleared_.load() && size > 0) {
      queue_.push_back({std::move(data), size});
      return;
    }
  }
  ReceiveBufferPool::RecycleBuffer(std::move(data));
}

void SocketMessageProcess::IncomingData() {
  while (!cleared_.load()) {
    Chunk chunk;
    {
      // Held only to take a chunk, so the socket threads can go on queuing while frame handlers
      // run.
      std::lock_guard lock(queueMutex_);
      if (queue_.empty()) {
        return;
      }
      chunk = std::move(queue_.front());
      queue_.pop_front();
    }
    // A frame handler that throws (a script's callback) must not cost the
    // pool its buffer.
    try {
      Assemble(chunk.data.data(), chunk.size);
    } catch (...) {
      ReceiveBufferPool::RecycleBuffer(std::move(chunk.data));
      throw;
    }
    ReceiveBufferPool::RecycleBuffer(std::move(chunk.data));
  }
}

void SocketMessageProcess::Assemble(const std::uint8_t* bytes, std::size_t size) {
  std::size_t taken = 0;
  while (taken < size) {
    // Never zero: the longest frame is 8 + 65535 = 65543 bytes, so what CutFrames leaves pending
    // is far below BufferSize.
    const std::size_t step = std::min(size - taken, BufferSize - writeIndex_);
    std::memcpy(buffer_.get() + writeIndex_, bytes + taken, step);
    writeIndex_ += step;
    taken += step;
    if (!CutFrames()) {
      return;
    }
  }
}

bool SocketMessageProcess::CutFrames() {
  std::size_t start = 0;
  while (writeIndex_ - start >= HeaderSize) {
    const std::uint8_t* frame = buffer_.get() + start;
    if (frame[0] != FrameMarker) {
      writeIndex_ = 0;
      return false;
    }
    // Length bytes 0x2C 0x01 mean 44 + 256 = 300, so the frame takes 308 bytes.
    const std::size_t frameSize = HeaderSize + (frame[1] | (std::size_t{frame[2]} << 8));
    if (writeIndex_ - start < frameSize) {
      break;
    }
    Deliver(frame, frameSize);
    // After Clear the buffer is freed, so neither frame nor the memmove below may touch it.
    if (cleared_.load()) {
      return false;
    }
    start += frameSize;
  }
  if (start > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start, writeIndex_ - start);
    writeIndex_ -= start;
  }
  return true;
}

void SocketMessageProcess::Deliver(const std::uint8_t* frame, std::size_t size) {
  if (handlers_.empty()) {
    return;
  }
  // Handlers get their own copy, which stays valid even if one of them calls Clear and frees the
  // buffer.
  const std::vector<std::uint8_t> copy(frame, frame + size);
  SendMessage(copy);
}

void SocketMessageProcess::SendMessage(const std::vector<std::uint8_t>& data) {
  // Handlers may add or remove others, so the loop walks a snapshot of ids and looks each up
  // again; one added during the call waits for the next frame.
  std::vector<int> ids;
  ids.reserve(handlers_.size());
  for (const auto& entry : handlers_) {
    ids.push_back(entry.first);
  }
  for (int id : ids) {
    if (cleared_.load()) {
      return;
    }
    const auto found = handlers_.find(id);
    if (found != handlers_.end()) {
      // Copied so that a handler removing itself does not destroy the function while it runs.
      FrameHandler handler = found->second;
      handler(data);
    }
  }
}

void SocketMessageProcess::Clear() {
  std::deque<Chunk> dropped;
  {
    std::lock_guard lock(queueMutex_);
    cleared_.store(true);
    dropped.swap(queue_);
  }
  for (auto& chunk : dropped) {
    ReceiveBufferPool::RecycleBuffer(std::move(chunk.data));
  }
  handlers_.clear();
  buffer_.reset();
  writeIndex_ = 0;
}

}  // namespace vesk
