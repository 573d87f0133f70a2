#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "game/autoplay/autoplay_plan.h"
#include "game/common/point_array.h"
#include "game/field/jump_path.h"
#include "game/field/slot_coord.h"
#include "game/obstacles/lethal_shape.h"
#include "game/obstacles/obstacle_base.h"

class GameOverLayer;
class GroundNode;
class MainScene;

class PlayerNode;
class PointNode;

/// The game playing itself: on the title it presses the mode's button, then for each jump it
/// watches the corridor of the jump (`autoplay_plan.h`), presses when the watch says the jump
/// goes through, holds for the charge that lands and lets go; after a failure it tries again
/// with another timing. It watches every jump left in the level from the moment the level is
/// shown, each obstacle on its own, so it knows the rhythms ahead when it gets there; where
/// the piece cannot stay on the point it lands on (a spike under it, a dead line behind it) it
/// goes only when it can go on from there in time; and when no opening comes for long, it goes
/// anyway, and the respawn starts the obstacles over in other phases. It plays only through touches
/// in design coordinates, handed to the engine's event dispatcher as a finger would; it reads the
/// scene as a player sees it (where things are, the obstacles' lethal shapes, the points' discs)
/// and never the random source.
///
/// Added to the running scene beside the main scene; its update runs once a frame. It observes
/// "DEAD_LEVEL" and "UPDATE_LEVEL" while on stage. When the run is decided (every level up to
/// the last asked for cleared, or stuck) it ends the director; `getReport` then says how it
/// went in one line. In infinite mode a run that fails is followed by a fresh one, and each run
/// starts its watch as the first try at a level does (failures of earlier runs do not make it
/// wait longer); stuck there too, it ends the director and reports "autoplay: stuck ...".
class AutoplayDriver : public engine::Node {
  public:
    enum class Mode { Basic, Infinite };
    enum class Outcome { Playing, Cleared, Stuck };

    /// Failures on one level after which the driver gives up.
    static constexpr std::uint32_t kMaxFailuresPerLevel = 40;
    /// Seconds of game time without a landing, a new level or a failure after which the driver
    /// gives up (a jump that never ends, a press that is never taken, a jump never safe).
    static constexpr double kMaxQuietSeconds = 60.0;
    /// Seconds after the start before the first tap on the title, and between taps while no
    /// run begins (or, on the game-over screen, between taps of its restart).
    static constexpr double kTitleTapSeconds = 2.5;
    /// Where the finger holds for a jump: the middle of the screen, inside the play band.
    static constexpr float kHoldX = 320.f;
    static constexpr float kHoldY = 480.f;
    /// Seconds of watch kept at most: more than twice the slowest rhythm a check of a corridor
    /// shows (some take more than 7 s to come round), since a rhythm counts once it has come
    /// round twice. A sliding disc is not watched for a rhythm: its way along its track is read
    /// from where it is and where it goes.
    static constexpr float kHistorySeconds = 24.f;
    /// Seconds the first try at a jump watches: with no obstacle on the field, with obstacles
    /// (a full cycle of a check shows in less as soon as the jump's corridor meets them), and
    /// with a count on the point ahead or a dead line behind the piece (either ends the attempt
    /// in a few seconds).
    static constexpr float kClearWatchSeconds = 0.25f;
    static constexpr float kObstacleWatchSeconds = 4.5f;
    static constexpr float kHurryWatchSeconds = 1.f;
    /// Seconds a hurried watch, and any other, waits for the rhythm of every check before it
    /// reads the ones still unknown as they are now. Long enough to see the slowest rhythm a
    /// hurried watch meets once with its overlap: bars that turn every 2.2 s (4.4 s a round,
    /// + 0.75 s), or a press read as the way looks now lands in the other half of the round.
    static constexpr float kHurryLimitSeconds = 5.5f;  // seconds
    static constexpr float kPatienceSeconds = 16.f;    // seconds

    /// None when the node cannot be initialised. `lastLevel` is the last level of a basic run
    /// to clear (the catalogue's last when 0 or beyond it).
    static AutoplayDriver* create(Mode mode, std::int32_t lastLevel);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    [[nodiscard]] Outcome getOutcome() const { return outcome_; }
    /// The one line that ends a run (without its line break); a run cut short by a frame or
    /// time limit before it was decided says where it stopped.
    [[nodiscard]] std::string getReport() const;

    /// An upright box, to skip the shapes a piece cannot touch.
    struct Box {
        float minX = 0.f;
        float minY = 0.f;
        float maxX = 0.f;
        float maxY = 0.f;
        void add(const engine::Vec2& p) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        [[nodiscard]] bool meets(const Box& o) const {
            return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
        }
    };

    AutoplayDriver() = default;

  protected:
    ~AutoplayDriver() override;

  private:
    /// One jump of the path ahead as the driver watches it: from where the piece stands (or
    /// will stand, once the jumps before it have landed as planned) to its target, with the
    /// record of its corridor kept by obstacle, since each obstacle has its own rhythm and two
    /// rhythms together may not come round for minutes.
    /// One obstacle's samples for one jump. Most obstacles never come near a given jump's
    /// corridor: their samples are all clear, and only how many there are is kept until one
    /// is not (a field of dense obstacles and nine jumps ahead would otherwise hold megabytes
    /// of clear samples).
    struct SampleRecord {
        std::vector<CorridorSample> samples;  // empty while every sample is clear
        std::size_t clear = 0;                // the number of samples while `samples` is empty
    };

    struct JumpWatch {
        engine::RefPtr<PointNode> from;
        engine::RefPtr<PointNode> next;
        engine::RefPtr<PointNode> target;
        engine::Vec2 start;
        JumpPlan plan;
        JumpChecks checks;
        /// The points reached before this jump starts: their guards are off by then. Held, so
        /// that a point taken off the field is never mistaken for a new one made in its place.
        std::vector<engine::RefPtr<PointNode>> guardsOff;
        /// By obstacle (the order of `obstacles_`), one sample a frame.
        std::vector<SampleRecord> history;
        /// By obstacle, the rhythm of each check in frames (0: not known yet).
        std::vector<std::vector<std::size_t>> periods;
        /// Frames watched, and frames waited for a press once it is the next jump.
        std::size_t frames = 0;
        std::size_t waited = 0;
        /// Set when the jump became the next one to make: its rhythms are looked for at once.
        bool fresh = true;
        // The target's disc as last seen, and whether a press now lands on it.
        bool discSeen = false;
        engine::Vec2 lastDiscOffset;
        bool discLands = false;
    };

    /// The samples of `record`, as they were taken (clear ones from a shared run of them).
    [[nodiscard]] static std::span<const CorridorSample> samplesOf(const SampleRecord& record);

    void tap(const engine::Vec2& at);
    void pressTitleButton(MainScene* scene);
    /// Taps the restart of the game-over screen (once every `kTitleTapSeconds`).
    void pressRestartButton(GameOverLayer* over);
    void playJump(GroundNode* ground, float dt);
    /// Makes `watches_` the jumps ahead from `current`, where the piece stands: the watches
    /// already made for them are kept, the ones behind dropped. False when the next jump cannot
    /// be worked out (no charge lands, too long a flight).
    bool updateWatches(GroundNode* ground, PointNode* current);
    /// Works out the jump from `from` with the piece at `start` into `watch`; false when no
    /// charge lands or the flight is too long to watch.
    bool planJump(GroundNode* ground, PointNode* from, const engine::Vec2& start,
                  JumpWatch& watch) const;
    /// What of each obstacle kills this frame, into `shapes_`, by obstacle.
    void collectShapes(GroundNode* ground);
    /// Records one frame of `watch`'s corridor, and whether a press now lands on its target's
    /// disc (with `margin` frames either way).
    void sampleWatch(JumpWatch& watch, std::uint32_t margin);
    /// Whether a press now lands on `watch`'s target disc, sliding or not.
    void sampleLanding(JumpWatch& watch, std::uint32_t margin, float dt);
    /// Brings the rhythms of `watch`'s checks up to date (in a hurry a rhythm seen once will do).
    void updatePeriods(JumpWatch& watch, float dt, bool hurry);
    /// Whether a press now sees every check of `watch` clear (and its disc under the landing);
    /// counts the frame as one more waited for it.
    bool isWatchSafe(JumpWatch& watch, float dt, std::uint32_t margin);
    /// Whether the next jump must also see a way on from where it lands before it goes: the
    /// piece cannot stay there (something rises under it, a dead line starts behind it).
    [[nodiscard]] bool needsWayOut(GroundNode* ground) const;
    /// Whether, with the piece landing `landingAhead` frames from now, `second` can be pressed
    /// safely within a few seconds, before standing there is deadly.
    [[nodiscard]] bool hasWayOut(const JumpWatch& second, std::size_t landingAhead, float dt,
                                 std::uint32_t margin) const;
    /// How the first try at the next jump watches the field: for how long, and
    /// whether in a hurry (a rhythm seen once is trusted).
    struct Watch {
        float seconds = 0.f;
        bool hurry = false;
    };
    [[nodiscard]] Watch getWatch(GroundNode* ground) const;
    /// Whether the count on the next point runs out before the jump, pressed now, has
    /// landed (with a step to spare).
    [[nodiscard]] static bool isCountRunningOut(GroundNode* ground, const JumpWatch& jump,
                                                float dt);
    /// Whether the piece stands settled on the goal of the last level to clear.
    [[nodiscard]] bool isOnLastGoal(GroundNode* ground) const;
    /// The piece's diamond around `piece`, into `diamond_`.
    void placeDiamond(const engine::Vec2& piece);
    void onFailure();
    void onLevelReached(std::int32_t level);
    void finish(Outcome outcome);
    void forgetWatch();

    Mode mode_ = Mode::Basic;
    std::int32_t lastLevel_ = 0;
    Outcome outcome_ = Outcome::Playing;
    bool observing_ = false;

    double clock_ = 0.0;
    double nextTitleTap_ = kTitleTapSeconds;
    double lastEvent_ = 0.0;
    int touchId_ = 0;
    bool tapPending_ = false;
    engine::Vec2 tapAt_;

    // The jump under way.
    /// The run plays one-switch: a press starts the charge, the next releases it.
    bool oneSwitch_ = false;
    /// The run respawns on the last point (practice checkpoints).
    bool checkpoints_ = false;
    /// The pace of the play's clock against the frame's (game speed).
    float timeScale_ = 1.f;
    bool holding_ = false;
    std::uint32_t heldFrames_ = 0;
    std::uint32_t holdFrames_ = 0;

    // The jumps ahead, the next one first; forgotten on a failure or a new level.
    std::vector<JumpWatch> watches_;
    std::int32_t watchedLevel_ = 0;
    /// The point the piece stood on when the watches were last looked at (held, so that a
    /// new point made in its place is not taken for it).
    engine::RefPtr<PointNode> lastFrom_;

    // What the corridor test reads each frame, by obstacle; the obstacles are held, so that one
    // taken off the field is never mistaken for a new one made in its place.
    struct ObstacleShape {
        bool lethal = false;
        LethalShape shape;
        Box box;
        const PointNode* guards = nullptr;
    };
    std::vector<engine::RefPtr<ObstacleBase>> obstacles_;
    std::vector<ObstacleShape> shapes_;
    engine::RefPtr<PointArray> diamond_;
    std::vector<engine::Vec2> diamondOffsets_;
    engine::Vec2 centreOffset_;

    // The tally.
    std::int32_t level_ = 1;
    std::uint32_t attempts_ = 0;
    std::uint32_t attemptsHere_ = 0;
    std::uint32_t failures_ = 0;
    std::uint32_t failuresHere_ = 0;
    std::int32_t firstLevel_ = 0;
    std::int32_t clearedTo_ = 0;
    bool inRun_ = false;
    bool restartPending_ = false;
    std::int32_t runs_ = 0;
    std::int32_t landingsThisRun_ = 0;
    std::int32_t best_ = 0;
};
