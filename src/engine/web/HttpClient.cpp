/*
 * Runs requests on the client's own curl session, with a NetworkActivity::Work alive until the
 * transfer returns or throws.
 */
#include "engine/web/HttpClient.h"

#include "engine/web/NetworkActivity.h"
#include "engine/web/curl/CurlSession.h"

namespace engine {

HttpClient::HttpClient() : session_(std::make_unique<CurlSession>()) {}

HttpClient::~HttpClient() = default;

HttpTransferResult HttpClient::Perform(const HttpRequest& request, const HttpTransferHooks& hooks) {
  NetworkActivity::Work inFlight;
  return session_->Perform(request, hooks);
}

}  // namespace engine
