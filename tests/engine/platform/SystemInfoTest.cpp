/*
 * Checks the simulated device description: plausible defaults, setters that are visible through
 * the getters, and a Reset that brings the defaults back. The values are static and shared by the
 * whole process. Each test therefore resets them before it looks at defaults, and the fixture
 * resets them again afterwards.
 */
#include <gtest/gtest.h>

#include "engine/platform/SystemInfo.h"

namespace engine {
namespace {

class SystemInfoTest : public testing::Test {
 protected:
  void TearDown() override { SystemInfo::Reset(); }
};

TEST_F(SystemInfoTest, DefaultsDescribeAPlausiblePhone) {
  SystemInfo::Reset();
  // The default identifier has the form of a 128-bit value in lowercase hexadecimal: 32 digits,
  // with no dashes.
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier().size(), 32u);
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier().find_first_not_of("0123456789abcdef"),
            std::string::npos);
  EXPECT_FALSE(SystemInfo::DeviceModel().empty());
  EXPECT_FALSE(SystemInfo::OperatingSystem().empty());
  EXPECT_FALSE(SystemInfo::ProcessorType().empty());
  EXPECT_FALSE(SystemInfo::GraphicsDeviceName().empty());
  EXPECT_GT(SystemInfo::ProcessorCount(), 0);
  EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
  EXPECT_GT(SystemInfo::GraphicsMemorySize(), 0);
}

TEST_F(SystemInfoTest, SettersAreSeenAndResetRestoresDefaults) {
  SystemInfo::Reset();
  // Defaults are remembered rather than written out here, so they can change without breaking this
  // test.
  const std::string id = SystemInfo::DeviceUniqueIdentifier();
  const std::string model = SystemInfo::DeviceModel();
  const int processors = SystemInfo::ProcessorCount();

  // The setter takes the text as it is: "abc" is accepted although it lacks the 32 digits of the
  // default.
  SystemInfo::SetDeviceUniqueIdentifier("abc");
  SystemInfo::SetDeviceModel("Pixel");
  SystemInfo::SetOperatingSystem("Android OS 13");
  SystemInfo::SetProcessorType("ARMv8");
  SystemInfo::SetProcessorCount(2);
  SystemInfo::SetSystemMemorySize(3000);
  SystemInfo::SetGraphicsMemorySize(512);
  SystemInfo::SetGraphicsDeviceName("Adreno");
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "abc");
  EXPECT_EQ(SystemInfo::DeviceModel(), "Pixel");
  EXPECT_EQ(SystemInfo::OperatingSystem(), "Android OS 13");
  EXPECT_EQ(SystemInfo::ProcessorType(), "ARMv8");
  EXPECT_EQ(SystemInfo::ProcessorCount(), 2);
  EXPECT_EQ(SystemInfo::SystemMemorySize(), 3000);
  EXPECT_EQ(SystemInfo::GraphicsMemorySize(), 512);
  EXPECT_EQ(SystemInfo::GraphicsDeviceName(), "Adreno");

  SystemInfo::Reset();
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
  EXPECT_EQ(SystemInfo::DeviceModel(), model);
  EXPECT_EQ(SystemInfo::ProcessorCount(), processors);
  // The default name was not remembered above, so this only shows that the value set by the test
  // is gone.
  EXPECT_NE(SystemInfo::GraphicsDeviceName(), "Adreno");
}

}  // namespace
}  // namespace engine
