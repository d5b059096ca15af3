#include <gtest/gtest.h>

#include <string>

#include "engine/core/Formatter.h"
#include "vesk/startup/flow/StringTable.h"

namespace vesk {
namespace {

// The start-up screens fill these texts with the engine's formatter, so
// their placeholders must be ones it understands.
TEST(StringTableTest, FormattedTextsTakeTheirArguments) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {engine::Formatter::Format(StringTable::STR_7, 2, 5), "检测网络(2/5)"},
      {engine::Formatter::Format(StringTable::STR_77, 12.345),
       "游戏资源有新版本(下载大小12.3 MB)\n是否开始下载？"},
      {engine::Formatter::Format(StringTable::STR_48, 1.25, 10.0, 3.456),
       "当前资源加载:1.3 MB,   总大小:10.0 MB,   速度:3.46 KB/s "},
      {engine::Formatter::Format(StringTable::STR_1001, 3, 40),
       "首次启动游戏解压资源3/40(不需要额外流量，请耐心等待)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace vesk
