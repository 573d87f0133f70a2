/*
 * Shows a number on a label and counts it down with actions that run on that label. Each
 * updateCount lowers curCount, writes it and, while it is above 0, queues a delay that calls
 * updateCount again; stopping the label's actions therefore stops the count. At 0 the parent is
 * told that the game is over. playNodeAction starts from startCount each time, whatever state an
 * earlier run left behind.
 */
#include "game/obstacles/obstacle_deadcount.h"

#include <string>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/ref.h"
#include "game/common/game_constants.h"
#include "game/common/palette.h"
#include "game/obstacles/obstacle_host.h"

using engine::Vec2;

ObstacleDeadcount* ObstacleDeadcount::create() {
    return engine::makeAutoreleased<ObstacleDeadcount>();
}

ObstacleDeadcount::~ObstacleDeadcount() {
    engine::removeAndForget(runningCue_);
    removeCountNode();
}

void ObstacleDeadcount::showRunningCue(bool on) {
    if (!on) {
        if (runningCue_) runningCue_->setVisible(false);
        return;
    }
    // The frame is built on first use from the content size at that moment; afterwards it is only
    // shown or hidden.
    if (!runningCue_) {
        const engine::Size size = getContentSize();
        runningCue_ = engine::DrawNode::create(kRunningCueWidth);
        if (!runningCue_) return;
        const engine::Color4F colour(opaque(kRunColor));
        const Vec2 corners[4] = {Vec2(0.f, 0.f), Vec2(size.width, 0.f),
                                 Vec2(size.width, size.height), Vec2(0.f, size.height)};
        // The remainder closes the frame: the side with i = 3 runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            runningCue_->drawSegment(corners[i], corners[(i + 1) % 4], kRunningCueWidth / 2.f,
                                     colour);
        addChild(runningCue_);
    }
    runningCue_->setVisible(true);
}

void ObstacleDeadcount::initialize(OBSTACLETYPE typeValue, std::int32_t count) {
    setType(typeValue);
    startCount = count > 0 ? count : 0;
    curCount = startCount;
    createCountNode();
}

void ObstacleDeadcount::createCountNode() {
    // A stopped flash can leave the label enlarged and pink, so size and colour are put back along
    // with the text. The text comes from curCount, which the caller must have set beforehand.
    if (countNode) {
        countNode->setScale(1.f);
        countNode->setColor(kRestColor);
        countNode->setString(std::to_string(curCount));
        countNode->setVisible(true);
        return;
    }
    keptRuns_.dropIdle();  // the runs of a label that went
    const engine::Size size = getContentSize();
    countNode = engine::Label::createWithSystemFont(
        std::to_string(startCount), kSystemFontName, size.height, size,
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (!countNode) return;
    countNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    countNode->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    countNode->setLineSpacing(kLineSpacing);
    countNode->setColor(kRestColor);
    addChild(countNode);
}

void ObstacleDeadcount::removeCountNode() { engine::removeAndForget(countNode); }

void ObstacleDeadcount::updateCount() {
    curCount = curCount > 0 ? curCount - 1 : 0;
    if (!countNode) {
        if (curCount == 0) countDone();
        return;
    }
    countNode->setString(std::to_string(curCount));

    // Values 5 down to 0 flash; 6 does not.
    const bool flash = curCount < kWarnBelow;
    const bool more = curCount > 0;
    if (flash) {
        countNode->setColor(kWarnColor);
        countNode->setScale(kFlashScale);
    }
    // The number passed to take names the shape of the sequence: 7 gives 1 (step only), 3 gives 3
    // (flash and step), 0 gives 2 (flash only). A kept sequence is run again for other values of
    // the same kind, so whatever changes its shape must be part of this number. The count itself
    // is not stored in it; updateCount reads curCount when it runs.
    countNode->runAction(keptRuns_.take(countNode, (flash ? 2 : 0) + (more ? 1 : 0), {}, [&] {
        std::vector<engine::FiniteTimeAction*> sequence;
        if (flash) {
            sequence.push_back(engine::Spawn::create({
                engine::TintTo::create(kFlashSeconds, kRunColor),
                engine::ScaleTo::create(kFlashSeconds, 1.f),
            }));
        }
        if (more) {
            sequence.push_back(engine::DelayTime::create(kStepSeconds));
            // This call keeps the count going: each step schedules the next one, and none is added
            // at 0.
            sequence.push_back(engine::CallFunc::create([this] { updateCount(); }));
        }
        return engine::Sequence::create(sequence);
    }));

    if (curCount == 0) {
        stopNodeAction();  // the last value stays as it is shown, flash and all
        // Done last, because the field may let go of this obstacle during the call and no member
        // may be touched after it.
        countDone();
    }
}

void ObstacleDeadcount::countDone() {
    // With no parent, or a parent that is not an ObstacleHost, the cast gives null and nothing
    // happens.
    if (auto* host = dynamic_cast<ObstacleHost*>(getParent())) host->gameOver(false);
}

void ObstacleDeadcount::playNodeAction() {
    // Counting down may end the attempt at once, and the field may then let go of this.
    engine::RefPtr<ObstacleDeadcount> keep(this);
    resetNodeAction();
    // The first step is taken at once, so a count of 10 shows 9 immediately.
    updateCount();
    // Replaces both the resting grey and the pink that updateCount sets when the first value is
    // already below 6.
    if (countNode) countNode->setColor(kRunColor);
    showRunningCue(wantsColourCues());
}

void ObstacleDeadcount::stopNodeAction() {
    if (countNode) countNode->stopAllActions();
}

void ObstacleDeadcount::resetNodeAction() {
    showRunningCue(false);
    // Set before createCountNode, which writes curCount. The actions are stopped before it too, so
    // that no running flash or step changes the restored label.
    curCount = startCount;
    stopNodeAction();
    createCountNode();
}

void ObstacleDeadcount::disableNode() {
    stopNodeAction();
    showRunningCue(false);
    if (countNode) countNode->setVisible(false);
}

ObstacleBase* createObstacleDeadcount(const ObstacleKindRow& kind, const ObstacleSpawn& spawn) {
    ObstacleDeadcount* count = ObstacleDeadcount::create();
    if (!count) return nullptr;
    // Must precede initialize, which takes the label's font size and box from the content size.
    prepareForSlot(count, kind, spawn);
    count->initialize(ObstacleBase::OBSTACLE_DEAD_COUNT, kind.variant);
    count->setRotation(ObstacleDeadcount::kAngle);
    count->setSkewX(ObstacleDeadcount::kAngle);
    return count;
}
