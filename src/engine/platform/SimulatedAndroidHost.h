#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaObject.h"

namespace engine {

// The Android side of the application as this machine plays it: the player
// activity with the channel SDK's methods and the device facts, the native
// utility that sees into the package, and a payment object. Answers that a
// phone gives later come back the same way, as named messages through
// HostMessageQueue, which the player delivers on the main thread. The runner
// installs one; tests install their own and script it further
// (JavaObject::SetMethod replaces a method). Thread-safe.
//
// Channel answers go to "SDKCallback" / "SDKCallBack" as JSON objects with
// "event" (the Java method's name) and "success", plus "userID" and "token"
// for the logins. Payments answer "_Singleton_" with "AliPayCallback" (the
// order text) or "WeChatPayCallback" (the prepay id), or their Fail forms
// when payments are refused.
class SimulatedAndroidHost {
 public:
  static constexpr std::string_view kNativeUtilClass = "xin.brellin.tovak.util.NativeUtil";
  static constexpr std::string_view kSdkCallbackObject = "SDKCallback";
  static constexpr std::string_view kSdkCallbackMethod = "SDKCallBack";
  static constexpr std::string_view kPaymentObject = "_Singleton_";
  static constexpr std::string_view kUserId = "10001";

  // What the device and the channel report.
  struct Facts {
    int batteryLevel = 100;
    int systemBrightness = 128;
    int appBrightness = -1;  // as last set through setAppBrightnessNew; -1 before
    bool supportsExit = true;
    bool supportsAccountCenter = true;
    bool supportsLogout = true;
    int supportedFunction = 1;
    bool supportsChannelsApi = false;
    bool isIphoneX = false;
    std::string paramInfo = "{}";
    bool paymentsSucceed = true;
  };

  SimulatedAndroidHost();

  // Registers the player activity class (its "currentActivity") and the
  // native utility class (its static "instance") with the Java bridge,
  // replacing what was there.
  void Install() const;

  const std::shared_ptr<JavaObject>& Activity() const { return activity_; }
  const std::shared_ptr<JavaObject>& NativeUtil() const { return nativeUtil_; }
  const std::shared_ptr<JavaObject>& PaymentObject() const { return payment_; }

  Facts GetFacts() const;
  void SetFacts(Facts facts);
  // Every call the host received, in order: "Login(0)", "isFileExists(/a)".
  std::vector<std::string> Calls() const;

  // A message from the host to a scene object, as the phone sends one.
  static void SendMessage(std::string objectName, std::string method, std::string argument);

 private:
  struct State;

  void ScriptActivity();
  void ScriptChannelCalls();
  void ScriptDeviceCalls();
  void ScriptNativeUtil();
  void ScriptPayment();

  std::shared_ptr<State> state_;
  std::shared_ptr<JavaObject> activity_;
  std::shared_ptr<JavaObject> nativeUtil_;
  std::shared_ptr<JavaObject> payment_;
};

}  // namespace engine
