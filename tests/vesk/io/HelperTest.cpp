/*
 * Captures the console while calling the logging helpers and compares the exact severity and text
 * of each line, in order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Console.h"
#include "vesk/io/Helper.h"

namespace vesk {
namespace {

using engine::ConsoleLine;
using engine::LogSeverity;
using ::testing::ElementsAre;

TEST(HelperTest, WritesAtTheLevelItsNameSays) {
  engine::ConsoleCapture console;
  Helper::Log("plain");
  Helper::LogWarning("careful");
  Helper::LogError("broken");
  // Placeholders are numbered from zero, and F1 keeps one decimal, so 2.26 is written as 2.3.
  Helper::LogFormat("{0} of {1}", 3, 7);
  Helper::LogWarningFormat("[{0}]", "w");
  Helper::LogErrorFormat("{0:F1}", 2.26);
  EXPECT_THAT(console.Lines(), ElementsAre(ConsoleLine{LogSeverity::Message, "plain"},
                                           ConsoleLine{LogSeverity::Warning, "careful"},
                                           ConsoleLine{LogSeverity::Error, "broken"},
                                           ConsoleLine{LogSeverity::Message, "3 of 7"},
                                           ConsoleLine{LogSeverity::Warning, "[w]"},
                                           ConsoleLine{LogSeverity::Error, "2.3"}));
}

TEST(HelperTest, AssertWritesNothing) {
  engine::ConsoleCapture console;
  // A false condition neither throws nor writes, with or without a message; callers cannot rely on
  // it to stop them.
  Helper::Assert(false);
  Helper::Assert(false, "not shown");
  EXPECT_TRUE(console.Lines().empty());
}

}  // namespace
}  // namespace vesk
