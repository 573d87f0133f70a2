// Programs of the nodes' own: built-in names, vec3 uniforms, and the fall-back to the
// default program when a program does not build.
#include <string>

#include "engine/core/shader.h"
#include "engine/core/sprite.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Vec2;
using gltest::Rgb;

// The engine's own vertex stage, which is written as for a phone (GLSL ES 1.00: precision
// qualifiers on the varyings), under a fragment stage of the node's with a precision
// statement behind GL_ES.
const char* const kVertex = engine::kDefaultVertexShader;

// Adds u_color to the colour, then premultiplies.
const char* const kShiftFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec3 u_color;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    c.r = clamp(c.r + u_color.x, 0.0, 1.0) * c.a;
    c.g = clamp(c.g + u_color.y, 0.0, 1.0) * c.a;
    c.b = clamp(c.b + u_color.z, 0.0, 1.0) * c.a;
    gl_FragColor = c;
}
)";

// Tests here hang a sprite under scene_, give it a program through a ProgramState, call render()
// and read single pixels back with at(). The grey sprite makes the uniform's effect easy to
// predict, because all three channels start at 100.
class ShaderRenderTest : public gltest::GlFixture {
  protected:
    // Adds an opaque grey square of 48 units (16 times scale 3) centred on x, y, so the position
    // itself is a sample point well inside it. The sprite is already in the scene on return, and
    // the tests attach their program state afterwards.
    engine::Sprite* greySprite(float x, float y) {
        engine::Texture* t = solid("grey.png", 16, 16, {100, 100, 100, 255});
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setPosition(Vec2(x, y));
        s->setScale(3.f);
        scene_->addChild(s);
        return s;
    }
};

TEST_F(ShaderRenderTest, Vec3UniformChangesTheColour) {
    engine::Sprite* s = greySprite(100.f, 150.f);
    engine::ShaderProgram* p = engine::ShaderProgram::createWithSources(kVertex, kShiftFragment);
    engine::ProgramState* state = engine::ProgramState::create(p);
    s->setProgramState(state);
    state->setUniformVec3("u_color", {0.5f, 0.f, -0.2f});
    // The shader adds in the 0 to 1 range: red 100 + 0.5 × 255 = 227.5, green stays at 100, blue
    // 100 - 0.2 × 255 = 49.
    EXPECT_TRUE(gltest::near(at(render(), 100.f, 150.f), {228, 100, 49}));
    // A new value reaches the next frame.
    state->setUniformVec3("u_color", {0.f, 0.3f, 0.f});
    // Green is now 100 + 0.3 × 255 = 176.5, while red and blue are back at 100, so nothing of the
    // first value lingers.
    EXPECT_TRUE(gltest::near(at(render(), 100.f, 150.f), {100, 177, 100}));
    EXPECT_FALSE(p->hasFailed());
}

// Both states share one program but must hold u_color separately. If the value lived in the
// program, the later call would win and both sprites would turn blue.
TEST_F(ShaderRenderTest, StatesOfOneProgramKeepTheirOwnValues) {
    engine::Sprite* a = greySprite(50.f, 150.f);
    engine::Sprite* b = greySprite(150.f, 150.f);
    engine::ShaderProgram* p = engine::ShaderProgram::createWithSources(kVertex, kShiftFragment);
    engine::ProgramState* sa = engine::ProgramState::create(p);
    engine::ProgramState* sb = engine::ProgramState::create(p);
    sa->setUniformVec3("u_color", {1.f, 0.f, 0.f});
    sb->setUniformVec3("u_color", {0.f, 0.f, 1.f});
    a->setProgramState(sa);
    b->setProgramState(sb);
    const engine::FrameImage img = render();
    // The channel that gets 1.0 added clamps at 255 and the others keep the grey 100.
    EXPECT_TRUE(gltest::near(at(img, 50.f, 150.f), {255, 100, 100}));
    EXPECT_TRUE(gltest::near(at(img, 150.f, 150.f), {100, 100, 255}));
    // Different uniform values cannot go out in one draw call, so the two sprites must not be
    // batched together although texture and program sources match.
    EXPECT_EQ(renderer_.getDrawCallsLastFrame(), 2);
}

TEST_F(ShaderRenderTest, HalfTransparentTexelComesOutPremultiplied) {
    engine::Texture* t = solid("halfred.png", 16, 16, {200, 0, 0, 128});
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setPosition(Vec2(100.f, 150.f));
    s->setScale(3.f);
    scene_->addChild(s);
    engine::ProgramState* state = engine::ProgramState::create(
        engine::ShaderProgram::createWithSources(kVertex, kShiftFragment));
    // With zero added, the fragment stage only multiplies by alpha: 200 × 128 / 255 is about 100.
    // Applying alpha a second time while blending would give about 50.
    state->setUniformVec3("u_color", {0.f, 0.f, 0.f});
    s->setProgramState(state);
    // Over black: colour × alpha.
    EXPECT_TRUE(gltest::near(at(render(), 100.f, 150.f), {100, 0, 0}));
}

struct BrokenCase {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Runs three ways of failing to build through the same checks. The sprite must still appear in its
// plain grey, and the failure must be written once although two frames are drawn.
TEST_F(ShaderRenderTest, ABrokenProgramIsReportedOnceAndTheDefaultDraws) {
    const BrokenCase cases[] = {
        {"fragment does not compile", kVertex, "void main() { gl_FragColor = nonsense; }"},
        {"vertex does not compile", "void main() { gl_Position = ; }", kShiftFragment},
        {"does not link", kVertex,
         "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the sprite of the previous case, which stood at the same place and would
        // otherwise still be drawn.
        scene_->removeAllChildrenWithCleanup(true);
        engine::Sprite* s = greySprite(100.f, 150.f);
        engine::ShaderProgram* p = engine::ShaderProgram::createWithSources(c.vertex, c.fragment);
        engine::ProgramState* state = engine::ProgramState::create(p);
        // A value that would turn the grey white if it were applied, so the 100s expected below
        // show that the default program drew the sprite.
        state->setUniformVec3("u_color", {1.f, 1.f, 1.f});
        s->setProgramState(state);
        ::testing::internal::CaptureStderr();
        // Two frames are drawn inside one capture, so a message repeated per frame would show up
        // as a second line.
        const engine::FrameImage first = render();
        const engine::FrameImage second = render();
        // Ends the capture before any check runs. Google Test allows one stderr capture at a time,
        // so each pass has to close its own before the next begins.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(p->hasFailed());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("shader"), std::string::npos) << err;
        EXPECT_TRUE(gltest::near(at(first, 100.f, 150.f), {100, 100, 100}));
        EXPECT_TRUE(gltest::near(at(second, 100.f, 150.f), {100, 100, 100}));
    }
}

}  // namespace
