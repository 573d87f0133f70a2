#include "engine/core/user_defaults.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/file_utils.h"

namespace engine {

namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeBool = "bool";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeDouble = "double";
constexpr const char* kTypeString = "string";

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

/// Renames the database and the files SQLite keeps beside it to "<path>.broken-<time>...".
/// A journal or log left behind would be replayed into the new store, so one that cannot be
/// moved is deleted; false when the store's place could not be cleared.
bool moveAside(const std::string& path, std::string& movedTo, std::string& whyNot) {
    const std::string base = path + ".broken-" + utcStamp();
    movedTo = base;
    for (int n = 2; pathExists(movedTo) || pathExists(movedTo + "-wal"); ++n)
        movedTo = base + "-" + std::to_string(n);
    if (pathExists(path) && std::rename(path.c_str(), movedTo.c_str()) != 0) {
        whyNot = std::string("cannot rename it: ") + std::strerror(errno);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = path + suffix;
        if (!pathExists(side)) continue;
        if (std::rename(side.c_str(), (movedTo + suffix).c_str()) != 0 &&
            std::remove(side.c_str()) != 0) {
            whyNot = "cannot clear " + side + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool isTransient(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

std::string floatText(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string floatText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string& configuredDirectory() {
    static std::string dir;
    return dir;
}

std::unique_ptr<UserDefaults>& sharedInstance() {
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

}  // namespace

struct UserDefaults::Row {
    std::string type;
    int storage = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string text;
};

UserDefaults* UserDefaults::getInstance() {
    auto& instance = sharedInstance();
    if (!instance) {
        instance.reset(new UserDefaults());
        const std::string& dir = configuredDirectory();
        instance->openIn(dir.empty() ? defaultDataDirectory() : dir);
    }
    return instance.get();
}

void UserDefaults::setDataDirectory(const std::string& directory) {
    configuredDirectory() = directory;
    if (auto& instance = sharedInstance()) {
        instance->close();
        instance->openIn(directory.empty() ? defaultDataDirectory() : directory);
    }
}

std::unique_ptr<UserDefaults> UserDefaults::open(const std::string& directory) {
    std::unique_ptr<UserDefaults> store(new UserDefaults());
    store->openIn(directory);
    return store;
}

UserDefaults::~UserDefaults() { close(); }

void UserDefaults::close() {
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    persistent_ = false;
    reportedError_ = false;
}

void UserDefaults::openIn(const std::string& directory) {
    if (!makeDirectories(directory)) {
        std::fprintf(stderr,
                     "UserDefaults: cannot create the directory %s; keeping settings "
                     "in memory only\n",
                     directory.c_str());
        openInMemory();
        return;
    }
    const std::string path =
        directory.back() == '/' ? directory + kFileName : directory + "/" + kFileName;
    std::string whyNot;
    if (tryOpenFile(path, whyNot)) return;
    if (db_ && isTransient(sqlite3_errcode(db_))) {
        // Another process holds the file, or memory ran out: the file itself may be fine.
        std::fprintf(stderr,
                     "UserDefaults: cannot use %s now (%s); keeping settings in memory "
                     "only\n",
                     path.c_str(), whyNot.c_str());
        openInMemory();
        return;
    }
    close();

    std::string movedTo;
    std::string whyNotMoved;
    if (!moveAside(path, movedTo, whyNotMoved)) {
        std::fprintf(stderr,
                     "UserDefaults: %s is unusable (%s) and %s; keeping settings in "
                     "memory only\n",
                     path.c_str(), whyNot.c_str(), whyNotMoved.c_str());
        openInMemory();
        return;
    }
    std::string whyNotNew;
    if (tryOpenFile(path, whyNotNew)) {
        std::fprintf(stderr,
                     "UserDefaults: %s is unusable (%s); moved it to %s and started "
                     "afresh\n",
                     path.c_str(), whyNot.c_str(), movedTo.c_str());
        return;
    }
    close();
    std::fprintf(stderr,
                 "UserDefaults: %s is unusable (%s), moved it to %s, and a new store "
                 "cannot be made there either (%s); keeping settings in memory only\n",
                 path.c_str(), whyNot.c_str(), movedTo.c_str(), whyNotNew.c_str());
    openInMemory();
}

bool UserDefaults::tryOpenFile(const std::string& path, std::string& whyNot) {
    if (pathExists(path) && !isRegularFile(path)) {
        whyNot = "not a regular file";
        return false;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        whyNot = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        whyNot = "it opens read-only";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // Everything is checked before the first write: a file that is moved aside keeps the
    // bytes it had.
    std::string verdict = singleText("PRAGMA quick_check");
    if (verdict != "ok") {
        // The check lists every fault on a line of its own; the message stays one line.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
        whyNot = "check failed: " + verdict;
        return false;
    }
    if (singleText("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                   "name = 'defaults'") == "1") {
        // Another program's table of that name shows here, when our statements do not fit it.
        if (!prepare(whyNot)) return false;
        finalizeStatements();
    }

    // With a write-ahead log a commit is safe from a killed process once it returns; without
    // one (file systems that cannot share memory), the rollback journal needs full syncs.
    const std::string mode = singleText("PRAGMA journal_mode=WAL");
    const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    if (sqlite3_exec(db_, sync, nullptr, nullptr, nullptr) != SQLITE_OK) {
        whyNot = sqlite3_errmsg(db_);
        return false;
    }
    if (!prepare(whyNot)) return false;
    path_ = path;
    persistent_ = true;
    return true;
}

std::string UserDefaults::singleText(const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        if (const auto* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
    } else {
        out = rc == SQLITE_DONE ? "no result" : sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    return out;
}

void UserDefaults::finalizeStatements() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

bool UserDefaults::prepare(std::string& whyNot) {
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS defaults ("
                     "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT type, value FROM defaults WHERE key = ?1", -1, &select_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO defaults (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                           "value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM defaults WHERE key = ?1", -1, &delete_, nullptr) !=
            SQLITE_OK) {
        whyNot = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void UserDefaults::openInMemory() {
    close();
    std::string whyNot;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !prepare(whyNot)) {
        // Nothing at all can be stored: every get gives its default, every set fails.
        close();
    }
}

void UserDefaults::reportError(const char* what) {
    if (reportedError_) return;
    reportedError_ = true;
    std::fprintf(stderr, "UserDefaults: %s failed in %s: %s\n", what,
                 path_.empty() ? "memory" : path_.c_str(), db_ ? sqlite3_errmsg(db_) : "no store");
}

bool UserDefaults::read(const std::string& key, Row& row) {
    if (!select_) return false;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    bool found = false;
    if (rc == SQLITE_ROW) {
        found = true;
        if (const auto* t = sqlite3_column_text(select_, 0)) {
            row.type = reinterpret_cast<const char*>(t);
        }
        row.storage = sqlite3_column_type(select_, 1);
        if (row.storage == SQLITE_INTEGER) row.integer = sqlite3_column_int64(select_, 1);
        if (row.storage == SQLITE_FLOAT) row.real = sqlite3_column_double(select_, 1);
        if (row.storage == SQLITE_TEXT) {
            const auto* t = sqlite3_column_text(select_, 1);
            row.text.assign(reinterpret_cast<const char*>(t),
                            static_cast<std::size_t>(sqlite3_column_bytes(select_, 1)));
        }
    } else if (rc != SQLITE_DONE) {
        reportError("reading a setting");
    }
    // Reset at once: a statement left open would hold a read transaction on the log.
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

bool UserDefaults::write(const std::string& key, const char* type,
                         const std::function<void(sqlite3_stmt*)>& bind, const std::string& text) {
    if (!upsert_) return false;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
    bind(upsert_);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        reportError("storing a setting");
        return false;
    }
    if (writeObserver_) writeObserver_(key, text);
    return true;
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) {
    Row r;
    if (!read(key, r) || r.storage != SQLITE_INTEGER) return defaultValue;
    if (r.type != kTypeInt && r.type != kTypeBool) return defaultValue;
    if (r.integer < std::numeric_limits<int>::min() || r.integer > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(r.integer);
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) {
    Row r;
    if (!read(key, r) || r.storage != SQLITE_INTEGER) return defaultValue;
    if (r.type != kTypeInt && r.type != kTypeBool) return defaultValue;
    return r.integer != 0;
}

double UserDefaults::getDoubleForKey(const std::string& key, double defaultValue) {
    Row r;
    if (!read(key, r)) return defaultValue;
    if ((r.type == kTypeFloat || r.type == kTypeDouble) && r.storage == SQLITE_FLOAT) return r.real;
    if (r.type == kTypeInt && r.storage == SQLITE_INTEGER) return static_cast<double>(r.integer);
    return defaultValue;
}

float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) {
    Row r;
    if (!read(key, r)) return defaultValue;
    if ((r.type == kTypeFloat || r.type == kTypeDouble) && r.storage == SQLITE_FLOAT)
        return static_cast<float>(r.real);
    if (r.type == kTypeInt && r.storage == SQLITE_INTEGER) return static_cast<float>(r.integer);
    return defaultValue;
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Row r;
    if (!read(key, r) || r.type != kTypeString || r.storage != SQLITE_TEXT) return defaultValue;
    return r.text;
}

bool UserDefaults::setIntegerForKey(const std::string& key, int value) {
    return write(
        key, kTypeInt, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); },
        std::to_string(value));
}

bool UserDefaults::setBoolForKey(const std::string& key, bool value) {
    return write(
        key, kTypeBool, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value ? 1 : 0); },
        value ? "true" : "false");
}

bool UserDefaults::setFloatForKey(const std::string& key, float value) {
    // SQLite keeps a NaN as NULL, which reads back as the default.
    return write(
        key, kTypeFloat,
        [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(value)); },
        floatText(value));
}

bool UserDefaults::setDoubleForKey(const std::string& key, double value) {
    return write(
        key, kTypeDouble, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); },
        floatText(value));
}

bool UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    return write(
        key, kTypeString,
        [&value](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        },
        value);
}

bool UserDefaults::hasKey(const std::string& key) {
    Row r;
    return read(key, r);
}

bool UserDefaults::deleteValueForKey(const std::string& key) {
    if (!delete_) return false;
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    if (rc != SQLITE_DONE) {
        reportError("deleting a setting");
        return false;
    }
    return true;
}

}  // namespace engine
