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
  WriteStaged(StagedPath(kResourceList), resourceList);
  WriteStaged(StagedPath(kVersionFile), versionText);
  std::vector<std::string> all = names;
  all.emplace_back(kResourceList);
  all.emplace_back(kVersionFile);
  std::string marker;
  for (const std::string& name : all) {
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
    start = end + 1;
  }
  return names;
}

// Every step can be repeated: a name whose staged file is gone has been
// moved already.
void StagedCommit::Apply(const std::vector<std::string>& names) {
  const SafeRelativePath data(GameUtil::DataPath());
  fs::path madeFolder;
  for (const std::string& name : names) {
    MoveIntoPlace(data, name, madeFolder);
  }
  std::error_code ignored;
  fs::remove(GameUtil::DataPath() + std::string(kMarker), ignored);
  fs::remove_all(GameUtil::DataPath() + std::string(kStageFolder), ignored);
}

void StagedCommit::MoveIntoPlace(const SafeRelativePath& data, const std::string& name,
                                 fs::path& madeFolder) {
  // A name the check accepts keeps its staged path below the update's own
  // staging folder too.
  auto target = data.Resolve(name);
  if (!target) {
    throw std::runtime_error("HotFixUpdate refused to install a file outside the data folder: " +
                             name);
  }
  const fs::path staged = GameUtil::DataPath() + StagedPath(name);
  std::error_code error;
  fs::rename(staged, *target, error);
  if (error == std::errc::no_such_file_or_directory) {
    if (!fs::exists(fs::symlink_status(staged, error))) {
      return;
    }
    if (target->parent_path() != madeFolder) {
      fs::create_directories(target->parent_path(), error);
      madeFolder = target->parent_path();
    }
    fs::rename(staged, *target, error);
  }
  if (error) {
    throw std::runtime_error("HotFixUpdate cannot install " + name + ": " + error.message());
  }
}

}  // namespace vesk
