// Labels on screen: the text sits where its alignment inside the label box says, in the
// colour the label and its node give it.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/label.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/support/gl_test.h"

namespace {

using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;
using gltest::Rgb;

/// The box (design points) of the pixels whose green channel is above half.
struct Box {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    [[nodiscard]] bool empty() const { return maxX < minX; }
    [[nodiscard]] float midX() const { return (minX + maxX) * 0.5f; }
    [[nodiscard]] float midY() const { return (minY + maxY) * 0.5f; }
};

Box inkBox(const engine::FrameImage& img) {
    Box b;
    for (int row = 0; row < img.height; ++row)
        for (int col = 0; col < img.width; ++col) {
            if (((img.at(col, row) >> 16) & 0xFF) <= 128) continue;
            const auto x = static_cast<float>(col);
            const auto y = static_cast<float>(img.height - 1 - row);
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x + 1.f);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y + 1.f);
        }
    return b;
}

class LabelRenderTest : public gltest::GlFixture {
  protected:
    engine::Label* boxed(TextHAlignment h, TextVAlignment v) {
        engine::Label* l = engine::Label::createWithSystemFont("II", "Arial", 24.f,
                                                               engine::Size(180.f, 100.f), h, v);
        l->setAnchorPoint(Vec2(0.f, 0.f));
        l->setPosition(Vec2(10.f, 100.f));  // the box spans x 10..190, y 100..200
        l->setTextColor({0, 255, 0, 255});
        scene_->addChild(l);
        return l;
    }
};

struct AlignCase {
    TextHAlignment h;
    TextVAlignment v;
};

TEST_F(LabelRenderTest, TextSitsWhereItsAlignmentSays) {
    const AlignCase cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top},
        {TextHAlignment::Center, TextVAlignment::Top},
        {TextHAlignment::Right, TextVAlignment::Top},
        {TextHAlignment::Left, TextVAlignment::Center},
        {TextHAlignment::Center, TextVAlignment::Center},
        {TextHAlignment::Right, TextVAlignment::Center},
        {TextHAlignment::Left, TextVAlignment::Bottom},
        {TextHAlignment::Center, TextVAlignment::Bottom},
        {TextHAlignment::Right, TextVAlignment::Bottom},
    };
    std::optional<float> inkWidth;
    for (const AlignCase& c : cases) {
        SCOPED_TRACE("h " + std::to_string(static_cast<int>(c.h)) + " v " +
                     std::to_string(static_cast<int>(c.v)));
        scene_->removeAllChildrenWithCleanup(true);
        engine::Label* l = boxed(c.h, c.v);
        EXPECT_EQ(l->getContentSize(), engine::Size(180.f, 100.f));
        const Box b = inkBox(render());
        ASSERT_FALSE(b.empty()) << "nothing drawn";
        // Two capital I of 24 points: about 17 points high.
        EXPECT_GT(b.maxY - b.minY, 12.f);
        EXPECT_LT(b.maxY - b.minY, 24.f);
        if (!inkWidth) inkWidth = b.maxX - b.minX;
        EXPECT_NEAR(b.maxX - b.minX, *inkWidth, 1.f) << "the text keeps its size";
        // Inside the box, against the side it is aligned to (glyph bearings are a few points).
        EXPECT_GE(b.minX, 10.f);
        EXPECT_LE(b.maxX, 190.f);
        EXPECT_GE(b.minY, 100.f);
        EXPECT_LE(b.maxY, 200.f);
        switch (c.h) {
            case TextHAlignment::Left:
                EXPECT_LT(b.minX - 10.f, 6.f);
                break;
            case TextHAlignment::Center:
                EXPECT_NEAR(b.midX(), 100.f, 2.5f);
                break;
            case TextHAlignment::Right:
                EXPECT_LT(190.f - b.maxX, 6.f);
                break;
        }
        switch (c.v) {
            case TextVAlignment::Top:
                EXPECT_LT(200.f - b.maxY, 12.f);
                break;
            case TextVAlignment::Center:
                EXPECT_NEAR(b.midY(), 150.f, 5.f);
                break;
            case TextVAlignment::Bottom:
                EXPECT_LT(b.minY - 100.f, 12.f);
                break;
        }
    }
}

TEST_F(LabelRenderTest, TextTakesTheLabelColourTimesTheNodeColour) {
    engine::Label* l = engine::Label::createWithSystemFont("WWW", "Arial", 48.f);
    l->setPosition(Vec2(100.f, 150.f));
    l->setTextColor({255, 255, 255, 255});
    l->setColor({255, 128, 0});
    scene_->addChild(l);
    const engine::FrameImage img = render();
    // The strongest pixel is a fully covered one: exactly the colour, no dark fringe mixed in.
    gltest::Rgb best;
    for (int row = 0; row < img.height; ++row)
        for (int col = 0; col < img.width; ++col) {
            const std::uint32_t p = img.at(col, row);
            const gltest::Rgb c{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
                                static_cast<int>((p >> 8) & 0xFF)};
            if (c.r > best.r) best = c;
        }
    EXPECT_TRUE(gltest::near(best, {255, 128, 0}, 2));
}

TEST_F(LabelRenderTest, HalfOpaqueTextBlendsWithWhatIsBehind) {
    scene_->addChild(engine::LayerColor::create({0, 0, 255, 255}));
    engine::Label* l = engine::Label::createWithSystemFont("WWW", "Arial", 48.f);
    l->setPosition(Vec2(100.f, 150.f));
    l->setTextColor({255, 0, 0, 255});
    l->setOpacity(128);
    scene_->addChild(l);
    const engine::FrameImage img = render();
    int most = 0;
    gltest::Rgb best;
    for (int row = 0; row < img.height; ++row)
        for (int col = 0; col < img.width; ++col) {
            const std::uint32_t p = img.at(col, row);
            if (static_cast<int>(p >> 24) > most) {
                most = static_cast<int>(p >> 24);
                best = {most, static_cast<int>((p >> 16) & 0xFF),
                        static_cast<int>((p >> 8) & 0xFF)};
            }
        }
    EXPECT_TRUE(gltest::near(best, {128, 0, 127}, 3));
}

}  // namespace

namespace {

class LabelTextureTest : public gltest::GlFixture {};

// A label that changes its text makes a new texture while the frame is being drawn; the
// batch of the picture drawn just before it must still draw with its own texture.
TEST_F(LabelTextureTest, ALabelMadeMidFrameDoesNotTakeThePendingBatchsPicture) {
    engine::Texture* red = solid("red.png", 16, 16, {255, 0, 0, 255});
    ASSERT_NE(red, nullptr);
    auto place = [&](engine::Node* n, float x, float y) {
        n->setPosition(Vec2(x, y));
        scene_->addChild(n);
    };
    engine::Sprite* first = engine::Sprite::createWithTexture(red);
    first->setScale(2.f);
    place(first, 40.f, 40.f);
    engine::Label* counter = engine::Label::createWithSystemFont("0", "Arial", 30.f);
    place(counter, 100.f, 150.f);
    place(engine::Sprite::createWithTexture(red), 150.f, 250.f);  // same picture after it
    for (int frame = 1; frame <= 3; ++frame) {
        counter->setString(std::to_string(frame * 111));
        const engine::FrameImage img = render();
        EXPECT_TRUE(gltest::near(at(img, 40.f, 40.f), Rgb{255, 0, 0})) << "frame " << frame;
    }
}

// Drivers that hand out the names of deleted textures again (most phone drivers do; Mesa
// does when told to): a label's new picture may get the name its old one had, while the
// old one, deleted, left nothing bound. The renderer must bind it all the same.
class ReusedTextureNamesTest : public gltest::GlFixture {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv(kOption)) old_ = old;
        ::setenv(kOption, "true", 1);  // read when the window's GL screen is made
        gltest::GlFixture::SetUp();
    }
    void TearDown() override {
        gltest::GlFixture::TearDown();
        if (old_)
            ::setenv(kOption, old_->c_str(), 1);
        else
            ::unsetenv(kOption);
    }
    static constexpr const char* kOption = "force_gl_names_reuse";
    std::optional<std::string> old_;
};

TEST_F(ReusedTextureNamesTest, ALabelsNewTextShowsWhereTheOldOneWas) {
    engine::Label* l = engine::Label::createWithSystemFont("II", "Arial", 40.f);
    l->setPosition(Vec2(100.f, 150.f));
    l->setTextColor({0, 255, 0, 255});
    scene_->addChild(l);
    for (const char* text : {"II", "IIII", "I", "II"}) {
        SCOPED_TRACE(text);
        l->setString(text);
        const Box b = inkBox(render());
        ASSERT_FALSE(b.empty()) << "the label's text is not drawn";
        EXPECT_NEAR(b.midX(), 100.f, 3.f);
        EXPECT_NEAR(b.midY(), 150.f, 4.f);
    }
}

}  // namespace
