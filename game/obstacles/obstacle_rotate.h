#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/level/level_data.h"
#include "game/level/slot_size.h"
#include "game/obstacles/kept_runs.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_piece.h"
#include "game/obstacles/obstacle_spawn.h"

/// Bars running around a rhombus laid about a slot. Each of the four sides has its bar: it
/// grows out of its corner, slides along the side and shrinks into the next corner, while the
/// next side's bar has already set out from there, always left, bottom, right, top
/// (anticlockwise on screen). One bar circulates (single) or two on opposite sides (twin);
/// a running bar kills.
///
/// Order: the owner sets the flags (over size first), anchor, content size (one slot) and
/// position, then calls `initialize`, which lays out the rhombus and the resting bars and plays
/// when auto play is set. The obstacle must be on the running scene for the bars to run. Each
/// run starts the next from inside its own timed action, which the engine allows.
class ObstacleRotate : public ObstacleBase {
  public:
    /// The rhombus corners; each side runs from a corner to `getTargetAnchor` of it.
    enum ANCHORTYPE : std::int32_t {
        ANCHOR_LEFT = 0,
        ANCHOR_RIGHT = 1,
        ANCHOR_TOP = 2,
        ANCHOR_BOTTOM = 3,
    };

    enum ROTATETYPE : std::int32_t {
        ROTATE_SINGLE = 0,
        ROTATE_TWIN = 1,
    };

    /// Numbered as the slot codes' sizes.
    using SIZETYPE = SlotSizes::SIZETYPE;
    using enum SlotSizes::SIZETYPE;

    static constexpr float kBarThickness = 0.2f;  ///< of the bar's length (the content height)
    /// How far a bar starts before its corner and ends past the next, as a fraction of the side.
    static constexpr float kCornerOverhang = 0.02175f;
    static constexpr float kGrowDuration = 0.5f;    ///< seconds
    static constexpr float kSlideDuration = 1.f;    ///< seconds
    static constexpr float kShrinkDuration = 0.5f;  ///< seconds
    static constexpr const char* kPictures[] = {ObstaclePiece::kBarPicture};

    /// None when the node cannot be initialised.
    static ObstacleRotate* create();

    /// How far along its side (fraction of the side) a bar slides before the next one starts.
    static constexpr float getSlideFactor(SIZETYPE size) {
        switch (size) {
            case SIZE_S:
                return 0.45f;
            case SIZE_L:
                return 0.7f;
            case SIZE_ML:
                return 0.675f;
            default:
                return 0.65f;
        }
    }
    /// The corner after `corner` going round: left → bottom → right → top → left.
    static ANCHORTYPE getTargetAnchor(ANCHORTYPE corner);

    /// Stores the three, lays out the rhombus and the bars, then plays when auto play is set.
    void initialize(OBSTACLETYPE obstacleType, ROTATETYPE rotate, SIZETYPE size);
    /// The rhombus's box, centred on the content, and its four corners: the content size
    /// times the shape factor of the size (`getOutlineFactor`, over size included).
    void initBound();
    /// Builds the four resting bars (one per side, at its start corner, inactive, of no
    /// length), or puts the existing ones back so and cyan.
    void createPieceNodes() override;

    /// Starts the run of the side that begins at `corner`: the bar grows, slides, starts the
    /// next side, then shrinks into the next corner and goes. A bar's run is built the first
    /// time and run again after that (`KeptRuns`).
    void processPieceMove(ANCHORTYPE corner);
    /// Single: one run from a corner drawn from the shared generator; twin: two opposite runs,
    /// the pair drawn likewise.
    void playNodeAction() override;
    void playSingle();
    void playTwin();
    // The base's stopping (every bar, and so the chain of runs), disabling (every bar hidden
    // and harmless), reset, tick and contact (the drawn middle line of each running bar).

    [[nodiscard]] const engine::Rect& getBound() const { return bound; }
    [[nodiscard]] engine::Vec2 getAnchor(ANCHORTYPE corner) const;
    [[nodiscard]] ROTATETYPE getRotateType() const { return rotateType; }
    [[nodiscard]] SIZETYPE getSizeType() const { return sizeType; }

    ObstacleRotate() = default;

  protected:
    /// Takes the bars off (their actions stop with them).
    ~ObstacleRotate() override;

  private:
    /// The piece's start corner by its index: 0 left, 1 bottom, 2 right, 3 top.
    static ANCHORTYPE getStartAnchor(std::int32_t index);

    engine::Rect bound;
    std::array<engine::Vec2, 4> anchors{};
    ROTATETYPE rotateType = ROTATE_SINGLE;
    SIZETYPE sizeType = SIZE_S;
    KeptRuns keptRuns_;  // each bar's run
};

/// Makes the rhombus of a rotating slot (30 to 33): the rotate type the row's variant, the
/// size from the size digit as shape obstacles read it, the row's flags (over size for 31 and
/// 33).
ObstacleBase* createObstacleRotate(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);
