// Decoding a three-minute Ogg Vorbis track (stereo, 44.1 kHz, oggenc's
// default quality) into samples, against oggdec (vorbis-tools) decoding the
// same file to /dev/null in one run. The oggdec row includes starting a
// shell and the program; BM_ShellAndOggdecStart measures that alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>

#include "engine/audio/OggDecoder.h"
#include "engine/core/FileIo.h"
#include "support/TempDir.h"

namespace oggbench {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;

// A chord that changes every second over a little noise: something with
// the spread of content of music, so the encoder has real work to store.
std::string MakeWav() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
  std::string out;
  auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  };
  const std::uint32_t dataBytes = kRate * kSeconds * 4;
  out += "RIFF";
  put(36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(kRate, 4);
  put(kRate * 4, 4);
  put(4, 2);
  put(16, 2);
  out += "data";
  put(dataBytes, 4);
  for (int i = 0; i < kRate * kSeconds; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double root = 110.0 * std::pow(2.0, (i / kRate) % 12 / 12.0);
    double value = 0;
    for (double ratio : {1.0, 1.25, 1.5, 2.0})
      value += 0.15 * std::sin(2 * std::numbers::pi * root * ratio * t);
    for (int c = 0; c < 2; ++c) {
      const auto sample = static_cast<std::int16_t>(std::lround((value + noise(random)) * 32767));
      put(static_cast<std::uint16_t>(sample), 2);
    }
  }
  return out;
}

struct Track {
  vesktest::TempDir dir;
  std::string path;
  std::vector<std::uint8_t> bytes;

  Track() {
    const auto wav = dir.Write("track.wav", MakeWav());
    path = (dir.Path() / "track.ogg").string();
    const std::string command = "oggenc -Q -o '" + path + "' '" + wav.string() + "'";
    if (std::system(command.c_str()) == 0) {
      if (auto read = engine::FileIo::ReadBytes(path)) bytes = std::move(*read);
    }
  }
};

const Track& TheTrack() {
  static const Track track;
  return track;
}

void BM_OggDecoder3Minutes(benchmark::State& state) {
  const Track& track = TheTrack();
  if (track.bytes.empty()) {
    state.SkipWithError("oggenc could not make the track");
    return;
  }
  for (auto _ : state) {
    auto decoded = engine::OggDecoder::Decode(track.bytes, "track");
    benchmark::DoNotOptimize(decoded.Samples().data());
  }
  state.counters["file_MB"] = static_cast<double>(track.bytes.size()) / 1e6;
}
BENCHMARK(BM_OggDecoder3Minutes)->Unit(benchmark::kMillisecond);

void BM_Oggdec3Minutes(benchmark::State& state) {
  const Track& track = TheTrack();
  const std::string command = "oggdec -Q -o /dev/null '" + track.path + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("oggdec failed");
      return;
    }
  }
}
BENCHMARK(BM_Oggdec3Minutes)->Unit(benchmark::kMillisecond);

void BM_ShellAndOggdecStart(benchmark::State& state) {
  for (auto _ : state) {
    if (std::system("oggdec --version > /dev/null") != 0) {
      state.SkipWithError("oggdec failed");
      return;
    }
  }
}
BENCHMARK(BM_ShellAndOggdecStart)->Unit(benchmark::kMillisecond);

}  // namespace oggbench

BENCHMARK_MAIN();
