#include "game/level/level_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/level/slot_code_print.h"

namespace {

using Slot = LevelData::SlotCode;

// A code and the four fields it must split into.
struct DecodeCase {
    std::int32_t code;
    Slot expected;
};

class SlotCodeDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Runs once for each DecodeCase listed below.
TEST_P(SlotCodeDecodeTest, SplitsIntoTypeSizeColumnRow) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(LevelData::decodeSlotCode(c.code), c.expected) << "code " << c.code;
}

// Fields are cut from the right: 12345678 gives row 78, column 56, size 4, and whatever remains,
// 123, is the type. The generated test names contain the code, so each code may be listed only
// once, and a negative one would put a character into the name that GoogleTest does not accept.
INSTANTIATE_TEST_SUITE_P(
    Codes, SlotCodeDecodeTest,
    ::testing::Values(DecodeCase{1100607, {11, 0, 6, 7}},      // start point, small, (6, 7)
                      DecodeCase{1220724, {12, 2, 7, 24}},     // goal point, large, (7, 24)
                      DecodeCase{4420731, {44, 2, 7, 31}},     // half outline on a goal
                      DecodeCase{6010222, {60, 1, 2, 22}},     // dead count of 10
                      DecodeCase{1000000, {10, 0, 0, 0}},      // column and row 0
                      DecodeCase{7090999, {70, 9, 9, 99}},     // largest size digit and row
                      DecodeCase{9999999, {99, 9, 99, 99}},    // every digit at its largest
                      DecodeCase{1710909, {17, 1, 9, 9}},      // zero digits inside x and y
                      DecodeCase{1001000, {10, 0, 10, 0}},     // two-digit column
                      DecodeCase{12345678, {123, 4, 56, 78}},  // an eighth digit widens the type
                      DecodeCase{10000, {0, 1, 0, 0}},  // short code: the leading digits are 0
                      DecodeCase{42, {0, 0, 0, 42}}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) {
        return "code_" + std::to_string(param.param.code);
    });

// Every 32-bit code, negative ones and the extremes included, splits into parts that encode
// back to it (without an overflow on the way, which the sanitizer build would catch). The
// codes are shared out over a few threads; the first code that does not come back is named.
TEST(SlotCodeTest, EncodeIsTheInverseOfDecodeForEveryCode) {
    constexpr std::int64_t kFirst = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kCodes = std::int64_t{1} << 32;
    const std::int64_t threads =
        std::clamp<std::int64_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::int64_t> firstWrong(static_cast<std::size_t>(threads), kCodes);
    std::vector<std::thread> workers;
    for (std::int64_t t = 0; t < threads; ++t) {
        workers.emplace_back([t, threads, &firstWrong] {
            const std::int64_t begin = kCodes * t / threads;
            const std::int64_t end = kCodes * (t + 1) / threads;
            for (std::int64_t i = begin; i < end; ++i) {
                const auto code = static_cast<std::int32_t>(kFirst + i);
                const Slot s = LevelData::decodeSlotCode(code);
                if (LevelData::encodeSlotCode(s.slotType, s.sizeType, s.x, s.y) != code) {
                    firstWrong[static_cast<std::size_t>(t)] = i;
                    return;
                }
            }
        });
    }
    for (std::thread& w : workers) w.join();
    for (const std::int64_t wrong : firstWrong)
        EXPECT_EQ(wrong, kCodes) << "code " << kFirst + wrong << " does not come back";
    EXPECT_EQ(LevelData::encodeSlotCode(LevelData::SLOT_GOAL, LevelData::SLOTSIZE_L, 7, 24),
              1220724);
}

class LevelDataTest : public ::testing::Test {
  protected:
    // Releases the records that create left in the pool, so none carries over into the next test.
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
};

TEST_F(LevelDataTest, NewRecordHoldsNoCodesAndDefaultEntries) {
    LevelData* data = LevelData::create(1, 42, 2);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->chapter, 1);
    EXPECT_EQ(data->level, 42);
    EXPECT_EQ(data->levelType, 2);
    EXPECT_EQ(data->count, 0);
    // Covers the full capacity, not just the used part: count alone says which entries hold a
    // code, the others read as type 10, size 2, slot (-1, -1).
    for (std::size_t i = 0; i < LevelData::MAX_SLOT_COUNT; ++i) {
        EXPECT_EQ(data->slotType[i], 10) << i;
        EXPECT_EQ(data->sizeType[i], 2) << i;
        EXPECT_EQ(data->slotX[i], -1) << i;
        EXPECT_EQ(data->slotY[i], -1) << i;
    }
}

TEST_F(LevelDataTest, CreateHandsTheRecordToTheAutoreleasePool) {
    LevelData* data = LevelData::create(1, 1, 1);
    ASSERT_NE(data, nullptr);
    // The single reference is the pool's, so a caller that wants the record beyond the next drain
    // has to retain it.
    EXPECT_EQ(data->getReferenceCount(), 1u);
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(data));
}

TEST_F(LevelDataTest, CodesFillTheParallelArraysInOrder) {
    LevelData* data = LevelData::create(1, 1, 1);
    ASSERT_TRUE(data->addSlotCode(1100607));
    ASSERT_TRUE(data->addSlotCode(1020215));
    ASSERT_TRUE(data->addSlotCode(4420731));
    EXPECT_EQ(data->count, 3);
    // The expected values are written out by hand: 1020215, for example, is type 10, size 2,
    // column 2, row 15.
    const std::vector<Slot> expected = {{11, 0, 6, 7}, {10, 2, 2, 15}, {44, 2, 7, 31}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(data->slotType[i], expected[i].slotType) << i;
        EXPECT_EQ(data->sizeType[i], expected[i].sizeType) << i;
        EXPECT_EQ(data->slotX[i], expected[i].x) << i;
        EXPECT_EQ(data->slotY[i], expected[i].y) << i;
        EXPECT_EQ(data->getSlotCode(static_cast<int>(i)), expected[i]) << i;
    }
    // The entry after the last code is still at its defaults.
    EXPECT_EQ(data->slotType[3], 10);
    EXPECT_EQ(data->slotY[3], -1);
}

TEST_F(LevelDataTest, FullRecordRefusesFurtherCodesAndKeepsItsEntries) {
    LevelData* data = LevelData::create(1, 7, 2);
    for (int i = 0; i < LevelData::MAX_SLOT_COUNT; ++i) {
        // Each entry gets its own row, so an overwritten or shifted one would show. For i = 13 the
        // code is 1010313.
        ASSERT_TRUE(data->addSlotCode(LevelData::encodeSlotCode(10, 1, i % 10, i)));
    }
    // Two different codes are tried, to show that a refusal changes neither the count nor the way
    // the next one is treated.
    EXPECT_FALSE(data->addSlotCode(1220724));
    EXPECT_FALSE(data->addSlotCode(1100607));
    EXPECT_EQ(data->count, LevelData::MAX_SLOT_COUNT);
    EXPECT_EQ(data->levelType, 2);
    for (int i = 0; i < LevelData::MAX_SLOT_COUNT; ++i) {
        EXPECT_EQ(data->getSlotCode(i), (Slot{10, 1, i % 10, i})) << i;
    }
}

TEST_F(LevelDataTest, EntryOutsideTheStoredCodesReadsAsDefaults) {
    LevelData* data = LevelData::create(1, 1, 1);
    data->addSlotCode(1100607);
    // With one code stored, index 1 lies inside the array but past count, and must read as
    // defaults just like a negative index or one at the capacity.
    EXPECT_EQ(data->getSlotCode(1), Slot{});
    EXPECT_EQ(data->getSlotCode(-1), Slot{});
    EXPECT_EQ(data->getSlotCode(LevelData::MAX_SLOT_COUNT), Slot{});
    EXPECT_EQ(Slot{}, (Slot{10, 2, -1, -1}));
}

// Codes below 20 are points, the rest obstacles (each kind reads the rest of its code).
TEST(SlotTypeTest, PointsAreTheCodesBelow20) {
    // 19 and 20 are the two sides of the border.
    for (const std::int32_t slotType : {10, 11, 17, 19})
        EXPECT_TRUE(LevelData::isPointSlot(slotType)) << slotType;
    for (const std::int32_t slotType : {20, 29, 30, 45, 50, 63, 70, 99})
        EXPECT_FALSE(LevelData::isPointSlot(slotType)) << slotType;
}

// Per size type: point, path marker, rotating / outline / half outline.
struct SizeCase {
    // The size type passed to all three helpers; the other fields are the results expected from
    // each.
    std::int32_t sizeType;
    std::int32_t point;
    std::int32_t path;
    std::int32_t shape;
};

TEST(SizeTypeTest, EachConsumerReceivesItsOwnSize) {
    // Sizes 0 to 2 pass through unchanged. Above that the helpers differ: 3 is kept only for
    // shapes, 4 for points and shapes but not for path markers. Any other value here, including
    // -1, falls back to 2 for points and markers and to 3 for shapes.
    const SizeCase cases[] = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 2, 2, 3},
        {4, 4, 2, 4}, {5, 2, 2, 3}, {9, 2, 2, 3}, {-1, 2, 2, 3},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.sizeType);
        EXPECT_EQ(LevelData::getPointSize(c.sizeType), c.point);
        EXPECT_EQ(LevelData::getPathSize(c.sizeType), c.path);
        EXPECT_EQ(LevelData::getShapeSize(c.sizeType), c.shape);
    }
}

}  // namespace
