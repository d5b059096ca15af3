/*
 * Points a properties file at one server address by rewriting two of its keys. PointAt reads the
 * whole file, has PointedAt build the new text in memory, and writes that through a PartFile which
 * it commits last. PointedAt itself touches no file.
 */
#include "cli/DeveloperConfigFile.h"

#include <array>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "engine/core/FileIo.h"
#include "engine/core/TextTools.h"
#include "vesk/io/PartFile.h"

namespace vesk::cli {
namespace {

// A line without '=' gives an empty key, which matches neither server key. "#assetDomain=x" gives
// "#assetDomain", so a commented-out line stays as it was.
std::string_view KeyOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view()
                                          : engine::TextTools::Trim(line.substr(0, equals));
}

}  // namespace

std::string DeveloperConfigFile::PointedAt(std::string_view text, const std::string& address) {
  const std::array<std::string_view, 2> keys = {kLoginServerKey, kResourceServerKey};
  // The login address is read up to its last '/'.
  const std::array<std::string, 2> values = {address + "/", address};
  std::array<bool, 2> written = {false, false};
  std::string result;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    const std::string key(KeyOf(line));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (key != keys[i]) continue;
      // The line is replaced whole, so spaces around '=' go; a key that appears twice is rewritten
      // both times.
      line = key + "=" + values[i];
      written[i] = true;
    }
    result += line + "\n";
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!written[i]) result += std::string(keys[i]) + "=" + values[i] + "\n";
  }
  return result;
}

void DeveloperConfigFile::PointAt(const std::filesystem::path& file, const std::string& address) {
  // An application shipped without one keeps none: the start-up flow reports
  // that on its load-error dialog, as on a device.
  std::error_code error;
  // Returns only when the file is known to be absent. If the check itself fails, the read below is
  // still tried and reports the problem.
  if (!std::filesystem::exists(file, error) && !error) return;
  std::optional<std::string> text;
  try {
    text = engine::FileIo::ReadText(file);
  } catch (const std::exception&) {
  }
  if (!text) throw std::runtime_error("cannot read " + file.string());
  try {
    vesk::PartFile part(file);
    part.Write(PointedAt(*text, address));
    // Reached only if Write did not throw, so a failed write is never committed.
    part.Commit();
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + error.what());
  }
}

}  // namespace vesk::cli
