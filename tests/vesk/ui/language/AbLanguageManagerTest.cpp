/*
 * Checks how AbLanguageManager settles on a language and its folder. A number stored under
 * "Language_Key" wins over the system language, and whichever is used is narrowed on reading to 6,
 * 10 or 39. The setter stores its number as given, and GetLanguageDir maps a number to a folder
 * without that narrowing: 14 gives "/fr/" there, while a system language of 14 ends at "/en/".
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"
#include "support/IoTestSandbox.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

class AbLanguageManagerTest : public vesktest::IoTestSandbox {};

TEST_F(AbLanguageManagerTest, LocalLanguageIsOneOfTheOpenLanguages) {
  struct Case {
    std::optional<int> stored;
    int system;
    int language;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 40, 6, "/zh/"},
      {std::nullopt, 41, 6, "/zh/"},
      {std::nullopt, 6, 6, "/zh/"},
      {std::nullopt, 14, 10, "/en/"},
      {std::nullopt, 42, 10, "/en/"},
      {std::nullopt, 39, 39, "/vi/"},
      {39, 6, 39, "/vi/"},
      {22, 6, 10, "/en/"},
      {40, 10, 6, "/zh/"},
      {10, 6, 10, "/en/"},
      {-5, 6, 10, "/en/"},
  };
  for (const auto& test : cases) {
    // A number left from the row before would win over the system language in the rows that store
    // nothing.
    engine::StoredSettings::DeleteAll();
    if (test.stored) {
      engine::StoredSettings::SetInt("Language_Key", *test.stored);
    }
    engine::Application::SetSystemLanguage(test.system);
    const std::string label = "stored " + (test.stored ? std::to_string(*test.stored) : "none") +
                              ", system " + std::to_string(test.system);
    EXPECT_EQ(AbLanguageManager::LocalLanguage(), test.language) << label;
    EXPECT_EQ(AbLanguageManager::GetCurLanguageDir(), test.folder) << label;
  }
}

TEST_F(AbLanguageManagerTest, WritingStoresTheNumberUnchecked) {
  AbLanguageManager::setLocalLanguage(39);
  EXPECT_EQ(AbLanguageManager::LocalLanguage(), 39);
  // 22 is not an open language, so it reads back as 10, yet the setting itself keeps 22.
  AbLanguageManager::setLocalLanguage(22);
  EXPECT_EQ(AbLanguageManager::LocalLanguage(), 10);
  EXPECT_EQ(engine::StoredSettings::GetInt("Language_Key", -1), 22);
}

TEST_F(AbLanguageManagerTest, LanguageDirFollowsTheSystemLanguageTable) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "/af/"},  {6, "/zh/"},  {10, "/en/"}, {13, "/fu/"}, {14, "/fr/"},
      {22, "/ja/"}, {26, "/nn/"}, {31, "/sr/"}, {39, "/vi/"}, {40, "/zh/"},
      {41, "/zh/"}, {42, "/en/"}, {-1, "/en/"}, {99, "/en/"},
  };
  for (const auto& [language, folder] : cases) {
    EXPECT_EQ(AbLanguageManager::GetLanguageDir(language), folder) << language;
  }
}

}  // namespace
}  // namespace vesk
