#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/draw_node.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "game/common/assist_settings.h"
#include "game/common/game_mode.h"
#include "game/common/lattice_direction.h"
#include "game/common/palette.h"
#include "game/common/point_array.h"
#include "game/field/charge.h"
#include "game/field/debug_shapes.h"
#include "game/field/failure_mark_node.h"
#include "game/field/field_lists.h"
#include "game/field/field_services.h"
#include "game/field/gauge_node.h"
#include "game/field/hint_node.h"
#include "game/field/infinite_path.h"
#include "game/field/jump_path.h"
#include "game/field/level_info_node.h"
#include "game/field/line_node.h"
#include "game/field/play_field_host.h"
#include "game/field/player_node.h"
#include "game/field/point_node.h"
#include "game/field/slot_grid.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_deadline.h"
#include "game/obstacles/obstacle_host.h"
#include "game/obstacles/obstacle_spawn.h"

/// The play field: one node that holds everything of a run and plays the game on it.
///
/// Its parts: the slot grid (`SlotGrid`, slot_grid.h: the lattice's arithmetic and the stand
/// position), the node lists with their look-ups and removals (`FieldLists`, field_lists.h), what
/// it needs from outside (`FieldServices`, field_services.h: the score, the sounds, the catalogue,
/// the notifications, handed to `initialize`) and the jump cycle (phase, attempt, charge), which
/// it keeps itself.
///
/// Where its rules live (every file holds members of this class):
///   ground_node.cpp     creation and clean-up, level bands, row offsets, and the removals
///                       that clear the field's own references before the lists' removal
///   level_assembly.cpp  levels built from their slot codes (points, path markers, lines,
///                       obstacles through the table of kinds, obstacles/obstacle_kinds.cpp,
///                       level labels, the piece, a dead-line level's dead line) and a level
///                       taken off
///   level_reveal.cpp    the staggered reveal of a level and the path road toward the next one
///   power_gauge.cpp     the power gauge: made, laid along the line to the next point, shown
///                       and hidden
///   jump_control.cpp    the jump's phase (set there and nowhere else), the press, the charge,
///                       the release and the two jumps, and the one wrapper every end-of-move
///                       call-back goes through
///   jump_landing.cpp    the landing test, what a landing does (scores, the level entry, the
///                       dead line's start, a moving point's carry) and the settle
///   frame_update.cpp    the work of one frame, in its order: the charge, the target's fills,
///                       the points, the obstacles, the arrival's guards, the collision; and
///                       the debug overlay
///   run_failure.cpp     the dead line, the collision test, the failure, the respawn at the
///                       level's start (and an infinite run's continue on the point reached),
///                       the count on the next point
///   first_play_hint.cpp the hint beside the piece until the mode's first landing
///   failure_feedback.cpp why an attempt failed, marked on the field until the comeback
///   run_exit.cpp        leaving the run: everything fades out, then "EXIT_PROCESS"
///   catalogue_end.cpp   the last goal of the catalogue opens the all-clear screen
///   infinite_run.cpp    the endless path of an infinite run: its first ten points, one more
///                       at each landing, the oldest dropped with what lies below it, and the
///                       restart
/// Beside it: infinite_path.cpp (where the endless path goes and what its points bring),
/// debug_shapes.cpp (what the debug overlay draws) and play_field_host.h (what the field asks
/// of the play screen).
///
/// The field is divided into slots ten to a row (`SlotGrid`). Points and the piece stand with
/// their anchor (0.5, 0) at the slot's stand position (its centre minus h/2); obstacles use the
/// anchor (0.5, 0.5) at the slot centre; each gets the slot size.
///
/// The play screen creates it, sets anchor (0, 0), its own content size and position (0, 0),
/// calls `initialize` (which tells the field its mode and its services, once), gives it its host
/// and adds it.
/// Everything runs on the main thread; the field's timed steps run on its action node, which
/// goes with the field, so none of them outlives it.
class GroundNode : public engine::Node, public ObstacleHost {
  public:
    /// Where the jump cycle stands. Set only by `setJumpPhase`; the run's flags (touching, game
    /// over, level changing) are read from it.
    enum class JumpPhase {
        IDLE,            ///< on a point, waiting for a press (when the piece may move)
        CHARGING,        ///< a press is held and the charge oscillates
        FLYING,          ///< a jump is under way
        SETTLING,        ///< landed, being carried onto the point
        FAILED,          ///< a failure, until the respawn is done (or for good in infinite mode)
        LEVEL_CHANGING,  ///< a new level entered, until its reveal is done
        LEFT,            ///< the run is being left: nothing acts any more
    };

    /// Reasons for points: a new level reached (basic mode, 1 point), a jump landed (infinite
    /// mode, 1 point).
    enum GOALTYPE {
        GOAL_LEVEL = 3,
        GOAL_MOVE = 4,
    };

    /// Seconds the piece stays away after a failure, and from its return until it may jump.
    static constexpr float kRespawnHidden = 1.f;
    static constexpr float kRespawnShown = 0.8f;
    /// Seconds the view takes to scroll back to the respawn point.
    static constexpr float kRespawnScroll = 1.f;
    /// With quick retry: seconds away after a failure, and from the return until it may jump.
    static constexpr float kQuickRespawnHidden = 0.2f;
    static constexpr float kQuickRespawnShown = 0.3f;
    /// The landing guide's look: its outline width (points), fill and edge.
    static constexpr float kLandingGuideLineWidth = 2.f;
    static constexpr engine::Color4F kLandingGuideFill{1.f, 1.f, 1.f, 0.12f};
    static constexpr engine::Color4F kLandingGuideEdge{1.f, 1.f, 1.f, 0.45f};
    /// Seconds a folded dead line waits before it goes back to the bottom of its band.
    static constexpr float kDeadLineResetDelay = 1.f;

    // Z-orders of the field's children.
    static constexpr int kZOrderAction = 0;
    static constexpr int kZOrderLine = 40;
    static constexpr int kZOrderPoint = 50;
    static constexpr int kZOrderInfo = 60;
    static constexpr int kZOrderObstacle = 70;
    static constexpr int kZOrderPower = 80;
    static constexpr int kZOrderDeadLine = 90;
    static constexpr int kZOrderPlayer = 100;
    /// Over everything, the debug overlay.
    static constexpr int kZOrderDebugShapes = 110;

    /// Slot width as a fraction of the field's width, slot height as a fraction of the width.
    static constexpr float kSlotWidthRatio = SlotGrid::kSlotWidthRatio;
    static constexpr float kSlotHeightRatio = SlotGrid::kSlotHeightRatio;

    /// Thickness of a line between points, as a fraction of the slot height.
    static constexpr float kLineThickness = 0.075f;
    /// The level label's box, in slot widths and slot heights, and its slant (degrees).
    static constexpr float kInfoWidth = 3.f;
    static constexpr float kInfoHeight = 2.f;
    static constexpr float kInfoAngle = -30.f;
    /// Seconds between two nodes of a reveal, from the last one to the end of the reveal, and
    /// of each node's scale-in.
    static constexpr float kRevealStagger = 0.01f;
    static constexpr float kRevealSettle = 0.2f;
    static constexpr float kRevealScaleIn = 0.2f;
    /// Line width of the path road, in points, and its colour.
    static constexpr float kPathLineWidth = 4.f;
    static constexpr engine::Color3B kPathLineColor = kDarkGrey;
    /// The power gauge's box, in slot widths and slot heights.
    static constexpr float kPowerWidth = 1.75f;
    static constexpr float kPowerHeight = 0.5f;
    /// Leaving the run: seconds before the nodes shrink, of their shrink, and until
    /// "EXIT_PROCESS".
    static constexpr float kExitDelay = 0.5f;
    static constexpr float kExitShrink = 0.3f;
    static constexpr float kExitNotifyDelay = 1.f;
    /// A restart: seconds before the nodes shrink, of their shrink, and until the new field.
    static constexpr float kRestartDelay = 0.5f;
    static constexpr float kRestartShrink = 0.3f;
    static constexpr float kRestartReplaceDelay = 1.f;
    /// With quick retry, seconds of the shrink, after which the new field comes at once.
    static constexpr float kQuickRestartShrink = 0.15f;

    /// None when the node cannot be initialised.
    static GroundNode* create();
    /// Node initialisation and the action node.
    bool init() override;

    /// Stores chapter, level, the mode of the run and the services the field uses (kept, not
    /// owned: they must outlive the field), sizes the slots from the current width, empties the
    /// lists and leaves the game-over state. The mode is not read again.
    void initialize(std::int32_t chapterValue, std::int32_t levelValue, GAMEMODETYPE mode,
                    FieldServices& services = FieldServices::ofTheGame());
    /// The slot grid from the current width; the lists but the path markers' emptied (their
    /// nodes stay children).
    void initProperties();
    /// The screen that scrolls the field; none until the play screen sets it (not owned; the
    /// host clears it before it lets the field go).
    void setHost(PlayFieldHost* host) { host_ = host; }
    [[nodiscard]] PlayFieldHost* getHost() const { return host_; }
    [[nodiscard]] bool isInfinite() const { return infinite_; }

    // --- Slot grid (slot_grid.h) ------------------------------------------------------------

    [[nodiscard]] const SlotGrid& getSlotGrid() const { return grid_; }
    [[nodiscard]] static std::int32_t getAlignedY(std::int32_t y) {
        return SlotGrid::getAlignedY(y);
    }
    /// Centre x of column x; the row is not used.
    [[nodiscard]] float getSlotPosX(std::int32_t x, std::int32_t /*alignedY*/, bool odd) const {
        return grid_.getSlotPosX(x, odd);
    }
    /// Centre y of aligned row alignedY; the column is not used.
    [[nodiscard]] float getSlotPosY(std::int32_t /*x*/, std::int32_t alignedY, bool odd) const {
        return grid_.getSlotPosY(alignedY, odd);
    }
    [[nodiscard]] engine::Vec2 getSlotPos(std::int32_t x, std::int32_t alignedY, bool odd) const {
        return grid_.getSlotPos(x, alignedY, odd);
    }
    [[nodiscard]] engine::Vec2 getSlotCentre(std::int32_t x, std::int32_t y) const {
        return grid_.getSlotCentre(x, y);
    }
    [[nodiscard]] engine::Vec2 getStandPos(std::int32_t x, std::int32_t y) const {
        return grid_.getStandPos(x, y);
    }
    [[nodiscard]] const engine::Size& getSlotSize() const { return grid_.getSlotSize(); }
    [[nodiscard]] static DIRTYPE getEdgeDir(const engine::Vec2& a, const engine::Vec2& b) {
        return SlotGrid::getEdgeDir(a, b);
    }

    // --- Level bands (ground_node.cpp) ------------------------------------------------------

    /// The band from the centre of the level's start slot to the centre of its goal slot,
    /// across the whole field.
    [[nodiscard]] engine::Rect getLevelRect(std::int32_t levelValue) const;
    /// Rows to add to the level's codes so that it joins the levels already built: after them
    /// (its first code on the last goal's row) or before them (its last code on the first
    /// start's row).
    [[nodiscard]] std::int32_t getLevelDataOffset(const LevelData* data, bool before) const;

    // --- Lookups (field_lists.h) ------------------------------------------------------------

    [[nodiscard]] PointNode* getPointNode(std::int32_t x, std::int32_t y) const {
        return lists_.getPointNode(x, y);
    }
    [[nodiscard]] PointNode* getPathPointNode(std::int32_t x, std::int32_t y) const {
        return lists_.getPathPointNode(x, y);
    }
    [[nodiscard]] PointNode* getNextPointNode(const PointNode* point) const {
        return lists_.getNextPointNode(point);
    }
    [[nodiscard]] PointNode* getPrevPointNode(const PointNode* point) const {
        return lists_.getPrevPointNode(point);
    }
    [[nodiscard]] LineNode* getLineNodebyBeginNode(const PointNode* point) const {
        return lists_.getLineNodebyBeginNode(point);
    }
    [[nodiscard]] LineNode* getLineNodebyEndNode(const PointNode* point) const {
        return lists_.getLineNodebyEndNode(point);
    }
    [[nodiscard]] bool isExistPointLine(const PointNode* a, const PointNode* b) const {
        return lists_.isExistPointLine(a, b);
    }
    /// In infinite mode the first point; otherwise the level's first start point.
    [[nodiscard]] PointNode* getBeginPointNode(std::int32_t levelValue) const;
    [[nodiscard]] engine::Vec2 getPlayerPosition() const;
    /// The point the obstacle guards, or none (the lists' record, `FieldLists::getTargetPoint`).
    [[nodiscard]] PointNode* getTargetPoint(const ObstacleBase* obstacle) const {
        return lists_.getTargetPoint(obstacle);
    }
    /// The first obstacle of the level that is a dead line, or none.
    [[nodiscard]] ObstacleBase* getDeadLineNode(std::int32_t levelValue) const {
        return lists_.getDeadLineNode(levelValue);
    }

    // --- Level assembly (level_assembly.cpp) ------------------------------------------------

    /// Builds the first level of a basic run with its rows as stored, the piece on its start;
    /// nothing when the catalogue has no such level.
    void addLevelData(std::int32_t levelValue);
    /// Builds a level after the ones on the field, its first code on the row of the last goal;
    /// its start takes the goal's place (obstacles and lines that ended at the goal pass to the
    /// start). Nothing when the catalogue has no such level.
    void addNextLevelData(std::int32_t levelValue);
    /// Takes every point, line, obstacle, level label and path marker of the level off the
    /// field (each list from its end); nothing for a level ≤ 0.
    void removeLevelData(std::int32_t levelValue);

    /// A point of the slot type (below 20) on slot (x, y), hidden, appended to the path (with
    /// the track of a moving point and the label of a start); returns its centre.
    engine::Vec2 createPointNode(std::int32_t levelValue, std::int32_t slotType,
                                 std::int32_t sizeType, std::int32_t x, std::int32_t y);
    /// A path marker on slot (x, y), hidden; the point on that slot is marked as a path point.
    void createPointPathNode(std::int32_t levelValue, std::int32_t slotType, std::int32_t sizeType,
                             std::int32_t x, std::int32_t y);
    /// The obstacle the table of kinds makes for the slot type, hidden, with its level, slot
    /// and target point (the point on its slot, if built yet). A slot type no kind covers
    /// builds nothing. `previousCentre` is the centre of the point built just before it.
    void createObstacleNode(std::int32_t levelValue, std::int32_t slotType, std::int32_t sizeType,
                            std::int32_t x, std::int32_t y, const engine::Vec2& previousCentre);
    /// The piece on slot (x, y), standing on the point there; replaces an earlier piece.
    void createPlayerNode(std::int32_t x, std::int32_t y);
    /// The level counter beside a start point; only for levels above 1.
    void createInfoNode(PointNode* point, std::int32_t levelValue);
    /// The missing lines between the level's points and on to the next level's start.
    void updatePointLineNodes(std::int32_t levelValue, bool before);
    /// A path line from `start` to `end` (field coordinates) between points q and p, hidden;
    /// put at the front of the lines when `before`, else at their end.
    void createPointLineNode(std::int32_t levelValue, const engine::Vec2& start,
                             const engine::Vec2& end, PointNode* beginPoint, PointNode* endPoint,
                             bool before, bool pathLine);
    /// Every obstacle without a target point gets the point on its slot (or keeps none).
    void updateObstacleTarget();
    /// The dead line of a dead-line level over its band (from its start to its goal), at
    /// z 90, not hidden; nothing while the game has no dead line.
    void createDeadLine(std::int32_t levelValue);

    // Clean-up of the lists: each remove first clears what the field itself keeps of the node
    // (the piece's current point, the point whose guards are off, the active dead line), then
    // the lists' removal takes it off (`FieldLists`).
    void removePointNode(PointNode* point);
    void removePointPathNode(PointNode* marker) { lists_.removePointPathNode(marker); }
    void removePointLineNode(LineNode* line) { lists_.removePointLineNode(line); }
    void removeObstacleNode(ObstacleBase* obstacle);
    void removeInfoNode(LevelInfoNode* info) { lists_.removeInfoNode(info); }

    // --- Reveal (level_reveal.cpp) ----------------------------------------------------------

    /// Reveals a level: its points (and the next level's start), obstacles and path lines pop
    /// in one after another, 0.01 s apart, each scaling in over 0.2 s; its labels show at once.
    /// In basic mode the level two ahead is built first. 0.2 s after the last node the reveal
    /// is done (`activateLevelNodesDone`); a level with nothing to reveal is done at once.
    void updateLevelNodes(std::int32_t levelValue);
    /// The same for the level the piece is in.
    void updateLevelNodes();
    /// One node of a reveal appears (skipped when it has left the field meanwhile).
    void activateLevelNodes(engine::Node* node);
    /// The end of a reveal: the moving points start to slide (not the one under the piece), the
    /// path road is drawn, the level change is over; then, unless the piece is still carried
    /// onto its point (its settle's end does it) or the run is over, the gauge beside the piece
    /// (when a point follows it) and the count on the next point. Nothing once the run is left.
    void activateLevelNodesDone(std::int32_t levelValue);
    /// The path road of the level through its markers, drawn anew.
    void updatePathLineNode(std::int32_t levelValue);
    /// The road through consecutive markers.
    void createPathLineNode(const std::vector<PointNode*>& markers);
    /// The road between markers a and b, joined to the marker after b (c) and the one before
    /// a (d), each none at an end; caps at the first and the last marker.
    void createPathLineNode(const PointNode* a, const PointNode* b, const PointNode* c,
                            const PointNode* d, bool first, bool last);
    /// One straight stroke of the road, in the field's coordinates.
    struct RoadSegment {
        engine::Vec2 from;
        engine::Vec2 to;
    };
    /// The strokes `createPathLineNode` draws between a and b, in drawing order: the start cap
    /// (when first), the end cap (when last), then the road's two sides, each joining vertices
    /// of the markers' success diamonds and bent to meet the neighbours' roads at corners.
    [[nodiscard]] static std::vector<RoadSegment> getPathRoad(const PointNode* a,
                                                              const PointNode* b,
                                                              const PointNode* c,
                                                              const PointNode* d, bool first,
                                                              bool last);

    // --- Power gauge (power_gauge.cpp) ------------------------------------------------------

    /// A hidden gauge at z 80, replacing an earlier one.
    void createPowerNode();
    void removePowerNode();
    /// Lays the gauge (made if missing) from the point's edge along the line to the point after
    /// it; nothing more when none follows.
    void updatePowerNode(PointNode* point);
    /// Fades the gauge in; the piece may move.
    void showPowerNode();
    /// Hides the gauge; the piece may not move.
    void hidePowerNode();

    // --- Touch, charge and jump (jump_control.cpp) ------------------------------------------

    /// Whether a press would be taken now: only in the state the player can see, the piece
    /// waiting on its point (no failure, no jump, no settle, no level change), risen out of its
    /// ring, and the gauge beside it shown.
    [[nodiscard]] bool takesPresses() const;
    /// Taken only while `takesPresses`; the charge starts again from 0. The point is not used:
    /// the whole play band charges.
    bool touchBegan(const engine::Vec2& point);
    /// Nothing.
    void touchMove(const engine::Vec2& point);
    /// The press ends. A jump is launched only while a charge is held, the run is not over and
    /// the piece may move: toward the next point, or through a hidden turning point toward the
    /// one after it; at the end of the path nothing moves. The charge goes back to 0.
    void touchEnd(const engine::Vec2& point);
    /// The press is dropped without a jump (a cancelled touch, the window losing its focus):
    /// the charge goes back to 0 and the piece waits again.
    void touchCancel();
    /// While charging, one step of the charge; the gauge shows it.
    void updatePushTime(float dt);
    /// The jump a release with `charge` would launch now (straight, or through a hidden turn),
    /// or none (no piece, no next point, the piece may not move). The landing guide reads it.
    [[nodiscard]] std::optional<JumpPlan> planJump(float charge) const;
    /// The landing guide (only with the assist on): while charging, a faint diamond where the
    /// piece would come to rest with the charge held; hidden at the release, a cancel, a
    /// failure. None until the first charge.
    void updateLandingGuide();
    void hideLandingGuide();
    [[nodiscard]] engine::DrawNode* getLandingGuide() const { return landingGuide_; }
    /// The assists the run plays with (read from the services at `initialize`).
    [[nodiscard]] const AssistSettings& getAssists() const { return assists_; }
    /// The straight jump toward target with the charge given (its length and its duration).
    void movePlayer(PointNode* target, float charge);
    /// The corner jump through the hidden point toward target.
    void movePlayerConer(PointNode* hidden, PointNode* target, float charge);

    [[nodiscard]] JumpPhase getJumpPhase() const { return phase_; }
    [[nodiscard]] const Charge& getCharge() const { return charge_; }
    /// A failure ended the attempt (until the respawn is done) or the run is being left.
    [[nodiscard]] bool isRunOver() const {
        return phase_ == JumpPhase::FAILED || phase_ == JumpPhase::LEFT;
    }
    /// The landing test's last result: 0 a miss, 1 a success, 2 a perfect landing; 0 during a
    /// flight.
    [[nodiscard]] std::int32_t getMoveResult() const { return moveResult; }

    // --- Landing (jump_landing.cpp) ---------------------------------------------------------

    /// The end of a jump: a miss fails; a landing scores a level entry (the level behind goes,
    /// "UPDATE_LEVEL" is posted), starts a dead line after a level's first jump, and settles
    /// the piece on the point it came to rest in (carried there on a moving point): the point
    /// after its own, or one further along, the points flown over passed; resting in a point
    /// behind it is a miss.
    void movePlayerDone();
    /// 2 when a point's perfect area holds the whole piece, 1 its success area, 0 none (the
    /// piece's own point, hidden points and points neither shown nor on the path are skipped).
    [[nodiscard]] std::int32_t isPlayerContainPoint();
    /// The first such point whose success area holds the piece, or none.
    [[nodiscard]] PointNode* getPlayerContainPoint();
    /// The landing test (`isPlayerContainPoint`), with the point that gave it (none for 0).
    std::int32_t findLanding(PointNode*& landed);
    /// The verdict on a jump that has ended (moveResult set): a miss, which has failed already
    /// (noted, `gameOver`); a landing with no point after the piece's own (the path's end);
    /// or the point reached.
    struct Landing {
        enum Verdict { MISSED, PATH_END, REACHED } verdict;
        engine::RefPtr<PointNode> reached;
    };
    Landing judgeLanding();
    /// Where a landing in `landed` takes the piece: the point after its own (through a hidden
    /// turn), or `landed` itself when it lies further along the path; none for a point behind
    /// (a miss) or without a point after the piece's own.
    [[nodiscard]] PointNode* getReachedPoint(PointNode* landed) const;
    /// A landing beyond the next point: the point the piece stood on and every point it flew
    /// over are greyed as passed (the one just before `reached` is left to the settle); returns
    /// how many points other than hidden turns it flew over (0 for a landing on the next one).
    std::int32_t passPointsBefore(PointNode* reached);
    /// A passed point greyed, with its path marker and the line that starts at it.
    void greyPassedPoint(PointNode* point);
    /// The piece is carried onto the point in `duration` s, then `syncPlayerPosDone`.
    void syncPlayerPos(float duration, PointNode* point);
    /// The piece stands on the point: `syncPlayerState`, and the wait for the next press.
    void syncPlayerPosDone(PointNode* point);
    /// The path behind greyed (unless respawning), the gauge beside the piece and the count on
    /// the next point started (both unless a level change is under way: its reveal does it).
    void syncPlayerState(PointNode* point, bool respawning);
    /// The point after `point`, or the one after it when that one is a hidden turning point.
    [[nodiscard]] PointNode* getTargetPointNode(const PointNode* point) const;
    /// Every obstacle guarding the point gets `resetNodeAction` / `disableNode`.
    void enableObstacles(const PointNode* point);
    void disableObstacles(const PointNode* point);
    void increaseScore(GOALTYPE goal);
    /// "LEVELUP_DONE": the entered level is revealed; nothing outside a level change.
    void levelUpDone();

    // --- Failure and respawn (run_failure.cpp) ----------------------------------------------

    /// The level's dead line starts when the jump from its start point lands in it.
    void activeDeadLine(bool fromStart, const PointNode* to);
    /// The running dead line folds away; a second later it is back at the bottom of its band.
    void inactiveDeadLine();
    /// The dead-count obstacle guarding the next point, or none.
    [[nodiscard]] ObstacleBase* getNextDeadCountNode() const;
    /// Starts the count guarding the next point, if any.
    void startNextDeadCount();
    /// Contact between the piece and a shown, armed obstacle this frame; the obstacle stops.
    bool isCollideObstacle();
    /// The failure: the attempt ends (the piece stops where it is, dead; the charge and the
    /// gauge go; the dead line folds; the next count stops), "DEAD_LEVEL" is posted with its
    /// sound, and in basic mode the piece respawns. A second failure, or one while the run is
    /// left, does nothing. May be called from an obstacle's own call-back.
    void gameOver(bool hit) override;
    /// The colour-blind cues assist.
    [[nodiscard]] bool wantsColourCues() const override { return assists_.colourCues; }
    /// Basic mode: the piece vanishes, shows again on the level's start 1 s later and may jump
    /// 0.8 s after that; the level is put back as it was and the view follows. Nothing without
    /// a piece or a start point (the run stays failed).
    void respawnPlayer(bool unused);
    void respawnPlayerDone(PointNode* point);
    /// Infinite mode, after a rewarded video: the same respawn on the point the piece stood
    /// on. Nothing without a piece or a current point, outside infinite mode, or unless the
    /// attempt has failed.
    void continuePlay();
    /// Points of the level (and the next start) from `from` on are shown again, slide again,
    /// get their guards back, with their markers and lines.
    void resetPointNodes(std::int32_t levelValue, const PointNode* from);
    /// The piece appears at the position.
    void showPlayer(const engine::Vec2& position);

    // --- One frame (frame_update.cpp) -------------------------------------------------------

    /// Once a frame from the play screen, in this order: the charge, the target's fills, the
    /// points, the obstacles (riding on moving discs), the guards of the point being reached
    /// (switched off), the collision (a failure), then the debug overlay when it is on. Makes
    /// no heap allocation in steady play.
    void updateTick(float dt);
    /// The target's success and perfect fills follow the piece.
    void updateContainDraw(float dt);
    void updatePointNodes(float dt);
    void updateObstacles(float dt);
    /// Builds, redraws or removes the debug overlay as `isDebugShapesOn` says.
    void updateDebugShapes();

    // --- The first-play hint (first_play_hint.cpp) -------------------------------------------

    /// Until the mode's first landing (a stored setting), the hint stands beside the piece
    /// whenever it waits for a press, and goes at the press. Called once a frame.
    void updateHint();
    /// The hint goes (at a press, a failure, the leave); nothing when it is not shown.
    void removeHint();
    /// The first landing of the mode: the hint is done for good.
    void finishHint();
    [[nodiscard]] HintNode* getHintNode() const { return hintNode_; }

    // --- Why an attempt failed (failure_feedback.cpp) ----------------------------------------

    /// The obstacle the piece touched: what of it killed, and where.
    void noteHit(ObstacleBase* obstacle);
    /// A jump that came to rest outside its target: short of it or beyond it (by the charge it
    /// had against the charge the target needed).
    void noteMiss();
    /// At the failure: the mark of what was noted (for nothing noted, the count that ran out),
    /// reported as "feedback hit KIND" or "feedback miss short|long"; it stays until the piece
    /// comes back.
    void showFailureMark();
    void removeFailureMark();
    [[nodiscard]] FailureMarkNode* getFailureMark() const { return failureMark_; }

    // --- Leaving the run (run_exit.cpp) -----------------------------------------------------

    /// The piece sinks, the gauge and the road go, every other node shrinks away after 0.5 s;
    /// 1 s after the call "EXIT_PROCESS" is posted. A reveal under way stops where it is, and
    /// from the call on no jump, landing, count, failure or respawn acts.
    void hideAllNodes();
    /// Posts "EXIT_PROCESS".
    void exitGameEvent();
    /// The piece's vanish with its sound.
    void hidePlayer();

    // --- The end of the catalogue (catalogue_end.cpp) --------------------------------------

    /// Whether the point is the goal of the catalogue's last level (never in infinite mode).
    [[nodiscard]] bool isCatalogueEnd(const PointNode* point) const;
    /// Once a field: the piece settled on the catalogue's last goal posts "SHOW_ALLCLEAR"
    /// (no level-up, no point, the progress stays) and the gauge goes. The scene may act
    /// inside the post.
    void checkAllClear(const PointNode* point);

    // --- Infinite run (infinite_run.cpp) ----------------------------------------------------

    /// The first ten points of a run (the start with the piece on it), their obstacles and
    /// lines, all hidden; generatedCount ends at 10. Every draw comes from the path's source
    /// in its fixed order. The play screen reveals them with `updateLevelNodes`(1).
    void updateInfinite();
    /// One more point at the far end with its obstacle and line, shown at once (a moving point
    /// starts to slide). With 16 points on the field the oldest goes with the line leaving it
    /// and every obstacle below the new oldest point's row (all far below the screen), so the
    /// field never holds more than 15 points, 14 lines and 16 obstacles. Without points it
    /// builds a run's first ten instead.
    void updateRandomNewNode();
    /// The end of a jump in an infinite run: a miss fails the run; a landing scores one point,
    /// plays the success sound, settles the piece on the point it came to rest in (a moving
    /// one first glides home, the piece with it) and adds a point at the far end. A landing
    /// further along than the next point scores and adds one more for each point flown over;
    /// resting in a point behind is a miss. Nothing once the run is over.
    void randomMoveDone();
    /// Index of the next point to generate (0 for a run's start point); dropping points does
    /// not lower it.
    [[nodiscard]] std::int32_t getGeneratedCount() const { return generatedCount; }
    /// A run starts again (infinite mode after a failure, basic mode from the all-clear): the
    /// piece vanishes, every point, line and obstacle shrinks away after 0.5 s, and 1 s after
    /// the call the host replaces the field (`restartInfinite`). A second call while one runs
    /// does nothing.
    void restartPlay();
    void respawnInfinite();
    void restartInfinite();
    [[nodiscard]] bool isRestarting() const { return restarting_; }
    /// The slot rules of the endless path and their random source (the engine's shared
    /// generator unless a test gives its own before the run is built).
    [[nodiscard]] InfinitePath& getInfinitePath() { return infinitePath_; }

    // --- State ------------------------------------------------------------------------------

    [[nodiscard]] std::int32_t getChapter() const { return chapter; }
    [[nodiscard]] std::int32_t getCurrentLevel() const { return level; }
    [[nodiscard]] bool isGameOver() const { return isRunOver(); }
    [[nodiscard]] bool isTouching() const { return phase_ == JumpPhase::CHARGING; }
    [[nodiscard]] bool isLevelChanging() const { return phase_ == JumpPhase::LEVEL_CHANGING; }
    [[nodiscard]] engine::Node* getActionNode() const { return actionNode; }
    [[nodiscard]] PlayerNode* getPlayerNode() const { return playerNode; }
    [[nodiscard]] const engine::RefVector<PointNode>& getPointNodes() const {
        return lists_.pointNodes;
    }
    [[nodiscard]] const engine::RefVector<LineNode>& getLineNodes() const {
        return lists_.lineNodes;
    }
    [[nodiscard]] const engine::RefVector<ObstacleBase>& getObstacleNodes() const {
        return lists_.obstacleNodes;
    }
    [[nodiscard]] const engine::RefVector<LevelInfoNode>& getInfoNodes() const {
        return lists_.infoNodes;
    }
    [[nodiscard]] GaugeNode* getPowerNode() const { return powerNode; }
    [[nodiscard]] const engine::RefVector<PointNode>& getPathPointNodes() const {
        return lists_.pathPointNodes;
    }
    [[nodiscard]] engine::DrawNode* getPathDrawNode() const { return pathDrawNode; }
    [[nodiscard]] ObstacleDeadline* getActiveDeadLine() const { return deadLineNode; }
    [[nodiscard]] DebugShapesNode* getDebugShapesNode() const { return debugShapes_; }

    GroundNode() = default;

  protected:
    ~GroundNode() override;

    /// The row of the table of kinds that covers the slot type, or none.
    [[nodiscard]] virtual const ObstacleKindRow* findObstacleKind(std::int32_t slotType) const;

    // Run state.
    std::int32_t chapter = 0;
    std::int32_t level = 0;
    SlotGrid grid_;
    std::int32_t moveResult = 0;

    // The field's lists (each node in them is also a child of the field) and its services.
    FieldLists lists_;
    FieldServices* services_ = &FieldServices::ofTheGame();

    // Children the field keeps a plain reference to.
    engine::DrawNode* pathDrawNode = nullptr;
    engine::Node* actionNode = nullptr;
    PlayerNode* playerNode = nullptr;
    GaugeNode* powerNode = nullptr;
    /// The dead line in play (one of obstacleNodes), or none.
    ObstacleDeadline* deadLineNode = nullptr;

    std::int32_t generatedCount = 0;
    InfinitePath infinitePath_;
    bool restarting_ = false;
    bool allCleared_ = false;

    bool infinite_ = false;
    PlayFieldHost* host_ = nullptr;
    DebugShapesNode* debugShapes_ = nullptr;
    HintNode* hintNode_ = nullptr;
    bool hintDone_ = true;
    FailureMarkNode* failureMark_ = nullptr;
    engine::DrawNode* landingGuide_ = nullptr;
    AssistSettings assists_;
    /// A practice respawn on a point inside a dead-line level: its dead line starts again at
    /// the next landing.
    bool rearmDeadLine_ = false;
    /// The charge of the last jump launched.
    float lastCharge_ = 0.f;
    /// What the failure under way was (noted before `gameOver` shows it).
    enum class FailureCause { NONE, HIT, MISS };
    struct Failure {
        FailureCause cause = FailureCause::NONE;
        std::int32_t kind = 0;
        LethalShape shape;
        engine::Vec2 point;
        bool tooShort = false;
        const PointNode* target = nullptr;  ///< compared only
    };
    Failure failure_;

    /// The one place the phase changes.
    void setJumpPhase(JumpPhase phase);
    /// A call-back for the end of a move (a jump, a settle, a step of the respawn): it does
    /// nothing once the attempt it was made in is over (a failure since, or the run left).
    engine::CallFunc* onMoveEnd(std::function<void()> step);
    /// The piece's diamond in the field's coordinates, into one array made once (no
    /// allocation); none without a piece.
    const PointArray* updatePlayerCollision();
    /// The piece vanishes, shows on the point 1 s later and may jump 0.8 s after that; the
    /// points from it on are put back and the view follows. Nothing without a piece or point.
    void respawnOn(PointNode* point);
    /// Runs a planned jump on the piece, then `movePlayerDone`.
    void runJump(const JumpPlan& plan);

  private:
    JumpPhase phase_ = JumpPhase::IDLE;
    Charge charge_;
    /// Counts the attempts: a failure and the leave each end one.
    std::uint32_t attempt_ = 0;
    /// The last level entered whose reveal the banner's end asked for.
    std::int32_t revealedLevel_ = 0;
    /// The point whose guards this move has switched off (compared only; cleared at every
    /// launch, failure and removal of the point).
    const PointNode* guardsOff_ = nullptr;
    engine::RefPtr<PointArray> playerCollision_;

  private:
    /// Builds the next point of the path as the path's rules draw it, with its obstacle;
    /// returns the point made, or none.
    PointNode* createGeneratedPoint();
    /// Takes off the oldest point, the line leaving it and the obstacles below the row of the
    /// point that becomes the oldest.
    void dropOldestPoint();
    /// The previous level's goal gives its slot to the next level's start: obstacles and
    /// lines that ended at it let go of it and the goal goes; the lines that ended there are
    /// returned, to end at the start.
    std::vector<LineNode*> releaseGoal(PointNode* goal);
};
