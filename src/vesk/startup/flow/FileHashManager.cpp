/*
 * Keeps an append-only text record of received files on disk. Writers build complete lines and
 * pass them to Append, while ReadAllLine folds the text back into a map keyed by name. Rewriting
 * goes through CreateFile, which empties the file before the lines are appended again. One
 * process-wide lock guards the file, and it is recursive because the rewriting methods hold it
 * while calling others that take it too.
 */
#include "vesk/startup/flow/FileHashManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/FileIo.h"
#include "vesk/io/GameUtil.h"

namespace vesk {

namespace {

// Loader threads append while the main thread may read or empty the file.
std::recursive_mutex journalMutex;

}  // namespace

std::string FileHashManager::FilePath() {
  return GameUtil::DataPath() + std::string(kRelativePath);
}

bool FileHashManager::FileExist() {
  std::error_code ignored;
  // The error_code overload reports an unreadable path as false instead of throwing.
  return std::filesystem::is_regular_file(FilePath(), ignored);
}

bool FileHashManager::CreateFile() {
  std::lock_guard lock(journalMutex);
  const std::filesystem::path file = FilePath();
  if (!FileExist()) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!std::ofstream(file, std::ios::binary | std::ios::app)) {
      return false;
    }
  }
  return Cleanup();
}

bool FileHashManager::Cleanup() {
  std::lock_guard lock(journalMutex);
  std::error_code ignored;
  if (FileExist()) {
    std::filesystem::resize_file(FilePath(), 0, ignored);
  }
  return true;
}

bool FileHashManager::WriteLine(std::string_view fileName, std::string_view hash) {
  // An empty name would give a line ",hash", which ReadAllLine would store under an empty key.
  if (fileName.empty()) {
    return false;
  }
  return Append(std::string(fileName) + "," + std::string(hash) + "\n");
}

bool FileHashManager::WriteLine(const std::optional<AssetConfig>& item) {
  return item && WriteLine(item->AssetName, item->AssetMd5);
}

bool FileHashManager::WriteLines(const std::vector<AssetConfig>& items) {
  std::string lines;
  for (const AssetConfig& item : items) {
    if (!item.AssetName.empty()) {
      lines += item.AssetName + "," + item.AssetMd5 + "\n";
    }
  }
  // With nothing to write the result is true and the file is not touched, not even created.
  return lines.empty() || Append(lines);
}

// One write of the whole line to a file opened for appending, so lines of
// several threads never mix; the folder is made only when missing.
bool FileHashManager::Append(std::string_view line) {
  std::lock_guard lock(journalMutex);
  const std::filesystem::path file = FilePath();
  constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  int fd = open(file.c_str(), kFlags, 0644);
  // errno must be read straight after open, before another call can change it. A missing folder
  // gives ENOENT and earns one retry; other errors fail at once.
  if (fd < 0 && errno == ENOENT) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    fd = open(file.c_str(), kFlags, 0644);
  }
  if (fd < 0) {
    return false;
  }
  // A short write counts as failure, and so does a failing close; the descriptor is closed in both
  // cases because close stands first in the condition below.
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return close(fd) == 0 && written;
}

std::optional<std::map<std::string, AssetConfig>> FileHashManager::ReadAllLine() {
  std::lock_guard lock(journalMutex);
  if (!FileExist()) {
    return std::nullopt;
  }
  std::map<std::string, AssetConfig> items;
  const std::string text = engine::FileIo::ReadText(FilePath()).value_or("");
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    // The view points into text, so text must outlive the loop. For "a,1\nb,2" the first line
    // spans 0 to 3, start moves to 4, and the last line ends at the text's end without needing a
    // newline.
    std::string_view line(text.data() + start,
                          (end == std::string::npos ? text.size() : end) - start);
    start = end == std::string::npos ? text.size() : end + 1;
    auto comma = line.find(',');
    if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos) {
      continue;
    }
    std::string name(line.substr(0, comma));
    items[name] = AssetConfig(name, 0, std::string(line.substr(comma + 1)));
  }
  return items;
}

bool FileHashManager::WriteAllLine(const std::optional<std::map<std::string, AssetConfig>>& items) {
  std::lock_guard lock(journalMutex);
  if (!items || !CreateFile()) {
    return false;
  }
  for (const auto& [name, item] : *items) {
    WriteLine(item.AssetName, item.AssetMd5);
  }
  return true;
}

bool FileHashManager::WriteAllLine(const std::optional<std::vector<AssetConfig>>& items) {
  std::lock_guard lock(journalMutex);
  if (!items || !CreateFile()) {
    return false;
  }
  for (const AssetConfig& item : *items) {
    WriteLine(item.AssetName, item.AssetMd5);
  }
  return true;
}

bool FileHashManager::ReMoveRepeated() {
  std::lock_guard lock(journalMutex);
  // The map holds one entry a name, so writing it back drops the repeats: "a,1", "b,2", "a,3"
  // becomes "a,3", "b,2", in name order. No journal counts as success.
  auto items = ReadAllLine();
  return !items || WriteAllLine(items);
}

}  // namespace vesk
