/*
 * Checks the shared level catalogue: building it, looking records up by chapter and level, and
 * adding codes or whole records. Codes sent to a level that exists are appended to its record,
 * while an unknown level gets a new one, so many tests watch the catalogue's count as well as the
 * record's. Ownership is followed through reference counts, which are only meaningful once the
 * autorelease pool has been drained. The fixture rebuilds the catalogue around each test, because
 * the tests add to the one instance that all of them share.
 */
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/level/slot_code_print.h"

namespace {

using Slot = LevelData::SlotCode;

// Every test starts and ends with the catalogue freshly built, since it is one shared instance.
class LevelManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manager = LevelManager::getInstance();
        manager->initManager();
    }
    void TearDown() override {
        // Rebuilding drops whatever the test added. The drain has to follow, so that the
        // references the pool took during this rebuild go as well.
        manager->initManager();
        engine::AutoreleasePool::current().drain();
    }
    LevelManager* manager = nullptr;
};

TEST_F(LevelManagerTest, IsOneInstance) {
    EXPECT_NE(manager, nullptr);
    EXPECT_EQ(LevelManager::getInstance(), manager);
}

TEST_F(LevelManagerTest, LooksUpByChapterAndLevel) {
    LevelData* first = manager->getData(1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->chapter, 1);
    EXPECT_EQ(first->level, 1);
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(first->getSlotCode(0), (Slot{11, 0, 6, 7}));

    LevelData* last = manager->getData(1, 90);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->level, 90);

    // Just past both ends of the level range, then the chapters on either side of the only
    // built-in one.
    EXPECT_EQ(manager->getData(1, 91), nullptr);
    EXPECT_EQ(manager->getData(1, 0), nullptr);
    EXPECT_EQ(manager->getData(0, 1), nullptr);
    EXPECT_EQ(manager->getData(2, 1), nullptr);
    EXPECT_EQ(manager->getData(1, -1), nullptr);
}

TEST_F(LevelManagerTest, RebuildingReplacesTheRecordsInsteadOfAddingToThem) {
    EXPECT_EQ(manager->getCount(), 90);
    // The extra reference keeps the old record alive through the rebuild, so it can still be
    // inspected, and its address cannot be reused by the new one, which the pointer comparison
    // below depends on.
    engine::RefPtr<LevelData> old = manager->getData(1, 5);
    // The pool still holds references from the build in SetUp, which would otherwise be counted
    // too.
    engine::AutoreleasePool::current().drain();
    ASSERT_EQ(old->getReferenceCount(), 2u);  // the catalogue and this test

    manager->initManager();
    EXPECT_EQ(manager->getCount(), 90);
    EXPECT_EQ(old->getReferenceCount(), 1u);  // the catalogue let go of it
    LevelData* fresh = manager->getData(1, 5);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.get());
    EXPECT_EQ(fresh->count, 10);
    EXPECT_EQ(old->count, 10);  // the old record was released, not changed
}

TEST_F(LevelManagerTest, CatalogueAloneOwnsItsRecords) {
    // Leaves the catalogue as the only holder, so each count must be exactly 1.
    engine::AutoreleasePool::current().drain();
    for (int level = 1; level <= 90; ++level) {
        LevelData* data = manager->getData(1, level);
        ASSERT_NE(data, nullptr) << level;
        EXPECT_EQ(data->getReferenceCount(), 1u) << level;
    }
}

TEST_F(LevelManagerTest, CodesForAnExistingLevelAreAppendedAndItsTypeKept) {
    LevelData* level1 = manager->getData(1, 1);
    // Level 1 already holds three codes, so the two new ones land at index 3 and 4. The type 2
    // passed here is ignored, because the record keeps the type it was created with.
    LevelData* same = manager->addData(1, 1, 2, 1720724, 7000215, 0);
    EXPECT_EQ(same, level1);
    EXPECT_EQ(manager->getCount(), 90);
    EXPECT_EQ(level1->levelType, 1);
    EXPECT_EQ(level1->count, 5);
    EXPECT_EQ(level1->getSlotCode(2), (Slot{12, 2, 7, 24}));
    EXPECT_EQ(level1->getSlotCode(3), (Slot{17, 2, 7, 24}));
    EXPECT_EQ(level1->getSlotCode(4), (Slot{70, 0, 2, 15}));
}

TEST_F(LevelManagerTest, NewLevelIsCreatedWithItsTypeAndAppended) {
    LevelData* data = manager->addData(3, 7, 2, 1100607, 1220724, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(manager->getCount(), 91);
    EXPECT_EQ(manager->getData(3, 7), data);
    EXPECT_EQ(data->chapter, 3);
    EXPECT_EQ(data->level, 7);
    EXPECT_EQ(data->levelType, 2);
    EXPECT_EQ(data->count, 2);
    EXPECT_EQ(data->getSlotCode(1), (Slot{12, 2, 7, 24}));
    // After the pool lets go, the one remaining reference shows that the catalogue retained the
    // new record.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(data->getReferenceCount(), 1u);
}

TEST_F(LevelManagerTest, CodeListEndsAtTheFirstZero) {
    // The goal code behind the 0 is not stored.
    LevelData* data = manager->addData(5, 1, 1, 1100607, 0, 1220724, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->count, 1);
    EXPECT_EQ(data->slotType[1], 10);  // untouched

    // A list that begins with 0 still creates the level, only without codes.
    LevelData* none = manager->addData(5, 2, 1, 0, 1100607);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count, 0);

    // The terminator may also be left out: the list then ends where the arguments end.
    LevelData* bare = manager->addData(5, 3, 1, 1100607, 1220724);
    EXPECT_EQ(bare->count, 2);
    LevelData* empty = manager->addData(5, 4, 2);
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(empty->levelType, 2);

    const std::vector<std::int32_t> list = {1100607, 1020215, 0, 1220724};
    LevelData* fromList = manager->addDataList(5, 5, 1, list);
    EXPECT_EQ(fromList->count, 2);
    // The 90 built-in levels plus the five added here; the two without codes count as well.
    EXPECT_EQ(manager->getCount(), 95);
}

TEST_F(LevelManagerTest, LevelKeepsItsFirstTwentyCodes) {
    std::vector<std::int32_t> codes;
    // The row is i + 1, so entry 0 is in row 1 and the last one kept, entry 19, is in column 9,
    // row 20. This tells the first twenty from the last twenty.
    for (int i = 0; i < 25; ++i) codes.push_back(LevelData::encodeSlotCode(10, 1, i % 10, i + 1));
    ::testing::internal::CaptureStderr();
    // Stderr is captured around this call alone, so the text holds nothing but the message about
    // the dropped codes.
    LevelData* data = manager->addDataList(4, 1, 2, codes);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->count, 20);
    EXPECT_EQ(data->chapter, 4);
    EXPECT_EQ(data->level, 1);
    EXPECT_EQ(data->levelType, 2);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(data->getSlotCode(i), (Slot{10, 1, i % 10, i + 1})) << i;
    EXPECT_NE(err.find("5 more dropped"), std::string::npos) << err;
    // The first line break must be the last character.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

TEST_F(LevelManagerTest, AppendingToAFullLevelDropsOnlyTheOverflow) {
    LevelData* level58 = manager->getData(1, 58);
    ASSERT_EQ(level58->count, 15);
    const Slot goal = level58->getSlotCode(12);
    ::testing::internal::CaptureStderr();
    // 15 stored codes and 7 new ones make 22, so the last two are dropped. The fifth new one,
    // 1710241, fills index 19 as type 17, size 1, column 2, row 41.
    manager->addData(1, 58, 1, 1710516, 1710123, 1710633, 1710143, 1710241, 1710999, 1711999);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(level58->count, 20);
    EXPECT_EQ(level58->getSlotCode(12), goal);
    EXPECT_EQ(level58->getSlotCode(19), (Slot{17, 1, 2, 41}));
    EXPECT_FALSE(err.empty());

    // A level that is exactly full says nothing.
    ::testing::internal::CaptureStderr();
    // The closing 0 ends the list and is no code, so it must not be reported as one that was
    // dropped.
    manager->addData(1, 1, 1, 1710607, 1710215, 1710724, 1710724, 1710724, 1710724, 1710724,
                     1710724, 1710724, 1710724, 1710724, 1710724, 1710724, 1710724, 1710724,
                     1710724, 1710724, 0);
    EXPECT_TRUE(::testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(manager->getData(1, 1)->count, 20);
}

TEST_F(LevelManagerTest, ExistingRecordIsAppendedAndNoneIgnored) {
    // A null record is skipped and leaves the count alone.
    manager->addData(nullptr);
    EXPECT_EQ(manager->getCount(), 90);

    // The new record belongs to the pool at first. Adding it gives the catalogue its own
    // reference, which is the one left after the drain.
    LevelData* extra = LevelData::create(1, 200, 1);
    manager->addData(extra);
    EXPECT_EQ(manager->getCount(), 91);
    EXPECT_EQ(manager->getData(1, 200), extra);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(extra->getReferenceCount(), 1u);  // kept alive by the catalogue
}

TEST_F(LevelManagerTest, LookupFindsTheFirstOfTwoRecordsOfALevel) {
    LevelData* original = manager->getData(1, 3);
    LevelData* twin = LevelData::create(1, 3, 2);
    manager->addData(twin);
    // The count is of records, not of distinct levels, so the twin raises it although lookup does
    // not reach it.
    EXPECT_EQ(manager->getCount(), 91);
    EXPECT_EQ(manager->getData(1, 3), original);
    // Codes for that level go to the first record too.
    manager->addData(1, 3, 1, 1720145, 0);
    // Six built-in codes and the one just added; the twin, added later, receives none.
    EXPECT_EQ(original->count, 7);
    EXPECT_EQ(twin->count, 0);
}

}  // namespace
