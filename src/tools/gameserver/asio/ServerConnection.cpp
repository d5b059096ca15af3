/*
 * Runs one client socket as two independent loops of asynchronous operations. Bytes that arrive go
 * from OnRead into process_, whose callback OnFrame decodes a frame and passes it to the hooks.
 * Outgoing bytes go through Queue into outgoing_, and Write sends one entry at a time. The
 * misbehaviour flags change the numbering, the cutting and the pace of what is sent, and a cleared
 * open_ stops both loops. The object must be owned by a shared_ptr before Start, because pending
 * operations hold shared_from_this.
 */
#include "tools/gameserver/asio/ServerConnection.h"

#include <asio/write.hpp>
#include <exception>
#include <optional>

#include "vesk/net/game/ReceiveBufferPool.h"
#include "vesk/net/game/api.h"

namespace vesk::gameserver {

ServerConnection::ServerConnection(asio::ip::tcp::socket socket, int number, Hooks hooks)
    : socket_(std::move(socket)), number_(number), hooks_(std::move(hooks)) {
  socket_.set_option(asio::ip::tcp::no_delay(true));
  process_.AddSendMessageCallback(
      [this](const std::vector<std::uint8_t>& frame) { OnFrame(frame); });
}

void ServerConnection::Start() { Read(); }

// Numbering starts at 1. After index 5 a skip gives 7 and a repeat gives 5 again; with both flags
// set there, the repeat goes first and the skip stays for the next frame. A repeat asked for
// before the first frame is dropped, as there is no index to repeat. After 65535 the index wraps
// to 0.
std::uint16_t ServerConnection::NextIndex() {
  if (repeatNext_ && index_ != 0) {
    repeatNext_ = false;
    return index_;
  }
  repeatNext_ = false;
  index_ = static_cast<std::uint16_t>(index_ + (skipNext_ ? 2 : 1));
  skipNext_ = false;
  return index_;
}

// Nothing when the codec refuses the body or cannot be loaded.
std::vector<std::uint8_t> ServerConnection::Frame(std::uint16_t id,
                                                  const std::vector<std::uint8_t>& body) {
  try {
    // The index is taken before encode runs, so a refused body still uses one up.
    auto frame = pbproc::api::encode(body, id, NextIndex());
    return frame ? std::move(*frame) : std::vector<std::uint8_t>();
  } catch (const std::exception&) {
    return {};
  }
}

void ServerConnection::Send(std::uint16_t id, const std::vector<std::uint8_t>& body) {
  auto frame = Frame(id, body);
  if (closeMidFrame_) {
    closeMidFrame_ = false;
    // Half of a 13-byte frame is 6 bytes; closeAfter then ends the connection once they are
    // written.
    frame.resize(frame.size() / 2);
    Queue(std::move(frame), true);
    return;
  }
  Queue(std::move(frame), false);
}

void ServerConnection::SendBatch(
    const std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>>& messages) {
  std::vector<std::uint8_t> bytes;
  for (const auto& [id, body] : messages) {
    const auto frame = Frame(id, body);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  Queue(std::move(bytes), false);
}

void ServerConnection::SendRaw(std::vector<std::uint8_t> bytes) { Queue(std::move(bytes), false); }

void ServerConnection::Misbehave(Misbehaviour misbehaviour) {
  switch (misbehaviour) {
    case Misbehaviour::CloseMidFrame:
      closeMidFrame_ = true;
      break;
    case Misbehaviour::Garbage:
      SendRaw(std::vector<std::uint8_t>(16, 0xEE));
      break;
    case Misbehaviour::SkipIndex:
      skipNext_ = true;
      break;
    case Misbehaviour::RepeatIndex:
      repeatNext_ = true;
      break;
    case Misbehaviour::OneByteChunks:
      oneByteChunks_ = true;
      break;
    case Misbehaviour::Stall:
      stalled_ = true;
      break;
    case Misbehaviour::Resume:
      // A stall lets both loops run out, so each has to be started again. Read and Write return at
      // once if their operation is still pending.
      stalled_ = false;
      Read();
      Write();
      break;
    case Misbehaviour::Close:
      Close();
      break;
  }
}

void ServerConnection::Queue(std::vector<std::uint8_t> bytes, bool closeAfter) {
  if (!open_) {
    return;
  }
  // Only the last byte carries closeAfter, so all of them go out before the close. Empty data
  // takes the other branch, which keeps its closeAfter.
  if (oneByteChunks_ && bytes.size() > 1) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      outgoing_.push_back({{bytes[i]}, closeAfter && i + 1 == bytes.size()});
    }
  } else {
    outgoing_.push_back({std::move(bytes), closeAfter});
  }
  Write();
}

void ServerConnection::Write() {
  if (writing_ || stalled_ || !open_ || outgoing_.empty()) {
    return;
  }
  // One write at a time keeps the bytes in order. The entry stays at the front of outgoing_ until
  // OnWritten, because asio::buffer only points at its bytes.
  writing_ = true;
  asio::async_write(socket_, asio::buffer(outgoing_.front().bytes),
                    [self = shared_from_this()](const std::error_code& error, std::size_t) {
                      self->OnWritten(error);
                    });
}

void ServerConnection::OnWritten(const std::error_code& error) {
  writing_ = false;
  // Close has emptied outgoing_, so front() must not be reached after it.
  if (!open_) {
    return;
  }
  if (error) {
    Close();
    return;
  }
  const bool closeAfter = outgoing_.front().closeAfter;
  outgoing_.pop_front();
  if (closeAfter) {
    Close();
    return;
  }
  Write();
}

void ServerConnection::Read() {
  if (reading_ || stalled_ || !open_) {
    return;
  }
  reading_ = true;
  // OnRead moves the buffer away, so each read needs a new one.
  readBuffer_ = ReceiveBufferPool::SpawnBuffer();
  socket_.async_read_some(
      asio::buffer(readBuffer_),
      [self = shared_from_this()](const std::error_code& error, std::size_t count) {
        self->OnRead(error, count);
      });
}

void ServerConnection::OnRead(const std::error_code& error, std::size_t count) {
  reading_ = false;
  if (error || !open_) {
    ReceiveBufferPool::RecycleBuffer(std::move(readBuffer_));
    Close();
    return;
  }
  process_.AddData(std::move(readBuffer_), static_cast<std::int32_t>(count));
  process_.IncomingData();
  Read();
}

void ServerConnection::OnFrame(const std::vector<std::uint8_t>& frame) {
  std::uint16_t id = 0;
  std::uint16_t index = 0;
  std::optional<std::vector<std::uint8_t>> body;
  try {
    body = pbproc::api::decode(frame, id, index);
  } catch (const std::exception&) {
    body.reset();
  }
  if (!body) {
    hooks_.undecodable();
    return;
  }
  hooks_.received(*this, id, index, std::move(*body));
}

void ServerConnection::Close() {
  if (!open_) {
    return;
  }
  // Cleared first so that a Close from inside the closed hook returns at once and the hook runs a
  // single time. Socket errors are ignored because the peer may already be gone.
  open_ = false;
  std::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  outgoing_.clear();
  process_.Clear();
  hooks_.closed(*this);
}

}  // namespace vesk::gameserver
