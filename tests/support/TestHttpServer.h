#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace vesktest {

// How a served file misbehaves.
enum class ServeMode {
  Normal,           // honours Range and If-Range
  IgnoreRange,      // always answers 200 with the whole body
  HalfBody,         // declares the whole length, sends half, then drops the connection
  StallHead,        // never answers (until the server is released or stopped)
  StallBody,        // sends half of the body, then goes silent
  GrowsAfterHead,   // a ranged GET declares HEAD's length but sends more bytes
  WrongRangeStart,  // answers every ranged GET with 206 from byte 0
  IgnoreIfRange,    // honours Range even when If-Range names another version
  Endless,          // a body without a declared length that never ends
};

struct ServedFile {
  ServedFile(std::string content = {}) : body(std::move(content)) {}
  ServedFile& WithEtag(std::string value) {
    etag = std::move(value);
    return *this;
  }
  ServedFile& WithMode(ServeMode value) {
    mode = value;
    return *this;
  }
  ServedFile& WithStatus(int value) {
    status = value;
    return *this;
  }
  ServedFile& InPieces(std::size_t size, std::chrono::milliseconds delay) {
    pieceSize = size;
    pieceDelay = delay;
    return *this;
  }
  // Sends the body in pieces of this size, running `hook` on the server's
  // thread before each piece goes out.
  ServedFile& BeforeEachPiece(std::size_t size, std::function<void()> hook) {
    pieceSize = size;
    beforePiece = std::move(hook);
    return *this;
  }
  ServedFile& WithLastModified(std::string value) {
    lastModified = std::move(value);
    return *this;
  }
  // Once a HEAD request was answered, the path serves `next` instead: the
  // file changes between a length probe and the download.
  ServedFile& ReplacedAfterHead(ServedFile next) {
    afterHead = std::make_shared<ServedFile>(std::move(next));
    return *this;
  }

  std::string body;
  std::string etag;          // sent as ETag when not empty
  std::string lastModified;  // sent as Last-Modified when not empty
  ServeMode mode = ServeMode::Normal;
  int status = 200;           // any other value answers with that status and a short body
  std::size_t pieceSize = 0;  // sends the body in pieces of this size
  std::chrono::milliseconds pieceDelay{0};  // before each piece
  std::function<void()> beforePiece;
  std::shared_ptr<ServedFile> afterHead;
};

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string range;    // the Range header, "" when absent
  std::string ifRange;  // the If-Range header, "" when absent
  std::string contentType;
  std::string body;
  std::multimap<std::string, std::string> headers;
  int remotePort = 0;  // tells connections apart
  std::string target;  // the path with its query, as sent
};

// A real HTTP server on 127.0.0.1 with a free port, for the loaders' tests.
// Paths that were never served answer 404; a POST answers with the served
// body of its path (or "ok"), endlessly for an Endless file.
class TestHttpServer {
 public:
  // Without keep-alive every answer closes its connection, so clients that
  // outlive the server (the shared web request loop) hold no idle connection
  // that would delay its shutdown.
  explicit TestHttpServer(bool keepAlive = true) {
    server_.set_keep_alive_max_count(keepAlive ? 100000 : 1);
    server_.set_tcp_nodelay(true);
    server_.Get(".*",
                [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      auto file = Find(req.path);
      if (file && file->mode == ServeMode::Endless) {
        AnswerEndless(res);
        return;
      }
      res.set_content(file ? file->body : "ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Stopping a server whose loop has not begun yet would leave it running.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!server_.is_running() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ~TestHttpServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void Serve(const std::string& path, ServedFile file) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(file);
  }
  void Serve(const std::string& path, const std::string& body) { Serve(path, ServedFile(body)); }
  void Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.erase(path);
  }
  // Answers the path with a redirect to `location`.
  void Redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(mutex_);
    redirects_[path] = location;
  }

  // Ends every stalled or slowed answer (they drop their connection).
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
  }

  // How many answers reached the point where they stall (StallHead before
  // the head, StallBody after half of the body).
  std::size_t Stalls() const {
    std::lock_guard lock(mutex_);
    return stalls_;
  }
  // Waits (generously) until that many answers stall; false otherwise.
  bool WaitForStalls(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return stalled_.wait_for(lock, std::chrono::seconds(20), [&] { return stalls_ >= count; });
  }

  std::vector<ReceivedRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::size_t CountRequests(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        requests_.begin(), requests_.end(),
        [&](const ReceivedRequest& r) { return r.method == method && r.path == path; }));
  }

 private:
  std::optional<ServedFile> Find(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = files_.find(path);
    if (found == files_.end()) {
      return std::nullopt;
    }
    return found->second;
  }

  void Record(const httplib::Request& req) {
    ReceivedRequest received{req.method,
                             req.path,
                             req.get_header_value("Range"),
                             req.get_header_value("If-Range"),
                             req.get_header_value("Content-Type"),
                             req.body,
                             {},
                             req.remote_port,
                             req.target};
    for (const auto& [name, value] : req.headers) {
      received.headers.emplace(name, value);
    }
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(received));
  }

  void NoteStall() {
    {
      std::lock_guard lock(mutex_);
      ++stalls_;
    }
    stalled_.notify_all();
  }

  bool Released() const {
    std::lock_guard lock(mutex_);
    return released_;
  }

  // Waits until released or until the limit; true when released.
  bool WaitForRelease(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, limit, [this] { return released_; });
  }

  std::optional<std::string> RedirectOf(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = redirects_.find(path);
    if (found == redirects_.end()) {
      return std::nullopt;
    }
    return found->second;
  }

  // The file as this request sees it; a HEAD may replace it for later ones.
  std::optional<ServedFile> FindFor(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    auto found = files_.find(req.path);
    if (found == files_.end()) {
      return std::nullopt;
    }
    ServedFile file = found->second;
    if (req.method == "HEAD" && file.afterHead) {
      found->second = *file.afterHead;
    }
    return file;
  }

  static bool IfRangeMatches(const httplib::Request& req, const ServedFile& file) {
    auto value = req.get_header_value("If-Range");
    return (!file.etag.empty() && value == file.etag) ||
           (!file.lastModified.empty() && value == file.lastModified);
  }

  void Answer(const httplib::Request& req, httplib::Response& res) {
    Record(req);
    if (auto location = RedirectOf(req.path)) {
      res.set_redirect(*location);
      return;
    }
    auto file = FindFor(req);
    if (!file) {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
      return;
    }
    if (file->status != 200) {
      res.status = file->status;
      res.set_content("status " + std::to_string(file->status), "text/plain");
      return;
    }
    if (!file->etag.empty()) {
      res.set_header("ETag", file->etag);
    }
    if (!file->lastModified.empty()) {
      res.set_header("Last-Modified", file->lastModified);
    }
    // The library applies ranges on its own, from the request's list.
    auto& ranges = const_cast<httplib::Request&>(req).ranges;
    bool staleIfRange = req.has_header("If-Range") && !IfRangeMatches(req, *file) &&
                        file->mode != ServeMode::IgnoreIfRange;
    if (file->mode == ServeMode::IgnoreRange || staleIfRange) {
      ranges.clear();
      res.status = 200;
    }
    if (file->mode == ServeMode::WrongRangeStart && !ranges.empty()) {
      ranges = {{0, -1}};
    }
    if (file->mode == ServeMode::StallHead && req.method != "HEAD") {
      NoteStall();
      WaitForRelease(std::chrono::seconds(30));
      res.status = 503;
      return;
    }
    if (file->mode == ServeMode::Endless) {
      AnswerEndless(res);
      return;
    }
    if (file->mode == ServeMode::GrowsAfterHead && req.method != "HEAD" && !ranges.empty()) {
      AnswerGrown(*file, ranges.front().first, res);
      ranges.clear();
      return;
    }
    bool plain = file->mode != ServeMode::HalfBody && file->mode != ServeMode::StallBody;
    if (file->body.empty() || (plain && file->pieceSize == 0)) {
      res.set_content(file->body, "application/octet-stream");
      return;
    }
    auto body = std::make_shared<std::string>(file->body);
    auto mode = file->mode;
    auto pieceSize = file->pieceSize;
    auto pieceDelay = file->pieceDelay;
    auto beforePiece = file->beforePiece;
    res.set_content_provider(body->size(), "application/octet-stream",
                             [this, body, mode, pieceSize, pieceDelay, beforePiece](
                                 std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               std::size_t half = body->size() / 2;
                               if (mode == ServeMode::HalfBody || mode == ServeMode::StallBody) {
                                 if (offset < half) {
                                   sink.write(body->data() + offset,
                                              std::min(length, half - offset));
                                   return true;
                                 }
                                 if (mode == ServeMode::StallBody) {
                                   NoteStall();
                                   WaitForRelease(std::chrono::seconds(30));
                                 }
                                 return false;
                               }
                               if (pieceSize > 0) {
                                 if (beforePiece) {
                                   beforePiece();
                                 }
                                 if (pieceDelay.count() > 0 && WaitForRelease(pieceDelay)) {
                                   return false;
                                 }
                                 length = std::min(length, pieceSize);
                               }
                               sink.write(body->data() + offset, length);
                               return true;
                             });
  }

  // A 206 whose range names the file's length as the total, with more
  // bytes after the file's end than that total leaves room for.
  static void AnswerGrown(const ServedFile& file, std::int64_t first, httplib::Response& res) {
    auto start = static_cast<std::size_t>(std::max<std::int64_t>(first, 0));
    auto grown = file.body.substr(std::min(start, file.body.size())) + "-and-more-bytes";
    res.status = 206;
    res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                        std::to_string(start + grown.size() - 1) + "/" +
                                        std::to_string(file.body.size()));
    res.set_content(grown, "application/octet-stream");
  }

  // Pieces of 16 KB until the client goes away or the server is released.
  void AnswerEndless(httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [this](std::size_t, httplib::DataSink& sink) {
                                       static const std::string piece(16 * 1024, 'e');
                                       return !Released() && sink.write(piece.data(), piece.size());
                                     });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  mutable std::condition_variable stalled_;
  bool released_ = false;
  std::size_t stalls_ = 0;
  std::map<std::string, ServedFile> files_;
  std::map<std::string, std::string> redirects_;
  std::vector<ReceivedRequest> requests_;
};

// An HTTPS server on 127.0.0.1 whose certificate nobody trusts (made for
// the test with the openssl command) unless a client is given its
// certificate file. Paths answer "served over TLS", or redirect.
class SelfSignedTlsServer {
 public:
  SelfSignedTlsServer() {
    // Each answer closes its connection, so no idle one delays the shutdown.
    server_.set_keep_alive_max_count(1);
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++requests_;
      auto redirect = redirects_.find(req.path);
      if (redirect != redirects_.end()) {
        res.set_redirect(redirect->second);
        return;
      }
      res.set_content("served over TLS", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!server_.is_running() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~SelfSignedTlsServer() {
    server_.stop();
    thread_.join();
  }
  SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
  SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The server's certificate, which is its own authority.
  const std::string& CertificateFile() const { return cert_; }
  void Redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(mutex_);
    redirects_[path] = location;
  }
  std::size_t CountRequests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  static bool MakeCertificate(const std::string& cert, const std::string& key) {
    auto command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
      throw std::runtime_error("openssl could not make a certificate");
    }
    return true;
  }

  // In this order: the certificate exists before the server reads it.
  TempDir dir_;
  std::string cert_ = (dir_.Path() / "cert.pem").string();
  std::string key_ = (dir_.Path() / "key.pem").string();
  bool made_ = MakeCertificate(cert_, key_);
  httplib::SSLServer server_{cert_.c_str(), key_.c_str()};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> redirects_;
  std::size_t requests_ = 0;
};

}  // namespace vesktest
