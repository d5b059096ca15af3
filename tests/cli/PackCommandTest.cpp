/*
 * Runs the pack command on sample content and on the example game, and checks the exit code, the
 * printed text and the files on disk. The fixture installs a manual clock that no test moves
 * forward, so the summary line can be compared whole, with its time of 0.00 s. The helper Pack
 * collects both output streams and clears the build settings after each run, because they are
 * shared by the whole process. The example's packed folder is then started as a game, which ties
 * packing to running.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CommandLine.h"
#include "cli/PackCommand.h"
#include "cli/ProgressBar.h"
#include "cli/VeskRun.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "support/ContentFolder.h"

namespace vesk::cli {
namespace {

struct PackRun {
  int exitCode;
  std::string out;
  std::string err;
};

// `progressBar` is passed straight to the command, so a test can ask for the bar although the
// streams here are plain strings.
PackRun Pack(const std::vector<std::string>& args, bool progressBar = false) {
  std::ostringstream out;
  std::ostringstream err;
  int exitCode = PackCommand::Run(args, out, err, progressBar);
  engine::BuildSettings::Clear();
  return {exitCode, out.str(), err.str()};
}

class PackCommandTest : public ::testing::Test {
 protected:
  PackCommandTest() : content(dir) {
    content.WriteSample();
    engine::Clock::Install(std::make_shared<engine::ManualClock>());
  }
  // The clock is shared by the process too, so the manual one is taken out again before the next
  // test.
  ~PackCommandTest() override { engine::Clock::Install(nullptr); }

  std::string Out() const { return (dir.Path() / "out").string(); }

  // Must stay above content, which is built from it.
  vesktest::TempDir dir;
  vesktest::ContentFolder content;
};

TEST_F(PackCommandTest, PacksTheContentAndPrintsOneSummaryLine) {
  PackRun run = Pack({content.Root().string(), "--out", Out(), "--asset-version", "1.0.0.7",
                      "--startup-archives", "--apk", "--asset-root", "http://10.0.0.2:8000"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "packed 6 bundles (13 assets), 2 scripts and 8 resource files into " + Out() +
                         " in 0.00 s\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out/app.apk"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out/app/tk3x9q.zip"));
  // The version and the address given as options must reach the files that clients read:
  // --asset-version in newVersion.txt and --asset-root in qov.xml.
  EXPECT_THAT(engine::FileIo::ReadText(dir.Path() / "out/app/newVersion.txt").value_or(""),
              testing::StartsWith("apkVersion:1.0.1\nassetVersion:1.0.0.7\n"));
  EXPECT_THAT(engine::FileIo::ReadText(dir.Path() / "out/server/xml/qov.xml").value_or(""),
              testing::HasSubstr("<AssetRoot>http://10.0.0.2:8000</AssetRoot>"));
}

TEST_F(PackCommandTest, OnATerminalDrawsAProgressBarUpToTheEnd) {
  PackRun run = Pack({content.Root().string(), "--out", Out()}, true);
  EXPECT_EQ(run.exitCode, 0);
  // The last drawing has every cell filled and ends in a newline. The bar goes to the error
  // stream, so the normal output still starts with the summary line.
  EXPECT_THAT(run.err, testing::HasSubstr("\r[" + std::string(ProgressBar::kWidth, '#') +
                                          "] 15/15 files\n"));
  EXPECT_THAT(run.out, testing::StartsWith("packed 6 bundles"));
}

TEST_F(PackCommandTest, BadContentIsRefusedWithTheFileAndTheReason) {
  // "components" must be a list, and a number is given. The error names the file relative to the
  // content folder and the place inside the JSON.
  content.Write("bundles/ui.zpk/broken.template.json", R"({"components": 3})");
  PackRun run = Pack({content.Root().string(), "--out", Out()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "vesk pack: bundles/ui.zpk/broken.template.json: at /components: must be a list of "
            "components\n");
  // The content is checked before anything is written, so a refused pack does not even create the
  // output folder.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out"));
}

TEST_F(PackCommandTest, WrongArgumentsGiveTheUsage) {
  // The cases are no arguments at all, content without --out, --out without a value, two content
  // folders, and an option that the command does not have.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {content.Root().string()}, {"--out"}, {"a", "b", "--out", "c"}, {"a", "--zip"}}) {
    PackRun run = Pack(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, testing::HasSubstr("usage: vesk pack CONTENT --out DIR"));
  }
}

TEST_F(PackCommandTest, HelpListsTheOptionsAndTheTopLevelHelpNamesTheCommand) {
  PackRun help = Pack({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--out DIR", "--apk", "--startup-archives", "--asset-version",
                             "--apk-version", "--asset-root", "--min-server-id"}) {
    EXPECT_THAT(help.out, testing::HasSubstr(option));
  }
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(CommandLine::Main({"--help"}, out, err), 0);
  EXPECT_THAT(out.str(), testing::HasSubstr("  pack CONTENT --out DIR"));
  EXPECT_EQ(CommandLine::Main({"pack", "--help"}, out, err), 0);
}

// The example game's content packs, and its application folder runs.
TEST_F(PackCommandTest, PacksTheExampleGamesContent) {
  PackRun run = Pack(
      {VESK_SOURCE_DIR "/examples/hello/content", "--out", Out(), "--apk", "--startup-archives"});
  // The checks below need the packed files, so a failed pack ends the test here.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "packed 6 bundles (17 assets), 5 scripts and 8 resource files into " + Out() +
                         " in 0.00 s\n");
  for (const char* file : {"app/Android", "app/lua.zpk", "app/resources.zpk", "app/vk7q2m.zip",
                           "app/bootstrap/bootstrap.zpk", "server/xml/qov.xml",
                           "server/Android/wwwResource.txt", "app.apk"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "out" / file)) << file;
  }
  vesktest::TempDir data;
  // Read before the run, to compare with the same file afterwards.
  const auto config = engine::FileIo::ReadText(Out() + "/app/developer_config.properties");
  const RunResult result = RunVesk({"run", Out() + "/app", "--frames", "8", "--data", data.Str()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The run pointed its own copy at the server it started, not the folder as given.
  EXPECT_EQ(engine::FileIo::ReadText(Out() + "/app/developer_config.properties"), config);
  EXPECT_THAT(result.console,
              testing::Contains(testing::MatchesRegex(
                  "get web site sure:http://127\\.0\\.0\\.1:[0-9]+/xml/qov\\.xml")));
  // Through the start-up flow, with DIR/server served: the scripts start in frame 5.
  EXPECT_THAT(result.console, testing::Contains("DoMain2"));
  // The scripts start in frame 5 of 8, which leaves three frames for updates.
  EXPECT_THAT(result.console, testing::Contains(testing::StartsWith("Greeter: 3 updates")));
}

TEST(ProgressBarTest, RedrawsOnlyWhenThePercentChanges) {
  std::ostringstream out;
  ProgressBar bar(out);
  // 401 calls cover 0 to 100 percent, about four calls for each step, so 101 drawings are
  // expected, each with one carriage return. The last drawing has to fall on 400 itself, or the
  // text would end with a smaller count.
  for (std::size_t done = 0; done <= 400; ++done) bar.Show(done, 400);
  bar.Finish();
  const std::string text = out.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 101);
  EXPECT_THAT(text, testing::EndsWith("] 400/400 files\n"));
}

}  // namespace
}  // namespace vesk::cli
