/*
 * Calls CommandLine::Main in-process with string streams in place of the standard ones, so the
 * exit code, the output and the error text of vesk api can each be checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/CommandLine.h"
#include "vesk/scripting/surface/ScriptSurface.h"

namespace vesk::cli {
namespace {

TEST(ApiCommandTest, PrintsTheDefinitionsOfWhatTheClientRegisters) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(CommandLine::Main({"api"}, out, err), 0) << err.str();
  // The command may add nothing around the surface's own definitions. Two empty texts would also
  // be equal, which the substrings below rule out.
  EXPECT_EQ(out.str(), ScriptSurface::Definitions());
  EXPECT_THAT(out.str(), testing::StartsWith("---@meta\n"));
  EXPECT_THAT(out.str(), testing::HasSubstr("---@class engine.SceneObject : engine.Object\n"));
  EXPECT_THAT(out.str(), testing::HasSubstr("---@class vesk.DungenonGrid"));
}

TEST(ApiCommandTest, TakesNoArguments) {
  std::ostringstream out;
  std::ostringstream err;
  // A usage error exits with 2 and leaves the output empty.
  EXPECT_EQ(CommandLine::Main({"api", "extra"}, out, err), 2);
  EXPECT_EQ(err.str(), "vesk api: unexpected argument 'extra'\nusage: vesk api\n");
  EXPECT_EQ(out.str(), "");
}

TEST(ApiCommandTest, IsListedInTheHelp) {
  std::ostringstream out;
  std::ostringstream err;
  CommandLine::Main({"--help"}, out, err);
  EXPECT_THAT(out.str(), testing::HasSubstr(
                             "  api                      print the lua-language-server definitions "
                             "of the script API\n"));
}

}  // namespace
}  // namespace vesk::cli
