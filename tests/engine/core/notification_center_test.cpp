/*
 * Checks in which order NotificationCenter calls its handlers, what a running post does when a
 * handler changes the registry, and which objects the centre keeps alive meanwhile. Handlers
 * append to a shared log, so one expected string stands for a whole sequence of calls. The fixture
 * compares the number of live engine objects before and after each test, which turns a forgotten
 * reference into a failure of the test that caused it. The parameterised suite posts twice per
 * case: the first log shows the change taking effect in mid-post, the second shows the registry it
 * left behind.
 */
#include "engine/core/notification_center.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;
using engine::RefPtr;

struct Target : Ref {
    Target() = default;
};

RefPtr<Target> makeTarget() {
    RefPtr<Target> t(new Target());
    t->release();  // the RefPtr holds the only reference
    return t;
}

class NotificationCenterTest : public ::testing::Test {
  protected:
    void SetUp() override { baseline_ = Ref::liveObjectCount(); }
    void TearDown() override {
        // Autoreleased objects such as the payload from Integer::create stay alive until the pool
        // is drained, and would be counted as leaks without this.
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(Ref::liveObjectCount(), baseline_) << "engine objects leaked";
    }

    // Destroyed only after TearDown has counted, so an engine object held by a handler that is
    // still registered shows up as a leak.
    NotificationCenter center_;
    std::string log_;
    std::size_t baseline_ = 0;
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderToThatNameOnlyAfterTheHook) {
    auto a = makeTarget();
    auto b = makeTarget();
    auto c = makeTarget();
    int seen = 0;
    center_.setPostObserver([&](const std::string& name, Ref* payload) {
        log_ += "[" + name + "]";
        // Of the posts made while the hook is set, only SCORE carries a payload.
        EXPECT_EQ(payload != nullptr, name == "SCORE");
    });
    // Registration order differs from creation order on purpose.
    center_.addObserver(
        c, [&](Ref*) { log_ += "c"; }, "START");
    center_.addObserver(
        a, [&](Ref*) { log_ += "a"; }, "START");
    center_.addObserver(
        b, [&](Ref*) { log_ += "b"; }, "START");
    center_.addObserver(
        a,
        [&](Ref* payload) {
            auto* box = dynamic_cast<engine::Integer*>(payload);
            // A failed ASSERT returns from this lambda only; the test goes on, and the check of
            // `seen` below then fails as well.
            ASSERT_NE(box, nullptr);
            seen = box->getValue();
        },
        "SCORE");

    center_.postNotification("START");
    center_.postNotification("SCORE", engine::Integer::create(-42));
    center_.postNotification("NOBODY");
    // The bracketed name comes first each time, and [NOBODY] appears without any observer, so the
    // hook does not depend on there being a handler. "cab" is the order of addObserver, not the a,
    // b, c of creation.
    EXPECT_EQ(log_, "[START]cab[SCORE][NOBODY]");
    EXPECT_EQ(seen, -42);

    center_.setPostObserver(nullptr);
    log_.clear();
    center_.postNotification("START");
    EXPECT_EQ(log_, "cab");
}

TEST_F(NotificationCenterTest, SecondRegistrationOfAPairIsIgnoredAndRemovalIsPerPair) {
    auto a = makeTarget();
    EXPECT_TRUE(center_.addObserver(
        a, [&](Ref*) { log_ += "1"; }, "X"));
    // A pair is a target and a name. The handler is not part of it, so this one is dropped and the
    // first stays in force.
    EXPECT_FALSE(center_.addObserver(
        a, [&](Ref*) { log_ += "2"; }, "X"));
    EXPECT_TRUE(center_.addObserver(
        a, [&](Ref*) { log_ += "y"; }, "Y"));
    center_.postNotification("X");
    EXPECT_EQ(log_, "1");

    center_.removeObserver(a, "X");
    EXPECT_FALSE(center_.hasObserver(a, "X"));
    EXPECT_TRUE(center_.hasObserver(a, "Y"));
    center_.postNotification("X");
    center_.postNotification("Y");
    EXPECT_EQ(log_, "1y");
    // The result is the number of registrations removed: only "Y" is left by now, and the second
    // call finds none.
    EXPECT_EQ(center_.removeAllObservers(a), 1u);
    EXPECT_EQ(center_.removeAllObservers(a), 0u);
    EXPECT_EQ(center_.getObserverCount(), 0u);
}

// Four observers of "X" (targets t0..t3, logging their digit); t1 also observes "Y". The
// handler of one of them does something to the registry while the post runs.
struct ChangeDuringPost {
    const char* name;
    int actor;
    // The centre, the targets and the log are passed in because the cases are built outside any
    // fixture and have nothing to capture.
    std::function<void(NotificationCenter&, std::vector<RefPtr<Target>>&, std::string&)> action;
    // What both logs should hold, including the text the action itself writes. In the second post
    // the action runs again if its actor is still registered.
    const char* firstPost;
    const char* secondPost;
};
void PrintTo(const ChangeDuringPost& c, std::ostream* os) { *os << c.name; }

class ChangeDuringPostTest : public NotificationCenterTest,
                             public ::testing::WithParamInterface<ChangeDuringPost> {};

TEST_P(ChangeDuringPostTest, RemovedAreNeverCalledAndTheRestAreNeverSkipped) {
    const ChangeDuringPost& c = GetParam();
    std::vector<RefPtr<Target>> t;
    for (int i = 0; i < 4; ++i) t.push_back(makeTarget());
    t.push_back(makeTarget());  // t[4]: only ever added during a post
    auto handlerFor = [&](int i) {
        // `i` is copied because it ends with the call to handlerFor; the rest is captured by
        // reference and lasts until the posts are over.
        return [&, i](Ref*) {
            log_ += std::to_string(i);
            // The digit is logged before the action runs, so an actor that removes itself still
            // shows in the first log.
            if (i == c.actor) c.action(center_, t, log_);
        };
    };
    for (int i = 0; i < 4; ++i) center_.addObserver(t[i], handlerFor(i), "X");
    // Gives target 1 a second registration, so that removing all of its observers counts 2 and a
    // nested post of "Y" would show a "y" if one were left.
    center_.addObserver(
        t[1], [&](Ref*) { log_ += "y"; }, "Y");

    center_.postNotification("X");
    EXPECT_EQ(log_, c.firstPost) << c.name;
    log_.clear();
    center_.postNotification("X");
    EXPECT_EQ(log_, c.secondPost) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeDuringPostTest,
    ::testing::Values(
        ChangeDuringPost{"self", 1,
                         [](NotificationCenter& nc, auto& targets, std::string&) {
                             nc.removeObserver(targets[1], "X");
                         },
                         "0123", "023"},
        ChangeDuringPost{"a later one", 1,
                         [](NotificationCenter& nc, auto& targets, std::string&) {
                             // Target 3 has not had its turn when target 1 acts, so the running
                             // post must drop it: "012" at once.
                             nc.removeObserver(targets[3], "X");
                         },
                         "012", "012"},
        ChangeDuringPost{"an earlier one", 2,
                         [](NotificationCenter& nc, auto& targets, std::string&) {
                             // Erasing an entry in front of the current one moves the later ones
                             // down. A loop that simply went on to the next index would pass over
                             // target 3 and log "012".
                             nc.removeObserver(targets[0], "X");
                         },
                         "0123", "123"},
        ChangeDuringPost{"all of a later target", 0,
                         [](NotificationCenter& nc, auto& targets, std::string& log) {
                             // Target 2 observes only "X", hence 1. Actor 0 stays registered, so
                             // the second post runs this again and finds 0.
                             log += "(" + std::to_string(nc.removeAllObservers(targets[2])) + ")";
                         },
                         "0(1)13", "0(0)13"},
        ChangeDuringPost{"all of a target, then a nested post to it", 0,
                         [](NotificationCenter& nc, auto& targets, std::string& log) {
                             log += "(" + std::to_string(nc.removeAllObservers(targets[1])) + ")";
                             // Both registrations of target 1 are gone by now, so this post adds
                             // no "y" between "(2)" and "23".
                             nc.postNotification("Y");
                         },
                         "0(2)23", "0(0)23"},
        ChangeDuringPost{"self removed and added again", 1,
                         [](NotificationCenter& nc, auto& targets, std::string& log) {
                             nc.removeObserver(targets[1], "X");
                             // The new registration goes to the end and does not join the post
                             // that is running, so "n" first appears in the second log, after 3.
                             nc.addObserver(
                                 targets[1], [&log](Ref*) { log += "n"; }, "X");
                         },
                         "0123", "023n"},
        ChangeDuringPost{"a new one", 3,
                         [](NotificationCenter& nc, auto& targets, std::string& log) {
                             // Added too late for the running post. In the second one target 3
                             // adds the same pair again, which is refused.
                             nc.addObserver(
                                 targets[4], [&log](Ref*) { log += "4"; }, "X");
                         },
                         "0123", "01234"},
        ChangeDuringPost{"nested post of the same name", 0,
                         [](NotificationCenter& nc, auto&, std::string& log) {
                             // The inner post calls target 0 again, and the depth counter stops it
                             // from nesting further: 0, then <0123>, then the outer post goes on
                             // with 123. It is back at 0 afterwards, so the second post behaves
                             // alike.
                             static int depth = 0;
                             if (depth > 0) return;
                             ++depth;
                             log += "<";
                             nc.postNotification("X");
                             log += ">";
                             --depth;
                         },
                         "0<0123>123", "0<0123>123"},
        ChangeDuringPost{
            "nested post that removes a later one", 1,
            [](NotificationCenter& nc, auto& targets, std::string& log) {
                // The removal happens inside the post of "Z" while the post of "X" stands at
                // target 1; the outer post must still notice it and go from 1 to 3.
                nc.addObserver(
                    targets[4], [&nc, &targets](Ref*) { nc.removeObserver(targets[2], "X"); }, "Z");
                log += "<";
                nc.postNotification("Z");
                log += ">";
            },
            "01<>3", "01<>3"}),
    [](const auto& param) {
        std::string n = param.param.name;
        // GoogleTest accepts only letters, digits and underscores here, so "a later one" becomes
        // a_later_one.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(NotificationCenterTest, TargetStaysAliveWhileItsHandlerDropsTheLastReference) {
    RefPtr<Target> owner = makeTarget();
    Target* raw = owner.get();
    const std::size_t before = Ref::liveObjectCount();
    center_.addObserver(
        raw,
        [&](Ref*) {
            // The handler goes on using its captures after its registration is gone, so the centre
            // has to keep the callable itself alive until it returns.
            center_.removeAllObservers(raw);
            owner = nullptr;  // e.g. the screen removes itself from the scene
            EXPECT_EQ(Ref::liveObjectCount(), before) << "target freed under its own handler";
            // The owner has let go, so the one reference left is held by the running post.
            EXPECT_EQ(raw->getReferenceCount(), 1u);
            log_ += "done";
        },
        "REMOVE_SELF");
    center_.postNotification("REMOVE_SELF");
    EXPECT_EQ(log_, "done");
    EXPECT_EQ(Ref::liveObjectCount(), before - 1) << "target not released after its handler";
}

TEST_F(NotificationCenterTest, PayloadOutlivesAHandlerThatDropsIt) {
    auto a = makeTarget();
    auto b = makeTarget();
    RefPtr<engine::Integer> held = engine::Integer::create(7);
    engine::AutoreleasePool::current().drain();  // `held` is now the only reference
    engine::Integer* raw = held.get();
    // Drops the last outside reference in mid-post. The second handler still reads 7, so the post
    // has to hold the payload until it has called them both.
    center_.addObserver(
        a, [&](Ref*) { held = nullptr; }, "P");
    center_.addObserver(
        b, [&](Ref* p) { log_ += std::to_string(static_cast<engine::Integer*>(p)->getValue()); },
        "P");
    const std::size_t before = Ref::liveObjectCount();
    center_.postNotification("P", raw);
    EXPECT_EQ(log_, "7");
    EXPECT_EQ(Ref::liveObjectCount(), before - 1);
}

TEST_F(NotificationCenterTest, TheTargetIsNotRetainedWhileRegistered) {
    auto a = makeTarget();
    center_.addObserver(
        a, [](Ref*) {}, "X");
    // Would be 2 if registering took a reference.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    center_.removeAllObservers(a);
}

TEST(IntegerTest, CreateIsAutoreleased) {
    const std::size_t before = engine::Ref::liveObjectCount();
    engine::Integer* box = engine::Integer::create(12345);
    EXPECT_EQ(box->getValue(), 12345);
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(box));
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST(NotificationCenterSingleton, IsOneInstanceApartFromOwnCentres) {
    NotificationCenter own;
    EXPECT_EQ(NotificationCenter::getInstance(), NotificationCenter::getInstance());
    EXPECT_NE(NotificationCenter::getInstance(), &own);
}

// A target whose destructor removes its observers, as screens do, kept alive only by its
// own handler: removing the handler destroys the target inside the removal, and the
// target's own removal call comes back into the centre while it is still erasing.
struct SelfRemovingTarget : Ref {
    explicit SelfRemovingTarget(NotificationCenter& c) : center(c) {}
    ~SelfRemovingTarget() override { center.removeAllObservers(this); }
    // Used by the destructor, so the centre has to outlive the target.
    NotificationCenter& center;
};

TEST_F(NotificationCenterTest, RemovingAHandlerThatHoldsItsTargetLetsTheTargetGoCleanly) {
    auto before = makeTarget();
    auto after = makeTarget();
    center_.addObserver(
        before, [&](Ref*) { log_ += "b"; }, "X");
    RefPtr<SelfRemovingTarget> held(new SelfRemovingTarget(center_));
    held->release();
    SelfRemovingTarget* raw = held.get();
    // The closure copies `held` and so owns a reference of its own.
    center_.addObserver(
        raw, [held](Ref*) {}, "X");
    // Left for the target's destructor to remove while the removal of "X" is still under way.
    center_.addObserver(
        raw, [](Ref*) {}, "Y");
    center_.addObserver(
        after, [&](Ref*) { log_ += "a"; }, "X");
    held = nullptr;  // the "X" handler holds the only reference
    const std::size_t alive = Ref::liveObjectCount();
    center_.removeObserver(raw, "X");
    EXPECT_EQ(Ref::liveObjectCount(), alive - 1) << "the target was not let go";
    EXPECT_FALSE(center_.hasObserver(raw, "Y")) << "its destructor's removal was lost";
    // Four were registered, three for "X" and one for "Y". Both of the dead target's are gone,
    // which leaves `before` and `after`, still in that order.
    EXPECT_EQ(center_.getObserverCount(), 2u);
    center_.postNotification("X");
    EXPECT_EQ(log_, "ba");
    center_.removeAllObservers(before);
    center_.removeAllObservers(after);
}

}  // namespace
