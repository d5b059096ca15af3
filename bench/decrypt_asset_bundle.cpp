// AssetBundleManager::DecryptAssetBundle of a 20 MB enciphered archive
// (reading the file included), against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "engine/platform/BuildSettings.h"
#include "support/TempDir.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/assets/Xxtea.h"
#include "vesk/io/GameUtil.h"

namespace {

// Times reading and deciphering a file through AssetBundleManager, with a bare memory copy of
// equal size as the yardstick. The shared fixture makes the plain bytes, enciphers them into a
// temporary file and stores the key in the build settings. Both benchmarks fetch the fixture
// before their loops, so this preparation is not timed.
constexpr std::size_t kBytes = 20 * 1024 * 1024;
constexpr const char* kKey = "vk7q2m";

struct Fixture {
  Fixture() : plain(kBytes) {
    // The fixed seed gives the same bytes in each run of the program.
    std::mt19937 random(11);
    for (auto& byte : plain) byte = static_cast<std::uint8_t>(random());
    auto enciphered = vesk::Xxtea::Encrypt(plain, kKey);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a benchmark opens it.
    std::ofstream(Archive(), std::ios::binary)
        .write(reinterpret_cast<const char*>(enciphered.data()),
               static_cast<std::streamsize>(enciphered.size()));
    // DecryptAssetBundle is passed only a path, so the key goes in through this setting and must
    // equal the one given to Encrypt.
    engine::BuildSettings::Set(vesk::GameUtil::kAssetBundleKeySetting, kKey);
  }
  std::string Archive() const { return (dir.Path() / "archive.zip").string(); }

  vesktest::TempDir dir;
  std::vector<std::uint8_t> plain;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_DecryptAssetBundle(benchmark::State& state) {
  const std::string archive = Shared().Archive();
  for (auto _ : state) {
    auto plain = vesk::AssetBundleManager::DecryptAssetBundle(archive);
    if (!plain || plain->size() != kBytes) {
      state.SkipWithError("not deciphered");
      return;
    }
    benchmark::DoNotOptimize(plain);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_DecryptAssetBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpySameBytes(benchmark::State& state) {
  const auto& source = Shared().plain;
  // Allocated and zero-filled ahead of the loop, so the copy does not pay for it.
  std::vector<std::uint8_t> target(kBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
