/*
 * Draws one bar or spike of an obstacle and works out the line used for its collisions. The
 * picture is a child sprite scaled to the piece's content size, so size is set on the piece and
 * colour on the sprite. An optional striped overlay is built on first use and then only shown or
 * hidden. Colour and opacity calls do nothing to a sprite or overlay that does not exist.
 */
#include "game/obstacles/obstacle_piece.h"

#include <algorithm>

#include "engine/core/actions_basic.h"
#include "engine/core/ref.h"

using engine::Color3B;
using engine::Vec2;

ObstaclePiece* ObstaclePiece::create() { return engine::makeAutoreleased<ObstaclePiece>(); }

bool ObstaclePiece::init() { return engine::Node::init(); }

ObstaclePiece::~ObstaclePiece() {
    engine::removeAndForget(cueNode);
    removeBaseNode();
}

void ObstaclePiece::setLethalCue(bool on) {
    if (!on) {
        // The stripes are kept, so switching the cue on again needs no new drawing.
        if (cueNode) cueNode->setVisible(false);
        return;
    }
    if (!cueNode) {
        const engine::Size size = getContentSize();
        const float thick = std::min(size.width, size.height);
        const float length = std::max(size.width, size.height);
        // A zero thickness would give a zero step, and the loop below would never end.
        if (!(thick > 0.f)) return;
        cueNode = engine::DrawNode::create();
        if (!cueNode) return;
        const bool across = size.width >= size.height;
        // Slanted stripes over the whole piece, a thickness apart and a third of one wide.
        const float step = thick * kCueSpacing;
        for (float along = step * 0.5f; along < length; along += step) {
            const engine::Vec2 a = across ? engine::Vec2(along, 0.f) : engine::Vec2(0.f, along);
            // The far end leans 0.6 of a thickness along the piece, cut off at its end. On a 100 ×
            // 10 piece a stripe from (50, 0) goes to (56, 10), and one from (97, 0) stops at (100,
            // 10) instead of 103.
            const engine::Vec2 b =
                across ? engine::Vec2(std::min(along + thick * 0.6f, length), size.height)
                       : engine::Vec2(size.width, std::min(along + thick * 0.6f, length));
            cueNode->drawSegment(a, b, thick / 6.f, kCueColor);
        }
        addChild(cueNode, 1);
    }
    // Catches up with an opacity that was set before the stripes existed.
    if (baseNode) cueNode->setOpacity(baseNode->getOpacity());
    cueNode->setVisible(true);
}

void ObstaclePiece::initialize(std::int32_t indexValue, PIECETYPE type, COLORTYPE color, bool shift,
                               bool stretch) {
    index = indexValue;
    pieceType = type;
    colorType = color;
    shiftCollide = shift;
    // This and the next call read the fields stored above and the content size, so the size must
    // be set before `initialize`.
    updateCollidePoint();
    createBaseNode(stretch);
}

void ObstaclePiece::createBaseNode(bool stretch) {
    // A second call replaces the picture instead of stacking another one.
    removeBaseNode();
    const engine::Size size = getContentSize();

    if (pieceType == PIECE_SPIKE) {
        baseNode = engine::Sprite::create(kSpikePicture);
        if (!baseNode) return;
        const engine::Size picture = baseNode->getContentSize();
        baseNode->setAnchorPoint(Vec2(0.5f, 0.f));
        // One factor for both axes keeps the picture's proportions, so the content height plays no
        // part: a piece 40 wide with an 80 × 100 picture scales by 0.5 and its spike stands 50
        // high.
        if (picture.width > 0.f) baseNode->setScale(size.width / picture.width);
        baseNode->setPosition(Vec2(size.width * 0.5f, 0.f));
        addChild(baseNode);
        return;
    }

    baseNode = engine::Sprite::create(kBarPicture);
    if (!baseNode) return;
    const engine::Size picture = baseNode->getContentSize();
    baseNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (picture.width > 0.f) {
        // The sprite is centred, so stretching adds half the height at each end: a 100 × 10 piece
        // gets a bar 110 long, from -5 to 105.
        const float length = stretch ? size.width + size.height : size.width;
        baseNode->setScaleX(length / picture.width);
    }
    if (picture.height > 0.f) baseNode->setScaleY(size.height / picture.height);
    baseNode->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    baseNode->setColor(getTypeColor());
    addChild(baseNode);
}

void ObstaclePiece::removeBaseNode() {
    if (!baseNode) return;
    baseNode->removeFromParentAndCleanup(true);
    baseNode = nullptr;
}

Color3B ObstaclePiece::getTypeColor(COLORTYPE color) {
    switch (color) {
        case COLOR_GRAY:
            return {50, 50, 50};
        case COLOR_CYAN:
            return {0, 255, 222};
        case COLOR_PINK:
            return {248, 98, 169};
        case COLOR_GREEN:
            return {0, 255, 186};
        case COLOR_NONE:
        default:
            return {255, 255, 255};
    }
}

void ObstaclePiece::updateColor(float duration, const Color3B& color) {
    if (!baseNode) return;
    // A tint still running would overwrite the new colour on its next step.
    baseNode->stopAllActions();
    if (duration != 0.f) {
        if (engine::TintTo* tint = engine::TintTo::create(duration, color))
            baseNode->runAction(tint);
    } else {
        baseNode->setColor(color);
    }
}

void ObstaclePiece::updateColor(float duration, COLORTYPE color) {
    updateColor(duration, getTypeColor(color));
}

void ObstaclePiece::updateOpacity(std::uint8_t opacity) {
    if (baseNode) baseNode->setOpacity(opacity);
    if (cueNode) cueNode->setOpacity(opacity);
}

void ObstaclePiece::stopUpdateColor() {
    // The picture keeps whatever colour the tint had reached.
    if (baseNode) baseNode->stopAllActions();
}

void ObstaclePiece::updateCollidePoint() {
    const engine::Size size = getContentSize();
    // For an unscaled, unturned 100 × 10 piece the line runs from (0, 5) to (100, 5), or with the
    // shift from (40, 5) to (140, 5). The points are computed once per call and do not follow
    // later changes of size or scale.
    const float shift = shiftCollide ? 0.4f * getBoundingBox().size.width : 0.f;
    collideStart = Vec2(shift, size.height * 0.5f);
    collideEnd = Vec2(size.width * getScaleX() + shift, size.height * 0.5f);
}
