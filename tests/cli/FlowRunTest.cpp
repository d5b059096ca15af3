/*
 * Runs the client headless from start-up to its scripts and judges it by exit code, console lines
 * and data folder. The helpers pack the example as a first and as a newer release and mask the
 * parts of the console that vary. The tests cover a repeatable short run, an update from a server,
 * and a server that does not answer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/RunServer.h"
#include "cli/VeskRun.h"
#include "cli/pack/ContentPacker.h"
#include "engine/core/FileIo.h"
#include "support/TempDir.h"

namespace vesk::cli {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;

// The macro must expand to a string literal, as it is joined to the path by literal concatenation.
const fs::path kExample = VESK_SOURCE_DIR "/examples/hello";

// The example's content with its greeting changed, packed as a later release
// for the resource server at `assetRoot`.
fs::path PackNewerRelease(const vesktest::TempDir& dir, const std::string& assetRoot) {
  // Works on a copy so that the example in the source tree stays unchanged.
  const fs::path content = dir.Path() / "content";
  fs::copy(kExample / "content", content, fs::copy_options::recursive);
  const fs::path greeter = content / "lua/game/Greeter.lua";
  const std::string script = *engine::FileIo::ReadText(greeter);
  const std::string said = "started in frame";
  // The greeting must still contain this wording: otherwise find returns npos and replace throws.
  // The temporary stream closes at the end of the statement, so the new script is on disk before
  // the packer reads it.
  std::ofstream(greeter, std::ios::trunc)
      << std::string(script).replace(script.find(said), said.size(), "started, updated, in frame");
  pack::PackOptions options;
  options.content = content;
  options.output = dir.Path() / "release";
  options.assetVersion = "1.0.0.1";
  options.assetRoot = assetRoot;
  pack::ContentPacker::Pack(options);
  return options.output;
}

// A client that installed the example's first release: its version file.
void InstallFirstRelease(const vesktest::TempDir& dir, const fs::path& data) {
  pack::PackOptions options;
  options.content = kExample / "content";
  options.output = dir.Path() / "first";
  pack::ContentPacker::Pack(options);
  // Only the version file is copied, so any bundle later found in the data folder was put there by
  // the run.
  fs::copy_file(options.output / "app/newVersion.txt", data / "newVersion.txt");
}

// `text` with every `marker` and the name characters after it replaced by
// `marker` + `stand-in`.
std::string Masked(std::string text, const std::string& marker, const std::string& standIn) {
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + 1)) {
    std::size_t end = at + marker.size();
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    text.replace(at + marker.size(), end - at - marker.size(), standIn);
  }
  return text;
}

// The run's port and temporary folder differ from run to run.
std::vector<std::string> WithoutPorts(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    line = Masked(Masked(line, "127.0.0.1:", "PORT"), "vesk-", "TMP");
  }
  return lines;
}

// Headless frames wait for the loopback answers, so a short run reaches the
// scripts, in the same frame every time.
TEST(FlowRunTest, AShortRunReachesTheScriptsInTheSameFrameEveryTime) {
  std::vector<std::vector<std::string>> consoles;
  for (int run = 0; run < 2; ++run) {
    // A new data folder for each run, so the second cannot start from files the first one saved.
    vesktest::TempDir data;
    const RunResult result =
        RunVesk({"run", kExample.string(), "--frames", "8", "--data", data.Str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.console, Contains("Greeter: started in frame 5"));
    EXPECT_THAT(result.console, Contains(HasSubstr("get web site sure:http://127.0.0.1:")));
    consoles.push_back(WithoutPorts(result.console));
  }
  // Compares every line and its order, not just the greeting.
  EXPECT_EQ(consoles[0], consoles[1]);
}

TEST(FlowRunTest, ANewerReleaseOnTheServerIsInstalledBeforeTheScriptsRun) {
  vesktest::TempDir dir;
  vesktest::TempDir data;
  RunServer server;
  // The server has to exist before the packing, because its address is written into the release
  // that it then publishes.
  const fs::path release = PackNewerRelease(dir, server.Address());
  server.Publish(release / "server");
  InstallFirstRelease(dir, data.Path());

  const RunResult result = RunVesk({"run", kExample.string(), "--server", server.Address(),
                                    "--frames", "30", "--data", data.Str()});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(engine::FileIo::ReadText(data.Path() / "newVersion.txt"),
            engine::FileIo::ReadText(release / "app/newVersion.txt"));
  // The test put no lua.zpk into the data folder, so equal bytes show that the run installed the
  // server's copy.
  EXPECT_EQ(engine::FileIo::ReadBytes(data.Path() / "lua.zpk"),
            engine::FileIo::ReadBytes(release / "server/Android/lua.zpk"));
  // The scripts must then load from the data folder, and the changed greeting confirms it.
  EXPECT_THAT(result.console, Contains("luaPath:file://" + (data.Path() / "lua.zpk").string()));
  EXPECT_THAT(result.console, Contains(testing::StartsWith("Greeter: started, updated, in frame")));
  EXPECT_THAT(result.console, Contains("DoMain2"));
}

TEST(FlowRunTest, AServerThatIsDownEndsTheRunWithAClearError) {
  vesktest::TempDir data;
  // Relies on nothing listening on port 1 of the loopback address.
  const RunResult result = RunVesk({"run", kExample.string(), "--server", "http://127.0.0.1:1",
                                    "--frames", "60", "--data", data.Str()});

  EXPECT_EQ(result.exitCode, 1);
  // The message repeats the number given to --frames.
  EXPECT_EQ(result.err,
            "vesk run: the start-up flow did not enter the game in 60 frames (see the errors "
            "above)\n");
  EXPECT_THAT(result.console,
              Contains(HasSubstr("111get web site error:http://127.0.0.1:1/xml/qov.xml")));
  EXPECT_THAT(result.console, testing::Not(Contains("DoMain1")));
}

}  // namespace
}  // namespace vesk::cli
