// The shake: fresh points of the strength's rectangle drawn from lrand48, no movement at
// strength 0, and the node back at its start when the shake ends or is stopped.
#include "game/actions/shake_to.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "actions_fixture.h"

namespace {

using engine::Vec2;

class ShakeToTest : public ActionsFixture {};

TEST_F(ShakeToTest, StrengthZeroLeavesTheNodeWhereItWas) {
    const Vec2 start(12.25f, -7.5f);
    for (bool vector : {false, true}) {
        Kestrel::ShakeTo* a = vector ? Kestrel::ShakeTo::create(0.3f, Vec2(0.f, 0.f))
                                     : Kestrel::ShakeTo::create(0.3f, 0.f);
        engine::Node* n = addNode(start);
        n->runAction(a);
        for (int i = 0; i < 100 && n->getNumberOfRunningActions() > 0; ++i) {
            frame();
            EXPECT_EQ(n->getPosition(), start);
        }
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getPosition(), start);
    }
}

struct StrengthCase {
    const char* name;
    Vec2 strength;
    bool uniform;  // made with the one-float factory
};

// Every frame the node stands somewhere new inside the rectangle of half-sizes strength
// around the start; when the shake is over it is exactly at the start again.
TEST_F(ShakeToTest, JumpsInsideTheRectangleAndEndsAtTheStart) {
    const StrengthCase cases[] = {
        {"the game's shake", {5.f, 5.f}, true},
        {"wide and flat", {8.f, 1.f}, false},
        {"vertical only", {0.f, 3.f}, false},
    };
    const Vec2 start(320.f, 480.f);
    for (const StrengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* n = addNode(start);
        n->runAction(c.uniform ? Kestrel::ShakeTo::create(0.3f, c.strength.x)
                               : Kestrel::ShakeTo::create(0.3f, c.strength));
        std::set<std::pair<float, float>> seen;
        float widestX = 0.f, widestY = 0.f;
        int frames = 0;
        while (n->getNumberOfRunningActions() > 0 && frames < 100) {
            frame();
            ++frames;
            if (n->getNumberOfRunningActions() == 0) break;  // put back on the last frame
            const Vec2 offset = n->getPosition() - start;
            EXPECT_LE(std::fabs(offset.x), c.strength.x);
            EXPECT_LE(std::fabs(offset.y), c.strength.y);
            widestX = std::max(widestX, std::fabs(offset.x));
            widestY = std::max(widestY, std::fabs(offset.y));
            seen.insert({offset.x, offset.y});
        }
        EXPECT_EQ(frames, 18);  // 0.3 s at 60 frames a second
        EXPECT_EQ(n->getPosition(), start);
        EXPECT_EQ(seen.size(), 17u);  // a fresh point each frame
        // It uses the rectangle, not a smaller part of it (no decay either).
        for (auto [widest, strength] :
             {std::pair{widestX, c.strength.x}, {widestY, c.strength.y}}) {
            if (strength == 0.f) {
                EXPECT_EQ(widest, 0.f);
            } else {
                EXPECT_GT(widest, strength * 0.5f);
            }
        }
    }
}

// Each step draws x then y from lrand48, scaled by 2^−31 into [0, 1).
TEST_F(ShakeToTest, OffsetsComeFromLrand48) {
    const Vec2 start(50.f, 60.f);
    const Vec2 strength(4.f, 2.5f);
    engine::Node* n = addNode(start);
    auto* a = Kestrel::ShakeTo::create(1.f, strength);
    a->startWithTarget(n);
    srand48(20240607);
    a->update(0.1f);
    a->update(0.2f);
    const Vec2 second = n->getPosition();
    srand48(20240607);
    for (int i = 0; i < 2; ++i) lrand48();  // the first step's draws
    const float u1 = static_cast<float>(static_cast<double>(lrand48()) * 0x1p-31);
    const float u2 = static_cast<float>(static_cast<double>(lrand48()) * 0x1p-31);
    EXPECT_EQ(second.x, start.x + (u1 * (strength.x + strength.x) - strength.x));
    EXPECT_EQ(second.y, start.y + (u2 * (strength.y + strength.y) - strength.y));
    a->stop();
    EXPECT_EQ(n->getPosition(), start);
}

// Stopped early (the node's actions stopped), the node goes back to its start at once; a
// second stop changes nothing.
TEST_F(ShakeToTest, StoppingPutsTheNodeBack) {
    const Vec2 start(1.f, 2.f);
    engine::Node* n = addNode(start);
    auto* a = Kestrel::ShakeTo::create(5.f, 10.f);
    a->retain();
    n->runAction(a);
    frame();
    frame();
    EXPECT_NE(n->getPosition(), start);
    n->stopAllActions();
    EXPECT_EQ(n->getPosition(), start);
    n->setPosition({9.f, 9.f});
    a->stop();
    EXPECT_EQ(n->getPosition(), Vec2(9.f, 9.f));
    a->release();
}

// The start is where the node stands when the shake starts.
TEST_F(ShakeToTest, StartIsReadWhenTheShakeStarts) {
    engine::Node* n = addNode({0.f, 0.f});
    auto* a = Kestrel::ShakeTo::create(0.1f, 1.f);
    n->setPosition({40.f, 40.f});
    n->runAction(a);
    ASSERT_TRUE(runUntilIdle(n));
    EXPECT_EQ(n->getPosition(), Vec2(40.f, 40.f));
}

TEST_F(ShakeToTest, HasNoCopyAndNoReverse) {
    auto* a = Kestrel::ShakeTo::create(0.3f, 5.f);
    EXPECT_EQ(a->clone(), nullptr);
    EXPECT_EQ(a->reverse(), nullptr);
}

}  // namespace
