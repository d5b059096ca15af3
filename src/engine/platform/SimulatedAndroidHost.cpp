/*
 * Plays the phone's side of the Java bridge with three JavaObjects whose methods are lambdas.
 * Install makes the activity and the native utility reachable through AndroidJavaBridge, while the
 * payment object is handed out by its getter. The objects' methods scripted here check their
 * arguments, record the call, and then return a value, post a message to HostMessageQueue, or do
 * nothing more. The lambdas share one State through a shared_ptr, so facts and call log outlive
 * the host for as long as a method still holds them.
 */
#include "engine/platform/SimulatedAndroidHost.h"

#include <mutex>
#include <utility>
#include <variant>

#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/ApplicationPackage.h"
#include "engine/platform/HostMessageQueue.h"

namespace engine {

// One mutex guards both the facts and the call log. Record and Current lock it themselves, so
// neither may be called while it is held.
struct SimulatedAndroidHost::State {
  mutable std::mutex mutex;
  Facts facts;
  std::vector<std::string> calls;

  void Record(std::string_view method, const std::vector<JavaValue>& args);
  // Hands out a copy, so a method can work from one consistent set of facts without keeping the
  // lock.
  Facts Current() const {
    std::lock_guard lock(mutex);
    return facts;
  }
};

namespace {

using Args = std::vector<JavaValue>;

std::string Text(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(long long v) const { return std::to_string(v); }
    std::string operator()(float v) const { return std::to_string(v); }
    std::string operator()(double v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const std::shared_ptr<JavaObject>& v) const {
      return v ? v->ClassName() : "null";
    }
  };
  return std::visit(Visitor{}, value);
}

// Java refuses a call whose arguments do not fit the method, so the
// framework's mistakes show here as they would on a phone.
void RequireArgs(std::string_view method, const Args& args, std::size_t strings,
                 std::size_t ints = 0) {
  // Strings must come first and ints after them. With strings 0 and ints 1, a single int fits, but
  // a long long does not, as the exact alternative is tested. A wrong count skips the loop.
  bool fits = args.size() == strings + ints;
  for (std::size_t i = 0; fits && i < args.size(); ++i) {
    fits = i < strings ? std::holds_alternative<std::string>(args[i])
                       : std::holds_alternative<int>(args[i]);
  }
  if (!fits) {
    throw JavaException("java.lang.IllegalArgumentException: wrong arguments for " +
                        std::string(method));
  }
}

// The event is inserted without escaping, so it must be a plain method name. Logout with success
// gives {"event":"Logout","success":true}.
std::string ChannelAnswer(std::string_view event, bool success, bool withUser) {
  std::string json = "{\"event\":\"" + std::string(event) + "\",\"success\":";
  json += success ? "true" : "false";
  if (withUser) {
    json += ",\"userID\":\"" + std::string(SimulatedAndroidHost::kUserId) +
            "\",\"token\":\"simulated-token\"";
  }
  return json + "}";
}

void AnswerChannel(std::string_view event, bool success, bool withUser = false) {
  SimulatedAndroidHost::SendMessage(std::string(SimulatedAndroidHost::kSdkCallbackObject),
                                    std::string(SimulatedAndroidHost::kSdkCallbackMethod),
                                    ChannelAnswer(event, success, withUser));
}

}  // namespace

void SimulatedAndroidHost::State::Record(std::string_view method, const Args& args) {
  std::string call(method);
  call += "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    call += (i > 0 ? ", " : "") + Text(args[i]);
  }
  call += ")";
  // The text is built before locking, so only the append happens under the mutex. An int argument
  // of 80 is logged as "setAppBrightnessNew(80)".
  std::lock_guard lock(mutex);
  calls.push_back(std::move(call));
}

SimulatedAndroidHost::SimulatedAndroidHost()
    : state_(std::make_shared<State>()),
      activity_(std::make_shared<JavaObject>("engine.player.SimulatedActivity")),
      nativeUtil_(std::make_shared<JavaObject>(std::string(kNativeUtilClass))),
      payment_(std::make_shared<JavaObject>("engine.player.SimulatedPayment")) {
  // The scripts copy state_ into their lambdas and add methods to the objects, so all four members
  // must be set before they run.
  ScriptActivity();
  ScriptNativeUtil();
  ScriptPayment();
}

void SimulatedAndroidHost::Install() const {
  // The bridge gets the same object that Activity returns, so methods replaced later take effect
  // without installing again.
  AndroidJavaBridge::RegisterClass(AndroidJavaBridge::kPlayerActivityClass)
      .SetStaticField(AndroidJavaBridge::kCurrentActivityField, activity_);
  AndroidJavaBridge::RegisterClass(kNativeUtilClass)
      .SetStaticMethod("instance", [util = nativeUtil_, state = state_](const Args& args) {
        state->Record("instance", args);
        return JavaValue{util};
      });
}

SimulatedAndroidHost::Facts SimulatedAndroidHost::GetFacts() const { return state_->Current(); }

// Replaces all facts together; to change one, start from the copy GetFacts returns.
void SimulatedAndroidHost::SetFacts(Facts facts) {
  std::lock_guard lock(state_->mutex);
  state_->facts = std::move(facts);
}

std::vector<std::string> SimulatedAndroidHost::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

void SimulatedAndroidHost::SendMessage(std::string objectName, std::string method,
                                       std::string argument) {
  HostMessageQueue::Post({std::move(objectName), std::move(method), std::move(argument)});
}

void SimulatedAndroidHost::ScriptActivity() {
  ScriptChannelCalls();
  ScriptDeviceCalls();
}

void SimulatedAndroidHost::ScriptChannelCalls() {
  struct Answered {
    std::string_view method;
    std::size_t strings;
    bool withUser;
  };
  static constexpr Answered kAnswered[] = {
      {"Login", 1, true},   {"LoginCustom", 1, true}, {"SwitchAccount", 0, true},
      {"Logout", 1, false}, {"ExitGame", 1, false},   {"Pay", 1, false},
  };
  for (const Answered& answered : kAnswered) {
    // The table entry is captured by value, and its name points at a string literal, so both
    // remain valid after this function returns.
    activity_->SetMethod(answered.method, [answered, state = state_](const Args& args) {
      RequireArgs(answered.method, args, answered.strings);
      state->Record(answered.method, args);
      // Only Pay looks at paymentsSucceed; the other five methods report success. The fact is read
      // at call time, so SetFacts affects the next payment, and a refusal arrives as a message
      // with success false, not as an exception.
      bool success = answered.method != "Pay" || state->Current().paymentsSucceed;
      AnswerChannel(answered.method, success, answered.withUser);
      return JavaValue{};
    });
  }
  // These methods send no answer, so the recorded call is their only trace.
  static constexpr std::pair<std::string_view, std::size_t> kSilent[] = {
      {"ShowAccountCenter", 0}, {"SubmitGameData", 1},          {"showThirdActivity", 1},
      {"onClickCopy", 1},       {"OpenCustomerServicePage", 1}, {"openActivity", 1},
  };
  for (const auto& [method, strings] : kSilent) {
    activity_->SetMethod(method, [method, strings, state = state_](const Args& args) {
      RequireArgs(method, args, strings);
      state->Record(method, args);
      return JavaValue{};
    });
  }
}

void SimulatedAndroidHost::ScriptDeviceCalls() {
  using Fact = JavaValue (*)(const Facts&, const Args&);
  // Lambdas without captures convert to plain function pointers, which lets the table be
  // constexpr. For the methods taking one string, that string is checked and recorded but does not
  // change the answer.
  static constexpr std::tuple<std::string_view, std::size_t, Fact> kFacts[] = {
      {"isSupportExit", 0, [](const Facts& f, const Args&) { return JavaValue{f.supportsExit}; }},
      {"isSupportAccountCenter", 0,
       [](const Facts& f, const Args&) { return JavaValue{f.supportsAccountCenter}; }},
      {"isSupportLogout", 0,
       [](const Facts& f, const Args&) { return JavaValue{f.supportsLogout}; }},
      {"GetElectric", 0, [](const Facts& f, const Args&) { return JavaValue{f.batteryLevel}; }},
      {"isSupportFunction", 1,
       [](const Facts& f, const Args&) { return JavaValue{f.supportedFunction}; }},
      {"get_param", 1, [](const Facts& f, const Args&) { return JavaValue{f.paramInfo}; }},
      {"IsIphoneX", 0, [](const Facts& f, const Args&) { return JavaValue{f.isIphoneX}; }},
      {"isSupportChannelsAPI", 1,
       [](const Facts& f, const Args&) { return JavaValue{f.supportsChannelsApi}; }},
      {"getSystemBrightness", 0,
       [](const Facts& f, const Args&) { return JavaValue{f.systemBrightness}; }},
  };
  for (const auto& [method, strings, fact] : kFacts) {
    activity_->SetMethod(method, [method, strings, fact, state = state_](const Args& args) {
      RequireArgs(method, args, strings);
      state->Record(method, args);
      // The temporary copy of the facts lasts until the call ends, and the result is a JavaValue
      // of its own.
      return fact(state->Current(), args);
    });
  }
  activity_->SetMethod("setAppBrightnessNew", [state = state_](const Args& args) {
    RequireArgs("setAppBrightnessNew", args, 0, 1);
    state->Record("setAppBrightnessNew", args);
    // Locked only after Record, which takes the same mutex. RequireArgs has already shown that
    // args[0] is an int, so std::get cannot throw here.
    std::lock_guard lock(state->mutex);
    state->facts.appBrightness = std::get<int>(args[0]);
    return JavaValue{};
  });
}

void SimulatedAndroidHost::ScriptNativeUtil() {
  nativeUtil_->SetMethod("isFileExists", [state = state_](const Args& args) {
    RequireArgs("isFileExists", args, 1);
    state->Record("isFileExists", args);
    // The answer comes from the application package and not from the facts, so SetFacts has no
    // influence on it.
    return JavaValue{ApplicationPackage::FileExists(std::get<std::string>(args[0]))};
  });
}

void SimulatedAndroidHost::ScriptPayment() {
  // Only recorded: the payment methods below work whether or not it was called.
  payment_->SetMethod("initSDK", [state = state_](const Args& args) {
    RequireArgs("initSDK", args, 1);
    state->Record("initSDK", args);
    return JavaValue{};
  });
  payment_->SetMethod("payAli", [state = state_](const Args& args) {
    RequireArgs("payAli", args, 1);
    state->Record("payAli", args);
    const bool success = state->Current().paymentsSucceed;
    // The text passed in goes back unchanged in both outcomes, so the receiver can match the
    // answer to its order; only the callback name tells success from failure.
    SendMessage(std::string(kPaymentObject), success ? "AliPayCallback" : "AliPayFailCallback",
                std::get<std::string>(args[0]));
    return JavaValue{};
  });
  payment_->SetMethod("payWeChat", [state = state_](const Args& args) {
    RequireArgs("payWeChat", args, 7);
    state->Record("payWeChat", args);
    const bool success = state->Current().paymentsSucceed;
    // Of the seven strings, the third (index 2) is sent back as the message text, whether the
    // payment succeeds or fails.
    SendMessage(std::string(kPaymentObject),
                success ? "WeChatPayCallback" : "WeChatPayFailCallback",
                std::get<std::string>(args[2]));
    return JavaValue{};
  });
}

}  // namespace engine
