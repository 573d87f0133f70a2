#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/common/lattice_direction.h"
#include "game/common/palette.h"
#include "game/obstacles/kept_runs.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_piece.h"
#include "game/obstacles/obstacle_spawn.h"

/// A straight track across a slot on which bars slide, blink, turn upright or light up. Only
/// active (coloured) bars kill; grey ones are harmless. The track runs along the obstacle's
/// content width through its middle; the level assembly turns the whole obstacle by ±30°
/// (rotation and equal horizontal skew) so that it lies along a diagonal of the lattice.
///
/// Order: the owner sets the flags (`updatePrefs`), anchor, content size (one slot) and
/// position, then calls `initialize`, which builds the track and the bars and plays at once
/// when auto play is set. The obstacle must be on the running scene for its bars to move.
/// Every animation step runs from the bars' own timed actions; the steps stop or restart
/// those actions from inside their call-backs, which the engine allows (it keeps the bar and
/// the action alive until the step returns).
class ObstacleLine : public ObstacleBase {
  public:
    enum LINETYPE : std::int32_t {
        TYPE_SINGLE = 0,        ///< one cyan bar sliding end to end
        TYPE_TWIN = 1,          ///< two cyan bars sliding past each other
        TYPE_VERTICAL = 2,      ///< one pink bar over the whole track, blinking
        TYPE_SLICE = 3,         ///< three grey bars that turn upright and turn pink
        TYPE_SLICE_ON = 4,      ///< three green bars that turn upright and turn grey
        TYPE_LIGHT_ORDER = 5,   ///< five lights coming on green one after the other
        TYPE_LIGHT_RANDOM = 6,  ///< five lights, one random light pink at a time
        TYPE_LIGHT_SINGLE = 7,  ///< one cyan light sliding end to end
    };

    /// Horizontal direction in which the path arrives; stored only.
    /// The lattice's own directions, by their names here: left when the previous point lies to
    /// the right of the slot, right when it lies to the left or at the same x.
    using DIRTYPE = ::DIRTYPE;
    static constexpr DIRTYPE DIR_NONE = DIRECTION_NONE;
    static constexpr DIRTYPE DIR_LEFT = DIRECTION_LEFT;
    static constexpr DIRTYPE DIR_RIGHT = DIRECTION_RIGHT;

    /// Degrees the obstacle is turned (rotation and horizontal skew alike), either way.
    static constexpr float kSlantAngle = 30.f;

    static constexpr engine::Color3B kTrackColor = kDarkGrey;
    static constexpr float kTrackThickness = 0.05f;         ///< of the content height
    static constexpr float kBarThickness = 0.2f;            ///< of the content height
    static constexpr float kSlidingBarLength = 0.15f;       ///< of the track length
    static constexpr int kLightCount = 5;                   ///< lights' shares of the track
    static constexpr float kLightScale = 0.96f;             ///< of a light's share of the track
    static constexpr float kSingleMoveDuration = 2.25f;     ///< seconds, one way
    static constexpr float kTwinMoveDuration = 2.75f;       ///< seconds, one way
    static constexpr float kVerticalBlinkDuration = 2.f;    ///< seconds shown, then hidden
    static constexpr float kSliceStagger = 0.1f;            ///< seconds between two bars
    static constexpr float kSliceRestDuration = 2.f;        ///< seconds level, then upright
    static constexpr float kSliceTurnDuration = 0.2f;       ///< seconds
    static constexpr float kSliceTurnAngle = 90.f;          ///< degrees, either way
    static constexpr float kLightOrderStagger = 0.15f;      ///< seconds between two lights
    static constexpr float kLightOrderHoldDuration = 0.5f;  ///< seconds all are on
    static constexpr float kLightOrderRestDuration = 1.5f;  ///< seconds all are off
    static constexpr float kLightRandomDuration = 2.f;      ///< seconds on, then as long off
    static constexpr const char* kPictures[] = {ObstaclePiece::kBarPicture};

    /// What a line type is: every attribute of it in one row (`getLineTypeRow`).
    struct LineTypeRow {
        float trackLength = 7.f;  ///< in d = content height × 0.5 × √3 (kSqrt3)
        bool needsBase = true;    ///< the track is shown
        /// The colour a bar shows when it is switched live (grey when dead).
        ObstaclePiece::COLORTYPE activeColor = ObstaclePiece::COLOR_CYAN;
        /// The bars as made: their colour, whether they are live, how many.
        ObstaclePiece::COLORTYPE startColor = ObstaclePiece::COLOR_CYAN;
        bool startsActive = true;
        int pieceCount = 0;
        /// Lies along the path (the turn is the other way), not across it.
        bool liesAlongPath = false;
        /// Builds the bars, or puts them back (`createPieceNodes`); none: no bars.
        void (ObstacleLine::*layout)() = nullptr;
        /// Plays them (`playNodeAction`); none: nothing plays.
        void (ObstacleLine::*play)() = nullptr;
    };

    /// None when the node cannot be initialised.
    static ObstacleLine* create();

    /// The row of a line type: single, twin, vertical, slice, slice-on, light-order,
    /// light-random, light-single for 0 to 7; any other value: a shown track of 7 with no
    /// bars and no play.
    [[nodiscard]] static const LineTypeRow& getLineTypeRow(std::int32_t lineType);

    /// A single bar plays mirrored (starts at the far end) when the obstacle added just
    /// before it is a single-bar line obstacle too, wherever that one lies; every other line
    /// type never does.
    [[nodiscard]] static bool isReversePlayAfter(std::int32_t lineType,
                                                 const ObstacleBase* previous);

    /// Stores the three, builds the track and the bars, then plays when auto play is set.
    void initialize(OBSTACLETYPE obstacleType, LINETYPE line, DIRTYPE dir);

    /// The track length: the row's, in d.
    [[nodiscard]] float getSizeX() const;
    /// Whether the track is shown: for the sliding kinds (0, 1, 7 and any value outside 0
    /// to 7).
    [[nodiscard]] bool isNeedBase() const;
    /// The grey track along the middle, hidden when `isNeedBase` is false. Replaces an old one.
    void createBaseNode();
    void removeBaseNode();

    /// Builds the bars of the line type (its row's layout), or puts the existing ones back as
    /// they were made: place, colour, active state, unturned, and shown.
    void createPieceNodes() override;
    void createSinglePiece();
    void createTwinPiece();
    void createVerticalPiece();
    void createSlicePiece();
    void createLightPiece();

    /// Starts the line type's animation, its row's play (first stopping what its bars were
    /// doing).
    void playNodeAction() override;
    void playSingle();
    void playTwin();
    void playVertical();
    void playSlice();
    /// One slice bar, for ever: draws the side it turns to (one draw from the shared
    /// generator), then rests level, turns upright and switches, rests, turns back and
    /// switches back.
    void processSlice(ObstaclePiece* piece);
    void playLightOrder();
    /// Lights one light; the last one ends the round half a second later.
    void processLightOrder(ObstaclePiece* piece);
    /// Every light off; a new round begins after a rest.
    void processLightOrderDone();
    /// Draws one light (from the shared generator), lights it for a while, then after as long
    /// dark draws again.
    void playLightRandom();

    /// Stops: the bars keep their place, colour and active state.
    void disableNode() override;

    [[nodiscard]] LINETYPE getLineType() const { return lineType; }
    [[nodiscard]] const LineTypeRow& getRow() const { return getLineTypeRow(lineType); }
    [[nodiscard]] DIRTYPE getDirType() const { return dirType; }
    [[nodiscard]] engine::Sprite* getBaseLine() const { return baseLine; }
    /// The track's box inside the obstacle (its length along x, centred on the content).
    [[nodiscard]] engine::Rect getTrackRect() const;

    ObstacleLine() = default;

  protected:
    /// Takes the bars and the track off (their actions stop with them).
    ~ObstacleLine() override;
    /// A bar switched live takes the row's active colour at once, a dead one grey.
    void onPieceSwitched(ObstaclePiece* piece, bool live, bool visibilityToo) override;

  private:
    /// How one line type lays its bars out along the track.
    struct PieceLayout {
        int count = 0;
        engine::Size size;
        engine::Vec2 anchor;
        float scale = 1.f;
        float firstX = 0.f;  ///< x of bar 0
        float stepX = 0.f;   ///< x of bar i = firstX + i × stepX
        ObstaclePiece::COLORTYPE color = ObstaclePiece::COLOR_GRAY;
        bool active = false;
    };
    /// The row's count, start colour and start state into `layout`, then `placePieces`.
    void layOutAsMade(PieceLayout& layout);
    /// Builds the bars of `layout`, or puts the existing ones back to it.
    void placePieces(const PieceLayout& layout);
    /// A random light's kept round: lit for a while, as long dark, then the next draw.
    engine::Action* lightRandomRunOf(ObstaclePiece* piece);

    /// The kinds of kept runs: the rounds of lights, built once and run again (`KeptRuns`).
    enum RunKind : std::int32_t {
        kLightOrderStartRun = 0,
        kLightOrderHoldRun = 1,
        kLightOrderRestRun = 2,
        kLightRandomRun = 3,
    };

    LINETYPE lineType = TYPE_SINGLE;
    DIRTYPE dirType = DIR_NONE;
    engine::Sprite* baseLine = nullptr;
    KeptRuns keptRuns_;
};

/// Makes the line obstacle of a line slot (20 to 29): its line type the row's variant, facing
/// the point before it (direction left and −30° when that point lies to the right, else
/// right and +30°; the turn is the other way for the types that lie along the path), mirrored
/// by `ObstacleLine::isReversePlayAfter`, the row's flags otherwise.
ObstacleBase* createObstacleLine(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);
