/*
 * Shows the score, the best score and the level-up banner over the play field. onInitialize
 * creates the score labels outside the display, and in the infinite mode only; onShowDone slides
 * them in once the layer itself has arrived. The update methods change text without moving the
 * labels, so they also work before or during that slide. A missing label or banner is a null
 * pointer, which each method tests before use. The banner is built once and shown again for each
 * level through a timed sequence.
 */
#include "game/screens/hud_layer.h"

#include <initializer_list>
#include <string>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/ref.h"
#include "game/common/game_mode.h"
#include "game/services/audio_manager.h"
#include "game/services/string_manager.h"
#include "game/state/game_manager.h"

using engine::Vec2;

HudLayer* HudLayer::create() { return engine::makeAutoreleased<HudLayer>(); }

HudLayer::~HudLayer() {
    removeScoreNode();
    removeLevelUpNode();
}

void HudLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    // The mode is read once, here. In other modes both label pointers stay null and the score
    // methods do nothing.
    if (GameManager::getInstance()->getGameMod() == GAMEMODE_INFINITE) createScoreNode();
    createLevelUpNode();
}

void HudLayer::createScoreNode() {
    removeScoreNode();
    const engine::Size size = getContentSize();
    const float w = size.width;
    const float h = size.height;

    const std::string best = StringManager::getInstance()->getString(
        kBestTextKey, GameManager::getInstance()->getBestScore(kInfiniteChapter));
    bestScoreLabel = engine::Label::createWithTTF(best, kNumberFont, w * kBestFontScale);
    if (bestScoreLabel) {
        bestScoreLabel->setAnchorPoint(Vec2(0.f, 1.f));
        // The label is anchored at its left edge and is w wide, so at x = -w its box ends exactly
        // at the display's left edge. The height is already final; the slide changes x alone.
        bestScoreLabel->setPosition(-w, h - w * 0.05f);  // off the left edge
        bestScoreLabel->setVerticalAlignment(engine::TextVAlignment::Center);
        bestScoreLabel->setHorizontalAlignment(engine::TextHAlignment::Left);
        bestScoreLabel->setLineSpacing(kLineSpacing);
        bestScoreLabel->setDimensions(w, w * 0.1f);
        bestScoreLabel->setTextColor(kTextColor);
        addChild(bestScoreLabel);
    }

    // A run always starts from 0, whatever was scored before.
    scoreLabel = engine::Label::createWithTTF("0", kNumberFont, w * kScoreFontScale);
    if (scoreLabel) {
        scoreLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        // With w = 1000 and h = 2000 the centre is at 2300. The box is 300 high, so its lower edge
        // is at 2150, clear of the top edge.
        scoreLabel->setPosition(w * 0.5f, h + w * 0.3f);  // above the top edge
        scoreLabel->setVerticalAlignment(engine::TextVAlignment::Center);
        scoreLabel->setHorizontalAlignment(engine::TextHAlignment::Center);
        scoreLabel->setLineSpacing(kLineSpacing);
        scoreLabel->setDimensions(w, w * 0.3f);
        scoreLabel->setTextColor(kTextColor);
        addChild(scoreLabel);
    }
}

void HudLayer::removeScoreNode() {
    engine::removeAndForget(scoreLabel);
    engine::removeAndForget(bestScoreLabel);
}

void HudLayer::createLevelUpNode() {
    removeLevelUpNode();
    levelUpNode = LevelUpNode::create();
    if (!levelUpNode) return;
    const engine::Size size = getContentSize();
    levelUpNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The box is twice the screen's width; turned by 30 degrees it still spans about 1.73 widths
    // horizontally.
    levelUpNode->setContentSize(engine::Size(size.width * 2.f, size.width * 0.25f));
    levelUpNode->setPosition(size.width * 0.5f, size.height * 0.65f);
    levelUpNode->initialize();
    levelUpNode->setRotation(kBannerRotation);
    levelUpNode->setSkewX(kBannerSkewX);
    addChild(levelUpNode);
}

void HudLayer::removeLevelUpNode() { engine::removeAndForget(levelUpNode); }

// LayerBase calls this when its slide or fade in ends, or at once when the duration is 0. The
// labels are children of the layer, so moving them earlier would add their motion to the layer's
// own.
void HudLayer::onShowDone() {
    LayerBase::onShowDone();
    showScoreNodes();
}

void HudLayer::showScoreNodes() {
    const engine::Size size = getContentSize();
    if (scoreLabel) {
        // Each label keeps one coordinate and moves along the other: the score drops from above,
        // the best score comes from the left. Both targets are absolute positions.
        const Vec2 rest(scoreLabel->getPositionX(), size.height * 0.875f);
        scoreLabel->runAction(
            engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, rest)));
    }
    if (bestScoreLabel) {
        const Vec2 rest(size.width * 0.05f, bestScoreLabel->getPositionY());
        bestScoreLabel->runAction(
            engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, rest)));
    }
}

void HudLayer::updateScore(std::int32_t score) {
    if (scoreLabel) scoreLabel->setString(std::to_string(score));
}

void HudLayer::updateBestScore(std::int32_t best) {
    if (!bestScoreLabel) return;
    bestScoreLabel->setString(StringManager::getInstance()->getString(kBestTextKey, best));
    // The scale jumps to its peak at once and the action only shrinks it back. The label's anchor
    // is its upper left corner, so it grows to the right and downwards.
    bestScoreLabel->setScale(kPopScale);
    // Only the earlier pop gives way: a new best during the label's slide-in must not leave
    // it stranded off the left edge.
    bestScoreLabel->stopActionByTag(kPopActionTag);
    // The target is an absolute scale of 1, so a pop that replaces an unfinished one still ends at
    // normal size.
    engine::Action* pop = engine::ScaleTo::create(kPopSeconds, 1.f);
    // Without the tag the next update could not find this pop to stop it.
    pop->setTag(kPopActionTag);
    bestScoreLabel->runAction(pop);
}

void HudLayer::showLevelUp(std::int32_t level) {
    // A banner still up from the previous level keeps its own sequence.
    if (levelUpNode) {
        // The banner runs on the play's own clock (game speed).
        levelUpNode->setActionTimeScale(GameManager::getInstance()->getRunAssists().timeScale());
        // The level is set before the sequence starts, so the banner has its new number when it is
        // shown.
        levelUpNode->setLevel(level);
        // The sequence runs on the banner and not on this layer, so the hold follows the time
        // scale set on the banner above.
        levelUpNode->runAction(
            engine::Sequence::create({engine::CallFunc::create([this] { showLevelUpNode(); }),
                                      engine::DelayTime::create(kBannerHoldSeconds),
                                      engine::CallFunc::create([this] { hideLevelUpNode(); })}));
    }
    AudioManager::getInstance()->playAudio(AudioManager::AUDIO_LEVELUP);
}

void HudLayer::showLevelUpNode() {
    if (levelUpNode) levelUpNode->showNode();
}

void HudLayer::hideLevelUpNode() {
    if (levelUpNode) levelUpNode->hideNode();
}

Vec2 HudLayer::getHudScorePos() const {
    if (!scoreLabel) return Vec2(0.f, 0.f);
    // The box follows the label's current position, so during the slide the result is still
    // moving. At rest, with w = 1000 and h = 2000, the centre is (500, 1750) and the box 1000 by
    // 300, which gives (0, 1600).
    return scoreLabel->getBoundingBox().origin;
}
