/*
 * Exposes the download queue and the engine's web request and form to Lua. List hands out one
 * registration function per class, and each describes its class to the LuaState through a chain of
 * calls. Lua functions become std::function delegates through ToDelegate on the way in and are
 * turned back by FromDelegate when a script reads them. The form and the web request are
 * registered through Engine(), the manager and its requests through Vesk().
 */
#include "vesk/net/http/BindNetHttp.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "luabind/LuaDelegate.h"
#include "luabind/LuaState.h"
#include "vesk/net/http/DownloadManager.h"

namespace vesk {
namespace {

using Request = DownloadManager::Request;
using Bytes = std::vector<std::uint8_t>;
using Headers = std::map<std::string, std::string>;

// Download callbacks run inside the manager's queue: a script error is
// reported and the queue goes on.
template <typename Signature>
std::function<Signature> ToDelegate(const luabind::LuaFunction& function) {
  // A LuaFunction does not carry a C++ signature, so callers name it explicitly, as in
  // ToDelegate<ErrorSignature>(function). FromDelegate can deduce it from its argument.
  return luabind::LuaDelegate<Signature>::Wrap(function, luabind::LuaErrors::Report);
}

template <typename Signature>
luabind::LuaFunction FromDelegate(const std::function<Signature>& delegate) {
  return luabind::LuaDelegate<Signature>::Unwrap(delegate);
}

using DownloadSignature = void(const std::shared_ptr<engine::WebRequest>&);
using ErrorSignature = void(const std::string&);
using FinishSignature = void();

}  // namespace

luabind::RegistrationList BindNetHttp::List() {
  return luabind::RegistrationList({
      &BindNetHttp::RegisterWebForm,
      &BindNetHttp::RegisterWebRequest,
      &BindNetHttp::RegisterDownloadManager,
      &BindNetHttp::RegisterRequest,
  });
}

void BindNetHttp::RegisterWebForm(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::WebForm>("WebForm")
      .Description("The fields of a form POST, sent in the order they were added.")
      .Constructor<>()
      .Method("AddField", &engine::WebForm::AddField, {"name", "value"});
}

void BindNetHttp::RegisterWebRequest(luabind::LuaState& state) {
  using W = engine::WebRequest;
  // Most properties bind straight to member functions. isDone goes through a lambda on a non-const
  // request because Poll changes it, so a script that waits for a request of its own should loop
  // on isDone, not on a result such as text.
  state.Engine()
      .Class<W>("WebRequest")
      .Description("A web request; its results are there once isDone is true.")
      .Property("url", &W::Url)
      // Reading isDone takes over a finished transfer's results.
      .Property("isDone", [](W& request) { return request.Poll(); })
      .Property("progress", &W::Progress)
      .Property("error", &W::Error)
      .Property("text", &W::Text)
      .Property("bytes", &W::Bytes)
      .Property("responseCode", &W::ResponseCode)
      .Method("GetResponseHeader",
              [](const W& request, std::string_view name) { return request.ResponseHeader(name); },
              {"name"});
}

void BindNetHttp::RegisterDownloadManager(luabind::LuaState& state) {
  using D = DownloadManager;
  // Push takes the request by const reference and the manager's Push takes it by value, so the
  // queue holds a copy: a script that changes its Request after pushing it does not alter the
  // queued one. Reading instance creates the manager if there is none yet.
  state.Vesk()
      .Class<D, engine::Behaviour>("DownloadManager")
      .Description("A queue of web requests run one after another; a 30 s stall ends it.")
      .StaticProperty("instance", &D::instance)
      .Constant("TIME_OUT", D::TIME_OUT)
      .Method("Push", [](D& manager, const Request& req) { manager.Push(req); }, {"req"})
      .Method("Excute", &D::Excute)
      .Method("Dispose", &D::Dispose)
      .Property("CurrentProgress", &D::CurrentProgress)
      .Property(
          "OnError", [](const D& manager) { return FromDelegate(manager.OnError); },
          [](D& manager, const luabind::LuaFunction& function) {
            // Replaces the earlier handler; there is one per manager, not a list. Dispose clears
            // both OnError and OnFinish, so a script that reuses the manager afterwards has to set
            // them again.
            manager.OnError = ToDelegate<ErrorSignature>(function);
          })
      .Property(
          "OnFinish", [](const D& manager) { return FromDelegate(manager.OnFinish); },
          [](D& manager, const luabind::LuaFunction& function) {
            manager.OnFinish = ToDelegate<FinishSignature>(function);
          });
}

void BindNetHttp::RegisterRequest(luabind::LuaState& state) {
  using F = luabind::LuaFunction;
  // The constructors mirror those of the C++ Request. The second and third both take three
  // arguments and differ only in the type of the last, a WebForm or bytes. All of them wrap del at
  // once, so the Request holds a C++ delegate from the start.
  state.Vesk()
      .Class<Request>("DownloadManager.Request")
      .Description("One request of the queue; del receives the finished engine.WebRequest.")
      .Constructor(
          [](std::string url, const F& del) {
            return std::make_shared<Request>(std::move(url), ToDelegate<DownloadSignature>(del));
          },
          {"url", "del"})
      .Constructor(
          [](std::string url, const F& del, const engine::WebForm& form) {
            return std::make_shared<Request>(std::move(url), ToDelegate<DownloadSignature>(del),
                                             form);
          },
          {"url", "del", "form"})
      .Constructor(
          [](std::string url, const F& del, Bytes bytes) {
            return std::make_shared<Request>(std::move(url), ToDelegate<DownloadSignature>(del),
                                             std::move(bytes));
          },
          {"url", "del", "bytes"})
      .Constructor(
          [](std::string url, const F& del, Bytes bytes, Headers header) {
            return std::make_shared<Request>(std::move(url), ToDelegate<DownloadSignature>(del),
                                             std::move(bytes), std::move(header));
          },
          {"url", "del", "bytes", "header"})
      .Field("url", &Request::url)
      .Property(
          "del", [](const Request& request) { return FromDelegate(request.del); },
          [](Request& request, const F& function) {
            // Only this Request object changes; copies already pushed to the queue keep their
            // earlier delegate.
            request.del = ToDelegate<DownloadSignature>(function);
          })
      .Field("form", &Request::form)
      .Field("bytes", &Request::bytes)
      .Field("header", &Request::header)
      // As scripts know it, the request is on its way once made.
      .Method("MakeWWw", [](const Request& request) {
        // Unlike the C++ MakeWWw, which leaves the request unsent, this one sends it. It bypasses
        // the queue: del is not called, and an exception from MakeWWw or Send leaves the lambda,
        // whereas DownloadManager::Start turns it into a failed request. The unique_ptr becomes a
        // shared_ptr so that it can be returned to the script as a share.
        std::shared_ptr<engine::WebRequest> www = request.MakeWWw();
        www->Send();
        return www;
      });
}

}  // namespace vesk
