/*
 * Bridges the socket threads and the scripts, which hear of everything from Update. Transport
 * handlers only set atomic flags or hand bytes to the frame processor; Update then advances the
 * transport, lets the processor pass frames to OnFrame, and turns the flags into callbacks.
 * Sending goes straight from SendMessage through the codec to the transport. Connect builds a
 * fresh transport and processor pair, and DropConnection takes it down.
 */
#include "vesk/net/game/VeskGameClient.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/Console.h"
#include "engine/scene/Time.h"
#include "engine/scene/WaitForSeconds.h"
#include "vesk/net/game/SocketMessageProcess.h"
#include "vesk/net/game/TcpClient.h"
#include "vesk/net/game/api.h"
#include "vesk/scripting/VeskSingleton.h"

namespace vesk {

VeskGameClient::~VeskGameClient() { DropConnection(); }

VeskGameClient* VeskGameClient::Instance() { return VeskSingleton::GetSingleTon<VeskGameClient>(); }

void VeskGameClient::ConnectToServer(const std::string& ip, int port, double delayTime) {
  StartTask(ConnectAfter(ip, port, delayTime));
}

// Takes ip by value, because the coroutine resumes after the caller's string may be gone.
engine::FrameTask VeskGameClient::ConnectAfter(std::string ip, int port, double delayTime) {
  co_await engine::WaitForSeconds(delayTime);
  Connect(ip, port);
}

void VeskGameClient::Connect(const std::string& ip, int port) {
  isConnected_.store(false);
  DropConnection();
  auto client = std::make_shared<TcpClient>();
  auto process = std::make_shared<SocketMessageProcess>();
  client->AddSocketMessageReceivedFromServer(
      [process = process.get()](SocketMessageReceivedFromServer& args) {
        process->AddData(std::move(args.Message), args.BytesTransferred);
      });
  client->AddConnectHandler([this](CreateConnectionAsyncArgs& args) {
    // The timer is reset before the flag is raised, so Update cannot pair a new result with an old
    // waiting time.
    connectStateChangeTimer_.store(0);
    isConnected_.store(args.ConnectionOk);
    isConnectStateChange_.store(true);
    ResetIndexes();
  });
  client->AddCloseHandler([this](SocketMessageArgs& args) {
    engine::Console::Message(args.Message);
    isConnected_.store(false);
    isClose_.store(true);
    ResetIndexes();
  });
  process->AddSendMessageCallback(
      [this](const std::vector<std::uint8_t>& frame) { OnFrame(frame); });
  // The handlers are already attached and both members set here, since the transport can raise a
  // failed result from inside Connect.
  client_ = std::move(client);
  messageProcess_ = std::move(process);
  engine::Console::Message("ConnectToServerDelay ip:" + ip + " port" + std::to_string(port));
  client_->Connect(ip, port);
}

// The transport goes first: once its handlers are dropped none is still
// running, so the processor they feed can go.
void VeskGameClient::DropConnection() {
  if (client_) {
    // Dispose only silences the handlers. The socket closes when the last reference goes, which
    // may be the copy that Update holds.
    client_->Dispose();
    client_.reset();
  }
  if (messageProcess_) {
    messageProcess_->Clear();
    messageProcess_.reset();
  }
}

void VeskGameClient::SendMessage(std::span<const std::uint8_t> data, std::uint16_t msgID) {
  if (!client_) {
    return;
  }
  // The counter holds the last index used, so the first message gets 1; after 65535 the cast wraps
  // to 0. It is stored only once encoding has succeeded.
  const auto index = static_cast<std::uint16_t>(messageIndex_.load() + 1);
  auto frame = pbproc::api::encode(data, msgID, index);
  if (!frame) {
    throw std::length_error("message of " + std::to_string(data.size()) +
                            " bytes does not fit a frame");
  }
  messageIndex_.store(index);
  client_->SendMessageToServer(std::move(*frame));
}

void VeskGameClient::Update() {
  try {
    const auto client = client_;
    const auto process = messageProcess_;
    if (client) {
      client->Update();
    }
    if (process) {
      process->IncomingData();
    }
  } catch (const std::exception& error) {
    Close();
    engine::Console::Message(std::string("VeskGameClient, Update Error. (") + error.what() + ")");
  }
  if (isConnectStateChange_.load()) {
    const double waited = connectStateChangeTimer_.load() + engine::Time::DeltaTime();
    connectStateChangeTimer_.store(waited);
    // With frames of 0.2 seconds the sums are 0.2, 0.4 and 0.6, so the third frame reports. The
    // state is read at that moment, so a connection lost during the delay is reported as false.
    if (waited > ConnectStateChangeDelay + engine::Time::kTolerance) {
      isConnectStateChange_.store(false);
      if (onConnectCallback_) {
        onConnectCallback_(isConnected_.load());
      }
    }
  }
  // The flag is cleared even when no callback is set, so one set later does not hear of an old
  // close.
  if (isClose_.exchange(false) && onClose_) {
    onClose_();
  }
}

void VeskGameClient::OnFrame(const std::vector<std::uint8_t>& frame) {
  if (!isConnected_.load()) {
    return;
  }
  std::uint16_t id = 0;
  std::uint16_t index = 0;
  const auto body = pbproc::api::decode(frame, id, index);
  // The count advances by one per frame, whatever index arrived. If 3 is expected and 5 arrives, a
  // warning is written, the body is still delivered, and the next frame is expected to be 4.
  const auto expected = static_cast<std::uint16_t>(receiveMessageIndex_.load() + 1);
  receiveMessageIndex_.store(expected);
  if (index != expected) {
    engine::Console::Warning("MessageIndex Error. id:" + std::to_string(id) + ", receive:" +
                             std::to_string(index) + ", expect:" + std::to_string(expected));
  }
  if (body && onGetServerMessage_) {
    onGetServerMessage_(*body, id);
  }
}

void VeskGameClient::Close() {
  if (client_) {
    client_->Close();
  }
  isConnected_.store(false);
  // Closing the transport on request raises no close event, so the flag is set here.
  isClose_.store(true);
  ResetIndexes();
}

void VeskGameClient::Dispose() {
  // Raises isClose_, which is why the flags are cleared afterwards. A second call finds no
  // transport left to close.
  Close();
  DropConnection();
  isConnected_.store(false);
  isConnectStateChange_.store(false);
  isClose_.store(false);
  onConnectCallback_ = nullptr;
  onClose_ = nullptr;
}

void VeskGameClient::ResetIndexes() {
  messageIndex_.store(0);
  receiveMessageIndex_.store(0);
}

void VeskGameClient::OnDestroy() { Dispose(); }

void VeskGameClient::OnApplicationQuit() { Dispose(); }

}  // namespace vesk
