/*
 * Exercises a waiting overlay: a dimming colour with a turning icon on top. Showing and hiding set
 * a display flag at once, while the opacities follow over time, so the tests check the flag
 * straight after a call and the opacities after running the clock. Hiding leaves the overlay in
 * its scene, and it has to work even when its children have been removed.
 */
#include "game/screens/process_layer.h"

#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/game/screens/screen_fixture.h"

namespace {

class ProcessLayerTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        process = ProcessLayer::create();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // the pointer without checking it again.
        ASSERT_NE(process, nullptr);
        process->setAnchorPoint({0.f, 0.f});
        process->setContentSize(engine::Director::getInstance()->getVisibleSize());
        process->onInitialize(LayerBase::LAYER_PROCESS);
        scene_->addChild(process, 30);
    }

    int dimming() const { return process->getBackgroundNode()->getOpacity(); }
    int icon() const { return process->getIconNode()->getOpacity(); }

    ProcessLayer* process = nullptr;
};

TEST_F(ProcessLayerTest, StartsTransparentWithTheIconCentredAboveTheDimming) {
    EXPECT_EQ(process->getLayerType(), LayerBase::LAYER_PROCESS);
    EXPECT_FALSE(process->getDisplay());
    engine::LayerColor* dim = process->getBackgroundNode();
    engine::Sprite* spinner = process->getIconNode();
    ASSERT_NE(dim, nullptr);
    ASSERT_NE(spinner, nullptr);
    ASSERT_EQ(process->getChildrenCount(), 2u);
    // The child order is checked because the icon has to be drawn after the dimming, or the
    // dimming would cover it.
    EXPECT_EQ(process->getChildren()[0], dim);
    EXPECT_EQ(process->getChildren()[1], spinner);

    EXPECT_EQ(dim->getColor(), engine::Color3B(50, 50, 50));
    EXPECT_EQ(dim->getContentSize(), engine::Size(640.f, 960.f));
    EXPECT_EQ(dim->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_EQ(dimming(), 0);

    EXPECT_EQ(spinner->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(spinner->getPosition(), engine::Vec2(320.f, 480.f));
    // 0.15 of the screen wide, whatever the picture's size.
    EXPECT_NEAR(spinner->getContentSize().width * spinner->getScale(), 96.f, 1e-3);
    EXPECT_EQ(spinner->getScaleX(), spinner->getScaleY());
    EXPECT_EQ(icon(), 0);
}

TEST_F(ProcessLayerTest, ShowDimsPartlyOrFully) {
    process->showProcess(false);
    EXPECT_TRUE(process->getDisplay());
    seconds(0.2);
    EXPECT_EQ(dimming(), 200);
    EXPECT_EQ(icon(), 255);

    // Called while still shown, so the dimming must go on from 200 to 255 without a hide in
    // between.
    process->showProcess(true);
    seconds(0.2);
    EXPECT_EQ(dimming(), 255);
    EXPECT_EQ(icon(), 255);
}

TEST_F(ProcessLayerTest, TheIconTurnsClockwiseAt240DegreesASecond) {
    process->showProcess(false);
    seconds(0.5);
    // 240 degrees a second for 0.5 s gives 120, and after 0.75 s in all 180. The tolerance allows
    // for the clock advancing in steps.
    EXPECT_NEAR(process->getIconNode()->getRotation(), 120.f, 0.5f);
    seconds(0.25);
    EXPECT_NEAR(process->getIconNode()->getRotation(), 180.f, 0.5f);
}

TEST_F(ProcessLayerTest, HideFadesOutAndStaysInTheScene) {
    process->showProcess(true);
    seconds(0.3);
    process->hideProcess();
    EXPECT_FALSE(process->getDisplay());
    // Halfway through the 0.2 s fade the dimming must be strictly between its ends, which rules
    // out a jump to 0.
    seconds(0.1);
    EXPECT_GT(dimming(), 0);  // the dimming takes 0.2 s, the icon 0.1 s
    EXPECT_LT(dimming(), 255);
    seconds(0.15);
    EXPECT_EQ(dimming(), 0);
    EXPECT_EQ(icon(), 0);
    EXPECT_EQ(process->getParent(), scene_);
    EXPECT_TRUE(posted.empty());
    EXPECT_GT(process->getIconNode()->getNumberOfRunningActions(), 0u);  // still turning
}

TEST_F(ProcessLayerTest, HideWithoutShowClearsTheFlag) {
    // Sets the flag alone, without any fade, so the hide starts from opacities that are already 0
    // and must leave them there.
    process->setDisplay(true);
    process->hideProcess();
    seconds(0.3);
    EXPECT_FALSE(process->getDisplay());
    EXPECT_EQ(dimming(), 0);
    EXPECT_EQ(icon(), 0);
}

TEST_F(ProcessLayerTest, RemovedChildrenAreSkipped) {
    process->removeIconNode();
    process->removeBackground();
    // The repeated removal is deliberate: with the icon already gone it must do nothing.
    process->removeIconNode();
    EXPECT_EQ(process->getChildrenCount(), 0u);
    process->showProcess(true);
    EXPECT_TRUE(process->getDisplay());
    process->hideProcess();
    EXPECT_FALSE(process->getDisplay());
}

}  // namespace
