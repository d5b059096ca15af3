/*
 * Exposes the game connection, the codec settings and the schema loaders to Lua. List gives the
 * binding layer the registration functions, and each of them, called with a LuaState, chains its
 * declarations onto state.Vesk(), pairing a script name with the C++ function behind it. No state
 * is kept here: script calls go on to VeskGameClient, pbproc::api and PacketUtil, with a lambda
 * where the arguments need adapting or checking.
 */
#include "vesk/net/game/BindNetGame.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/scene/Behaviour.h"
#include "luabind/LuaState.h"
#include "vesk/net/game/PacketUtil.h"
#include "vesk/net/game/VeskGameClient.h"
#include "vesk/net/game/api.h"

namespace vesk {

// Only function addresses are collected here; nothing is registered until the list is run with a
// LuaState. A new registration function must be added to this list to take effect.
luabind::RegistrationList BindNetGame::List() {
  return luabind::RegistrationList({
      &BindNetGame::RegisterVeskGameClient,
      &BindNetGame::RegisterApi,
      &BindNetGame::RegisterPacketUtil,
  });
}

void BindNetGame::RegisterVeskGameClient(luabind::LuaState& state) {
  using C = VeskGameClient;
  // ConnectToServer is registered twice under one name, so a script may leave out delayTime: the
  // two-argument form needs a lambda, because a pointer to the three-argument member cannot omit
  // an argument.
  state.Vesk()
      .Class<C, engine::Behaviour>("VeskGameClient")
      .Description("The connection to the game server; callbacks run on the main thread.")
      .StaticProperty("Instance", &C::Instance)
      .Method("setOnConnectCallback", &C::setOnConnectCallback, {"callback"})
      .Method("setOnClose", &C::setOnClose, {"callback"})
      .Method("setOnGetServerMessage", &C::setOnGetServerMessage, {"callback"})
      .Property("isConnected", &C::isConnected)
      .Method("ConnectToServer",
              [](C& client, const std::string& ip, int port) { client.ConnectToServer(ip, port); },
              {"ip", "port"})
      .Method("ConnectToServer", &C::ConnectToServer, {"ip", "port", "delayTime"})
      .Method("SendMessage",
              [](C& client, std::span<const std::uint8_t> data, std::uint16_t msgID) {
                client.SendMessage(data, msgID);
              },
              {"data", "msgID"})
      .Method("Close", &C::Close)
      .Method("Dispose", &C::Dispose)
      .Method("IsEditor", &C::IsEditor)
      .Method("SelectedServer", &C::SelectedServer);
}

void BindNetGame::RegisterApi(luabind::LuaState& state) {
  using A = pbproc::api;
  state.Vesk()
      .StaticClass("pbproc.api")
      .Description("The message codec's settings; a missing codec library is an error.")
      .StaticMethod("pbproc_set_little_endian", &A::pbproc_set_little_endian, {"flag"})
      .StaticMethod("pbproc_set_expected_flag", &A::pbproc_set_expected_flag, {"flag"})
      .StaticMethod("pbproc_set_encode_compress", &A::pbproc_set_encode_compress, {"flag"})
      .StaticMethod("pbproc_set_magic_code", &A::pbproc_set_magic_code, {"code"})
      // Scripts hold no codec arrays: freeing any other value than nil would
      // free memory the codec never gave them.
      .StaticMethod("pbproc_delete_array",
                    [](const luabind::LuaRef& array) {
                      // Throws before the codec is reached, so no script value is ever turned into
                      // a pointer to free.
                      if (!array.IsNil()) {
                        throw std::invalid_argument("scripts hold no codec arrays to delete");
                      }
                      // Nil still goes through the api, as a null pointer, instead of returning
                      // early.
                      A::pbproc_delete_array(nullptr);
                    },
                    {"array"});
}

void BindNetGame::RegisterPacketUtil(luabind::LuaState& state) {
  state.Vesk()
      .StaticClass("PacketUtil")
      .Description("The bytes of message schemas, from the built-in resources or a bundle.")
      .StaticMethod("GetProtoBytes", &PacketUtil::GetProtoBytes, {"path"})
      .StaticMethod("GetAllProtoBytes", &PacketUtil::GetAllProtoBytes, {"assetBundleName"});
}

}  // namespace vesk
