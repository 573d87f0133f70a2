/*
 * Builds the title, the two lines and the start buttons of the menu, animates them in and out, and
 * turns a press into a stored game mode. The title comes first because the lines and buttons are
 * placed from its box. `onShowDone` opens the buttons to touches by setting `shown`; a release on
 * the pressed button sets `chosen`, stores the mode and calls `hideNodes`. The completion callback
 * of one button then runs `hideReadyDone`, whose last action posts the start notification. The
 * mode travels through `GameManager`, not with the notification.
 */
#include "game/screens/main_menu_layer.h"

#include <initializer_list>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "game/common/notification_names.h"
#include "game/state/game_manager.h"

using engine::Vec2;

namespace {
constexpr int kLineZOrder = -100;
// The entry, in seconds: the title slides in from the left while the lines grow after a wait
// and the start buttons rise into place, each after its own wait.
constexpr float kTitleInSeconds = 1.0f;
// Both lines wait 0.3 s, so the under line is full at 0.8 s and the side line at 1.3 s after
// `showNodes`.
constexpr float kLinesWaitSeconds = 0.3f;
constexpr float kUnderLineGrowSeconds = 0.5f;
constexpr float kSideLineGrowSeconds = 1.0f;
// With the rise of 1 s, the basic button is in place at 1.2 s and the infinite one at 1.4 s.
constexpr float kBasicWaitSeconds = 0.2f;
constexpr float kInfiniteWaitSeconds = 0.4f;
constexpr float kButtonRiseSeconds = 1.0f;
constexpr float kButtonPartsWaitSeconds = 0.5f;
// The leaving, in seconds: the title slides out while the lines fold and the buttons sink;
// the run is asked for a moment after the title has gone.
constexpr float kTitleOutSeconds = 1.0f;
constexpr float kStartWaitSeconds = 0.2f;
// Both folds end before the title's 1 s slide does, so no line is left when the start is posted.
constexpr float kUnderLineFoldSeconds = 0.25f;
constexpr float kSideLineFoldSeconds = 0.5f;
constexpr float kButtonSinkSeconds = 1.0f;
}  // namespace

MainMenuLayer* MainMenuLayer::create() { return engine::makeAutoreleased<MainMenuLayer>(); }

// The buttons go first, which also clears the callbacks that capture this menu.
MainMenuLayer::~MainMenuLayer() {
    removeButtonNode();
    removeLineNode();
    removeTitleNode();
}

// The order matters: `createLineNode` and `createButtonNode` read the title's box, so the title
// must already stand at its place.
void MainMenuLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    createTitleNode();
    createLineNode();
    createButtonNode();
}

// The box that the lines and buttons are laid out from. It follows the title as it stands now, so
// it gives the layout position only while the title is at rest: `showNodes` moves the title to x 0
// before sliding it back.
engine::Rect MainMenuLayer::getTitleBox() const {
    if (titleNode) return titleNode->getBoundingBox();
    // Without the picture the rest is laid out where the title would have been.
    const engine::Size size = getContentSize();
    // On a 720 wide screen the width is 324, the left edge 360 - 162 = 198 and the height 324 * 60
    // / 288 = 67.5.
    const float width = size.width * 0.45f;
    return {size.width * 0.5f - width * 0.5f, size.height * 0.65f, width, width * 60.f / 288.f};
}

void MainMenuLayer::createTitleNode() {
    removeTitleNode();
    titleNode = engine::Sprite::create(kTitlePicture);
    if (!titleNode) return;
    const engine::Size size = getContentSize();
    const float pictureWidth = titleNode->getContentSize().width;
    titleNode->setAnchorPoint(Vec2(0.5f, 0.f));
    // Scales the picture to 45% of the screen width whatever its own size; the check avoids a
    // division by zero for a picture without width.
    if (pictureWidth > 0.f) titleNode->setScale(size.width * 0.45f / pictureWidth);
    titleNode->setPosition(size.width * 0.5f, size.height * 0.65f);
    titleNode->setColor(kTitleColor);
    // Invisible until `showNodes` fades it in, as the layer itself slides in before that.
    titleNode->setOpacity(0);
    addChild(titleNode);
}

void MainMenuLayer::removeTitleNode() { engine::removeAndForget(titleNode); }

void MainMenuLayer::createLineNode() {
    removeLineNode();
    const engine::Rect title = getTitleBox();
    const engine::Size size = getContentSize();

    underLine = LineNode::create();
    if (underLine) {
        // The anchor is the fixed end of the scaling: with (0, 0) at the title's lower left
        // corner, the line unfolds to the right along the title's bottom edge.
        underLine->setAnchorPoint(Vec2(0.f, 0.f));
        underLine->setContentSize(engine::Size(title.size.width, title.size.height * 0.05f));
        underLine->setPosition(title.origin);
        underLine->initialize(LineNode::LINE_MENU);
        underLine->setScale(0.f, 1.f);  // grows to the right
        addChild(underLine, kLineZOrder);
    }
    sideLine = LineNode::create();
    if (sideLine) {
        // Hung from its top end at the same corner, so it unfolds downwards. It is as long as the
        // screen is high and starts around 65% of that height, so it reaches past the bottom edge.
        sideLine->setAnchorPoint(Vec2(0.f, 1.f));
        sideLine->setContentSize(engine::Size(title.size.height * 0.05f, size.height));
        sideLine->setPosition(title.origin);
        sideLine->initialize(LineNode::LINE_MENU);
        sideLine->setScale(1.f, 0.f);  // grows downwards
        addChild(sideLine, kLineZOrder);
    }
}

void MainMenuLayer::removeLineNode() {
    engine::removeAndForget(underLine);
    engine::removeAndForget(sideLine);
}

// Places both buttons from the title box, `th` being its height. With `th` = 60 and the title's
// bottom at 600, the basic button is centred at 480 and its bottom is at 450; the infinite one is
// centred at 450 - 120 = 330.
void MainMenuLayer::createButtonNode() {
    removeButtonNode();
    const engine::Rect title = getTitleBox();
    const float th = title.size.height;

    basicButton = StartButtonNode::create();
    if (basicButton) {
        basicButton->setAnchorPoint(Vec2(0.f, 0.5f));
        basicButton->setContentSize(title.size);
        basicButton->setPosition(title.origin.x, title.origin.y - 2.f * th);
        basicButton->initialize(StartButtonNode::START_BASIC);
        // Both buttons get the same callback, but `hideNodes` asks just one of them to report, so
        // the leaving animation starts once.
        basicButton->setMenuCallback([this] { hideReadyDone(); });
        basicButton->setVisible(false);
        addChild(basicButton);
    }
    infiniteButton = StartButtonNode::create();
    if (infiniteButton) {
        // Without the basic button this is where its bottom would have been: centre 2 heights down
        // plus half a height. The infinite button keeps its place either way.
        const float basicBottom =
            basicButton ? basicButton->getBoundingBox().getMinY() : title.origin.y - 2.5f * th;
        infiniteButton->setAnchorPoint(Vec2(0.f, 0.5f));
        infiniteButton->setContentSize(title.size);
        infiniteButton->setPosition(title.origin.x, basicBottom - 2.f * th);
        infiniteButton->initialize(StartButtonNode::START_INFINITE);
        infiniteButton->setMenuCallback([this] { hideReadyDone(); });
        infiniteButton->setVisible(false);
        addChild(infiniteButton);
    }
}

// Loops over the addresses of the two members, so that `removeAndForget` works on the members
// themselves and not on copies.
void MainMenuLayer::removeButtonNode() {
    for (StartButtonNode** button : {&basicButton, &infiniteButton}) {
        // A button kept alive elsewhere must not call back into a menu that has let it go.
        if (*button) (*button)->setMenuCallback(nullptr);
        engine::removeAndForget(*button);
    }
}

void MainMenuLayer::onShowDone() {
    LayerBase::onShowDone();
    shown = true;
    showNodes();
    // The mode and score of an earlier run are cleared on entry; `callback_basic` or
    // `callback_infinite` sets the new mode later.
    GameManager::getInstance()->setGameMod(GAMEMODE_NONE);
    GameManager::getInstance()->resetScore();
}

void MainMenuLayer::showNodes() {
    const engine::Size size = getContentSize();
    if (titleNode) {
        titleNode->stopAllActions();
        titleNode->setOpacity(0);
        // The title is anchored at its middle, so at x 0 its left half lies outside the screen;
        // from there it slides to the centre.
        titleNode->setPositionX(0.f);
        const Vec2 place(size.width * 0.5f, titleNode->getPositionY());
        titleNode->runAction(engine::Spawn::create(
            {engine::FadeTo::create(kTitleInSeconds, 255),
             engine::EaseBackOut::create(engine::MoveTo::create(kTitleInSeconds, place))}));
    }
    if (underLine) {
        underLine->runAction(
            engine::Sequence::create({engine::DelayTime::create(kLinesWaitSeconds),
                                      engine::ScaleTo::create(kUnderLineGrowSeconds, 1.f, 1.f)}));
    }
    if (sideLine) {
        sideLine->runAction(
            engine::Sequence::create({engine::DelayTime::create(kLinesWaitSeconds),
                                      engine::ScaleTo::create(kSideLineGrowSeconds, 1.f, 1.f)}));
    }
    const std::pair<StartButtonNode*, float> buttons[] = {{basicButton, kBasicWaitSeconds},
                                                          {infiniteButton, kInfiniteWaitSeconds}};
    for (const auto& [button, wait] : buttons) {
        if (!button) continue;
        // The current position is taken as the resting place, then the button is lowered by its
        // own height and rises back to it. Run during an earlier rise, this would take a halfway
        // point for the resting place.
        const Vec2 place = button->getPosition();
        button->setPositionY(place.y - button->getContentSize().height);
        button->setVisible(true);
        button->runAction(engine::Sequence::create(
            {engine::DelayTime::create(wait),
             engine::EaseBackOut::create(engine::MoveTo::create(kButtonRiseSeconds, place))}));
        button->showButton(kButtonPartsWaitSeconds);
    }
}

// Remembers which button took the touch, so that `touchEnd` can ask for the release on the same
// one. False leaves the touch to other screens.
bool MainMenuLayer::touchBegan(const Vec2& point) {
    // A choice made during the slide-in would be undone when the screen comes in (no mode,
    // and the entry animation over the leaving one).
    if (!shown || chosen) return false;
    if (basicButton && basicButton->isPressedAt(point)) {
        pressedButton = 1;
        basicButton->select();
        return true;
    }
    if (infiniteButton && infiniteButton->isPressedAt(point)) {
        pressedButton = 2;
        infiniteButton->select();
        return true;
    }
    return false;
}

void MainMenuLayer::touchMove(const Vec2&) {}

void MainMenuLayer::touchEnd(const Vec2& point) {
    if (basicButton) basicButton->unselect();
    if (infiniteButton) infiniteButton->unselect();
    // The press is taken and cleared before anything else is decided, so it is gone even when the
    // release lands off the button or a mode is already chosen.
    const std::int32_t pressed = pressedButton;
    pressedButton = 0;
    if (chosen) return;
    if (pressed == 1 && basicButton && basicButton->isPressedAt(point)) {
        callback_basic();
    } else if (pressed == 2 && infiniteButton && infiniteButton->isPressedAt(point)) {
        callback_infinite();
    }
}

void MainMenuLayer::callback_basic() {
    // Set before the animation starts: from here `touchBegan` and `touchEnd` ignore the buttons
    // for the rest of this menu's life, as nothing here resets it.
    chosen = true;
    GameManager::getInstance()->setGameMod(GAMEMODE_BASIC);
    hideNodes();
}

void MainMenuLayer::callback_infinite() {
    chosen = true;
    GameManager::getInstance()->setGameMod(GAMEMODE_INFINITE);
    hideNodes();
}

// Exactly one button is told to report its end: the infinite one if it exists, otherwise the basic
// one. Two reports would run `hideReadyDone` twice and post the start twice.
void MainMenuLayer::hideNodes() {
    if (basicButton) basicButton->hideButton(false);
    if (infiniteButton) {
        infiniteButton->hideButton(true);
    } else if (basicButton) {
        // Without the infinite button the basic one has to start the leaving.
        basicButton->hideButton(true);
    }
}

// The start hangs on the end of the title's own sequence: 1 s of fading and sliding, then 0.2 s of
// pause.
void MainMenuLayer::hideReadyDone() {
    auto* done = engine::CallFunc::create([this] { startReadyDone(); });
    if (titleNode) {
        titleNode->stopAllActions();
        const Vec2 away(0.f, titleNode->getPositionY());
        titleNode->runAction(engine::Sequence::create(
            {engine::Spawn::create(
                 {engine::FadeTo::create(kTitleOutSeconds, 0),
                  engine::EaseBackIn::create(engine::MoveTo::create(kTitleOutSeconds, away))}),
             engine::DelayTime::create(kStartWaitSeconds), done}));
    } else {
        // Without a title the layer itself runs the same 1.2 s wait, so the run still starts and
        // at the same moment.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(kTitleOutSeconds + kStartWaitSeconds), done}));
    }
    // The lines' entry may still be running after an early press: it must not grow them back.
    if (underLine) {
        underLine->stopAllActions();
        underLine->runAction(engine::ScaleTo::create(kUnderLineFoldSeconds, 0.f, 1.f));
    }
    if (sideLine) {
        sideLine->stopAllActions();
        sideLine->runAction(engine::ScaleTo::create(kSideLineFoldSeconds, 1.f, 0.f));
    }
    for (StartButtonNode* button : {basicButton, infiniteButton}) {
        if (!button) continue;
        const float drop = button->getContentSize().height;
        // A relative move, so each button sinks by its own height from wherever it stands.
        button->runAction(engine::EaseBackIn::create(
            engine::MoveBy::create(kButtonSinkSeconds, Vec2(0.f, -drop))));
    }
}

void MainMenuLayer::startReadyDone() {
    engine::NotificationCenter::getInstance()->postNotification(kNotifyStartGame);
}
