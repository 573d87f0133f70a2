/*
 * Checks the countdown obstacle: a number that steps down once started and ends the attempt when
 * it reaches 0. It has no pieces and its collision is off; its effect is the `gameOver` call on
 * the host it hangs under. The host used here counts those calls and can drop the countdown in the
 * middle of one, which tests that nothing is used after its release. Most tests sample the shown
 * text at chosen times, and the last one pins the value, colour, scale and ends of every frame in
 * a digest.
 */
#include "game/obstacles/obstacle_deadcount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "game/obstacles/obstacle_host.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

/// A play field that counts the attempts ended on it and, when asked, lets go of the count
/// that ended it from inside the call (as a field that clears its level would).
class HostField : public engine::Node, public ObstacleHost {
  public:
    static HostField* create() { return engine::makeAutoreleased<HostField>(); }
    void gameOver(bool hit) override {
        ++ends;
        lastHit = hit;
        if (dropOnEnd) {
            dropOnEnd->removeFromParentAndCleanup(true);
            // The pointer holds no reference and the node may be gone after the removal, so it is
            // cleared to keep a second end from using it.
            dropOnEnd = nullptr;
        }
    }
    int ends = 0;
    // Starts as the opposite of what a countdown passes, so reading false proves that the call set
    // it.
    bool lastHit = true;
    engine::Node* dropOnEnd = nullptr;
};

class ObstacleDeadcountTest : public ObstacleKindFixture {
  protected:
    void SetUp() override {
        ObstacleKindFixture::SetUp();
        host_ = HostField::create();
        scene_->addChild(host_);
    }
    ObstacleDeadcount* make(std::int32_t slotType) {
        auto* count = static_cast<ObstacleDeadcount*>(spawnKind(spawnFor(slotType)));
        // A count reports its end to the host it is a child of, so it goes under `host_`. A null
        // from the spawn is handed on for the caller to check.
        if (count) host_->addChild(count);
        return count;
    }
    static std::string shown(const ObstacleDeadcount* count) {
        return count->getCountNode()->getString();
    }
    HostField* host_ = nullptr;
};

struct SlotCountCase {
    std::int32_t slotType;
    std::int32_t count;
};

TEST_F(ObstacleDeadcountTest, SlotCodesGiveTheCountAndTheTurnedHarmlessNumber) {
    const SlotCountCase cases[] = {{60, 10}, {61, 5}, {62, 7}, {63, 0}};
    for (const SlotCountCase& c : cases) {
        SCOPED_TRACE(c.slotType);
        ObstacleDeadcount* count = make(c.slotType);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getType(), ObstacleBase::OBSTACLE_DEAD_COUNT);
        EXPECT_EQ(count->getStartCount(), c.count);
        EXPECT_FALSE(count->getOverSize());
        EXPECT_FALSE(count->getAutoPlay());
        EXPECT_FALSE(count->getReversePlay());
        EXPECT_FALSE(count->getEnableCollision());
        EXPECT_EQ(count->getRotation(), -30.f);
        EXPECT_EQ(count->getSkewX(), -30.f);
        EXPECT_EQ(shown(count), std::to_string(c.count));
        EXPECT_EQ(count->getCountNode()->getColor(), ObstacleDeadcount::kRestColor);
        EXPECT_EQ(count->getCountNode()->getFontSize(), kSlotSize.height);
        EXPECT_TRUE(count->getPieceNodes().empty());
    }
    // The slot types next to 60 to 63 on either side belong to no kind.
    EXPECT_EQ(findObstacleKind(64), nullptr);
    EXPECT_EQ(findObstacleKind(59), nullptr);
    // Longer than the 10.5 s that the highest count needs, so a count that ran unasked would have
    // ended by now.
    seconds(20.0);
    EXPECT_EQ(host_->ends, 0);  // none counts before it is started
}

struct StepCase {
    double at;  // seconds since the start
    const char* shown;
};

TEST_F(ObstacleDeadcountTest, TenCountsDownToZeroAndEndsTheAttemptAfterTenAndAHalfSeconds) {
    ObstacleDeadcount* count = make(60);
    count->playNodeAction();
    EXPECT_EQ(count->getCountNode()->getColor(), ObstacleDeadcount::kRunColor);
    // Starting takes the first step itself, so 10 shows 9 at once. Steps take 1 s until 5 appears
    // at 4 s and 1.3 s from then on, which puts 0 at 4 + 5 × 1.3 = 10.5 s. Several samples sit
    // 0.05 s to one side of a step.
    const StepCase cases[] = {
        {0.0, "9"},  {0.95, "9"}, {1.05, "8"}, {2.05, "7"}, {3.05, "6"}, {3.95, "6"},  {4.05, "5"},
        {5.25, "5"}, {5.35, "4"}, {6.65, "3"}, {7.95, "2"}, {9.25, "1"}, {10.45, "1"},
    };
    double now = 0.0;
    for (const StepCase& c : cases) {
        seconds(c.at - now);
        now = c.at;
        EXPECT_EQ(shown(count), c.shown) << c.at;
    }
    EXPECT_EQ(host_->ends, 0);
    // Goes from 10.45 to 10.55 s, across the last step.
    seconds(0.1);
    EXPECT_EQ(shown(count), "0");
    EXPECT_EQ(host_->ends, 1);
    EXPECT_FALSE(host_->lastHit);
    seconds(5.0);
    EXPECT_EQ(host_->ends, 1);  // once
}

TEST_F(ObstacleDeadcountTest, ValuesBelowSixFlashPinkAndLarge) {
    ObstacleDeadcount* count = make(61);  // 5: shows 4 at once
    count->playNodeAction();
    // 4 gives way to 3 after 1.3 s, so the flash is 0.05 s old here. The 0.4 s that follow end at
    // 1.75 s, before the next step at 2.6 s, so it is the same 3 that has settled.
    seconds(1.35);  // 3, just shown
    EXPECT_EQ(shown(count), "3");
    EXPECT_GT(count->getCountNode()->getScale(), 1.1f);
    EXPECT_GT(count->getCountNode()->getColor().r, 200);
    seconds(0.4);
    EXPECT_EQ(count->getCountNode()->getScale(), 1.f);
    EXPECT_EQ(count->getCountNode()->getColor(), ObstacleDeadcount::kRunColor);
}

TEST_F(ObstacleDeadcountTest, CountsOfOneAndZeroShowZeroAndEndAtOnce) {
    for (std::int32_t start : {1, 0, -4}) {
        SCOPED_TRACE(start);
        host_->ends = 0;
        ObstacleDeadcount* count = ObstacleDeadcount::create();
        placeOnSlot(count, spawnFor(60));
        // Built by hand, as the slot codes give 10, 5, 7 and 0 but neither 1 nor a negative start.
        count->initialize(ObstacleBase::OBSTACLE_DEAD_COUNT, start);
        host_->addChild(count);
        // A negative start is shown as 0 and then behaves like 0.
        EXPECT_EQ(shown(count), start == 1 ? "1" : "0");
        count->playNodeAction();
        EXPECT_EQ(shown(count), "0");
        EXPECT_EQ(host_->ends, 1);
        // Time for two more steps: the count must neither go below 0 nor end the attempt again.
        seconds(3.0);
        EXPECT_EQ(shown(count), "0");
        EXPECT_EQ(host_->ends, 1);
        count->removeFromParentAndCleanup(true);
    }
}

TEST_F(ObstacleDeadcountTest, StoppedFreezesDisabledHidesResetRests) {
    ObstacleDeadcount* count = make(62);  // 7
    count->playNodeAction();
    seconds(1.5);
    count->stopNodeAction();
    // 7 shows 6 at once and 5 from 1 s on, and would reach 0 at 1 + 5 × 1.3 = 7.5 s, so a count
    // still running would have ended by now.
    seconds(10.0);
    EXPECT_EQ(shown(count), "5");
    EXPECT_EQ(host_->ends, 0);

    count->resetNodeAction();
    EXPECT_EQ(shown(count), "7");
    EXPECT_EQ(count->getCountNode()->getColor(), ObstacleDeadcount::kRestColor);
    EXPECT_EQ(count->getCountNode()->getScale(), 1.f);
    // Auto play is off for this kind, so a reset count rests at its start until it is played
    // again.
    seconds(3.0);
    EXPECT_EQ(shown(count), "7");

    count->playNodeAction();
    seconds(0.5);
    count->disableNode();
    EXPECT_FALSE(count->getCountNode()->isVisible());
    seconds(10.0);
    EXPECT_EQ(host_->ends, 0);
    count->resetNodeAction();
    EXPECT_TRUE(count->getCountNode()->isVisible());
}

TEST_F(ObstacleDeadcountTest, AFieldMayLetGoOfTheCountWhileItEnds) {
    // Reaching 0 from its own timed step, and at once from the start: both times the field
    // takes the count away inside the call and nothing of it is touched afterwards.
    for (std::int32_t slotType : {61, 63}) {
        SCOPED_TRACE(slotType);
        host_->ends = 0;
        ObstacleDeadcount* count = make(slotType);
        host_->dropOnEnd = count;
        engine::AutoreleasePool::current().drain();  // the field holds the only reference
        // From 63 the count starts at 0 and ends inside this call, which destroys it; `count` must
        // not be used from here on, and the checks ask the host instead.
        count->playNodeAction();
        // From 61 it shows 4 at once and reaches 0 after 4 × 1.3 = 5.2 s.
        seconds(6.0);
        EXPECT_EQ(host_->ends, 1);
        EXPECT_EQ(host_->getChildrenCount(), 0u);
    }
}

TEST_F(ObstacleDeadcountTest, WithoutAFieldItEndsQuietly) {
    ObstacleDeadcount* count = ObstacleDeadcount::create();
    placeOnSlot(count, spawnFor(61));
    count->initialize(ObstacleBase::OBSTACLE_DEAD_COUNT, 2);
    // Not placed under `host_`, so it reaches 0 (after 1.3 s, from 2) with no host to tell, and
    // `host_` must not hear of it.
    field_->addChild(count);
    count->playNodeAction();
    seconds(2.0);
    EXPECT_EQ(shown(count), "0");
    EXPECT_EQ(host_->ends, 0);
}

struct CountMotionCase {
    std::int32_t slotType;
    std::vector<FrameRun> runs;
    int playAgainAt;     // frame the count is started again (none: 0)
    const char* digest;  // of the value, its colour and size and the ends, each frame
};

// The count frame by frame, as it has always counted: at 60 Hz, started again in the middle,
// and at 40 Hz with stalls, to the end of the attempt.
TEST_F(ObstacleDeadcountTest, KeepsItsFrameByFrameCount) {
    const float kSixtieth = 1.f / 60.f;
    // Frame counts with their lengths: 3.75 s at 40 Hz, one stall of 0.25 s, 200 frames at 60 Hz,
    // three of 0.1 s and 10 s more at 40 Hz. That makes about 17.6 s, well beyond the 7.5 s a
    // count from 7 takes.
    const std::vector<FrameRun> stalls = {
        {150, 1.f / 40.f}, {1, 0.25f}, {200, kSixtieth}, {3, 0.1f}, {400, 1.f / 40.f}};
    const CountMotionCase cases[] = {
        {60, {{900, kSixtieth}}, 0, "be4b052168f0761a"},
        {60, {{900, kSixtieth}}, 300, "4d828822becfd848"},
        {62, stalls, 0, "5b9403051c0f383d"},
        {61, {{600, kSixtieth}}, 200, "1bd85a7e7f700175"},
    };
    for (const CountMotionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slotType << " again at " << c.playAgainAt);
        ObstacleDeadcount* count = make(c.slotType);
        ASSERT_NE(count, nullptr);
        count->playNodeAction();
        // The host's total runs on through the cases; recording the difference keeps each digest
        // independent of the cases before it.
        const int endsBefore = host_->ends;
        MotionDigest digest;
        int frame = 0;
        auto record = [&] {
            const engine::Label* label = count->getCountNode();
            const engine::Color3B& color = label->getColor();
            char text[96];
            // The digest is taken over this text, so changing the format, even the number of
            // decimals, changes all the expected values.
            std::snprintf(text, sizeof text, "%d: %s %d %d %d %.4f %d", frame,
                          label->getString().c_str(), color.r, color.g, color.b, label->getScale(),
                          host_->ends - endsBefore);
            digest.add(text);
        };
        stepThrough(
            c.runs, frame,
            [&](int at) {
                if (at == c.playAgainAt) count->playNodeAction();
            },
            record);
        EXPECT_EQ(digest.hex(), c.digest);
        // A count left on the field could end during the next case and get into its numbers.
        count->removeFromParentAndCleanup(true);
    }
}

}  // namespace
