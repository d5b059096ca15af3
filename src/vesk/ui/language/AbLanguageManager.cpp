/*
 * Keeps the language number in the stored settings and maps numbers to resource folders. Numbers
 * are cleaned up when read, not when written: LocalLanguage narrows whatever is stored to an open
 * language, and GetCurLanguageDir builds on that result.
 */
#include "vesk/ui/language/AbLanguageManager.h"

#include <algorithm>

#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"

namespace vesk {
namespace {

constexpr int kChineseSimplified = 40;
constexpr int kChineseTraditional = 41;

// Indexed by the device's system-language number.
constexpr std::array<std::string_view, 42> kFolders = {
    "/af/", "/ar/", "/eu/", "/be/", "/bg/", "/ca/", "/zh/", "/cs/", "/da/", "/nl/", "/en/",
    "/et/", "/fo/", "/fu/", "/fr/", "/de/", "/el/", "/he/", "/hu/", "/is/", "/id/", "/it/",
    "/ja/", "/ko/", "/lv/", "/lt/", "/nn/", "/pl/", "/pt/", "/ro/", "/ru/", "/sr/", "/sk/",
    "/sl/", "/es/", "/sv/", "/th/", "/tr/", "/uk/", "/vi/", "/zh/", "/zh/"};

bool IsOpen(int language) {
  return std::ranges::find(AbLanguageManager::OpenLang, language) !=
         AbLanguageManager::OpenLang.end();
}

}  // namespace

// The two Chinese variants must become 6 before the open check, since neither is in OpenLang and
// both would otherwise read as English. A stored 41 becomes 6, which is open. The device's number
// serves only as a default and is not saved here.
int AbLanguageManager::LocalLanguage() {
  int language = engine::StoredSettings::GetInt(LocalKey, engine::Application::SystemLanguage());
  if (language == kChineseSimplified || language == kChineseTraditional) {
    language = Chinese;
  }
  return IsOpen(language) ? language : English;
}

void AbLanguageManager::setLocalLanguage(int language) {
  engine::StoredSettings::SetInt(LocalKey, language);
}

// Does not ask whether the language is open: 15 gives "/de/", while -1 or 42 falls outside the
// table and gives "/en/".
std::string AbLanguageManager::GetLanguageDir(int language) {
  if (language < 0 || language >= static_cast<int>(kFolders.size())) {
    return std::string(DefaultLang);
  }
  return std::string(kFolders[static_cast<std::size_t>(language)]);
}

std::string AbLanguageManager::GetCurLanguageDir() { return GetLanguageDir(LocalLanguage()); }

}  // namespace vesk
