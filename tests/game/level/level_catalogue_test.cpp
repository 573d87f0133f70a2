// The built-in levels checked against a separate transcription kept beside this test, plus the
// rules every fixed level follows.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/level_manager.h"
#include "tests/game/level/slot_code_print.h"

namespace {

using Slot = LevelData::SlotCode;

// One line of the transcription. The codes stay text, because splitDigits cuts them by position
// instead of by division.
struct TranscribedLevel {
    int level = 0;
    int type = 0;
    std::vector<std::string> codes;
};

// Reads the digits as text, so the check does not share the arithmetic of the decoder: the last
// two digits are the row, the two before the column, the one before that the size and all the
// leading ones the kind.
Slot splitDigits(const std::string& code) {
    // Positions are counted from the end, so a longer kind would still be read whole. "1220724"
    // has n = 7 and gives "12", "2", "07" and "24", that is kind 12, size 2, column 7, row 24. The
    // code needs at least six digits: with five the kind is an empty string and std::stoi throws.
    // The caller therefore checks the length first.
    const std::size_t n = code.size();
    return {std::stoi(code.substr(0, n - 5)), std::stoi(code.substr(n - 5, 1)),
            std::stoi(code.substr(n - 4, 2)), std::stoi(code.substr(n - 2, 2))};
}

// A file that cannot be opened gives an empty list and no error here, because the first getline
// already fails. The check for 90 levels in the test is what reports it.
std::vector<TranscribedLevel> readTranscription() {
    std::ifstream in(std::string(LL_SOURCE_DIR) + "/tests/game/level/levels_transcription.txt");
    std::vector<TranscribedLevel> levels;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        TranscribedLevel t;
        words >> t.level >> t.type;
        // Takes words up to the end of the line, so a level may list however many codes it has.
        for (std::string code; words >> code;) t.codes.push_back(code);
        levels.push_back(t);
    }
    return levels;
}

class LevelCatalogueTest : public ::testing::Test {
  protected:
    // One build serves the whole suite, since the tests here only read the catalogue.
    static void SetUpTestSuite() { LevelManager::getInstance()->initManager(); }
    static void TearDownTestSuite() { engine::AutoreleasePool::current().drain(); }

    static const LevelData* level(int n) { return LevelManager::getInstance()->getData(1, n); }
};

TEST_F(LevelCatalogueTest, MatchesTheTranscriptionCodeByCode) {
    const std::vector<TranscribedLevel> levels = readTranscription();
    ASSERT_EQ(levels.size(), 90u) << "transcription missing or damaged";
    ASSERT_EQ(LevelManager::getInstance()->getCount(), 90);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const TranscribedLevel& t = levels[i];
        // Index i must hold level i + 1, which rules out a missing, doubled or swapped line even
        // when the total is still 90.
        ASSERT_EQ(t.level, static_cast<int>(i) + 1) << "transcription out of order";
        const LevelData* data = level(t.level);
        ASSERT_NE(data, nullptr) << "level " << t.level;
        SCOPED_TRACE("level " + std::to_string(t.level));
        EXPECT_EQ(data->chapter, 1);
        EXPECT_EQ(data->level, t.level);
        EXPECT_EQ(data->levelType, t.type);
        // Stops the test on a mismatch, since comparing entry by entry after a shifted or
        // shortened list would only add noise.
        ASSERT_EQ(data->count, static_cast<int>(t.codes.size()));
        for (std::size_t k = 0; k < t.codes.size(); ++k) {
            // Must come before splitDigits, which relies on the length.
            ASSERT_EQ(t.codes[k].size(), 7u) << t.codes[k];
            EXPECT_EQ(data->getSlotCode(static_cast<int>(k)), splitDigits(t.codes[k]))
                << "code " << k << " (" << t.codes[k] << ")";
        }
    }
}

TEST_F(LevelCatalogueTest, DeadLineLevelsAreExactlyTheChasedOnes) {
    const std::set<int> chased = {13, 24, 28, 30, 32, 36, 40, 44, 52, 56, 59, 69, 76, 85};
    // Checks both directions: each listed level has type 2 and each other one type 1, so a level
    // that changes type must be changed in the set too.
    for (int n = 1; n <= 90; ++n) {
        ASSERT_NE(level(n), nullptr) << n;
        EXPECT_EQ(level(n)->levelType, chased.count(n) ? 2 : 1) << "level " << n;
    }
}

TEST_F(LevelCatalogueTest, EveryLevelRunsFromOneStartToOneGoal) {
    for (int n = 1; n <= 90; ++n) {
        const LevelData* data = level(n);
        ASSERT_NE(data, nullptr) << n;
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_GE(data->count, 3);
        EXPECT_LE(data->count, 15);
        const std::int32_t first = data->slotType[0];
        EXPECT_TRUE(first == LevelData::SLOT_START || first == LevelData::SLOT_START_MOVING);
        // Also serves as the "goal already passed" flag in the loop. A second goal is not caught
        // by the rule for later entries but by the final count.
        int goals = 0;
        for (int k = 0; k < data->count; ++k) {
            const Slot s = data->getSlotCode(k);
            if (s.slotType == LevelData::SLOT_GOAL || s.slotType == LevelData::SLOT_GOAL_MOVING) {
                ++goals;
            } else if (goals > 0) {
                // Past the goal only obstacles and path markers follow.
                EXPECT_TRUE(s.slotType >= 20 || s.slotType == LevelData::SLOT_PATH) << k;
            }
            if (k > 0) {
                EXPECT_NE(s.slotType, LevelData::SLOT_START) << k;
                EXPECT_NE(s.slotType, LevelData::SLOT_START_MOVING) << k;
            }
            // The lower bounds also catch an entry left at its defaults, whose column is -1.
            EXPECT_GE(s.x, 0) << k;
            EXPECT_LE(s.x, 9) << k;
            EXPECT_GE(s.sizeType, 0) << k;
            EXPECT_LE(s.sizeType, 2) << k;
        }
        EXPECT_EQ(goals, 1);
    }
}

// The start of each level takes the place of the previous goal, so the column carries over.
TEST_F(LevelCatalogueTest, EachLevelStartsInTheColumnWhereThePreviousEnds) {
    // Stops at 89, because level 90 has no successor to compare with. For example, level 1 has its
    // goal in column 7, so level 2 must start in column 7.
    for (int n = 1; n < 90; ++n) {
        const LevelData* data = level(n);
        const LevelData* next = level(n + 1);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(next, nullptr);
        // Stays -1 if the level has no goal, which no valid start column equals, so the comparison
        // fails.
        int goalX = -1;
        for (int k = 0; k < data->count; ++k) {
            if (data->slotType[k] == LevelData::SLOT_GOAL ||
                data->slotType[k] == LevelData::SLOT_GOAL_MOVING)
                goalX = data->slotX[k];
        }
        EXPECT_EQ(next->slotX[0], goalX) << "level " << n << " to " << n + 1;
    }
}

TEST_F(LevelCatalogueTest, PathMarkersStandOnPointsOfTheirLevel) {
    for (int n = 1; n <= 90; ++n) {
        const LevelData* data = level(n);
        ASSERT_NE(data, nullptr);
        for (int k = 0; k < data->count; ++k) {
            if (data->slotType[k] != LevelData::SLOT_PATH) continue;
            bool onPoint = false;
            for (int j = 0; j < data->count; ++j) {
                // Only kinds below SLOT_PATH count, so a marker cannot match itself or another
                // marker. All entries are searched, so the point may stand before or after its
                // marker in the list.
                onPoint |= data->slotType[j] < LevelData::SLOT_PATH &&
                           data->slotX[j] == data->slotX[k] && data->slotY[j] == data->slotY[k];
            }
            EXPECT_TRUE(onPoint) << "level " << n << " marker " << k;
        }
    }
}

}  // namespace
