// The three button families: how they are built from their type, how they slide in and out,
// when they count as ready, and what a press and a release do to them.
#include <gtest/gtest.h>

#include "engine/core/texture.h"
#include "engine/core/user_defaults.h"
#include "game/screens/icon_button_node.h"
#include "game/screens/text_button_node.h"
#include "game/screens/toggle_button_node.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;

namespace {

constexpr float kW = 384.f;   // 0.6 of the screen width
constexpr float kH = 65.28f;  // 0.17 of that

// The helpers build a button in the order the nodes need: anchor, size and position, then the
// type. Text and toggle buttons are then hidden at once, so their tests begin from the slid-out
// state.
class ButtonsTest : public ScreenFixture {
  protected:
    // Anchored at the upper right corner. The size is set before initialize() because the label's
    // font size and place are fractions of it, and the hide with zero times puts the label in its
    // waiting position without a frame passing.
    TextButtonNode* makeText(TextButtonNode::BUTTONTYPE type) {
        TextButtonNode* b = TextButtonNode::create();
        b->setAnchorPoint(Vec2(1.f, 1.f));
        b->setContentSize({kW, kH});
        b->setPosition(600.f, 700.f);
        b->initialize(type);
        b->hideButton(0.f, 0.f);
        scene_->addChild(b);
        return b;
    }
    // The mirror image of the text button: anchored at the upper left corner, with its content
    // waiting on the left.
    ToggleButtonNode* makeToggle(ToggleButtonNode::BUTTONTYPE type) {
        ToggleButtonNode* b = ToggleButtonNode::create();
        b->setAnchorPoint(Vec2(0.f, 1.f));
        b->setContentSize({kW, kH});
        b->setPosition(32.f, 700.f);
        b->initialize(type);
        b->hideButton(0.f, 0.f);
        scene_->addChild(b);
        return b;
    }
    // Not hidden afterwards: an icon starts transparent and fades in by itself.
    IconButtonNode* makeIcon(IconButtonNode::BUTTONTYPE type) {
        IconButtonNode* b = IconButtonNode::create();
        b->setAnchorPoint(Vec2(0.5f, 0.5f));
        b->setContentSize({112.f, 112.f});
        b->setPosition(584.f, 904.f);
        b->initialize(type);
        scene_->addChild(b);
        return b;
    }
    // The path of the sprite's texture, or an empty string without a sprite or texture, so a
    // missing picture fails the comparison instead of crashing the test.
    static std::string picture(engine::Sprite* s) {
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }
};

TEST_F(ButtonsTest, TextButtonShownAtOnceIsReadyAndRightAligned) {
    TextButtonNode* b = makeText(TextButtonNode::TEXT_RESET);
    ASSERT_NE(b->getTextNode(), nullptr);
    EXPECT_EQ(b->getTextNode()->getString(), "Reset Progress");
    EXPECT_FALSE(b->getReady());
    // Hidden, the label waits half a button beyond the right edge: 1.5 * 384 = 576, at half the
    // height.
    EXPECT_NEAR_VEC(b->getTextNode()->getPosition(), 1.5f * kW, 0.5f * kH, 1e-3f);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 0);

    // With no delay and no duration the end state has to be there at once, without a frame in
    // between.
    b->showButton(0.f, 0.f);
    EXPECT_TRUE(b->getReady());
    EXPECT_NEAR_VEC(b->getTextNode()->getPosition(), kW, 0.5f * kH, 1e-3f);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 255);
    EXPECT_EQ(b->getTextNode()->getAnchorPoint(), Vec2(1.f, 0.5f));
    EXPECT_EQ(b->getTextNode()->getHorizontalAlignment(), engine::TextHAlignment::Right);
    EXPECT_EQ(b->getTextNode()->getColor(), BUTTON_NORMAL_COLOR);
    // 0.4 * 65.28 is about 26.1.
    EXPECT_FLOAT_EQ(b->getTextNode()->getFontSize(), 0.4f * kH);
}

TEST_F(ButtonsTest, TextButtonBecomesReadyOnlyAfterDelayPlusDuration) {
    TextButtonNode* b = makeText(TextButtonNode::TEXT_YES);
    // Delay and duration add up to 0.7 s, so the button is checked at 0.65 s and again at 0.75 s.
    b->showButton(0.2f, 0.5f);
    // The label starts its slide from the middle of the button.
    EXPECT_NEAR(b->getTextNode()->getPositionX(), 0.5f * kW, 1e-3f);
    seconds(0.65);
    EXPECT_FALSE(b->getReady());
    seconds(0.1);
    EXPECT_TRUE(b->getReady());
    EXPECT_NEAR_VEC(b->getTextNode()->getPosition(), kW, 0.5f * kH, 1e-2f);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 255);

    b->hideButton(0.f, 0.3f);
    EXPECT_FALSE(b->getReady()) << "a slide-out makes the button unusable at once";
    seconds(0.35);
    // The label leaves in the direction it came: in from 192 to 384, then out from 384 to 576.
    EXPECT_NEAR(b->getTextNode()->getPositionX(), 1.5f * kW, 1e-2f);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 0);
}

TEST_F(ButtonsTest, PressOrReleaseDuringTheSlideInLetsItFinish) {
    // A tap anywhere on a screen releases all its buttons; while they slide in, that must
    // only tint them, not freeze them half-faded and never ready.
    TextButtonNode* b = makeText(TextButtonNode::TEXT_NO);
    // The slide-in lasts 0.5 s. The press comes at 0.2 s and the release at 0.3 s, both in the
    // middle of it, and the last check at 0.8 s is well past its end.
    b->showButton(0.f, 0.5f);
    seconds(0.2);
    b->select();
    seconds(0.1);
    // The press tint is complete within a tenth of a second, even while the label is moving.
    EXPECT_EQ(b->getTextNode()->getColor(), BUTTON_PRESSED_COLOR);
    b->unselect();
    seconds(0.5);
    EXPECT_TRUE(b->getReady());
    EXPECT_NEAR_VEC(b->getTextNode()->getPosition(), kW, 0.5f * kH, 1e-2f);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 255);
    EXPECT_EQ(b->getTextNode()->getColor(), BUTTON_NORMAL_COLOR);
}

TEST_F(ButtonsTest, AReleaseWhoseActionSlidesTheButtonOutStillTintsItBack) {
    // The options' reset button: its release runs the action that closes the screen, and the
    // slide-out starts while the release tint has only just begun.
    TextButtonNode* b = makeText(TextButtonNode::TEXT_RESET);
    b->showButton(0.f, 0.f);
    b->select();
    // Lets the press tint finish, so the release has a full way back to go.
    seconds(0.15);
    ASSERT_EQ(b->getTextNode()->getColor(), BUTTON_PRESSED_COLOR);
    b->unselect();
    // Follows the release with no time in between. If the slide-out stopped the tint along with
    // the other actions, the label would keep the pressed colour. It ends after 0.2 + 0.3 = 0.5 s,
    // before the check at 0.6 s.
    b->hideButton(0.2f, 0.3f);
    seconds(0.6);
    EXPECT_EQ(b->getTextNode()->getColor(), BUTTON_NORMAL_COLOR);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 0);
    EXPECT_NEAR(b->getTextNode()->getPositionX(), 1.5f * kW, 1e-2f);
    // The next showing must not bring the pressed colour back either.
    b->showButton(0.f, 0.5f);
    seconds(0.6);
    EXPECT_EQ(b->getTextNode()->getColor(), BUTTON_NORMAL_COLOR);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 255);
    EXPECT_TRUE(b->getReady());
}

TEST_F(ButtonsTest, PressPlaysTheButtonSoundOnlyWithSoundEffectsOn) {
    TextButtonNode* text = makeText(TextButtonNode::TEXT_OK);
    ToggleButtonNode* toggle = makeToggle(ToggleButtonNode::TOGGLE_SOUND_ON);
    IconButtonNode* icon = makeIcon(IconButtonNode::ICON_OPTION);
    // Drops whatever was played while the buttons were made, so the count starts from zero.
    audio().clear();
    text->select();
    toggle->select();
    icon->select();
    // One play from each of the three families.
    EXPECT_EQ(plays("res/sounds/button.mp3"), 3);
    text->unselect();
    toggle->unselect();
    icon->unselect();
    EXPECT_EQ(plays("res/sounds/button.mp3"), 3) << "a release makes no sound";

    // With audio off the press still happens but adds no play, so the count stays at 3.
    AudioManager::getInstance()->enableAudio(false);
    text->select();
    EXPECT_EQ(plays("res/sounds/button.mp3"), 3);
}

TEST_F(ButtonsTest, TypesWithoutTextGetNoLabelAndNeverBecomeReady) {
    // The numbers 2, 7 and 99 are cast to the type to stand for values that have no text.
    for (auto type : {TextButtonNode::TEXT_NONE, static_cast<TextButtonNode::BUTTONTYPE>(2),
                      static_cast<TextButtonNode::BUTTONTYPE>(7),
                      static_cast<TextButtonNode::BUTTONTYPE>(99)}) {
        TextButtonNode* b = makeText(type);
        EXPECT_EQ(b->getTextNode(), nullptr) << type;
        // This call makes a labelled button ready at once; without a label it must leave the
        // button not ready.
        b->showButton(0.f, 0.f);
        b->select();  // no label to tint: nothing may break
        b->unselect();
        EXPECT_FALSE(b->getReady()) << type;
    }
}

TEST_F(ButtonsTest, EveryTextTypeReadsItsOwnKey) {
    // The expected texts are the English ones, so the table holds only while the English strings
    // are loaded.
    const std::vector<std::pair<TextButtonNode::BUTTONTYPE, std::string>> table = {
        {TextButtonNode::TEXT_LEADERBOARD, "Leaderboards"},
        {TextButtonNode::TEXT_FEEDBACK, "Send Feedback"},
        {TextButtonNode::TEXT_SHARE, "Share"},
        {TextButtonNode::TEXT_RATE, "Rate the Game"},
        {TextButtonNode::TEXT_RESET, "Reset Progress"},
        {TextButtonNode::TEXT_SHOWVIDEO, "Watch a Video to Continue"},
        {TextButtonNode::TEXT_RESTART, "Play Again"},
        {TextButtonNode::TEXT_EXIT, "Exit"},
        {TextButtonNode::TEXT_YES, "Yes"},
        {TextButtonNode::TEXT_NO, "No"},
        {TextButtonNode::TEXT_OK, "OK"},
        {TextButtonNode::TEXT_CANCEL, "Cancel"},
        {TextButtonNode::TEXT_CLOSE, "Close"},
    };
    for (const auto& [type, text] : table) {
        TextButtonNode* b = makeText(type);
        ASSERT_NE(b->getTextNode(), nullptr) << type;
        EXPECT_EQ(b->getTextNode()->getString(), text) << type;
    }
}

TEST_F(ButtonsTest, KoreanTextIsHalfAsLargeAgain) {
    // The strings are loaded before the buttons are made, because text and font size are read when
    // a button is initialized.
    StringManager::getInstance()->setLocale(LOCALE_KR);
    StringManager::getInstance()->updateString(LOCALE_KR);
    TextButtonNode* text = makeText(TextButtonNode::TEXT_YES);
    ToggleButtonNode* toggle = makeToggle(ToggleButtonNode::TOGGLE_MUSIC_ON);
    ASSERT_NE(text->getTextNode(), nullptr);
    ASSERT_NE(toggle->getTextNode(), nullptr);
    // 0.6 of the height against 0.4 in English, a factor of 1.5: about 39.2 instead of 26.1.
    EXPECT_FLOAT_EQ(text->getTextNode()->getFontSize(), 0.6f * kH);
    EXPECT_FLOAT_EQ(toggle->getTextNode()->getFontSize(), 0.6f * kH);
    StringManager::getInstance()->updateString(LOCALE_EN);
}

TEST_F(ButtonsTest, ToggleTypesPickTheirPictureAndLabel) {
    struct Case {
        // A plain int, so that the table can also hold numbers that are no toggle type.
        int type;
        const char* picture;
        const char* text;  // "" for no label
    };
    // From 1 to 8 the odd types are on and the even ones off, in pairs that share a label. The
    // other numbers fall back to the off picture without a label.
    const Case table[] = {
        {0, "icon_toggle_off.png", ""},
        {1, "icon_toggle_on.png", "Music"},
        {2, "icon_toggle_off.png", "Music"},
        {3, "icon_toggle_on.png", "Sound Effects"},
        {4, "icon_toggle_off.png", "Sound Effects"},
        {5, "icon_toggle_on.png", "Vibration"},
        {6, "icon_toggle_off.png", "Vibration"},
        {7, "icon_toggle_on.png", "Battery Saver"},
        {8, "icon_toggle_off.png", "Battery Saver"},
        {9, "icon_toggle_off.png", ""},
        {-1, "icon_toggle_off.png", ""},
    };
    for (const Case& c : table) {
        ToggleButtonNode* b = makeToggle(static_cast<ToggleButtonNode::BUTTONTYPE>(c.type));
        EXPECT_TRUE(endsWith(picture(b->getStateNode()), c.picture)) << c.type;
        // The track behind the switch is the same picture whatever the type.
        EXPECT_TRUE(endsWith(picture(b->getStateBaseNode()), "icon_toggle_base.png"));
        if (*c.text) {
            ASSERT_NE(b->getTextNode(), nullptr) << c.type;
            EXPECT_EQ(b->getTextNode()->getString(), c.text);
        } else {
            EXPECT_EQ(b->getTextNode(), nullptr) << c.type;
        }
    }
}

TEST_F(ButtonsTest, ToggleLayoutLabelStartsATenthOfTheSwitchToItsRight) {
    ToggleButtonNode* b = makeToggle(ToggleButtonNode::TOGGLE_VIBRATE_ON);
    engine::Sprite* track = b->getStateBaseNode();
    engine::Sprite* state = b->getStateNode();
    ASSERT_TRUE(track && state && b->getTextNode());
    // The track is as high as the button, and the switch sits on its centre.
    EXPECT_NEAR(track->getBoundingBox().size.height, kH, 1e-3f);
    EXPECT_NEAR(state->getPositionX(), track->getBoundingBox().getMidX(), 1e-3f);
    EXPECT_NEAR(state->getPositionY(), track->getBoundingBox().getMidY(), 1e-3f);
    // A gap of a tenth of the switch's width: for a switch 50 wide the label would start at 55.
    EXPECT_NEAR(b->getTextNode()->getPositionX(), 1.1f * state->getBoundingBox().size.width, 1e-3f);
    EXPECT_EQ(b->getTextNode()->getHorizontalAlignment(), engine::TextHAlignment::Left);
    // The label's box is fixed at 0.8 * 384 = 307.2, whatever the length of its text.
    EXPECT_NEAR(b->getTextNode()->getContentSize().width, 0.8f * kW, 1e-3f);
    // Hidden: the content waits half a button to the left, every part transparent.
    EXPECT_NEAR_VEC(b->getContentNode()->getPosition(), -0.5f * kW, 0.5f * kH, 1e-3f);
    EXPECT_EQ(track->getOpacity(), 0);
    EXPECT_EQ(state->getOpacity(), 0);
}

TEST_F(ButtonsTest, ToggleSlidesInAsOnePieceAndIsReadyWhenTheSlideEnds) {
    ToggleButtonNode* b = makeToggle(ToggleButtonNode::TOGGLE_BATTERY_OFF);
    b->showButton(0.1f, 0.5f);
    // The content starts 192 to the right and moves left to 0. Delay and duration make 0.6 s, so
    // the checks at 0.55 s and 0.65 s stand on either side of the end.
    EXPECT_NEAR(b->getContentNode()->getPositionX(), 0.5f * kW, 1e-3f);
    seconds(0.55);
    EXPECT_FALSE(b->getReady());
    seconds(0.1);
    EXPECT_TRUE(b->getReady());
    EXPECT_NEAR_VEC(b->getContentNode()->getPosition(), 0.f, 0.5f * kH, 1e-2f);
    EXPECT_EQ(b->getStateBaseNode()->getOpacity(), 255);
    EXPECT_EQ(b->getStateNode()->getOpacity(), 255);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 255);

    b->hideButton(0.f, 0.5f);
    EXPECT_FALSE(b->getReady());
    seconds(0.55);
    // It leaves by going on to the left, to -192, and not back to where the slide-in began.
    EXPECT_NEAR_VEC(b->getContentNode()->getPosition(), -0.5f * kW, 0.5f * kH, 1e-2f);
    EXPECT_EQ(b->getTextNode()->getOpacity(), 0);
}

TEST_F(ButtonsTest, TogglePressTintsOnlyTheLabel) {
    ToggleButtonNode* b = makeToggle(ToggleButtonNode::TOGGLE_MUSIC_ON);
    b->showButton(0.f, 0.f);
    b->select();
    seconds(0.15);
    EXPECT_EQ(b->getTextNode()->getColor(), BUTTON_PRESSED_COLOR);
    // Switch and track keep their normal colour, so a press cannot be mistaken for a change of
    // state.
    EXPECT_EQ(b->getStateNode()->getColor(), BUTTON_NORMAL_COLOR);
    EXPECT_EQ(b->getStateBaseNode()->getColor(), BUTTON_NORMAL_COLOR);
    EXPECT_TRUE(b->getReady()) << "the press leaves the slid-in content alone";
}

// The old picture fades out for 0.2 s, is replaced, and the new one fades in for another 0.2 s.
// The checks at 0.1, 0.22 and 0.42 s fall before the change, just after it and after the end.
TEST_F(ButtonsTest, ToggleUpdateTypeSwapsThePictureInFourTenths) {
    ToggleButtonNode* b = makeToggle(ToggleButtonNode::TOGGLE_MUSIC_ON);
    b->showButton(0.f, 0.f);
    engine::Sprite* old = b->getStateNode();
    b->updateType(ToggleButtonNode::TOGGLE_MUSIC_ON);
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u) << "the same type changes nothing";

    const std::string label = b->getTextNode()->getString();
    b->updateType(ToggleButtonNode::TOGGLE_MUSIC_OFF);
    // The type is stored at once; the picture follows later. Code that asks for the type during
    // the swap already gets the new one.
    EXPECT_EQ(b->getButtonType(), ToggleButtonNode::TOGGLE_MUSIC_OFF);
    seconds(0.1);
    EXPECT_EQ(b->getStateNode(), old) << "the old picture fades out first";
    seconds(0.12);
    // The swap puts a new sprite in place, so from here on the old pointer may be compared but not
    // used.
    ASSERT_NE(b->getStateNode(), old);
    EXPECT_TRUE(endsWith(picture(b->getStateNode()), "icon_toggle_off.png"));
    EXPECT_LT(b->getStateNode()->getOpacity(), 255);
    seconds(0.2);
    EXPECT_EQ(b->getStateNode()->getOpacity(), 255);
    // On and off of the same setting share their text, so the swap leaves the label as it is.
    EXPECT_EQ(b->getTextNode()->getString(), label);
}

TEST_F(ButtonsTest, ToggleSwitchedTwiceWithinASwapEndsOnTheLatestType) {
    ToggleButtonNode* b = makeToggle(ToggleButtonNode::TOGGLE_MUSIC_ON);
    b->showButton(0.f, 0.f);
    b->updateType(ToggleButtonNode::TOGGLE_MUSIC_OFF);
    seconds(0.1);
    // Comes at 0.1 s, before the first swap has replaced the picture. The off picture of that
    // first swap must not win over the later type.
    b->updateType(ToggleButtonNode::TOGGLE_MUSIC_ON);
    seconds(0.6);
    EXPECT_EQ(b->getButtonType(), ToggleButtonNode::TOGGLE_MUSIC_ON);
    EXPECT_TRUE(endsWith(picture(b->getStateNode()), "icon_toggle_on.png"));
    EXPECT_EQ(b->getStateNode()->getOpacity(), 255);
}

TEST_F(ButtonsTest, ToggleSwapCutShortByAHideShowsTheStoredTypeNextTime) {
    ToggleButtonNode* b = makeToggle(ToggleButtonNode::TOGGLE_SOUND_ON);
    b->showButton(0.f, 0.f);
    b->updateType(ToggleButtonNode::TOGGLE_SOUND_OFF);
    // Still inside the first fade, so the sprite shows the on picture although the stored type is
    // already off.
    seconds(0.05);
    b->hideButton(0.f, 0.5f);  // stops the fade that would have swapped the picture
    seconds(1.0);
    // Showing the button has to take the picture from the stored type, since the swap that would
    // have changed it never finished.
    b->showButton(0.f, 0.5f);
    seconds(0.6);
    EXPECT_TRUE(endsWith(picture(b->getStateNode()), "icon_toggle_off.png"));
    EXPECT_EQ(b->getStateNode()->getOpacity(), 255);
}

TEST_F(ButtonsTest, IconTypesPickTheirPictureScaledToTheButtonWidth) {
    // A null file marks the numbers for which no icon is made: 0 and those outside 1 to 3.
    const std::vector<std::pair<int, const char*>> table = {
        {0, nullptr},         {1, "icon_option.png"}, {2, "icon_close_up.png"},
        {3, "icon_back.png"}, {4, nullptr},           {-3, nullptr},
    };
    for (const auto& [type, file] : table) {
        IconButtonNode* b = makeIcon(static_cast<IconButtonNode::BUTTONTYPE>(type));
        if (!file) {
            EXPECT_EQ(b->getIconNode(), nullptr) << type;
            // Without an icon there is nothing to tint, and both calls must simply do nothing
            // harmful.
            b->select();
            b->unselect();
            continue;
        }
        ASSERT_NE(b->getIconNode(), nullptr) << type;
        EXPECT_TRUE(endsWith(picture(b->getIconNode()), file)) << type;
        // The picture is scaled to the button's width of 112, and its centre lies at half of that,
        // 56.
        EXPECT_NEAR(b->getIconNode()->getBoundingBox().size.width, 112.f, 1e-3f);
        EXPECT_NEAR_VEC(b->getIconNode()->getPosition(), 56.f, 56.f, 1e-3f);
    }
}

TEST_F(ButtonsTest, IconFadesInWhenMadeAndSwapsOnANewType) {
    IconButtonNode* b = makeIcon(IconButtonNode::ICON_OPTION);
    EXPECT_EQ(b->getIconNode()->getOpacity(), 0);
    // The fade-in starts when the icon is made and is over within a quarter of a second.
    seconds(0.25);
    EXPECT_EQ(b->getIconNode()->getOpacity(), 255);

    engine::Sprite* old = b->getIconNode();
    b->updateType(IconButtonNode::ICON_OPTION);
    // Setting the type it already has starts no fade.
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
    b->updateType(IconButtonNode::ICON_CLOSE);
    // Just past the 0.2 s fade-out, so the sprite has been replaced and its own fade-in has begun.
    seconds(0.22);
    ASSERT_NE(b->getIconNode(), old);
    EXPECT_TRUE(endsWith(picture(b->getIconNode()), "icon_close_up.png"));
    seconds(0.2);
    EXPECT_EQ(b->getIconNode()->getOpacity(), 255);
}

TEST_F(ButtonsTest, IconReleaseDuringASwapLetsTheSwapFinish) {
    IconButtonNode* b = makeIcon(IconButtonNode::ICON_OPTION);
    seconds(0.25);
    b->updateType(IconButtonNode::ICON_CLOSE);
    // The release falls into the fade-out of the old picture. If it stopped the running actions,
    // the new picture would never come.
    seconds(0.05);
    b->unselect();  // a tap elsewhere ends: every button of the screen is released
    // Brings the total to 0.45 s, past the 0.4 s that a whole swap takes.
    seconds(0.4);
    EXPECT_TRUE(endsWith(picture(b->getIconNode()), "icon_close_up.png"));
    EXPECT_EQ(b->getIconNode()->getOpacity(), 255);
}

}  // namespace
