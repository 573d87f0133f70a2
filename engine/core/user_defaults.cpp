/*
 * Keeps typed settings in one SQLite table and goes on working when the file cannot be written or
 * is damaged. Opening ends in one of three states, told by persistent_ and path_: working on the
 * file, working on a copy in memory that is to be written back to the file, or (path_ empty) in
 * memory alone. Reads and writes first give a due retry its chance, then run one of four prepared
 * statements that belong to the connection in db_. A refused write moves the store to a copy in
 * memory, where dirty_ gathers the changed keys until a retry commits them to the file in one
 * transaction. Whoever replaces db_ has to finalize the old statements first and prepare new ones
 * after.
 */
#include "engine/core/user_defaults.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/core/sqlite_store_support.h"

namespace engine {

namespace {

// These names are stored in each row's type column and compared by the getters and by the salvage,
// so changing one makes the settings already stored under it read as absent.
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeBool = "bool";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeDouble = "double";
constexpr const char* kTypeString = "string";

/// The upsert, unless the key holds a greater integer (one that reads as an int) already.
constexpr const char* kRaiseSql =
    "INSERT INTO defaults (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value "
    "WHERE NOT (defaults.type IN ('int', 'bool') AND typeof(defaults.value) = 'integer' "
    "AND defaults.value BETWEEN -2147483648 AND 2147483647 AND defaults.value > excluded.value)";

// lstat looks at the name itself, so a link that leads nowhere still counts as taken.
bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a regular file passes. One that leads nowhere fails here while
// pathExists is true, which tryOpenFile turns into "not a regular file".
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
    // rename would replace a file of the same name, so a free one is sought for both the database
    // and its log. A second store moved within the same second gets "-2", the next "-3".
    for (int n = 2; pathExists(movedTo) || pathExists(movedTo + "-wal"); ++n)
        movedTo = base + "-" + std::to_string(n);
    // The main file goes first: if it cannot be moved, nothing has been touched yet. When it is
    // absent, the files beside it are still cleared.
    if (pathExists(path) && std::rename(path.c_str(), movedTo.c_str()) != 0) {
        whyNot = std::string("cannot rename it: ") + std::strerror(errno);
        return false;
    }
    // The suffix stays at the very end of the new name, because SQLite looks for a log at the
    // database's name plus "-wal"; salvageFrom can then still read what the log holds.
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

// The shortest digits that read back as the same number. to_chars writes no terminator, so the
// string is built from the range it filled.
std::string floatText(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// Separate from the double version because widening first would show the rounding: 0.1f gives
// "0.1" here, but "0.10000000149011612" as a double.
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

// One row as it was read. Only the field that matches `storage`, SQLite's own class for the value,
// is filled; the others keep their zero or empty start. The getters check `type` and `storage`
// both, since a row may carry a type name that its value does not fit.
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

// Before the first getInstance this only records the directory. Afterwards the living store writes
// what is pending to its old place and reopens in the same object, so pointers from getInstance
// stay valid. An empty string means the default directory.
void UserDefaults::setDataDirectory(const std::string& directory) {
    configuredDirectory() = directory;
    if (auto& instance = sharedInstance()) {
        instance->close();
        instance->openIn(directory.empty() ? defaultDataDirectory() : directory);
    }
}

// A store of its own, apart from the shared one and from the configured directory; the caller owns
// it.
std::unique_ptr<UserDefaults> UserDefaults::open(const std::string& directory) {
    std::unique_ptr<UserDefaults> store(new UserDefaults());
    store->openIn(directory);
    return store;
}

UserDefaults::~UserDefaults() { close(); }

// Brings the store back to its unopened state, so openIn can follow on the same object. It may be
// called on a store that is already closed.
void UserDefaults::close() {
    if (!dirty_.empty() && !path_.empty()) {
        // A clean exit writes what is pending, waiting a little for another process's lock.
        patient_ = true;
        // The wait between retries is skipped, and patient_ is set around this one call so that
        // onBusy waits for a lock instead of giving up.
        retry(true);
        patient_ = false;
        if (!dirty_.empty()) {
            std::fprintf(stderr,
                         "UserDefaults: %zu settings could not be written to %s and are kept "
                         "only until now\n",
                         dirty_.size(), path_.c_str());
        }
    }
    // Statements go before the connection: sqlite3_close_v2 keeps a connection alive, and its file
    // open, for as long as one of its statements exists.
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    persistent_ = false;
    reportedError_ = false;
    saidUnwritable_ = false;
    saidWritingAgain_ = false;
    dirty_.clear();
}

// Settles which of the three states the store starts in. A file that merely refuses writing is
// left in place and copied to memory; one judged damaged is moved aside, replaced and salvaged; if
// there is no directory, or no new file can be made, the store lives in memory alone.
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
    const Verdict verdict = tryOpenFile(path, whyNot);
    if (verdict == Verdict::Usable) return;
    // A failed try leaves its connection open, perhaps with some statements prepared. They are let
    // go here, before the file is copied or renamed.
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;

    if (verdict == Verdict::Unwritable) {
        // The file may well be sound: it stays as it is, and what it holds is used.
        path_ = path;
        // path_ is set ahead of this call because openSnapshot builds its file names from it. Left
        // set while persistent_ is false, it also tells markDirty and retry that there is a file
        // to catch up with.
        const int keys = openSnapshot(nullptr);
        nextRetry_ = engine::steadyMillis() + kRetryInterval;
        saidUnwritable_ = true;
        if (keys >= 0) {
            std::fprintf(stderr,
                         "UserDefaults: cannot write %s (%s); using the %d settings it holds "
                         "and writing changes once it can\n",
                         path.c_str(), whyNot.c_str(), keys);
        } else {
            std::fprintf(stderr,
                         "UserDefaults: cannot use %s (%s); left it untouched, using the "
                         "defaults and writing changes once it can\n",
                         path.c_str(), whyNot.c_str());
        }
        return;
    }

    std::string movedTo;
    std::string whyNotMoved;
    // If a journal or log could not be cleared, no new store is made at this path, since SQLite
    // would apply the old leftovers to it.
    if (!moveAside(path, movedTo, whyNotMoved)) {
        std::fprintf(stderr,
                     "UserDefaults: %s is unusable (%s) and %s; keeping settings in "
                     "memory only\n",
                     path.c_str(), whyNot.c_str(), whyNotMoved.c_str());
        openInMemory();
        return;
    }
    std::string whyNotNew;
    if (tryOpenFile(path, whyNotNew) == Verdict::Usable) {
        // The new store is open and its upsert_ prepared by now, which the salvage needs. A result
        // of 0 (no usable row) and one of -1 (not readable, or not committed) lead to the same
        // message.
        const int kept = salvageFrom(movedTo);
        if (kept > 0) {
            std::fprintf(stderr,
                         "UserDefaults: %s is unusable (%s); moved it to %s and started "
                         "afresh with the %d settings that still read from it\n",
                         path.c_str(), whyNot.c_str(), movedTo.c_str(), kept);
        } else {
            std::fprintf(stderr,
                         "UserDefaults: %s is unusable (%s); moved it to %s and started "
                         "afresh (no setting could be read from it)\n",
                         path.c_str(), whyNot.c_str(), movedTo.c_str());
        }
        return;
    }
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    // An empty file left by the failed attempt would read as a sound, empty store next time.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        std::remove(path.c_str());
    std::fprintf(stderr,
                 "UserDefaults: %s is unusable (%s), moved it to %s, and a new store "
                 "cannot be made there either (%s); keeping settings in memory only\n",
                 path.c_str(), whyNot.c_str(), movedTo.c_str(), whyNotNew.c_str());
    // This clears path_, so no retry goes back to the file while the store stays open.
    openInMemory();
}

// Opens and checks the file, and on success leaves db_, the statements, path_ and persistent_
// ready for use. On failure whyNot has the reason, and the caller must finalize the statements and
// close db_, which may be open.
UserDefaults::Verdict UserDefaults::tryOpenFile(const std::string& path, std::string& whyNot) {
    // A code that does not plainly say damage counts as Unwritable, the verdict that leaves the
    // file where it is. The message is taken now, while the connection that holds it is open.
    const auto failed = [&](int code) {
        whyNot = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return engine::isSqliteDamage(code) ? Verdict::Damaged : Verdict::Unwritable;
    };
    if (pathExists(path) && !isRegularFile(path)) {
        whyNot = "not a regular file";
        return Verdict::Damaged;
    }
    const int opened =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands out a connection even when opening fails, and the finer error code is read from
    // it. It is null only when there was no memory for one.
    if (opened != SQLITE_OK) return failed(db_ ? sqlite3_extended_errcode(db_) : opened);
    // SQLite opens a write-protected file read-only even when asked for writing, and reports
    // success. Without this question the refusal would show up only at the first write.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        whyNot = "it opens read-only";
        return Verdict::Unwritable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // The handler receives this object's address, so the connection must not outlive the store. It
    // is set before the checks below, which can meet another process's lock too.
    sqlite3_busy_handler(db_, &UserDefaults::onBusy, this);

    // Everything is checked before the first write: a file that is moved aside keeps the
    // bytes it had.
    int rc = SQLITE_OK;
    std::string verdict = singleText("PRAGMA quick_check", &rc);
    // A badly damaged file can fail to run the check at all. That arrives as an error code rather
    // than as a list of faults, and the code decides the verdict.
    if (rc != SQLITE_ROW) return failed(rc);
    if (verdict != "ok") {
        // The check lists every fault on a line of its own; the message stays one line.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
        whyNot = "check failed: " + verdict;
        return Verdict::Damaged;
    }
    const std::string ours = singleText(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'defaults'", &rc);
    if (rc != SQLITE_ROW) return failed(rc);
    const std::string tables =
        singleText("SELECT count(*) FROM sqlite_schema WHERE type = 'table'", &rc);
    if (rc != SQLITE_ROW) return failed(rc);
    // No table at all is a new or empty file, which gets its table further down. With 0 of ours
    // among 3 tables the file is refused; with 1 of ours among 3 it goes on to the fit test.
    if (ours == "0" && tables != "0") {
        // Another program's database: it is not given a table of ours.
        whyNot = "it holds another program's tables";
        return Verdict::Damaged;
    }
    // The table exists in this branch, so prepare creates nothing and only tests whether the
    // statements compile.
    if (ours == "1") {
        // Another program's table of that name shows here, when our statements do not fit it.
        if (!prepare(whyNot)) {
            // The low byte of an extended code is its primary code. SQLITE_ERROR is what SQLite
            // gives for a statement that does not fit the table, such as one naming a column it
            // lacks.
            const int code = sqlite3_extended_errcode(db_);
            return (code & 0xff) == SQLITE_ERROR || engine::isSqliteDamage(code)
                       ? Verdict::Damaged
                       : Verdict::Unwritable;
        }
        // prepare fills the same four fields again below, and would lose these statements if they
        // were still there.
        finalizeStatements();
    }

    // With a write-ahead log a commit is safe from a killed process once it returns; without
    // one (file systems that cannot share memory), the rollback journal needs full syncs.
    const std::string mode = singleText("PRAGMA journal_mode=WAL", &rc);
    if (rc != SQLITE_ROW) return failed(rc);
    const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    if (sqlite3_exec(db_, sync, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_extended_errcode(db_));
    if (!prepare(whyNot)) return failed(sqlite3_extended_errcode(db_));
    // Set last, once every step has succeeded: persistent_ true promises that db_ is the file and
    // that the statements are ready.
    path_ = path;
    persistent_ = true;
    return Verdict::Usable;
}

// Makes db_ a copy in memory of the file at path_. `live`, if given, is an open connection to that
// file, which is copied from and then closed here; the caller must no longer hold it in db_.
// Returns the number of settings copied, or -1 when nothing could be; db_ is then an empty store,
// or null if even that could not be made.
int UserDefaults::openSnapshot(sqlite3* live) {
    // Read-only, through the log if it can be read; else the main file alone, as it stands,
    // but only when no log stands beside it: the log may hold what was committed last, and a
    // copy without it would later be written over newer progress.
    sqlite3* source = live;
    int keys = -1;
    struct stat logStat {};
    // An empty log holds no commits and counts as none.
    const bool hasLog = ::stat((path_ + "-wal").c_str(), &logStat) == 0 && logStat.st_size > 0;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        if (source) break;
        if (hasLog && std::strcmp(query, "immutable=1") == 0) break;
        if (sqlite3_open_v2(engine::sqliteFileUri(path_, query).c_str(), &source,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            const bool readable =
                sqlite3_prepare_v2(source, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW &&
                std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
            sqlite3_finalize(st);
            // The next pass finds `source` set and leaves the loop with it. A file that opens but
            // fails the check is closed below, and the next way is tried.
            if (readable) continue;
        }
        sqlite3_close_v2(source);
        source = nullptr;
    }
    finalizeStatements();
    sqlite3* memory = nullptr;
    if (sqlite3_open(":memory:", &memory) != SQLITE_OK) {
        sqlite3_close_v2(memory);
        memory = nullptr;
    }
    if (memory && source) {
        sqlite3_backup* copy = sqlite3_backup_init(memory, "main", source, "main");
        // -1 copies every page in one step, so anything but SQLITE_DONE means the copy is not
        // whole.
        const bool copied = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        sqlite3_backup_finish(copy);
        if (!copied) {
            // Start from nothing rather than from half a copy.
            sqlite3_close_v2(memory);
            memory = nullptr;
            if (sqlite3_open(":memory:", &memory) != SQLITE_OK) {
                sqlite3_close_v2(memory);
                memory = nullptr;
            }
        } else {
            // Marks the copy as made. The count comes later, when db_ is set and prepare has made
            // sure that the table exists.
            keys = 0;
        }
    }
    if (source && source != live) sqlite3_close_v2(source);
    if (live) sqlite3_close_v2(live);
    db_ = memory;
    persistent_ = false;
    std::string whyNot;
    if (db_ && !prepare(whyNot)) {
        finalizeStatements();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    if (db_ && keys == 0) {
        const std::string n = singleText("SELECT count(*) FROM defaults");
        std::from_chars(n.data(), n.data() + n.size(), keys);
    }
    return db_ ? keys : -1;
}

// Copies the readable settings of the moved file into the new store, which must be open with
// upsert_ prepared. Returns how many rows were stored, or -1 when the old file could not be read
// or the new one did not take them.
int UserDefaults::salvageFrom(const std::string& movedTo) {
    // The moved file is read as it is, with its log beside it, and never written; the files
    // SQLite makes beside it to read it go again.
    if (!isRegularFile(movedTo)) return -1;
    std::vector<std::string> made;
    // Noted before the file is opened, so only files absent until then are deleted at the end; a
    // log that was moved along stays.
    for (const char* suffix : {"-wal", "-shm"})
        if (!pathExists(movedTo + suffix)) made.push_back(movedTo + suffix);
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(engine::sqliteFileUri(movedTo, "mode=ro").c_str(), &old,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(old);
        return -1;
    }
    // A plain scan of the table, in the order of its rows: damage to the key's index does not
    // stop it, and damage to the table stops it where the damage starts.
    sqlite3_stmt* scan = nullptr;
    int kept = -1;
    // The scan is prepared first, so no transaction is begun when the old table cannot be read at
    // all. The single transaction brings in all the rows together or none.
    if (sqlite3_prepare_v2(old, "SELECT key, type, value FROM defaults NOT INDEXED", -1, &scan,
                           nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        kept = 0;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            const auto* type = sqlite3_column_text(scan, 1);
            if (sqlite3_column_type(scan, 0) != SQLITE_TEXT || !type) continue;
            const std::string_view kind(reinterpret_cast<const char*>(type));
            if (kind != kTypeInt && kind != kTypeBool && kind != kTypeFloat &&
                kind != kTypeDouble && kind != kTypeString)
                continue;
            // Binding the value itself keeps its storage class, so an integer arrives as an
            // integer and passes the getters' check on storage.
            sqlite3_bind_value(upsert_, 1, sqlite3_column_value(scan, 0));
            sqlite3_bind_value(upsert_, 2, sqlite3_column_value(scan, 1));
            sqlite3_bind_value(upsert_, 3, sqlite3_column_value(scan, 2));
            // A row that is refused is not counted and the scan goes on. If a damaged file yields
            // a key twice, both rows count and the later one stands.
            if (sqlite3_step(upsert_) == SQLITE_DONE) ++kept;
            sqlite3_reset(upsert_);
            sqlite3_clear_bindings(upsert_);
        }
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            kept = -1;
        }
    }
    sqlite3_finalize(scan);
    sqlite3_close_v2(old);
    for (const std::string& side : made) std::remove(side.c_str());
    return kept;
}

void UserDefaults::fallBackToMemory() {
    // A disk that is nearly full refuses and takes writes by turns: told once, not each turn.
    if (!saidUnwritable_) {
        std::fprintf(stderr,
                     "UserDefaults: cannot write %s now (%s); keeping changes in memory and "
                     "writing them once it can\n",
                     path_.c_str(), sqlite3_errmsg(db_));
    }
    saidUnwritable_ = true;
    // The connection is handed over rather than reopened, so the copy comes from a file already
    // known to open. Its statements are finalized first, and openSnapshot closes it.
    sqlite3* live = db_;
    db_ = nullptr;
    finalizeStatements();
    openSnapshot(live);
    nextRetry_ = engine::steadyMillis() + kRetryInterval;
}

// True also when there was nothing to wait for: the store is on its file already, or has no file.
bool UserDefaults::flushPending() { return retry(true); }

// Tries to move from the copy in memory back to the file, at most once in each interval unless
// `now` is set. On success db_ is the file and dirty_ is empty; on failure the copy and the
// pending keys are as before. Callers must read the statement fields after this call, since it may
// replace them.
bool UserDefaults::retry(bool now) {
    if (persistent_ || path_.empty()) return true;
    if (!now && engine::steadyMillis() < nextRetry_) return false;
    // Set before the attempt, so a failed one also waits a full interval and not every read or
    // write tries the file.
    nextRetry_ = engine::steadyMillis() + kRetryInterval;

    // The copy in memory is set aside while the file is tried.
    sqlite3* memory = db_;
    finalizeStatements();
    db_ = nullptr;
    const std::string path = path_;
    std::string whyNot;
    // A Damaged verdict counts here as one more failed try: the file is not moved while the store
    // is running. BEGIN IMMEDIATE takes the write lock at once, so the values a raise is compared
    // with cannot change before the commit.
    bool written = tryOpenFile(path, whyNot) == Verdict::Usable &&
                   sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (written) {
        sqlite3_stmt* pick = nullptr;
        written =
            memory && sqlite3_prepare_v2(memory, "SELECT type, value FROM defaults WHERE key = ?1",
                                         -1, &pick, nullptr) == SQLITE_OK;
        // dirty_ holds keys, not values; each value comes from the copy as it stands now. A key
        // set to 1, 2 and 3 in the meantime is one entry and one write of 3.
        for (auto entry = dirty_.begin(); written && entry != dirty_.end(); ++entry) {
            const std::string& key = entry->first;
            sqlite3_bind_text(pick, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // A key only raised meanwhile is merged with what the file holds now (another
            // process may have raised it further): the greater stays.
            sqlite3_stmt* into = entry->second == Merge::Raise ? raise_ : upsert_;
            // With the file at 90 and a raise to 70 pending, raise_ changes nothing and still ends
            // in SQLITE_DONE, so the 90 stays and the loop goes on.
            if (sqlite3_step(pick) == SQLITE_ROW) {
                sqlite3_bind_value(into, 2, sqlite3_column_value(pick, 0));
                sqlite3_bind_value(into, 3, sqlite3_column_value(pick, 1));
            } else {
                // A key deleted in the meantime has no row in the copy, so its row in the file
                // goes too.
                into = delete_;
            }
            sqlite3_bind_text(into, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            written = sqlite3_step(into) == SQLITE_DONE;
            // A statement must be reset before it can be bound again for the next key.
            sqlite3_reset(into);
            sqlite3_clear_bindings(into);
            sqlite3_reset(pick);
            sqlite3_clear_bindings(pick);
        }
        sqlite3_finalize(pick);
        // All pending keys are committed or none, so after a failure dirty_ still describes
        // everything the file lacks.
        written = written && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!written) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (written) {
        if (!saidWritingAgain_) {
            std::fprintf(stderr, "UserDefaults: writing to %s again (%zu settings caught up)\n",
                         path.c_str(), dirty_.size());
        }
        // This flag and saidUnwritable_ last until close, so a disk that refuses and accepts by
        // turns gives one message each way.
        saidWritingAgain_ = saidUnwritable_;
        dirty_.clear();
        if (memory) sqlite3_close_v2(memory);
        reportedError_ = false;
        return true;
    }
    // The file's connection is given up and the copy put back. tryOpenFile may have succeeded
    // before a later step failed, so persistent_ has to be taken back as well, and the copy needs
    // statements of its own again.
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = memory;
    path_ = path;
    persistent_ = false;
    if (db_ && !prepare(whyNot)) {
        finalizeStatements();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    return false;
}

// SQLite calls this when it meets a lock, with the number of earlier calls for that same lock.
// Returning 0 makes the operation fail as busy; 1 makes it try again. A closing store thus gives
// up after kCloseWait sleeps.
int UserDefaults::onBusy(void* self, int count) {
    // Only a closing store waits for another process's lock; a frame never does.
    auto* store = static_cast<UserDefaults*>(self);
    if (!store->patient_ || count >= kCloseWait) return 0;
    sqlite3_sleep(1);
    return 1;
}

// The first column of the first row as text, empty for NULL. Without a row the text is "no result"
// or SQLite's error message, so a caller that must tell these from a value checks that rc is
// SQLITE_ROW.
std::string UserDefaults::singleText(const char* sql, int* rc) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (rc) *rc = sqlite3_extended_errcode(db_);
        return sqlite3_errmsg(db_);
    }
    const int step = sqlite3_step(st);
    if (rc) *rc = step == SQLITE_ROW || step == SQLITE_DONE ? step : sqlite3_extended_errcode(db_);
    if (step == SQLITE_ROW) {
        if (const auto* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
    } else {
        out = step == SQLITE_DONE ? "no result" : sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    return out;
}

// The fields are set to null, so a second call does nothing, and read, write and delete can take a
// null statement as having no store.
void UserDefaults::finalizeStatements() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &raise_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

// Makes the table if it is absent, then the four statements, which need it to compile. The fields
// must be empty beforehand; after a failure some may be filled, and the caller finalizes them. The
// value column has no declared type, so SQLite converts nothing: 2.0 stays a float and "7" stays
// text.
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
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, kRaiseSql, -1, &raise_, nullptr) != SQLITE_OK) {
        whyNot = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// close leaves path_ empty, which makes markDirty and retry do nothing: no change is kept for a
// file.
void UserDefaults::openInMemory() {
    close();
    std::string whyNot;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !prepare(whyNot)) {
        // Nothing at all can be stored: every get gives its default, every set fails.
        close();
    }
}

// One line for a run of failures; a successful retry or close allows the next.
void UserDefaults::reportError(const char* what) {
    if (reportedError_) return;
    reportedError_ = true;
    std::fprintf(stderr, "UserDefaults: %s failed in %s: %s\n", what,
                 path_.empty() ? "memory" : path_.c_str(), db_ ? sqlite3_errmsg(db_) : "no store");
}

// Fills `row` and returns true if the key has a row, whatever its type. A read error is reported
// and then treated like an absent key, so the getters fall back to their default.
bool UserDefaults::read(const std::string& key, Row& row) {
    retry(false);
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
            // The byte count is used because a stored string may contain zero bytes, where a plain
            // C string would end.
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

void UserDefaults::markDirty(const std::string& key, Merge merge) {
    if (persistent_ || path_.empty()) return;
    // A plain set or delete pending wins: the raise then only changed what it will write.
    const auto [at, added] = dirty_.emplace(key, merge);
    // Set to 5 and then raised to 8, a key stays Replace and writes 8 even over a 20 in the file.
    // Raised to 8 alone, it stays Raise and the file keeps its 20.
    if (!added && merge == Merge::Replace) at->second = Merge::Replace;
}

// The path shared by all setters; `bind` supplies the third parameter. The statement comes as a
// pointer to the member, not as its value, because fallBackToMemory replaces the statements and
// the second attempt must pick up the new one.
bool UserDefaults::write(sqlite3_stmt* UserDefaults::*statement, const std::string& key,
                         const char* type, const std::function<void(sqlite3_stmt*)>& bind,
                         const std::string& text) {
    retry(false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* st = this->*statement;
        if (!st) return false;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
        bind(st);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE) {
            // A raise that met a greater value wrote nothing, and nothing is told of it.
            if (sqlite3_changes(db_) == 0) return true;
            // Does nothing while the store is on its file. In memory with a file pending, it
            // records whether the key must replace or be merged.
            markDirty(key, statement == &UserDefaults::raise_ ? Merge::Raise : Merge::Replace);
            if (writeObserver_) writeObserver_(key, text);
            return true;
        }
        // Only a refusal by the file earns a second attempt, now on the copy in memory.
        // persistent_ is false by then, so a second failure ends here.
        if (!persistent_ || !engine::isSqliteRefusal(sqlite3_extended_errcode(db_))) break;
        fallBackToMemory();
    }
    reportError("storing a setting");
    return false;
}

// Booleans read as 0 or 1. A stored integer outside int gives the default and is not cut down:
// 3000000000 would otherwise turn into -1294967296.
int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) {
    Row r;
    if (!read(key, r) || r.storage != SQLITE_INTEGER) return defaultValue;
    if (r.type != kTypeInt && r.type != kTypeBool) return defaultValue;
    if (r.integer < std::numeric_limits<int>::min() || r.integer > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(r.integer);
}

// An integer setting reads as true for any value but 0, so no range check is needed.
bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) {
    Row r;
    if (!read(key, r) || r.storage != SQLITE_INTEGER) return defaultValue;
    if (r.type != kTypeInt && r.type != kTypeBool) return defaultValue;
    return r.integer != 0;
}

// Integers are accepted too, but not booleans. A value stored as a float comes back widened, so
// 0.1f reads as about 0.100000001.
double UserDefaults::getDoubleForKey(const std::string& key, double defaultValue) {
    Row r;
    if (!read(key, r)) return defaultValue;
    if ((r.type == kTypeFloat || r.type == kTypeDouble) && r.storage == SQLITE_FLOAT) return r.real;
    if (r.type == kTypeInt && r.storage == SQLITE_INTEGER) return static_cast<double>(r.integer);
    return defaultValue;
}

// Accepts what getDoubleForKey accepts, narrowed to float: an integer such as 16777217 comes back
// as 16777216.
float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) {
    Row r;
    if (!read(key, r)) return defaultValue;
    if ((r.type == kTypeFloat || r.type == kTypeDouble) && r.storage == SQLITE_FLOAT)
        return static_cast<float>(r.real);
    if (r.type == kTypeInt && r.storage == SQLITE_INTEGER) return static_cast<float>(r.integer);
    return defaultValue;
}

// Nothing is converted: a number stored under the key gives the default.
std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Row r;
    if (!read(key, r) || r.type != kTypeString || r.storage != SQLITE_TEXT) return defaultValue;
    return r.text;
}

bool UserDefaults::setIntegerForKey(const std::string& key, int value) {
    return write(
        &UserDefaults::upsert_, key, kTypeInt,
        [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); }, std::to_string(value));
}

// True also when a greater integer was kept, in which case the observer is not called. Over a
// stored 10, raising to 7 leaves 10, while 10 or 12 is written. A float, a string or an integer
// beyond int is replaced whatever its size.
bool UserDefaults::raiseIntegerForKey(const std::string& key, int value) {
    return write(
        &UserDefaults::raise_, key, kTypeInt,
        [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); }, std::to_string(value));
}

// Stored as 1 or 0, while the observer is given "true" or "false".
bool UserDefaults::setBoolForKey(const std::string& key, bool value) {
    return write(
        &UserDefaults::upsert_, key, kTypeBool,
        [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value ? 1 : 0); },
        value ? "true" : "false");
}

bool UserDefaults::setFloatForKey(const std::string& key, float value) {
    // SQLite keeps a NaN as NULL, which reads back as the default.
    return write(
        &UserDefaults::upsert_, key, kTypeFloat,
        [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(value)); },
        floatText(value));
}

bool UserDefaults::setDoubleForKey(const std::string& key, double value) {
    return write(
        &UserDefaults::upsert_, key, kTypeDouble,
        [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); }, floatText(value));
}

// The length is passed along, so zero bytes inside the string are kept. The reference in the
// lambda holds because write runs it before returning, twice if the first attempt is refused.
bool UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    return write(
        &UserDefaults::upsert_, key, kTypeString,
        [&value](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        },
        value);
}

// True also for a row the getters turn down, such as a NaN stored as NULL.
bool UserDefaults::hasKey(const std::string& key) {
    Row r;
    return read(key, r);
}

// Works in two attempts, as write does, but does not call the observer. Deleting a key that is not
// there succeeds.
bool UserDefaults::deleteValueForKey(const std::string& key) {
    retry(false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!delete_) return false;
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(delete_);
        sqlite3_reset(delete_);
        sqlite3_clear_bindings(delete_);
        if (rc == SQLITE_DONE) {
            // Marked even if the copy had no such row, since the file may have one by the time it
            // is written; Replace overrides a raise still pending for the key.
            markDirty(key, Merge::Replace);
            return true;
        }
        if (!persistent_ || !engine::isSqliteRefusal(sqlite3_extended_errcode(db_))) break;
        fallBackToMemory();
    }
    reportError("deleting a setting");
    return false;
}

}  // namespace engine
