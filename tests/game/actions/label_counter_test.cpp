// Counting on labels: the values shown along the way (truncated toward zero), the clock
// format, the texts around the number, and nodes that are not labels.
#include "game/actions/label_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "actions_fixture.h"

namespace {

class LabelCounterTest : public ActionsFixture {};

struct StepCase {
    bool clock;  // a LabelTimeCounter
    int start;
    int end;
    float t;  // < 0: right after the start, before any step
    const char* shown;
};

TEST_F(LabelCounterTest, ShowsTheTruncatedValueOfEachStep) {
    const StepCase cases[] = {
        {false, 0, 10, -1.f, "0"},
        {false, 0, 10, 0.5f, "5"},
        {false, 0, 10, 1.f, "10"},
        {false, 0, 10, 0.99f, "9"},
        {false, 10, 0, -1.f, "10"},
        {false, 10, 0, 0.95f, "0"},  // 10 − 9.5 = 0.5 truncates to 0
        {false, 10, 0, 0.5f, "5"},
        {false, -10, 10, 0.26f, "-4"},  // −4.8 truncates toward zero
        {false, -10, 10, 0.49f, "0"},   // −0.2 as well
        {false, 7, 7, 0.5f, "7"},
        {false, 1000000, 0, 1.f, "0"},
        {true, 59, 59, -1.f, "00:00:59"},
        {true, 3600, 3600, -1.f, "01:00:00"},
        {true, 3725, 3725, -1.f, "01:02:05"},
        {true, 0, 3600, 0.5f, "00:30:00"},
        {true, 359999, 359999, -1.f, "99:59:59"},
        {true, 360000, 360000, -1.f, "100:00:00"},  // three hour digits from 100 hours on
        {true, 0, 0, 1.f, "00:00:00"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string(c.clock ? "clock " : "counter ") + std::to_string(c.start) +
                     " -> " + std::to_string(c.end) + " at t = " + std::to_string(c.t));
        engine::Label* label = addLabel("untouched");
        Kestrel::LabelCounter* a = c.clock ? Kestrel::LabelTimeCounter::create(1.f, c.end, c.start)
                                           : Kestrel::LabelCounter::create(1.f, c.end, c.start);
        ASSERT_NE(a, nullptr);
        a->startWithTarget(label);
        if (c.t >= 0.f) a->update(c.t);
        EXPECT_EQ(label->getString(), c.shown);
        label->removeFromParentAndCleanup(true);
    }
}

// Run by the engine, the counter shows its start at once and its end when it is done.
TEST_F(LabelCounterTest, RunsFromStartToEnd) {
    engine::Label* label = addLabel();
    // The end value comes first.
    label->runAction(Kestrel::LabelCounter::create(0.5f, 250, 3));
    EXPECT_EQ(label->getString(), "3");  // shown as soon as it starts
    frame();
    const int first = std::stoi(label->getString());
    EXPECT_GE(first, 3);
    EXPECT_LT(first, 20);
    int last = first;
    while (label->getNumberOfRunningActions() > 0) {
        frame();
        const int now = std::stoi(label->getString());
        EXPECT_GE(now, last);  // never counts back
        last = now;
    }
    EXPECT_EQ(label->getString(), "250");
}

TEST_F(LabelCounterTest, TextsAroundTheNumberShowAtTheNextValue) {
    struct Case {
        bool clock;
        const char* shown;
    };
    for (const Case& c : {Case{false, "Score: 42 pts"}, Case{true, "Time 00:00:42 left"}}) {
        SCOPED_TRACE(c.shown);
        engine::Label* label = addLabel();
        Kestrel::LabelCounter* a = c.clock ? Kestrel::LabelTimeCounter::create(1.f, 42, 0)
                                           : Kestrel::LabelCounter::create(1.f, 42, 0);
        a->startWithTarget(label);
        a->update(0.5f);
        const std::string before = label->getString();
        a->setBeforeText(c.clock ? "Time " : "Score: ");
        a->setAfterText(c.clock ? " left" : " pts");
        EXPECT_EQ(label->getString(), before);  // not yet
        a->update(1.f);
        EXPECT_EQ(label->getString(), c.shown);
        // Texts with format characters are shown as they are.
        a->setBeforeText("%s%d ");
        a->setValue(1);
        EXPECT_EQ(label->getString(), c.clock ? "%s%d 00:00:01 left" : "%s%d 1 pts");
        label->removeFromParentAndCleanup(true);
    }
}

// On a node that is not a label the counters do nothing, whether run by the engine or
// stepped by hand.
TEST_F(LabelCounterTest, OnANodeThatIsNotALabelNothingHappens) {
    engine::Node* plain = addNode({5.f, 6.f});
    engine::Sprite* sprite = addSprite(8.f, 8.f, {7.f, 8.f});
    for (engine::Node* n : {plain, static_cast<engine::Node*>(sprite)}) {
        for (bool clock : {false, true}) {
            Kestrel::LabelCounter* a = clock ? Kestrel::LabelTimeCounter::create(0.2f, 99, 0)
                                             : Kestrel::LabelCounter::create(0.2f, 99, 0);
            a->retain();
            n->runAction(a);
            EXPECT_TRUE(runUntilIdle(n));
            a->startWithTarget(n);
            a->update(0.5f);
            a->setValue(5);
            a->stop();
            a->release();
        }
        EXPECT_EQ(n->getChildrenCount(), 0u);
    }
    EXPECT_EQ(plain->getPosition(), engine::Vec2(5.f, 6.f));
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(7.f, 8.f));
}

// Once stopped, the counter no longer writes on the label it ran on.
TEST_F(LabelCounterTest, ValuesAfterTheEndAreNotWritten) {
    engine::Label* label = addLabel();
    auto* a = Kestrel::LabelCounter::create(0.1f, 3, 0);
    a->retain();
    label->runAction(a);
    ASSERT_TRUE(runUntilIdle(label));
    EXPECT_EQ(label->getString(), "3");
    a->setValue(77);
    EXPECT_EQ(label->getString(), "3");
    a->release();
}

TEST_F(LabelCounterTest, HasNoCopyAndNoReverse) {
    for (Kestrel::LabelCounter* a :
         {Kestrel::LabelCounter::create(1.f, 5, 0),
          static_cast<Kestrel::LabelCounter*>(Kestrel::LabelTimeCounter::create(1.f, 5, 0))}) {
        EXPECT_EQ(a->clone(), nullptr);
        EXPECT_EQ(a->reverse(), nullptr);
    }
}

}  // namespace
