#include "game/autoplay/autoplay_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/notification_center.h"
#include "engine/core/scene.h"
#include "game/common/notification_names.h"
#include "game/field/ground_node.h"
#include "game/field/jump_path.h"
#include "game/field/player_node.h"
#include "game/field/point_node.h"
#include "game/level/level_manager.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/play_layer.h"
#include "game/screens/start_button_node.h"
#include "game/screens/text_button_node.h"
#include "game/shell/main_scene.h"

using engine::Vec2;

namespace {

/// Seconds a rhythm must be seen to hold at least.
constexpr float kMinOverlapSeconds = 0.75f;
/// Frames between two looks for a rhythm not found yet.
constexpr std::size_t kRescanFrames = 10;

/// The box around a lethal shape.
AutoplayDriver::Box boxOf(const LethalShape& shape) {
    AutoplayDriver::Box box{1e30f, 1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < shape.segmentCount(); ++i) {
        box.add(shape.segment(i).start);
        box.add(shape.segment(i).end);
    }
    for (std::size_t i = 0; i < shape.regionCount(); ++i)
        for (const Vec2& corner : shape.region(i).corners) box.add(corner);
    return box;
}

MainScene* findMainScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* main = dynamic_cast<MainScene*>(child)) return main;
    return nullptr;
}

SlotCoord slotOf(const PointNode* point) { return SlotCoord{point->slotX, point->slotY}; }

/// Where the piece is `seconds` into a jump that starts at `start`: the legs run one after the
/// other under one quartic ease-out.
Vec2 positionInJump(const Vec2& start, const JumpPlan& plan, float seconds) {
    const float total = plan.totalSeconds();
    if (!(total > 0.f)) return plan.finalDestination();
    const float s = std::clamp(seconds / total, 0.f, 1.f);
    const float eased = 1.f - std::pow(1.f - s, 4.f);
    float at = eased * total;
    Vec2 from = start;
    for (std::size_t i = 0; i < plan.legCount && i < plan.legs.size(); ++i) {
        const JumpLeg& leg = plan.legs[i];
        if (at <= leg.seconds || i + 1 == plan.legCount) {
            const float t = leg.seconds > 0.f ? std::clamp(at / leg.seconds, 0.f, 1.f) : 1.f;
            return from + (leg.destination - from) * t;
        }
        at -= leg.seconds;
        from = leg.destination;
    }
    return plan.finalDestination();
}

}  // namespace

AutoplayDriver* AutoplayDriver::create(Mode mode, std::int32_t lastLevel) {
    AutoplayDriver* driver = engine::makeAutoreleased<AutoplayDriver>();
    if (!driver) return nullptr;
    driver->mode_ = mode;
    const std::int32_t count = LevelManager::getInstance()->getCount();
    driver->lastLevel_ = lastLevel <= 0 || lastLevel > count ? count : lastLevel;
    driver->diamond_ = PointArray::create(4);
    return driver;
}

AutoplayDriver::~AutoplayDriver() {
    if (observing_) engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void AutoplayDriver::onEnter() {
    engine::Node::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(
        this, [this](engine::Ref*) { onFailure(); }, kNotifyDeadLevel);
    centre->addObserver(
        this,
        [this](engine::Ref* payload) {
            if (auto* level = dynamic_cast<engine::Integer*>(payload))
                onLevelReached(level->getValue());
        },
        kNotifyUpdateLevel);
    observing_ = true;
    scheduleUpdate();
}

void AutoplayDriver::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    observing_ = false;
    unscheduleUpdate();
    engine::Node::onExit();
}

void AutoplayDriver::tap(const Vec2& at) {
    engine::Director::getInstance()->getEventDispatcher().dispatchTouchBegan(++touchId_, at);
    tapPending_ = true;
    tapAt_ = at;
}

void AutoplayDriver::update(float dt) {
    clock_ += dt;
    if (outcome_ != Outcome::Playing) return;
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    if (tapPending_) {
        // A tap lifts the frame after it went down, as a finger would.
        events.dispatchTouchEnded(touchId_, tapAt_);
        tapPending_ = false;
        return;
    }
    MainScene* scene = findMainScene();
    if (!scene) return;
    if (mode_ == Mode::Infinite && scene->getGameOverLayer()) {
        // After a failure the game-over screen offers a restart: a new run.
        pressRestartButton(scene->getGameOverLayer());
        return;
    }
    if (restartPending_) {
        restartPending_ = false;
        ++runs_;
        landingsThisRun_ = 0;
        forgetWatch();
    }
    PlayLayer* play = scene->getPlayLayer();
    if (!play) {
        inRun_ = false;
        pressTitleButton(scene);
        return;
    }
    if (!inRun_) {
        inRun_ = true;
        ++runs_;
        landingsThisRun_ = 0;
    }
    if (GroundNode* ground = play->getGroundNode()) playJump(ground, dt);
    if (clock_ - lastEvent_ > kMaxQuietSeconds) finish(Outcome::Stuck);
}

void AutoplayDriver::pressTitleButton(MainScene* scene) {
    if (clock_ < nextTitleTap_) return;
    nextTitleTap_ = clock_ + kTitleTapSeconds;
    MainMenuLayer* menu = scene->getMainMenuLayer();
    if (!menu) return;
    StartButtonNode* button =
        mode_ == Mode::Basic ? menu->getBasicButton() : menu->getInfiniteButton();
    if (!button || !button->getParent()) return;
    tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    lastEvent_ = clock_;
}

void AutoplayDriver::pressRestartButton(GameOverLayer* over) {
    lastEvent_ = clock_;
    if (clock_ < nextTitleTap_) return;
    nextTitleTap_ = clock_ + kTitleTapSeconds;
    TextButtonNode* restart = over->getRestartButton();
    if (!restart || !restart->getParent()) return;
    tap(restart->getParent()->convertToWorldSpace(restart->getPosition()));
    restartPending_ = true;
}

void AutoplayDriver::forgetWatch() {
    watching_ = false;
    history_.clear();
    periods_.clear();
}

void AutoplayDriver::playJump(GroundNode* ground, float dt) {
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    if (holding_) {
        if (++heldFrames_ >= holdFrames_) {
            events.dispatchTouchEnded(touchId_, Vec2(kHoldX, kHoldY));
            holding_ = false;
            // The field changes under the jump: the next watch starts afresh, from the same
            // point when the jump comes to nothing.
            history_.clear();
            periods_.clear();
        }
        return;
    }
    if (firstLevel_ == 0) {
        firstLevel_ = ground->getCurrentLevel();
        level_ = firstLevel_;
        attempts_ = 1;
        attemptsHere_ = 1;
        lastEvent_ = clock_;
    }
    PlayerNode* player = ground->getPlayerNode();
    if (mode_ == Mode::Basic && player && isOnLastGoal(ground)) {
        clearedTo_ = ground->getCurrentLevel();
        finish(Outcome::Cleared);
        return;
    }
    if (!player || ground->isGameOver() || ground->isTouching() || !player->getAllowMove()) {
        // A landing keeps the watch's point, so the next frame that may press counts it.
        if (ground->isGameOver()) forgetWatch();
        return;
    }
    PointNode* current = player->getCurPointNode();
    PointNode* next = current ? ground->getNextPointNode(current) : nullptr;
    if (!next) return;
    if (watching_ && !(watchedFrom_ == slotOf(current))) {
        ++landingsThisRun_;
        lastEvent_ = clock_;
    }
    const bool hidden = next->pointType == PointNode::POINT_HIDDEN;
    PointNode* after = hidden ? ground->getNextPointNode(next) : nullptr;
    PointNode* target = hidden ? after : next;
    if (!target) return;
    const std::optional<float> charge =
        getChargeForNextJump(slotOf(current), slotOf(next), hidden,
                             after ? std::optional<SlotCoord>(slotOf(after)) : std::nullopt);
    if (!charge) {
        finish(Outcome::Stuck);
        return;
    }

    if (!watching_ || !(watchedFrom_ == slotOf(current)) ||
        watchedLevel_ != ground->getCurrentLevel()) {
        forgetWatch();
        watching_ = true;
        watchedFrom_ = slotOf(current);
        watchedLevel_ = ground->getCurrentLevel();
    }
    const Watch watch = getWatch(ground);
    const Temper temper = getTemper(failuresHere_, dt, watch.seconds);
    JumpChecks checks;
    CorridorSample sample;
    if (!sampleCorridor(ground, *charge, target, temper.marginFrames, checks, sample)) {
        finish(Outcome::Stuck);
        return;
    }
    const std::size_t maxHistory = static_cast<std::size_t>(std::lround(kHistorySeconds / dt));
    if (history_.size() >= maxHistory) history_.erase(history_.begin());
    history_.push_back(sample);

    if (history_.size() < temper.watchFrames) return;
    // The rhythm of each check, looked for again only when the newest frame breaks it.
    const auto overlap = static_cast<std::size_t>(std::lround(kMinOverlapSeconds / dt));
    periods_.resize(kMaxCorridorChecks, 0);
    const bool rescan = history_.size() % kRescanFrames == 0;
    for (std::size_t check = 0; check <= checks.landingCheck(); ++check) {
        if (keepsRhythm(history_, check, periods_[check])) continue;
        // A rhythm not found yet is looked for a few times a second, not every frame.
        if (periods_[check] == 0 && !rescan) continue;
        periods_[check] = findRepeatPeriod(history_, check, overlap, !watch.hurry).value_or(0);
    }
    // A check whose rhythm has not shown by then (a motion without one, or too slow to see
    // twice) is read as it is now: the way looks clear or it does not.
    const float patience = watch.hurry ? kHurryLimitSeconds : kPatienceSeconds;
    if (static_cast<float>(history_.size()) * dt >= patience)
        for (std::size_t check = 0; check <= checks.landingCheck(); ++check)
            if (periods_[check] == 0) periods_[check] = 1;
    if (!discLands_ || !isPressSafe(history_, periods_, checks, temper.marginFrames)) return;

    events.dispatchTouchBegan(++touchId_, Vec2(kHoldX, kHoldY));
    holding_ = true;
    heldFrames_ = 0;
    holdFrames_ = checks.holdFrames;
}

AutoplayDriver::Watch AutoplayDriver::getWatch(GroundNode* ground) const {
    // A dead line chasing the piece, or a count on its level, leaves no time for a long
    // watch: a rhythm seen once will do.
    if (ground->getActiveDeadLine()) return {kHurryWatchSeconds, true};
    bool guarded = false;
    for (ObstacleBase* obstacle : ground->getObstacleNodes()) {
        // A count ends the attempt by its clock, not by contact: on a level with one, every
        // jump hurries.
        if (obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_COUNT &&
            obstacle->getLevel() == ground->getCurrentLevel())
            return {kHurryWatchSeconds, true};
        if (obstacle->getEnableCollision()) guarded = true;
    }
    return {guarded ? kObstacleWatchSeconds : kClearWatchSeconds, false};
}

bool AutoplayDriver::isOnLastGoal(GroundNode* ground) const {
    if (ground->isGameOver() || ground->getCurrentLevel() != lastLevel_) return false;
    const PlayerNode* player = ground->getPlayerNode();
    const PointNode* current = player ? player->getCurPointNode() : nullptr;
    return current && current->getLevel() == lastLevel_ && current->getEndNode() &&
           !ground->getNextPointNode(current) && !player->getFixMoving();
}

bool AutoplayDriver::sampleCorridor(GroundNode* ground, float charge, PointNode* target,
                                    std::uint32_t margin, JumpChecks& checks,
                                    CorridorSample& sample) {
    PlayerNode* player = ground->getPlayerNode();
    PointNode* current = player->getCurPointNode();
    PointNode* next = ground->getNextPointNode(current);
    const float dt = static_cast<float>(engine::Director::getInstance()->getAnimationInterval());
    const Vec2 piece = player->getPosition();
    const engine::Size& slot = ground->getSlotSize();
    const JumpPlan plan =
        next == target ? getStraightJump(piece, slotOf(current), slotOf(target), slot, charge)
                       : getCornerJump(piece, JumpStop{current->getPosition(), slotOf(current)},
                                       JumpStop{next->getPosition(), slotOf(next)}, slotOf(target),
                                       slot, charge);
    checks.holdFrames = getHoldFrames(charge, dt);
    checks.flightFrames = static_cast<std::uint32_t>(std::ceil(plan.totalSeconds() / dt - 1e-3f));
    if (!checks.fits()) return false;

    // The piece's diamond around its position, and what of each obstacle kills now.
    if (PointArray* now = player->getGlobalCollision()) {
        diamondOffsets_.clear();
        for (std::size_t i = 0; i < 4; ++i)
            diamondOffsets_.push_back(now->getPointAtIndex(i) - piece);
    }
    if (diamondOffsets_.size() != 4) return false;
    centreOffset_ = player->getGlobalCenterVert() - piece;
    shapes_.clear();
    shapeBoxes_.clear();
    shapeGuardsTarget_.clear();
    for (ObstacleBase* obstacle : ground->getObstacleNodes()) {
        // What is not on display, or harmless, kills nothing.
        if (!obstacle->isVisible() || !obstacle->getEnableCollision()) continue;
        // The dead line rises behind the piece and never ahead of a jump: what it asks for is
        // haste, not a rhythm.
        if (obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_LINE) continue;
        shapes_.emplace_back();
        obstacle->collectLethalShape(shapes_.back());
        if (shapes_.back().empty()) {
            shapes_.pop_back();
            continue;
        }
        shapeBoxes_.push_back(boxOf(shapes_.back()));
        shapeGuardsTarget_.push_back(obstacle->getTargetPoint() == target);
    }

    sample.reset();
    sample[0] = isBlocked(piece, nullptr);
    for (std::uint32_t f = 1; f <= checks.flightFrames; ++f)
        sample[f] = isBlocked(positionInJump(piece, plan, static_cast<float>(f) * dt), target);
    // The landing: the jump must end inside the target's disc where it is at that moment. A
    // disc that slides is seen sliding: where it will be is read from its track and its way.
    const Vec2 end = positionInJump(piece, plan, plan.totalSeconds());
    const Vec2 disc = target->getBaseOffset();
    const bool sliding = watchedDisc_ == slotOf(target) && !(disc == lastDiscOffset_);
    const bool outward = disc.length() > lastDiscOffset_.length();
    watchedDisc_ = slotOf(target);
    lastDiscOffset_ = disc;
    sample[checks.landingCheck()] = false;
    if (!sliding) {
        placeDiamond(end);
        discLands_ = target->isSuccessContainCollision(diamond_.get());
        return true;
    }
    const engine::Size& content = target->getContentSize();
    const Vec2 track = target->getMoveTarget() - Vec2(content.width / 2.f, content.height / 2.f);
    discLands_ = true;
    for (int m = -static_cast<int>(margin); m <= static_cast<int>(margin); ++m) {
        const float ahead =
            static_cast<float>(static_cast<int>(checks.holdFrames + checks.flightFrames) + m) * dt;
        const Vec2 later =
            getSlidingDiscOffset(disc, track, outward, ahead, PointNode::kMoveDuration);
        // The success area moves with the disc: the piece's end, moved back by the disc's
        // way, against the area where it stands now.
        placeDiamond(end - (later - disc));
        if (!target->isSuccessContainCollision(diamond_.get())) discLands_ = false;
    }
    return true;
}

void AutoplayDriver::placeDiamond(const Vec2& piece) {
    diamond_->clear();
    for (const Vec2& offset : diamondOffsets_) diamond_->addPoint(piece + offset);
}

bool AutoplayDriver::isBlocked(const Vec2& piece, PointNode* target) {
    placeDiamond(piece);
    // The obstacles guarding the target are off once the piece is inside its success area.
    const bool arrived = target && target->isSuccessContainCollision(diamond_.get());
    Box around{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec2& offset : diamondOffsets_) around.add(piece + offset);
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        if (arrived && shapeGuardsTarget_[i]) continue;
        if (!shapeBoxes_[i].meets(around)) continue;
        if (shapes_[i].isTouchedBy(diamond_.get(), piece + centreOffset_)) return true;
    }
    return false;
}

void AutoplayDriver::onFailure() {
    if (outcome_ != Outcome::Playing) return;
    ++failures_;
    ++failuresHere_;
    lastEvent_ = clock_;
    forgetWatch();
    if (mode_ == Mode::Infinite) {
        best_ = std::max(best_, landingsThisRun_);
        landingsThisRun_ = 0;
        return;
    }
    if (failuresHere_ >= kMaxFailuresPerLevel) {
        finish(Outcome::Stuck);
        return;
    }
    ++attempts_;
    ++attemptsHere_;
}

void AutoplayDriver::onLevelReached(std::int32_t level) {
    if (outcome_ != Outcome::Playing) return;
    lastEvent_ = clock_;
    clearedTo_ = std::max(clearedTo_, level - 1);
    level_ = level;
    failuresHere_ = 0;
    if (mode_ == Mode::Basic && level > lastLevel_) {
        finish(Outcome::Cleared);
        return;
    }
    ++attempts_;
    attemptsHere_ = 1;
}

void AutoplayDriver::finish(Outcome outcome) {
    if (outcome_ != Outcome::Playing) return;
    outcome_ = outcome;
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    if (holding_) events.dispatchTouchEnded(touchId_, Vec2(kHoldX, kHoldY));
    holding_ = false;
    engine::Director::getInstance()->end();
}

std::string AutoplayDriver::getReport() const {
    char line[200];
    if (mode_ == Mode::Infinite) {
        std::snprintf(line, sizeof line,
                      "autoplay: infinite best %d over %d runs, %.1f s of game time",
                      std::max(best_, landingsThisRun_), runs_, clock_);
    } else if (outcome_ == Outcome::Cleared) {
        std::snprintf(
            line, sizeof line,
            "autoplay: cleared levels %d-%d in %u attempts (%u failures), %.1f s of game time",
            firstLevel_, clearedTo_, attempts_, failures_, clock_);
    } else if (outcome_ == Outcome::Stuck) {
        std::snprintf(line, sizeof line, "autoplay: stuck at level %d after %u attempts", level_,
                      attemptsHere_);
    } else {
        std::snprintf(line, sizeof line,
                      "autoplay: stopped at level %d after %u attempts (%u failures), %.1f s of "
                      "game time",
                      level_, attempts_, failures_, clock_);
    }
    return line;
}
