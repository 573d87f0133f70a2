#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/level/slot_size.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_spawn.h"

/// The outline of a rhombus around a slot, as four pink bars lying on its sides, that blinks
/// as a whole: all four shown (and lethal) for 2 s, hidden (and harmless) for 2 s, for ever.
/// A piece of the player crossing a shown side is touched.
///
/// Made by `createObstacleOutline` for the slot types 40 and 41 (41 over-size): anchor
/// (0.5, 0.5), content size one slot, at the slot's centre, auto play on.
class ObstacleOutline : public ObstacleBase {
  public:
    /// The rhombus's size, numbered as the slot codes' size digit.
    using SIZETYPE = SlotSizes::SIZETYPE;
    using enum SlotSizes::SIZETYPE;

    static constexpr float kBlinkSeconds = 2.f;     ///< s shown, then s hidden
    static constexpr float kThicknessRatio = 0.2f;  ///< of the content height
    static constexpr const char* kPictures[] = {ObstaclePiece::kBarPicture};

    /// None when the node cannot be initialised.
    static ObstacleOutline* create();

    /// Stores the type and size, computes the rhombus, builds the sides and plays when auto
    /// play is set. Call it after anchor, content size and position are set.
    void initialize(OBSTACLETYPE typeValue, SIZETYPE size);
    /// The rhombus from the content size and the size type (over-size adds a quarter).
    void initBound();

    /// First call: the four sides, shown and active. Later calls: every side back to shown,
    /// active and pink.
    void createPieceNodes() override;
    /// Every side blinks, for ever: 2 s on, 2 s off.
    void playNodeAction() override;
    // The base's stopping (every side frozen as it is), reset, disabling (every side hidden and
    // harmless), tick and contact (the drawn middle line of every active side).

    [[nodiscard]] const engine::Rect& getBound() const { return bound; }
    /// Left, bottom, right, top, in the obstacle's coordinates.
    [[nodiscard]] const std::array<engine::Vec2, 4>& getCorners() const { return corners; }
    [[nodiscard]] SIZETYPE getSizeType() const { return sizeType; }

    ObstacleOutline() = default;

  protected:
    ~ObstacleOutline() override = default;

    engine::Rect bound;
    std::array<engine::Vec2, 4> corners{};
    SIZETYPE sizeType = SIZE_S;
};

/// The outline of a slot code (40, 41): see `ObstacleFactory`. The size digit gives the size
/// as the shape kinds read it (`LevelData::getShapeSize`).
ObstacleBase* createObstacleOutline(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);
