#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vesk {

// The game's language (a device system-language number kept in the stored
// settings) and the resource folder of each language. Only Chinese, English
// and Vietnamese are open; every other language reads as English.
class AbLanguageManager {
 public:
  static constexpr std::string_view LocalKey = "Language_Key";
  static constexpr std::string_view DefaultLang = "/en/";
  static constexpr int Chinese = 6;
  static constexpr int English = 10;
  static constexpr int Vietnamese = 39;
  static constexpr std::array<int, 3> OpenLang = {Chinese, English, Vietnamese};

  // The stored language, or the device's when none is stored.
  static int LocalLanguage();
  // Stored unchecked: a language that is not open reads back as English.
  static void setLocalLanguage(int language);

  static std::string GetLanguageDir(int language);
  static std::string GetCurLanguageDir();
};

}  // namespace vesk
