/*
 * Forwards the ISocketClient calls to one TcpConnection, which holds the socket and all state;
 * this class adds only the frame time for the time-out and the clean-up when the owner goes.
 */
#include "vesk/net/game/TcpClient.h"

#include <utility>

#include "engine/scene/Time.h"
#include "vesk/net/game/TcpConnection.h"

namespace vesk {

// The timer runs on TcpConnection's constant, so a change to just one of the two must not compile.
static_assert(TcpClient::ConnectTimeOut == TcpConnection::ConnectTimeOut);

// Must be owned by a shared_ptr, because TcpConnection calls shared_from_this for its completions.
TcpClient::TcpClient() : connection_(std::make_shared<TcpConnection>()) {}

// Dropping the pointer would not close the socket while pending completions still hold the
// connection.
TcpClient::~TcpClient() { connection_->Abandon(); }

int TcpClient::AddSocketMessageReceivedFromServer(DataHandler handler) {
  return connection_->DataReceived().Add(std::move(handler));
}

void TcpClient::RemoveSocketMessageReceivedFromServer(int id) {
  connection_->DataReceived().Remove(id);
}

int TcpClient::AddConnectHandler(ConnectHandler handler) {
  return connection_->Connected().Add(std::move(handler));
}

void TcpClient::RemoveConnectHandler(int id) { connection_->Connected().Remove(id); }

int TcpClient::AddCloseHandler(CloseHandler handler) {
  return connection_->Closed().Add(std::move(handler));
}

void TcpClient::RemoveCloseHandler(int id) { connection_->Closed().Remove(id); }

void TcpClient::Dispose() { connection_->Dispose(); }

void TcpClient::Close() { connection_->Close(); }

void TcpClient::Update() { connection_->Update(engine::Time::DeltaTime()); }

void TcpClient::Connect(const std::string& serverAddress, int port) {
  connection_->Connect(serverAddress, port);
}

void TcpClient::SendMessageToServer(std::vector<std::uint8_t> data) {
  connection_->SendMessageToServer(std::move(data));
}

bool TcpClient::IsConnected() const { return connection_->IsConnected(); }

bool TcpClient::IsWaitForConnect() const { return connection_->IsWaitForConnect(); }

}  // namespace vesk
