/*
 * Forwards the public socket interface to a shared SocketClientConnection, which holds the handler
 * lists and the socket. Callers add handlers first, then connect and send; the add functions
 * return the id that the matching remove function needs.
 */
#include "vesk/net/game/SocketClient.h"

#include <utility>

#include "vesk/net/game/SocketClientConnection.h"

namespace vesk {

// The connection must be owned by a shared_ptr, because it calls shared_from_this for its
// completions.
SocketClient::SocketClient() : connection_(std::make_shared<SocketClientConnection>()) {}

SocketClient::~SocketClient() {
  // Handlers go first, so a completion set off by the close finds nobody to call. The connection
  // may outlive this object while pending completions still hold it.
  connection_->Dispose();
  connection_->Close();
}

int SocketClient::AddSocketMessageReceivedFromServer(DataHandler handler) {
  return connection_->DataReceived().Add(std::move(handler));
}

void SocketClient::RemoveSocketMessageReceivedFromServer(int id) {
  connection_->DataReceived().Remove(id);
}

int SocketClient::AddCreateConnectCompleted(ConnectedHandler handler) {
  return connection_->ConnectCompleted().Add(std::move(handler));
}

void SocketClient::RemoveCreateConnectCompleted(int id) {
  connection_->ConnectCompleted().Remove(id);
}

int SocketClient::AddCloseHandler(ReasonHandler handler) {
  return connection_->Closed().Add(std::move(handler));
}

void SocketClient::RemoveCloseHandler(int id) { connection_->Closed().Remove(id); }

int SocketClient::AddConnectError(ReasonHandler handler) {
  return connection_->ConnectError().Add(std::move(handler));
}

void SocketClient::RemoveConnectError(int id) { connection_->ConnectError().Remove(id); }

int SocketClient::AddReconnectHandler(ReconnectHandler handler) {
  // The event passes a NoArgs reference, which the wrapper swallows so that reconnect handlers can
  // take no parameters.
  return connection_->Reconnect().Add(
      [handler = std::move(handler)](SocketClientConnection::NoArgs&) { handler(); });
}

void SocketClient::RemoveReconnectHandler(int id) { connection_->Reconnect().Remove(id); }

void SocketClient::Connect(const std::string& serverAddress, int port) {
  connection_->Connect(serverAddress, port);
}

void SocketClient::SendMessageToServer(std::vector<std::uint8_t> data) {
  connection_->SendMessageToServer(std::move(data));
}

void SocketClient::Close() { connection_->Close(); }

void SocketClient::Dispose() { connection_->Dispose(); }

bool SocketClient::IsConnected() const { return connection_->IsConnected(); }

}  // namespace vesk
