#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/game_services_substitute.h"
#include "services_fixture.h"
#include "tests/support/sqlite_faults.h"

namespace {

namespace fs = std::filesystem;
using desktop::LeaderboardStore;

// Every test gets its paths from `dataDir_`, so a store opened on that directory and a helper that
// inspects it look at the same file.
class LeaderboardStoreTest : public ServicesFixture {
  protected:
    std::string file() const { return dataDir_ + "/" + LeaderboardStore::kFileName; }
    /// Names in the data directory that start with "leaderboards.sqlite.broken-".
    std::vector<std::string> setAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dataDir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("leaderboards.sqlite.broken-", 0) == 0) names.push_back(name);
        }
        return names;
    }
    // Reduces entries to player and score, and checks the ranks on the way: index 0 must have rank
    // 1, index 1 rank 2, without gaps even where scores are equal.
    static std::vector<std::pair<std::string, long>> table(
        const std::vector<plugins::LeaderboardEntry>& entries) {
        std::vector<std::pair<std::string, long>> out;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].rank, static_cast<int>(i) + 1);
            out.emplace_back(entries[i].player, entries[i].score);
        }
        return out;
    }
};

using Board = std::vector<std::pair<std::string, long>>;

TEST_F(LeaderboardStoreTest, BestScoresAndHistorySurviveReopening) {
    {
        // The block ends the first store's life, so its file is closed before the second store
        // opens it.
        LeaderboardStore store(dataDir_);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.submitScore("leaderboard_basic", "ann", 12));
        EXPECT_TRUE(store.submitScore("leaderboard_basic", "bob", 30));
        // The result tells whether the score is a new best, not whether it was stored: this 7
        // returns false and still appears in the history below.
        EXPECT_FALSE(store.submitScore("leaderboard_basic", "ann", 7));
        EXPECT_TRUE(store.submitScore("leaderboard_infinite", "ann", 3));
    }
    LeaderboardStore again(dataDir_);
    EXPECT_EQ(again.bestScore("leaderboard_basic", "ann"), 12);
    EXPECT_EQ(again.bestScore("leaderboard_basic", "bob"), 30);
    EXPECT_EQ(again.bestScore("leaderboard_infinite", "ann"), 3);
    // A player without a score gives an empty optional, which keeps "never played" apart from a
    // score of 0.
    EXPECT_FALSE(again.bestScore("leaderboard_infinite", "bob").has_value());
    EXPECT_EQ(again.history("leaderboard_basic", "ann"), (std::vector<long>{12, 7}));
    EXPECT_EQ(table(again.topScores("leaderboard_basic", 10)), (Board{{"bob", 30}, {"ann", 12}}));
    EXPECT_EQ(again.leaderboards(),
              (std::vector<std::string>{"leaderboard_basic", "leaderboard_infinite"}));
}

TEST_F(LeaderboardStoreTest, TheBestOnlyRisesAndAnEqualScoreIsNoNewBest) {
    LeaderboardStore store(dataDir_);
    struct Step {
        long score;
        bool newBest;
        long best;
    };
    // The steps share one store, so each best builds on the one before: 5 sets it, the second 5
    // and the 4 leave it, 6 raises it, and 0 and -3 change nothing.
    for (const Step& s : {Step{5, true, 5}, Step{5, false, 5}, Step{4, false, 5}, Step{6, true, 6},
                          Step{0, false, 6}, Step{-3, false, 6}}) {
        EXPECT_EQ(store.submitScore("b", "p", s.score), s.newBest) << s.score;
        EXPECT_EQ(store.bestScore("b", "p"), s.best) << s.score;
    }
    // The first score of a player is a best even when negative.
    EXPECT_TRUE(store.submitScore("b", "q", -3));
}

TEST_F(LeaderboardStoreTest, HistoryKeepsTheLastSubmissionsPerBoardAndPlayer) {
    LeaderboardStore store(dataDir_);
    // Five more than the limit are submitted, with the scores 1, 2, 3 and so on. The oldest five,
    // 1 to 5, drop out, so the history starts with 6 and ends with `total`.
    const int total = LeaderboardStore::kHistoryLimit + 5;
    for (int i = 1; i <= total; ++i) store.submitScore("b", "p", i);
    // Another player on the same board and the same player on another board each have a history of
    // their own; they neither push out entries of "p" nor appear among them.
    store.submitScore("b", "other", 100);
    store.submitScore("c", "p", 200);
    const std::vector<long> kept = store.history("b", "p");
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(LeaderboardStore::kHistoryLimit));
    EXPECT_EQ(kept.front(), 6);
    EXPECT_EQ(kept.back(), total);
    EXPECT_EQ(store.history("b", "other"), (std::vector<long>{100}));
    EXPECT_EQ(store.history("c", "p"), (std::vector<long>{200}));
}

TEST_F(LeaderboardStoreTest, TopScoresAreHighestFirstEarliestFirstAmongEqualsAndLimited) {
    LeaderboardStore store(dataDir_);
    store.submitScore("b", "first", 10);
    store.submitScore("b", "low", 2);
    // This equals the score of "first" but was submitted later, so it ranks behind it. The order
    // of submission decides between equals.
    store.submitScore("b", "second", 10);
    store.submitScore("b", "high", 50);
    store.submitScore("elsewhere", "other", 99);
    EXPECT_EQ(table(store.topScores("b", 10)),
              (Board{{"high", 50}, {"first", 10}, {"second", 10}, {"low", 2}}));
    EXPECT_EQ(table(store.topScores("b", 2)), (Board{{"high", 50}, {"first", 10}}));
    EXPECT_TRUE(store.topScores("b", 0).empty());
    // SQLite reads a negative LIMIT as no limit at all, so a count passed straight into the query
    // would return the whole board here.
    EXPECT_TRUE(store.topScores("b", -1).empty());
    EXPECT_TRUE(store.topScores("nobody", 5).empty());
}

TEST_F(LeaderboardStoreTest, NamesAreStoredAsTheyAreNeverAsSql) {
    LeaderboardStore store(dataDir_);
    // Pasted into a statement, this name would close the string literal and run a DROP TABLE.
    // Bound as a value it is just an odd board name.
    const std::string board = "x'); DROP TABLE best_scores; --";
    // The name mixes both kinds of quotes, a three-byte UTF-8 character, a backslash and a percent
    // sign, each of which could be changed by escaping or pattern matching.
    const std::string player = "O'Brien \"the\" \xEC\x9D\xB4 \\ %";
    EXPECT_TRUE(store.submitScore(board, player, 4));
    EXPECT_EQ(store.bestScore(board, player), 4);
    EXPECT_EQ(table(store.topScores(board, 5)), (Board{{player, 4}}));
    // The length is given because a plain literal would end at the zero byte. All five bytes must
    // come back, so the store may not treat the data as a C string.
    store.saveGame("k'ey", std::string("da\0ta", 5));
    EXPECT_EQ(store.loadGame("k'ey"), std::string("da\0ta", 5));
}

struct DamageCase {
    const char* name;
    // The path comes in as an argument because a plain function pointer accepts only lambdas that
    // capture nothing.
    void (*damage)(const std::string& file);
};

TEST_F(LeaderboardStoreTest, AFileThatCannotBeUsedIsSetAsideAndANewOneMade) {
    // The cases differ in how far a check at opening gets: no SQLite content at all, a database
    // cut short, a path that is a directory because something was created below it, and a valid
    // database whose `best_scores` table has other columns.
    const DamageCase cases[] = {
        {"NotADatabase",
         [](const std::string& f) { writeFile(f, std::string(4096, 'x') + "not sqlite"); }},
        {"Truncated",
         [](const std::string& f) {
             {
                 // A real store writes the file first, and the block closes it before it is cut.
                 LeaderboardStore store(fs::path(f).parent_path().string());
                 store.submitScore("b", "p", 1);
             }
             // The SQLite file header is 100 bytes long. The file therefore still begins like a
             // database, while the pages behind the header are gone.
             fs::resize_file(f, 100);
         }},
        {"DirectoryInItsPlace",
         [](const std::string& f) { fs::create_directories(f + "/inside"); }},
        {"ForeignTableLayout",
         [](const std::string& f) {
             // The file is sound SQLite and the table name is the expected one. Looking only for
             // the table would accept it; the columns have to be compared as well.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE best_scores(name TEXT, points REAL)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // What the previous case set aside would be counted again, so each case starts from an
        // empty directory.
        for (const auto& entry : fs::directory_iterator(dataDir_)) fs::remove_all(entry.path(), ec);
        c.damage(file());
        {
            LeaderboardStore store(dataDir_);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_EQ(setAside().size(), 1u);
            EXPECT_TRUE(store.submitScore("b", "p", 8));
        }
        // The second store opens the replacement made by the first. The count of files set aside
        // stays at 1, so the replacement itself passes the check at opening.
        LeaderboardStore reopened(dataDir_);
        EXPECT_EQ(reopened.bestScore("b", "p"), 8) << "the new file keeps what it was given";
        EXPECT_EQ(setAside().size(), 1u) << "a good file is not set aside";
    }
}

// Reads the whole file in binary mode, so two results are equal only if every byte is. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(LeaderboardStoreTest, AnotherProgramsDatabaseIsSetAsideWithoutOurTables) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    // The bytes are taken after the foreign connection is closed, so the table and its row are in
    // the file.
    const std::string before = bytesOf(file());
    testing::internal::CaptureStderr();
    {
        LeaderboardStore store(dataDir_);
        EXPECT_TRUE(store.isPersistent());
    }
    // The captured text is thrown away; taking it ends the capture, which has to happen before
    // another one can start.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(setAside().size(), 1u);
    // Equal bytes mean that the file was recognised as foreign before anything was created in it.
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole database.
    EXPECT_TRUE(bytesOf(dataDir_ + "/" + setAside()[0]) == before) << "no table was added to it";
}

// Another process writing the board: it holds the write lock until it is let go.
class LockHolder {
  public:
    // BEGIN IMMEDIATE takes the write lock at once, without a write having to follow. Other
    // connections can still read, which is why the store under test can show the file's content.
    explicit LockHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~LockHolder() {
        // Nothing was written in the transaction, so the COMMIT only gives the lock back.
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would close the same connection a second time.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

TEST_F(LeaderboardStoreTest, ASoundFileThatCannotBeWrittenIsKeptAndWrittenOnceItCan) {
    struct Case {
        const char* name;
        // `shared_ptr<void>` lets one type hold either kind of blocker. The deleter remembers the
        // real type, so a reset runs the right destructor and lifts the block.
        std::function<std::shared_ptr<void>(const std::string& file)> block;
    };
    const Case cases[] = {
        {"FullDisk",
         [](const std::string&) {
             return std::make_shared<SqliteFaults>(SqliteFaults::Fault::FullDisk);
         }},
        {"ReadOnlyFile",
         [](const std::string&) {
             return std::make_shared<SqliteFaults>(SqliteFaults::Fault::ReadOnlyFile);
         }},
        {"LockedByAnotherProcess",
         [](const std::string& f) { return std::make_shared<LockHolder>(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dataDir_)) fs::remove_all(entry.path(), ec);
        {
            // The file is prepared while nothing is in the way, so there is a best score and an
            // achievement to keep.
            LeaderboardStore store(dataDir_);
            store.submitScore("b", "p", 40);
            store.unlockAchievement("a");
        }
        const std::string before = bytesOf(file());
        // The block starts before the store is opened, so the store has to cope with it from its
        // very first access.
        std::shared_ptr<void> block = c.block(file());
        testing::internal::CaptureStderr();
        auto store = std::make_unique<LeaderboardStore>(dataDir_);
        EXPECT_EQ(store->bestScore("b", "p"), 40) << "what the file holds is shown";
        // Scores are taken and answered as usual while the file cannot be written. 55 is a new
        // best against the 40 read from the file, and it is what `bestScore` reports from then on.
        EXPECT_TRUE(store->submitScore("b", "p", 55));
        EXPECT_TRUE(store->submitScore("b", "q", 3));
        store->saveGame("slot", "run");
        EXPECT_EQ(store->bestScore("b", "p"), 55);
        // False means that the changes are still waiting; they are not dropped, as the second
        // flush shows.
        EXPECT_FALSE(store->flushPending());
        const std::string err = testing::internal::GetCapturedStderr();
        // One line break means one message for the whole blocked period, although the opening,
        // three changes and a flush all met the same obstacle.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(store->isPersistent());
        EXPECT_TRUE(setAside().empty()) << "a sound file is never set aside";
        EXPECT_TRUE(bytesOf(file()) == before) << "nor written over";

        // Resetting the last owner ends the fault or releases the lock.
        block.reset();
        testing::internal::CaptureStderr();
        // The same store object writes its waiting changes now and counts as persistent again; it
        // need not be opened anew.
        EXPECT_TRUE(store->flushPending());
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(store->isPersistent());
        store.reset();
        LeaderboardStore again(dataDir_);
        EXPECT_EQ(again.bestScore("b", "p"), 55);
        EXPECT_EQ(again.bestScore("b", "q"), 3);
        // The waiting 55 is placed after the 40 already in the file, once and in order, so the
        // flush adds to the stored history and does not replace it.
        EXPECT_EQ(again.history("b", "p"), (std::vector<long>{40, 55}));
        EXPECT_EQ(again.loadGame("slot"), "run");
        ASSERT_EQ(again.achievements().size(), 1u);
        EXPECT_TRUE(again.achievements()[0].unlocked);
    }
}

TEST_F(LeaderboardStoreTest, WhenNoFileCanBeMadeTheStoreLivesInMemory) {
    // A regular file where the directory should be: nothing can be created under it.
    const std::string blocked = dataDir_ + "/blocked";
    writeFile(blocked, "a file, not a directory");
    LeaderboardStore store(blocked + "/sub");
    // Opening does not fail for the caller. The only sign is `isPersistent`, and the scores last
    // just as long as this object.
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(store.submitScore("b", "p", 3));
    EXPECT_EQ(store.bestScore("b", "p"), 3);
}

TEST_F(LeaderboardStoreTest, AchievementsAndSavedGamesRoundTrip) {
    {
        LeaderboardStore store(dataDir_);
        EXPECT_TRUE(store.unlockAchievement("a"));
        // The result says whether the call changed anything, so a second unlock gives false.
        EXPECT_FALSE(store.unlockAchievement("a"));
        EXPECT_DOUBLE_EQ(store.incrementAchievement("steps", 2), 2);
        EXPECT_DOUBLE_EQ(store.incrementAchievement("steps", 0.5), 2.5);
        // Steps can only rise. Setting 1 keeps the 2.5 reached before, and the return value is the
        // count that holds afterwards, not the one asked for.
        EXPECT_DOUBLE_EQ(store.setAchievementSteps("steps", 1), 2.5);
        EXPECT_DOUBLE_EQ(store.setAchievementSteps("steps", 4), 4);
        store.saveGame("slot", "one");
        // Saving to the same slot again replaces the content, so "two" is expected after
        // reopening.
        store.saveGame("slot", "two");
    }
    LeaderboardStore store(dataDir_);
    const auto list = store.achievements();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].unlocked);
    // Steps alone do not unlock an achievement: "steps" stands at 4 and is still locked.
    EXPECT_FALSE(list[1].unlocked);
    EXPECT_DOUBLE_EQ(list[1].steps, 4);
    EXPECT_EQ(store.loadGame("slot"), "two");
    EXPECT_FALSE(store.loadGame("other").has_value());
}

// ----- the game-services stand-in and its list -----

class GameServicesSubstituteTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        games = std::make_unique<desktop::GameServicesSubstitute>("me", dataDir_);
        // There is no facade in this fixture, so the initialisation that `initManager` would
        // trigger is done here.
        games->initialize();
    }
    void TearDown() override {
        games.reset();
        ServicesFixture::TearDown();
    }
    // Flattens the open list to its texts, headings included, from top to bottom. Without an open
    // list the result is empty.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        if (desktop::ListOverlay* list = games->getOverlay())
            for (const auto& line : list->getLines()) out.push_back(line.text);
        return out;
    }
    std::unique_ptr<desktop::GameServicesSubstitute> games;
};

using Texts = std::vector<std::string>;

TEST_F(GameServicesSubstituteTest, SignedOutAtLaunchAndScoresWaitForTheSignIn) {
    EXPECT_FALSE(games->isSignedIn());
    games->submitScore("leaderboard_basic", 5);
    // Signed out, the score does not reach the store, so it has to be submitted again after the
    // sign-in.
    EXPECT_TRUE(games->store().topScores("leaderboard_basic", 5).empty());
    games->signIn();
    games->submitScore("leaderboard_basic", 5);
    EXPECT_EQ(games->store().bestScore("leaderboard_basic", "me"), 5);
    // A new launch starts signed out again, with the scores kept.
    games = std::make_unique<desktop::GameServicesSubstitute>("me", dataDir_);
    EXPECT_FALSE(games->isSignedIn());
    EXPECT_EQ(games->store().bestScore("leaderboard_basic", "me"), 5);
}

// Leaving a run at once submits 0: no line on the board for it.
TEST_F(GameServicesSubstituteTest, AScoreOfNothingIsNoEntry) {
    games->signIn();
    games->submitScore("leaderboard_basic", 0);
    games->submitScore("leaderboard_basic", -2);
    games->showLeaderboard("leaderboard_basic");
    EXPECT_EQ(texts(), (Texts{"Basic", "No scores yet"}));
    games->submitScore("leaderboard_basic", 1);
    games->showLeaderboard("leaderboard_basic");
    EXPECT_EQ(texts(), (Texts{"Basic", "1.  me  1"}));
}

TEST_F(GameServicesSubstituteTest, TheListShowsEveryBoardWithItsTopScores) {
    LeaderboardStore& store = games->store();
    store.submitScore("leaderboard_basic", "ann", 12);
    store.submitScore("leaderboard_basic", "me", 40);
    store.submitScore("leaderboard_extra", "zed", 1);
    games->showLeaderboards();
    ASSERT_NE(games->getOverlay(), nullptr);
    EXPECT_EQ(games->getOverlay()->getParent(), scene_);
    EXPECT_EQ(games->getOverlay()->getLocalZOrder(), desktop::kOverlayZOrder);
    // The two boards with display names come first and appear even without scores. A board known
    // only from its stored scores follows under its raw name.
    EXPECT_EQ(texts(), (Texts{"Basic", "1.  me  40", "2.  ann  12", "Infinite", "No scores yet",
                              "leaderboard_extra", "1.  zed  1"}));
    // This is a reference into the open list, so it may be used only as long as that list exists.
    const auto& lines = games->getOverlay()->getLines();
    EXPECT_TRUE(lines[0].heading);
    EXPECT_EQ(lines[1].color, (engine::Color3B{0, 255, 222})) << "the local player stands out";
    EXPECT_EQ(lines[2].color, (engine::Color3B{235, 235, 235}));
}

TEST_F(GameServicesSubstituteTest, ABoardShowsAtMostItsTopTen) {
    for (int i = 1; i <= 15; ++i)
        games->store().submitScore("leaderboard_infinite", "p" + std::to_string(i), i);
    games->showLeaderboards();
    const Texts shown = texts();
    ASSERT_EQ(shown.size(), 2u + 1u + 10u);  // two headings, "No scores yet", ten lines
    EXPECT_EQ(shown[3], "1.  p15  15");
    // Fifteen players have the scores 1 to 15. The ten best run from p15 down to p6, and p5 is the
    // first one left out.
    EXPECT_EQ(shown.back(), "10.  p6  6");
}

TEST_F(GameServicesSubstituteTest, ATapClosesTheListAndReachesNothingBelow) {
    int* below = countTouchesBelow();
    games->showLeaderboards();
    // The tap that closes the list is used up by it. Only the second tap, with the list gone,
    // reaches the counter.
    injectTap(100, 100);
    EXPECT_EQ(*below, 0);
    EXPECT_EQ(games->getOverlay(), nullptr);
    injectTap(100, 100);
    EXPECT_EQ(*below, 1);
}

TEST_F(GameServicesSubstituteTest, TheBackKeyClosesTheListAndOnlyTheList) {
    int* below = countBackKeysBelow();
    games->showLeaderboard("leaderboard_basic");
    ASSERT_NE(games->getOverlay(), nullptr);
    EXPECT_EQ(texts(), (Texts{"Basic", "No scores yet"}));
    // One press closes one thing: the list takes this key, and the screen below hears only the
    // next one.
    pressBack();
    EXPECT_EQ(games->getOverlay(), nullptr);
    EXPECT_EQ(*below, 0) << "the screen under the list must not hear its back key";
    pressBack();
    EXPECT_EQ(*below, 1);
}

TEST_F(GameServicesSubstituteTest, WithoutARunningSceneNothingIsShown) {
    // The lists are attached to the running scene. With none there, both calls return without
    // leaving an overlay pointer behind.
    engine::Director::getInstance()->reset();
    scene_ = nullptr;
    games->showLeaderboards();
    games->showAchievements();
    EXPECT_EQ(games->getOverlay(), nullptr);
}

TEST_F(GameServicesSubstituteTest, DestroyingTheServicesTakesTheirListAway) {
    games->showAchievements();
    EXPECT_EQ(texts(), (Texts{"No achievements yet"}));
    // The list is a child of the scene, which lives on. If it stayed there, it would outlast the
    // services that opened it.
    games.reset();
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

}  // namespace
