// The colour-shift action: which program the target gets, the shift of each step (growing
// or pulsing), targets without a program state, and copies.
#include "game/actions/change_color_by.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "actions_fixture.h"
#include "engine/core/shader.h"
#include "game/actions/light_shaders.h"

namespace {

using engine::Vec3;

::testing::AssertionResult near(const Vec3& a, const Vec3& e, float tol = 1e-6f) {
    // A tolerance of 0 asks for exact equality. A NaN component makes its comparison false and so
    // counts as a failure.
    if (std::fabs(a.x - e.x) <= tol && std::fabs(a.y - e.y) <= tol && std::fabs(a.z - e.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << "), expected (" << e.x << ", " << e.y
           << ", " << e.z << ")";
}

bool usesProgram(const engine::Node* n, const char* vertex, const char* fragment) {
    const engine::ProgramState* state = n->getProgramState();
    // A node without a state or program counts as not using it, so the expectation fails instead
    // of the test crashing.
    if (!state || !state->getProgram()) return false;
    return state->getProgram()->getVertexSource() == vertex &&
           state->getProgram()->getFragmentSource() == fragment;
}

class ChangeColorByTest : public ActionsFixture {};

TEST_F(ChangeColorByTest, TheTypeChoosesTheProgram) {
    struct Case {
        ChangeColorType type;
        bool hsv;
    };
    const Case cases[] = {
        {CHANGE_RGB, false},
        {CHANGE_HSV, true},
        {static_cast<ChangeColorType>(7), true},  // anything but RGB is HSV
        {static_cast<ChangeColorType>(-1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::Sprite* s = addSprite(8.f, 8.f);
        // The program is looked at straight after this call, with no frame in between: starting
        // the action has to install it.
        s->runAction(ChangeColorBy::create(c.type, {0.1f, 0.2f, 0.3f}, false, 1.f));
        EXPECT_TRUE(c.hsv ? usesProgram(s, LightHsvShaderVert, LightHsvShaderFrag)
                          : usesProgram(s, LightRgbShaderVert, LightRgbShaderFrag));
        s->removeFromParentAndCleanup(true);
    }
    // Both programs share one vertex stage.
    EXPECT_STREQ(LightHsvShaderVert, LightRgbShaderVert);
}

struct StepCase {
    bool pulse;
    float t;
    // The share equals t when growing and sin(π t) when pulsing, so t = 0.25 gives 0.25 or about
    // 0.7071.
    float factor;  // of the delta
    float tolerance;
};

TEST_F(ChangeColorByTest, EachStepSetsItsShare) {
    const StepCase cases[] = {
        {false, 0.f, 0.f, 0.f},
        {false, 0.25f, 0.25f, 0.f},
        {false, 0.5f, 0.5f, 0.f},
        {false, 1.f, 1.f, 0.f},  // the last step: the full delta
        {true, 0.f, 0.f, 0.f},
        {true, 0.25f, 0.70710678f, 1e-6f},
        {true, 0.5f, 1.f, 1e-6f},  // the top of the pulse
        {true, 0.75f, 0.70710678f, 1e-6f},
        {true, 1.f, 0.f, 1e-6f},  // back to none (sin π, up to rounding)
    };
    const Vec3 delta{0.5f, -0.25f, 1.f};
    for (ChangeColorType type : {CHANGE_RGB, CHANGE_HSV}) {
        for (const StepCase& c : cases) {
            SCOPED_TRACE(std::string(c.pulse ? "pulse" : "grow") + " t = " + std::to_string(c.t));
            engine::Sprite* s = addSprite(8.f, 8.f);
            ChangeColorBy* a = ChangeColorBy::create(type, delta, c.pulse, 2.f);
            // The action is started and stepped by hand, without the engine's clock. update takes
            // the progress from 0 to 1, so the duration of 2 plays no part in the expected values.
            a->startWithTarget(s);
            a->update(c.t);
            ASSERT_NE(s->getProgramState(), nullptr);
            // For a pulse at t = 0.25, the x of 0.5 becomes about 0.3536 and the y of -0.25 about
            // -0.1768.
            const Vec3 expected{delta.x * c.factor, delta.y * c.factor, delta.z * c.factor};
            EXPECT_TRUE(near(s->getProgramState()->getUniformVec3(ChangeColorBy::kShiftUniform),
                             expected, c.tolerance));
            s->removeFromParentAndCleanup(true);
        }
    }
}

// Run by the engine: when it is over the node keeps the program with the last shift, and
// draws with it.
TEST_F(ChangeColorByTest, TheProgramStaysWithTheLastShift) {
    struct Case {
        bool pulse;
        Vec3 last;
    };
    const Vec3 delta{0.5f, 0.f, 0.f};
    // Growing ends on the full delta, while a pulse has come back to zero by its end.
    for (const Case& c : {Case{false, delta}, Case{true, {0.f, 0.f, 0.f}}}) {
        SCOPED_TRACE(c.pulse ? "pulse" : "grow");
        engine::Sprite* s = addSprite(8.f, 8.f);
        s->runAction(ChangeColorBy::create(CHANGE_HSV, delta, c.pulse, 0.2f));
        ASSERT_TRUE(runUntilIdle(s));
        engine::ProgramState* state = s->getProgramState();
        ASSERT_NE(state, nullptr);
        // The uniform's name is spelled out here, whereas the step test goes through
        // kShiftUniform. Changing the constant alone therefore fails this test.
        EXPECT_TRUE(near(state->getUniformVec3("u_color"), c.last));
        // One more frame after the action is over, so that the submissions looked at below were
        // drawn without it running.
        frame();
        // The sprite's submission is recognised by its texture. It stays false if the sprite was
        // not drawn at all, which fails the test as well.
        bool drawnWithIt = false;
        for (const auto& sub : platform_->renderer().submissions())
            if (sub.texture == s->getTexture()) drawnWithIt = sub.program == state;
        EXPECT_TRUE(drawnWithIt);
        s->removeFromParentAndCleanup(true);
    }
}

// A target whose program state has been taken away is left alone by the steps.
TEST_F(ChangeColorByTest, ATargetWithoutProgramStateIsUntouched) {
    engine::Sprite* s = addSprite(8.f, 8.f);
    ChangeColorBy* a = ChangeColorBy::create(CHANGE_RGB, {1.f, 1.f, 1.f}, false, 1.f);
    a->startWithTarget(s);
    s->setProgramState(nullptr);
    // The state is gone between the start and the steps, so a step has to cope with a null state
    // and must not install a new one.
    for (float t : {0.f, 0.5f, 1.f}) a->update(t);
    EXPECT_EQ(s->getProgramState(), nullptr);
    // Nor does a step before the start or after the stop do anything.
    ChangeColorBy* idle = ChangeColorBy::create(CHANGE_HSV, {1.f, 0.f, 0.f}, true, 1.f);
    // This action never had a target, and the other loses its own through stop() below. Both steps
    // must return without using a target.
    idle->update(0.5f);
    a->stop();
    a->update(0.5f);
    EXPECT_EQ(s->getProgramState(), nullptr);
}

TEST_F(ChangeColorByTest, EachStartGivesTheTargetAFreshProgramState) {
    engine::Sprite* s = addSprite(8.f, 8.f);
    engine::Sprite* other = addSprite(8.f, 8.f);
    ChangeColorBy* first = ChangeColorBy::create(CHANGE_RGB, {0.2f, 0.f, 0.f}, false, 1.f);
    first->startWithTarget(s);
    first->update(1.f);
    engine::ProgramState* firstState = s->getProgramState();
    ASSERT_NE(firstState, nullptr);
    // The second start makes the sprite drop this state. The extra reference keeps it alive, so
    // its value can still be read at the end and a new state cannot turn up at the same address.
    // The release at the end of the test balances it, which the fixture's leak check depends on.
    firstState->retain();

    // A second shift replaces the state (same program kind or not); a shift on another node
    // does not share it.
    ChangeColorBy* second = ChangeColorBy::create(CHANGE_RGB, {0.f, 0.4f, 0.f}, false, 1.f);
    second->startWithTarget(s);
    ChangeColorBy* elsewhere = ChangeColorBy::create(CHANGE_RGB, {0.f, 0.f, 0.6f}, false, 1.f);
    elsewhere->startWithTarget(other);
    second->update(1.f);
    elsewhere->update(1.f);
    EXPECT_NE(s->getProgramState(), firstState);
    EXPECT_NE(s->getProgramState(), other->getProgramState());
    // The program is shared between the two nodes while the states are separate. Since uniform
    // values live in the state, each node can have its own shift.
    EXPECT_EQ(s->getProgramState()->getProgram(), other->getProgramState()->getProgram());
    EXPECT_TRUE(near(s->getProgramState()->getUniformVec3("u_color"), {0.f, 0.4f, 0.f}));
    EXPECT_TRUE(near(other->getProgramState()->getUniformVec3("u_color"), {0.f, 0.f, 0.6f}));
    // The replaced state still holds the first shift, which shows that the second action wrote to
    // its own state and not to this one.
    EXPECT_TRUE(near(firstState->getUniformVec3("u_color"), {0.2f, 0.f, 0.f}));
    firstState->release();
}

TEST_F(ChangeColorByTest, SetShaderWithTarget) {
    // A null target has to be accepted and ignored.
    ChangeColorBy::setShaderWithTarget(nullptr, LightRgbShaderVert, LightRgbShaderFrag);
    engine::Node* n = addNode();
    ChangeColorBy::setShaderWithTarget(n, "vertex text", "fragment text");
    EXPECT_TRUE(usesProgram(n, "vertex text", "fragment text"));
    // Setting the shader alone stores no vector value; the shift comes from the action.
    EXPECT_TRUE(n->getProgramState()->getVec3Uniforms().empty());
}

TEST_F(ChangeColorByTest, CopyIsTheSameShiftNotStarted) {
    for (bool pulse : {false, true}) {
        ChangeColorBy* a = ChangeColorBy::create(CHANGE_HSV, {0.1f, -0.2f, 0.3f}, pulse, 0.75f);
        ChangeColorBy* copy = a->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, a);
        EXPECT_EQ(copy->getType(), CHANGE_HSV);
        EXPECT_EQ(copy->getDelta(), Vec3(0.1f, -0.2f, 0.3f));
        EXPECT_EQ(copy->isPulse(), pulse);
        EXPECT_FLOAT_EQ(copy->getDuration(), 0.75f);
        EXPECT_EQ(copy->getTarget(), nullptr);
        // The shift has no reverse: the call gives null, so its result cannot be run or put in a
        // sequence unchecked.
        EXPECT_EQ(a->reverse(), nullptr);
        // The copy does what the original does.
        engine::Sprite* s = addSprite(8.f, 8.f);
        copy->startWithTarget(s);
        copy->update(0.5f);
        EXPECT_TRUE(usesProgram(s, LightHsvShaderVert, LightHsvShaderFrag));
        // Half way, a pulse is at its top with sin(π/2) = 1 and a growing shift is at 0.5, so the
        // y of -0.2 is expected as -0.2 or -0.1.
        const float f = pulse ? 1.f : 0.5f;
        EXPECT_TRUE(
            near(s->getProgramState()->getUniformVec3("u_color"), {0.1f * f, -0.2f * f, 0.3f * f}));
        s->removeFromParentAndCleanup(true);
    }
}

}  // namespace
