#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class ZipWriter;

// Zips files and folders (optionally with a password) and unzips archives.
// Every operation returns true on success and false on any failure.
class ZipHelper {
 public:
  static bool ZipFile(const std::string& fileToZip, const std::string& zipedFile,
                      const std::string& password = {});
  static bool ZipDirectory(const std::string& folderToZip, const std::string& zipedFile,
                           const std::string& password = {});
  // A folder goes to ZipDirectory, a file to ZipFile; anything else is false.
  static bool Zip(const std::string& fileToZip, const std::string& zipedFile,
                  const std::string& password = {});
  // All items into one archive, in order; a missing item ends with false.
  static bool Zip(const std::vector<std::string>& filesToZip, const std::string& zipedFile,
                  const std::string& password = {});
  static bool UnZip(const std::string& fileToUnZip, const std::string& zipedFolder, bool deleteFile,
                    const std::string& password = {});
  // The folder of the source below the folder of the archive ("a/b" for
  // "/x/a/b/f.txt" and "/x/z.zip"); "" when it does not lie below it.
  static std::string ParentFolderName(std::string_view sourcePath, std::string_view zipPath);

 private:
  static void AddDirectory(const std::filesystem::path& folder, ZipWriter& writer,
                           const std::string& parentFolderName);
  static void AddFile(const std::string& file, const std::string& zipedFile, ZipWriter& writer);
  static std::string StripClosingSlash(std::string path);
  static std::string Join(const std::string& parent, const std::string& name);
  static bool UnZipEntries(const std::string& fileToUnZip, const std::string& zipedFolder,
                           const std::string& password);
};

}  // namespace vesk
