/*
 * Exercises the settings store against real SQLite files in temporary directories, from typed
 * reads and writes to damage, locks, killed writers and the choice of data directory. The usual
 * path is to open a store, write, close it and open the directory again, so that the second read
 * comes from disk and not from memory. Unusable files must be moved aside under a ".broken-" name,
 * while sound files that refuse writes stay put and the changes wait in memory for flushPending()
 * or the close. Lines on stderr are part of what is checked, so tests capture and count them. The
 * parameterised suites keep their cases in tables of lambdas that set the scene.
 */
#include "engine/core/user_defaults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/file_utils.h"
#include "tests/support/scoped_app_config.h"
#include "tests/support/sqlite_faults.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefaults;

// The main file only; SQLite's write-ahead log is this path with "-wal" added, which several tests
// build by hand.
std::string dbPath(const TempDir& dir) { return dir / UserDefaults::kFileName; }

// Finds what the store has moved aside by the prefix of the name, so a log that was moved along
// with its main file is listed too.
std::vector<std::string> brokenFiles(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // starts-with test.
        if (name.rfind(std::string(UserDefaults::kFileName) + ".broken-", 0) == 0)
            out.push_back(e.path().string());
    }
    // Directory order is unspecified. Sorting also puts a moved main file ahead of its own "-wal"
    // partner, because a path sorts before any longer path that begins with it; callers index the
    // result on that basis.
    std::sort(out.begin(), out.end());
    return out;
}

// Binary mode keeps the bytes exact for comparing whole database files. A file that cannot be
// opened reads as an empty string, so callers that need content check for it separately.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The inner scope closes the first store before the second opens, so the values checked have been
// through the file. The defaults passed to the getters differ from what was stored, so a lost key
// cannot pass by luck.
TEST(UserDefaultsTest, TypedValuesRoundTripThroughTheFile) {
    TempDir dir;
    // Quotes, a semicolon and a comment mark would break or change a statement that had the key
    // pasted into its text.
    const std::string awkwardKey = "it's \"LEVEL_1\"; DROP TABLE defaults; --";
    // The explicit length 3 keeps the zero byte and the "b" after it; built from the plain
    // literal, the string would end at "a".
    const std::string binaryText = std::string("a\0b", 3) + " \xed\x95\x9c";
    {
        auto store = UserDefaults::open(dir.path());
        ASSERT_TRUE(store->isPersistent());
        EXPECT_EQ(store->getFilePath(), dbPath(dir));
        EXPECT_TRUE(store->setIntegerForKey("min", INT_MIN));
        EXPECT_TRUE(store->setIntegerForKey("max", INT_MAX));
        EXPECT_TRUE(store->setIntegerForKey(awkwardKey, 17));
        EXPECT_TRUE(store->setBoolForKey("off", false));
        EXPECT_TRUE(store->setBoolForKey("on", true));
        // Compared for equality after the reopen, as is the double below, so neither type may lose
        // a bit on its way through the file.
        EXPECT_TRUE(store->setFloatForKey("f", 0.1f));
        EXPECT_TRUE(store->setDoubleForKey("d", 0.1));
        EXPECT_TRUE(store->setDoubleForKey("inf", -std::numeric_limits<double>::infinity()));
        EXPECT_TRUE(store->setStringForKey("s", binaryText));
        // An empty string is a stored value and not an absent key: after the reopen hasKey() is
        // true and the default "x" is not used.
        EXPECT_TRUE(store->setStringForKey("empty", ""));
    }
    auto store = UserDefaults::open(dir.path());
    EXPECT_EQ(store->getIntegerForKey("min", 5), INT_MIN);
    EXPECT_EQ(store->getIntegerForKey("max", 5), INT_MAX);
    EXPECT_EQ(store->getIntegerForKey(awkwardKey, 5), 17);
    EXPECT_FALSE(store->getBoolForKey("off", true));
    EXPECT_TRUE(store->getBoolForKey("on", false));
    EXPECT_EQ(store->getFloatForKey("f", 9.f), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("d", 9.0), 0.1);
    EXPECT_EQ(store->getDoubleForKey("inf", 9.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(store->getStringForKey("s", "x"), binaryText);
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getStringForKey("empty", "x"), "");
}

// Getters called without a default fall back to 0 and false. Reading a missing key must not fail,
// and the store here is brand new, so no key can be left from elsewhere.
TEST(UserDefaultsTest, MissingKeysGiveTheirDefaults) {
    TempDir dir;
    auto store = UserDefaults::open(dir.path());
    EXPECT_FALSE(store->hasKey("LEVEL_1"));
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", -3), -3);
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1"), 0);
    EXPECT_TRUE(store->getBoolForKey("VIBRATION", true));
    EXPECT_FALSE(store->getBoolForKey("VIBRATION"));
    EXPECT_EQ(store->getFloatForKey("x", 1.5f), 1.5f);
    EXPECT_EQ(store->getDoubleForKey("x", 2.5), 2.5);
    EXPECT_EQ(store->getStringForKey("x", "dflt"), "dflt");
}

// What a key stored with one type reads as through each getter (defaults: int -7,
// bool depends on the row, float/double 99, string "dflt").
struct CrossType {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::function<void(UserDefaults&)> set;
    int asInt;
    // Read together with the next field: equal values mean the stored value was converted, while
    // false here and true there mean the getter fell back to its default.
    bool asBoolWithDefaultFalse;
    bool asBoolWithDefaultTrue;
    // Serves the float getter as well, after a cast; a row that expects the default has 99 here,
    // which float holds exactly.
    double asDouble;
    const char* asString;
};
// GoogleTest finds this by argument type and prints the name in failure messages; without it a
// case would be shown as raw bytes.
void PrintTo(const CrossType& c, std::ostream* os) { *os << c.name; }

class CrossTypeTest : public ::testing::TestWithParam<CrossType> {};

// Reads from the same open store that was written, so this covers the getters' conversions and not
// the file format. A fresh directory per case means "k" has only the type the row gave it.
TEST_P(CrossTypeTest, ReadsConvertSensiblyOrGiveTheDefault) {
    const CrossType& c = GetParam();
    TempDir dir;
    auto store = UserDefaults::open(dir.path());
    c.set(*store);
    EXPECT_EQ(store->getIntegerForKey("k", -7), c.asInt);
    EXPECT_EQ(store->getBoolForKey("k", false), c.asBoolWithDefaultFalse);
    EXPECT_EQ(store->getBoolForKey("k", true), c.asBoolWithDefaultTrue);
    EXPECT_EQ(store->getDoubleForKey("k", 99.0), c.asDouble);
    EXPECT_EQ(store->getFloatForKey("k", 99.f), static_cast<float>(c.asDouble));
    EXPECT_EQ(store->getStringForKey("k", "dflt"), c.asString);
}

// Integers convert to bool (non-zero is true) and to double. Bools read as 1 or 0 but not as
// floating point, so "boolTrue" expects 99 from the double getter. Floating-point values give
// neither an int nor a bool, NaN reads as missing even through the double getter, and text is
// never parsed: "12" as an int gives -7.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossTypeTest,
    ::testing::Values(CrossType{"int5", [](UserDefaults& s) { s.setIntegerForKey("k", 5); }, 5,
                                true, true, 5.0, "dflt"},
                      CrossType{"int0", [](UserDefaults& s) { s.setIntegerForKey("k", 0); }, 0,
                                false, false, 0.0, "dflt"},
                      CrossType{"boolTrue", [](UserDefaults& s) { s.setBoolForKey("k", true); }, 1,
                                true, true, 99.0, "dflt"},
                      CrossType{"boolFalse", [](UserDefaults& s) { s.setBoolForKey("k", false); },
                                0, false, false, 99.0, "dflt"},
                      CrossType{"float", [](UserDefaults& s) { s.setFloatForKey("k", 2.5f); }, -7,
                                false, true, 2.5, "dflt"},
                      CrossType{"double", [](UserDefaults& s) { s.setDoubleForKey("k", -0.25); },
                                -7, false, true, -0.25, "dflt"},
                      CrossType{"nan",
                                [](UserDefaults& s) { s.setDoubleForKey("k", std::nan("")); }, -7,
                                false, true, 99.0, "dflt"},
                      CrossType{"numericString",
                                [](UserDefaults& s) { s.setStringForKey("k", "12"); }, -7, false,
                                true, 99.0, "12"},
                      CrossType{"intThenString",
                                [](UserDefaults& s) {
                                    s.setIntegerForKey("k", 3);
                                    // A later set replaces the type along with the value. If the
                                    // old type lingered, the int getter could still find 3 where
                                    // the row expects -7.
                                    s.setStringForKey("k", "now text");
                                },
                                -7, false, true, 99.0, "now text"}),
    [](const auto& param) { return std::string(param.param.name); });

// Follows the observer from installation to removal: it hears the five sets in order as key and
// text, but neither of the deletes, nor the set made after it was taken off.
TEST(UserDefaultsTest, DeleteAndTheWriteObserver) {
    TempDir dir;
    auto store = UserDefaults::open(dir.path());
    std::vector<std::string> seen;
    store->setWriteObserver(
        [&](const std::string& k, const std::string& v) { seen.push_back(k + "=" + v); });
    store->setIntegerForKey("BEST_CH_0", 120);
    store->setBoolForKey("VIBRATION", false);
    // The observer's text for this is "0.1", the short form, and not the longer digits of the
    // float widened to double.
    store->setFloatForKey("f", 0.1f);
    store->setDoubleForKey("d", 0.5);
    store->setStringForKey("s", "hi");
    EXPECT_TRUE(store->deleteValueForKey("BEST_CH_0"));
    // Deleting a key that does not exist counts as success, since the key is absent afterwards
    // either way.
    EXPECT_TRUE(store->deleteValueForKey("never there"));
    store->setWriteObserver(nullptr);
    store->setIntegerForKey("quiet", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"BEST_CH_0=120", "VIBRATION=false", "f=0.1", "d=0.5",
                                              "s=hi"}));
    EXPECT_FALSE(store->hasKey("BEST_CH_0"));
    EXPECT_EQ(store->getIntegerForKey("BEST_CH_0", 4), 4);
    // Opened while the first store is still open, so the delete and the quiet set must have
    // reached the file without waiting for a close.
    auto again = UserDefaults::open(dir.path());
    EXPECT_FALSE(again->hasKey("BEST_CH_0"));
    EXPECT_TRUE(again->hasKey("quiet"));
}

// A child writes keys as fast as it can and reports each one after its set returned; it is
// killed without warning. Every reported key must be in the file afterwards, untouched.
TEST(UserDefaultsTest, EverySetThatReturnedSurvivesAKill) {
    TempDir dir;
    int round = 0;
    // Different running times let the kill land at different points. The rounds share one
    // directory, so rounds two and three also write to a store whose last writer was killed.
    for (int runMillis : {1, 15, 60}) {
        ++round;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The parent has no store open here, because the one from the previous round ended with
        // the loop body. SQLite connections must not be carried across a fork, so the child opens
        // its own.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            auto store = UserDefaults::open(dir.path());
            for (int i = 0; i < 10'000'000; ++i) {
                const std::string key = "r" + std::to_string(round) + "_" + std::to_string(i);
                // Even indexes store integers and odd ones text, so both kinds are covered. In
                // round 2, index 4 stores 4 * 7 + 2 = 30; the parent recomputes the same number
                // when it checks.
                const bool ok = i % 2 == 0 ? store->setIntegerForKey(key, i * 7 + round)
                                           : store->setStringForKey(key, std::to_string(i));
                // The index goes into the pipe only after the set has returned, which is what
                // makes it a promise the file must keep. Leaving by _exit() keeps the child from
                // running the test program's own shutdown.
                if (!ok || ::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                    ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        int first = -1;
        // Blocks until one set has been reported, so the kill cannot come before there is
        // something to check. With the parent's write end closed, a child that dies early gives
        // end of file here and not an endless wait.
        ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        std::this_thread::sleep_for(std::chrono::milliseconds(runMillis));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // An ordinary exit means that a set or a pipe write failed, or that the loop ran out
        // before the kill; the round would then prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: status " << status;
        int last = first;
        // Reports still in the pipe outlive the child, so they are read after its death. The loop
        // stops at end of file, and last is then the highest index reported.
        for (int i = 0; ::read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i);) last = i;
        ::close(fds[0]);

        testing::internal::CaptureStderr();
        auto store = UserDefaults::open(dir.path());
        // Recovery after a kill is routine, so reopening must say nothing.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(store->isPersistent());
        int missing = 0;
        // The pipe keeps order, so a report of last means that 0 up to last had all been set. A
        // key beyond last may or may not be there and is not checked.
        for (int i = 0; i <= last; ++i) {
            const std::string key = "r" + std::to_string(round) + "_" + std::to_string(i);
            const bool ok = i % 2 == 0 ? store->getIntegerForKey(key, -1) == i * 7 + round
                                       : store->getStringForKey(key) == std::to_string(i);
            // Names only the first three lost keys to keep a bad run readable; the total is still
            // counted for the check below.
            if (!ok && ++missing <= 3) ADD_FAILURE() << key << " was set but is lost";
        }
        EXPECT_EQ(missing, 0) << "round " << round << ", " << last + 1 << " sets reported";
    }
    EXPECT_TRUE(brokenFiles(dir).empty());
}

// Each case leaves something unusable where the store's file goes.
struct Damage {
    const char* name;
    // Runs on an empty directory, before the store under test is opened.
    std::function<void(const TempDir&)> make;
    bool rowsMayRead = false;  // some rows of the damaged store can still be read
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

// The store closes on return, leaving the rows in the main file where a test can damage them.
// Values are 300 copies of a letter that repeats every 26 keys, so key27 holds "b" like key1, and
// 400 keys make about 120000 bytes of text.
void writeRealStore(const TempDir& dir, int keys) {
    auto store = UserDefaults::open(dir.path());
    for (int i = 0; i < keys; ++i)
        store->setStringForKey("key" + std::to_string(i), std::string(300, 'a' + i % 26));
}

void overwrite(const std::string& path, std::streamoff at, const std::string& bytes) {
    // Opening for both reading and writing leaves the rest of the file in place; opening for
    // output alone would empty it first.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {};

// Opens a damaged store twice. The first open must move the damage aside, report it in one line
// and give a working store; the second must find that new store sound and stay quiet.
TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    GetParam().make(dir);
    // Taken before the open, since the open moves the file away. The directory case has no bytes
    // to compare.
    const bool wasFile = fs::is_regular_file(dbPath(dir));
    const std::string original = wasFile ? readFile(dbPath(dir)) : "";

    testing::internal::CaptureStderr();
    {
        auto store = UserDefaults::open(dir.path());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(err), 1u) << err;
        EXPECT_NE(err.find(dbPath(dir)), std::string::npos) << err;
        ASSERT_TRUE(store->isPersistent());
        if (!GetParam().rowsMayRead) {
            // Checked only where nothing can be salvaged; the truncated and corrupted stores may
            // still yield key1.
            EXPECT_FALSE(store->hasKey("key1"));
        }
        // The "text" case has LEVEL_1=3 in its file, and that must not be picked up as a setting.
        EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 11), 11);
        EXPECT_TRUE(store->setIntegerForKey("LEVEL_1", 4));
    }
    const auto broken = brokenFiles(dir);
    // Stops the test if this fails, because broken[0] is used next.
    ASSERT_EQ(broken.size(), 1u);
    if (wasFile) {
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole database files.
        EXPECT_TRUE(readFile(broken[0]) == original) << "moved aside, not rewritten";
    }

    testing::internal::CaptureStderr();
    auto store = UserDefaults::open(dir.path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 11), 4);
    // Still one: the second open has moved nothing more aside.
    EXPECT_EQ(brokenFiles(dir).size(), 1u);
}

// Covers files that are not databases, real stores with damage, sound databases that belong to
// something else, and a directory in the file's place. The directory is given a child, so it is
// not empty and cannot be removed by a plain rmdir.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStoreTest,
    ::testing::Values(
        Damage{"garbage",
               [](const TempDir& d) {
                   std::string junk;
                   // Steps through the values 0 to 250 in a scattered but repeatable order,
                   // starting 0, 131, 11, so a failure can be reproduced.
                   for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 131) % 251);
                   d.write(UserDefaults::kFileName, junk);
               }},
        Damage{"text", [](const TempDir& d) { d.write(UserDefaults::kFileName, "LEVEL_1=3\n"); }},
        Damage{"truncated",
               [](const TempDir& d) {
                   writeRealStore(d, 400);
                   const auto size = fs::file_size(dbPath(d));
                   // Makes sure the file spans many pages, so that cutting it in half really loses
                   // some of them.
                   ASSERT_GT(size, 40000u);
                   fs::resize_file(dbPath(d), size / 2);
               },
               true},
        Damage{"corruptPage",
               [](const TempDir& d) {
                   writeRealStore(d, 400);
                   // Starts at byte 12296, eight bytes into the fourth page of 4096, and ends
                   // inside that page. The first page with SQLite's file header stays intact, so
                   // the file still looks like a database when opened.
                   overwrite(dbPath(d), 3 * 4096 + 8, std::string(2000, '\x5a'));
               },
               true},
        Damage{"foreignTable",
               [](const TempDir& d) {
                   // Another program's database with a table of the same name.
                   sqlite3* db = nullptr;
                   // The file is a valid database and the table name matches, but its columns are
                   // not the store's, so the name alone must not be enough to accept it.
                   ASSERT_EQ(sqlite3_open(dbPath(d).c_str(), &db), SQLITE_OK);
                   EXPECT_EQ(
                       sqlite3_exec(db, "CREATE TABLE defaults (a, b)", nullptr, nullptr, nullptr),
                       SQLITE_OK);
                   sqlite3_close(db);
               }},
        Damage{"anotherProgramsDatabase",
               [](const TempDir& d) {
                   sqlite3* db = nullptr;
                   ASSERT_EQ(sqlite3_open(dbPath(d).c_str(), &db), SQLITE_OK);
                   // A valid database with no "defaults" table at all. It must be moved aside
                   // unchanged, not given a new table among the other program's data.
                   EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE scores (name, points)", nullptr,
                                          nullptr, nullptr),
                             SQLITE_OK);
                   sqlite3_close(db);
               }},
        Damage{"directory",
               [](const TempDir& d) { fs::create_directories(dbPath(d) + "/inside"); }}),
    [](const auto& param) { return std::string(param.param.name); });

// Another process writing the store: it holds the write lock until it is let go, then
// commits a key of its own.
class ForeignWriter {
  public:
    // The table must already exist, so a store has to have been opened on this path first. BEGIN
    // IMMEDIATE takes the write lock at once. ON CONFLICT lets writers follow one another on the
    // same file, where OTHER is already present from the second one on.
    explicit ForeignWriter(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_,
                     "BEGIN IMMEDIATE; INSERT INTO defaults (key, type, value) VALUES "
                     "('OTHER', 'int', 5) ON CONFLICT (key) DO UPDATE SET value = 5",
                     nullptr, nullptr, nullptr);
    }
    // The commit both publishes OTHER and frees the lock, so the end of this object's life is the
    // moment the store can write again.
    ~ForeignWriter() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would commit and close the same connection a second time.
    ForeignWriter(const ForeignWriter&) = delete;
    ForeignWriter& operator=(const ForeignWriter&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

// Each case keeps a sound store from being written while the returned object lives; null when
// the case cannot be made here (chmod stops nothing for root).
struct Refusal {
    const char* name;
    // A shared_ptr<void> remembers how to destroy the object it was made from, so faults and lock
    // holders of unrelated types fit one signature.
    std::function<std::shared_ptr<void>(const TempDir&)> block;
    // True only for the case whose blocker commits the key OTHER on its way out.
    bool lockedKeyArrives;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

std::shared_ptr<void> chmodWhileAlive(const std::string& path, fs::perms perms) {
    const fs::perms before = fs::status(path).permissions();
    fs::permissions(path, perms);
    // Asks the system whether writing is really barred, since root passes this check whatever the
    // mode says; the old permissions are then put back at once.
    if (::access(path.c_str(), W_OK) == 0) {
        fs::permissions(path, before);
        return nullptr;
    }
    return std::shared_ptr<void>(nullptr, [path, before](void*) { fs::permissions(path, before); });
}

class RefusedStoreTest : public ::testing::TestWithParam<Refusal> {};

// Fills a store, blocks it, changes it while blocked, lifts the block and reads the result back.
// The three starting keys cover a value to be changed, one left alone and one to be deleted.
TEST_P(RefusedStoreTest, KeepsTheFileRunsOnWhatItHoldsAndWritesOnceItCan) {
    TempDir dir;
    {
        auto store = UserDefaults::open(dir.path());
        store->setIntegerForKey("LEVEL_1", 7);
        store->setStringForKey("NAME", "ann");
        store->setBoolForKey("GONE", true);
    }
    // The store is closed by now and nothing blocks it yet, so this is the undisturbed content to
    // compare with later.
    const std::string before = readFile(dbPath(dir));
    std::shared_ptr<void> block = GetParam().block(dir);
    if (!block) GTEST_SKIP() << "this user can write whatever the file's mode says";

    testing::internal::CaptureStderr();
    auto store = UserDefaults::open(dir.path());
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 0), 7) << "the values it could read";
    EXPECT_EQ(store->getStringForKey("NAME"), "ann");
    // A set succeeds from the caller's view although the file cannot take it: the new value is
    // held in memory, and the reads below already see it.
    EXPECT_TRUE(store->setIntegerForKey("LEVEL_1", 8));
    EXPECT_TRUE(store->setIntegerForKey("CHAPTER", 2));
    EXPECT_TRUE(store->deleteValueForKey("GONE"));
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 0), 8);
    EXPECT_FALSE(store->hasKey("GONE"));
    EXPECT_FALSE(store->flushPending());
    // The two sets and the delete are all waiting. The delete has to be remembered as well, or
    // GONE would come back from the file.
    EXPECT_EQ(store->pendingCount(), 3u);
    const std::string err = testing::internal::GetCapturedStderr();
    // One line covers the refused open, the three changes and the failed flush together.
    EXPECT_EQ(lineCount(err), 1u) << err;
    EXPECT_NE(err.find(dbPath(dir)), std::string::npos) << err;
    EXPECT_FALSE(store->isPersistent());
    // The path is still reported although the store is not persistent at the moment, unlike a
    // store that never had a file, whose path is empty.
    EXPECT_EQ(store->getFilePath(), dbPath(dir));
    EXPECT_TRUE(brokenFiles(dir).empty()) << "a sound file is never moved aside";
    EXPECT_TRUE(readFile(dbPath(dir)) == before) << "nor written over";

    // Lifts the block; where that was a foreign writer, this also commits its key.
    block.reset();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store->flushPending());
    // This one line tells that writing works again.
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1u);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->pendingCount(), 0u);
    EXPECT_TRUE(store->setIntegerForKey("LEVEL_2", 1));
    // Closed before the reopen, so what follows is read from the file alone.
    store.reset();

    auto again = UserDefaults::open(dir.path());
    EXPECT_TRUE(again->isPersistent());
    EXPECT_EQ(again->getIntegerForKey("LEVEL_1", 0), 8);
    EXPECT_EQ(again->getIntegerForKey("CHAPTER", 0), 2);
    EXPECT_EQ(again->getIntegerForKey("LEVEL_2", 0), 1);
    EXPECT_EQ(again->getStringForKey("NAME"), "ann");
    EXPECT_FALSE(again->hasKey("GONE"));
    if (GetParam().lockedKeyArrives) {
        // Catching up must apply the single waiting changes and not write back the whole set of
        // values read earlier, which did not include OTHER.
        EXPECT_EQ(again->getIntegerForKey("OTHER", 0), 5) << "the other writer keeps its key";
    }
}

// The first two cases use SqliteFaults to make SQLite's writes fail; the lock case uses a second
// connection to the same file.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStoreTest,
    ::testing::Values(
        Refusal{"fullDisk",
                [](const TempDir&) {
                    return std::make_shared<SqliteFaults>(SqliteFaults::Fault::FullDisk);
                },
                false},
        Refusal{"readOnlyFile",
                [](const TempDir&) {
                    return std::make_shared<SqliteFaults>(SqliteFaults::Fault::ReadOnlyFile);
                },
                false},
        Refusal{"lockedByAnotherProcess",
                [](const TempDir& d) { return std::make_shared<ForeignWriter>(dbPath(d)); }, true},
        Refusal{"mode0444",
                [](const TempDir& d) {
                    return chmodWhileAlive(dbPath(d), fs::perms::owner_read |
                                                          fs::perms::group_read |
                                                          fs::perms::others_read);
                },
                false},
        Refusal{"readOnlyDirectory",
                [](const TempDir& d) {
                    return chmodWhileAlive(d.path(), fs::perms::owner_read | fs::perms::owner_exec);
                },
                false}),
    [](const auto& param) { return std::string(param.param.name); });

// A store opened before another process took the lock: its sets wait in memory without
// stalling, and a clean close writes them once the lock is gone.
TEST(UserDefaultsTest, ALockTakenMidRunHoldsUpNoSetAndTheCloseWritesThem) {
    TempDir dir;
    auto store = UserDefaults::open(dir.path());
    ASSERT_TRUE(store->setIntegerForKey("LEVEL_1", 1));
    testing::internal::CaptureStderr();
    auto writer = std::make_unique<ForeignWriter>(dbPath(dir));
    // All four sets return true while the lock is held, and the last value is the one that counts.
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(store->setIntegerForKey("LEVEL_1", i));
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 0), 5);
    // Must come before the store is closed: the close is the last chance to write, and it needs
    // the lock to be free.
    writer.reset();
    store.reset();
    // Four refused sets make one line, and catching up on close makes the other.
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 2u) << "refused, caught up";
    auto again = UserDefaults::open(dir.path());
    EXPECT_EQ(again->getIntegerForKey("LEVEL_1", 0), 5);
    EXPECT_EQ(again->getIntegerForKey("OTHER", 0), 5);
}

// ----- faults that must never take progress back -----

// Two processes raise the same keys at once, each to its own height, every raise a
// read-compare-write: whatever the interleaving (and the sets a lock held up in memory),
// the store ends at the greater of the two.
TEST(StoreFaultTest, TwoProcessesRaisingAtOnceEndAtTheGreater) {
    TempDir dir;
    // The temporary store is closed at the end of this statement, so no connection is open when
    // the process forks.
    UserDefaults::open(dir.path())->setIntegerForKey("LEVEL_1", 9);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(2);  // its lines on the lock are not the test's output
        auto store = UserDefaults::open(dir.path());
        // The child climbs to 600 and the parent only to 150, so a late write from the parent
        // based on an old read would show as a lower final level.
        for (int level = 10; level <= 600; ++level) {
            store->raiseIntegerForKey("LEVEL_1", level);
            store->raiseIntegerForKey("BEST_CH_0", level);
        }
        // _exit() runs no destructors, so the store is closed by hand; raises that a lock held up
        // in memory are written at that point.
        store.reset();
        ::_exit(0);
    }
    testing::internal::CaptureStderr();
    {
        // The scope closes the parent's store before the final check, for the same reason.
        auto store = UserDefaults::open(dir.path());
        for (int level = 10; level <= 150; ++level) {
            EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_1", level));
            EXPECT_TRUE(store->raiseIntegerForKey("BEST_CH_0", level));
        }
    }
    // Thrown away, since how often the two processes meet at the lock depends on timing.
    testing::internal::GetCapturedStderr();
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The result is read only after the child has ended normally, when both writers have finished.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    auto store = UserDefaults::open(dir.path());
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 0), 600);
    EXPECT_EQ(store->getIntegerForKey("BEST_CH_0", 0), 600);
}

// A raise writes only a greater or equal value; a plain set still writes what it is given,
// and the observer hears only of what was written.
TEST(StoreFaultTest, ARaiseNeverLowersAndAPlainSetStillDoes) {
    TempDir dir;
    auto store = UserDefaults::open(dir.path());
    std::vector<std::string> heard;
    store->setWriteObserver(
        [&heard](const std::string& k, const std::string& v) { heard.push_back(k + " " + v); });
    EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_1", 60));
    // Returns true though 15 is below 60 and nothing is written: the key already holds at least
    // what was asked for.
    EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_1", 15));
    // An equal value is written again, which is why the observer hears "LEVEL_1 60" twice.
    EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_1", 60));
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 0), 60);
    EXPECT_TRUE(store->setIntegerForKey("LEVEL_1", 0));
    EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_1", -3));
    // The default of 9 tells a stored 0 from a missing key.
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 9), 0);
    // A value that does not read as an integer is no height to keep.
    EXPECT_TRUE(store->setStringForKey("BEST_CH_1", "99"));
    // Text "99" does not read as an integer, so the raise has nothing to compare with and 4
    // replaces it.
    EXPECT_TRUE(store->raiseIntegerForKey("BEST_CH_1", 4));
    EXPECT_EQ(store->getIntegerForKey("BEST_CH_1", 0), 4);
    // Seven calls give five entries; the raises to 15 and to -3 wrote nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"LEVEL_1 60", "LEVEL_1 60", "LEVEL_1 0",
                                               "BEST_CH_1 99", "BEST_CH_1 4"}));
}

// Another process keeps the store in exclusive locking mode with a newer level in its
// write-ahead log: the store reads nothing stale from the main file alone, and once the lock
// goes, what it raised meanwhile is merged with the newer level, not written over it.
TEST(StoreFaultTest, ALockHeldWithANewerLogIsNeitherReadStaleNorWrittenOver) {
    TempDir dir;
    {
        auto store = UserDefaults::open(dir.path());
        store->setIntegerForKey("LEVEL_1", 10);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath(dir).c_str(), &holder), SQLITE_OK);
    // The exclusive mode is set before the update so that the connection keeps its lock after the
    // statement ends. In WAL mode the new level 50 goes to the log, while the main file still says
    // 10.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; "
                           "UPDATE defaults SET value = 50 WHERE key = 'LEVEL_1'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_GT(fs::file_size(dbPath(dir) + "-wal"), 0u) << "the newer level sits in the log";

    testing::internal::CaptureStderr();
    auto store = UserDefaults::open(dir.path());
    // Rules out the stale 10 without fixing what a store that cannot read its file should give
    // instead.
    EXPECT_NE(store->getIntegerForKey("LEVEL_1", 0), 10) << "the main file alone is stale";
    // 45 lies between the two levels. Compared with the 10 in the main file it would win, so only
    // a merge with the log's 50 gives the right end result.
    EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_1", 45));
    EXPECT_TRUE(store->setBoolForKey("ENABLE_BGM", false));
    EXPECT_FALSE(store->flushPending());
    // Closing the connection is what ends its exclusive lock; the flush after it can then reach
    // the file.
    sqlite3_close(holder);
    EXPECT_TRUE(store->flushPending());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(err), 2u) << err;
    // The open store takes over the merged level as well, so its memory does not go on saying 45.
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 0), 50);
    store.reset();
    auto again = UserDefaults::open(dir.path());
    EXPECT_EQ(again->getIntegerForKey("LEVEL_1", 0), 50);
    EXPECT_FALSE(again->getBoolForKey("ENABLE_BGM", true));
}

// A raise held up in memory that is greater than the file's own is written when caught up;
// a plain set made after it wins as a set.
TEST(StoreFaultTest, CaughtUpRaisesKeepTheGreaterAndPlainSetsTheirValue) {
    TempDir dir;
    auto store = UserDefaults::open(dir.path());
    ASSERT_TRUE(store->setIntegerForKey("LEVEL_1", 5));
    ASSERT_TRUE(store->setIntegerForKey("LEVEL_2", 5));
    testing::internal::CaptureStderr();
    {
        // Lives until the closing brace, so the three calls in this block all meet the lock.
        ForeignWriter writer(dbPath(dir));
        EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_1", 30));
        EXPECT_TRUE(store->raiseIntegerForKey("LEVEL_2", 30));
        // If the waiting raise outlived this set, catching up would compare 30 with the file's 5
        // and undo the reset.
        EXPECT_TRUE(store->setIntegerForKey("LEVEL_2", 0));  // the reset, after the raise
    }
    EXPECT_TRUE(store->flushPending());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 0), 30);
    // The default 9 shows that the 0 was really stored.
    EXPECT_EQ(store->getIntegerForKey("LEVEL_2", 9), 0);
}

// A disk that refuses and takes writes by turns is told of once, and once when writing works
// again, however often it turns.
TEST(StoreFaultTest, AFileRefusingByTurnsIsToldOfOnceEachWay) {
    TempDir dir;
    auto store = UserDefaults::open(dir.path());
    testing::internal::CaptureStderr();
    // Five turns of refusal and recovery would make ten lines if each were reported; only two are
    // expected.
    for (int turn = 1; turn <= 5; ++turn) {
        {
            ForeignWriter writer(dbPath(dir));
            EXPECT_TRUE(store->setIntegerForKey("LEVEL_1", turn));
        }
        EXPECT_TRUE(store->flushPending());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(err), 2u) << err;
    // The value of the last turn, so staying quiet about later refusals has not meant losing their
    // writes.
    EXPECT_EQ(UserDefaults::open(dir.path())->getIntegerForKey("LEVEL_1", 0), 5);
}

// Damage to the key's index alone: every row still reads by a plain scan, and all of them go
// into the fresh store, with one line that says how many.
TEST(StoreFaultTest, DamageToTheIndexKeepsEveryRowThatStillReads) {
    // Finds the index's root page through SQLite's own schema table, overwrites just that page and
    // expects the rows to be recovered without the index.
    TempDir dir;
    writeRealStore(dir, 400);
    int indexPage = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath(dir).c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // Looks the index up by its table, so the test does not depend on the index's name.
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT rootpage FROM sqlite_schema WHERE type = 'index' "
                                     "AND tbl_name = 'defaults'",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        indexPage = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Page 1 holds the file header and the schema table, and must not be the one overwritten; 0
    // would mean that no page was found.
    ASSERT_GT(indexPage, 1);
    // Pages are numbered from 1, so page n starts at (n - 1) * 4096; page 3, for example, starts
    // at byte 8192. Exactly one page is replaced.
    overwrite(dbPath(dir), static_cast<std::streamoff>(indexPage - 1) * 4096,
              std::string(4096, '\x5a'));

    testing::internal::CaptureStderr();
    auto store = UserDefaults::open(dir.path());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(err), 1u) << err;
    // The count in the message must match the rows written, so a partial rescue cannot pass as a
    // full one.
    EXPECT_NE(err.find("400 settings"), std::string::npos) << err;
    EXPECT_EQ(brokenFiles(dir).size(), 1u);
    ASSERT_TRUE(store->isPersistent());
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(store->getStringForKey("key" + std::to_string(i)),
                  std::string(300, static_cast<char>('a' + i % 26)))
            << i;
    }
    store.reset();
    testing::internal::CaptureStderr();
    // 399 % 26 is 9, and the tenth letter is "j".
    EXPECT_EQ(UserDefaults::open(dir.path())->getStringForKey("key399"), std::string(300, 'j'));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the new store is sound";
}

// The log of a store that was never closed holds committed sets; when the main file is
// unusable, the log goes aside with it and nothing of it reaches the new store.
TEST(UserDefaultsTest, TheLogOfABrokenFileGoesAsideWithIt) {
    TempDir live;
    TempDir dir;
    // Kept open for the whole test, because a clean close would fold the log into the main file.
    auto writer = UserDefaults::open(live.path());
    ASSERT_TRUE(writer->setIntegerForKey("LEVEL_1", 9));
    const std::string wal = readFile(dbPath(live) + "-wal");
    ASSERT_FALSE(wal.empty()) << "expected the set to sit in the log";
    // Puts the live store's log beside a main path that is about to become a directory, so the log
    // is sound while the thing it belongs to is not.
    dir.write(std::string(UserDefaults::kFileName) + "-wal", wal);
    fs::create_directories(dbPath(dir));

    testing::internal::CaptureStderr();
    auto store = UserDefaults::open(dir.path());
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1u);
    ASSERT_TRUE(store->isPersistent());
    EXPECT_FALSE(store->hasKey("LEVEL_1"));
    const auto broken = brokenFiles(dir);
    // The directory and its log. Sorting puts the directory first, since the log's path is the
    // same with "-wal" added.
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_TRUE(fs::is_directory(broken[0]));
    // Sharing one broken name keeps the pair recognisable as belonging together.
    EXPECT_EQ(broken[1], broken[0] + "-wal");
    EXPECT_TRUE(readFile(broken[1]) == wal);
}

// SQLite itself takes a zero-length file for an empty database, so the store uses it in place,
// with no message and nothing moved aside.
TEST(UserDefaultsTest, AnEmptyFileIsAnEmptyStoreNotADamagedOne) {
    TempDir dir;
    dir.write(UserDefaults::kFileName, "");
    testing::internal::CaptureStderr();
    auto store = UserDefaults::open(dir.path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(store->setBoolForKey("b", true));
    EXPECT_TRUE(brokenFiles(dir).empty());
}

TEST(UserDefaultsTest, RunsInMemoryWhenNoFileCanBeMade) {
    TempDir dir;
    const std::string notADir = dir.write("plain_file", "x");
    testing::internal::CaptureStderr();
    // The parent of "data" is a regular file, so the directory cannot be created, not even by
    // root.
    auto store = UserDefaults::open(notADir + "/data");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(err), 1u) << err;
    EXPECT_FALSE(store->isPersistent());
    // With no file behind the store there is no path to give, yet sets below succeed and read back
    // for as long as it lives.
    EXPECT_EQ(store->getFilePath(), "");
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 2), 2);
    EXPECT_TRUE(store->setIntegerForKey("LEVEL_1", 8));
    EXPECT_EQ(store->getIntegerForKey("LEVEL_1", 2), 8);
    EXPECT_EQ(readFile(notADir), "x");
}

// Changing the directory must redirect the existing shared object and not make a second one, so
// pointers that callers already hold stay good while the values come from the new place.
TEST(UserDefaultsTest, TheSharedStoreOpensInTheChosenDirectory) {
    TempDir first;
    TempDir second;
    UserDefaults::setDataDirectory(first.path());
    UserDefaults* shared = UserDefaults::getInstance();
    EXPECT_EQ(shared, UserDefaults::getInstance());
    EXPECT_EQ(shared->getFilePath(), dbPath(first));
    shared->setIntegerForKey("CHAPTER", 2);

    UserDefaults::setDataDirectory(second.path());
    EXPECT_EQ(UserDefaults::getInstance(), shared);
    EXPECT_EQ(shared->getFilePath(), dbPath(second));
    // CHAPTER was written in the first directory, so here the default comes back; a 2 would mean
    // that old values had leaked across.
    EXPECT_EQ(shared->getIntegerForKey("CHAPTER", 1), 1);
    // Opening the first directory separately shows that the earlier set had reached its file.
    EXPECT_EQ(UserDefaults::open(first.path())->getIntegerForKey("CHAPTER", 1), 2);
}

// Checks the order of choice and that the chosen directory is created. The application name from
// the config becomes the last part of the path.
TEST(DataDirectoryTest, FollowsXdgDataHomeThenHome) {
    ScopedAppConfig config({"lattice-leap", ""});
    TempDir dir;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv() may invalidate the text that getenv() returned; the old pointers
    // serve afterwards only to tell whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(engine::defaultDataDirectory(), dir / "xdg/lattice-leap");
    EXPECT_TRUE(fs::is_directory(dir / "xdg/lattice-leap"));

    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // The XDG rules call for absolute paths, so a relative value is passed over and HOME decides,
    // just as when the variable is unset below.
    EXPECT_EQ(engine::defaultDataDirectory(), dir / "home/.local/share/lattice-leap");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::defaultDataDirectory(), dir / "home/.local/share/lattice-leap");
    EXPECT_TRUE(fs::is_directory(dir / "home/.local/share/lattice-leap"));

    // The environment belongs to the whole process, so later tests would see any change left here.
    // A variable that was unset is removed again, which is not the same as leaving it empty.
    if (oldXdg) {
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    if (oldHome) {
        ::setenv("HOME", savedHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

}  // namespace
