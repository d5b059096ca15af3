#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/startup/flow/ResourceListText.h"
#include "vesk/startup/flow/VersionFile.h"

namespace vesk {

class SafeRelativePath;

// Moves a downloaded and verified update from the staging folder into the
// writable data folder so that the installed set is only ever wholly old or,
// once the next start has run ResumeIfInterrupted, wholly new (see
// docs/UPDATES.md). Paths are relative to GameUtil::DataPath().
class StagedCommit {
 public:
  static constexpr std::string_view kStageFolder = "hashtmp/stage/";
  static constexpr std::string_view kMarker = "hashtmp/commit";
  static constexpr std::string_view kResourceList = ResourceListText::kFileName;
  static constexpr std::string_view kVersionFile = VersionFile::kFileName;

  // Where the update stages `name`.
  static std::string StagedPath(std::string_view name);
  // Stages the two lists, writes the marker naming every file to move, moves
  // them (the lists last) and removes the marker and the staging folder.
  // Throws std::runtime_error when a file cannot be written or moved; the
  // marker then stays, so the next start finishes the move.
  static void Commit(const std::vector<std::string>& names, std::string_view resourceList,
                     std::string_view versionText);
  // Finishes a move that a killed process began; true when there was one.
  // Called at start-up before anything reads the data folder.
  static bool ResumeIfInterrupted();

 private:
  static void WriteStaged(std::string_view relative, std::string_view content);
  static void Apply(const std::vector<std::string>& names);
  static std::filesystem::path TargetOf(const SafeRelativePath& data, const std::string& name);
  static void MoveIntoPlace(const SafeRelativePath& data, const std::string& name,
                            std::filesystem::path& madeFolder);
  // Moves the new folders that can move whole; the names moved with them.
  static std::set<std::string> MoveNewFolders(const SafeRelativePath& data,
                                              const std::vector<std::string>& names);
  // The outermost folder of `name` that the data folder lacks; none when
  // every folder exists or one is not a folder. `known` keeps what was seen.
  static std::optional<std::string> NewFolderOf(const SafeRelativePath& data,
                                                const std::string& name,
                                                std::map<std::string, bool>& known);
  static std::optional<std::set<std::string>> ListedFilesBelow(const std::string& folder,
                                                               const std::set<std::string>& listed);
  static std::vector<std::string> MarkedNames(const std::string& marker);
};

}  // namespace vesk
