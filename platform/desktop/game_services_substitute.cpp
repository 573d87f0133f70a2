/*
 * Keeps leaderboards, achievements and saved games in a local SQLite file and offers them through
 * a game-services interface. A service call that changes data passes the sign-in check, goes to
 * the store, which is opened on first use, and then reports to the listener; lists are shown in an
 * overlay. Inside the store each write is a callable run by apply on the current connection. When
 * the file refuses writes, that connection becomes an in-memory copy and the callables queue up
 * until retry can replay them on the file. The connection, the path and the persistent flag
 * together tell which of these states holds.
 */
#include "platform/desktop/game_services_substitute.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/file_utils.h"
#include "engine/core/sqlite_store_support.h"
#include "platform/desktop/overlay_texts.h"

namespace desktop {
namespace {

// Runs on every open and on every in-memory copy, so each statement has to do nothing when its
// object exists. The upserts below depend on these primary keys for their conflict targets, and
// the growing history id gives the order of submission.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS best_scores("
    "  leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
    "  achieved_at INTEGER NOT NULL, PRIMARY KEY(leaderboard, player));"
    "CREATE TABLE IF NOT EXISTS score_history("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
    "  score INTEGER NOT NULL, submitted_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS score_history_by_player ON score_history(leaderboard, player, id);"
    "CREATE TABLE IF NOT EXISTS achievements("
    "  name TEXT PRIMARY KEY, steps REAL NOT NULL DEFAULT 0, unlocked INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS saved_games("
    "  key TEXT PRIMARY KEY, data TEXT NOT NULL, saved_at INTEGER NOT NULL);";

// One query per table naming every column the store uses: a file made by something else
// with the same table names fails here, not later.
constexpr const char* kLayoutChecks[] = {
    "SELECT leaderboard, player, score, achieved_at FROM best_scores LIMIT 0",
    "SELECT id, leaderboard, player, score, submitted_at FROM score_history LIMIT 0",
    "SELECT name, steps, unlocked FROM achievements LIMIT 0",
    "SELECT key, data, saved_at FROM saved_games LIMIT 0",
};

/// A prepared statement that finalises itself; binds are 1-based, in order of `bind` calls.
class Statement {
  public:
    // A null database or a failed prepare leaves the statement null. Binds then do nothing and
    // step returns an error, so callers can chain the binds and test only the result of step.
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalise the same statement a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    Statement& bind(const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be gone before the
        // statement is stepped. The length is passed explicitly, so the text needs no terminator.
        if (stmt_)
            sqlite3_bind_text(stmt_, next_++, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(long long value) {
        if (stmt_) sqlite3_bind_int64(stmt_, next_++, value);
        return *this;
    }
    Statement& bindDouble(double value) {
        if (stmt_) sqlite3_bind_double(stmt_, next_++, value);
        return *this;
    }
    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    [[nodiscard]] long long integer(int column) const {
        return sqlite3_column_int64(stmt_, column);
    }
    [[nodiscard]] double real(int column) const { return sqlite3_column_double(stmt_, column); }
    [[nodiscard]] std::string text(int column) const {
        // A null pointer stands for SQL NULL and becomes an empty string. The text is fetched
        // before its byte count, so that the count belongs to the converted text.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 1;
};

long long now() { return static_cast<long long>(std::time(nullptr)); }

std::string utcStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Broken down as UTC, so the stamp does not depend on the local time zone. Time 0 gives
    // 19700101T000000Z, a form without characters that are awkward in a file name.
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

bool exec(sqlite3* db, const char* sql) {
    // A null database counts as a failure, which lets callers run this after an open that did not
    // succeed.
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// SQLite's code of the last failure on `db`.
int codeOf(sqlite3* db) { return db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN; }

// createSchema compares this count with the one below to tell a new file from one that belongs to
// another program. The second query leaves out SQLite's internal tables, such as the one
// AUTOINCREMENT creates.
constexpr const char* kOwnTables =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
    "('best_scores', 'score_history', 'achievements', 'saved_games')";
constexpr const char* kAllTables =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'";

}  // namespace

// ----- LeaderboardStore -----

LeaderboardStore::LeaderboardStore(const std::string& directory) {
    // An empty directory means the current one. Trailing slashes are dropped but a lone slash is
    // kept, so "/data//" becomes "/data".
    std::string dir = directory.empty() ? std::string(".") : directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    engine::makeDirectories(dir);
    const std::string path = dir + "/" + kFileName;
    std::string whyNot;
    const Verdict verdict = openFile(path, whyNot);
    if (verdict == Verdict::Usable) return;
    // The directory test separates a file that cannot be written now from a place that does not
    // exist; the latter falls through to the memory-only store at the end.
    if (verdict == Verdict::Unwritable && std::filesystem::is_directory(dir)) {
        // The file may well be sound: it stays as it is, and what it holds is shown.
        path_ = path;
        // The path has to be set before this call, which reads the file through it. Keeping it set
        // also makes apply queue later changes for the file.
        openCopy(nullptr);
        nextRetry_ = engine::steadyMillis() + kRetryInterval;
        std::fprintf(stderr,
                     "lattice-leap: cannot write the leaderboards at %s (%s); left the file "
                     "untouched, using what it holds and writing new scores once it can\n",
                     path.c_str(), whyNot.c_str());
        return;
    }

    std::error_code ec;
    if (verdict == Verdict::Damaged) {
        // The old file is renamed and not deleted, so its contents can still be recovered by hand.
        // If the name is taken, -1, -2 and so on are appended until a free one is found or the
        // tries run out.
        std::string aside = path + ".broken-" + utcStamp();
        for (int n = 1; std::filesystem::exists(aside) && n < 100; ++n)
            aside = path + ".broken-" + utcStamp() + "-" + std::to_string(n);
        std::filesystem::rename(path, aside, ec);
        if (!ec) {
            // The journal files belong to the old file: they go with it.
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                std::error_code ignored;
                if (std::filesystem::exists(path + suffix, ignored))
                    std::filesystem::rename(path + suffix, aside + suffix, ignored);
            }
            std::fprintf(stderr,
                         "lattice-leap: %s could not be used (%s); kept as %s, starting anew\n",
                         path.c_str(), whyNot.c_str(), aside.c_str());
            std::string again;
            // With the old file out of the way, this open creates a new one. If that fails too,
            // its reason replaces the first for the message below.
            if (openFile(path, again) == Verdict::Usable) return;
            whyNot = again;
        } else {
            whyNot += ", and it cannot be moved aside: " + ec.message();
        }
    }
    close();
    std::fprintf(stderr,
                 "lattice-leap: leaderboards at %s could not be used (%s); keeping them in memory "
                 "for this run\n",
                 path.c_str(), whyNot.c_str());
    // An empty path marks a store that has no file to return to: openCopy then starts empty, apply
    // queues nothing and retry does not try to write.
    path_.clear();
    openCopy(nullptr);
}

LeaderboardStore::~LeaderboardStore() {
    if (!pending_.empty() && !path_.empty()) {
        // A clean exit writes what is pending, waiting a little for another process's lock.
        patient_ = true;
        if (!retry(true))
            std::fprintf(stderr,
                         "lattice-leap: %zu leaderboard changes could not be written to %s\n",
                         pending_.size(), path_.c_str());
    }
    close();
}

void LeaderboardStore::close() {
    // close_v2 accepts a null handle and tolerates statements that are still open. The path is
    // left alone here, so a store that loses its connection still knows which file to retry.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    persistent_ = false;
}

LeaderboardStore::Verdict LeaderboardStore::openFile(const std::string& path, std::string& whyNot) {
    // Drops the current connection first, so a caller that wants to keep it must move it out of
    // db_ beforehand, as retry does. On any verdict but Usable, db_ ends up null and path_ is
    // unchanged.
    close();
    // A directory or other special file under this name is judged Damaged, which makes the
    // constructor move it aside instead of trying to write it later.
    if (std::filesystem::exists(path) && !std::filesystem::is_regular_file(path)) {
        whyNot = "not a regular file";
        return Verdict::Damaged;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite normally hands back a connection even when opening fails, and it holds the error.
        // Message and code must both be read before close discards it.
        whyNot = db_ ? sqlite3_errmsg(db_) : "out of memory";
        const int code = codeOf(db_);
        close();
        return engine::isSqliteDamage(code) ? Verdict::Damaged : Verdict::Unwritable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Installed before createSchema, so that its attempts to take locks follow the same waiting
    // rule as later writes.
    sqlite3_busy_handler(db_, &LeaderboardStore::onBusy, this);
    const Verdict verdict = createSchema(whyNot);
    if (verdict != Verdict::Usable) {
        close();
        return verdict;
    }
    path_ = path;
    persistent_ = true;
    return Verdict::Usable;
}

LeaderboardStore::Verdict LeaderboardStore::createSchema(std::string& whyNot) {
    // Reads the error of the most recent call on the connection, so it must run before any other
    // statement, a ROLLBACK included, replaces that error. The code decides between moving the
    // file aside and leaving it in place.
    const auto failed = [&](const char* prefix) {
        whyNot = std::string(prefix) + (db_ ? sqlite3_errmsg(db_) : "no database");
        return engine::isSqliteDamage(codeOf(db_)) ? Verdict::Damaged : Verdict::Unwritable;
    };
    {
        // A sound file yields a single row reading "ok"; other text describes a problem. The
        // enclosing block finalises this statement before the journal mode is changed and the
        // transaction starts.
        Statement check(db_, "PRAGMA quick_check");
        if (!check) return failed("");
        const int rc = check.step();
        if (rc != SQLITE_ROW) return failed("");
        if (check.text(0) != "ok") {
            whyNot = "failed its integrity check";
            return Verdict::Damaged;
        }
    }
    long long own = 0;
    long long all = 0;
    for (auto [sql, into] : {std::pair{kOwnTables, &own}, std::pair{kAllTables, &all}}) {
        Statement count(db_, sql);
        if (!count || count.step() != SQLITE_ROW) return failed("");
        *into = count.integer(0);
    }
    // A new file has 0 own and 0 tables in all and passes. A file with 0 own and 3 in all is
    // someone else's and is refused. With at least one own table, the layout checks below decide.
    if (own == 0 && all > 0) {
        whyNot = "it holds another program's tables";
        return Verdict::Damaged;
    }
    // Write-ahead log: a killed game loses nothing committed, and a score costs no full sync.
    exec(db_, "PRAGMA journal_mode=WAL");
    exec(db_, "PRAGMA synchronous=NORMAL");
    // The tables are made, and their layout checked, in one transaction: a file laid out by
    // something else is left as it was. Taking the write lock also finds out now, rather than
    // at the first score, that the file cannot be written.
    if (!exec(db_, "BEGIN IMMEDIATE")) return failed("");
    if (!exec(db_, kSchema)) {
        // The verdict is taken first because the ROLLBACK would overwrite the error it is based
        // on.
        const Verdict verdict = failed("");
        exec(db_, "ROLLBACK");
        return verdict;
    }
    for (const char* sql : kLayoutChecks) {
        // Preparing the query is enough, since SQLite resolves table and column names at that
        // point; it is not stepped.
        Statement layout(db_, sql);
        if (!layout) {
            whyNot = std::string("unexpected table layout: ") + sqlite3_errmsg(db_);
            exec(db_, "ROLLBACK");
            return Verdict::Damaged;
        }
    }
    if (!exec(db_, "COMMIT")) {
        // A failed COMMIT can leave the transaction open, so it is rolled back once the error has
        // been read.
        const Verdict verdict = failed("");
        exec(db_, "ROLLBACK");
        return verdict;
    }
    return Verdict::Usable;
}

void LeaderboardStore::openCopy(sqlite3* live) {
    // Puts an in-memory database in place of db_, filled from the live connection if one is given
    // and otherwise from the file at path_. It takes over the live connection and closes it, so
    // the caller must not use that handle again.
    sqlite3* source = live;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        if (source || path_.empty()) break;
        // The first way is a plain read-only open. The second declares the file immutable, so
        // SQLite uses no locks and can read where it cannot create its side files. A source that
        // passes the check ends the loop at the next turn; one that fails is closed and the next
        // way is tried.
        if (sqlite3_open_v2(engine::sqliteFileUri(path_, query).c_str(), &source,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            Statement check(source, "PRAGMA quick_check");
            if (check && check.step() == SQLITE_ROW && check.text(0) == "ok") continue;
        }
        sqlite3_close_v2(source);
        source = nullptr;
    }
    // When db_ is the live connection it is still needed as the source of the copy, so only a
    // different one is closed here.
    if (db_ != live) close();
    db_ = nullptr;
    persistent_ = false;
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK && source) {
        // A step of -1 copies all pages in one call, and anything but SQLITE_DONE means the copy
        // is incomplete.
        sqlite3_backup* copy = sqlite3_backup_init(db_, "main", source, "main");
        const bool copied = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        sqlite3_backup_finish(copy);
        if (!copied) {
            // A partly filled copy is thrown away for an empty database, so readers do not see
            // half of the data.
            close();
            sqlite3_open(":memory:", &db_);
        }
    }
    if (source) sqlite3_close_v2(source);
    // Adds the tables that an empty or older copy lacks. If even this fails, db_ becomes null and
    // the methods of the store return their empty results.
    if (!exec(db_, kSchema)) close();
}

int LeaderboardStore::onBusy(void* self, int count) {
    // Only a closing store waits for another process's lock; a frame never does.
    auto* store = static_cast<LeaderboardStore*>(self);
    // Returning 0 makes SQLite give up at once with a busy error; returning 1 makes it try again.
    // The count is the number of earlier calls for the same lock, so kCloseWait bounds the
    // waiting, with a sleep of about a millisecond for each try.
    if (!store->patient_ || count >= kCloseWait) return 0;
    sqlite3_sleep(1);
    return 1;
}

void LeaderboardStore::apply(const Change& change, const char* what) {
    // Gives waiting changes their chance first, so that they reach the file before the new one and
    // the order of changes is kept.
    retry(false);
    if (!db_) return;
    // The callable gets the connection as an argument and must own copies of all it uses, because
    // it may run again much later on another connection.
    int rc = change(db_);
    // Only a refusal to write moves a file-backed store to memory. Other errors go on to the
    // report below, and the change is not queued.
    if (rc != SQLITE_OK && persistent_ && engine::isSqliteRefusal(rc)) {
        std::fprintf(stderr,
                     "lattice-leap: cannot write the leaderboards at %s now (%s); keeping "
                     "changes in memory and writing them once it can\n",
                     path_.c_str(), sqlite3_errstr(rc));
        openCopy(db_);
        nextRetry_ = engine::steadyMillis() + kRetryInterval;
        // Running the same change again counts it once, because a failed change leaves nothing
        // behind: each is a single statement or is rolled back to its savepoint.
        rc = db_ ? change(db_) : rc;
    }
    if (rc != SQLITE_OK) {
        reportError(what);
        return;
    }
    // Queued only after it worked on the in-memory copy and only if there is a file to write to
    // later.
    if (!persistent_ && !path_.empty()) pending_.push_back(change);
}

bool LeaderboardStore::flushPending() { return retry(true); }

bool LeaderboardStore::retry(bool now) {
    // True means that nothing is waiting for a file. With an empty queue the file is not reopened,
    // so after a refusal the store stays in memory until a change has been queued and a later call
    // gets here.
    if (persistent_ || path_.empty() || pending_.empty()) return pending_.empty() || path_.empty();
    if (!now && engine::steadyMillis() < nextRetry_) return false;
    // Set before the attempt, so that failed attempts are spaced by the interval too.
    nextRetry_ = engine::steadyMillis() + kRetryInterval;
    // The in-memory copy is taken out of db_ because openFile closes whatever it finds there; it
    // is needed again if the attempt fails.
    sqlite3* memory = db_;
    db_ = nullptr;
    const std::string path = path_;
    std::string whyNot;
    // The queue is replayed in order inside one transaction, so the file gets all of it or none.
    // Otherwise a later retry could repeat a change that must count once, such as adding steps to
    // an achievement.
    bool written = openFile(path, whyNot) == Verdict::Usable && exec(db_, "BEGIN IMMEDIATE");
    for (std::size_t i = 0; written && i < pending_.size(); ++i)
        written = pending_[i](db_) == SQLITE_OK;
    written = written && exec(db_, "COMMIT");
    if (written) {
        std::fprintf(stderr, "lattice-leap: writing the leaderboards to %s again (%zu changes)\n",
                     path.c_str(), pending_.size());
        // From here on the file is the current database again. The queue and the copy are dropped
        // only after the COMMIT has succeeded, and errors may be reported anew.
        pending_.clear();
        sqlite3_close_v2(memory);
        reported_ = false;
        return true;
    }
    // The connection may already be null here, in which case exec just returns false. After this
    // the store is back on its in-memory copy with the queue intact, ready for the next attempt.
    exec(db_, "ROLLBACK");
    close();
    db_ = memory;
    path_ = path;
    persistent_ = false;
    return false;
}

void LeaderboardStore::reportError(const char* what) const {
    // One message is printed, and further ones are held back until a successful replay of the
    // queue clears the flag. This keeps a lasting fault from filling the log.
    if (reported_) return;
    reported_ = true;
    std::fprintf(stderr, "lattice-leap: leaderboards: %s failed: %s\n", what,
                 db_ ? sqlite3_errmsg(db_) : "no database");
}

bool LeaderboardStore::submitScore(const std::string& leaderboard, const std::string& player,
                                   long score) {
    if (!db_) return false;
    // Read before the write, since afterwards the row would already hold the new score. With a
    // best of 120, a score of 121 is a new best and 120 is not; a player without a row gets one
    // with any score.
    const std::optional<long> best = bestScore(leaderboard, player);
    const bool newBest = !best || score > *best;
    // Taken outside the callable, so a change replayed later keeps the time at which the score was
    // made.
    const long long at = now();
    // Made again on the file later, the best still only rises.
    apply(
        [=](sqlite3* db) {
            // A savepoint and not BEGIN, because retry runs this inside its own transaction, where
            // a second BEGIN would fail. Outside a transaction the savepoint starts one and its
            // RELEASE commits it.
            if (!exec(db, "SAVEPOINT score")) return codeOf(db);
            Statement insert(db,
                             "INSERT INTO score_history(leaderboard, player, score, submitted_at) "
                             "VALUES(?, ?, ?, ?)");
            bool ok = insert.bind(leaderboard)
                          .bind(player)
                          .bind(static_cast<long long>(score))
                          .bind(at)
                          .step() == SQLITE_DONE;
            if (ok) {
                // Runs after the insert, so the new row counts towards the limit. With a limit of
                // 3 and ids 4, 5, 6 and 7 for this player and board, row 4 is deleted.
                Statement trim(
                    db,
                    "DELETE FROM score_history WHERE leaderboard = ? AND player = ? AND id NOT IN "
                    "(SELECT id FROM score_history WHERE leaderboard = ? AND player = ? "
                    "ORDER BY id DESC LIMIT ?)");
                ok = trim.bind(leaderboard)
                         .bind(player)
                         .bind(leaderboard)
                         .bind(player)
                         .bind(static_cast<long long>(kHistoryLimit))
                         .step() == SQLITE_DONE;
            }
            if (ok) {
                // Only a strictly greater score replaces the row, so an equal one keeps the
                // earlier time, which decides ties in topScores.
                Statement upsert(
                    db,
                    "INSERT INTO best_scores(leaderboard, player, score, achieved_at) "
                    "VALUES(?, ?, ?, ?) ON CONFLICT(leaderboard, player) DO UPDATE SET "
                    "score = excluded.score, achieved_at = excluded.achieved_at "
                    "WHERE excluded.score > best_scores.score");
                ok = upsert.bind(leaderboard)
                         .bind(player)
                         .bind(static_cast<long long>(score))
                         .bind(at)
                         .step() == SQLITE_DONE;
            }
            // The code is read before RELEASE or ROLLBACK can replace it.
            const int rc = ok ? SQLITE_OK : codeOf(db);
            if (ok && exec(db, "RELEASE score")) return SQLITE_OK;
            const int failed = rc == SQLITE_OK ? codeOf(db) : rc;
            // ROLLBACK TO undoes the work but leaves the savepoint in place; the RELEASE after it
            // removes the savepoint, without which the transaction would stay open.
            exec(db, "ROLLBACK TO score");
            exec(db, "RELEASE score");
            return failed;
        },
        "saving a score");
    return newBest;
}

std::optional<long> LeaderboardStore::bestScore(const std::string& leaderboard,
                                                const std::string& player) const {
    Statement select(db_, "SELECT score FROM best_scores WHERE leaderboard = ? AND player = ?");
    // No row, a failed query and a null database all come back as no best score.
    if (select.bind(leaderboard).bind(player).step() != SQLITE_ROW) return std::nullopt;
    return static_cast<long>(select.integer(0));
}

std::vector<plugins::LeaderboardEntry> LeaderboardStore::topScores(const std::string& leaderboard,
                                                                   int limit) const {
    std::vector<plugins::LeaderboardEntry> entries;
    Statement select(db_,
                     "SELECT player, score FROM best_scores WHERE leaderboard = ? "
                     "ORDER BY score DESC, achieved_at ASC, rowid ASC LIMIT ?");
    // SQLite takes a negative LIMIT as no limit at all, so negative values are raised to 0 and
    // give an empty list.
    select.bind(leaderboard).bind(static_cast<long long>(std::max(limit, 0)));
    while (select.step() == SQLITE_ROW) {
        plugins::LeaderboardEntry entry;
        entry.player = select.text(0);
        entry.score = static_cast<long>(select.integer(1));
        // The rank is the position in the sorted list, so equal scores do not share one: of two
        // scores of 50, the earlier is ranked 1 and the later 2.
        entry.rank = static_cast<int>(entries.size()) + 1;
        entries.push_back(entry);
    }
    return entries;
}

std::vector<long> LeaderboardStore::history(const std::string& leaderboard,
                                            const std::string& player) const {
    std::vector<long> scores;
    // Oldest first. Submitting trims this table, so it holds the latest scores and not the full
    // past.
    Statement select(db_,
                     "SELECT score FROM score_history WHERE leaderboard = ? AND player = ? "
                     "ORDER BY id ASC");
    select.bind(leaderboard).bind(player);
    while (select.step() == SQLITE_ROW) scores.push_back(static_cast<long>(select.integer(0)));
    return scores;
}

std::vector<std::string> LeaderboardStore::leaderboards() const {
    std::vector<std::string> names;
    // Read from the best scores, so a board appears here once it has received a score.
    Statement select(db_, "SELECT DISTINCT leaderboard FROM best_scores ORDER BY leaderboard");
    while (select.step() == SQLITE_ROW) names.push_back(select.text(0));
    return names;
}

namespace {
/// One statement with its binds, as a change: SQLITE_OK or the code that stopped it.
int runOnce(sqlite3* db, const char* sql, const std::string& name, std::optional<double> value) {
    // The name fills the first placeholder and the value, if given, the second, so the SQL must
    // list them in that order and have no second placeholder when the value is absent.
    Statement st(db, sql);
    st.bind(name);
    if (value) st.bindDouble(*value);
    return st.step() == SQLITE_DONE ? SQLITE_OK : codeOf(db);
}
}  // namespace

bool LeaderboardStore::unlockAchievement(const std::string& name) {
    // Looked up before the change is applied; a name without a row counts as locked. Unlocking
    // again leaves the row unlocked and returns false, and steps already collected are kept.
    bool wasLocked = true;
    for (const Achievement& a : achievements())
        if (a.name == name) wasLocked = !a.unlocked;
    apply(
        [name](sqlite3* db) {
            return runOnce(db,
                           "INSERT INTO achievements(name, steps, unlocked) VALUES(?, 0, 1) "
                           "ON CONFLICT(name) DO UPDATE SET unlocked = 1",
                           name, std::nullopt);
        },
        "unlocking an achievement");
    return wasLocked;
}

double LeaderboardStore::incrementAchievement(const std::string& name, double increment) {
    // The first call creates the row with the increment as its steps and later calls add to it: 2
    // and then 3 gives 5. The total is read back afterwards, and 0 is returned if there is no row.
    apply(
        [name, increment](sqlite3* db) {
            return runOnce(db,
                           "INSERT INTO achievements(name, steps, unlocked) VALUES(?, ?, 0) "
                           "ON CONFLICT(name) DO UPDATE SET steps = steps + excluded.steps",
                           name, increment);
        },
        "stepping an achievement");
    for (const Achievement& a : achievements())
        if (a.name == name) return a.steps;
    return 0.0;
}

double LeaderboardStore::setAchievementSteps(const std::string& name, double steps) {
    // Steps only rise here: with 7 stored, setting 5 leaves 7 and setting 9 gives 9. The value
    // returned is the one stored, which may be higher than the one asked for.
    apply(
        [name, steps](sqlite3* db) {
            return runOnce(db,
                           "INSERT INTO achievements(name, steps, unlocked) VALUES(?, ?, 0) "
                           "ON CONFLICT(name) DO UPDATE SET steps = max(steps, excluded.steps)",
                           name, steps);
        },
        "setting achievement steps");
    for (const Achievement& a : achievements())
        if (a.name == name) return a.steps;
    return 0.0;
}

std::vector<LeaderboardStore::Achievement> LeaderboardStore::achievements() const {
    std::vector<Achievement> list;
    Statement select(db_, "SELECT name, steps, unlocked FROM achievements ORDER BY name");
    while (select.step() == SQLITE_ROW) {
        list.push_back(Achievement{select.text(0), select.real(1), select.integer(2) != 0});
    }
    return list;
}

void LeaderboardStore::saveGame(const std::string& key, const std::string& data) {
    // Taken now, so that a save written to the file later still carries the time it was made. A
    // save under an existing key replaces the data and the time.
    const long long at = now();
    apply(
        [key, data, at](sqlite3* db) {
            Statement upsert(db,
                             "INSERT INTO saved_games(key, data, saved_at) VALUES(?, ?, ?) "
                             "ON CONFLICT(key) DO UPDATE SET data = excluded.data, "
                             "saved_at = excluded.saved_at");
            return upsert.bind(key).bind(data).bind(at).step() == SQLITE_DONE ? SQLITE_OK
                                                                              : codeOf(db);
        },
        "saving a game");
}

std::optional<std::string> LeaderboardStore::loadGame(const std::string& key) const {
    Statement select(db_, "SELECT data FROM saved_games WHERE key = ?");
    // An absent result means that no row was found, which callers can tell apart from a save whose
    // text is empty.
    if (select.bind(key).step() != SQLITE_ROW) return std::nullopt;
    return select.text(0);
}

// ----- GameServicesSubstitute -----

GameServicesSubstitute::GameServicesSubstitute(std::string player, std::string directory)
    : player_(player.empty() ? localPlayerName() : std::move(player)),
      directory_(std::move(directory)),
      boards_{{"leaderboard_basic", "Basic"}, {"leaderboard_infinite", "Infinite"}} {}

// The overlay may still be in the running scene, so it is taken out before this object goes away.
GameServicesSubstitute::~GameServicesSubstitute() { dismissOverlay(); }

std::string GameServicesSubstitute::localPlayerName() {
    for (const char* variable : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty is passed over. The name is part of the key of a score,
        // so a different name starts with scores of its own.
        if (value && *value) return value;
    }
    return "Player";
}

void GameServicesSubstitute::setLeaderboards(
    std::vector<std::pair<std::string, std::string>> boards) {
    boards_ = std::move(boards);
}

LeaderboardStore& GameServicesSubstitute::store() {
    // Opened on first use, since opening checks the file and may move it aside. The directory is
    // looked up at that moment and not again.
    if (!store_) {
        const std::string dir =
            directory_.empty() ? engine::FileUtils::getInstance()->getWritablePath() : directory_;
        store_ = std::make_unique<LeaderboardStore>(dir);
    }
    return *store_;
}

// Opens the store early, so that the file checks happen at start-up and not at the first score.
void GameServicesSubstitute::initialize() { store(); }

void GameServicesSubstitute::signIn() {
    // Repeated calls do not notify the listener again. The flag gates the calls that submit, save
    // or load; the lists can be shown without it.
    if (signedIn_) return;
    signedIn_ = true;
    if (listener_) listener_->onConnectionStatusChanged(true);
}

void GameServicesSubstitute::signOut() {
    if (!signedIn_) return;
    signedIn_ = false;
    if (listener_) listener_->onConnectionStatusChanged(false);
}

std::string GameServicesSubstitute::titleOf(const std::string& leaderboard) const {
    for (const auto& [name, title] : boards_)
        if (name == leaderboard) return title;
    // A board that was not configured is shown under its own identifier.
    return leaderboard;
}

std::vector<ListOverlay::Line> GameServicesSubstitute::leaderboardLines(
    const std::vector<std::string>& boards, int top) {
    constexpr engine::Color3B kHeading{240, 185, 49};
    constexpr engine::Color3B kOwn{0, 255, 222};
    constexpr engine::Color3B kOther{235, 235, 235};
    constexpr engine::Color3B kEmpty{150, 150, 150};
    std::vector<ListOverlay::Line> lines;
    for (const std::string& board : boards) {
        // Each board begins with its heading, so even one without scores takes two lines.
        lines.push_back({titleOf(board), kHeading, true});
        const auto entries = store().topScores(board, top);
        if (entries.empty()) lines.push_back({overlayTexts().noScores, kEmpty, false});
        for (const plugins::LeaderboardEntry& e : entries) {
            // Gives lines such as "1.  Player  120", with the local player's own line in a
            // different colour.
            lines.push_back(
                {std::to_string(e.rank) + ".  " + e.player + "  " + std::to_string(e.score),
                 e.player == player_ ? kOwn : kOther, false});
        }
    }
    return lines;
}

void GameServicesSubstitute::showList(const std::string& title,
                                      const std::vector<ListOverlay::Line>& lines) {
    // The earlier list goes first, so that one overlay at most is held. The new one is remembered
    // only if it could be added to a running scene.
    dismissOverlay();
    ListOverlay* overlay = ListOverlay::create(title, lines);
    if (overlay && addToRunningScene(overlay)) overlay_ = overlay;
}

void GameServicesSubstitute::dismissOverlay() {
    if (!overlay_) return;
    overlay_->clearCallback();
    overlay_->removeFromParent();
    // Forgotten last, because the calls above still go through this pointer.
    overlay_ = nullptr;
}

ListOverlay* GameServicesSubstitute::getOverlay() const {
    // An overlay that has left the scene may still be held here; without a parent it counts as
    // gone.
    return overlay_ && overlay_->getParent() ? overlay_.get() : nullptr;
}

void GameServicesSubstitute::showLeaderboards() {
    // The configured boards first, then any other the store knows.
    std::vector<std::string> names;
    for (const auto& board : boards_) names.push_back(board.first);
    for (const std::string& name : store().leaderboards())
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    // Two boards of ten and their headings fit; more boards show fewer lines each.
    const int top =
        names.size() <= 2 ? kTopCount : std::max(3, 20 / static_cast<int>(names.size()));
    // Three boards get 20 / 3 = 6 lines each and five get 4. With seven the division gives 2,
    // which is raised to the minimum of 3, so the list grows longer from there.
    showList(overlayTexts().leaderboards, leaderboardLines(names, top));
}

void GameServicesSubstitute::showLeaderboard(const std::string& leaderboard) {
    // A single board has the overlay to itself, so it shows twice the usual number of lines.
    showList(overlayTexts().leaderboard, leaderboardLines({leaderboard}, kTopCount * 2));
}

void GameServicesSubstitute::submitScore(const std::string& leaderboard, long score) {
    // While signed out, the score is dropped and the listener hears nothing.
    if (!signedIn_) return;
    // A run that scored nothing is no entry on the board.
    const bool newBest = score > 0 && store().submitScore(leaderboard, player_, score);
    // The listener is also told of a score of 0 or less, with newBest false, although such a score
    // does not reach the store.
    if (listener_) listener_->onScoreSubmitted(leaderboard, score, newBest);
}

void GameServicesSubstitute::showAchievements() {
    std::vector<ListOverlay::Line> lines;
    for (const LeaderboardStore::Achievement& a : store().achievements()) {
        char steps[32];
        // The %g format drops trailing zeros, so 3.0 is shown as 3 and 2.5 stays 2.5. The text is
        // used only for achievements that are still locked.
        std::snprintf(steps, sizeof steps, "%g", a.steps);
        lines.push_back({a.name + "  " +
                             (a.unlocked ? overlayTexts().unlocked
                                         : std::string(steps) + " " + overlayTexts().steps),
                         a.unlocked ? engine::Color3B{0, 255, 186} : engine::Color3B{235, 235, 235},
                         false});
    }
    if (lines.empty())
        lines.push_back({overlayTexts().noAchievements, engine::Color3B{150, 150, 150}, false});
    showList(overlayTexts().achievements, lines);
}

void GameServicesSubstitute::unlockAchievement(const std::string& achievement) {
    if (!signedIn_) return;
    const bool newly = store().unlockAchievement(achievement);
    // The listener hears of repeated unlocks too; the flag tells it whether this one was the
    // first.
    if (listener_) listener_->onAchievementUnlocked(achievement, newly);
}

void GameServicesSubstitute::incrementAchievement(const std::string& achievement,
                                                  double increment) {
    if (!signedIn_) return;
    const double steps = store().incrementAchievement(achievement, increment);
    // Passes on the total after the step, not the increment.
    if (listener_) listener_->onIncrementalAchievementStep(achievement, steps);
}

void GameServicesSubstitute::setAchievementSteps(const std::string& achievement, double steps) {
    if (!signedIn_) return;
    const double now = store().setAchievementSteps(achievement, steps);
    // Passes on the steps actually held, which stay at the higher value when a lower one was asked
    // for.
    if (listener_) listener_->onSetStepsSuccess(achievement, now);
}

void GameServicesSubstitute::saveGameData(const std::string& key, const std::string& data) {
    if (!signedIn_) return;
    store().saveGame(key, data);
    if (listener_) listener_->onGameData("save", key, data, "");
}

void GameServicesSubstitute::loadGameData(const std::string& key) {
    if (!signedIn_) return;
    // A missing save still reaches the listener, marked by the text "no saved game" in the last
    // argument, so the caller gets an answer either way while signed in.
    const std::optional<std::string> data = store().loadGame(key);
    if (listener_)
        listener_->onGameData("load", key, data.value_or(""), data ? "" : "no saved game");
}

}  // namespace desktop
