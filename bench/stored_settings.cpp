// Stored-settings writes per second, every write committed to a temp file.
// The temp folder follows TMPDIR, so a disk can be measured as well as tmpfs;
// the file system of the folder is reported, since on tmpfs a sync costs
// nothing and the numbers say little about a phone's flash.
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"

namespace {

// The name of the file system holding `folder`, from statfs.
std::string FileSystemName(const std::filesystem::path& folder) {
  struct statfs facts {};
  if (statfs(folder.c_str(), &facts) != 0) return "unknown";
  switch (static_cast<unsigned long>(facts.f_type)) {
    case EXT4_SUPER_MAGIC:
      return "ext4";  // ext2 and ext3 share the number
    case TMPFS_MAGIC:
      return "tmpfs";
    case RAMFS_MAGIC:
      return "ramfs";
    case OVERLAYFS_SUPER_MAGIC:
      return "overlay";
    case BTRFS_SUPER_MAGIC:
      return "btrfs";
    case XFS_SUPER_MAGIC:
      return "xfs";
    case F2FS_SUPER_MAGIC:
      return "f2fs";
    case NFS_SUPER_MAGIC:
      return "nfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(facts.f_type));
      return hex;
    }
  }
}

class SettingsFile {
 public:
  SettingsFile() { engine::StoredSettings::Open(dir_.Path() / "settings.db"); }
  ~SettingsFile() { engine::StoredSettings::Close(); }
  std::string FileSystem() const { return FileSystemName(dir_.Path()); }

 private:
  vesktest::TempDir dir_;
};

void BM_SetInt(benchmark::State& state) {
  SettingsFile file;
  int value = 0;
  for (auto _ : state) {
    engine::StoredSettings::SetInt("Vesk_SM_MusicMute", ++value);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(file.FileSystem());
}
BENCHMARK(BM_SetInt)->UseRealTime();

void BM_SetString(benchmark::State& state) {
  SettingsFile file;
  const std::string value(static_cast<std::size_t>(state.range(0)), 'v');
  int key = 0;
  for (auto _ : state) {
    engine::StoredSettings::SetString("server_point_data" + std::to_string(++key % 16), value);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(file.FileSystem());
}
BENCHMARK(BM_SetString)->Arg(32)->Arg(4096)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
  SettingsFile file;
  engine::StoredSettings::SetInt("Vesk_SM_MusicMute", 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::StoredSettings::GetInt("Vesk_SM_MusicMute"));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(file.FileSystem());
}
BENCHMARK(BM_GetInt);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const auto folder = std::filesystem::temp_directory_path();
  benchmark::AddCustomContext("settings folder",
                              folder.string() + " (" + FileSystemName(folder) + ")");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
