/*
 * Wraps a reusable libcurl easy handle. Prepare clears what the previous request left and sets the
 * options for the next; a body, if wanted, is attached after it, since Prepare would wipe it.
 * During the transfer the static callbacks get the object back through their user pointer, feed
 * header lines to the head parser and pass body bytes to the sink or from the source. ErrorText
 * explains a failure afterwards.
 */
#include "engine/web/curl/CurlEasy.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/TextTools.h"
#include "engine/web/HttpHeaderField.h"
#include "engine/web/WebSettings.h"

namespace engine {

void CurlEasy::InitLibrary() {
  static std::once_flag once;
  // Global initialisation must happen once, before any handle exists; call_once makes other
  // threads wait for it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy::CurlEasy() {
  InitLibrary();
  easy_ = curl_easy_init();
  if (easy_ == nullptr) {
    throw std::runtime_error("The HTTP transfer could not be created.");
  }
}

CurlEasy::~CurlEasy() {
  // The list is freed after the handle that refers to it.
  curl_easy_cleanup(easy_);
  curl_slist_free_all(headerList_);
}

// An https address may only lead to https addresses.
std::string CurlEasy::RedirectProtocols(std::string_view url) {
  return TextTools::ToLower(url.substr(0, 8)) == "https://" ? "https" : "http,https";
}

void CurlEasy::Prepare(const std::string& method, const std::string& url,
                       const std::vector<std::string>& headers) {
  // Both checks run before the reset, so a throw leaves the handle and its earlier results
  // untouched.
  if (method != "GET" && method != "HEAD" && method != "POST") {
    throw std::invalid_argument("Unsupported HTTP method: " + method);
  }
  for (const auto& header : headers) {
    if (!HttpHeaderField::IsValidValue(header)) {
      // The message stops at the first forbidden character, so "A: b\r\nC: d" is reported as "A:
      // b".
      throw std::invalid_argument("Invalid request header: " +
                                  header.substr(0, header.find_first_of(std::string("\r\n\0", 3))));
    }
  }
  // Drops all options but keeps open connections for reuse. It comes before the list is freed, so
  // the handle no longer points at it.
  curl_easy_reset(easy_);
  curl_slist_free_all(headerList_);
  headerList_ = nullptr;
  // A copy of its own, because ErrorText still needs the address after the transfer.
  url_ = url;
  errorText_[0] = '\0';
  head_ = {};
  sink_ = nullptr;
  source_ = nullptr;
  observer_ = nullptr;
  connected_ = false;
  abortedByCaller_ = false;

  curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(url_).c_str());
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  auto authorities = WebSettings::CertificateAuthorities();
  if (!authorities.empty()) {
    curl_easy_setopt(easy_, CURLOPT_CAINFO, authorities.c_str());
  }
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, OnConnected);
  curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
  if (method == "HEAD") {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (method == "POST") {
    // A POST starts out with an empty body, which SetBody or SetBodySource may replace.
    SetBody({});
  }
  for (const auto& header : headers) {
    headerList_ = curl_slist_append(headerList_, header.c_str());
  }
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

void CurlEasy::SetBody(std::string_view body) {
  curl_easy_setopt(easy_, CURLOPT_POST, 1L);
  curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // libcurl keeps only the pointer, so the caller must hold the bytes until the transfer ends.
  curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.data());
}

void CurlEasy::SetBodySource(BodySource source, std::int64_t length) {
  source_ = std::move(source);
  curl_easy_setopt(easy_, CURLOPT_POST, 1L);
  // Clearing the fields set by Prepare or SetBody makes libcurl ask OnRead for the body instead.
  curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, nullptr);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, OnRead);
  curl_easy_setopt(easy_, CURLOPT_READDATA, this);
  curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
}

std::string CurlEasy::ErrorText(CURLcode code) const {
  // The https start address is itself an allowed scheme, so this code is taken to mean a refused
  // redirect.
  if (code == CURLE_UNSUPPORTED_PROTOCOL && RedirectProtocols(url_) == "https") {
    return "Refused a redirect from https to another scheme";
  }
  return errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
}

size_t CurlEasy::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* easy = static_cast<CurlEasy*>(user);
  // Header bytes count as activity as well, and the observer hears of them before they are parsed.
  easy->Received();
  easy->head_.Line(std::string_view(data, size * count));
  return size * count;
}

size_t CurlEasy::OnBody(char* data, size_t size, size_t count, void* user) {
  auto* easy = static_cast<CurlEasy*>(user);
  easy->Received();
  // Without a sink the bytes are dropped and the transfer goes on. When the sink refuses,
  // returning 0 instead of the full size makes libcurl stop, and the flag records that the caller
  // chose it.
  if (easy->sink_ && !easy->sink_(std::string_view(data, size * count))) {
    easy->abortedByCaller_ = true;
    return 0;
  }
  return size * count;
}

void CurlEasy::Received() {
  if (observer_) {
    observer_();
  }
}

size_t CurlEasy::OnRead(char* buffer, size_t size, size_t count, void* user) {
  auto* easy = static_cast<CurlEasy*>(user);
  long read = easy->source_(std::span<char>(buffer, size * count));
  // A negative count from the source aborts the upload; 0 tells libcurl that the body has ended.
  if (read < 0) {
    easy->abortedByCaller_ = true;
    return CURL_READFUNC_ABORT;
  }
  return static_cast<size_t>(read);
}

// libcurl calls this once the connection is ready and before it sends the request, which makes it
// the point to record the connection.
int CurlEasy::OnConnected(void* user, char*, char*, int, int) {
  static_cast<CurlEasy*>(user)->connected_ = true;
  return CURL_PREREQFUNC_OK;
}

}  // namespace engine
