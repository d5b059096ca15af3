/*
 * Drives the simulated Android host the way game code would, through Java-style method calls by
 * name. A call returns a value at once, queues a message for a named object and method on
 * HostMessageQueue, or does both, and the host logs it as text in Calls(). The scripted Facts
 * decide what device queries return and whether payments succeed. The bridge and the queue are
 * shared static state, so the fixture clears both around each test.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/HostMessageQueue.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using Message = HostMessageQueue::Message;

// Fetches the activity through the bridge's static field, as a caller without access to the host
// object would. std::get throws if the field holds another kind of value.
std::shared_ptr<JavaObject> CurrentActivity() {
  return std::get<std::shared_ptr<JavaObject>>(AndroidJavaBridge::GetStatic(
      AndroidJavaBridge::kPlayerActivityClass, AndroidJavaBridge::kCurrentActivityField));
}

class SimulatedAndroidHostTest : public testing::Test {
 protected:
  SimulatedAndroidHostTest() {
    // The host member is already constructed here. Install has to follow the bridge's Reset, which
    // would otherwise wipe out what was installed.
    AndroidJavaBridge::Reset();
    HostMessageQueue::Clear();
    host.Install();
  }
  ~SimulatedAndroidHostTest() override {
    // Runs while the host member is still alive, so the bridge lets go of it before it is
    // destroyed.
    AndroidJavaBridge::Reset();
    HostMessageQueue::Clear();
  }

  SimulatedAndroidHost host;
};

TEST_F(SimulatedAndroidHostTest, TheBridgeReachesTheActivityAndTheNativeUtility) {
  EXPECT_EQ(CurrentActivity(), host.Activity());
  const JavaValue util =
      AndroidJavaBridge::CallStatic(SimulatedAndroidHost::kNativeUtilClass, "instance");
  EXPECT_EQ(std::get<std::shared_ptr<JavaObject>>(util), host.NativeUtil());
  // Reading the static field above is not logged; only the method call is.
  EXPECT_EQ(host.Calls(), std::vector<std::string>{"instance()"});
}

TEST_F(SimulatedAndroidHostTest, ChannelCallsAnswerLaterThroughNamedMessages) {
  struct Case {
    std::string method;
    std::vector<JavaValue> args;
    std::string answer;
  };
  // The shared tail of the three account answers. It starts with a comma and ends with the closing
  // brace, so it completes the open JSON object it is appended to.
  const std::string user = ",\"userID\":\"10001\",\"token\":\"simulated-token\"}";
  const std::vector<Case> cases = {
      {"Login", {std::string("0")}, "{\"event\":\"Login\",\"success\":true" + user},
      {"LoginCustom", {std::string("{}")}, "{\"event\":\"LoginCustom\",\"success\":true" + user},
      {"SwitchAccount", {}, "{\"event\":\"SwitchAccount\",\"success\":true" + user},
      {"Logout", {std::string("")}, "{\"event\":\"Logout\",\"success\":true}"},
      {"ExitGame", {std::string("")}, "{\"event\":\"ExitGame\",\"success\":true}"},
      {"Pay", {std::string("{\"price\":6}")}, "{\"event\":\"Pay\",\"success\":true}"},
  };
  for (const Case& c : cases) {
    // The call itself returns an empty value; the real answer has to be fetched from the queue.
    // TakeAll empties it, so each round sees just its own message.
    EXPECT_EQ(host.Activity()->Call(c.method, c.args), JavaValue{}) << c.method;
    EXPECT_EQ(HostMessageQueue::TakeAll(),
              (std::vector<Message>{{"SDKCallback", "SDKCallBack", c.answer}}))
        << c.method;
  }
  // Submitting game data is logged like the other calls but sends no answer.
  host.Activity()->Call("SubmitGameData", {std::string("{\"dataType\":3}")});
  EXPECT_EQ(HostMessageQueue::Pending(), 0u);
  EXPECT_EQ(host.Calls(),
            (std::vector<std::string>{"Login(0)", "LoginCustom({})", "SwitchAccount()", "Logout()",
                                      "ExitGame()", "Pay({\"price\":6})",
                                      "SubmitGameData({\"dataType\":3})"}));
}

TEST_F(SimulatedAndroidHostTest, DeviceFactsAreAnsweredAsScripted) {
  // These three are the defaults, read before any facts are changed.
  EXPECT_EQ(host.Activity()->Call("GetElectric"), JavaValue{100});
  EXPECT_EQ(host.Activity()->Call("isSupportLogout"), JavaValue{true});
  EXPECT_EQ(host.Activity()->Call("IsIphoneX"), JavaValue{false});
  // Start from a copy of the current facts, so that the fields not named here keep their values
  // when the whole set is stored again.
  SimulatedAndroidHost::Facts facts = host.GetFacts();
  facts.batteryLevel = 17;
  facts.supportsLogout = false;
  facts.systemBrightness = 40;
  facts.supportedFunction = 0;
  facts.paramInfo = "{\"imei\":\"x\"}";
  host.SetFacts(facts);
  EXPECT_EQ(host.Activity()->Call("GetElectric"), JavaValue{17});
  EXPECT_EQ(host.Activity()->Call("isSupportLogout"), JavaValue{false});
  EXPECT_EQ(host.Activity()->Call("getSystemBrightness"), JavaValue{40});
  EXPECT_EQ(host.Activity()->Call("isSupportFunction", {std::string("switchLoginBtn")}),
            JavaValue{0});
  EXPECT_EQ(host.Activity()->Call("get_param", {std::string("{\"type\":3}")}),
            JavaValue{std::string("{\"imei\":\"x\"}")});
  // This one goes the other way: the call from the Java side changes a fact, which the test then
  // reads back.
  host.Activity()->Call("setAppBrightnessNew", {200});
  EXPECT_EQ(host.GetFacts().appBrightness, 200);
}

TEST_F(SimulatedAndroidHostTest, CallsWithWrongArgumentsAreRefusedAsJavaWould) {
  // Missing argument, number instead of text, text instead of number, missing path, and one
  // argument where the payment takes seven.
  const std::vector<std::function<void()>> calls = {
      [&] { host.Activity()->Call("Login"); },
      [&] { host.Activity()->Call("Login", {7}); },
      [&] { host.Activity()->Call("setAppBrightnessNew", {std::string("bright")}); },
      [&] { host.NativeUtil()->Call("isFileExists"); },
      [&] { host.PaymentObject()->Call("payWeChat", {std::string("only one")}); },
  };
  for (const auto& call : calls) {
    EXPECT_THROW(call(), JavaException);
  }
  // The arguments are checked before anything else happens, so a refused call leaves neither a log
  // entry nor a message.
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(HostMessageQueue::Pending(), 0u);
}

TEST_F(SimulatedAndroidHostTest, PaymentsAnswerThePaymentManagersObject) {
  // Produces no message: the queue checked below holds just the two payment answers.
  host.PaymentObject()->Call("initSDK", {std::string("wx-app")});
  host.PaymentObject()->Call("payAli", {std::string("order=1")});
  std::vector<JavaValue> weChat;
  for (const char* part : {"app", "partner", "prepay-7", "nonce", "time", "package", "sign"}) {
    // The explicit std::string makes sure that the value holds text; a bare character pointer
    // could convert to another alternative of the variant.
    weChat.emplace_back(std::string(part));
  }
  // Of the seven arguments the answer repeats the third, "prepay-7"; payAli repeats its whole
  // order string.
  host.PaymentObject()->Call("payWeChat", weChat);
  EXPECT_EQ(HostMessageQueue::TakeAll(),
            (std::vector<Message>{{"_Singleton_", "AliPayCallback", "order=1"},
                                  {"_Singleton_", "WeChatPayCallback", "prepay-7"}}));
  // One flag governs all three ways to pay. The payment object reports failure under a different
  // method name, while the activity's Pay keeps the name and answers with success false.
  SimulatedAndroidHost::Facts facts;
  facts.paymentsSucceed = false;
  host.SetFacts(facts);
  host.PaymentObject()->Call("payAli", {std::string("order=2")});
  host.PaymentObject()->Call("payWeChat", weChat);
  host.Activity()->Call("Pay", {std::string("{}")});
  EXPECT_EQ(HostMessageQueue::TakeAll(),
            (std::vector<Message>{
                {"_Singleton_", "AliPayFailCallback", "order=2"},
                {"_Singleton_", "WeChatPayFailCallback", "prepay-7"},
                {"SDKCallback", "SDKCallBack", "{\"event\":\"Pay\",\"success\":false}"}}));
}

TEST_F(SimulatedAndroidHostTest, TheNativeUtilitySeesIntoThePackage) {
  vesktest::TempDir dir;
  const std::string apk = dir.Str() + "/app.apk";
  int error = 0;
  zip_t* archive = zip_open(apk.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  // Six bytes are the text without its terminator. The final 0 tells libzip not to free the
  // buffer, which is a string literal.
  zip_source_t* source = zip_source_buffer(archive, "bundle", 6, 0);
  // Once the file is added, the archive owns the source, so it must not be freed here.
  ASSERT_GE(zip_file_add(archive, "assets/lua.zpk", source, ZIP_FL_ENC_UTF_8), 0);
  // libzip writes the archive to disk on closing; before this the host would find no package to
  // look into.
  ASSERT_EQ(zip_close(archive), 0);
  dir.Write("plain/ui.zpk", "ui");
  // The part before "!" names the package and the part after it the entry, so jar + "/lua.zpk"
  // leads to the entry assets/lua.zpk. Paths without the jar prefix are looked up as ordinary
  // files.
  const std::string jar = "jar:file://" + apk + "!/assets";
  const std::vector<std::pair<std::string, bool>> cases = {
      {jar + "/lua.zpk", true},
      {jar + "/missing.zpk", false},
      {dir.Str() + "/plain/ui.zpk", true},
      {dir.Str() + "/plain/none.zpk", false},
  };
  for (const auto& [path, exists] : cases) {
    EXPECT_EQ(host.NativeUtil()->Call("isFileExists", {path}), JavaValue{exists}) << path;
  }
}

// Four threads make 50 rounds of two calls each, 4 * 50 * 2 = 400 log entries. Only Logout sends a
// message, which makes 200. A lost update in the log or the queue would show up as a smaller
// count.
TEST_F(SimulatedAndroidHostTest, TheHostCanBeCalledFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this] {
      for (int i = 0; i < 50; ++i) {
        host.Activity()->Call("Logout", {std::string("")});
        host.Activity()->Call("GetElectric");
      }
    });
  }
  // Both counts are read after the join, when no thread can still add to them.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(host.Calls().size(), 400u);
  EXPECT_EQ(HostMessageQueue::TakeAll().size(), 200u);
}

TEST_F(SimulatedAndroidHostTest, ReplacingAMethodScriptsTheHost) {
  // Replaces the built-in Login on the host's own activity. The call below goes through the bridge
  // and still reaches the replacement, because both lead to the same object. The shorter message
  // shows that the built-in answer is not sent as well.
  host.Activity()->SetMethod("Login", [](const std::vector<JavaValue>&) {
    SimulatedAndroidHost::SendMessage("SDKCallback", "SDKCallBack", "{\"event\":\"Login\"}");
    return JavaValue{};
  });
  CurrentActivity()->Call("Login", {std::string("0")});
  EXPECT_EQ(HostMessageQueue::TakeAll(),
            (std::vector<Message>{{"SDKCallback", "SDKCallBack", "{\"event\":\"Login\"}"}}));
}

}  // namespace
}  // namespace engine
