/*
 * Runs the test game server, holding the calling thread until another thread calls Stop. Run
 * parses the options and script, sets up the codec, starts the server and then waits on a
 * condition variable. mutex_ guards the port and the stop flag, which Run shares with Port and
 * Stop.
 */
#include "cli/GameServerCommand.h"

#include <charconv>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/FileIo.h"
#include "tools/gameserver/GameServer.h"
#include "vesk/net/game/api.h"

namespace vesk::cli {
namespace {

// Reads the whole text as decimal, or as hexadecimal after 0x, so "0x7F" gives 127. The prefix is
// cut off because from_chars does not accept it. Empty digits, a sign, trailing characters,
// overflow and values above the limit all end in the same exception.
std::uint64_t Number(const std::string& name, const std::string& text, std::uint64_t largest) {
  std::uint64_t value = 0;
  int base = 10;
  std::string_view digits = text;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  }
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      value > largest) {
    throw std::invalid_argument(name + " needs a number from 0 to " + std::to_string(largest));
  }
  return value;
}

}  // namespace

GameServerCommand::Options GameServerCommand::Parse(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so the loop does not take it for an option. arg was bound before
    // that and still names the option in error messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) {
        throw std::invalid_argument(arg + " needs a value");
      }
      return args[++i];
    };
    if (arg == "--port") {
      options.port = static_cast<int>(Number(arg, value(), 65535));
    } else if (arg == "--host") {
      options.host = value();
    } else if (arg == "--script") {
      options.script = value();
    } else if (arg == "--codec") {
      options.codec = value();
    } else if (arg == "--flag") {
      options.flag = static_cast<std::uint32_t>(Number(arg, value(), 127));
    } else if (arg == "--magic") {
      options.magic = static_cast<std::uint32_t>(
          Number(arg, value(), std::numeric_limits<std::uint32_t>::max()));
    } else if (arg == "--big-endian") {
      options.bigEndian = true;
    } else if (arg == "--compress") {
      options.compress = true;
    } else {
      throw std::invalid_argument("unknown option '" + arg + "'");
    }
  }
  return options;
}

int GameServerCommand::Run(const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err) {
  Options options;
  gameserver::GameServerScript script;
  try {
    options = Parse(args);
    if (options.script) {
      const auto text = engine::FileIo::ReadText(*options.script);
      if (!text) {
        throw std::invalid_argument("cannot read " + options.script->string());
      }
      script = gameserver::GameServerScript::FromJson(*text);
    }
  } catch (const std::exception& error) {
    err << "vesk gameserver: " << error.what() << "\n";
    return 2;
  }
  try {
    // The codec has to be set up before Start lets clients in, so that no message is handled under
    // other settings.
    pbproc::api::SetLibraryPath(options.codec);
    pbproc::api::pbproc_set_little_endian(options.bigEndian ? 0 : 1);
    pbproc::api::pbproc_set_expected_flag(options.flag);
    pbproc::api::pbproc_set_magic_code(options.magic);
    pbproc::api::pbproc_set_encode_compress(options.compress ? 1 : 0);
  } catch (const std::exception& error) {
    err << "vesk gameserver: " << error.what() << "\n";
    return 1;
  }
  gameserver::GameServer server(std::move(script));
  server.KeepReceived(false);
  try {
    server.Start(options.host, options.port);
  } catch (const std::system_error& error) {
    err << "vesk gameserver: cannot listen on " << options.host << ":" << options.port << ": "
        << error.what() << "\n";
    return 1;
  }
  // Asks the server for the port instead of repeating the option, since port 0 commonly leaves the
  // choice to the system.
  out << "game server listening on " << options.host << ":" << server.Port() << " (codec "
      << pbproc::api::LoadedFrom() << ")" << std::endl;
  {
    std::unique_lock lock(mutex_);
    // Set only after Start has succeeded, so a nonzero Port tells other threads that clients can
    // connect.
    port_ = server.Port();
    // The wait releases the mutex while asleep, which lets Port and Stop in. The condition covers
    // spurious wake-ups and a Stop that came before the wait.
    stopped_.wait(lock, [this] { return stopping_; });
    port_ = 0;
  }
  server.Stop();
  out << "game server stopped: " << server.ConnectionsAccepted() << " connections, "
      << server.MessageCount() << " messages" << std::endl;
  return 0;
}

void GameServerCommand::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Changing the flag under the mutex keeps the notification from falling between Run's check of
    // the flag and its sleep, where it would be lost.
    stopping_ = true;
  }
  stopped_.notify_all();
}

int GameServerCommand::Port() const {
  std::lock_guard lock(mutex_);
  return port_;
}

}  // namespace vesk::cli
