/*
 * Keeps key=value settings in one mutex-guarded map that Load replaces as a whole from a file. Get
 * falls back to the caller's default when a key is absent, and Set changes a single key. ReadFrom
 * parses a file with the same rules but never touches the shared map.
 */
#include "engine/platform/BuildSettings.h"

#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/core/TextTools.h"

namespace engine {
namespace {

// Read at start on the main thread, but workers may look up endpoints.
struct SettingsState {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> values;
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

// Editors on some systems start UTF-8 files with one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Blank lines and lines starting with "#" are skipped, and a line without "=" is skipped with a
// warning.
std::map<std::string, std::string, std::less<>> Parse(const std::string& content) {
  std::map<std::string, std::string, std::less<>> values;
  std::istringstream in(content);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // `text` is a view into `line`, so it must not be used after the next getline.
    std::string_view text = TextTools::Trim(line);
    if (number == 1 && text.starts_with(kByteOrderMark)) {
      // Trimmed again because spaces may follow the mark, and would hide a "#" or a blank line.
      text = TextTools::Trim(text.substr(kByteOrderMark.size()));
    }
    if (text.empty() || text.front() == '#') {
      continue;
    }
    // The first "=" splits, so "url=a=b" gives key "url" and value "a=b".
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
      // Only the line number is reported, since the text could hold a secret value.
      Console::Warning("build settings: line " + std::to_string(number) + " ignored");
      continue;
    }
    // When a key occurs twice, the later line wins.
    values.insert_or_assign(std::string(TextTools::Trim(text.substr(0, equals))),
                            std::string(TextTools::Trim(text.substr(equals + 1))));
  }
  return values;
}

[[noreturn]] void CannotRead(const std::filesystem::path& file) {
  throw std::runtime_error("build settings: cannot read " + file.string());
}

// The whole file; a folder or a file that cannot be read is an error.
std::string ReadSettingsFile(const std::filesystem::path& file) {
  std::optional<std::string> content;
  try {
    content = FileIo::ReadText(file);
  } catch (const std::system_error&) {
    CannotRead(file);
  }
  // An empty optional and a system_error are both failures here, and both end in the same
  // exception.
  if (!content) {
    CannotRead(file);
  }
  return std::move(*content);
}

// A missing file holds no values.
std::map<std::string, std::string, std::less<>> ParseFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {};
  return Parse(ReadSettingsFile(file));
}

}  // namespace

std::string BuildSettings::ReadFrom(const std::filesystem::path& file, std::string_view key,
                                    std::string_view defaultValue) {
  const auto values = ParseFile(file);
  const auto found = values.find(key);
  return found != values.end() ? found->second : std::string(defaultValue);
}

void BuildSettings::Load(const std::filesystem::path& file) {
  // Parsed before the lock is taken: a throw leaves the old values in place, and lookups do not
  // wait for the disk.
  std::map<std::string, std::string, std::less<>> values = ParseFile(file);
  SettingsState& state = State();
  std::lock_guard lock(state.mutex);
  state.values = std::move(values);
}

std::string BuildSettings::Get(std::string_view key, std::string_view defaultValue) {
  SettingsState& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.values.find(key);
  // Returned as a copy, because another thread may replace the map once the lock is released.
  return found != state.values.end() ? found->second : std::string(defaultValue);
}

void BuildSettings::Set(std::string_view key, std::string_view value) {
  SettingsState& state = State();
  std::lock_guard lock(state.mutex);
  state.values.insert_or_assign(std::string(key), std::string(value));
}

void BuildSettings::Clear() {
  SettingsState& state = State();
  std::lock_guard lock(state.mutex);
  state.values.clear();
}

}  // namespace engine
