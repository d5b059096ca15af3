#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// Binary mode keeps the bytes as they are on disk, which the unchanged-file checks rely on. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sees every connection SQLite opens while it lives. Each one starts with
// synchronous=OFF, as on a system whose SQLite has other defaults than this
// one, so only the settings' own pragmas can leave it at FULL.
class ConnectionSpy {
 public:
  // The registration holds for the whole process, so the destructor has to cancel it, or later
  // tests would get connections with synchronous=OFF too.
  ConnectionSpy() { sqlite3_auto_extension(EntryPoint()); }
  ~ConnectionSpy() {
    sqlite3_cancel_auto_extension(EntryPoint());
    last_ = nullptr;
  }
  // The destructor of a copy would cancel the registration while the first spy still relies on it.
  ConnectionSpy(const ConnectionSpy&) = delete;
  ConnectionSpy& operator=(const ConnectionSpy&) = delete;

  // The connection opened last, or nullptr.
  sqlite3* Last() const { return last_; }

 private:
  // SQLite calls the entry point with its real signature.
  static void (*EntryPoint())() { return reinterpret_cast<void (*)()>(&Opened); }

  static int Opened(sqlite3* db, char**, const sqlite3_api_routines*) {
    last_ = db;
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
  }

  // Static because SQLite calls Opened without any spy object. The connection is not owned and may
  // be used only while the settings keep it open.
  static inline sqlite3* last_ = nullptr;
};

// The single value a pragma query answers on `db`.
std::string PragmaValue(sqlite3* db, const char* query) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) != SQLITE_OK) {
    // Errors come back as marker texts rather than as a failure here, so the caller's comparison
    // prints the cause.
    return std::string("<error: ") + sqlite3_errmsg(db) + ">";
  }
  std::string value = "<no row>";
  if (sqlite3_step(statement) == SQLITE_ROW) {
    value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  // The column text belongs to the statement and dies with it, so it is copied into value before
  // this call.
  sqlite3_finalize(statement);
  return value;
}

class StoredSettingsTest : public testing::Test {
 protected:
  void SetUp() override { StoredSettings::Open(file_); }
  void TearDown() override {
    StoredSettings::Close();
    Application::Reset();
  }

  // Runs `child` in a forked process that ends with _exit and never closes
  // the database, like a process the system kills.
  template <typename Child>
  pid_t Fork(Child child) {
    // A SQLite connection must not be carried across a fork. The parent closes its own first, and
    // both processes open the file afresh afterwards.
    StoredSettings::Close();
    const pid_t pid = fork();
    if (pid == 0) {
      child();
      // Without this the child would return into gtest and go on running the tests a second time.
      _exit(0);
    }
    // Reached only by the parent. A failed fork gives -1 here, which the callers rule out before
    // they wait or kill.
    return pid;
  }

  // Returns the raw wait status, to be read with WIFEXITED and WEXITSTATUS. Waiting also reaps the
  // child and makes sure that it no longer holds the file.
  static int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // Declared before file_, whose initializer uses its path.
  vesktest::TempDir dir_;
  std::filesystem::path file_ = dir_.Path() / "settings.db";
};

TEST_F(StoredSettingsTest, IntegersRoundTrip) {
  for (int value : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
    StoredSettings::SetInt("int", value);
    // The default 7 is not among the values, so a lost write cannot pass as a correct read.
    EXPECT_EQ(StoredSettings::GetInt("int", 7), value);
  }
}

TEST_F(StoredSettingsTest, FloatsRoundTripExactly) {
  const float cases[] = {0.0f,
                         -0.0f,
                         0.1f,
                         0.5f,
                         -123.456f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity()};
  for (float value : cases) {
    StoredSettings::SetFloat("float", value);
    const float stored = StoredSettings::GetFloat("float", 7.0f);
    EXPECT_EQ(stored, value);
    // -0.0f equals 0.0f, so the comparison above would miss a lost minus sign.
    EXPECT_EQ(std::signbit(stored), std::signbit(value)) << value;
  }
}

TEST_F(StoredSettingsTest, NotANumberStaysNotANumber) {
  // SQLite turns a NaN bound as a double into NULL, so storing the value as a plain REAL would
  // lose it.
  StoredSettings::SetFloat("nan", std::nanf(""));
  EXPECT_TRUE(std::isnan(StoredSettings::GetFloat("nan", 1.0f)));
  EXPECT_TRUE(StoredSettings::HasKey("nan"));
}

TEST_F(StoredSettingsTest, StringsRoundTripByteForByte) {
  // The string with a NUL is built with its length, 3, since the literal alone would stop after
  // the "a". A store that handled values as C strings would cut it the same way.
  const std::vector<std::string> cases = {"",
                                          "plain",
                                          "中文设置",
                                          std::string("a\0b", 3),
                                          std::string(100000, 'x'),
                                          "quote ' and \" ; DROP TABLE"};
  for (const std::string& value : cases) {
    StoredSettings::SetString("text", value);
    EXPECT_EQ(StoredSettings::GetString("text", "default"), value);
  }
}

TEST_F(StoredSettingsTest, KeysAreExactTexts) {
  StoredSettings::SetInt("", 1);
  StoredSettings::SetInt("Language_Key", 2);
  StoredSettings::SetInt("language_key", 3);
  // Pasted into a statement, this key would end the quoted text and start a DELETE. Reading back
  // all four keys shows that it is treated as data.
  StoredSettings::SetInt("key'; DELETE FROM settings; --", 4);
  EXPECT_EQ(StoredSettings::GetInt(""), 1);
  EXPECT_EQ(StoredSettings::GetInt("Language_Key"), 2);
  EXPECT_EQ(StoredSettings::GetInt("language_key"), 3);
  EXPECT_EQ(StoredSettings::GetInt("key'; DELETE FROM settings; --"), 4);
}

TEST_F(StoredSettingsTest, ReadingAnotherTypeGivesTheDefault) {
  StoredSettings::SetInt("int", 5);
  StoredSettings::SetFloat("float", 2.5f);
  // The text looks like a number, so a store that converted between types would answer 12 below
  // instead of the default.
  StoredSettings::SetString("text", "12");
  EXPECT_EQ(StoredSettings::GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(StoredSettings::GetString("int", "none"), "none");
  EXPECT_EQ(StoredSettings::GetInt("float", -1), -1);
  EXPECT_EQ(StoredSettings::GetString("float", "none"), "none");
  EXPECT_EQ(StoredSettings::GetInt("text", -1), -1);
  EXPECT_EQ(StoredSettings::GetFloat("text", -1.0f), -1.0f);
}

TEST_F(StoredSettingsTest, WritingAnotherTypeReplacesTheValue) {
  StoredSettings::SetInt("key", 5);
  StoredSettings::SetString("key", "five");
  // A key holds one value whatever its type: the text has replaced the 5 and does not sit beside
  // it.
  EXPECT_EQ(StoredSettings::GetInt("key", -1), -1);
  EXPECT_EQ(StoredSettings::GetString("key"), "five");
}

TEST_F(StoredSettingsTest, MissingKeysGiveDefaults) {
  EXPECT_EQ(StoredSettings::GetInt("missing"), 0);
  EXPECT_EQ(StoredSettings::GetInt("missing", 9), 9);
  EXPECT_EQ(StoredSettings::GetFloat("missing"), 0.0f);
  EXPECT_EQ(StoredSettings::GetFloat("missing", 0.5f), 0.5f);
  EXPECT_EQ(StoredSettings::GetString("missing"), "");
  EXPECT_EQ(StoredSettings::GetString("missing", "x"), "x");
  EXPECT_FALSE(StoredSettings::HasKey("missing"));
}

TEST_F(StoredSettingsTest, DeleteKeyAndDeleteAll) {
  StoredSettings::SetInt("a", 1);
  StoredSettings::SetString("b", "2");
  StoredSettings::SetFloat("c", 3.0f);
  StoredSettings::DeleteKey("a");
  // Deleting a key that does not exist is allowed and leaves the others alone.
  StoredSettings::DeleteKey("never there");
  EXPECT_FALSE(StoredSettings::HasKey("a"));
  EXPECT_TRUE(StoredSettings::HasKey("b"));
  StoredSettings::DeleteAll();
  EXPECT_FALSE(StoredSettings::HasKey("b"));
  EXPECT_FALSE(StoredSettings::HasKey("c"));
  // The store stays usable after DeleteAll, without another Open.
  StoredSettings::SetInt("a", 4);
  EXPECT_EQ(StoredSettings::GetInt("a"), 4);
}

TEST_F(StoredSettingsTest, ValuesPersistAcrossCloseAndOpen) {
  StoredSettings::SetInt("Vesk_SM_MusicMute", 1);
  StoredSettings::SetFloat("Vesk_SM_MusicVolume", 0.25f);
  StoredSettings::SetString("vesk_local_platform", "android");
  StoredSettings::Close();
  StoredSettings::Open(file_);
  EXPECT_EQ(StoredSettings::GetInt("Vesk_SM_MusicMute"), 1);
  EXPECT_EQ(StoredSettings::GetFloat("Vesk_SM_MusicVolume"), 0.25f);
  EXPECT_EQ(StoredSettings::GetString("vesk_local_platform"), "android");
}

TEST_F(StoredSettingsTest, OpenCreatesMissingFolders) {
  const auto nested = dir_.Path() / "a" / "b" / "c" / "settings.db";
  // The fixture's own file is still open here, so this also covers an Open without a Close before
  // it.
  StoredSettings::Open(nested);
  StoredSettings::SetInt("k", 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

TEST_F(StoredSettingsTest, FirstUseOpensTheFileInTheWritableDataFolder) {
  StoredSettings::Close();
  // The path has to be set before the next access, because with nothing open that access picks the
  // file.
  Application::SetPersistentDataPath((dir_.Path() / "data").string());
  StoredSettings::SetString("k", "lazy");
  const auto expected = dir_.Path() / "data" / "settings.db";
  EXPECT_TRUE(std::filesystem::is_regular_file(expected));
  StoredSettings::Close();
  // Opening the expected file by its path shows that the value really went there.
  StoredSettings::Open(expected);
  EXPECT_EQ(StoredSettings::GetString("k"), "lazy");
}

TEST_F(StoredSettingsTest, AFolderInPlaceOfTheFileIsAClearError) {
  const auto folder = dir_.Path() / "folder.db";
  std::filesystem::create_directory(folder);
  try {
    StoredSettings::Open(folder);
    FAIL() << "opening a folder should fail";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("stored settings: cannot open " + folder.string()),
              std::string::npos)
        << error.what();
  }
  // The refused folder is neither replaced by a file nor left with stray database files in it.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(StoredSettingsTest, ACorruptFileIsAClearErrorAndStaysUntouched) {
  StoredSettings::Close();
  std::string garbage = "this is not a database, but someone's precious notes\n";
  // 37 is odd, so the 200 products stay distinct modulo 256: 0, 37, 74, and at i = 7 the 259 wraps
  // to 3. The tail is therefore binary data, including a NUL.
  for (int i = 0; i < 200; ++i) {
    garbage += static_cast<char>(i * 37);
  }
  const auto file = dir_.Write("corrupt.db", garbage);
  const auto writeTime = std::filesystem::last_write_time(file);
  EXPECT_THROW(StoredSettings::Open(file), std::runtime_error);
  EXPECT_TRUE(ReadAll(file) == garbage) << "the file was changed";
  // The write time also catches a rewrite with the very same bytes, which the comparison above
  // would miss.
  EXPECT_EQ(std::filesystem::last_write_time(file), writeTime);
}

TEST_F(StoredSettingsTest, ADatabaseWithAnotherLayoutIsRefusedAndStaysUntouched) {
  StoredSettings::Close();
  const auto file = dir_.Path() / "other.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // This is a valid SQLite file with a settings table but other columns, so Open has to check the
  // layout and not just the file format or the table's name.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings (name TEXT); INSERT INTO settings VALUES ('x')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string before = ReadAll(file);
  EXPECT_THROW(StoredSettings::Open(file), std::runtime_error);
  EXPECT_TRUE(ReadAll(file) == before) << "the file was changed";
}

TEST_F(StoredSettingsTest, TheConnectionWritesAheadAndSyncsEveryCommit) {
  StoredSettings::Close();
  const auto file = dir_.Path() / "fresh.db";
  // Must exist before Open, as it sees only connections opened during its lifetime.
  ConnectionSpy spy;
  StoredSettings::Open(file);
  sqlite3* settings = spy.Last();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(PragmaValue(settings, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(PragmaValue(settings, "PRAGMA synchronous"), "2") << "2 is FULL";
  StoredSettings::SetInt("k", 1);
  // Checked while the connection is open, since SQLite normally removes the -wal file when the
  // last connection closes.
  EXPECT_TRUE(std::filesystem::exists(file.string() + "-wal"));
}

TEST_F(StoredSettingsTest, AValueWrittenBeforeTheProcessDiesIsKept) {
  const pid_t pid = Fork([this] {
    StoredSettings::Open(file_);
    StoredSettings::SetInt("UncompressedKey1001", 1);
    StoredSettings::SetString("server_point_data", "written just before dying");
  });
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  StoredSettings::Open(file_);
  EXPECT_EQ(StoredSettings::GetInt("UncompressedKey1001"), 1);
  EXPECT_EQ(StoredSettings::GetString("server_point_data"), "written just before dying");
}

TEST_F(StoredSettingsTest, AProcessKilledWhileWritingLosesNoCommittedValueAndTearsNone) {
  constexpr int kAcknowledgedBeforeKill = 40;
  constexpr int kMaxWrites = 100000;
  // Length and letter both depend on the index, so a cut or swapped value shows up: i = 27 gives
  // 5027 times "b".
  auto valueOf = [](int i) { return std::string(5000 + i, static_cast<char>('a' + i % 26)); };
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = Fork([&] {
    close(fds[0]);
    StoredSettings::Open(file_);
    for (int i = 0; i < kMaxWrites; ++i) {
      StoredSettings::SetString("key" + std::to_string(i), valueOf(i));
      // The index is sent only after SetString has returned, so each number the parent reads
      // stands for a finished write.
      if (write(fds[1], &i, sizeof i) != sizeof i) {
        break;
      }
    }
  });
  ASSERT_GT(pid, 0);
  // With the parent's copy of the write end closed, read reports the end of the pipe if the child
  // stops early, instead of blocking forever.
  close(fds[1]);
  int acknowledged = -1;
  int next = 0;
  // Ends once index 40 has been read, which means 41 acknowledged writes, keys 0 to 40.
  while (acknowledged < kAcknowledgedBeforeKill &&
         read(fds[0], &next, sizeof next) == sizeof next) {
    acknowledged = next;
  }
  // SIGKILL cannot be caught, so the child gets no chance to clean up. It does not wait for the
  // parent and may already be past the last index read.
  kill(pid, SIGKILL);
  WaitFor(pid);
  close(fds[0]);
  ASSERT_GE(acknowledged, kAcknowledgedBeforeKill);

  StoredSettings::Open(file_);
  for (int i = 0; i <= acknowledged; ++i) {
    ASSERT_EQ(StoredSettings::GetString("key" + std::to_string(i)), valueOf(i)) << i;
  }
  // A write in flight at the kill is either whole or absent.
  for (int i = acknowledged + 1; i < acknowledged + 10; ++i) {
    const std::string key = "key" + std::to_string(i);
    if (StoredSettings::HasKey(key)) {
      EXPECT_EQ(StoredSettings::GetString(key), valueOf(i)) << i;
    }
  }
}

TEST_F(StoredSettingsTest, ConcurrentCallersAreSerialised) {
  constexpr int kWrites = 50;
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t) {
    // The index is captured by value because the loop changes it while the threads run.
    writers.emplace_back([t] {
      for (int i = 0; i < kWrites; ++i) {
        StoredSettings::SetInt("thread" + std::to_string(t), i);
        StoredSettings::GetInt("thread" + std::to_string(t));
      }
    });
  }
  for (auto& writer : writers) {
    writer.join();
  }
  for (int t = 0; t < 3; ++t) {
    // Each thread writes its own key in rising order, so the last value is 49 however the threads
    // interleave.
    EXPECT_EQ(StoredSettings::GetInt("thread" + std::to_string(t)), kWrites - 1);
  }
}

}  // namespace
}  // namespace engine
