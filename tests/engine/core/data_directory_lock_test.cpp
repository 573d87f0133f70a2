#include "engine/core/data_directory_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using engine::DataDirectoryLock;
using State = DataDirectoryLock::State;

// The first holder keeps the directory until it lets go; the second learns who holds it.
TEST(DataDirectoryLockTest, OneHolderAtATimeAndTheSecondLearnsWho) {
    TempDir dir;
    auto first = std::make_unique<DataDirectoryLock>(dir / "data");
    ASSERT_EQ(first->state(), State::Taken);
    {
        const DataDirectoryLock second(dir / "data");
        EXPECT_EQ(second.state(), State::HeldByAnother);
        EXPECT_EQ(second.holder(), static_cast<long>(::getpid()));
    }
    EXPECT_EQ(DataDirectoryLock(dir / "data/").state(), State::HeldByAnother) << "same place";
    EXPECT_EQ(DataDirectoryLock(dir / "other").state(), State::Taken);
    first.reset();
    EXPECT_EQ(DataDirectoryLock(dir / "data").state(), State::Taken);
}

// Where no lock can be made the game is not kept from starting.
TEST(DataDirectoryLockTest, NoPlaceForTheLockIsNoRefusal) {
    TempDir dir;
    const std::string notADir = dir.write("plain_file", "x");
    const DataDirectoryLock lock(notADir + "/data");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_FALSE(lock.whyNot().empty());
}

}  // namespace
