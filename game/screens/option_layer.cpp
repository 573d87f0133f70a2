/*
 * Runs the settings screen: a column of switches, a column of text buttons, a second page of
 * assists, and two corner icons. Static tables tie each switch and text button to its member, type
 * and action; creation, sliding and touch handling all walk them. A touch is matched against
 * `getPressRows`, and its action runs on release over the same button. Opening brings the frame
 * down and then the buttons; closing sends the buttons out, then the frame, and clears the display
 * flag last. `timerNode` carries the wait between those two closing steps, so that reopening can
 * cancel it.
 */
#include "game/screens/option_layer.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "game/common/notification_names.h"
#include "game/screens/buttons_in_turn.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/state/game_manager.h"

using engine::Vec2;

namespace {

/// The gap between two switches, in button heights.
constexpr float kSwitchGap = 0.25f;
/// How long a switch or a text button takes to slide in, and a switch to slide out (seconds).
constexpr float kButtonSlideSeconds = 0.5f;
/// How long a text button takes to slide out (seconds).
constexpr float kTextHideSeconds = 0.3f;
/// How long the frame takes to come down, and to go back up (seconds).
constexpr float kFrameSlideSeconds = 0.3f;
// Out of 255, so the frame stays partly see-through when it is down.
constexpr std::uint8_t kFrameShownOpacity = 200;
/// The Assist button's gap below the column, in button heights.
constexpr float kAssistButtonGap = 0.5f;
/// The assists' rows: the top of the first (a fraction of the height), each row's width and
/// height (fractions of the width) and the gap between two (in row heights).
constexpr float kAssistTop = 0.8f;
// On a screen 1000 wide a row is 900 by 125, and the next one starts 137.5 lower.
constexpr float kAssistRowWidth = 0.9f;
constexpr float kAssistRowHeight = 0.125f;
constexpr float kAssistRowGap = 0.1f;
/// Seconds from one page's leaving to the other's coming in.
constexpr float kPageTurnSeconds = 0.2f;
/// How long the back button takes to slide in or out (seconds).
constexpr float kBackButtonSlideSeconds = 0.3f;

// Only the name goes out, without data: showing, hiding and the confirmations are left to whoever
// observes it.
void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

AudioManager* audio() { return AudioManager::getInstance(); }
GameManager* game() { return GameManager::getInstance(); }

}  // namespace

// ----- the tables of buttons -----

struct OptionLayer::SwitchRow {
    // A pointer to member and not to a button: one static table serves every instance, and the
    // buttons it leads to can be created, missing or replaced.
    ToggleButtonNode* OptionLayer::*field;
    void (OptionLayer::*action)();
    // The two pictures of the switch. `flipSwitch` compares the button's type with `on` to learn
    // which side the player sees.
    ToggleButtonNode::BUTTONTYPE on;
    ToggleButtonNode::BUTTONTYPE off;
    /// The stored setting the switch shows.
    bool (*isOn)();
    /// Stores the setting and applies at once what it changes.
    void (*store)(bool on);
};

// One text button of the right column. The order of the table is the order from top to bottom and
// also the order in which the buttons slide.
struct OptionLayer::TextRow {
    TextButtonNode* OptionLayer::*field;
    TextButtonNode::BUTTONTYPE type;
    float gap;  // below the button above, in button heights
    void (OptionLayer::*action)();
};

// One candidate for a touch, gathered afresh for each touch. `button` may be null, in which case
// `pressable` is false and the pointer must not be followed.
struct OptionLayer::PressRow {
    ButtonBase* button;
    /// Present and, for a switch or a text button, ready.
    bool pressable;
    // Null for the assist rows alone; `touchEnd` relies on this to know that the button is an
    // `AssistRowNode`.
    void (OptionLayer::*action)();
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constant. It has static storage, which keeps the returned span valid after the call.
std::span<const OptionLayer::SwitchRow> OptionLayer::getSwitchRows() {
    using T = ToggleButtonNode;
    static constexpr SwitchRow kRows[] = {
        {&OptionLayer::musicToggle, &OptionLayer::callback_music, T::TOGGLE_MUSIC_ON,
         T::TOGGLE_MUSIC_OFF, [] { return audio()->isEnableMusic(); },
         [](bool on) {
             // The setting is read back after it is stored, so the music follows what the audio
             // manager now holds and not what was asked for.
             audio()->enableMusic(on);
             if (audio()->isEnableMusic()) {
                 audio()->playMusic(AudioManager::MUSIC_TRACK_01, true);
             } else {
                 audio()->stopMusic();
             }
         }},
        {&OptionLayer::soundToggle, &OptionLayer::callback_sound, T::TOGGLE_SOUND_ON,
         T::TOGGLE_SOUND_OFF, [] { return audio()->isEnableAudio(); },
         [](bool on) { audio()->enableAudio(on); }},
        {&OptionLayer::vibrateToggle, &OptionLayer::callback_vibrate, T::TOGGLE_VIBRATE_ON,
         T::TOGGLE_VIBRATE_OFF, [] { return game()->isVibrate(); },
         [](bool on) { game()->setVibrate(on); }},
        {&OptionLayer::batteryToggle, &OptionLayer::callback_battery, T::TOGGLE_BATTERY_ON,
         T::TOGGLE_BATTERY_OFF, [] { return game()->isBattery(); },
         [](bool on) { game()->setBattery(on); }},
    };
    return kRows;
}

std::span<const OptionLayer::TextRow> OptionLayer::getTextRows() {
    using T = TextButtonNode;
    // The reset button keeps a wider gap from the others.
    static constexpr TextRow kRows[] = {
        {&OptionLayer::leaderboardButton, T::TEXT_LEADERBOARD, 0.f,
         &OptionLayer::callback_leaderboard},
        {&OptionLayer::feedbackButton, T::TEXT_FEEDBACK, 0.1f, &OptionLayer::callback_feedback},
        {&OptionLayer::shareButton, T::TEXT_SHARE, 0.1f, &OptionLayer::callback_share},
        {&OptionLayer::rateButton, T::TEXT_RATE, 0.1f, &OptionLayer::callback_rate},
        {&OptionLayer::resetButton, T::TEXT_RESET, 0.5f, &OptionLayer::callback_reset},
    };
    return kRows;
}

// The order is the priority: `touchBegan` takes the first pressable row whose box holds the point,
// so where two boxes overlap the earlier one wins. A new kind of button needs a row here or it
// cannot be pressed.
std::vector<OptionLayer::PressRow> OptionLayer::getPressRows() const {
    // The two icons, then the switches, then the text buttons, then the assists' page.
    std::vector<PressRow> rows;
    // The 4 stands for the buttons outside the tables: option, back, assist and assist done.
    rows.reserve(4 + getSwitchRows().size() + getTextRows().size() + assistRows_.size());
    // The icons need only exist, with no ready state. The option icon can therefore open the
    // screen while it is closed; a hidden back button is out of reach because it stands outside
    // the display.
    rows.push_back({optionButton, optionButton != nullptr, &OptionLayer::callback_option});
    rows.push_back({backButton, backButton != nullptr, &OptionLayer::callback_back});
    for (const SwitchRow& row : getSwitchRows()) {
        ToggleButtonNode* button = this->*row.field;
        rows.push_back({button, button && button->getReady(), row.action});
    }
    for (const TextRow& row : getTextRows()) {
        TextButtonNode* button = this->*row.field;
        rows.push_back({button, button && button->getReady(), row.action});
    }
    rows.push_back(
        {assistButton_, assistButton_ && assistButton_->getReady(), &OptionLayer::callback_assist});
    for (AssistRowNode* row : assistRows_) rows.push_back({row, row && row->getReady(), nullptr});
    rows.push_back({assistDoneButton_, assistDoneButton_ && assistDoneButton_->getReady(),
                    &OptionLayer::callback_assist_done});
    return rows;
}

// The array's size must match the number of rows in `getTextRows`, since the loop fills it without
// a bounds check. Buttons that could not be created stay in it as null.
std::array<TextButtonNode*, 5> OptionLayer::textButtons() const {
    std::array<TextButtonNode*, 5> buttons{};
    std::size_t i = 0;
    for (const TextRow& row : getTextRows()) buttons[i++] = this->*row.field;
    return buttons;
}

// As with `textButtons`, a switch added to the table needs a larger array here and in the
// declaration.
std::array<ToggleButtonNode*, 4> OptionLayer::toggleButtons() const {
    std::array<ToggleButtonNode*, 4> buttons{};
    std::size_t i = 0;
    for (const SwitchRow& row : getSwitchRows()) buttons[i++] = this->*row.field;
    return buttons;
}

OptionLayer* OptionLayer::create() { return engine::makeAutoreleased<OptionLayer>(); }

OptionLayer::~OptionLayer() {
    removeButtonNodes();
    removeFrameNode();
    removeTimerNode();
}

// The frame is added before the buttons, so that they are drawn over it.
void OptionLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    removeTimerNode();
    timerNode = engine::Node::create();
    if (timerNode) addChild(timerNode);
    createFrameNode();
    createButtonNodes();
}

void OptionLayer::removeTimerNode() { engine::removeAndForget(timerNode); }

void OptionLayer::createFrameNode() {
    removeFrameNode();
    const engine::Size size = getContentSize();
    frameNode = engine::LayerColor::create(kFrameColor, size.width, size.height);
    if (!frameNode) return;
    frameNode->setContentSize(size);
    frameNode->setSkewY(kFrameSkewY);
    // The hidden state: a fifth of the height above its resting place and fully transparent.
    // `showFrameNode` starts from here and `hideFrameNode` returns to it.
    frameNode->setPosition(0.f, size.height * 0.2f);
    frameNode->setOpacity(0);
    addChild(frameNode);
}

void OptionLayer::removeFrameNode() { engine::removeAndForget(frameNode); }

// Builds every button in its hidden state. All sizes derive from the width: at 1000 an icon is 175
// square and a text button or switch 600 by 102.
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
        // Must follow `setContentSize` and `setPosition`, because the hidden place is computed
        // from the button's width and its current height on screen.
        hideBackButton(true);
        addChild(backButton);
    }

    // The right column, from the top.
    float y = size.height * 0.7f;
    bool first = true;
    for (const TextRow& row : getTextRows()) {
        TextButtonNode* button = TextButtonNode::create();
        this->*row.field = button;
        if (!button) continue;
        // `y` is the bottom of the last button placed, so the gap is taken off before the next
        // one. The first button that exists skips its gap, which keeps the column's top at 70% of
        // the height even if an earlier button is missing.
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
    // Below the column, the way to the assists.
    assistButton_ = TextButtonNode::create();
    if (assistButton_) {
        assistButton_->setAnchorPoint(Vec2(1.f, 1.f));
        assistButton_->setContentSize(t);
        assistButton_->setPosition(size.width * 0.95f, y - kAssistButtonGap * th);
        assistButton_->initialize(TextButtonNode::TEXT_ASSIST);
        assistButton_->hideButton(0.f, 0.f);
        addChild(assistButton_);
    }
    createAssistNodes();

    // The left column: each switch shows its stored setting.
    y = size.height * 0.7f;
    first = true;
    for (const SwitchRow& row : getSwitchRows()) {
        ToggleButtonNode* button = ToggleButtonNode::create();
        this->*row.field = button;
        if (!button) continue;
        if (!first) y -= kSwitchGap * th;
        first = false;
        button->setAnchorPoint(Vec2(0.f, 1.f));
        button->setContentSize(t);
        button->setPosition(size.width * 0.05f, y);
        // The stored setting picks the picture at creation. Afterwards `flipSwitch` updates it.
        button->initialize(row.isOn() ? row.on : row.off);
        button->hideButton(0.f, 0.f);
        addChild(button);
        y = button->getBoundingBox().getMinY();
    }
}

// Builds the second page, hidden, from one reading of the stored assists. The rows follow
// `AssistSettings::rows()` index by index, so `assistRows_` must not be longer than that table.
void OptionLayer::createAssistNodes() {
    removeAssistNodes();
    const engine::Size size = getContentSize();
    const engine::Size rowSize(size.width * kAssistRowWidth, size.width * kAssistRowHeight);
    const AssistSettings assists = game()->getAssists();
    float y = size.height * kAssistTop;
    for (std::size_t i = 0; i < assistRows_.size(); ++i) {
        AssistRowNode* row = AssistRowNode::create();
        assistRows_[i] = row;
        if (!row) continue;
        const AssistSettings::Option option = AssistSettings::rows()[i].option;
        row->setAnchorPoint(Vec2(0.f, 1.f));
        row->setContentSize(rowSize);
        // Centres the row: with a width of 0.9 the margin is 0.05 of the screen on each side.
        row->setPosition(size.width * (1.f - kAssistRowWidth) * 0.5f, y);
        row->initialize(option, assists.get(option));
        row->hideButton(0.f, 0.f);
        addChild(row);
        // Reached only by a row that was created, so a missing one leaves no hole. After the loop
        // `y` is one row gap below the last row, where the done button goes.
        y -= rowSize.height * (1.f + kAssistRowGap);
    }
    assistDoneButton_ = TextButtonNode::create();
    if (assistDoneButton_) {
        const engine::Size t(size.width * 0.6f, size.width * 0.102f);
        assistDoneButton_->setAnchorPoint(Vec2(1.f, 1.f));
        assistDoneButton_->setContentSize(t);
        assistDoneButton_->setPosition(size.width * 0.95f, y);
        assistDoneButton_->initialize(TextButtonNode::TEXT_ASSIST_DONE);
        assistDoneButton_->hideButton(0.f, 0.f);
        addChild(assistDoneButton_);
    }
}

void OptionLayer::removeAssistNodes() {
    for (AssistRowNode*& row : assistRows_) engine::removeAndForget(row);
    engine::removeAndForget(assistDoneButton_);
}

// Slides the rows one after the other, each `kButtonTurnSeconds` later than the one before, and
// the done button last. Missing rows use up no turn.
void OptionLayer::slideAssistPage(bool in, float delay, float duration) {
    for (AssistRowNode* row : assistRows_) {
        if (!row) continue;
        if (in) {
            // The row shows what is stored now (a run's --assist, another copy of the game).
            row->updateValue(game()->getAssists().get(row->getOption()));
            row->showButton(delay, duration);
        } else {
            row->hideButton(delay, duration);
        }
        delay += kButtonTurnSeconds;
    }
    if (!assistDoneButton_) return;
    if (in) {
        assistDoneButton_->showButton(delay, duration);
    } else {
        assistDoneButton_->hideButton(delay, duration);
    }
}

// Slides the first page for a page turn: the text buttons in turn from `delay`, then the assist
// button. The switches move at the same time, with turns of their own counted from 0.
void OptionLayer::slideMainPage(bool in, float delay, float duration) {
    for (auto* button : textButtons()) {
        if (!button) continue;
        in ? button->showButton(delay, duration) : button->hideButton(delay, duration);
        delay += kButtonTurnSeconds;
    }
    if (assistButton_)
        in ? assistButton_->showButton(delay, duration)
           : assistButton_->hideButton(delay, duration);
    float switchDelay = 0.f;
    for (auto* button : toggleButtons()) {
        if (!button) continue;
        in ? button->showButton(switchDelay, duration) : button->hideButton(switchDelay, duration);
        switchDelay += kButtonTurnSeconds;
    }
}

void OptionLayer::callback_assist() {
    if (assistPage_) return;
    // The flag changes before the slides start, so a second call during the animation returns at
    // the guard. It also tells `showButtonNodes` which page to bring in.
    assistPage_ = true;
    slideMainPage(false, 0.f, kTextHideSeconds);
    // The assists start after 0.2 s while the first text button needs 0.3 s to leave, so the two
    // pages overlap briefly.
    slideAssistPage(true, kPageTurnSeconds, kButtonSlideSeconds);
}

void OptionLayer::callback_assist_done() {
    if (!assistPage_) return;
    assistPage_ = false;
    slideAssistPage(false, 0.f, kTextHideSeconds);
    slideMainPage(true, kPageTurnSeconds, kButtonSlideSeconds);
}

// Most assists are on or off and flip between 0 and 1. The speed steps down instead and wraps from
// the minimum to the maximum: were the range 50 to 100 with a step of 10, a press on 60 would give
// 50 and the next one 100.
void OptionLayer::callback_assist_row(AssistRowNode* row) {
    if (!row) return;
    const AssistSettings::Option option = row->getOption();
    // From what the row shows, as the switches do.
    std::int32_t next = row->getValue() != 0 ? 0 : 1;
    if (option == AssistSettings::Option::SPEED) {
        next = row->getValue() - AssistSettings::kSpeedStep;
        if (next < AssistSettings::kSpeedMin) next = AssistSettings::kSpeedMax;
    }
    game()->setAssist(option, next);
    // Shows the value read back from the game manager, so the row matches what was stored even if
    // that differs from `next`.
    row->updateValue(game()->getAssists().get(option));
}

void OptionLayer::removeButtonNodes() {
    // Cleared before the buttons go: `touchEnd` follows this pointer, and it would otherwise be
    // left pointing at a removed button.
    pressedButton = nullptr;
    engine::removeAndForget(assistButton_);
    removeAssistNodes();
    engine::removeAndForget(optionButton);
    engine::removeAndForget(backButton);
    for (const TextRow& row : getTextRows()) engine::removeAndForget(this->*row.field);
    for (const SwitchRow& row : getSwitchRows()) engine::removeAndForget(this->*row.field);
}

// Opens the screen: the display flag goes on at once, so touches are held from the first frame of
// the animation, while the buttons wait until the frame is down.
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
        // Without a frame there is no slide to wait for, so the buttons come in straight away.
        showButtonNodes();
        return;
    }
    // Also drops a frame hide already under way, together with the `hideFrameNodeDone` at its end,
    // which would switch the display flag off on a screen that has just been opened.
    frameNode->stopAllActions();
    frameNode->setOpacity(0);
    frameNode->setPositionY(getContentSize().height * 0.2f);
    const Vec2 rest(frameNode->getPositionX(), 0.f);
    frameNode->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(kFrameSlideSeconds, kFrameShownOpacity),
                                engine::MoveTo::create(kFrameSlideSeconds, rest)}),
         engine::CallFunc::create([this] { showButtonNodes(); })}));
}

// `hideButtonNodes` resets `assistPage_`, so the assists come in here only when the screen is
// shown again without having been closed in between.
void OptionLayer::showButtonNodes() {
    if (assistPage_) {
        slideAssistPage(true, 0.f, kButtonSlideSeconds);
    } else {
        // The value returned for the text column becomes the assist button's delay, so it follows
        // the column it stands under.
        const float turns = slideButtonsInTurn(textButtons(), true, kButtonSlideSeconds);
        if (assistButton_) assistButton_->showButton(turns, kButtonSlideSeconds);
        slideButtonsInTurn(toggleButtons(), true, kButtonSlideSeconds);
    }
    showBackButton(false);
}

// Starts the closing and returns at once. The display flag stays on until the frame has gone, in
// `hideFrameNodeDone`.
void OptionLayer::hideNode() {
    // Closed while the frame still comes down: the buttons it would bring in stay out.
    if (frameNode) frameNode->stopAllActions();
    if (optionButton) optionButton->updateType(IconButtonNode::ICON_OPTION);
    hideButtonNodes();
    hideBackButton(false);
}

void OptionLayer::hideButtonNodes() {
    const float textTurns = slideButtonsInTurn(textButtons(), false, kTextHideSeconds);
    // The frame goes once the text buttons have started to leave.
    auto* hideFrame = engine::CallFunc::create([this] { hideFrameNode(); });
    if (timerNode) {
        // A wait left from an earlier close is dropped, so the frame is sent off once.
        timerNode->stopAllActions();
        timerNode->runAction(
            engine::Sequence::create({engine::DelayTime::create(textTurns), hideFrame}));
    } else {
        // Without the timer the frame leaves together with the buttons, so the screen still
        // closes.
        hideFrameNode();
    }
    slideButtonsInTurn(toggleButtons(), false, kButtonSlideSeconds);
    if (assistButton_) assistButton_->hideButton(textTurns, kTextHideSeconds);
    // The assists' page goes with the rest; the screen opens on its first page again.
    slideAssistPage(false, 0.f, kTextHideSeconds);
    assistPage_ = false;
    hideBackButton(false);
}

// Sends the frame back up and fades it out in 0.3 s, then reports the end. Without a frame the end
// is reported at once, or the display flag would stay on.
void OptionLayer::hideFrameNode() {
    if (!frameNode) {
        hideFrameNodeDone();
        return;
    }
    frameNode->stopAllActions();
    const Vec2 away(frameNode->getPositionX(), getContentSize().height * 0.2f);
    frameNode->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(kFrameSlideSeconds, 0),
                                engine::MoveTo::create(kFrameSlideSeconds, away)}),
         engine::CallFunc::create([this] { hideFrameNodeDone(); })}));
}

// Only the flag goes off. Unlike `LayerBase::onHideDone` this posts no removal notification, so
// the layer stays with its option icon, ready for the next `showNode`.
void OptionLayer::hideFrameNodeDone() { setDisplay(false); }

// Brings the back button in, but only while `runInProgress_` is set; otherwise it stays outside.
// `hideBackButton` has no such condition, so the button can be sent away in either state.
void OptionLayer::showBackButton(bool instantly) {
    if (!backButton) return;
    if (!runInProgress_) return;
    // Half its width from the left edge, the place given in `createButtonNodes`: 87.5 for a button
    // 175 wide.
    const Vec2 target(0.5f * backButton->getContentSize().width, backButton->getPositionY());
    if (instantly) {
        backButton->setPosition(target);
        return;
    }
    backButton->stopAllActions();
    backButton->runAction(
        engine::EaseBackOut::create(engine::MoveTo::create(kBackButtonSlideSeconds, target)));
}

void OptionLayer::hideBackButton(bool instantly) {
    if (!backButton) return;
    // The centre goes half a width beyond the left edge, so the button's right side just touches
    // it and nothing remains to be pressed.
    const Vec2 target(-0.5f * backButton->getContentSize().width, backButton->getPositionY());
    if (instantly) {
        backButton->setPosition(target);
        return;
    }
    backButton->stopAllActions();
    backButton->runAction(
        engine::EaseBackIn::create(engine::MoveTo::create(kBackButtonSlideSeconds, target)));
}

bool OptionLayer::touchBegan(const Vec2& point) {
    for (const PressRow& row : getPressRows()) {
        // `pressable` is tested first because it implies a button that exists; the box is read
        // only after that.
        if (!row.pressable || !row.button->getBoundingBox().containsPoint(point)) continue;
        pressedButton = row.button;
        row.button->select();
        return true;
    }
    // On display the screen keeps touches that hit no button, so they do not reach what lies
    // below. When closed it lets them through.
    return getDisplay();
}

void OptionLayer::touchMove(const Vec2&) {}

// Runs the action when the finger lifts over the button that took the touch; a release elsewhere
// only clears the highlight.
void OptionLayer::touchEnd(const Vec2& point) {
    const std::vector<PressRow> rows = getPressRows();
    // Every existing button is unselected, ready or not, since the pressed one may have begun to
    // slide out since the touch began.
    for (const PressRow& row : rows)
        if (row.button) row.button->unselect();
    ButtonBase* pressed = pressedButton;
    // Cleared before the action runs, so that no press is pending whatever the action does to the
    // buttons.
    pressedButton = nullptr;
    if (!pressed || !pressed->getBoundingBox().containsPoint(point)) return;
    for (const PressRow& row : rows) {
        if (row.button != pressed) continue;
        if (row.action) {
            (this->*row.action)();
        } else {
            // The cast holds because only the assist rows are listed without an action; any other
            // row added with a null action would be cast wrongly.
            callback_assist_row(static_cast<AssistRowNode*>(pressed));
        }
        return;
    }
}

// Finds the table row by its member pointer, stores the opposite of what the switch shows and
// redraws it. If it shows on while the stored value is already off, off is stored again and the
// picture turns to off.
void OptionLayer::flipSwitch(ToggleButtonNode* OptionLayer::*field) {
    for (const SwitchRow& row : getSwitchRows()) {
        if (row.field != field) continue;
        // The switch turns to the other side of what it shows: another copy of the game on
        // the same data may have stored something else since, and negating that would undo
        // both. The picture then shows what was stored.
        ToggleButtonNode* button = this->*field;
        // Without a button there is no picture to go by, so the stored setting is flipped instead.
        const bool shownOn = button ? button->getButtonType() == row.on : row.isOn();
        row.store(!shownOn);
        if (button) button->updateType(row.isOn() ? row.on : row.off);
        return;
    }
}

// The same icon opens and closes. The layer only asks: `showNode` and `hideNode` are not called
// from here.
void OptionLayer::callback_option() { post(getDisplay() ? kNotifyHideOption : kNotifyShowOption); }

// Asks for a confirmation and ends nothing itself; `callback_reset` works the same way, so a
// single tap neither leaves the run nor resets anything here.
void OptionLayer::callback_back() { post(kNotifyExitConfirm); }

void OptionLayer::callback_music() { flipSwitch(&OptionLayer::musicToggle); }

void OptionLayer::callback_sound() { flipSwitch(&OptionLayer::soundToggle); }

void OptionLayer::callback_vibrate() { flipSwitch(&OptionLayer::vibrateToggle); }

void OptionLayer::callback_battery() { flipSwitch(&OptionLayer::batteryToggle); }

void OptionLayer::callback_leaderboard() { HelperManager::getInstance()->showLeaderboards(); }

void OptionLayer::callback_feedback() { HelperManager::getInstance()->openWeb(); }

void OptionLayer::callback_share() { HelperManager::getInstance()->shareApp(); }

void OptionLayer::callback_rate() { HelperManager::getInstance()->openStore(); }

void OptionLayer::callback_reset() { post(kNotifyResetConfirm); }
