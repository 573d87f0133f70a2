#include "game/screens/option_layer.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "game/common/notification_names.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/state/game_manager.h"

using engine::Vec2;

namespace {

template <typename T>
void removeChildNode(T*& node) {
    if (!node) return;
    node->removeFromParentAndCleanup(true);
    node = nullptr;
}

void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

}  // namespace

OptionLayer* OptionLayer::create() { return engine::makeAutoreleased<OptionLayer>(); }

OptionLayer::~OptionLayer() {
    removeButtonNodes();
    removeFrameNode();
    removeTimerNode();
}

void OptionLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    removeTimerNode();
    timerNode = engine::Node::create();
    if (timerNode) addChild(timerNode);
    createFrameNode();
    createButtonNodes();
}

void OptionLayer::removeTimerNode() { removeChildNode(timerNode); }

std::array<TextButtonNode*, 5> OptionLayer::textButtons() const {
    return {leaderboardButton, feedbackButton, shareButton, rateButton, resetButton};
}

std::array<ToggleButtonNode*, 4> OptionLayer::toggleButtons() const {
    return {musicToggle, soundToggle, vibrateToggle, batteryToggle};
}

void OptionLayer::createFrameNode() {
    removeFrameNode();
    const engine::Size size = getContentSize();
    frameNode = engine::LayerColor::create(kFrameColor, size.width, size.height);
    if (!frameNode) return;
    frameNode->setContentSize(size);
    frameNode->setSkewY(kFrameSkewY);
    frameNode->setPosition(0.f, size.height * 0.2f);
    frameNode->setOpacity(0);
    addChild(frameNode);
}

void OptionLayer::removeFrameNode() { removeChildNode(frameNode); }

void OptionLayer::createButtonNodes() {
    removeButtonNodes();
    const engine::Size size = getContentSize();
    const float s = size.width * 0.175f;
    const engine::Size t(size.width * 0.6f, size.width * 0.102f);
    const float th = t.height;

    optionButton = IconButtonNode::create();
    if (optionButton) {
        optionButton->setAnchorPoint(Vec2(0.5f, 0.5f));
        optionButton->setContentSize(engine::Size(s, s));
        optionButton->setPosition(size.width - 0.5f * s, size.height - 0.5f * s);
        optionButton->initialize(IconButtonNode::ICON_OPTION);
        addChild(optionButton);
    }
    backButton = IconButtonNode::create();
    if (backButton) {
        backButton->setAnchorPoint(Vec2(0.5f, 0.5f));
        backButton->setContentSize(engine::Size(s, s));
        backButton->setPosition(0.5f * s, size.height - 0.5f * s);
        backButton->initialize(IconButtonNode::ICON_BACK);
        hideBackButton(true);
        addChild(backButton);
    }

    // The right column, from the top; the reset button keeps a wider gap from the others.
    struct TextRow {
        TextButtonNode** field;
        TextButtonNode::BUTTONTYPE type;
        float gap;  // below the button above, in button heights
    };
    const TextRow texts[] = {
        {&leaderboardButton, TextButtonNode::TEXT_LEADERBOARD, 0.f},
        {&feedbackButton, TextButtonNode::TEXT_FEEDBACK, 0.1f},
        {&shareButton, TextButtonNode::TEXT_SHARE, 0.1f},
        {&rateButton, TextButtonNode::TEXT_RATE, 0.1f},
        {&resetButton, TextButtonNode::TEXT_RESET, 0.5f},
    };
    float y = size.height * 0.7f;
    bool first = true;
    for (const TextRow& row : texts) {
        TextButtonNode* button = TextButtonNode::create();
        *row.field = button;
        if (!button) continue;
        if (!first) y -= row.gap * th;
        first = false;
        button->setAnchorPoint(Vec2(1.f, 1.f));
        button->setContentSize(t);
        button->setPosition(size.width * 0.95f, y);
        button->initialize(row.type);
        button->hideButton(0.f, 0.f);
        addChild(button);
        y = button->getBoundingBox().getMinY();
    }

    // The left column: each switch shows its stored setting.
    AudioManager* audio = AudioManager::getInstance();
    GameManager* game = GameManager::getInstance();
    struct ToggleRow {
        ToggleButtonNode** field;
        ToggleButtonNode::BUTTONTYPE type;
    };
    const ToggleRow toggles[] = {
        {&musicToggle, audio->isEnableMusic() ? ToggleButtonNode::TOGGLE_MUSIC_ON
                                              : ToggleButtonNode::TOGGLE_MUSIC_OFF},
        {&soundToggle, audio->isEnableAudio() ? ToggleButtonNode::TOGGLE_SOUND_ON
                                              : ToggleButtonNode::TOGGLE_SOUND_OFF},
        {&vibrateToggle, game->isVibrate() ? ToggleButtonNode::TOGGLE_VIBRATE_ON
                                           : ToggleButtonNode::TOGGLE_VIBRATE_OFF},
        {&batteryToggle, game->isBattery() ? ToggleButtonNode::TOGGLE_BATTERY_ON
                                           : ToggleButtonNode::TOGGLE_BATTERY_OFF},
    };
    y = size.height * 0.7f;
    first = true;
    for (const ToggleRow& row : toggles) {
        ToggleButtonNode* button = ToggleButtonNode::create();
        *row.field = button;
        if (!button) continue;
        if (!first) y -= 0.25f * th;
        first = false;
        button->setAnchorPoint(Vec2(0.f, 1.f));
        button->setContentSize(t);
        button->setPosition(size.width * 0.05f, y);
        button->initialize(row.type);
        button->hideButton(0.f, 0.f);
        addChild(button);
        y = button->getBoundingBox().getMinY();
    }
}

void OptionLayer::removeButtonNodes() {
    pressedButton = nullptr;
    removeChildNode(optionButton);
    removeChildNode(backButton);
    removeChildNode(leaderboardButton);
    removeChildNode(feedbackButton);
    removeChildNode(shareButton);
    removeChildNode(rateButton);
    removeChildNode(resetButton);
    removeChildNode(musicToggle);
    removeChildNode(soundToggle);
    removeChildNode(vibrateToggle);
    removeChildNode(batteryToggle);
}

void OptionLayer::showNode() {
    // Opened again right after a close: the frame's pending hide is called off.
    if (timerNode) timerNode->stopAllActions();
    if (optionButton) optionButton->updateType(IconButtonNode::ICON_CLOSE);
    setDisplay(true);
    showFrameNode();
    showBackButton(false);
}

void OptionLayer::showFrameNode() {
    if (!frameNode) {
        showButtonNodes();
        return;
    }
    frameNode->stopAllActions();
    frameNode->setOpacity(0);
    frameNode->setPositionY(getContentSize().height * 0.2f);
    const Vec2 rest(frameNode->getPositionX(), 0.f);
    frameNode->runAction(
        engine::Sequence::create({engine::Spawn::create({engine::FadeTo::create(0.3f, 200),
                                                         engine::MoveTo::create(0.3f, rest)}),
                                  engine::CallFunc::create([this] { showButtonNodes(); })}));
}

void OptionLayer::showButtonNodes() {
    float delay = 0.f;
    for (TextButtonNode* button : textButtons()) {
        if (!button) continue;
        button->showButton(delay, 0.5f);
        delay += 0.05f;
    }
    delay = 0.f;
    for (ToggleButtonNode* button : toggleButtons()) {
        if (!button) continue;
        button->showButton(delay, 0.5f);
        delay += 0.05f;
    }
    showBackButton(false);
}

void OptionLayer::hideNode() {
    // Closed while the frame still comes down: the buttons it would bring in stay out.
    if (frameNode) frameNode->stopAllActions();
    if (optionButton) optionButton->updateType(IconButtonNode::ICON_OPTION);
    hideButtonNodes();
    hideBackButton(false);
}

void OptionLayer::hideButtonNodes() {
    float delay = 0.f;
    for (TextButtonNode* button : textButtons()) {
        if (!button) continue;
        button->hideButton(delay, 0.3f);
        delay += 0.05f;
    }
    // The frame goes once the text buttons have started to leave.
    auto* hideFrame = engine::CallFunc::create([this] { hideFrameNode(); });
    if (timerNode) {
        timerNode->stopAllActions();
        timerNode->runAction(
            engine::Sequence::create({engine::DelayTime::create(delay), hideFrame}));
    } else {
        hideFrameNode();
    }
    delay = 0.f;
    for (ToggleButtonNode* button : toggleButtons()) {
        if (!button) continue;
        button->hideButton(delay, 0.5f);
        delay += 0.05f;
    }
    hideBackButton(false);
}

void OptionLayer::hideFrameNode() {
    if (!frameNode) {
        hideFrameNodeDone();
        return;
    }
    frameNode->stopAllActions();
    const Vec2 away(frameNode->getPositionX(), getContentSize().height * 0.2f);
    frameNode->runAction(
        engine::Sequence::create({engine::Spawn::create({engine::FadeTo::create(0.3f, 0),
                                                         engine::MoveTo::create(0.3f, away)}),
                                  engine::CallFunc::create([this] { hideFrameNodeDone(); })}));
}

void OptionLayer::hideFrameNodeDone() { setDisplay(false); }

void OptionLayer::showBackButton(bool instantly) {
    if (!backButton) return;
    if (!runInProgress_) return;
    const Vec2 target(0.5f * backButton->getContentSize().width, backButton->getPositionY());
    if (instantly) {
        backButton->setPosition(target);
        return;
    }
    backButton->stopAllActions();
    backButton->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.3f, target)));
}

void OptionLayer::hideBackButton(bool instantly) {
    if (!backButton) return;
    const Vec2 target(-0.5f * backButton->getContentSize().width, backButton->getPositionY());
    if (instantly) {
        backButton->setPosition(target);
        return;
    }
    backButton->stopAllActions();
    backButton->runAction(engine::EaseBackIn::create(engine::MoveTo::create(0.3f, target)));
}

bool OptionLayer::touchBegan(const Vec2& point) {
    auto hits = [&point](engine::Node* button) {
        return button && button->getBoundingBox().containsPoint(point);
    };
    ButtonBase* hit = nullptr;
    if (hits(optionButton)) {
        hit = optionButton;
    } else if (hits(backButton)) {
        hit = backButton;
    } else {
        for (ToggleButtonNode* button : toggleButtons()) {
            if (button && button->getReady() && hits(button)) {
                hit = button;
                break;
            }
        }
        if (!hit) {
            for (TextButtonNode* button : textButtons()) {
                if (button && button->getReady() && hits(button)) {
                    hit = button;
                    break;
                }
            }
        }
    }
    if (!hit) return getDisplay();
    pressedButton = hit;
    hit->select();
    return true;
}

void OptionLayer::touchMove(const Vec2&) {}

void OptionLayer::touchEnd(const Vec2& point) {
    for (ButtonBase* button : std::initializer_list<ButtonBase*>{optionButton, backButton}) {
        if (button) button->unselect();
    }
    for (ToggleButtonNode* button : toggleButtons()) {
        if (button) button->unselect();
    }
    for (TextButtonNode* button : textButtons()) {
        if (button) button->unselect();
    }
    ButtonBase* pressed = pressedButton;
    pressedButton = nullptr;
    if (pressed && pressed->getBoundingBox().containsPoint(point)) runButtonAction(pressed);
}

void OptionLayer::runButtonAction(ButtonBase* button) {
    if (!button) return;
    if (button == optionButton) {
        callback_option();
    } else if (button == backButton) {
        callback_back();
    } else if (button == musicToggle) {
        callback_music();
    } else if (button == soundToggle) {
        callback_sound();
    } else if (button == vibrateToggle) {
        callback_vibrate();
    } else if (button == batteryToggle) {
        callback_battery();
    } else if (button == leaderboardButton) {
        callback_leaderboard();
    } else if (button == feedbackButton) {
        callback_feedback();
    } else if (button == shareButton) {
        callback_share();
    } else if (button == rateButton) {
        callback_rate();
    } else if (button == resetButton) {
        callback_reset();
    }
}

void OptionLayer::callback_option() { post(getDisplay() ? kNotifyHideOption : kNotifyShowOption); }

void OptionLayer::callback_back() { post(kNotifyExitConfirm); }

void OptionLayer::callback_music() {
    AudioManager* audio = AudioManager::getInstance();
    audio->enableMusic(!audio->isEnableMusic());
    if (audio->isEnableMusic()) {
        audio->playMusic(AudioManager::MUSIC_TRACK_01, true);
        if (musicToggle) musicToggle->updateType(ToggleButtonNode::TOGGLE_MUSIC_ON);
    } else {
        audio->stopMusic();
        if (musicToggle) musicToggle->updateType(ToggleButtonNode::TOGGLE_MUSIC_OFF);
    }
}

void OptionLayer::callback_sound() {
    AudioManager* audio = AudioManager::getInstance();
    audio->enableAudio(!audio->isEnableAudio());
    if (soundToggle) {
        soundToggle->updateType(audio->isEnableAudio() ? ToggleButtonNode::TOGGLE_SOUND_ON
                                                       : ToggleButtonNode::TOGGLE_SOUND_OFF);
    }
}

void OptionLayer::callback_vibrate() {
    GameManager* game = GameManager::getInstance();
    game->setVibrate(!game->isVibrate());
    if (vibrateToggle) {
        vibrateToggle->updateType(game->isVibrate() ? ToggleButtonNode::TOGGLE_VIBRATE_ON
                                                    : ToggleButtonNode::TOGGLE_VIBRATE_OFF);
    }
}

void OptionLayer::callback_battery() {
    GameManager* game = GameManager::getInstance();
    game->setBattery(!game->isBattery());
    if (batteryToggle) {
        batteryToggle->updateType(game->isBattery() ? ToggleButtonNode::TOGGLE_BATTERY_ON
                                                    : ToggleButtonNode::TOGGLE_BATTERY_OFF);
    }
}

void OptionLayer::callback_leaderboard() { HelperManager::getInstance()->showLeaderboards(); }

void OptionLayer::callback_feedback() { HelperManager::getInstance()->openWeb(); }

void OptionLayer::callback_share() { HelperManager::getInstance()->shareApp(); }

void OptionLayer::callback_rate() { HelperManager::getInstance()->openStore(); }

void OptionLayer::callback_reset() { post(kNotifyResetConfirm); }
