#pragma once

#include <cstdint>

#include "engine/core/draw_node.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"

/// One bar or spike of an obstacle: a picture and a collision segment along its horizontal
/// middle line. Only active pieces are dangerous.
///
/// The obstacle creates it, sets anchor, content size and position, then calls `initialize`.
class ObstaclePiece : public engine::Node {
  public:
    enum PIECETYPE : std::int32_t {
        PIECE_BAR = 0,    ///< a bar drawn from "line_base.png", tinted
        PIECE_SPIKE = 1,  ///< the "obstacle_spike.png" picture, untinted
    };

    enum COLORTYPE : std::int32_t {
        COLOR_NONE = 0,
        COLOR_GRAY = 1,   ///< inactive, harmless
        COLOR_CYAN = 2,   ///< active
        COLOR_PINK = 3,   ///< active
        COLOR_GREEN = 4,  ///< active
    };

    static constexpr const char* kBarPicture = "line_base.png";
    static constexpr const char* kSpikePicture = "obstacle_spike.png";

    /// None when the node cannot be initialised.
    static ObstaclePiece* create();
    bool init() override;

    virtual std::int32_t getIndex() const { return index; }
    virtual void setIndex(std::int32_t value) { index = value; }
    virtual std::int32_t getPlaceIndex() const { return placeIndex; }
    virtual void setPlaceIndex(std::int32_t value) { placeIndex = value; }

    /// Stores the first four, computes the collision segment and builds the picture. Call it
    /// after anchor, content size and position are set.
    void initialize(std::int32_t indexValue, PIECETYPE type, COLORTYPE color, bool shift,
                    bool stretch);
    /// The picture for the piece's type, fitted to the content size; a stretched bar overhangs
    /// by half its thickness at each end.
    void createBaseNode(bool stretch);
    void removeBaseNode();

    /// The colour of a colour type; white for any value outside 1 to 4.
    [[nodiscard]] static engine::Color3B getTypeColor(COLORTYPE color);
    [[nodiscard]] engine::Color3B getTypeColor() const { return getTypeColor(colorType); }

    /// Stops the picture's actions, then tints it to `color` over `duration` (at once for 0).
    /// The piece's own colour type stays as it was.
    void updateColor(float duration, const engine::Color3B& color);
    void updateColor(float duration, COLORTYPE color);
    void updateOpacity(std::uint8_t opacity);
    void stopUpdateColor();

    /// Colour-blind cues: dark diagonal stripes across a lethal piece, so that it differs from
    /// a harmless one in pattern and not only in hue. Shown while `on`; made on first use.
    void setLethalCue(bool on);
    [[nodiscard]] engine::DrawNode* getLethalCue() const { return cueNode; }
    /// The stripes' spacing along the piece, in piece thicknesses, their colour and width.
    static constexpr float kCueSpacing = 1.5f;
    static constexpr engine::Color4F kCueColor{0.f, 0.f, 0.f, 0.75f};

    void setActive(bool value) { active = value; }
    [[nodiscard]] bool isActive() const { return active; }

    /// Recomputes the collision segment from the content size and the horizontal scale; with
    /// the shift it moves right by 40 % of the piece's bounding-box width.
    void updateCollidePoint();

    [[nodiscard]] bool getShiftCollide() const { return shiftCollide; }
    [[nodiscard]] PIECETYPE getPieceType() const { return pieceType; }
    [[nodiscard]] COLORTYPE getColorType() const { return colorType; }
    [[nodiscard]] const engine::Vec2& getCollideStart() const { return collideStart; }
    [[nodiscard]] const engine::Vec2& getCollideEnd() const { return collideEnd; }
    [[nodiscard]] engine::Sprite* getBaseNode() const { return baseNode; }

    ObstaclePiece() = default;

  protected:
    ~ObstaclePiece() override;

    std::int32_t index = 0;
    std::int32_t placeIndex = 0;
    bool active = false;
    bool shiftCollide = false;
    PIECETYPE pieceType = PIECE_BAR;
    COLORTYPE colorType = COLOR_NONE;
    engine::Vec2 collideStart;
    engine::Vec2 collideEnd;
    engine::Sprite* baseNode = nullptr;
    engine::DrawNode* cueNode = nullptr;
};
