/*
 * Checks that a RegistrationList runs its entries in order against a LuaState and reports progress
 * after each one. The first test uses entries that only write to a log; the second runs the
 * engine's real list and counts classes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "luabind/BindEngine.h"
#include "luabind/LuaState.h"
#include "luabind/RegistrationList.h"

namespace luabindtest {
namespace {

TEST(RegistrationListTest, RunsEntriesInOrderAndReportsProgressAfterEach) {
  std::vector<std::string> log;
  luabind::RegistrationList first({[&](luabind::LuaState&) { log.push_back("a"); },
                                   [&](luabind::LuaState&) { log.push_back("b"); }});
  luabind::RegistrationList second;
  second.Add([&](luabind::LuaState&) { log.push_back("c"); });
  first.Append(second);

  luabind::LuaState lua;
  first.Run(lua, [&](int done, int total) {
    log.push_back(std::to_string(done) + "/" + std::to_string(total));
  });
  // Appending gives 2 + 1 = 3 entries, and the total includes the appended one from the first
  // report on.
  const std::vector<std::string> expected = {"a", "1/3", "b", "2/3", "c", "3/3"};
  EXPECT_EQ(log, expected);
  // Entries are numbered from 0, so with three of them 2 is the last valid index.
  EXPECT_THROW(first.RunEntry(lua, 3), std::out_of_range);
}

TEST(RegistrationListTest, TheEngineListRegistersOneClassAnEntry) {
  luabind::LuaState lua;
  luabind::RegistrationList list = luabind::BindEngine::List();
  std::vector<std::size_t> classesAfter;
  list.Run(lua, [&](int, int) { classesAfter.push_back(lua.Registered().Classes().size()); });
  ASSERT_EQ(static_cast<int>(classesAfter.size()), list.Count());
  // After entry 0 there must be 1 class, after entry 1 there must be 2, and so on. An entry that
  // registers none or two breaks the sequence at its own index.
  for (std::size_t i = 0; i < classesAfter.size(); ++i) EXPECT_EQ(classesAfter[i], i + 1);
}

}  // namespace
}  // namespace luabindtest
