/*
 * Installs a staged update by renaming files, with a marker file that makes the work repeatable.
 * Commit stages the two lists, writes the marker and calls Apply; ResumeIfInterrupted rebuilds the
 * names from the marker and calls Apply again. Apply moves whole new folders first, then the
 * remaining names singly, and removes the marker after the last move. The named files must already
 * be staged when Commit runs, since a missing staged file is taken as moved.
 */
#include "vesk/startup/flow/StagedCommit.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/FileIo.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/PartFile.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace fs = std::filesystem;

std::string StagedCommit::StagedPath(std::string_view name) {
  return std::string(kStageFolder) + std::string(name);
}

// The path is taken from the data folder, not the staging folder, because the marker is written
// here too; callers add the stage prefix themselves.
void StagedCommit::WriteStaged(std::string_view relative, std::string_view content) {
  const fs::path target = GameUtil::DataPath() + std::string(relative);
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  PartFile part(target);
  part.Write(content);
  part.Commit();
}

void StagedCommit::Commit(const std::vector<std::string>& names, std::string_view resourceList,
                          std::string_view versionText) {
  // Both lists must be staged before the marker names them: a resumed Apply would take a missing
  // staged list as already moved.
  WriteStaged(StagedPath(kResourceList), resourceList);
  WriteStaged(StagedPath(kVersionFile), versionText);
  std::vector<std::string> all = names;
  all.emplace_back(kResourceList);
  all.emplace_back(kVersionFile);
  std::string marker;
  for (const std::string& name : all) {
    // One name a line, so a name must not contain a line break: MarkedNames would split it in two.
    marker += name + "\n";
  }
  // From the moment the marker exists the update counts as installed.
  WriteStaged(kMarker, marker);
  Apply(all);
}

bool StagedCommit::ResumeIfInterrupted() {
  const std::string marker = GameUtil::DataPath() + std::string(kMarker);
  auto text = engine::FileIo::ReadText(marker);
  if (!text) {
    return false;
  }
  Log::Write(Log::WARN, "HotFixUpdate finishing an interrupted update");
  Apply(MarkedNames(*text));
  return true;
}

std::vector<std::string> StagedCommit::MarkedNames(const std::string& marker) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < marker.size()) {
    auto end = marker.find('\n', start);
    if (end == std::string::npos) {
      end = marker.size();
    }
    if (end > start) {
      names.push_back(marker.substr(start, end - start));
    }
    // Without a final line break, end is the size of the text, so start passes it and the loop
    // stops.
    start = end + 1;
  }
  return names;
}

// Every step can be repeated: a name whose staged file is gone has been
// moved already.
void StagedCommit::Apply(const std::vector<std::string>& names) {
  const SafeRelativePath data(GameUtil::DataPath());
  const auto moved = MoveNewFolders(data, names);
  fs::path madeFolder;
  for (const std::string& name : names) {
    if (!moved.contains(name)) {
      MoveIntoPlace(data, name, madeFolder);
    }
  }
  // The files are in place by now, so clean-up errors are dropped. A marker left behind makes the
  // next start run Apply again.
  std::error_code ignored;
  fs::remove(GameUtil::DataPath() + std::string(kMarker), ignored);
  fs::remove_all(GameUtil::DataPath() + std::string(kStageFolder), ignored);
}

// A name the check accepts keeps its staged path below the update's own
// staging folder too.
fs::path StagedCommit::TargetOf(const SafeRelativePath& data, const std::string& name) {
  auto target = data.Resolve(name);
  if (!target) {
    // Throwing instead of skipping the name keeps Apply from reaching the removal of the marker.
    throw std::runtime_error("HotFixUpdate refused to install a file outside the data folder: " +
                             name);
  }
  return *target;
}

// A folder the installed set lacks moves in one step when every file staged
// below it is named: one rename instead of one a file. Whatever happens,
// each name is either still staged or in place, as with single moves.
std::set<std::string> StagedCommit::MoveNewFolders(const SafeRelativePath& data,
                                                   const std::vector<std::string>& names) {
  const std::set<std::string> listed(names.begin(), names.end());
  std::map<std::string, bool> known;
  std::set<std::string> tried;
  std::set<std::string> moved;
  for (const std::string& name : names) {
    auto folder = NewFolderOf(data, name, known);
    // Many names share a folder, so each folder gets one attempt; after a failed one its files are
    // left to the single moves.
    if (!folder || !tried.insert(*folder).second) {
      continue;
    }
    auto files = ListedFilesBelow(*folder, listed);
    std::error_code error;
    if (files) {
      fs::rename(GameUtil::DataPath() + StagedPath(*folder), GameUtil::DataPath() + *folder, error);
    }
    if (files && !error) {
      // Later names now look for missing folders further down. After a failure the entry stays
      // false, so they get the same folder back and are turned away by `tried`.
      known[*folder] = true;
      moved.merge(*files);
    }
  }
  return moved;
}

std::optional<std::string> StagedCommit::NewFolderOf(const SafeRelativePath& data,
                                                     const std::string& name,
                                                     std::map<std::string, bool>& known) {
  // Goes from the outermost folder inwards: for "a/b/c/x" with only "a" installed, it stops at
  // "a/b", which takes "c" along.
  for (auto slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    const std::string folder = name.substr(0, slash);
    auto seen = known.find(folder);
    if (seen == known.end()) {
      std::error_code error;
      const auto type = fs::symlink_status(GameUtil::DataPath() + folder, error).type();
      const bool missing = type == fs::file_type::not_found;
      // Links are not followed, so a link here, like a plain file or an unreadable status, gives
      // no folder and the name moves singly.
      if (!missing && type != fs::file_type::directory) {
        return std::nullopt;
      }
      seen = known.emplace(folder, !missing).first;
    }
    if (!seen->second) {
      return data.Resolve(folder) ? std::optional(folder) : std::nullopt;
    }
  }
  return std::nullopt;
}

// The names staged below the folder; none when it holds anything but plain
// folders and named files, since nothing else is ever installed. The names
// are the paths found there, so they stay below the folder.
std::optional<std::set<std::string>> StagedCommit::ListedFilesBelow(
    const std::string& folder, const std::set<std::string>& listed) {
  const fs::path root = GameUtil::DataPath() + StagedPath(folder);
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(root, error))) {
    return std::nullopt;
  }
  const std::string prefix = folder + "/";
  // The extra one skips the separator: for folder "a", the path below the root is cut to "b/x" and
  // the prefix makes it "a/b/x".
  const auto rootLength = root.native().size() + 1;
  std::set<std::string> files;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    const auto type = it->symlink_status(error).type();
    if (type == fs::file_type::directory) {
      continue;
    }
    std::string name = prefix + it->path().native().substr(rootLength);
    // One link or unlisted file rules out the whole folder, because the rename would install it
    // with the rest.
    if (type != fs::file_type::regular || !listed.contains(name)) {
      return std::nullopt;
    }
    files.insert(std::move(name));
  }
  // A scan cut short may have missed an unlisted file, so its partial result is not used.
  return error ? std::nullopt : std::optional(std::move(files));
}

void StagedCommit::MoveIntoPlace(const SafeRelativePath& data, const std::string& name,
                                 fs::path& madeFolder) {
  const fs::path target = TargetOf(data, name);
  const fs::path staged = GameUtil::DataPath() + StagedPath(name);
  std::error_code error;
  fs::rename(staged, target, error);
  // This error has two causes: the staged file is gone, which means an earlier run moved it, or
  // the target's folder does not exist yet.
  if (error == std::errc::no_such_file_or_directory) {
    if (!fs::exists(fs::symlink_status(staged, error))) {
      return;
    }
    if (target.parent_path() != madeFolder) {
      fs::create_directories(target.parent_path(), error);
      madeFolder = target.parent_path();
    }
    // Overwrites the error of creating the folder; if that failed, this rename fails as well and
    // is reported below.
    fs::rename(staged, target, error);
  }
  if (error) {
    throw std::runtime_error("HotFixUpdate cannot install " + name + ": " + error.message());
  }
}

}  // namespace vesk
