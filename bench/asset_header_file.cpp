// AssetHeaderFile::LoadFile and SaveFile of a catalogue of 20 types, 10,000
// assets and 30,000 dependencies, against reading the same bytes with the
// records' own Load and no checks.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/core/FileIo.h"
#include "support/TempDir.h"
#include "vesk/assets/AssetHeaderFile.h"

namespace {

// Builds a catalogue in memory, saves it once to a temporary file, and times three things: loading
// that file through AssetHeaderFile, reading it record by record, and saving the catalogue again.
// The counts written into the headers (20, 500 and 3) have to match the loops that fill the lists,
// because the record-by-record reader sizes its vectors from them. The fixture is shared by the
// three benchmarks, and Report turns its file size into their throughput.
vesk::AssetHeaderCatalogue MakeCatalogue() {
  const std::string md5 = "9e107d9d372bb6826bd81d3542a419d6";
  vesk::AssetHeaderCatalogue catalogue;
  catalogue.header = {"AssetBundles", 0, 20};
  for (int t = 0; t < 20; ++t) {
    vesk::AssetHeaderCatalogue::Type type{{"Type" + std::to_string(t), t, 500}, {}};
    for (int a = 0; a < 500; ++a) {
      auto bundle = "bundles/type" + std::to_string(t) + "/asset" + std::to_string(a) + ".zpk";
      vesk::AssetHeaderCatalogue::Asset asset{
          {bundle, "Asset" + std::to_string(a), a, 3 * a, md5, 3}, {}};
      for (int d = 0; d < 3; ++d) {
        asset.deps.push_back({"bundles/shared/dep" + std::to_string(d) + ".zpk",
                              "Shared" + std::to_string(d), d, md5});
      }
      type.assets.push_back(std::move(asset));
    }
    catalogue.types.push_back(std::move(type));
  }
  return catalogue;
}

struct Fixture {
  Fixture() : catalogue(MakeCatalogue()), file(dir.Path() / "assets.hdr") {
    vesk::AssetHeaderFile::SaveFile(file, catalogue);
  }
  // Members are initialised in the order declared here, so dir must stay above file, whose path is
  // built from it.
  vesktest::TempDir dir;
  vesk::AssetHeaderCatalogue catalogue;
  std::filesystem::path file;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void Report(benchmark::State& state) {
  // The size is that of the fixture's file for the saving row too, which writes the same catalogue
  // to another file.
  auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(Shared().file));
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_LoadFile(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vesk::AssetHeaderFile::LoadFile(Shared().file));
  }
  Report(state);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

// The same nesting read with the records alone: no count, truncation or
// re-encoding checks.
void BM_LoadRecordsUnchecked(benchmark::State& state) {
  for (auto _ : state) {
    // The file is read whole and then copied into the stream, both inside the timed pass.
    std::istringstream in(*engine::FileIo::ReadText(Shared().file));
    vesk::AssetHeaderCatalogue catalogue;
    catalogue.header.Load(&in);
    // Each header has to be read before its list, as it holds the list's length. The records
    // simply follow one another: 1 + 20 + 10,000 + 30,000 = 40,021 Load calls in a pass.
    catalogue.types.resize(catalogue.header.typeCount);
    for (auto& type : catalogue.types) {
      type.header.Load(&in);
      type.assets.resize(type.header.assetCount);
      for (auto& asset : type.assets) {
        asset.header.Load(&in);
        asset.deps.resize(asset.header.depCount);
        for (auto& dep : asset.deps) {
          dep.Load(&in);
        }
      }
    }
    benchmark::DoNotOptimize(catalogue);
  }
  Report(state);
}
BENCHMARK(BM_LoadRecordsUnchecked)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state) {
  // A separate name keeps the file that the loading rows and Report read as the fixture wrote it.
  auto target = Shared().dir.Path() / "saved.hdr";
  for (auto _ : state) {
    vesk::AssetHeaderFile::SaveFile(target, Shared().catalogue);
  }
  Report(state);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
