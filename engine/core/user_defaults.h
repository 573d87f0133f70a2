#pragma once

#include <functional>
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
/// sound). A file that cannot be used (not a database, damaged pages, a failed check, a
/// directory in its place, opened read-only, a foreign table layout) is renamed to
/// "UserDefaults.sqlite.broken-<UTC time>" and replaced by an empty store; if even that fails
/// the store runs in memory, with the defaults. Either case says so in one line on stderr.
///
/// Reading a key stored with another type: integer and boolean read as each other (non-zero is
/// true); float and double read as each other and read integers too; anything else, and a
/// stored NaN (kept as no value), gives the default.
class UserDefaults {
  public:
    static constexpr const char* kFileName = "UserDefaults.sqlite";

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

    /// False when the store runs in memory because no file could be used.
    [[nodiscard]] bool isPersistent() const { return persistent_; }
    /// The database file, "" in memory.
    [[nodiscard]] const std::string& getFilePath() const { return path_; }

  private:
    struct Row;

    UserDefaults() = default;
    void openIn(const std::string& directory);
    bool tryOpenFile(const std::string& path, std::string& whyNot);
    bool prepare(std::string& whyNot);
    void finalizeStatements();
    /// The first column of the first row of `sql`, or the error message.
    std::string singleText(const char* sql);
    void openInMemory();
    void close();
    bool read(const std::string& key, Row& row);
    bool write(const std::string& key, const char* type,
               const std::function<void(sqlite3_stmt*)>& bind, const std::string& text);
    void reportError(const char* what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    bool reportedError_ = false;
    std::function<void(const std::string&, const std::string&)> writeObserver_;
};

}  // namespace engine
