#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/level/slot_size.h"
#include "game/obstacles/kept_runs.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_spawn.h"

/// Part of the outline of a rhombus around a slot, four pink bars on its sides of which only
/// some are shown (and lethal) at a time: `HALF_DEFAULT` shows two opposite sides and swaps
/// them with the other two every 2 s; `HALF_ROTATE` shows one side at a time for 2 s, the next
/// drawn at random and never the same twice in a row.
///
/// Made by `createObstacleOutlineHalf` for the slot types 42 to 45 (43 and 45 over-size, 44
/// and 45 rotating): anchor (0.5, 0.5), content size one slot, at the slot's centre, auto
/// play on.
class ObstacleOutlineHalf : public ObstacleBase {
  public:
    enum HALFTYPE : std::int32_t {
        HALF_DEFAULT = 0,
        HALF_ROTATE = 1,
    };
    /// The rhombus's size, numbered as the slot codes' size digit.
    using SIZETYPE = SlotSizes::SIZETYPE;
    using enum SlotSizes::SIZETYPE;

    static constexpr float kShowSeconds = 2.f;      ///< s each pattern (or side) is shown
    static constexpr float kThicknessRatio = 0.2f;  ///< of the content height
    static constexpr const char* kPictures[] = {ObstaclePiece::kBarPicture};

    /// None when the node cannot be initialised.
    static ObstacleOutlineHalf* create();

    /// Stores the type, half type and size, computes the rhombus, builds the sides and plays
    /// when auto play is set. Call it after anchor, content size and position are set.
    void initialize(OBSTACLETYPE typeValue, HALFTYPE half, SIZETYPE size);
    /// The rhombus from the content size and the size type (over-size adds a quarter).
    void initBound();

    /// First call: the four sides in the start pattern. Later calls: every side back to the
    /// start pattern, pink. The start pattern: `HALF_DEFAULT` shows sides 0 and 2 (1 and 3
    /// with reverse play); any other half type shows none.
    void createPieceNodes() override;
    /// `HALF_DEFAULT`: `playDefault`; `HALF_ROTATE`: `playRotate` on a side drawn at random
    /// (every side hidden and its showing built first); any other half type: nothing.
    /// Restarts a running play.
    void playNodeAction() override;
    // The base's stopping (every side frozen as it is), reset (back to the start pattern,
    // playing again with auto play), disabling (every side hidden and harmless), tick and
    // contact (the drawn middle line of every active side).

    /// Every side, for ever: shown sides hide after 2 s and come back 2 s later, hidden ones
    /// the other way round.
    void playDefault();
    /// Draws the next side from the shared random generator, again until it differs from
    /// `piece`; shows `piece` at once, hides it 2 s later and goes on with the next. Nothing
    /// for a piece that is not one of the sides (one that was removed). A side's showing is
    /// built the first time it comes and run again after that (`KeptRuns`); a side keeps one
    /// next side, so a second call for a side whose showing runs sends both on with the side
    /// drawn last.
    void playRotate(ObstaclePiece* piece);

    [[nodiscard]] const engine::Rect& getBound() const { return bound; }
    /// Left, bottom, right, top, in the obstacle's coordinates.
    [[nodiscard]] const std::array<engine::Vec2, 4>& getCorners() const { return corners; }
    [[nodiscard]] HALFTYPE getHalfType() const { return halfType; }
    [[nodiscard]] SIZETYPE getSizeType() const { return sizeType; }

    ObstacleOutlineHalf() = default;

  protected:
    ~ObstacleOutlineHalf() override = default;

    /// Sides shown and active as the start pattern says.
    void applyStartPattern();
    [[nodiscard]] bool isShownAtStart(std::int32_t placeIndex) const;

    engine::Rect bound;
    std::array<engine::Vec2, 4> corners{};
    HALFTYPE halfType = HALF_DEFAULT;
    SIZETYPE sizeType = SIZE_S;

  private:
    /// The kept showing of a side: 2 s, then it hides and its next side comes (the last side
    /// left gets a second one, as it comes again while its showing ends). None for a piece
    /// not placed as a side.
    engine::Action* showingOf(ObstaclePiece* piece);

    KeptRuns keptRuns_;  // each side's showings
    /// By place: the side drawn to come after that side's showing (only compared: a side
    /// taken away is no longer one of the sides).
    std::array<ObstaclePiece*, 4> nextSides_{};
};

/// The half outline of a slot code (42 to 45): see `ObstacleFactory`; the half type is the
/// row's variant. The size digit gives the size as the shape kinds read it
/// (`LevelData::getShapeSize`).
ObstacleBase* createObstacleOutlineHalf(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);
