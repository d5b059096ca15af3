/*
 * Checks the key=value settings store: how lines are parsed, how loading treats a missing or
 * unreadable file, and what may appear on the console. Tests write small files into a temporary
 * folder, load them into the static store and query keys with a fallback that reveals absence. A
 * load replaces the whole store, a missing file empties it, and a file that exists but can't be
 * read throws and leaves the old values in place. The fixture clears the store after each test
 * because it is shared by the process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/BuildSettings.h"
#include "support/ExpectError.h"
#include "support/TempDir.h"

namespace engine {
namespace {

class BuildSettingsTest : public testing::Test {
 protected:
  void TearDown() override { BuildSettings::Clear(); }
  vesktest::TempDir dir_;
};

TEST_F(BuildSettingsTest, ParsesKeyValueLines) {
  struct Expected {
    std::string key, value;
  };
  struct Case {
    std::string name, content;
    std::vector<Expected> present;
    std::vector<std::string> absent;
  };
  // Spaces, tabs and carriage returns around keys and values are trimmed, but spaces inside a
  // value remain. Only the first equals sign splits, so "sign=a=b==" gives the value "a=b==".
  // Comment lines are skipped even when indented or when they contain an equals sign, and a byte
  // order mark must not become part of the first key.
  const std::vector<Case> cases = {
      {"plain",
       "app_id=12345\nendpoint=https://report.example/tp\n",
       {{"app_id", "12345"}, {"endpoint", "https://report.example/tp"}},
       {}},
      {"trimmed", "  key \t=  spaced value  \r\n", {{"key", "spaced value"}}, {}},
      {"comments and blanks",
       "# key=comment\n\n   \n  # indented=comment\nreal=1\n",
       {{"real", "1"}},
       {"key", "# key", "indented"}},
      {"first equals splits", "sign=a=b==\n", {{"sign", "a=b=="}}, {}},
      {"empty value", "empty=\n", {{"empty", ""}}, {}},
      {"last one wins", "k=1\nk=2\n", {{"k", "2"}}, {}},
      {"no final newline", "k=v", {{"k", "v"}}, {}},
      {"byte order mark", "\xEF\xBB\xBFk=v\n", {{"k", "v"}}, {"\xEF\xBB\xBFk"}},
      {"utf-8 text", "title=游戏\n", {{"title", "游戏"}}, {}},
  };
  for (const Case& c : cases) {
    // Every row reuses one file name, and each load drops the previous row's keys, so rows can't
    // affect one another.
    BuildSettings::Load(dir_.Write("build.properties", c.content));
    for (const Expected& e : c.present) {
      EXPECT_EQ(BuildSettings::Get(e.key, "<none>"), e.value) << c.name << ": " << e.key;
    }
    for (const std::string& key : c.absent) {
      EXPECT_EQ(BuildSettings::Get(key, "<none>"), "<none>") << c.name << ": " << key;
    }
  }
}

TEST_F(BuildSettingsTest, ReadingAnotherFileLeavesTheLoadedSettingsAlone) {
  BuildSettings::Set("telemetry_url", "http://127.0.0.1:9");
  const auto other = dir_.Write("other.properties", "asset_bundle_key=abc123\n");
  // Reads a single key straight from a file. The loaded store is neither consulted, as the next
  // check shows, nor changed, as the last two show.
  EXPECT_EQ(BuildSettings::ReadFrom(other, "asset_bundle_key", "<none>"), "abc123");
  EXPECT_EQ(BuildSettings::ReadFrom(other, "telemetry_url", "<none>"), "<none>");
  EXPECT_EQ(BuildSettings::ReadFrom(dir_.Path() / "missing", "asset_bundle_key", "<none>"),
            "<none>");
  EXPECT_EQ(BuildSettings::Get("telemetry_url", ""), "http://127.0.0.1:9");
  EXPECT_EQ(BuildSettings::Get("asset_bundle_key", "<none>"), "<none>");
}

TEST_F(BuildSettingsTest, LinesWithoutEqualsAreIgnoredWithAWarningThatHidesTheText) {
  // The capture has to exist before the load, since the warnings are written while the file is
  // parsed.
  ConsoleCapture capture;
  BuildSettings::Load(
      dir_.Write("build.properties", "# header\nkey=1\nsecret-token-abc\n\nother=2\nnoise\n"));
  // Comments and blank lines raise no warning but still count, so the two bad lines are 3 and 6.
  // Only the number is printed, because a malformed line may hold a secret.
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{
                                 {LogSeverity::Warning, "build settings: line 3 ignored"},
                                 {LogSeverity::Warning, "build settings: line 6 ignored"},
                             }));
  EXPECT_EQ(BuildSettings::Get("key", ""), "1");
  EXPECT_EQ(BuildSettings::Get("other", ""), "2");
  EXPECT_EQ(BuildSettings::Get("secret-token-abc", "<none>"), "<none>");
}

TEST_F(BuildSettingsTest, ValuesAreNeverWrittenToTheConsole) {
  ConsoleCapture capture;
  BuildSettings::Load(dir_.Write("build.properties", "sign_key=do-not-print\n"));
  // Both a found key and a missing one are looked up, so neither path may print the key, the value
  // or the fallback.
  BuildSettings::Get("sign_key", "fallback");
  BuildSettings::Get("missing", "fallback");
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(BuildSettingsTest, LoadReplacesEverythingAndAMissingFileLeavesNothing) {
  BuildSettings::Set("manual", "x");
  BuildSettings::Load(dir_.Write("a.properties", "a=1\n"));
  EXPECT_EQ(BuildSettings::Get("manual", "<none>"), "<none>");
  EXPECT_EQ(BuildSettings::Get("a", "<none>"), "1");
  // A file that doesn't exist is not an error: it loads as empty, and the earlier values go away.
  BuildSettings::Load(dir_.Path() / "missing.properties");
  EXPECT_EQ(BuildSettings::Get("a", "<none>"), "<none>");
}

// An existing path that can't be read differs from a missing one: the load throws, and the values
// from the last good load must survive. A folder triggers this for every user, while the
// permission case needs a user other than root.
TEST_F(BuildSettingsTest, AnUnreadableFileIsAnErrorAndKeepsTheValues) {
  BuildSettings::Load(dir_.Write("good.properties", "kept=yes\n"));
  const auto folder = dir_.Path() / "folder.properties";
  std::filesystem::create_directory(folder);
  EXPECT_THROW(BuildSettings::Load(folder), std::runtime_error);
  EXPECT_EQ(BuildSettings::Get("kept", ""), "yes");
  if (geteuid() != 0) {  // root reads any file
    const auto locked = dir_.Write("locked.properties", "a=1\n");
    chmod(locked.c_str(), 0);
    EXPECT_THROW(BuildSettings::Load(locked), std::runtime_error);
    EXPECT_EQ(BuildSettings::Get("kept", ""), "yes");
  }
}

TEST_F(BuildSettingsTest, TheErrorNamesTheFileThatCannotBeRead) {
  BuildSettings::Load(dir_.Write("good.properties", "kept=yes\n"));
  const auto folder = dir_.Path() / "folder.properties";
  std::filesystem::create_directory(folder);
  // A regular file whose reads fail, even for root: offset 0 of this process's
  // memory is never mapped.
  const std::filesystem::path failingReads = "/proc/self/mem";
  // The folder and the file with failing reads must both give the same message, ending in the full
  // path, and both must leave the store untouched.
  for (const auto& file : {folder, failingReads}) {
    vesktest::ExpectError<std::runtime_error>([&] { BuildSettings::Load(file); },
                                              "build settings: cannot read " + file.string());
    EXPECT_EQ(BuildSettings::Get("kept", ""), "yes") << file;
  }
}

TEST_F(BuildSettingsTest, GetGivesTheDefaultWhenAbsentAndSetOverrides) {
  EXPECT_EQ(BuildSettings::Get("endpoint", "https://default.example"), "https://default.example");
  BuildSettings::Set("endpoint", "https://host.example");
  EXPECT_EQ(BuildSettings::Get("endpoint", "https://default.example"), "https://host.example");
  // Setting an empty value still makes the key present, so the fallback is not used until the
  // store is cleared.
  BuildSettings::Set("endpoint", "");
  EXPECT_EQ(BuildSettings::Get("endpoint", "https://default.example"), "");
  BuildSettings::Clear();
  EXPECT_EQ(BuildSettings::Get("endpoint", "d"), "d");
}

}  // namespace
}  // namespace engine
