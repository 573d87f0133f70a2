#pragma once

#include <cstdint>

#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/math.h"
#include "game/obstacles/kept_runs.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_spawn.h"

/// A number written on a slot that, once started, counts down once a second; when it reaches
/// 0 it ends the attempt itself (through the play field, `ObstacleHost::gameOver(false)`).
/// It is never touched: it is made with collision off and has no pieces.
///
/// A count of n shows n − 1 as soon as it starts and reaches 0 after n − 1 further steps;
/// each value v stays 1 s, or 1.3 s when v is below 6 (a 0.3 s pink flash first). A count of 0
/// (or less) shows 0 and ends at once; no value below 0 is ever shown.
///
/// Made by `createObstacleDeadcount` for the slot types 60 to 63 (counts 10, 5, 7, 0):
/// anchor (0.5, 0.5), content size one slot, at the slot's centre, turned and skewed by −30°.
class ObstacleDeadcount : public ObstacleBase {
  public:
    /// A count not yet running: grey, yet readable on the dark tile under it (4 : 1).
    static constexpr engine::Color3B kRestColor{150, 150, 150};
    static constexpr engine::Color3B kRunColor{0, 255, 222};
    /// Width of the running count's frame (colour-blind cues), in points.
    static constexpr float kRunningCueWidth = 4.f;
    static constexpr engine::Color3B kWarnColor{248, 98, 169};
    static constexpr float kStepSeconds = 1.f;     ///< s between two values
    static constexpr float kFlashSeconds = 0.3f;   ///< s of the warning flash
    static constexpr float kFlashScale = 1.2f;     ///< size the flash starts at
    static constexpr std::int32_t kWarnBelow = 6;  ///< values below it flash first
    static constexpr float kLineSpacing = 9.f;
    static constexpr float kAngle = -30.f;  ///< degrees, rotation and horizontal skew

    /// None when the node cannot be initialised.
    static ObstacleDeadcount* create();

    /// Stores the type and the count (a negative count counts as 0), and writes it, dark, at
    /// rest. Call it after anchor, content size and position are set.
    void initialize(OBSTACLETYPE typeValue, std::int32_t count);
    /// First call: the label with the starting count. Later calls: the current count, size 1,
    /// dark, shown.
    void createCountNode();
    /// Takes the label off with clean-up.
    void removeCountNode();
    /// One step down: shows the new value (never below 0), flashes below 6, and goes on a
    /// second later while above 0; at 0 it stops and ends the attempt (`countDone`). Its steps
    /// are built the first time and run again after that (`KeptRuns`).
    void updateCount();
    /// Ends the attempt through the play field, when it has one.
    void countDone();

    /// From the start: shows count − 1 at once, in cyan, and counts on.
    void playNodeAction() override;
    /// Freezes the count as it stands.
    void stopNodeAction() override;
    /// Back at rest with the starting count, dark.
    void resetNodeAction() override;
    /// Stops and hides the count.
    void disableNode() override;

    [[nodiscard]] std::int32_t getStartCount() const { return startCount; }
    [[nodiscard]] std::int32_t getCurCount() const { return curCount; }
    [[nodiscard]] engine::Label* getCountNode() const { return countNode; }
    /// Colour-blind cues: a frame around the count while it counts down (none at rest).
    [[nodiscard]] engine::DrawNode* getRunningCue() const { return runningCue_; }

    ObstacleDeadcount() = default;

  protected:
    ~ObstacleDeadcount() override;

    std::int32_t startCount = 0;
    std::int32_t curCount = 0;
    engine::Label* countNode = nullptr;  // child, not owned

  private:
    void showRunningCue(bool on);
    engine::DrawNode* runningCue_ = nullptr;
    KeptRuns keptRuns_;  // the label's steps, of a kind for each of: flash, next step
};

/// The count-down of a slot code (60 to 63): see `ObstacleFactory`; the count is the row's
/// variant (collision off, no auto play in the game's rows).
ObstacleBase* createObstacleDeadcount(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);
