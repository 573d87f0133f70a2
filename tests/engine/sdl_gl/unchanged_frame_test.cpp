// A frame that would draw what is on screen already sends nothing to GL, and anything that
// changes the picture draws it again.
#include <functional>
#include <string>

#include "engine/core/clipping_node.h"
#include "engine/core/label.h"
#include "engine/core/scene.h"
#include "engine/core/shader.h"
#include "engine/core/sprite.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Vec2;

// Varyings must keep the names and types the default vertex shader writes, as SetUp links the two.
// The colour leaves multiplied by its alpha, and a tint of 1, 1, 1 changes nothing else.
const char* const kTintFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec3 u_tint;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb * u_tint * c.a, c.a);
}
)";

// Builds one scene holding something for each kind of change: a plain sprite, a label, and a
// sprite with its own program behind a mask. Every test then judges the renderer by what frame()
// returns.
class UnchangedFrameTest : public gltest::GlFixture {
  public:
    void SetUp() override {
        gltest::GlFixture::SetUp();
        // A skip or fatal failure in the base only leaves the base's own SetUp, so without this
        // return the lines below would run on a fixture that was never set up.
        if (IsSkipped() || HasFatalFailure()) return;
        renderer_.setSkipsUnchangedFrames(true);
        engine::Texture* red = solid("red.png", 8, 8, {255, 0, 0, 255});
        sprite_ = engine::Sprite::createWithTexture(red);
        sprite_->setPosition(Vec2(50.f, 50.f));
        sprite_->setScale(4.f);
        scene_->addChild(sprite_);
        label_ = engine::Label::createWithSystemFont("12", "Arial", 20.f);
        label_->setPosition(Vec2(100.f, 200.f));
        scene_->addChild(label_);
        // A masked piece, as the game's buttons have.
        engine::Sprite* mask = engine::Sprite::createWithTexture(red);
        mask->setPosition(Vec2(150.f, 100.f));
        // Same picture and centre as the tinted sprite but at scale 3 against 4, so the mask
        // really cuts that sprite's edges.
        mask->setScale(3.f);
        engine::ClippingNode* clip = engine::ClippingNode::create(mask);
        clip->setAlphaThreshold(0.f);
        tinted_ = engine::Sprite::createWithTexture(red);
        tinted_->setPosition(Vec2(150.f, 100.f));
        tinted_->setScale(4.f);
        state_ = engine::ProgramState::create(
            engine::ShaderProgram::createWithSources(engine::kDefaultVertexShader, kTintFragment));
        state_->setUniformVec3("u_tint", {1.f, 1.f, 1.f});
        tinted_->setProgramState(state_);
        clip->addChild(tinted_);
        scene_->addChild(clip);
    }

    /// Draws a frame and presents it as the window's loop does; whether it was drawn.
    bool frame() {
        // The order matters: drewLastFrame() is read once endFrame() has closed the frame, and the
        // view is told whether there is a new picture to present.
        renderer_.beginFrame(view_);
        engine::Director::getInstance()->drawFrame(0.f);
        renderer_.endFrame();
        view_->presentFrame(renderer_.drewLastFrame());
        return renderer_.drewLastFrame();
    }

    using gltest::GlFixture::renderer_;
    using gltest::GlFixture::solid;
    using gltest::GlFixture::view_;
    // Public, like the names above, because the change lambdas reach them through an
    // UnchangedFrameTest&; C++ refuses protected access through a base reference from the class
    // TEST_F derives.
    engine::Sprite* sprite_ = nullptr;
    engine::Label* label_ = nullptr;
    engine::Sprite* tinted_ = nullptr;
    engine::ProgramState* state_ = nullptr;
};

TEST_F(UnchangedFrameTest, AFrameLikeTheOneOnScreenSendsNothing) {
    EXPECT_TRUE(frame());
    // Shows that drawing is counted at all, so the zero below means something.
    EXPECT_GT(renderer_.getStatsLastFrame().drawCalls, 0);
    // Repeated because a skipped frame must itself leave the next one skippable.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(frame());
        const engine::GlRenderStats& s = renderer_.getStatsLastFrame();
        EXPECT_TRUE(s.unchanged);
        EXPECT_EQ(s.drawCalls, 0);
        // Four are submitted: the sprite, the label, the mask and the sprite it clips.
        EXPECT_EQ(s.submissions, 4) << "the scene is visited all the same";
    }
}

TEST_F(UnchangedFrameTest, AnythingThatChangesThePictureDrawsItAgain) {
    struct Case {
        const char* name;
        std::function<void(UnchangedFrameTest&)> change;
    };
    // The cases share one scene and their changes add up, so each must differ from the state the
    // earlier ones left.
    const Case cases[] = {
        {"a sprite moves by a hair",
         [](UnchangedFrameTest& t) { t.sprite_->setPositionX(t.sprite_->getPositionX() + 0.01f); }},
        {"a colour",
         [](UnchangedFrameTest& t) {
             t.sprite_->setColor({200, 200, 200});
         }},
        {"a label's text (the same size)",
         [](UnchangedFrameTest& t) { t.label_->setString("21"); }},
        {"a uniform of a node's program",
         [](UnchangedFrameTest& t) {
             // Only red is lowered, the one channel the red picture has.
             t.state_->setUniformVec3("u_tint", {0.5f, 1.f, 1.f});
         }},
        {"a picture loaded, even one nobody shows",
         [](UnchangedFrameTest& t) {
             t.solid("unseen.png", 4, 4, {0, 0, 255, 255});
         }},
        {"the window's picture lost", [](UnchangedFrameTest& t) { t.view_->notePictureLost(); }},
        {"a redraw asked for", [](UnchangedFrameTest& t) { t.renderer_.redrawNextFrame(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The result is ignored: the first case draws here, while later ones find their picture
        // already on screen.
        frame();
        ASSERT_FALSE(frame()) << "the frame before the change was on screen";
        k.change(*this);
        EXPECT_TRUE(frame());
        // One change costs one drawn frame; a requested redraw, for instance, must not stay in
        // force.
        EXPECT_FALSE(frame()) << "and then it is on screen";
    }
}

TEST_F(UnchangedFrameTest, ARendererNotAskedToSkipDrawsEveryFrame) {
    renderer_.setSkipsUnchangedFrames(false);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame());
}

}  // namespace

namespace {

// A step's picture replaced before it is shown is recorded, not drawn: it tells whether it
// differs from the picture recorded before it, shown or not.
TEST_F(UnchangedFrameTest, AFrameEndedUnshownTellsWhetherItChanged) {
    ASSERT_TRUE(frame());
    // Records the scene without presenting it, and returns whether it differs from the previous
    // recording.
    const auto unshown = [this] {
        renderer_.beginFrame(view_);
        engine::Director::getInstance()->drawScene();
        return renderer_.endFrameUnshown();
    };
    EXPECT_FALSE(unshown()) << "the picture on screen";
    EXPECT_FALSE(renderer_.drewLastFrame());
    sprite_->setPositionX(60.f);
    EXPECT_TRUE(unshown());
    EXPECT_FALSE(unshown()) << "the same as the unshown one before it";
    // Two comparisons are kept apart: the last recording already has x at 60, but the screen still
    // shows 50, so this frame has to be drawn.
    EXPECT_TRUE(frame()) << "still not the picture on screen";
    EXPECT_FALSE(frame());
}

}  // namespace
