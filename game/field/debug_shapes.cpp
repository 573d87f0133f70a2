/*
 * Draws the outlines of points, piece and obstacles as plain line segments, built anew at each
 * redraw. One flag for the whole program says whether the overlay is wanted; the node does not
 * read it, so its owner has to check it before calling redraw. The nodes handed in are only read,
 * and nothing of them is kept between calls.
 */
#include "game/field/debug_shapes.h"

#include <array>

#include "game/common/point_array.h"
#include "game/field/player_node.h"
#include "game/field/point_node.h"
#include "game/obstacles/lethal_shape.h"
#include "game/obstacles/obstacle_base.h"

using engine::Vec2;

namespace {

bool debugShapesOn = false;

}  // namespace

bool isDebugShapesOn() { return debugShapesOn; }

void setDebugShapesOn(bool on) { debugShapesOn = on; }

DebugShapesNode* DebugShapesNode::create() { return engine::makeAutoreleased<DebugShapesNode>(); }

bool DebugShapesNode::init() {
    if (!engine::DrawNode::init()) return false;
    setLineWidth(kLineWidth);
    return true;
}

void DebugShapesNode::drawLoop(const Vec2 (&corners)[4], const engine::Color4F& color) {
    // The modulo closes the outline: the fourth line runs from corner 3 back to corner 0.
    for (std::size_t i = 0; i < 4; ++i) drawLine(corners[i], corners[(i + 1) % 4], color);
}

void DebugShapesNode::redraw(const engine::RefVector<PointNode>& points, const PlayerNode* player,
                             const engine::RefVector<ObstacleBase>& obstacles) {
    clear();
    for (const PointNode* point : points) {
        // The point keeps its diamonds relative to its bounding box, so adding the box's origin
        // brings them into the field's coordinates.
        const Vec2 origin = point->getBoundingBox().origin;
        const auto& perfect = point->getPerfectCollision();
        const auto& success = point->getSuccessCollision();
        const Vec2 perfectCorners[4] = {perfect[0] + origin, perfect[1] + origin,
                                        perfect[2] + origin, perfect[3] + origin};
        const Vec2 successCorners[4] = {success[0] + origin, success[1] + origin,
                                        success[2] + origin, success[3] + origin};
        drawLoop(successCorners, kSuccessColor);
        drawLoop(perfectCorners, kPerfectColor);
    }
    if (player) {
        // The RefPtr holds the array while its corners are read. They come as left, top, right,
        // bottom, so joining neighbours traces the diamond without crossing lines.
        const engine::RefPtr<PointArray> piece(player->getGlobalCollision());
        const Vec2 corners[4] = {piece->getPointAtIndex(0), piece->getPointAtIndex(1),
                                 piece->getPointAtIndex(2), piece->getPointAtIndex(3)};
        drawLoop(corners, kPieceColor);
    }
    LethalShape shape;
    for (const ObstacleBase* obstacle : obstacles) {
        if (!obstacle->isVisible()) continue;
        obstacle->collectLethalShape(shape);
        for (std::size_t i = 0; i < shape.segmentCount(); ++i)
            drawLine(shape.segment(i).start, shape.segment(i).end, kLethalColor);
        for (std::size_t i = 0; i < shape.regionCount(); ++i) {
            const auto& c = shape.region(i).corners;
            const Vec2 corners[4] = {c[0], c[1], c[2], c[3]};
            drawLoop(corners, kLethalColor);
        }
    }
}
