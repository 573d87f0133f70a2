#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The persistent key-value store: typed values by key, each with a default for when it
/// is not stored.
///
/// It lives in one SQLite file, "UserDefaults.sqlite", in the data directory, one row per key
/// (key, type, value). Every set is committed before it returns (write-ahead log, so a killed
/// process loses nothing that was set; a power cut may lose the last sets but leaves the file
/// sound).
///
/// A damaged file (SQLite finds it corrupt or not a database, its check fails, a directory
/// stands in its place, another program's tables are in it) is renamed to
/// "UserDefaults.sqlite.broken-<UTC time>" with its bytes as they were, and a new store is
/// made with every row that still reads from the moved file (a plain scan of the table, which
/// damage to its index does not stop), saying how many were kept. A sound file that cannot be
/// written (a full disk, a read-only file or directory, a lock held by another process, an I/O
/// error) is never moved nor replaced: the store runs on a copy in memory of what it could read
/// (else on the defaults), and writes every key set meanwhile to the file once the file takes
/// writes again. The copy is read through the write-ahead log: when another process's lock keeps
/// the log from being read, the main file alone is used only if no log stands beside it (else the
/// defaults are), since the main file without its log may be older than what was committed. It
/// tries again at most once per `kRetryInterval`, at a get or a set, and once more, waiting up to
/// `kCloseWait` for a lock, when it closes. No get or set ever waits on another process's lock. If
/// no directory can be made the store runs in memory. Each case says so in one line on stderr; a
/// file that keeps refusing and taking writes by turns (a nearly full disk) is told of once, and
/// once when writing works again, not at every turn.
///
/// Reading a key stored with another type: integer and boolean read as each other (non-zero is
/// true); float and double read as each other and read integers too; anything else, and a
/// stored NaN (kept as no value), gives the default.
class UserDefaults {
  public:
    static constexpr const char* kFileName = "UserDefaults.sqlite";
    static constexpr int kRetryInterval = 1000;  // milliseconds
    static constexpr int kCloseWait = 2000;      // milliseconds

    /// The process-wide store, opened on first use in the directory given to
    /// `setDataDirectory`, else in `defaultDataDirectory()`.
    static UserDefaults* getInstance();
    /// Chooses the process-wide store's directory; when the store is already open it is
    /// closed and opened again there.
    static void setDataDirectory(const std::string& directory);

    /// A store of its own in `directory` (created when missing). Never null.
    static std::unique_ptr<UserDefaults> open(const std::string& directory);

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    /// Each set replaces the key's value and type; true once committed.
    bool setIntegerForKey(const std::string& key, int value);
    /// Stores `value` unless the store holds a greater integer under `key` at that moment:
    /// the read, the comparison and the write are one statement, so another process's write
    /// in between cannot be lowered. While the file cannot be written the comparison is made
    /// in memory and again against the file when the key is caught up. True when the store
    /// holds at least `value` afterwards (the observer hears only of a write).
    bool raiseIntegerForKey(const std::string& key, int value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    /// Removes the key; true when the store is usable (whether or not the key was there).
    bool deleteValueForKey(const std::string& key);

    /// Called after each successful set with the key and the value as text ("12", "true",
    /// "0.5", the string itself); an empty function removes it. Deletions are not reported.
    void setWriteObserver(
        std::function<void(const std::string& key, const std::string& value)> observer) {
        writeObserver_ = std::move(observer);
    }

    /// Writes what was set while the file could not take it, now, without waiting for the
    /// retry interval (nor for a lock); true when nothing is left to write. Sets made in
    /// memory only (no directory) count as written.
    bool flushPending();
    /// Keys set or deleted that the file does not hold yet.
    [[nodiscard]] std::size_t pendingCount() const { return dirty_.size(); }

    /// False while the store runs in memory: no file could be used, or the file cannot be
    /// written for now.
    [[nodiscard]] bool isPersistent() const { return persistent_; }
    /// The database file, also while it cannot be written; "" when no directory could be made.
    [[nodiscard]] const std::string& getFilePath() const { return path_; }

  private:
    struct Row;
    /// How a pending key reaches the file: its value as it is, or only when it is greater than
    /// the file's (a key only ever raised since the last catch-up).
    enum class Merge { Replace, Raise };
    /// What opening the file found: usable, damaged (to be moved aside), or sound for all
    /// one can tell but not writable now (to be kept).
    enum class Verdict { Usable, Damaged, Unwritable };

    UserDefaults() = default;
    void openIn(const std::string& directory);
    Verdict tryOpenFile(const std::string& path, std::string& whyNot);
    bool prepare(std::string& whyNot);
    void finalizeStatements();
    /// The first column of the first row of `sql`, or the error message; `rc` gets SQLite's
    /// code (SQLITE_ROW when a row came).
    std::string singleText(const char* sql, int* rc = nullptr);
    void openInMemory();
    /// Runs on a copy in memory of what the file at `path_` holds (read-only), else empty.
    /// Returns how many keys the copy holds, -1 when nothing could be read.
    int openSnapshot(sqlite3* live);
    /// Copies every row that still reads from the moved-aside file at `movedTo` into the new
    /// store; returns how many, -1 when the file could not be read at all.
    int salvageFrom(const std::string& movedTo);
    /// After a set or a delete the file refused for want of room, rights or the lock: runs on
    /// a copy in memory from now on, until `retry` writes the file again.
    void fallBackToMemory();
    /// Tries the file again when due (or `now`) and writes the pending keys there.
    bool retry(bool now);
    void close();
    static int onBusy(void* self, int count);
    bool read(const std::string& key, Row& row);
    /// Runs `statement` (the upsert or the raise) for `key`; a raise marks the key
    /// `Merge::Raise` unless a plain set of it is pending.
    bool write(sqlite3_stmt* UserDefaults::*statement, const std::string& key, const char* type,
               const std::function<void(sqlite3_stmt*)>& bind, const std::string& text);
    void markDirty(const std::string& key, Merge merge);
    void reportError(const char* what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* raise_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    bool reportedError_ = false;
    bool saidUnwritable_ = false;    // the line on a refused write, once per open file
    bool saidWritingAgain_ = false;  // the line on writing again, once per open file
    bool patient_ = false;
    long long nextRetry_ = 0;  // milliseconds on the steady clock
    std::map<std::string, Merge> dirty_;
    std::function<void(const std::string&, const std::string&)> writeObserver_;
};

}  // namespace engine
