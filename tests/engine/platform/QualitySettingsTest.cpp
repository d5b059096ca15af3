/*
 * Pins down the range checks and defaults of the global quality settings. The level is an index
 * into Names(), and the texture limit is a number from 0 upwards. Both are static state, so the
 * fixture resets them after each test to keep one test's changes out of the next.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/QualitySettings.h"
#include "support/ExpectError.h"

namespace engine {
namespace {

class QualitySettingsTest : public testing::Test {
 protected:
  void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(QualitySettingsTest, StartsAtTheHighestLevelWithFullSizeTextures) {
  EXPECT_EQ(QualitySettings::GetQualityLevel(),
            static_cast<int>(QualitySettings::Names().size()) - 1);
  EXPECT_EQ(QualitySettings::MasterTextureLimit(), 0);
}

TEST_F(QualitySettingsTest, LevelsOutsideTheNamesAndNegativeLimitsAreRefused) {
  // Both values are moved off their defaults first, so that a refused call which reset them would
  // be noticed below.
  QualitySettings::SetQualityLevel(0);
  QualitySettings::SetMasterTextureLimit(1);
  // The first index past the names. The expected message fixes the count at six names, so 6 is
  // refused and 5 is the highest level.
  const int past = static_cast<int>(QualitySettings::Names().size());
  vesktest::ExpectError<std::out_of_range>([past] { QualitySettings::SetQualityLevel(past); },
                                           "Quality level 6 is not between 0 and 5.");
  vesktest::ExpectError<std::out_of_range>([] { QualitySettings::SetQualityLevel(-1); },
                                           "Quality level -1 is not between 0 and 5.");
  vesktest::ExpectError<std::out_of_range>([] { QualitySettings::SetMasterTextureLimit(-1); },
                                           "Texture limit -1 is negative.");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);  // nothing changed by the refusals
  EXPECT_EQ(QualitySettings::MasterTextureLimit(), 1);
  QualitySettings::Reset();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), past - 1);
  EXPECT_EQ(QualitySettings::MasterTextureLimit(), 0);
}

}  // namespace
}  // namespace engine
