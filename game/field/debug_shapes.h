#pragma once

#include "engine/core/draw_node.h"
#include "engine/core/ref.h"
#include "game/common/palette.h"

class ObstacleBase;
class PlayerNode;
class PointNode;

/// Whether play fields draw their debug overlay (for tuning and checking play): off unless
/// the program turns it on (--debug-shapes, F2 in the window). The fields read it every frame,
/// so a change shows at the next one. Main thread only.
[[nodiscard]] bool isDebugShapesOn();
void setDebugShapesOn(bool on);

/// The debug overlay of a play field, drawn in the field's coordinates over everything: every
/// point's success diamond (amber) and perfect diamond (cyan), the piece's collision diamond
/// (green) and what of each visible obstacle kills at this frame (pink: its lethal segments and
/// the outlines of its lethal regions), exactly as the contact rule reads them.
class DebugShapesNode : public engine::DrawNode {
  public:
    static constexpr engine::Color4F kSuccessColor{opaque(kAmber)};
    static constexpr engine::Color4F kPerfectColor{opaque(kCyan)};
    static constexpr engine::Color4F kPieceColor{opaque(kGreen)};
    static constexpr engine::Color4F kLethalColor{opaque(kPink)};
    /// Line width of every shape, in points.
    static constexpr float kLineWidth = 1.5f;

    /// None when the node cannot be initialised.
    static DebugShapesNode* create();
    bool init() override;

    /// Clears the drawing and draws the shapes of this frame; a missing piece draws none.
    void redraw(const engine::RefVector<PointNode>& points, const PlayerNode* player,
                const engine::RefVector<ObstacleBase>& obstacles);

    DebugShapesNode() = default;

  protected:
    ~DebugShapesNode() override = default;

  private:
    void drawLoop(const engine::Vec2 (&corners)[4], const engine::Color4F& color);
};
