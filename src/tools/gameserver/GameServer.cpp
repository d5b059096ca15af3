/*
 * Runs scripted TCP connections on one asio thread, which owns the connection map and answers
 * messages. Senders post closures to that thread, where Find picks the connection; when it finds
 * none, the request is dropped. Observations travel the other way: Record changes them under the
 * mutex, bumps version and wakes WaitUntil. OnActivity and KeepReceived write plain fields the
 * server thread reads, hence their place before Start.
 */
#include "tools/gameserver/GameServer.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/gameserver/asio/ServerConnection.h"

namespace vesk::gameserver {

// Posted closures, the accept handler and the thread share ownership of this. The connection hooks
// hold it weakly, because it owns the connections in turn.
struct GameServer::State : std::enable_shared_from_this<GameServer::State> {
  explicit State(GameServerScript script)
      : script(std::move(script)), work(asio::make_work_guard(context)), acceptor(context) {}

  // Server thread.
  void Accept() {
    acceptor.async_accept(
        [self = shared_from_this()](const std::error_code& error, asio::ip::tcp::socket socket) {
          if (error) {
            return;  // the listener closed
          }
          self->Welcome(std::move(socket));
          self->Accept();
        });
  }

  void Welcome(asio::ip::tcp::socket socket) {
    // Numbers start at 1 and are not reused, so 0 is free to mean Latest and the highest key is
    // the newest connection.
    const int number = ++accepted;
    std::weak_ptr<State> weak = shared_from_this();
    ServerConnection::Hooks hooks{
        [weak](ServerConnection& connection, std::uint16_t id, std::uint16_t index,
               std::vector<std::uint8_t> body) {
          if (auto self = weak.lock()) {
            self->OnReceived(connection, id, index, std::move(body));
          }
        },
        [weak] {
          if (auto self = weak.lock()) {
            self->Record([&] { self->undecoded += 1; });
          }
        },
        [weak](ServerConnection& connection) {
          if (auto self = weak.lock()) {
            self->connections.erase(connection.Number());
            self->Record([&] { self->open = static_cast<int>(self->connections.size()); });
          }
        }};
    auto connection = std::make_shared<ServerConnection>(std::move(socket), number, hooks);
    connections.emplace(number, connection);
    Record([&] {
      acceptedSeen = number;
      open = static_cast<int>(connections.size());
    });
    for (const auto& message : script.greeting) {
      connection->Send(message.id, message.body);
    }
    connection->Start();
  }

  void OnReceived(ServerConnection& connection, std::uint16_t id, std::uint16_t index,
                  std::vector<std::uint8_t> body) {
    // Keeps the connection alive to the end of the loop, even if a call below leads to its removal
    // from the map.
    const auto keep = connection.shared_from_this();
    Record([&] {
      messages += 1;
      if (keepReceived) {
        received.push_back({connection.Number(), id, index, body});
      }
    });
    bool scripted = false;
    // Every entry with this id runs, in script order, and each performs its action before its
    // message.
    for (const auto& reply : script.replies) {
      if (reply.on != id) {
        continue;
      }
      scripted = true;
      if (reply.action) {
        connection.Misbehave(*reply.action);
      }
      if (reply.message && reply.repeat > 1) {
        connection.SendBatch(std::vector(static_cast<std::size_t>(reply.repeat),
                                         std::pair(reply.message->id, reply.message->body)));
      } else if (reply.message) {
        connection.Send(reply.message->id, reply.message->body);
      }
    }
    // Echo covers only ids that no entry names, so an entry with neither action nor message
    // silences its id.
    if (!scripted && script.echo) {
      connection.Send(id, body);
    }
  }

  std::shared_ptr<ServerConnection> Find(int number) const {
    if (connections.empty()) {
      return nullptr;
    }
    // The last key is the newest connection still open: with 1, 2 and 3 accepted and 3 closed,
    // this gives 2.
    if (number == Latest) {
      return connections.rbegin()->second;
    }
    const auto found = connections.find(number);
    return found == connections.end() ? nullptr : found->second;
  }

  // Runs `change` on the observations under their lock, then tells waiters.
  template <typename Change>
  void Record(Change&& change) {
    {
      std::lock_guard lock(mutex);
      change();
      version += 1;
    }
    changed.notify_all();
    // Runs outside the lock, so the hook can call getters such as MessageCount, which take the
    // same mutex.
    if (activity) {
      activity();
    }
  }

  void CloseAll() {
    std::error_code ignored;
    // Ends the pending accept with an error, and its handler then returns without starting
    // another.
    acceptor.close(ignored);
    // Closes from a copy, since the closed hook erases from connections and would upset a loop
    // over the map itself.
    std::vector<std::shared_ptr<ServerConnection>> open;
    for (const auto& entry : connections) {
      open.push_back(entry.second);
    }
    for (const auto& connection : open) {
      connection->Close();
    }
  }

  GameServerScript script;
  asio::io_context context;
  // Keeps run() from returning while no handler is pending, until Stop resets it.
  asio::executor_work_guard<asio::io_context::executor_type> work;
  asio::ip::tcp::acceptor acceptor;
  std::thread thread;
  std::function<void()> activity;
  bool keepReceived = true;
  int port = 0;
  // Server thread only.
  std::map<int, std::shared_ptr<ServerConnection>> connections;
  int accepted = 0;
  // Observations, under `mutex`.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::uint64_t version = 0;
  int acceptedSeen = 0;
  int open = 0;
  int undecoded = 0;
  std::size_t messages = 0;
  std::vector<ReceivedMessage> received;
};

GameServer::GameServer(GameServerScript script)
    : state_(std::make_shared<State>(std::move(script))) {}

GameServer::~GameServer() { Stop(); }

void GameServer::Start(const std::string& host, int port) {
  asio::ip::tcp::resolver resolver(state_->context);
  const auto endpoint = resolver.resolve(host, std::to_string(port)).begin()->endpoint();
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  // For port 0 the system picks the port, so the real number is read back from the socket.
  state_->port = state_->acceptor.local_endpoint().port();
  // Started before the thread exists, so no handler can run while this thread still touches the
  // acceptor.
  state_->Accept();
  state_->thread = std::thread([state = state_] { state->context.run(); });
}

void GameServer::Stop() {
  if (!state_->thread.joinable()) {
    return;
  }
  // Posted because the acceptor and the map belong to the server thread. Once the guard is reset,
  // run() returns when the remaining handlers are done, and join waits for that.
  asio::post(state_->context, [state = state_] { state->CloseAll(); });
  state_->work.reset();
  state_->thread.join();
}

int GameServer::Port() const { return state_->port; }

void GameServer::OnActivity(std::function<void()> hook) { state_->activity = std::move(hook); }

void GameServer::KeepReceived(bool keep) { state_->keepReceived = keep; }

std::size_t GameServer::MessageCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->messages;
}

int GameServer::ConnectionsAccepted() const {
  std::lock_guard lock(state_->mutex);
  return state_->acceptedSeen;
}

int GameServer::OpenConnections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

std::vector<ReceivedMessage> GameServer::Received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

int GameServer::UndecodedFrames() const {
  std::lock_guard lock(state_->mutex);
  return state_->undecoded;
}

bool GameServer::WaitUntil(const std::function<bool()>& condition) const {
  // One deadline for the whole call; activity does not extend it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    std::uint64_t seen = 0;
    {
      std::lock_guard lock(state_->mutex);
      // Noted before the condition is tested: a change that lands between the test and the wait
      // already differs from seen, so the wait returns at once. Read later, that change would be
      // missed.
      seen = state_->version;
    }
    // Tested without the lock, so the condition may call the locking getters.
    if (condition()) {
      return true;
    }
    std::unique_lock lock(state_->mutex);
    if (!state_->changed.wait_until(lock, limit, [&] { return state_->version != seen; })) {
      return false;
    }
  }
}

void GameServer::Send(std::uint16_t id, std::vector<std::uint8_t> body, int connection) {
  // The connection is looked up when the closure runs, so Latest means the latest at that time,
  // not at the call.
  asio::post(state_->context, [state = state_, id, body = std::move(body), connection] {
    if (auto target = state->Find(connection)) {
      target->Send(id, body);
    }
  });
}

void GameServer::SendBatch(
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> messages, int connection) {
  asio::post(state_->context, [state = state_, messages = std::move(messages), connection] {
    if (auto target = state->Find(connection)) {
      target->SendBatch(messages);
    }
  });
}

void GameServer::SendRaw(std::vector<std::uint8_t> bytes, int connection) {
  // mutable lets the closure move its bytes on; captures are const otherwise and would be copied.
  asio::post(state_->context, [state = state_, bytes = std::move(bytes), connection]() mutable {
    if (auto target = state->Find(connection)) {
      target->SendRaw(std::move(bytes));
    }
  });
}

void GameServer::Misbehave(Misbehaviour misbehaviour, int connection) {
  asio::post(state_->context, [state = state_, misbehaviour, connection] {
    if (auto target = state->Find(connection)) {
      target->Misbehave(misbehaviour);
    }
  });
}

}  // namespace vesk::gameserver
