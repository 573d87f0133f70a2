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
#include "game/obstacles/obstacle_deadcount.h"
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
/// Frames dropped at once from the front of a record grown past its length.
constexpr std::size_t kTrimFrames = 60;
/// Seconds of waiting for a press after which the margin of each check shrinks by a frame:
/// two rounds of the usual 4.4 s rhythm.
constexpr float kNarrowingSeconds = 9.f;
/// Seconds of waiting without an opening after which the jump goes anyway, as a player would
/// who sees none: the obstacles' rhythms keep the way shut in every phase they have now, and
/// the respawn after the failure starts them over in other phases.
constexpr float kGoAnywaySeconds = 30.f;
/// Seconds the piece may wait on the point the next jump lands on, before it leaves again,
/// when something comes for it there.
constexpr float kWayOutSeconds = 6.f;
/// Frames from a landing to the first frame the piece may be pressed off again.
constexpr std::size_t kSettleFrames = 2;
/// Jumps watched at once: the next one and those after it in the level.
constexpr std::size_t kWatchedJumps = 6;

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
        // A new path: the failure before it says nothing of how to watch this one.
        failuresHere_ = 0;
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
        if (mode_ == Mode::Infinite) failuresHere_ = 0;
    }
    // The play runs on its own clock (game speed): every frame advances it by the scaled time,
    // and that is what the plans count in.
    oneSwitch_ = play->getAssists().oneSwitch;
    timeScale_ = play->getAssists().timeScale();
    checkpoints_ = play->getAssists().checkpoints;
    if (GroundNode* ground = play->getGroundNode()) playJump(ground, dt * timeScale_);
    // Quiet on the play's own clock (a slowed play waits as long in its own time).
    if ((clock_ - lastEvent_) * timeScale_ > kMaxQuietSeconds) finish(Outcome::Stuck);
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
    watches_.clear();
    obstacles_.clear();
    shapes_.clear();
    lastFrom_ = engine::RefPtr<PointNode>();
}

void AutoplayDriver::playJump(GroundNode* ground, float dt) {
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    if (firstLevel_ == 0) {
        firstLevel_ = ground->getCurrentLevel();
        level_ = firstLevel_;
        attempts_ = 1;
        attemptsHere_ = 1;
        lastEvent_ = clock_;
    }
    PlayerNode* player = ground->getPlayerNode();
    if (ground->isGameOver() || !player) {
        forgetWatch();
        return;
    }
    if (watchedLevel_ != ground->getCurrentLevel()) {
        forgetWatch();
        watchedLevel_ = ground->getCurrentLevel();
    }
    const Watch watch = getWatch(ground);
    const Temper temper = getTemper(failuresHere_, dt, watch.seconds);
    // The obstacles go on moving under a jump: the jumps after it go on being watched.
    collectShapes(ground);
    for (JumpWatch& ahead : watches_) sampleWatch(ahead, temper.marginFrames);

    if (holding_) {
        if (++heldFrames_ >= holdFrames_) {
            // One-switch: the release is a second press (lifted at once).
            if (oneSwitch_) events.dispatchTouchBegan(++touchId_, Vec2(kHoldX, kHoldY));
            events.dispatchTouchEnded(touchId_, Vec2(kHoldX, kHoldY));
            holding_ = false;
            // The jump is made: what is watched next is the one after it.
            if (!watches_.empty()) watches_.erase(watches_.begin());
        }
        return;
    }
    if (mode_ == Mode::Basic && isOnLastGoal(ground)) {
        clearedTo_ = ground->getCurrentLevel();
        finish(Outcome::Cleared);
        return;
    }
    if (ground->isTouching() || !player->getAllowMove()) return;
    PointNode* current = player->getCurPointNode();
    if (!current || !ground->getNextPointNode(current)) return;
    if (lastFrom_ && lastFrom_.get() != current) {
        ++landingsThisRun_;
        lastEvent_ = clock_;
    }
    lastFrom_ = engine::RefPtr<PointNode>(current);
    if (!updateWatches(ground, current)) {
        finish(Outcome::Stuck);
        return;
    }
    if (watches_.empty()) return;
    JumpWatch& jump = watches_.front();
    if (jump.frames < temper.watchFrames) return;
    updatePeriods(jump, dt, watch.hurry);
    bool safeNow = isWatchSafe(jump, dt, temper.marginFrames);
    if (safeNow && needsWayOut(ground)) {
        // Where it lands it cannot stay: it goes only when it can go on from there in time.
        JumpWatch& second = watches_[1];
        updatePeriods(second, dt, false);
        const std::size_t landing =
            jump.checks.holdFrames + jump.checks.flightFrames + kSettleFrames;
        safeNow = hasWayOut(second, landing, dt, temper.marginFrames);
    }
    // Practice comes back right before a count, with no time to watch the way ahead as a
    // run from the level's start has: when the count is about to run out, a jump is better
    // than none.
    if (!safeNow && checkpoints_ && isCountRunningOut(ground, jump, dt)) safeNow = true;
    if (!safeNow && static_cast<float>(jump.waited) * dt < kGoAnywaySeconds) return;
    // A press the field would not take yet would charge late, and the jump fall short.
    if (!ground->takesPresses()) return;

    events.dispatchTouchBegan(++touchId_, Vec2(kHoldX, kHoldY));
    // One-switch: the press that starts the charge is lifted at once.
    if (oneSwitch_) events.dispatchTouchEnded(touchId_, Vec2(kHoldX, kHoldY));
    holding_ = true;
    heldFrames_ = 0;
    holdFrames_ = jump.checks.holdFrames;
}

bool AutoplayDriver::updateWatches(GroundNode* ground, PointNode* current) {
    // The jumps behind the piece are done.
    auto here = std::find_if(watches_.begin(), watches_.end(),
                             [current](const JumpWatch& w) { return w.from == current; });
    if (here == watches_.end()) {
        watches_.clear();
    } else if (here != watches_.begin()) {
        watches_.erase(watches_.begin(), here);
    }
    PlayerNode* player = ground->getPlayerNode();
    // The next jump starts where the piece really stands.
    if (!watches_.empty()) {
        JumpWatch& next = watches_.front();
        const bool wasFresh = next.fresh;
        if (!(next.start == player->getPosition())) {
            std::vector<engine::RefPtr<PointNode>> guardsOff = std::move(next.guardsOff);
            if (!planJump(ground, current, player->getPosition(), next)) return false;
            next.guardsOff = std::move(guardsOff);
        }
        next.fresh = wasFresh;
    } else {
        JumpWatch next;
        if (!planJump(ground, current, player->getPosition(), next)) return false;
        watches_.push_back(std::move(next));
    }
    // The jumps after it, as far as the level goes (its last one lands on the next level's
    // first point): each starts where the one before lands, on a sliding disc at the disc's
    // home, where the piece is carried.
    while (watches_.size() < kWatchedJumps) {
        const JumpWatch& last = watches_.back();
        PointNode* from = last.target.get();
        if (!from || from->getLevel() != ground->getCurrentLevel()) break;
        const Vec2 start = from->isMovingPoint()
                               ? ground->getSlotGrid().getStandPos(from->slotX, from->slotY)
                               : last.plan.finalDestination();
        JumpWatch after;
        if (!planJump(ground, from, start, after)) break;
        after.guardsOff = last.guardsOff;
        if (last.next != last.target) after.guardsOff.push_back(last.next);
        after.guardsOff.emplace_back(from);
        after.fresh = false;
        watches_.push_back(std::move(after));
    }
    return true;
}

bool AutoplayDriver::planJump(GroundNode* ground, PointNode* from, const Vec2& start,
                              JumpWatch& watch) const {
    PointNode* next = ground->getNextPointNode(from);
    if (!next) return false;
    const bool hidden = next->pointType == PointNode::POINT_HIDDEN;
    PointNode* after = hidden ? ground->getNextPointNode(next) : nullptr;
    PointNode* target = hidden ? after : next;
    if (!target) return false;
    const std::optional<float> charge =
        getChargeForNextJump(slotOf(from), slotOf(next), hidden,
                             after ? std::optional<SlotCoord>(slotOf(after)) : std::nullopt);
    if (!charge) return false;
    const float dt =
        static_cast<float>(engine::Director::getInstance()->getAnimationInterval()) * timeScale_;
    const engine::Size& slot = ground->getSlotSize();
    watch.from = engine::RefPtr<PointNode>(from);
    watch.next = engine::RefPtr<PointNode>(next);
    watch.target = engine::RefPtr<PointNode>(target);
    watch.start = start;
    watch.plan = next == target
                     ? getStraightJump(start, slotOf(from), slotOf(target), slot, *charge)
                     : getCornerJump(start, JumpStop{from->getPosition(), slotOf(from)},
                                     JumpStop{next->getPosition(), slotOf(next)}, slotOf(target),
                                     slot, *charge);
    watch.checks.holdFrames = getHoldFrames(*charge, dt);
    watch.checks.flightFrames =
        static_cast<std::uint32_t>(std::ceil(watch.plan.totalSeconds() / dt - 1e-3f));
    return watch.checks.fits();
}

void AutoplayDriver::collectShapes(GroundNode* ground) {
    PlayerNode* player = ground->getPlayerNode();
    // The piece's diamond keeps its shape: its corners around the piece, read once.
    if (diamondOffsets_.size() != 4) {
        if (PointArray* now = player->getGlobalCollision()) {
            diamondOffsets_.clear();
            for (std::size_t i = 0; i < 4; ++i)
                diamondOffsets_.push_back(now->getPointAtIndex(i) - player->getPosition());
            centreOffset_ = player->getGlobalCenterVert() - player->getPosition();
        }
    }
    for (ObstacleShape& shape : shapes_) shape.lethal = false;
    for (ObstacleBase* obstacle : ground->getObstacleNodes()) {
        // What is not on display, or harmless, kills nothing.
        if (!obstacle->isVisible() || !obstacle->getEnableCollision()) continue;
        // The dead line rises behind the piece and never ahead of a jump: what it asks for is
        // haste, not a rhythm.
        if (obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_LINE) continue;
        auto known = std::find_if(obstacles_.begin(), obstacles_.end(),
                                  [obstacle](const auto& held) { return held.get() == obstacle; });
        const auto index = static_cast<std::size_t>(known - obstacles_.begin());
        if (known == obstacles_.end()) {
            obstacles_.emplace_back(obstacle);
            shapes_.emplace_back();
        }
        ObstacleShape& shape = shapes_[index];
        obstacle->collectLethalShape(shape.shape);
        if (shape.shape.empty()) continue;
        shape.lethal = true;
        shape.box = boxOf(shape.shape);
        shape.guards = ground->getTargetPoint(obstacle);
    }
}

std::span<const CorridorSample> AutoplayDriver::samplesOf(const SampleRecord& record) {
    if (!record.samples.empty()) return record.samples;
    // One run of clear samples, long enough for any record, shared by all of them.
    static std::vector<CorridorSample> clear;
    if (clear.size() < record.clear) clear.resize(record.clear);
    return std::span<const CorridorSample>(clear.data(), record.clear);
}

void AutoplayDriver::sampleWatch(JumpWatch& watch, std::uint32_t margin) {
    if (diamondOffsets_.size() != 4) return;
    const float dt =
        static_cast<float>(engine::Director::getInstance()->getAnimationInterval()) * timeScale_;
    const std::size_t maxHistory = static_cast<std::size_t>(std::lround(kHistorySeconds / dt));
    watch.history.resize(shapes_.size());
    for (SampleRecord& record : watch.history) {
        // Trimmed a second at a time, not a frame at a time.
        if (record.samples.empty()) {
            if (record.clear >= maxHistory + kTrimFrames) record.clear -= kTrimFrames;
            ++record.clear;
            continue;
        }
        if (record.samples.size() >= maxHistory + kTrimFrames)
            record.samples.erase(record.samples.begin(), record.samples.begin() + kTrimFrames);
        record.samples.emplace_back();
    }
    // The first sample that is not clear makes the clear ones before it real.
    const auto mark = [maxHistory](SampleRecord& record, std::size_t check) {
        if (record.samples.empty()) {
            record.samples.reserve(maxHistory + kTrimFrames);
            record.samples.resize(record.clear);
            record.clear = 0;
        }
        record.samples.back()[check] = true;
    };
    ++watch.frames;
    PointNode* target = watch.target.get();
    auto isOff = [&watch](const PointNode* guarded) {
        return guarded && std::any_of(watch.guardsOff.begin(), watch.guardsOff.end(),
                                      [guarded](const auto& off) { return off.get() == guarded; });
    };
    auto test = [&](std::size_t check, const Vec2& piece, bool inFlight) {
        placeDiamond(piece);
        // The obstacles guarding the target are off once the piece is inside its success area.
        const bool arrived = inFlight && target->isSuccessContainCollision(diamond_.get());
        Box around{1e30f, 1e30f, -1e30f, -1e30f};
        for (const Vec2& offset : diamondOffsets_) around.add(piece + offset);
        for (std::size_t i = 0; i < shapes_.size(); ++i) {
            const ObstacleShape& shape = shapes_[i];
            if (!shape.lethal || isOff(shape.guards)) continue;
            if (arrived && shape.guards == target) continue;
            if (!shape.box.meets(around)) continue;
            if (shape.shape.isTouchedBy(diamond_.get(), piece + centreOffset_))
                mark(watch.history[i], check);
        }
    };
    test(0, watch.start, false);
    for (std::uint32_t f = 1; f <= watch.checks.flightFrames; ++f)
        test(f, watch.plan.positionAt(watch.start, static_cast<float>(f) * dt), true);
    // Clear samples have no flicker to close.
    for (SampleRecord& record : watch.history)
        if (!record.samples.empty()) closeFlickers(record.samples);
    sampleLanding(watch, margin, dt);
}

void AutoplayDriver::sampleLanding(JumpWatch& watch, std::uint32_t margin, float dt) {
    // The jump must end inside the target's disc where it is at that moment. A disc that
    // slides is seen sliding: where it will be is read from its track and its way.
    PointNode* target = watch.target.get();
    const JumpChecks& checks = watch.checks;
    const Vec2 end = watch.plan.positionAt(watch.start, watch.plan.totalSeconds());
    const Vec2 disc = target->getBaseOffset();
    const bool sliding = watch.discSeen && !(disc == watch.lastDiscOffset);
    const bool outward = disc.length() > watch.lastDiscOffset.length();
    watch.discSeen = true;
    watch.lastDiscOffset = disc;
    if (!sliding) {
        placeDiamond(end);
        watch.discLands = target->isSuccessContainCollision(diamond_.get());
        return;
    }
    const engine::Size& content = target->getContentSize();
    const Vec2 track = target->getMoveTarget() - Vec2(content.width / 2.f, content.height / 2.f);
    watch.discLands = true;
    for (int m = -static_cast<int>(margin); m <= static_cast<int>(margin); ++m) {
        const float ahead =
            static_cast<float>(static_cast<int>(checks.holdFrames + checks.flightFrames) + m) * dt;
        const Vec2 later =
            getSlidingDiscOffset(disc, track, outward, ahead, PointNode::kMoveDuration);
        // The success area moves with the disc: the piece's end, moved back by the disc's
        // way, against the area where it stands now.
        placeDiamond(end - (later - disc));
        if (!target->isSuccessContainCollision(diamond_.get())) watch.discLands = false;
    }
}

void AutoplayDriver::updatePeriods(JumpWatch& watch, float dt, bool hurry) {
    // The rhythm of each check, looked for again only when the newest frame breaks it.
    const auto overlap = static_cast<std::size_t>(std::lround(kMinOverlapSeconds / dt));
    const bool rescan = watch.fresh || watch.frames % kRescanFrames == 0;
    watch.fresh = false;
    // A check whose rhythm has not shown by then (a motion without one, or too slow to see
    // twice) is read as it is now: the way looks clear or it does not.
    const float patience = hurry ? kHurryLimitSeconds : kPatienceSeconds;
    const bool patient = static_cast<float>(watch.frames) * dt >= patience;
    const std::size_t checks = watch.checks.landingCheck();
    watch.periods.resize(watch.history.size());
    for (std::size_t i = 0; i < watch.history.size(); ++i) {
        const std::span<const CorridorSample> record = samplesOf(watch.history[i]);
        std::vector<std::size_t>& periods = watch.periods[i];
        periods.resize(kMaxCorridorChecks, 0);
        for (std::size_t check = 0; check <= checks; ++check) {
            if (keepsRhythm(record, check, periods[check])) continue;
            // A rhythm not found yet is looked for a few times a second, not every frame.
            if (periods[check] == 0 && !rescan) continue;
            periods[check] = findRepeatPeriod(record, check, overlap, !hurry).value_or(0);
            if (periods[check] == 0 && patient) periods[check] = 1;
        }
    }
}

bool AutoplayDriver::isWatchSafe(JumpWatch& watch, float dt, std::uint32_t margin) {
    // A way that never opens with this margin may with a smaller one: some levels leave a
    // window of a frame or two between two obstacles that keep the same rhythm.
    ++watch.waited;
    const auto narrowing = static_cast<std::size_t>(std::lround(kNarrowingSeconds / dt));
    if (narrowing > 0) margin -= std::min<std::size_t>(margin, watch.waited / narrowing);
    if (!watch.discLands) return false;
    for (std::size_t i = 0; i < watch.history.size(); ++i)
        if (!isPressSafe(samplesOf(watch.history[i]), watch.periods[i], watch.checks, margin))
            return false;
    return true;
}

bool AutoplayDriver::needsWayOut(GroundNode* ground) const {
    if (watches_.size() < 2) return false;
    const JumpWatch& first = watches_[0];
    const JumpWatch& second = watches_[1];
    // Something comes for the piece where the first jump lands (a spike under the point):
    // the piece must be able to leave before it does.
    for (const SampleRecord& record : second.history)
        for (const CorridorSample& sample : record.samples)
            if (sample[0]) return true;
    // A dead line starts as the piece leaves the start: the next jump must not wait long.
    if (first.from->pointType != PointNode::POINT_START) return false;
    for (ObstacleBase* obstacle : ground->getObstacleNodes())
        if (obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_LINE &&
            obstacle->getLevel() == ground->getCurrentLevel())
            return true;
    return false;
}

bool AutoplayDriver::hasWayOut(const JumpWatch& second, std::size_t landingAhead, float dt,
                               std::uint32_t margin) const {
    const auto longest = static_cast<std::size_t>(std::lround(kWayOutSeconds / dt));
    const std::size_t hold = second.checks.holdFrames;
    // The first frame from the landing on at which standing there is deadly.
    std::size_t deadly = landingAhead + longest + hold + 2 * margin + 1;
    for (std::size_t i = 0; i < second.history.size(); ++i) {
        const std::span<const CorridorSample> record = samplesOf(second.history[i]);
        const std::size_t period =
            i < second.periods.size() && !second.periods[i].empty() ? second.periods[i][0] : 0;
        if (period == 0) return false;
        const std::size_t first = landingAhead > margin ? landingAhead - margin : 0;
        for (std::size_t ahead = first; ahead < deadly; ++ahead)
            if (isCheckFailingAhead(record, period, 0, ahead)) {
                deadly = ahead;
                break;
            }
    }
    for (std::size_t wait = 0; landingAhead + wait + hold + margin < deadly && wait <= longest;
         ++wait) {
        bool safe = true;
        for (std::size_t i = 0; safe && i < second.history.size(); ++i)
            safe = isPressSafe(samplesOf(second.history[i]), second.periods[i], second.checks,
                               margin, landingAhead + wait, landingAhead + wait);
        if (safe) return true;
    }
    return false;
}

bool AutoplayDriver::isCountRunningOut(GroundNode* ground, const JumpWatch& jump, float dt) {
    const auto* count = dynamic_cast<const ObstacleDeadcount*>(ground->getNextDeadCountNode());
    if (!count) return false;
    const float left = static_cast<float>(count->getCurCount()) * ObstacleDeadcount::kStepSeconds;
    const float needed = static_cast<float>(jump.checks.holdFrames + jump.checks.flightFrames) * dt;
    return left <= needed + ObstacleDeadcount::kStepSeconds;
}

AutoplayDriver::Watch AutoplayDriver::getWatch(GroundNode* ground) const {
    // A dead line chasing the piece, or a count on the point ahead (it runs while the piece
    // stands before it), leaves no time for a long watch: a rhythm seen once will do.
    if (ground->getActiveDeadLine() || ground->getNextDeadCountNode())
        return {kHurryWatchSeconds, true};
    bool guarded = false;
    for (ObstacleBase* obstacle : ground->getObstacleNodes())
        if (obstacle->getEnableCollision()) guarded = true;
    return {guarded ? kObstacleWatchSeconds : kClearWatchSeconds, false};
}

bool AutoplayDriver::isOnLastGoal(GroundNode* ground) const {
    if (ground->isGameOver() || ground->getCurrentLevel() != lastLevel_) return false;
    const PlayerNode* player = ground->getPlayerNode();
    const PointNode* current = player ? player->getCurPointNode() : nullptr;
    // The catalogue's last goal leads nowhere: the piece settled on it ends the run.
    return current && ground->isCatalogueEnd(current) && !player->getFixMoving();
}

void AutoplayDriver::placeDiamond(const Vec2& piece) {
    diamond_->clear();
    for (const Vec2& offset : diamondOffsets_) diamond_->addPoint(piece + offset);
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
    if (holding_ && !oneSwitch_) events.dispatchTouchEnded(touchId_, Vec2(kHoldX, kHoldY));
    holding_ = false;
    engine::Director::getInstance()->end();
}

std::string AutoplayDriver::getReport() const {
    char line[200];
    if (mode_ == Mode::Infinite && outcome_ == Outcome::Stuck) {
        std::snprintf(line, sizeof line,
                      "autoplay: stuck in infinite run %d (best %d over %d runs), %.1f s of game "
                      "time",
                      runs_, std::max(best_, landingsThisRun_), runs_, clock_);
    } else if (mode_ == Mode::Infinite) {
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
