/*
 * Offers one-call zipping and unzipping on top of ZipWriter, ZipReader and ZipExtractor, turning
 * their exceptions into a false result. The zip calls create a writer, set level and password, add
 * entries and call Finish, which is what writes the archive. Single files are named by their
 * position relative to the archive's folder, while folders are stored under their own name with
 * their contents below it.
 */
#include "vesk/io/ZipHelper.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "vesk/io/ZipExtractor.h"
#include "vesk/io/ZipReader.h"
#include "vesk/io/ZipWriter.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace {

constexpr int kLevel = 6;

// Accepts both separators, whichever comes last: "/x/a/f.txt" gives "/x/a". A bare name like
// "f.txt" and a path directly under the root like "/f.txt" both give an empty view.
std::string_view FolderOf(std::string_view path) {
  auto separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

std::string NameOf(const std::filesystem::path& path) { return path.filename().string(); }

// Returns either the subfolders or the regular files directly inside the folder. Directory
// iteration has no guaranteed order, so sorting keeps the entry order the same from run to run.
std::vector<std::filesystem::path> SortedChildren(const std::filesystem::path& folder,
                                                  bool folders) {
  std::vector<std::filesystem::path> children;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    if (folders ? item.is_directory() : item.is_regular_file()) {
      children.push_back(item.path());
    }
  }
  std::sort(children.begin(), children.end());
  return children;
}

}  // namespace

bool ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile,
                        const std::string& password) {
  if (!std::filesystem::is_regular_file(fileToZip)) {
    return false;
  }
  // If adding a file throws, the writer is destroyed without Finish and discards what was pending.
  try {
    ZipWriter writer(zipedFile);
    writer.SetLevel(kLevel);
    writer.SetPassword(password);
    AddFile(fileToZip, zipedFile, writer);
    writer.Finish();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ZipHelper::ZipDirectory(const std::string& folderToZip, const std::string& zipedFile,
                             const std::string& password) {
  if (!std::filesystem::is_directory(folderToZip)) {
    return false;
  }
  try {
    ZipWriter writer(zipedFile);
    // Level and password must be set before entries are added, because the writer applies them to
    // each file as it is added.
    writer.SetLevel(kLevel);
    writer.SetPassword(password);
    AddDirectory(StripClosingSlash(folderToZip), writer, "");
    writer.Finish();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ZipHelper::Zip(const std::string& fileToZip, const std::string& zipedFile,
                    const std::string& password) {
  if (std::filesystem::is_directory(fileToZip)) {
    return ZipDirectory(fileToZip, zipedFile, password);
  }
  if (std::filesystem::is_regular_file(fileToZip)) {
    return ZipFile(fileToZip, zipedFile, password);
  }
  return false;
}

bool ZipHelper::Zip(const std::vector<std::string>& filesToZip, const std::string& zipedFile,
                    const std::string& password) {
  if (filesToZip.empty()) {
    return false;
  }
  bool result = true;
  try {
    ZipWriter writer(zipedFile);
    writer.SetLevel(kLevel);
    writer.SetPassword(password);
    // The inner try keeps an error in one item from skipping Finish; the outer one handles
    // failures to create or write the archive. For the items a, missing, b the archive holds only
    // a, and the result is false.
    try {
      for (const auto& item : filesToZip) {
        if (std::filesystem::is_directory(item)) {
          AddDirectory(StripClosingSlash(item), writer, "");
        } else if (std::filesystem::is_regular_file(item)) {
          AddFile(item, zipedFile, writer);
        } else {
          Log::Write(Log::ERROR, "error path : " + item);
          result = false;
          break;
        }
      }
    } catch (const std::exception&) {
      result = false;
    }
    // What was added before a failure is still written.
    writer.Finish();
  } catch (const std::exception&) {
    return false;
  }
  return result;
}

bool ZipHelper::UnZip(const std::string& fileToUnZip, const std::string& zipedFolder,
                      bool deleteFile, const std::string& password) {
  if (!std::filesystem::is_regular_file(fileToUnZip)) {
    return false;
  }
  bool result = UnZipEntries(fileToUnZip, zipedFolder, password);
  if (deleteFile) {
    // The error code overload keeps a failed removal from throwing; the result still reports only
    // the extraction.
    std::error_code ignored;
    std::filesystem::remove(fileToUnZip, ignored);
  }
  return result;
}

bool ZipHelper::UnZipEntries(const std::string& fileToUnZip, const std::string& zipedFolder,
                             const std::string& password) {
  bool result = true;
  try {
    auto reader = ZipReader::OpenFile(fileToUnZip, password);
    ZipExtractor extractor(zipedFolder);
    // Checking the size before creating the folder means that an archive refused as too large
    // leaves no new folder behind.
    extractor.CheckSize(reader);
    std::filesystem::create_directories(zipedFolder);
    while (reader.NextEntry()) {
      auto name = reader.EntryName();
      if (name.empty()) {
        continue;
      }
      // ExtractEntryAs splits names at "/" only, so "dir\a.txt" has to become "dir/a.txt" to end
      // up inside a folder.
      std::replace(name.begin(), name.end(), '\\', '/');
      // Only a truncated or a refused entry lets the loop go on to the next one. Other errors,
      // such as a wrong password or a failed checksum, reach the outer handler and end the
      // extraction; entries already written stay.
      try {
        extractor.ExtractEntryAs(reader, name);
      } catch (const ZipExtractor::TruncatedEntry&) {
        Log::Write(Log::ERROR, "write file error when unzip");
        result = false;
      } catch (const ZipExtractor::RefusedEntry& refused) {
        Log::Write(Log::ERROR, std::string("ex:") + refused.what());
        result = false;
      }
    }
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, std::string("ex:") + e.what());
    return false;
  }
  return result;
}

// Cuts the archive's folder and the separator after it off the front of the source's folder. For
// "/x/a/f.txt" and "/x/z.zip", "/x" is removed from "/x/a", leaving "a". A source in the same
// folder as the archive gives "". The size comparison must come before the index, which would
// otherwise point past the end.
std::string ZipHelper::ParentFolderName(std::string_view sourcePath, std::string_view zipPath) {
  if (sourcePath.empty() || zipPath.empty()) {
    return {};
  }
  auto sourceFolder = FolderOf(sourcePath);
  auto zipFolder = FolderOf(zipPath);
  // Only a whole-folder prefix counts: "/data" is not the folder of "/database".
  if (!sourceFolder.starts_with(zipFolder) || sourceFolder.size() == zipFolder.size() ||
      (sourceFolder[zipFolder.size()] != '/' && sourceFolder[zipFolder.size()] != '\\')) {
    return {};
  }
  std::string parent(sourceFolder.substr(zipFolder.size() + 1));
  std::replace(parent.begin(), parent.end(), '\\', '/');
  return parent;
}

// Adds the folder's own entry, then its files, then recurses into each subfolder with the entry
// name as the new parent. "/x/pics" with an empty parent gives "pics/", "pics/1.png" and then
// "pics/sub/". The explicit folder entry keeps empty folders in the archive.
void ZipHelper::AddDirectory(const std::filesystem::path& folder, ZipWriter& writer,
                             const std::string& parentFolderName) {
  auto entryName = Join(parentFolderName, NameOf(folder));
  writer.AddDirectory(entryName + "/");
  auto now = std::time(nullptr);
  for (const auto& file : SortedChildren(folder, false)) {
    writer.AddFile(entryName + "/" + NameOf(file), file, now);
  }
  for (const auto& child : SortedChildren(folder, true)) {
    AddDirectory(child, writer, entryName);
  }
}

// Stores "/x/a/f.txt" as "a/f.txt" when the archive is "/x/z.zip", and as plain "f.txt" when the
// file doesn't lie below the archive's folder. The entry carries the time of zipping, not the
// file's own.
void ZipHelper::AddFile(const std::string& file, const std::string& zipedFile, ZipWriter& writer) {
  writer.AddFile(Join(ParentFolderName(file, zipedFile), NameOf(file)), file, std::time(nullptr));
}

// "/x/pics/" has an empty filename in std::filesystem, which would leave the top folder entry
// without a name. A path of a single "/" is kept, and only one separator is removed.
std::string ZipHelper::StripClosingSlash(std::string path) {
  if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) {
    path.pop_back();
  }
  return path;
}

// An empty parent adds no separator, so top-level entry names don't start with "/".
std::string ZipHelper::Join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

}  // namespace vesk
