/*
 * Checks the coloured field behind the screens: its two known colours, the slow tint from one to
 * the other and the type number that picks the colour. Each test starts from a layer that has been
 * sized, initialized and added to the scene, then moves the clock to see where a tint stands. An
 * update without a type advances the stored type and tints to its colour, while an update with a
 * type tints and leaves the stored type as it was.
 */
#include "game/screens/background_layer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "tests/game/screens/screen_fixture.h"

namespace {

const engine::Color3B kType1{136, 87, 117};
const engine::Color3B kType2{70, 90, 121};
const engine::Color3B kWhite{255, 255, 255};

class BackgroundLayerTest : public ScreenFixture {
  protected:
    // The layer gets its size before onInitialize(), since the field made there is expected to
    // fill it, 640 by 960.
    void SetUp() override {
        ScreenFixture::SetUp();
        background = BackgroundLayer::create();
        ASSERT_NE(background, nullptr);
        background->setAnchorPoint({0.f, 0.f});
        background->setContentSize(engine::Director::getInstance()->getVisibleSize());
        background->onInitialize(LayerBase::LAYER_BACKGROUND);
        scene_->addChild(background);
    }

    // Needs a field: it must not be called between removeBackground() and createBackground().
    engine::Color3B color() const { return background->getBackgroundNode()->getColor(); }

    BackgroundLayer* background = nullptr;
};

TEST_F(BackgroundLayerTest, StartsAsAFullScreenFieldOfTypeOne) {
    EXPECT_EQ(background->getLayerType(), LayerBase::LAYER_BACKGROUND);
    EXPECT_EQ(background->getColorType(), 1);
    engine::LayerColor* field = background->getBackgroundNode();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getParent(), background);
    EXPECT_EQ(field->getAnchorPoint(), engine::Vec2(0.f, 0.f));
    EXPECT_EQ(field->getContentSize(), engine::Size(640.f, 960.f));
    EXPECT_EQ(field->getColor(), kType1);
    EXPECT_EQ(field->getOpacity(), 255);
}

TEST_F(BackgroundLayerTest, TypeColours) {
    EXPECT_EQ(BackgroundLayer::getTypeColor(1), kType1);
    EXPECT_EQ(BackgroundLayer::getTypeColor(2), kType2);
    for (std::int32_t other : {0, 3, -1, 100})
        EXPECT_EQ(BackgroundLayer::getTypeColor(other), kWhite);
}

TEST_F(BackgroundLayerTest, AdvancingThreeTimesGoesTwoOneTwo) {
    const engine::Color3B expected[] = {kType2, kType1, kType2};
    const std::int32_t types[] = {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        background->updateBackground();
        // The type changes at once, ahead of the colour, which needs the three seconds that
        // follow.
        EXPECT_EQ(background->getColorType(), types[i]);
        seconds(3.05);
        EXPECT_EQ(color(), expected[i]);
    }
}

TEST_F(BackgroundLayerTest, ATintTakesThreeSeconds) {
    background->updateBackground(2);
    seconds(1.5);
    // Red runs from 136 down to 70, so a steady tint is near 103 here; the checks just ask for a
    // value strictly between the ends.
    const engine::Color3B halfway = color();
    EXPECT_LT(halfway.r, kType1.r);
    EXPECT_GT(halfway.r, kType2.r);
    seconds(1.4);
    // At 2.9 s the tint must still be short of its end; the next step takes the clock to 3.05 s.
    EXPECT_NE(color(), kType2);
    seconds(0.15);
    EXPECT_EQ(color(), kType2);
}

TEST_F(BackgroundLayerTest, AnUnknownTypeTintsToWhiteAndKeepsTheType) {
    background->updateBackground(3);
    seconds(3.05);
    EXPECT_EQ(color(), kWhite);
    EXPECT_EQ(background->getColorType(), 1);
    // The next advance goes on from the kept type.
    background->updateBackground();
    seconds(3.05);
    EXPECT_EQ(color(), kType2);
}

TEST_F(BackgroundLayerTest, WithoutItsFieldTheTypeStillAdvances) {
    background->removeBackground();
    EXPECT_EQ(background->getBackgroundNode(), nullptr);
    EXPECT_EQ(background->getChildrenCount(), 0u);
    background->removeBackground();  // nothing left to remove
    // This call moves the type from 1 to 2. The next one names type 1 and leaves the stored 2
    // alone, as the check shows.
    background->updateBackground();
    background->updateBackground(1);
    EXPECT_EQ(background->getColorType(), 2);
    background->createBackground();
    EXPECT_EQ(color(), kType2);  // made in the colour of the current type
}

}  // namespace
