/*
 * Pins down how the game manager keeps scores, progress, mode and options in the settings store
 * and what it tells the rest of the game while doing so. A test puts values into the store, calls
 * the manager, then compares one ordered log of settings writes, notifications and platform calls,
 * so a swapped or extra step fails as surely as a wrong value. The manager, store, director and
 * file utilities are singletons shared by the tests, so whatever a test changes outside the
 * fixture's own reset must be put back. The two parameterised suites run score and progress
 * updates through tables of chapters, with and without keys of their own. The last tests follow
 * picture preloading through a recording texture factory.
 */
#include "game/state/game_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/texture.h"
#include "engine/core/user_defaults.h"
#include "tests/support/game_test.h"

namespace {

namespace fs = std::filesystem;

/// The game's headless world with a fresh settings store, and one log of everything the
/// manager does outside itself, in order: "store KEY VALUE" for each settings write,
/// "notify NAME [int]" for each post, "service OP ARGS" for each platform call.
class GameManagerTest : public GameTest {
  protected:
    // The base is constructed before `log`, so at this point world() may only take its address.
    // Nothing may be written through that pointer until the members exist.
    GameManagerTest() : GameTest(world(log)) {}

    // The manager outlives each test. GameTest::setUpWorld puts its mode, continues and score
    // back, so a test can count on starting from none, 0 and 0.
    static GameManager* manager() { return GameManager::getInstance(); }
    static engine::UserDefaults* store() { return engine::UserDefaults::getInstance(); }

    /// Stores a value behind the manager's back (as an earlier run of the game would have).
    void preset(const std::string& key, int value) {
        // The write itself lands in the log and would show up in the expected entries, hence the
        // clear. It also drops whatever was logged earlier, so call preset() before the action
        // under test.
        store()->setIntegerForKey(key, value);
        log.clear();
    }

    std::vector<std::string> log;

  private:
    // Static because it runs while the base is still being set up. Sending platform calls to the
    // same log as writes and posts is what lets a test check their order relative to each other.
    static GameWorld world(std::vector<std::string>& into) {
        GameWorld w = gameWorld();
        w.log = &into;
        w.logServices = true;
        return w;
    }
};

using Log = std::vector<std::string>;

TEST_F(GameManagerTest, AFreshStoreStartsBasicModeAtLevelOneWithNoBestScores) {
    GameManager* gm = manager();
    EXPECT_EQ(gm->getCurChapter(), 1);
    // Covers chapters with keys of their own as well as numbers that have none, which must read as
    // 0 instead of failing.
    for (int chapter : {0, 1, 2, 3, -1}) {
        EXPECT_EQ(gm->getLastLevel(chapter), 0) << "chapter " << chapter;
        EXPECT_EQ(gm->getBestScore(chapter), 0) << "chapter " << chapter;
    }
    EXPECT_TRUE(gm->isVibrate());
    EXPECT_FALSE(gm->isBattery());
    // The stored last mode defaults to basic while the run's own mode is none; the two are
    // separate values.
    EXPECT_EQ(gm->getLastPlayMod(), GAMEMODE_BASIC);
    EXPECT_EQ(gm->getGameMod(), GAMEMODE_NONE);
    EXPECT_EQ(gm->getScore(), 0);
    EXPECT_EQ(gm->getContinueCount(), 0);
    EXPECT_TRUE(log.empty()) << "reading the settings must write nothing";
}

TEST_F(GameManagerTest, GettersReadTheStoreEachTimeInsteadOfACopy) {
    GameManager* gm = manager();
    // This first read matters: a manager that remembered its answer would still return 0 after the
    // presets below.
    EXPECT_EQ(gm->getBestScore(1), 0);
    preset(kKeyBestCh1, 33);
    preset(kKeyChapter, 1);
    preset(kKeyLevel2, 17);
    store()->setBoolForKey(kKeyEnableVibrate, false);
    EXPECT_EQ(gm->getBestScore(1), 33);
    EXPECT_EQ(gm->getCurChapter(), 1);
    EXPECT_EQ(gm->getLastLevel(2), 17);
    EXPECT_FALSE(gm->isVibrate());
}

// One row of the score table: the best stored beforehand, the score passed in, the exact log
// expected and the best read back. `storedBest` is ignored when `bestKey` is null.
struct ScoreCase {
    const char* name;
    std::int32_t chapter;
    const char* bestKey;  // nullptr: the chapter keeps no best
    std::int32_t storedBest;
    std::int32_t value;
    Log expected;
    std::int32_t bestAfter;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScoreCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class UpdateScore : public GameManagerTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(UpdateScore, WritesTheBestOnlyWhenBeatenAndAlwaysSubmitsAndAnnounces) {
    const ScoreCase& c = GetParam();
    // Rows without a key start from the fixture's fresh store, so their best reads as the default
    // 0.
    if (c.bestKey) preset(c.bestKey, c.storedBest);
    manager()->updateScore(c.chapter, c.value);
    EXPECT_EQ(log, c.expected);
    // The run's score takes the given value even when it is below the best: in BasicBelowBest the
    // score becomes 3 while the best stays 10.
    EXPECT_EQ(manager()->getScore(), c.value);
    EXPECT_EQ(manager()->getBestScore(c.chapter), c.bestAfter);
}

// Each row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores. The expected order is the best's write, then its notification (infinite only),
// then the leaderboard, then the score notification.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateScore,
    ::testing::Values(
        // An equal score is no new best: nothing written, nothing about the best posted.
        ScoreCase{"InfiniteEqualsBest",
                  0,
                  "BEST_CH_0",
                  7,
                  7,
                  {"service submitScore leaderboard_infinite 7", "notify UPDATE_SCORE 7"},
                  7},
        ScoreCase{"InfiniteBeatsBest",
                  0,
                  "BEST_CH_0",
                  7,
                  8,
                  {"store BEST_CH_0 8", "notify UPDATE_BESTSCORE 8",
                   "service submitScore leaderboard_infinite 8", "notify UPDATE_SCORE 8"},
                  8},
        // Basic mode keeps its best silently: only the score is announced.
        ScoreCase{"BasicBeatsBest",
                  1,
                  "BEST_CH_1",
                  10,
                  12,
                  {"store BEST_CH_1 12", "service submitScore leaderboard_basic 12",
                   "notify UPDATE_SCORE 12"},
                  12},
        ScoreCase{"BasicBelowBest",
                  1,
                  "BEST_CH_1",
                  10,
                  3,
                  {"service submitScore leaderboard_basic 3", "notify UPDATE_SCORE 3"},
                  10},
        ScoreCase{"ChapterTwoBeatsBest",
                  2,
                  "BEST_CH_2",
                  0,
                  5,
                  {"store BEST_CH_2 5", "service submitScore leaderboard_basic 5",
                   "notify UPDATE_SCORE 5"},
                  5},
        // A chapter without keys: no best to beat or keep, the basic leaderboard still hears.
        ScoreCase{"UnknownChapter",
                  5,
                  nullptr,
                  0,
                  9,
                  {"service submitScore leaderboard_basic 9", "notify UPDATE_SCORE 9"},
                  0},
        ScoreCase{"NegativeChapter",
                  -1,
                  nullptr,
                  0,
                  4,
                  {"service submitScore leaderboard_basic 4", "notify UPDATE_SCORE 4"},
                  0},
        // Zero on a fresh chapter equals the default best: not a new best.
        ScoreCase{"ZeroOnFreshInfinite",
                  0,
                  nullptr,
                  0,
                  0,
                  {"service submitScore leaderboard_infinite 0", "notify UPDATE_SCORE 0"},
                  0}),
    [](const auto& param) { return std::string(param.param.name); });

// The run goes 0+1=1, 1+1=2, 2+3=5. Each step beats the best left by the one before, so each call
// yields the full group of four entries with the new total, not the amount added.
TEST_F(GameManagerTest, IncreaseScoreAddsToTheRunAndGoesThroughUpdateScore) {
    GameManager* gm = manager();
    gm->increaseScore(0, 1);
    gm->increaseScore(0, 1);
    gm->increaseScore(0, 3);
    EXPECT_EQ(gm->getScore(), 5);
    EXPECT_EQ(gm->getBestScore(0), 5);
    EXPECT_EQ(log, (Log{"store BEST_CH_0 1", "notify UPDATE_BESTSCORE 1",
                        "service submitScore leaderboard_infinite 1", "notify UPDATE_SCORE 1",
                        "store BEST_CH_0 2", "notify UPDATE_BESTSCORE 2",
                        "service submitScore leaderboard_infinite 2", "notify UPDATE_SCORE 2",
                        "store BEST_CH_0 5", "notify UPDATE_BESTSCORE 5",
                        "service submitScore leaderboard_infinite 5", "notify UPDATE_SCORE 5"}));
}

TEST_F(GameManagerTest, ABasicRunStartsFromItsBestAndItsScoreOnlyGrowsFromThere) {
    // The main scene starts a basic run with updateScore(chapter, best).
    preset(kKeyBestCh1, 40);
    GameManager* gm = manager();
    // 40 equals the stored best, so nothing is written, yet the score is still submitted and
    // announced. The next point makes 41, which beats 40 and is stored.
    gm->updateScore(1, gm->getBestScore(1));
    EXPECT_EQ(gm->getScore(), 40);
    EXPECT_EQ(log, (Log{"service submitScore leaderboard_basic 40", "notify UPDATE_SCORE 40"}));
    gm->increaseScore(1, 1);
    EXPECT_EQ(gm->getBestScore(1), 41);
}

TEST_F(GameManagerTest, ResetScoreZeroesTheRunButNotTheBest) {
    GameManager* gm = manager();
    gm->increaseScore(0, 6);
    // Drops the four entries of the increase, leaving only what the reset does.
    log.clear();
    gm->resetScore();
    EXPECT_EQ(gm->getScore(), 0);
    EXPECT_EQ(gm->getBestScore(0), 6);
    // A reset announces the zero but neither submits it to a leaderboard nor writes a setting.
    EXPECT_EQ(log, (Log{"notify UPDATE_SCORE 0"}));
    // The next run counts from zero again.
    gm->increaseScore(0, 2);
    // 0+2=2 stays below the best of 6, which shows that the best is compared with the run's total
    // and not added to.
    EXPECT_EQ(gm->getScore(), 2);
    EXPECT_EQ(gm->getBestScore(0), 6);
}

TEST_F(GameManagerTest, UpdateBestScoreStoresPerChapterAndAnnouncesOnlyInfinite) {
    GameManager* gm = manager();
    gm->updateBestScore(0, 3);
    gm->updateBestScore(1, 4);
    gm->updateBestScore(2, 5);
    gm->updateBestScore(3, 6);
    gm->updateBestScore(-2, 7);
    // Five calls leave four entries: chapter 0 writes and posts, chapters 1 and 2 only write, and
    // chapters 3 and -2 have no key and leave no trace.
    EXPECT_EQ(log, (Log{"store BEST_CH_0 3", "notify UPDATE_BESTSCORE 3", "store BEST_CH_1 4",
                        "store BEST_CH_2 5"}));
    EXPECT_EQ(gm->getBestScore(3), 0);
    // A lower value never takes a best back (another instance may have stored the better one).
    log.clear();
    gm->updateBestScore(1, 1);
    EXPECT_EQ(gm->getBestScore(1), 4);
    // The streamed log.front() is evaluated only when the expectation fails, that is, when the log
    // has an entry to show.
    EXPECT_TRUE(log.empty()) << log.front();
    // Called directly, the method refuses only lower values, so an equal 4 is written again. It is
    // updateScore that demands a strictly higher score before it stores anything.
    gm->updateBestScore(1, 4);
    EXPECT_EQ(log, (Log{"store BEST_CH_1 4"})) << "an equal best is written as before";
}

// Whatever is stored under "CHAPTER", basic mode plays a chapter that has levels.
TEST_F(GameManagerTest, AStoredChapterWithoutLevelsReadsAsChapterOne) {
    // Chapter 2 falls back to 1 too, although it has level and best keys of its own. The valid 1
    // comes last as the control.
    for (const int chapter : {0, 2, 3, -7, 1}) {
        preset(kKeyChapter, chapter);
        EXPECT_EQ(manager()->getCurChapter(), 1) << "stored " << chapter;
    }
    // A value that is not a number must not leak through as some other chapter.
    store()->setStringForKey(kKeyChapter, "two");
    EXPECT_EQ(manager()->getCurChapter(), 1) << "stored as text";
    // The result is checked so that the next line really tests an absent key and not the leftover
    // text.
    EXPECT_TRUE(store()->deleteValueForKey(kKeyChapter));
    EXPECT_EQ(manager()->getCurChapter(), 1) << "absent";
}

// Progress written by an instance that is behind (it started at an earlier level, or replays
// from level 1 after the all-clear) never lowers what the store holds; the reset does.
TEST_F(GameManagerTest, ProgressAndBestsOnlyRiseButTheResetGoesBackToLevelOne) {
    preset(kKeyLevel1, 60);
    preset(kKeyBestCh0, 90);
    GameManager* gm = manager();
    // Level 15 is below the stored 60, so only the chapter is written; likewise 20 does not beat
    // the best of 90. The log below therefore holds a single store entry.
    gm->updateProcess(1, 15);
    gm->updateScore(0, 20);
    EXPECT_EQ(gm->getLastLevel(1), 60);
    EXPECT_EQ(gm->getBestScore(0), 90);
    EXPECT_EQ(log, (Log{"store CHAPTER 1", "service submitScore leaderboard_infinite 20",
                        "notify UPDATE_SCORE 20"}));
    // 61 is above 60 and goes through, so the guard blocks lower levels and not updates as such.
    gm->updateProcess(1, 61);
    EXPECT_EQ(gm->getLastLevel(1), 61);
    // The reset has to get past the rise-only rule, or a player could never return to the first
    // level.
    gm->resetProcess(1);
    EXPECT_EQ(gm->getLastLevel(1), 0);
}

// One row of the progress table. Levels start at 0 in the fresh store, so the positive levels used
// here count as a rise wherever the chapter has a level key.
struct ProcessCase {
    const char* name;
    std::int32_t chapter;
    std::int32_t level;
    Log expected;
};
void PrintTo(const ProcessCase& c, std::ostream* os) { *os << c.name; }

class UpdateProcess : public GameManagerTest, public ::testing::WithParamInterface<ProcessCase> {};

TEST_P(UpdateProcess, StoresTheChapterThenOnlyTheLevelOfAChapterThatHasOne) {
    const ProcessCase& c = GetParam();
    manager()->updateProcess(c.chapter, c.level);
    EXPECT_EQ(log, c.expected);
    // Reads the store directly because getCurChapter() turns chapters such as 7 into 1 and would
    // hide what was written. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store()->getIntegerForKey(kKeyChapter, -1), c.chapter);
}

// Chapters 0 and 7 have no level key, so their number is stored and the level is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateProcess,
    ::testing::Values(ProcessCase{"ChapterOne", 1, 5, {"store CHAPTER 1", "store LEVEL_1 5"}},
                      ProcessCase{"ChapterTwo", 2, 3, {"store CHAPTER 2", "store LEVEL_2 3"}},
                      ProcessCase{"ChapterZero", 0, 4, {"store CHAPTER 0"}},
                      ProcessCase{"ChapterSeven", 7, 4, {"store CHAPTER 7"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameManagerTest, LastLevelReadsLevelTwoOnlyForChapterTwo) {
    preset(kKeyLevel1, 11);
    preset(kKeyLevel2, 22);
    GameManager* gm = manager();
    EXPECT_EQ(gm->getLastLevel(2), 22);
    // Every chapter tried here other than 2 reads LEVEL_1, so asking for chapter 0 or -1 gives 11,
    // not 0.
    for (int chapter : {0, 1, 3, -1}) EXPECT_EQ(gm->getLastLevel(chapter), 11) << chapter;
}

TEST_F(GameManagerTest, ResetProcessGoesBackToLevelOneAndKeepsTheBestScores) {
    preset(kKeyChapter, 1);
    preset(kKeyLevel1, 37);
    preset(kKeyBestCh1, 37);
    preset(kKeyBestCh0, 12);
    manager()->resetProcess(1);
    // The chapter is written before the level, in the same order as updateProcess. No best key
    // appears, and the reads below confirm that both bests survive.
    EXPECT_EQ(log, (Log{"store CHAPTER 1", "store LEVEL_1 0"}));
    EXPECT_EQ(manager()->getLastLevel(1), 0);
    EXPECT_EQ(manager()->getBestScore(1), 37);
    EXPECT_EQ(manager()->getBestScore(0), 12);
}

TEST_F(GameManagerTest, SetGameModStoresEveryChangeIncludingTheWayBackAndNothingElse) {
    GameManager* gm = manager();
    // Relies on the fixture having set the mode to none; setting the current mode again must write
    // nothing.
    gm->setGameMod(GAMEMODE_NONE);  // already the mode
    EXPECT_TRUE(log.empty());
    gm->setGameMod(GAMEMODE_INFINITE);
    gm->setGameMod(GAMEMODE_INFINITE);
    gm->setGameMod(GAMEMODE_NONE);
    gm->setGameMod(GAMEMODE_BASIC);
    // Four calls give three writes because the repeated infinite is skipped. Going back to none is
    // stored as 0, so the setting follows the mode there too.
    EXPECT_EQ(log, (Log{"store LAST_PLAY 2", "store LAST_PLAY 0", "store LAST_PLAY 1"}));
    EXPECT_EQ(gm->getGameMod(), GAMEMODE_BASIC);
    EXPECT_EQ(gm->getLastPlayMod(), GAMEMODE_BASIC);
}

TEST_F(GameManagerTest, LastPlayModIsItsOwnSetting) {
    GameManager* gm = manager();
    // The link runs one way: setGameMod also stores the last mode, but storing the last mode
    // leaves the current run alone.
    gm->setLastPlayMod(GAMEMODE_INFINITE);
    EXPECT_EQ(gm->getLastPlayMod(), GAMEMODE_INFINITE);
    EXPECT_EQ(gm->getGameMod(), GAMEMODE_NONE);  // the run's mode is untouched
}

TEST_F(GameManagerTest, ContinuesStartAtOneAndNeverGoBelowZero) {
    GameManager* gm = manager();
    gm->resetContinueCount();
    EXPECT_EQ(gm->getContinueCount(), 1);
    gm->decreaseContinueCount();
    EXPECT_EQ(gm->getContinueCount(), 0);
    // The count is already 0 here, so this call must stop at the floor instead of reaching -1.
    gm->decreaseContinueCount();
    EXPECT_EQ(gm->getContinueCount(), 0);
    gm->resetContinueCount();
    // Resetting sets the count to 1 and does not add to it, so two resets in a row still give one
    // continue.
    gm->resetContinueCount();
    EXPECT_EQ(gm->getContinueCount(), 1);
    EXPECT_TRUE(log.empty()) << "continues are not settings";
}

TEST_F(GameManagerTest, VibrationSettingRoundTrips) {
    GameManager* gm = manager();
    gm->setVibrate(false);
    EXPECT_FALSE(gm->isVibrate());
    gm->setVibrate(true);
    EXPECT_TRUE(gm->isVibrate());
    // Booleans are logged as the words true and false, unlike the numeric settings.
    EXPECT_EQ(log, (Log{"store ENABLE_VIBRATE false", "store ENABLE_VIBRATE true"}));
}

TEST_F(GameManagerTest, AnimationIntervalIsFortyOrSixtyFramesASecond) {
    // Battery mode gives 1/40 = 0.025 s and normal mode 1/60 s. The comparison is exact, so the
    // literals must be the nearest floats to those values.
    EXPECT_EQ(GameManager::getAnimationInterval(true), 0.025f);
    EXPECT_EQ(GameManager::getAnimationInterval(false), 0.016666668f);
}

TEST_F(GameManagerTest, SetBatteryChangesTheFrameIntervalBeforeStoringTheFlag) {
    engine::Director* director = engine::Director::getInstance();
    std::vector<double> intervalAtWrite;
    // Samples the director's interval at the moment of each settings write. Were the flag stored
    // first, the first sample would still be the old interval and not 0.025.
    store()->setWriteObserver([&](const std::string&, const std::string&) {
        intervalAtWrite.push_back(director->getAnimationInterval());
    });
    GameManager* gm = manager();
    gm->setBattery(true);
    // The director returns a double while the manager works in floats. Widening the float keeps
    // the comparison exact, since 0.025f and the double 0.025 differ.
    EXPECT_EQ(director->getAnimationInterval(), static_cast<double>(0.025f));
    EXPECT_TRUE(gm->isBattery());
    gm->setBattery(false);
    EXPECT_EQ(director->getAnimationInterval(), static_cast<double>(1.0f / 60.0f));
    EXPECT_FALSE(gm->isBattery());
    EXPECT_EQ(intervalAtWrite, (std::vector<double>{static_cast<double>(0.025f),
                                                    static_cast<double>(1.0f / 60.0f)}));
}

TEST_F(GameManagerTest, SettingsAndProgressOutliveTheProcessStore) {
    GameManager* gm = manager();
    gm->updateProcess(1, 8);
    gm->updateScore(0, 21);
    gm->setVibrate(false);
    gm->setBattery(true);
    // What the next start of the game sees: the same directory opened anew.
    engine::UserDefaults::setDataDirectory(dataDir_);
    // The getters ask the store on each call, so the same manager now answers from the reopened
    // directory and not from values it kept.
    EXPECT_EQ(gm->getLastLevel(1), 8);
    EXPECT_EQ(gm->getBestScore(0), 21);
    EXPECT_FALSE(gm->isVibrate());
    EXPECT_TRUE(gm->isBattery());
}

/// Remembers the order in which the texture cache asked for pictures.
class RecordingTextureFactory : public engine::TextureFactory {
  public:
    engine::Texture* loadFromFile(const std::string& fullPath, float contentScale) override {
        loaded.push_back(fs::path(fullPath).filename().string());
        return new engine::Texture(4, 4, contentScale);
    }
    // Not recorded: `loaded` lists pictures that came from files and nothing else.
    engine::Texture* createFromPixels(int width, int height, const std::uint8_t*,
                                      float contentScale) override {
        return new engine::Texture(width, height, contentScale);
    }
    std::vector<std::string> loaded;
};

TEST_F(GameManagerTest, InitManagerPreloadsTheTwentyFivePicturesInOrder) {
    RecordingTextureFactory factory;
    engine::Director* director = engine::Director::getInstance();
    director->setTextureFactory(&factory);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The file utilities are shared by the whole process, so the root and search paths are saved
    // here and restored at the end for the tests that follow.
    const std::string oldRoot = files->getResourceRoot();
    const std::vector<std::string> oldPaths = files->getSearchPaths();
    // Points at the source tree, so the test also notices when one of the listed pictures is gone
    // from res/HD.
    files->setResourceRoot(LL_SOURCE_DIR);
    files->setSearchPaths({"res/HD"});

    manager()->initManager();

    // The pictures the screens and the play field use most, in the order they are loaded.
    const std::vector<std::string> expected = {
        "gauge_frame.png",     "gauge_mask.png",     "icon_back.png",   "icon_close_up.png",
        "icon_loading.png",    "icon_option.png",    "icon_popup.png",  "icon_toggle_base.png",
        "icon_toggle_off.png", "icon_toggle_on.png", "line_base.png",   "line_dash_mask.png",
        "nodebase.png",        "obstacle_spike.png", "player_base.png", "player_blue.png",
        "player_mask.png",     "player_spawn.png",   "pointbase_l.png", "pointbase_m.png",
        "pointbase_ml.png",    "pointbase_path.png", "pointbase_s.png", "pointbase_xs.png",
        "title.png",
    };
    EXPECT_EQ(factory.loaded, expected);
    // The cache must answer to the bare file name, not just to the full path the factory was
    // given.
    for (const std::string& name : expected)
        EXPECT_NE(director->getTextureCache().getTextureForKey(name), nullptr) << name;

    director->getTextureCache().removeAllTextures();
    director->setTextureFactory(nullptr);
    files->setResourceRoot(oldRoot);
    files->setSearchPaths(oldPaths);
}

TEST_F(GameManagerTest, ThePicturesOfTheObstacleKindsArePreloadedAfterTheFixedOnesOnce) {
    // A resource tree with the game's pictures and one more, as a new kind brings it.
    const fs::path root = fs::path(dataDir_) / "resources";
    // The tree is built under the test's data directory, so the extra picture never touches the
    // source tree.
    fs::create_directories(root / "res" / "HD");
    for (const auto& entry : fs::directory_iterator(fs::path(LL_SOURCE_DIR) / "res" / "HD"))
        fs::copy_file(entry.path(), root / "res" / "HD" / entry.path().filename());
    // Any existing picture will do as the new one, because the recording factory looks only at the
    // name.
    fs::copy_file(root / "res" / "HD" / "line_base.png", root / "res" / "HD" / "kind_bar.png");

    RecordingTextureFactory factory;
    engine::Director* director = engine::Director::getInstance();
    director->setTextureFactory(&factory);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    const std::vector<std::string> oldPaths = files->getSearchPaths();
    files->setResourceRoot(root.string());
    files->setSearchPaths({"res/HD"});

    // One already among the fixed pictures, the new one twice, one missing, none.
    const char* const extra[] = {"obstacle_spike.png", "kind_bar.png", "kind_bar.png",
                                 "kind_missing.png", nullptr};
    // Of the five entries just one causes a load: the spike is already cached, kind_bar.png loads
    // the first time only, the missing file never reaches the factory and the null entry is passed
    // over.
    manager()->initManager(extra);
    // An ASSERT, because the loop below indexes `loaded` up to the number of fixed pictures and
    // must not run past a shorter list.
    ASSERT_EQ(factory.loaded.size(), GameManager::kPreloadedPictures.size() + 1);
    for (std::size_t i = 0; i < GameManager::kPreloadedPictures.size(); ++i)
        EXPECT_EQ(factory.loaded[i], GameManager::kPreloadedPictures[i]) << i;
    // Extra pictures come after the fixed ones, so the new one is last.
    EXPECT_EQ(factory.loaded.back(), "kind_bar.png");
    EXPECT_NE(director->getTextureCache().getTextureForKey("kind_bar.png"), nullptr);

    // Same clean-up as in the previous test: empty the cache and detach the local factory before
    // it goes out of scope, then restore the search settings.
    director->getTextureCache().removeAllTextures();
    director->setTextureFactory(nullptr);
    files->setResourceRoot(oldRoot);
    files->setSearchPaths(oldPaths);
}

TEST_F(GameManagerTest, PreloadingWithoutThePicturesSkipsThemQuietly) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    const std::vector<std::string> oldPaths = files->getSearchPaths();
    files->setResourceRoot(dataDir_);  // no res/ here
    files->setSearchPaths({"res/HD"});
    // Called directly, without initManager(). With no file to be found, no texture may be created,
    // so the test needs no factory.
    manager()->initResources();
    // Expects an empty cache, which also depends on earlier tests in the process having removed
    // their textures.
    EXPECT_EQ(engine::Director::getInstance()->getTextureCache().size(), 0u);
    files->setResourceRoot(oldRoot);
    files->setSearchPaths(oldPaths);
}

}  // namespace
