/*
 * Keeps typed key-value settings in one SQLite table. Each public call takes a single process-wide
 * lock; reads, writes and deletes do so through a temporary OpenDatabase, which also opens the
 * default file if none is open, and then run a prepared statement on the shared Database. Failures
 * in SQLite's open, read and write steps surface as std::runtime_error, while a missing key or one
 * of another type yields the caller's default.
 */
#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "engine/platform/Application.h"

namespace engine {
namespace {

// These numbers are written into the type column, so changing one would make existing rows read as
// another type or as missing.
enum class ValueType { Int = 0, Float = 1, String = 2 };

// The value column has no declared type, so SQLite keeps integers, doubles and text as they were
// bound.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
// WAL with synchronous=FULL: each commit is synced to the log before Set
// returns, so neither a killed process nor a lost battery drops or tears it.
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
constexpr const char* kSynchronous = "PRAGMA synchronous=FULL";
// How long SQLite retries when another connection holds a lock before it reports the database as
// busy.
constexpr int kBusyTimeoutMs = 5000;

// An empty view may carry no data pointer, which SQLite would store as NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view need not outlive this call.
  // The length is passed because a view need not end in a zero.
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                      SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Resets a cached statement after each use so it can run again.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    // Reset also ends the statement's hold on the database, which a SELECT stopped on its row
    // would otherwise keep. It does not clear bindings, hence the second call.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* operator*() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

// Owns the connection and its five prepared statements. It does no locking itself: callers hold
// the settings mutex.
class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { Close(); }

  bool IsOpen() const { return db_ != nullptr; }

  void Open(const std::filesystem::path& file) {
    Close();
    CreateParentFolder(file);
    path_ = file;
    try {
      OpenConnection();
    } catch (...) {
      // A half-made connection is closed, so IsOpen stays false and a later use tries again from
      // the start.
      Close();
      throw;
    }
  }

  void Close() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // some. Finalizing or closing null does nothing, so Close can be called repeatedly.
    for (sqlite3_stmt** statement : {&get_, &set_, &has_, &delete_, &deleteAll_}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
  }

  // Runs `read` on the stored row of `key` when it has `type`.
  template <typename Read>
  bool Find(std::string_view key, ValueType type, Read read) {
    StatementUse use(get_);
    BindKey(*use, key);
    const int rc = sqlite3_step(*use);
    if (rc == SQLITE_DONE) {
      return false;
    }
    if (rc != SQLITE_ROW) {
      Fail("cannot read");
    }
    // No conversion between types: a key stored with SetInt(3) is not found by GetFloat, which
    // then returns its default.
    if (sqlite3_column_int(*use, 0) != static_cast<int>(type)) {
      return false;
    }
    // The row's data is valid only until the statement is reset, so `read` must copy out what it
    // needs.
    read(*use);
    return true;
  }

  template <typename Bind>
  void Store(std::string_view key, ValueType type, Bind bindValue) {
    // The statement replaces an existing row whole, so storing a key under a new type drops the
    // old type and value.
    StatementUse use(set_);
    BindKey(*use, key);
    sqlite3_bind_int(*use, 2, static_cast<int>(type));
    bindValue(*use);
    Step(*use, "cannot write");
  }

  bool Has(std::string_view key) {
    StatementUse use(has_);
    BindKey(*use, key);
    const int rc = sqlite3_step(*use);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      Fail("cannot read");
    }
    return rc == SQLITE_ROW;
  }

  void Delete(std::string_view key) {
    StatementUse use(delete_);
    BindKey(*use, key);
    // Deleting a key that does not exist also ends in SQLITE_DONE and is no error.
    Step(*use, "cannot delete from");
  }

  void DeleteAll() {
    StatementUse use(deleteAll_);
    Step(*use, "cannot delete from");
  }

 private:
  void CreateParentFolder(const std::filesystem::path& file) {
    if (file.has_parent_path()) {
      std::error_code error;
      // With an error code the call does not throw for file system errors, and a folder that
      // already exists is not one.
      std::filesystem::create_directories(file.parent_path(), error);
      if (error) {
        throw std::runtime_error("stored settings: cannot create the folder of " + file.string() +
                                 ": " + error.message());
      }
    }
  }

  // Never rewrites or removes the file: a file that is not a settings
  // database is left as it is for the user to inspect.
  void OpenConnection() {
    const int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      Fail("cannot open");
    }
    // Set before the first SQL runs, so that the statements below also wait for a lock.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    Execute(kSynchronous, "cannot open");
    Execute(kSchema, "cannot open");
    // Prepared after the schema has run, since SQLite checks table and column names here. A file
    // with a different settings table fails at this point.
    Prepare(get_, "SELECT type, value FROM settings WHERE key = ?1");
    Prepare(set_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)");
    Prepare(has_, "SELECT 1 FROM settings WHERE key = ?1");
    Prepare(delete_, "DELETE FROM settings WHERE key = ?1");
    Prepare(deleteAll_, "DELETE FROM settings");
    // Only once the layout is known to be ours: switching the journal
    // rewrites the file header.
    Execute(kJournalMode, "cannot open");
  }

  [[noreturn]] void Fail(const char* what) {
    // The message is read from the connection, so Fail must run before Close. SQLite leaves the
    // handle null when it could not allocate one.
    throw std::runtime_error(std::string("stored settings: ") + what + " " + path_.string() + ": " +
                             (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory"));
  }

  void Execute(const char* sql, const char* what) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Fail(what);
    }
  }

  void Prepare(sqlite3_stmt*& statement, const char* sql) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      Fail("cannot open");
    }
  }

  void Step(sqlite3_stmt* statement, const char* what) {
    // For statements that return no rows; a row would count as a failure here.
    if (sqlite3_step(statement) != SQLITE_DONE) {
      Fail(what);
    }
  }

  static void BindKey(sqlite3_stmt* statement, std::string_view key) {
    BindText(statement, 1, key);
  }

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

struct SettingsState {
  std::mutex mutex;
  Database database;
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

// Locks the settings and opens the default file when nothing is open yet.
class OpenDatabase {
 public:
  // state_ is declared before lock_ and so is set first. If opening throws, the lock is already a
  // complete member and is released.
  OpenDatabase() : state_(State()), lock_(state_.mutex) {
    // After Close the next access lands here and opens the default file, even if Open had named
    // another one.
    if (!state_.database.IsOpen()) {
      state_.database.Open(std::filesystem::path(Application::PersistentDataPath()) /
                           "settings.db");
    }
  }
  Database* operator->() { return &state_.database; }

 private:
  SettingsState& state_;
  std::lock_guard<std::mutex> lock_;
};

}  // namespace

void StoredSettings::Open(const std::filesystem::path& databaseFile) {
  SettingsState& state = State();
  // Locks directly instead of through OpenDatabase, which would first open the default file.
  std::lock_guard lock(state.mutex);
  state.database.Open(databaseFile);
}

void StoredSettings::Close() {
  SettingsState& state = State();
  std::lock_guard lock(state.mutex);
  state.database.Close();
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) {
  int value = defaultValue;
  // The temporary lives until the end of the full statement, so the lock covers the lookup and the
  // lambda that copies the value.
  OpenDatabase()->Find(key, ValueType::Int,
                       [&](sqlite3_stmt* row) { value = sqlite3_column_int(row, 1); });
  return value;
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) {
  float value = defaultValue;
  OpenDatabase()->Find(key, ValueType::Float, [&](sqlite3_stmt* row) {
    // SQLite keeps a NaN as NULL.
    value = sqlite3_column_type(row, 1) == SQLITE_NULL
                ? std::nanf("")
                : static_cast<float>(sqlite3_column_double(row, 1));
  });
  return value;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
  std::string value(defaultValue);
  OpenDatabase()->Find(key, ValueType::String, [&](sqlite3_stmt* row) {
    // Text is fetched before its byte count, so that the count is that of the UTF-8 form. Using
    // the count keeps zero bytes inside the string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    value.assign(text != nullptr ? text : "",
                 static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
  });
  return value;
}

void StoredSettings::SetInt(std::string_view key, int value) {
  OpenDatabase()->Store(key, ValueType::Int,
                        [&](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 3, value); });
}

void StoredSettings::SetFloat(std::string_view key, float value) {
  // Every float fits a double exactly, so GetFloat's cast back returns the same number.
  OpenDatabase()->Store(key, ValueType::Float,
                        [&](sqlite3_stmt* statement) { sqlite3_bind_double(statement, 3, value); });
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
  OpenDatabase()->Store(key, ValueType::String,
                        [&](sqlite3_stmt* statement) { BindText(statement, 3, value); });
}

bool StoredSettings::HasKey(std::string_view key) { return OpenDatabase()->Has(key); }

void StoredSettings::DeleteKey(std::string_view key) { OpenDatabase()->Delete(key); }

void StoredSettings::DeleteAll() { OpenDatabase()->DeleteAll(); }

}  // namespace engine
