/*
 * Checks how messages posted to the static HostMessageQueue reach components in the scene. A test
 * builds objects that carry Receivers, posts messages made of an object name, a method and an
 * argument, then runs a frame, which is when delivery happens. The outcome is read from what the
 * Receivers recorded, or from the console when a message was dropped or a receiver threw. The last
 * test takes the longer way, with a Java call to a simulated host whose answer comes back over the
 * same queue.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/HostMessageQueue.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/scene/HostMessageDelivery.h"
#include "engine/scene/HostMessageReceiver.h"

namespace scenetest {
namespace {

using engine::HostMessageQueue;
using engine::SceneObject;
using engine::SimulatedAndroidHost;

// Takes the methods it is given, records each with the thread it ran on.
class Receiver : public engine::Behaviour, public engine::HostMessageReceiver {
 public:
  // Names are compared exactly, and an empty list makes the receiver turn down every message.
  std::vector<std::string> methods;
  std::vector<std::string> received;
  std::vector<std::thread::id> threads;
  // Optional. It runs after the message has been recorded, so the record is there even when the
  // callback throws.
  std::function<void(Receiver&)> onReceive;

  // False means that the method is unknown here. If no receiver on the object takes the message,
  // it ends in a "no receiver" warning.
  bool ReceiveHostMessage(std::string_view method, const std::string& argument) override {
    if (std::find(methods.begin(), methods.end(), method) == methods.end()) return false;
    received.push_back(std::string(method) + ":" + argument);
    threads.push_back(std::this_thread::get_id());
    if (onReceive) onReceive(*this);
    return true;
  }
};

class HostMessageDeliveryTest : public SceneTest {
 protected:
  // The queue outlives a test, so messages left over from one would otherwise be delivered in the
  // next one's first frame.
  HostMessageDeliveryTest() { HostMessageQueue::Clear(); }
  ~HostMessageDeliveryTest() override {
    HostMessageQueue::Clear();
    engine::AndroidJavaBridge::Reset();
  }

  Receiver* AddReceiver(SceneObject* object, std::vector<std::string> methods) {
    auto* receiver = object->AddComponent<Receiver>();
    receiver->methods = std::move(methods);
    return receiver;
  }
};

TEST_F(HostMessageDeliveryTest, MessagesPostedOnOtherThreadsArriveOnTheMainThreadNextFrame) {
  auto* receiver = AddReceiver(SceneObject::Create("SDKCallback"), {"SDKCallBack"});
  std::thread host([] {
    for (int i = 0; i < 3; ++i) {
      HostMessageQueue::Post({"SDKCallback", "SDKCallBack", "answer " + std::to_string(i)});
    }
  });
  // Joining before the frame guarantees that all three posts are queued, which fixes their number
  // and order.
  host.join();
  // Posting only queues a message; even a finished post reaches nobody until a frame runs.
  EXPECT_TRUE(receiver->received.empty());
  Frame();
  EXPECT_EQ(receiver->received,
            (std::vector<std::string>{"SDKCallBack:answer 0", "SDKCallBack:answer 1",
                                      "SDKCallBack:answer 2"}));
  for (std::thread::id thread : receiver->threads) EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_EQ(HostMessageQueue::Pending(), 0u);
  EXPECT_TRUE(console.Lines().empty());
}

// Each message is refused by one receiver and taken by the other, so a refusal must not end the
// search through the object's components.
TEST_F(HostMessageDeliveryTest, EveryReceiverOnTheObjectIsOfferedTheMessage) {
  SceneObject* singleton = SceneObject::Create("_Singleton_");
  auto* pay = AddReceiver(singleton, {"AliPayCallback"});
  auto* share = AddReceiver(singleton, {"ShareSuccess"});
  HostMessageQueue::Post({"_Singleton_", "AliPayCallback", "order-1"});
  HostMessageQueue::Post({"_Singleton_", "ShareSuccess", "WeChat"});
  Frame();
  EXPECT_EQ(pay->received, std::vector<std::string>{"AliPayCallback:order-1"});
  EXPECT_EQ(share->received, std::vector<std::string>{"ShareSuccess:WeChat"});
}

// Covers an unknown name, an unknown method, an inactive object and a name with a leading slash,
// which is matched literally and not read as a path. The warnings come in posting order.
TEST_F(HostMessageDeliveryTest, UndeliverableMessagesAreReportedAndDropped) {
  AddReceiver(SceneObject::Create("SDKCallback"), {"SDKCallBack"});
  SceneObject* hidden = SceneObject::Create("Hidden");
  AddReceiver(hidden, {"SDKCallBack"});
  hidden->SetActive(false);
  HostMessageQueue::Post({"Nobody", "SDKCallBack", "x"});
  HostMessageQueue::Post({"SDKCallback", "Unknown", "x"});
  HostMessageQueue::Post({"Hidden", "SDKCallBack", "x"});
  HostMessageQueue::Post({"/SDKCallback", "SDKCallBack", "x"});
  Frame();
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning),
            (std::vector<std::string>{
                "Host message 'SDKCallBack' dropped: no active scene object 'Nobody'",
                "Host message 'Unknown' dropped: no receiver on 'SDKCallback'",
                "Host message 'SDKCallBack' dropped: no active scene object 'Hidden'",
                "Host message 'SDKCallBack' dropped: no active scene object '/SDKCallback'",
            }));
}

TEST_F(HostMessageDeliveryTest, AFailingReceiverIsReportedAndTheOthersStillReceive) {
  SceneObject* object = SceneObject::Create("_Singleton_");
  auto* failing = AddReceiver(object, {"ShareFail"});
  // Throws for both messages, which is why the error is expected twice.
  failing->onReceive = [](Receiver&) { throw std::runtime_error("share handler broke"); };
  auto* second = AddReceiver(object, {"ShareFail"});
  HostMessageQueue::Post({"_Singleton_", "ShareFail", "QQ"});
  HostMessageQueue::Post({"_Singleton_", "ShareFail", "QZone"});
  Frame();
  EXPECT_EQ(second->received, (std::vector<std::string>{"ShareFail:QQ", "ShareFail:QZone"}));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            (std::vector<std::string>{"share handler broke", "share handler broke"}));
  // A receiver that threw still counts as found, so the message is not reported as dropped as
  // well.
  EXPECT_TRUE(console.Texts(engine::LogSeverity::Warning).empty());
}

TEST_F(HostMessageDeliveryTest, AReceiverMayDestroyItsObjectAtOnce) {
  SceneObject* object = SceneObject::Create("SDKCallback");
  auto* first = AddReceiver(object, {"SDKCallBack"});
  first->onReceive = [object](Receiver&) { engine::Object::DestroyImmediate(object); };
  AddReceiver(object, {"SDKCallBack"});
  HostMessageQueue::Post({"SDKCallback", "SDKCallBack", "bye"});
  HostMessageQueue::Post({"SDKCallback", "SDKCallBack", "after"});
  Frame();
  // Only "after" is reported: "bye" had already found its object, while the second message looks
  // the name up again and finds nothing. The receivers went with the object, so the test reads
  // only the console from here on.
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning),
            std::vector<std::string>{
                "Host message 'SDKCallBack' dropped: no active scene object 'SDKCallback'"});
}

TEST_F(HostMessageDeliveryTest, TheSimulatedChannelAnswersALoginThroughTheQueue) {
  SimulatedAndroidHost host;
  host.Install();
  auto* callback = AddReceiver(SceneObject::Create("SDKCallback"), {"SDKCallBack"});
  auto activity = std::get<std::shared_ptr<engine::JavaObject>>(
      engine::AndroidJavaBridge::GetStatic(engine::AndroidJavaBridge::kPlayerActivityClass,
                                           engine::AndroidJavaBridge::kCurrentActivityField));
  activity->Call("Login", {std::string("0")});
  // The host has already handled the call, but its answer is still waiting in the queue for the
  // next frame.
  EXPECT_TRUE(callback->received.empty());
  Frame();
  EXPECT_EQ(callback->received,
            std::vector<std::string>{"SDKCallBack:{\"event\":\"Login\",\"success\":true,"
                                     "\"userID\":\"10001\",\"token\":\"simulated-token\"}"});
  EXPECT_EQ(host.Calls(), std::vector<std::string>{"Login(0)"});
}

}  // namespace
}  // namespace scenetest
