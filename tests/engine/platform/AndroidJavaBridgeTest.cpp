#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AndroidJavaBridge.h"

namespace engine {
namespace {

constexpr std::string_view kPlayer = "com.engine.player.PlayerActivity";
constexpr std::string_view kNativeUtil = "xin.brellin.tovak.util.NativeUtil";

class AndroidJavaBridgeTest : public testing::Test {
 protected:
  // Without this, a class registered by one test would still be found by the next, and checks for
  // missing classes would depend on test order.
  void TearDown() override { AndroidJavaBridge::Reset(); }
};

// Turns the outcome of a call into text that can be compared. A call that returns normally gives
// "<no error>", which matches no expected message, while an exception of another type passes
// through and fails the test.
std::string JavaErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const JavaException& error) {
    return error.what();
  }
  return "<no error>";
}

TEST_F(AndroidJavaBridgeTest, HostCodeReachesTheScriptedActivity) {
  auto activity = std::make_shared<JavaObject>("com.vesk.MainActivity");
  std::vector<std::string> logins;
  // The lambda records into a local vector by reference, so it must not be called after this test
  // body ends. Reading the argument with at and get throws if it is absent or not a string.
  activity->SetMethod("Login", [&](const std::vector<JavaValue>& args) {
    logins.push_back(std::get<std::string>(args.at(0)));
    return JavaValue{};
  });
  activity->SetMethod("getSystemBrightness",
                      [](const std::vector<JavaValue>&) { return JavaValue{128}; });
  AndroidJavaBridge::RegisterClass(kPlayer).SetStaticField("currentActivity", activity);

  const JavaValue current = AndroidJavaBridge::GetStatic(kPlayer, "currentActivity");
  const auto object = std::get<std::shared_ptr<JavaObject>>(current);
  // The same object must come back, not an equal copy, because its scripted methods are called
  // below. Stopping here on a mismatch avoids calling through a wrong or null pointer.
  ASSERT_EQ(object, activity);
  EXPECT_EQ(object->ClassName(), "com.vesk.MainActivity");
  // A method without a result is represented by the monostate alternative, which is what a
  // default-constructed value holds.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(object->Call("Login", {std::string("{}")})));
  EXPECT_EQ(logins, std::vector<std::string>{"{}"});
  EXPECT_EQ(object->Call("getSystemBrightness"), JavaValue{128});
  EXPECT_TRUE(object->HasMethod("Login"));
  EXPECT_FALSE(object->HasMethod("Logout"));
}

TEST_F(AndroidJavaBridgeTest, StaticMethodsReceiveTheirArgumentsAndReturnValues) {
  auto util = std::make_shared<JavaObject>(std::string(kNativeUtil));
  util->SetMethod("isFileExists", [](const std::vector<JavaValue>& args) {
    return JavaValue{std::get<std::string>(args.at(0)) == "assets/lua.zpk"};
  });
  // The "instance" method captures the shared pointer by value, so the object stays alive as long
  // as the method does. It mirrors the Java singleton pattern: a static call fetches the object,
  // and instance calls follow on it.
  AndroidJavaBridge::RegisterClass(kNativeUtil)
      .SetStaticMethod("instance",
                       [util](const std::vector<JavaValue>&) { return JavaValue{util}; })
      .SetStaticMethod("echo", [](const std::vector<JavaValue>& args) { return args.at(0); });

  const auto instance =
      std::get<std::shared_ptr<JavaObject>>(AndroidJavaBridge::CallStatic(kNativeUtil, "instance"));
  EXPECT_EQ(instance->Call("isFileExists", {std::string("assets/lua.zpk")}), JavaValue{true});
  EXPECT_EQ(instance->Call("isFileExists", {std::string("assets/none")}), JavaValue{false});

  // One value for each plain alternative, including 7 as int and as long long. Variants compare
  // equal only when they hold the same alternative, so an echo that widened the int would fail
  // even though the number is unchanged. The object alternative is covered by the "instance" call
  // above.
  const std::vector<JavaValue> values = {JavaValue{},
                                         JavaValue{true},
                                         JavaValue{7},
                                         JavaValue{7LL},
                                         JavaValue{1.5f},
                                         JavaValue{2.5},
                                         JavaValue{std::string("text")}};
  for (const JavaValue& value : values) {
    EXPECT_EQ(AndroidJavaBridge::CallStatic(kNativeUtil, "echo", {value}), value)
        << "alternative " << value.index();
  }
}

TEST_F(AndroidJavaBridgeTest, UnknownNamesThrowJavaErrors) {
  auto object = std::make_shared<JavaObject>("com.vesk.Pay");
  // The class is registered with no members, so the lookups below get past the class and fail on
  // the field or method name.
  AndroidJavaBridge::RegisterClass("com.vesk.Known");
  struct Case {
    std::function<void()> call;
    std::string error;
  };
  // A missing class is reported before its member is considered: the name in the error is the
  // class for the first two rows and the member for the rest.
  const std::vector<Case> cases = {
      {[] { AndroidJavaBridge::GetStatic("com.vesk.Missing", "f"); },
       "java.lang.ClassNotFoundException: com.vesk.Missing"},
      {[] { AndroidJavaBridge::CallStatic("com.vesk.Missing", "m"); },
       "java.lang.ClassNotFoundException: com.vesk.Missing"},
      {[] { AndroidJavaBridge::GetStatic("com.vesk.Known", "currentActivity"); },
       "java.lang.NoSuchFieldError: currentActivity"},
      {[] { AndroidJavaBridge::CallStatic("com.vesk.Known", "instance"); },
       "java.lang.NoSuchMethodError: instance"},
      {[object] { object->Call("payAli", {std::string("order")}); },
       "java.lang.NoSuchMethodError: payAli"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JavaErrorOf(c.call), c.error);
  }
  // Code that handles only the standard exception type must be able to catch Java errors as well.
  EXPECT_THROW(AndroidJavaBridge::GetStatic("com.vesk.Missing", "f"), std::runtime_error);
}

TEST_F(AndroidJavaBridgeTest, HostExceptionsReachTheCaller) {
  // The return type is spelled out because a lambda that only throws would otherwise deduce void,
  // which does not fit a method returning a value.
  AndroidJavaBridge::RegisterClass("com.vesk.Sdk")
      .SetStaticMethod("init", [](const std::vector<JavaValue>&) -> JavaValue {
        throw JavaException("java.lang.IllegalStateException: not ready");
      });
  EXPECT_EQ(JavaErrorOf([] { AndroidJavaBridge::CallStatic("com.vesk.Sdk", "init"); }),
            "java.lang.IllegalStateException: not ready");
}

TEST_F(AndroidJavaBridgeTest, RegisteringAgainKeepsTheClassAndReplacesMembers) {
  JavaClass& first = AndroidJavaBridge::RegisterClass("com.vesk.A").SetStaticField("v", 1);
  JavaClass& second = AndroidJavaBridge::RegisterClass("com.vesk.A");
  // Registering a known name returns the existing class, so references held from an earlier
  // registration still refer to the live one.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.Name(), "com.vesk.A");
  EXPECT_EQ(AndroidJavaBridge::GetStatic("com.vesk.A", "v"), JavaValue{1});
  // Replacing a field may also change its type, here from int to string.
  second.SetStaticField("v", std::string("two"));
  EXPECT_EQ(AndroidJavaBridge::GetStatic("com.vesk.A", "v"), JavaValue{std::string("two")});
}

TEST_F(AndroidJavaBridgeTest, ResetLeavesAnEmptyHost) {
  AndroidJavaBridge::RegisterClass(kPlayer).SetStaticField("currentActivity", 1);
  EXPECT_TRUE(AndroidJavaBridge::HasClass(kPlayer));
  AndroidJavaBridge::Reset();
  EXPECT_FALSE(AndroidJavaBridge::HasClass(kPlayer));
  EXPECT_EQ(JavaErrorOf([] { AndroidJavaBridge::GetStatic(kPlayer, "currentActivity"); }),
            "java.lang.ClassNotFoundException: " + std::string(kPlayer));
}

// Host code runs in the middle of a bridge call and may register classes itself. The path is
// "run", then "outer", which adds a class, then "inner", whose 5 travels back out. A bridge that
// held a non-recursive lock while running host code would hang here.
TEST_F(AndroidJavaBridgeTest, HostCodeMayCallBackIntoTheBridge) {
  auto object = std::make_shared<JavaObject>("com.vesk.Share");
  object->SetMethod("inner", [](const std::vector<JavaValue>&) { return JavaValue{5}; });
  object->SetMethod("outer", [object](const std::vector<JavaValue>&) {
    AndroidJavaBridge::RegisterClass("com.vesk.Late").SetStaticField("x", 1);
    return object->Call("inner");
  });
  AndroidJavaBridge::RegisterClass("com.vesk.Share")
      .SetStaticMethod("run",
                       [object](const std::vector<JavaValue>&) { return object->Call("outer"); });
  EXPECT_EQ(AndroidJavaBridge::CallStatic("com.vesk.Share", "run"), JavaValue{5});
  EXPECT_TRUE(AndroidJavaBridge::HasClass("com.vesk.Late"));
  object->SetMethod("outer", nullptr);  // break the object's cycle through its own methods
}

TEST_F(AndroidJavaBridgeTest, CallsFromSeveralThreads) {
  // The counter is atomic because the host method can run on several threads at once.
  std::atomic<int> calls{0};
  AndroidJavaBridge::RegisterClass("com.vesk.Counter")
      .SetStaticMethod("hit",
                       [&calls](const std::vector<JavaValue>&) { return JavaValue{++calls}; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, since the loop variable changes while earlier
    // threads are running. Each thread calls the shared class and also registers its own, so
    // lookups overlap with additions to the registry.
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) {
        AndroidJavaBridge::CallStatic("com.vesk.Counter", "hit");
        AndroidJavaBridge::RegisterClass("com.vesk.T" + std::to_string(t)).SetStaticField("i", i);
      }
    });
  }
  // Joining comes before the checks so that every call has finished; destroying a thread that is
  // still joinable would also terminate the program.
  for (auto& thread : threads) {
    thread.join();
  }
  // Four threads making 100 calls each give 400, and the last value each thread stores is 99.
  EXPECT_EQ(calls.load(), 400);
  EXPECT_EQ(AndroidJavaBridge::GetStatic("com.vesk.T3", "i"), JavaValue{99});
}

}  // namespace
}  // namespace engine
