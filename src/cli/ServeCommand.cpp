/*
 * Serves the files below one folder over HTTP from a blocking Run. Run parses the arguments, fixes
 * the root folder, opens the listening socket and then accepts connections until Stop sets a flag
 * and writes to a pipe that wakes the accepting thread. An admitted connection gets a detached
 * thread, which reads a request head, answers it and repeats while the connection may stay open.
 * The set of open connections, guarded by its mutex, enforces the connection limit and also lets
 * Run wait for those threads before it returns. The root, the rate and the output stream are set
 * before the first thread starts and are not changed while serving.
 */
#include "cli/ServeCommand.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/core/TextTools.h"
#include "vesk/io/SafeRelativePath.h"

namespace vesk::cli {

namespace {

// Bounds a request head whose closing blank line has not arrived. It is tested before each read,
// so the buffer can pass it by one read.
constexpr std::size_t kMaxHeadSize = 16 * 1024;
constexpr std::size_t kSendChunk = 64 * 1024;
// A waiting connection wakes this often to look at the stop flag and its idle time, so it notices
// either within about 200 ms.
constexpr int kPollSliceMs = 200;
constexpr auto kIdleLimit = std::chrono::seconds(5);
// Content-Length counts the body "busy\n", five bytes; change the two together.
constexpr std::string_view kBusy =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 5\r\n"
    "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\n\r\nbusy\n";

// The extension is lower-cased before the lookup, so "MAP.PNG" is sent as image/png. The table is
// built once, on first use, and only read afterwards, so connection threads can share it.
std::string ContentType(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".json", "application/json"},
      {".properties", "text/plain; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".zip", "application/zip"},
      {".lua", "text/plain; charset=utf-8"},
  };
  auto found = kTypes.find(engine::TextTools::ToLower(file.extension().string()));
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

// Uses gmtime_r with a local buffer because several connection threads may format dates at once.
// The day and month names follow the C locale, so they stay English only while the process keeps
// the default one.
std::string HttpDate(std::time_t time) {
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

// One send may take only part of the data, so this loops until nothing is left. An interrupted
// call is repeated; any other failure, including an expired send time-out, returns false with the
// cause in errno, which ReportTimeOut looks at.
bool SendAll(int connection, const char* data, std::size_t size) {
  while (size > 0) {
    auto sent = send(connection, data, size, MSG_NOSIGNAL);
    if (sent <= 0) {
      if (sent < 0 && errno == EINTR) {
        continue;
      }
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// `rate`: at most that many bytes a second (0: as fast as the client takes them).
bool SendFileRange(int connection, int file, std::uint64_t offset, std::uint64_t length,
                   std::uint64_t rate) {
  // With a rate, a chunk is about a twentieth of a second of data: 100000 bytes a second gives
  // chunks of 5000 bytes, 50 ms apart. The lower bound of 1 keeps rates below 20 from giving an
  // empty buffer.
  const std::uint64_t chunk =
      rate == 0 ? kSendChunk : std::clamp<std::uint64_t>(rate / 20, 1, kSendChunk);
  std::vector<char> buffer(chunk);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t sent = 0;
  while (length > 0) {
    auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    // Reads at an explicit offset, so the descriptor's own position does not matter. If the file
    // has shrunk since its size was announced, this returns 0 and the transfer fails, because the
    // promised length can no longer be met.
    auto got = pread(file, buffer.data(), wanted, static_cast<off_t>(offset));
    if (got <= 0) {
      return false;
    }
    if (!SendAll(connection, buffer.data(), static_cast<std::size_t>(got))) {
      return false;
    }
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
    sent += static_cast<std::uint64_t>(got);
    // The wake time is counted from the start of the body and not from the last chunk, so time
    // spent sending is part of the pause and delays do not add up. After 20000 bytes at 100000 a
    // second, the next chunk goes out no sooner than 200 ms after the start.
    if (rate > 0) {
      std::this_thread::sleep_until(
          start +
          std::chrono::duration<double>(static_cast<double>(sent) / static_cast<double>(rate)));
    }
  }
  return true;
}

// Size, time and inode: a rewrite of the same size within one second, or
// another file moved into the same place, still gets a new tag.
std::string EntityTag(const struct stat& facts) {
  // Padded to nine digits, so 5 ns becomes "000000005" and the tag reads as seconds with a decimal
  // fraction.
  char nanoseconds[16];
  std::snprintf(nanoseconds, sizeof nanoseconds, "%09ld", static_cast<long>(facts.st_mtim.tv_nsec));
  return "\"" + std::to_string(facts.st_ino) + "-" + std::to_string(facts.st_size) + "-" +
         std::to_string(facts.st_mtim.tv_sec) + "." + nanoseconds + "\"";
}

// Reads errno, so it must follow the failed send directly. A send that runs into SO_SNDTIMEO fails
// with one of these two codes.
bool TimedOut() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Both ends are inclusive, and they mean something only while satisfiable is true.
struct ByteRange {
  bool satisfiable = true;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

// Accepts plain decimal digits only. The whole text must be consumed, so "12x", "-1", " 7", an
// empty text and a value too large for 64 bits all give none.
std::optional<std::uint64_t> Number(const std::string& text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// One "bytes=a-b", "bytes=a-" or "bytes=-n" range; none for anything else,
// which is answered with the whole file.
std::optional<ByteRange> ParseRange(const std::string& header, std::uint64_t size) {
  // A comma means several ranges, which are not supported and so fall back to the whole file.
  if (!header.starts_with("bytes=") || header.find(',') != std::string::npos) {
    return std::nullopt;
  }
  auto rangeText = std::string(engine::TextTools::Trim(header.substr(6)));
  auto dash = rangeText.find('-');
  if (dash == std::string::npos) {
    return std::nullopt;
  }
  auto from = std::string(engine::TextTools::Trim(rangeText.substr(0, dash)));
  auto to = std::string(engine::TextTools::Trim(rangeText.substr(dash + 1)));
  ByteRange range;
  // The suffix form counts from the end. For a file of 1000 bytes "bytes=-200" gives 800 to 999,
  // and "bytes=-5000" is cut to the whole file, 0 to 999.
  if (from.empty()) {
    auto suffix = Number(to);
    if (!suffix) {
      return std::nullopt;
    }
    if (*suffix == 0 || size == 0) {
      range.satisfiable = false;
      return range;
    }
    range.first = size - std::min(*suffix, size);
    range.last = size - 1;
    return range;
  }
  auto first = Number(from);
  // For an open end, first stands in for last, so that the check below does not take the missing
  // number for a malformed one.
  auto last = to.empty() ? first : Number(to);
  if (!first || !last || (!to.empty() && *last < *first)) {
    return std::nullopt;
  }
  // Also catches an empty file, for which any start is past the end. Below this point size is at
  // least 1, so size - 1 cannot wrap around.
  if (*first >= size) {
    range.satisfiable = false;
    return range;
  }
  range.first = *first;
  // An end beyond the file is cut back: with 1000 bytes, "bytes=900-2000" gives 900 to 999.
  range.last = to.empty() ? size - 1 : std::min(*last, size - 1);
  return range;
}

}  // namespace

struct ServeCommand::Request {
  std::string method;
  std::string target;
  std::string version;
  std::map<std::string, std::string> headers;  // lower-case names

  // The name must be given in lower case, as the keys are stored that way. A missing header and an
  // empty one look the same to the caller.
  std::string Header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

ServeCommand::ServeCommand() : ServeCommand(Limits{}) {}

// The pipe exists from construction on, so Stop can be called even before Run has begun; the
// accept loop then ends at once.
ServeCommand::ServeCommand(Limits limits) : limits_(limits) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "vesk serve: pipe");
  }
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
}

// Stops nothing by itself: Run must have returned before this, since the accept loop polls one of
// these descriptors.
ServeCommand::~ServeCommand() {
  close(wakeRead_);
  close(wakeWrite_);
}

// Options and the folder may come in any order, and a repeated option overrides the earlier one. A
// second folder or an unknown "--" argument is an error.
ServeCommand::Options ServeCommand::Parse(const std::vector<std::string>& args) {
  Options options;
  bool haveFolder = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& arg = args[i];
    if (arg == "--rate") {
      // Zero is refused here because SendFileRange reads a rate of 0 as no limit; leaving the
      // option out is the way to ask for that.
      const auto rate = i + 1 < args.size() ? Number(args[i + 1]) : std::nullopt;
      if (!rate || *rate == 0) {
        throw std::invalid_argument("--rate takes bytes a second, a whole number from 1");
      }
      options.rate = *rate;
      ++i;
    } else if (arg == "--port" || arg == "--host") {
      if (i + 1 >= args.size()) {
        throw std::invalid_argument(arg + " needs a value");
      }
      const auto& value = args[++i];
      if (arg == "--host") {
        options.host = value;
        continue;
      }
      auto port = Number(value);
      // Port 0 passes: the system then picks a free port, which Listen reads back.
      if (!port || *port > 65535) {
        throw std::invalid_argument("not a port: " + value);
      }
      options.port = static_cast<int>(*port);
    } else if (!arg.starts_with("--") && !haveFolder) {
      options.folder = arg;
      haveFolder = true;
    } else {
      throw std::invalid_argument("unexpected argument: " + arg);
    }
  }
  if (!haveFolder) {
    throw std::invalid_argument("no folder to serve");
  }
  return options;
}

int ServeCommand::Run(const std::vector<std::string>& args, std::ostream& out) {
  Options options;
  try {
    options = Parse(args);
  } catch (const std::invalid_argument& e) {
    out << "vesk serve: " << e.what()
        << "\nusage: vesk serve DIR [--port N] [--host H] [--rate BYTES]\n";
    return 2;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(options.folder, error)) {
    out << "vesk serve: not a folder: " << options.folder.string() << "\n";
    return 2;
  }
  // Links in the folder's own path are resolved once here, because Resolve later compares files
  // with root_. These members are set before AcceptLoop starts a thread, so the threads can read
  // them without a lock.
  root_ = std::filesystem::canonical(options.folder, error);
  rate_ = options.rate;
  out_ = &out;
  if (int code = Listen(options, out); code != 0) {
    return code;
  }
  // Written without the output lock, as no connection thread exists yet, and flushed because the
  // next call blocks until the server stops.
  out << "Serving " << root_.string() << " at http://" << options.host << ":" << Port() << "/"
      << std::endl;
  AcceptLoop();
  // Must finish before Run returns: the connection threads still use this object and the caller's
  // stream.
  CloseAll();
  return 0;
}

// Binds to the first address the host name resolves to, IPv4 or IPv6; further addresses are not
// tried.
int ServeCommand::Listen(const Options& options, std::ostream& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  auto port = std::to_string(options.port);
  if (getaddrinfo(options.host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
    out << "vesk serve: unknown host: " << options.host << "\n";
    return 2;
  }
  listener_ = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  int yes = 1;
  // Lets the server be restarted on the same port while old connections to it are still in
  // TIME_WAIT.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  bool bound = listener_ >= 0 && bind(listener_, found->ai_addr, found->ai_addrlen) == 0 &&
               listen(listener_, SOMAXCONN) == 0;
  freeaddrinfo(found);
  if (!bound) {
    out << "vesk serve: cannot listen on " << options.host << ":" << options.port << ": "
        << std::strerror(errno) << "\n";
    if (listener_ >= 0) {
      close(listener_);
    }
    return 1;
  }
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // Asks the socket for its real port, which differs from the requested one when that was 0. It
  // arrives in network byte order, hence the ntohs below.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  auto bound_port = address.ss_family == AF_INET6
                        ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                        : reinterpret_cast<sockaddr_in*>(&address)->sin_port;
  port_.store(ntohs(bound_port));
  return 0;
}

void ServeCommand::Stop() {
  // Only the first call writes to the pipe. The flag is set before the byte is written, so the
  // loop woken by it finds stopping_ true. Nothing sets the flag back, so an object serves for one
  // Run.
  if (stopping_.exchange(true)) {
    return;
  }
  char byte = 1;
  [[maybe_unused]] auto written = write(wakeWrite_, &byte, 1);
}

void ServeCommand::AcceptLoop() {
  while (!stopping_.load()) {
    // The poll has no time-out, so the pipe is what ends the wait when no client connects. Its
    // byte is never read, which leaves the pipe readable. After an interrupted poll revents is
    // still 0, and the loop goes round to test the flag again.
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 && errno != EINTR) {
      break;
    }
    if ((waits[0].revents & POLLIN) == 0 || stopping_.load()) {
      continue;
    }
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      continue;
    }
    int yes = 1;
    // Headers and file data go out in separate sends; without this the later small one could be
    // held back until the client acknowledges the first.
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(limits_.sendTimeout);
    // Splits the limit into whole seconds and remaining microseconds: 1500 ms becomes 1 and
    // 500000. A limit of 0 would mean that a send never times out.
    timeval sendLimit{static_cast<time_t>(timeout.count() / 1000000),
                      static_cast<suseconds_t>(timeout.count() % 1000000)};
    setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    if (!Admit(connection)) {
      Refuse(connection);
    }
  }
}

// On true the new thread owns the connection and closes it; on false it remains the caller's,
// which hands it to Refuse.
bool ServeCommand::Admit(int connection) {
  std::lock_guard lock(connectionsMutex_);
  if (connections_.size() >= limits_.maxConnections) {
    return false;
  }
  // Inserted before the thread starts, so that Serve finds it there to remove. The lock also
  // covers the size check, and CloseAll waits on this set because a detached thread cannot be
  // joined.
  connections_.insert(connection);
  try {
    std::thread([this, connection] { Serve(connection); }).detach();
  } catch (const std::system_error&) {
    connections_.erase(connection);
    return false;
  }
  return true;
}

// Answered without waiting for the request: the short text fits the socket's
// buffer, and the accepting thread must never block on one client.
void ServeCommand::Refuse(int connection) {
  [[maybe_unused]] auto sent =
      send(connection, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // Ends only the sending side: the client sees that the answer is complete while its own data can
  // still be drained.
  shutdown(connection, SHUT_WR);
  // Whatever the client sent already is read, so closing does not reset the
  // connection before the answer arrives.
  char discard[4096];
  while (recv(connection, discard, sizeof discard, MSG_DONTWAIT) > 0) {
  }
  close(connection);
  Log("busy: refused a connection");
}

// Runs after AcceptLoop has ended, so no connection can be added any more. Shutting a socket down
// makes its thread's pending poll, recv or send return, but leaves closing to that thread. Holding
// the lock guarantees that the listed descriptors are still open, since Serve removes them before
// closing.
void ServeCommand::CloseAll() {
  std::unique_lock lock(connectionsMutex_);
  for (int connection : connections_) {
    shutdown(connection, SHUT_RDWR);
  }
  connectionsDone_.wait(lock, [this] { return connections_.empty(); });
  lock.unlock();
  close(listener_);
  listener_ = -1;
  port_.store(0);
}

void ServeCommand::Serve(int connection) {
  // Lives as long as the connection: bytes received past the end of one request are the start of
  // the next.
  std::string pending;
  while (!stopping_.load()) {
    auto request = ReadRequest(connection, pending);
    if (!request || !Answer(connection, *request)) {
      break;
    }
  }
  {
    // Out of the set before it is closed: once closed, its number can be
    // given to the next accepted connection.
    std::lock_guard lock(connectionsMutex_);
    connections_.erase(connection);
    // Notified while the lock is held, so CloseAll cannot go on, and the object cannot be
    // destroyed, before this call is done. After this block the thread uses no member.
    connectionsDone_.notify_all();
  }
  close(connection);
}

// Returns none when the connection should end without an answer: the head is too long, the client
// is idle or gone, or the server is stopping. Bytes after the head stay in pending.
std::optional<ServeCommand::Request> ServeCommand::ReadRequest(int connection,
                                                               std::string& pending) {
  auto idleSince = std::chrono::steady_clock::now();
  std::size_t headEnd;
  while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
    if (pending.size() > kMaxHeadSize || stopping_.load() ||
        std::chrono::steady_clock::now() - idleSince > kIdleLimit) {
      return std::nullopt;
    }
    pollfd wait{connection, POLLIN, 0};
    // Nothing arrived in this slice, or a signal interrupted it; the loop condition then decides
    // whether to go on waiting.
    if (poll(&wait, 1, kPollSliceMs) <= 0) {
      continue;
    }
    char buffer[4096];
    auto got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) {
      return std::nullopt;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    // The idle limit runs from the latest bytes received, not from the start of the request.
    idleSince = std::chrono::steady_clock::now();
  }
  auto head = pending.substr(0, headEnd);
  pending.erase(0, headEnd + 4);
  Request request;
  auto lineEnd = head.find("\r\n");
  auto requestLine = head.substr(0, lineEnd);
  auto firstSpace = requestLine.find(' ');
  auto secondSpace = requestLine.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
    // A marker for Answer, which replies 400 to it and closes the connection.
    request.method = "INVALID";
    return request;
  }
  request.method = requestLine.substr(0, firstSpace);
  // For "GET /a.png HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
  // position 4.
  request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  request.version = requestLine.substr(secondSpace + 1);
  // Here at stands on the line break before each header, so at + 2 is where its text begins. A
  // line without a colon is skipped, and a repeated header replaces the earlier value.
  for (auto at = lineEnd; at != std::string::npos && at < head.size();) {
    auto next = head.find("\r\n", at + 2);
    auto line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    if (auto colon = line.find(':'); colon != std::string::npos) {
      request.headers[engine::TextTools::ToLower(
          std::string(engine::TextTools::Trim(line.substr(0, colon))))] =
          std::string(engine::TextTools::Trim(line.substr(colon + 1)));
    }
    at = next;
  }
  return request;
}

std::optional<std::filesystem::path> ServeCommand::Resolve(const std::string& target) const {
  // The query is cut off before decoding, so an encoded "%3F" stays part of the file name. With
  // "/maps/?v=2" the path is "/maps/", and if that is a folder its index.html is served.
  auto path = target.substr(0, target.find_first_of("?#"));
  auto decoded = engine::TextTools::PercentDecode(path);
  if (!decoded || !decoded->starts_with("/")) {
    return std::nullopt;
  }
  auto relative = decoded->substr(1);
  std::optional<std::filesystem::path> file =
      relative.empty() ? std::optional(root_) : SafeRelativePath::Resolve(root_, relative);
  std::error_code error;
  if (file && std::filesystem::is_directory(*file, error)) {
    file = *file / "index.html";
  }
  // The index file could be a link leading out of the folder too.
  if (file && (!std::filesystem::is_regular_file(*file, error) ||
               !SafeRelativePath::Resolve(root_, file->lexically_relative(root_).string()))) {
    return std::nullopt;
  }
  return file;
}

bool ServeCommand::Answer(int connection, const Request& request) {
  // A request body is never read, so its connection cannot carry another request.
  bool hasBody =
      !request.Header("transfer-encoding").empty() ||
      (!request.Header("content-length").empty() && request.Header("content-length") != "0");
  // A connection is kept only for HTTP/1.1; with another version it closes after the answer.
  bool keepAlive = request.version == "HTTP/1.1" && !hasBody &&
                   engine::TextTools::ToLower(request.Header("connection")) != "close";
  // Captures keepAlive by reference, so a change made after this point still reaches the header
  // and the result. For HEAD the body is left out, but Content-Length still gives its size.
  auto reply = [&](int status, const std::string& reason, const std::string& extra,
                   const std::string& body) {
    Log(request.method + " " + request.target + " " + std::to_string(status));
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extra +
                       "Content-Length: " + std::to_string(body.size()) +
                       "\r\nContent-Type: text/plain; charset=utf-8\r\n" +
                       (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
    if (request.method != "HEAD") {
      head += body;
    }
    return SendAll(connection, head.data(), head.size()) && keepAlive;
  };
  if (request.method == "INVALID" || request.target.empty()) {
    keepAlive = false;
    return reply(400, "Bad Request", "", "bad request\n");
  }
  if (request.method != "GET" && request.method != "HEAD") {
    return reply(405, "Method Not Allowed", "Allow: GET, HEAD\r\n", "method not allowed\n");
  }
  auto file = Resolve(request.target);
  int fd = file ? open(file->c_str(), O_RDONLY | O_CLOEXEC) : -1;
  struct stat facts {};
  // Checks the opened descriptor and not the path, so type, size and tag belong to the very file
  // that is sent even if the path is replaced meanwhile. A path that was refused, is missing or
  // cannot be opened gets the same 404.
  if (fd >= 0 && (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    return reply(404, "Not Found", "", "not found\n");
  }
  bool answered = AnswerFile(connection, request, fd, facts, ContentType(*file), keepAlive);
  // The descriptor is owned here; AnswerFile only reads from it.
  close(fd);
  return answered && keepAlive;
}

bool ServeCommand::AnswerFile(int connection, const Request& request, int fd,
                              const struct stat& facts, const std::string& contentType,
                              bool keepAlive) {
  auto size = static_cast<std::uint64_t>(facts.st_size);
  auto etag = EntityTag(facts);
  auto lastModified = HttpDate(facts.st_mtim.tv_sec);
  auto ifRange = request.Header("if-range");
  std::optional<ByteRange> range;
  // If-Range carries the tag or date of the part the client already has. If neither matches, the
  // range is ignored and the whole file sent, so that pieces of two versions are not joined.
  if (ifRange.empty() || ifRange == etag || ifRange == lastModified) {
    range = ParseRange(request.Header("range"), size);
  }
  std::string head =
      "Accept-Ranges: bytes\r\nETag: " + etag + "\r\nLast-Modified: " + lastModified + "\r\n";
  if (range && !range->satisfiable) {
    Log(request.method + " " + request.target + " 416");
    head = "HTTP/1.1 416 Range Not Satisfiable\r\n" + head + "Content-Range: bytes */" +
           std::to_string(size) +
           "\r\nContent-Length: 0\r\nContent-Type: text/plain; charset=utf-8\r\n" +
           (keepAlive ? "\r\n" : "Connection: close\r\n\r\n");
    bool sent = SendAll(connection, head.data(), head.size());
    if (!sent) {
      ReportTimeOut(request);
    }
    return sent;
  }
  std::uint64_t first = range ? range->first : 0;
  // Both ends count: 0 to 499 is 500 bytes. An empty file without a range gives 0, and
  // SendFileRange then sends nothing.
  std::uint64_t length = range ? range->last - range->first + 1 : size;
  int status = range ? 206 : 200;
  Log(request.method + " " + request.target + " " + std::to_string(status));
  head = "HTTP/1.1 " + std::to_string(status) + (range ? " Partial Content" : " OK") + "\r\n" +
         head + "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(length) +
         "\r\n";
  if (range) {
    head += "Content-Range: bytes " + std::to_string(range->first) + "-" +
            std::to_string(range->last) + "/" + std::to_string(size) + "\r\n";
  }
  head += keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
  bool sent = SendAll(connection, head.data(), head.size()) &&
              (request.method != "GET" || SendFileRange(connection, fd, first, length, rate_));
  if (!sent) {
    ReportTimeOut(request);
  }
  // After a failed send the client may hold only part of the announced length, so false makes the
  // caller close the connection.
  return sent;
}

void ServeCommand::ReportTimeOut(const Request& request) {
  if (TimedOut()) {
    Log(request.method + " " + request.target + ": send timed out, connection closed");
  }
}

void ServeCommand::Log(const std::string& line) {
  // Connection threads and the accepting thread share the stream; the lock keeps their lines from
  // mixing.
  std::lock_guard lock(outMutex_);
  *out_ << line << std::endl;
}

}  // namespace vesk::cli
