#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Integer, float and text values by key in an SQLite database. Every write is
// committed at once, so a killed process never loses or half-writes a
// setting. Reading a key stored with another type gives the default.
// Opens Application::PersistentDataPath() / "settings.db" on first use unless
// the host opened another file.
class StoredSettings {
 public:
  static void Open(const std::filesystem::path& databaseFile);
  static void Close();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace engine
