// `vesk pack` of a content folder of 2,000 files: 20 bundles of 94 texts,
// 2 images and 3 object templates each, 18 scripts and 2 settings; wall time.
#include <benchmark/benchmark.h>

#include <string>

#include "cli/pack/ContentPacker.h"
#include "support/ContentFolder.h"

namespace {

// Times repeated packs of one generated content folder. The fixture writes that folder into a temp
// directory as it is constructed, and the benchmark keeps a single static instance, so the writing
// stays outside the timed loop. Each pass hands the same options to ContentPacker::Pack, whose
// summary supplies the reported asset count.
struct Fixture {
  Fixture() : content(dir) {
    const auto png = vesktest::ContentFolder::Png(32, 32);
    for (int bundle = 0; bundle < 20; ++bundle) {
      const std::string folder = "bundles/b" + std::to_string(bundle) + ".zpk/";
      for (int file = 0; file < 94; ++file) {
        content.Write(folder + "t" + std::to_string(file) + ".txt",
                      "text " + std::to_string(file) + std::string(500, 'x'));
      }
      for (int image = 0; image < 2; ++image) {
        content.Write(folder + "i" + std::to_string(image) + ".png", png);
      }
      for (int view = 0; view < 3; ++view) {
        content.Write(folder + "v" + std::to_string(view) + ".template.json",
                      R"({"rect": true, "children": [{"name": "a"}, {"name": "b"}]})");
      }
    }
    content.Write("app/build_settings.properties", "asset_bundle_key=vk7q2m\n");
    content.Write("resources/des.data.json",
                  R"({"KEY": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],
                      "IV": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]})");
    for (int script = 0; script < 18; ++script) {
      content.Write("lua/game/s" + std::to_string(script) + ".lua",
                    "return " + std::to_string(script));
    }
  }

  // Must stay declared before content, whose constructor takes it: members are initialised in
  // declaration order.
  vesktest::TempDir dir;
  vesktest::ContentFolder content;
};

void BM_PackContent(benchmark::State& state) {
  static Fixture fixture;
  vesk::pack::PackOptions options;
  options.content = fixture.content.Root();
  options.output = fixture.dir.Path() / "out";
  options.startupArchives = true;
  std::size_t files = 0;
  for (auto _ : state) {
    auto summary = vesk::pack::ContentPacker::Pack(options);
    // Assigned, not added up, so the counter shows the count of one pack and not the total of
    // three.
    files = summary.assets + summary.scripts;
  }
  // A fixed number that has to follow the fixture's loops: 20 * (94 + 2 + 3) + 18 + 2 = 2000.
  state.counters["content_files"] = 2000;
  state.counters["assets"] = static_cast<double>(files);
}
BENCHMARK(BM_PackContent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
