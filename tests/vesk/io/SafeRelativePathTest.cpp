/*
 * Checks the rule that turns a relative name into a path below a folder, or into no value when the
 * name could lead elsewhere. The first two tests judge names by their text alone, in a folder
 * without entries. The last two put links on disk and check where a name really ends up. A name
 * must also stand for something below the folder, not for the folder itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "vesk/io/SafeRelativePath.h"

namespace {

using vesk::SafeRelativePath;

TEST(SafeRelativePathTest, NamesBelowTheFolderResolveThere) {
  vesktest::TempDir dir;
  struct Case {
    std::string relative;
    std::string expected;
  };
  // An accepted name is joined as written, with "./" left in. A ".." step is refused even where
  // the result would stay inside, as in "sub/x/../a.txt", but the dots within "a..b.txt" are just
  // part of a name. An empty expectation means refused.
  std::vector<Case> cases = {
      {"a.txt", "a.txt"},
      {"sub/deeper/a.txt", "sub/deeper/a.txt"},
      {"./sub/a.txt", "./sub/a.txt"},
      {"sub/./a..b.txt", "sub/./a..b.txt"},
      {"sub/x/../a.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    auto resolved = SafeRelativePath::Resolve(dir.Path(), c.relative);
    if (c.expected.empty()) {
      EXPECT_FALSE(resolved.has_value());
    } else {
      ASSERT_TRUE(resolved.has_value());
      EXPECT_EQ(*resolved, dir.Path() / c.expected);
    }
  }
}

TEST(SafeRelativePathTest, NamesThatCouldLeaveTheFolderAreRefused) {
  vesktest::TempDir dir;
  // Drive letters and backslashes are refused on every platform. The last name needs its explicit
  // length 3, since a string made from the bare literal would end at the zero byte and be just
  // "a".
  std::vector<std::string> refused = {
      "",   "/etc/passwd", "../x.txt",           "a/../../x.txt",
      "..", "sub/..",      "C:/x.txt",           "c:x.txt",
      "C:", "z:",          "..\\x.txt",          "a\\b.txt",
      ".",  "./",          "\\\\host\\share\\x", std::string("a\0b", 3),
  };
  for (const auto& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SafeRelativePath::Resolve(dir.Path(), name).has_value());
  }
}

TEST(SafeRelativePathTest, ALinkInsideTheFolderCannotCarryANameOutside) {
  vesktest::TempDir outside;
  vesktest::TempDir dir;
  std::filesystem::create_directory_symlink(outside.Path(), dir.Path() / "link");
  std::filesystem::create_directories(dir.Path() / "real");
  std::filesystem::create_directory_symlink(dir.Path() / "real", dir.Path() / "inner");
  std::filesystem::create_directory_symlink(outside.Path(), dir.Path() / "real/out");
  EXPECT_FALSE(SafeRelativePath::Resolve(dir.Path(), "link/x.txt").has_value());
  EXPECT_FALSE(SafeRelativePath::Resolve(dir.Path(), "real/out/x.txt").has_value());
  EXPECT_FALSE(SafeRelativePath::Resolve(dir.Path(), "real/out").has_value());
  EXPECT_TRUE(SafeRelativePath::Resolve(dir.Path(), "inner/x.txt").has_value());
  // "real/new" does not exist yet, so the link check must cope with missing folders.
  EXPECT_TRUE(SafeRelativePath::Resolve(dir.Path(), "real/new/x.txt").has_value());
}

TEST(SafeRelativePathTest, ALinkToTheFolderItselfNamesNoTarget) {
  vesktest::TempDir dir;
  std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "self");
  std::filesystem::create_directory_symlink(".", dir.Path() / "dot");
  std::filesystem::create_directories(dir.Path() / "sub");
  std::filesystem::create_directory_symlink("..", dir.Path() / "sub/up");
  // With or without a trailing slash, these names lead back to the folder itself.
  for (const auto* name : {"self", "self/", "self/.", "dot", "dot/", "sub/up", "sub/up/"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SafeRelativePath::Resolve(dir.Path(), name).has_value());
  }
  // What lies below the folder through such a link is still inside it.
  for (const auto* name : {"self/x.txt", "dot/x.txt", "sub/up/x.txt"}) {
    SCOPED_TRACE(name);
    auto resolved = SafeRelativePath::Resolve(dir.Path(), name);
    ASSERT_TRUE(resolved.has_value());
    // The result keeps the link as written instead of its resolved location.
    EXPECT_EQ(*resolved, dir.Path() / name);
  }
}

}  // namespace
