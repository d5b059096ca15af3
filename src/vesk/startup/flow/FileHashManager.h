#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/startup/AssetConfig.h"

namespace vesk {

// The download journal: one line "path,md5" for every file the update has
// received and verified, in GameUtil::DataPath() + "hashtmp/tmp.file".
// Lines may be appended from several loader threads at once.
class FileHashManager {
 public:
  static constexpr std::string_view kRelativePath = "hashtmp/tmp.file";

  static std::string FilePath();
  static bool FileExist();
  // Creates the folder and the file when missing, then empties it; false
  // when it cannot be created.
  static bool CreateFile();
  // Empties the file when it exists.
  static bool Cleanup();
  // Appends "fileName,hash"; false for an empty name or an unwritable file.
  static bool WriteLine(std::string_view fileName, std::string_view hash);
  static bool WriteLine(const std::optional<AssetConfig>& item);
  // Appends "name,md5" for every item with a name, in one write.
  static bool WriteLines(const std::vector<AssetConfig>& items);
  // Name to (name, 0, md5) for every line of exactly two fields, a later
  // line winning; none when there is no journal.
  static std::optional<std::map<std::string, AssetConfig>> ReadAllLine();
  static bool WriteAllLine(const std::optional<std::map<std::string, AssetConfig>>& items);
  static bool WriteAllLine(const std::optional<std::vector<AssetConfig>>& items);
  // Rewrites the journal with one line a name.
  static bool ReMoveRepeated();

 private:
  static bool Append(std::string_view line);
};

}  // namespace vesk
