/*
 * Draws a point of the field and answers whether positions lie inside it. The disc sprite carries
 * the look, and updateCollision derives two diamonds that follow the disc and a third that stays
 * on the slot for edge positions and the tail. Drawing lines trace the two moving diamonds, and
 * the tail marks the track along which movePoint swings the disc. While the disc moves, updateTick
 * has to run so that hit areas and outlines keep up with it. Disc, diamonds and lines must be
 * built in that order, since each step reads the one before.
 */
#include "game/field/point_node.h"

#include <cmath>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/ref.h"
#include "game/common/angles.h"
#include "game/common/geometry.h"

using engine::Vec2;

namespace {

// Vertex order of the diamonds. makeDiamond, kDrawingEdges and the index taken by getGlobalVert
// depend on it.
constexpr int kLeft = 0;
constexpr int kTop = 1;
constexpr int kRight = 2;
constexpr int kBottom = 3;

/// Outline line thickness and tail thickness, as fractions of the content height.
constexpr float kDrawingThickness = 0.175f;
// At a content height of 40 the outlines are 7 thick, and the tail is 5 thick and 120 long.
constexpr float kTailThickness = 0.125f;
/// Tail length in content heights.
constexpr float kTailLength = 3.f;
/// The diamonds reach a little beyond the disc picture.
constexpr float kDiamondMargin = 0.1f;

// The diamond may reach past the content box: scale 1.7 on a 40 by 40 box centred at (20, 20)
// gives a width of 68, with left at (-14, 20) and top at (20, 54).
std::array<Vec2, 4> makeDiamond(float scale, const engine::Size& content, const Vec2& centre) {
    const float w = scale * content.width;
    const float h = scale * content.height;
    return {Vec2(centre.x - w / 2.f, centre.y), Vec2(centre.x, centre.y + h / 2.f),
            Vec2(centre.x + w / 2.f, centre.y), Vec2(centre.x, centre.y - h / 2.f)};
}

const char* pictureOf(PointNode::SIZETYPE size) {
    switch (size) {
        case PointNode::SIZE_S:
            return "pointbase_s.png";
        case PointNode::SIZE_M:
            return "pointbase_m.png";
        case PointNode::SIZE_L:
            return "pointbase_l.png";
        case PointNode::SIZE_ML:
            return "pointbase_ml.png";
        case PointNode::SIZE_XS:
        // An unknown size falls back to the smallest, as in getSizeScale, so picture and scale
        // still match.
        default:
            return "pointbase_xs.png";
    }
}

/// Each outline line: the vertex it starts on, the vertex it runs to, its anchor's y.
struct DrawingEdge {
    int from;
    int to;
    float anchorY;
};
// The lower sides start at the bottom vertex and the upper ones at the side vertices, so the
// outline grows upwards. The anchor's y lays the thickness of the bar on the inner side of its
// edge. showLines and hideLines rely on the lower sides being the first two rows.
constexpr DrawingEdge kDrawingEdges[4] = {
    {kBottom, kLeft, 1.f},
    {kBottom, kRight, 0.f},
    {kLeft, kTop, 1.f},
    {kRight, kTop, 0.f},
};

DIRTYPE oppositeOf(DIRTYPE dir) {
    switch (dir) {
        case DIRECTION_DOWN_RIGHT:
            return DIRECTION_UP_LEFT;
        case DIRECTION_UP_LEFT:
            return DIRECTION_DOWN_RIGHT;
        case DIRECTION_DOWN_LEFT:
            return DIRECTION_UP_RIGHT;
        case DIRECTION_UP_RIGHT:
            return DIRECTION_DOWN_LEFT;
        default:
            return DIRECTION_NONE;
    }
}

// Compares by enum order, so the four diagonal directions must lie between these two values with
// no other direction among them.
bool isDiagonal(DIRTYPE dir) { return dir >= DIRECTION_DOWN_RIGHT && dir <= DIRECTION_UP_LEFT; }

}  // namespace

PointNode* PointNode::create() { return engine::makeAutoreleased<PointNode>(); }

bool PointNode::init() { return engine::Node::init(); }

PointNode::~PointNode() {
    removeDrawingLines();
    removeTailLine();
    removeWayPoint();
}

// The fields are stored first because createWayPoint reads them. The diamonds are computed after
// the disc is placed and before the outlines, which take their length and position from them. Path
// and hidden points get no outlines even when asked for.
void PointNode::initialize(POINTTYPE type, POINTTYPE sub, SIZETYPE size, DIRTYPE /*dir*/,
                           bool withDrawingLines) {
    pointType = type;
    subType = sub;
    sizeType = size;
    createWayPoint();
    updateCollision();
    if (withDrawingLines && type != POINT_PATH && type != POINT_HIDDEN) createDrawingLines();
}

void PointNode::updateSlot(std::int32_t x, std::int32_t y) {
    slotX = x;
    slotY = y;
}

void PointNode::updateTailLine(DIRTYPE dir) { createTailLine(dir); }

void PointNode::updateTick(float /*dt*/) {
    // Must come before the lines are moved, since they are placed on the vertices computed here.
    updateCollision();
    updateDrawingLine();
}

// --- Building -------------------------------------------------------------------------------

void PointNode::createWayPoint() {
    removeWayPoint();
    const bool path = pointType == POINT_PATH;
    const char* picture = path ? "pointbase_path.png" : pictureOf(sizeType);
    // Path points ignore their size type and are drawn at the scale of SIZE_S.
    const float scale = getSizeScale(path ? SIZE_S : sizeType);

    wayPoint = engine::Sprite::create(picture);
    if (!wayPoint) return;
    wayPoint->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float pictureWidth = wayPoint->getContentSize().width;
    // The disc's width depends on the slot and not on the asset: SIZE_S on a slot 40 wide gives
    // 1.6 × 40 = 64.
    if (pictureWidth > 0.f) wayPoint->setScale(scale * getContentSize().width / pictureWidth);
    wayPoint->setPosition(getContentCenter());
    addChild(wayPoint);

    if (pointType == POINT_HIDDEN) {
        // The sprite is kept although unseen, so the diamonds still take their centre from it.
        wayPoint->setVisible(false);
    } else {
        enablePoint();
    }
}

void PointNode::createDrawingLines() {
    removeDrawingLines();
    const float thickness = getContentSize().height * kDrawingThickness;
    for (int i = 0; i < kDrawingLineCount; ++i) {
        const std::array<Vec2, 4>& diamond = i < 4 ? perfectCollision : successCollision;
        const DrawingEdge& edge = kDrawingEdges[i % 4];
        LineNode* line = LineNode::create();
        if (!line) continue;
        line->setAnchorPoint(Vec2(0.f, edge.anchorY));
        // The four sides of a diamond are equally long, so the distance from left to top serves
        // for every line.
        line->setContentSize({diamond[kLeft].distance(diamond[kTop]), thickness});
        line->setPosition(diamond[edge.from]);
        // The line fits its picture to the content size during this call, so the size must already
        // be set.
        line->initialize(LineNode::LINE_DRAWING);
        // Negated because node rotation runs clockwise while the measured angle runs
        // counterclockwise.
        const float angle = -getAngleDegree(diamond[edge.from], diamond[edge.to]);
        line->setRotation(angle);
        // The skew slants the short ends of the bar, which would otherwise be square to its
        // length.
        line->setSkewX(angle);
        line->setVisible(false);
        addChild(line);
        drawingLines[static_cast<std::size_t>(i)] = line;
    }
}

void PointNode::createTailLine(DIRTYPE dir) {
    removeTailLine();
    const float height = getContentSize().height;
    const float length = kTailLength * height;
    // The start is read from the edge diamond, so updateCollision must have run before.
    tailStart = getLocalEdgePos(dir);
    const float angle = getTailAngle(dir, false);

    tailLine = LineNode::create();
    if (!tailLine) return;
    tailLine->setAnchorPoint(Vec2(0.f, 0.5f));
    tailLine->setContentSize({length, kTailThickness * height});
    tailLine->setPosition(tailStart);
    tailLine->initialize(LineNode::LINE_TAIL);
    // Under the disc.
    addChild(tailLine, (wayPoint ? wayPoint->getLocalZOrder() : 0) - 1);

    // Turns the clockwise node angle back into a counterclockwise one for the cosine and sine. For
    // an angle of -30 and a length of 120 the target lies about (103.9, 60) from the start, at the
    // far end of the tail.
    const double radians = -static_cast<double>(angle) * kPi / kHalfTurnDegrees;
    moveTarget = tailStart + Vec2(static_cast<float>(length * std::cos(radians)),
                                  static_cast<float>(length * std::sin(radians)));
    tailLine->setRotation(angle);
    tailLine->setSkewX(angle);
}

void PointNode::removeWayPoint() { engine::removeAndForget(wayPoint); }

void PointNode::removeTailLine() { engine::removeAndForget(tailLine); }

void PointNode::removeDrawingLines() {
    for (LineNode*& line : drawingLines) engine::removeAndForget(line);
}

LineNode* PointNode::getDrawingLine(int i) const {
    // Null stands both for an index out of range and for a line that could not be made.
    return i >= 0 && i < kDrawingLineCount ? drawingLines[static_cast<std::size_t>(i)] : nullptr;
}

// --- Diamonds and outlines ------------------------------------------------------------------

void PointNode::updateCollision() {
    // Without its picture a point still has its areas, around the slot's centre: a missing
    // asset changes only the look.
    const engine::Size& content = getContentSize();
    const Vec2 disc = wayPoint ? wayPoint->getPosition() : getContentCenter();
    const float scale = getSizeScale() + kDiamondMargin;
    // This area is the same for every size type: 1.6 + 0.1 = 1.7 times the content size. The
    // success area grows with the point, up to 3.7 times for SIZE_L.
    perfectCollision = makeDiamond(getSizeScale(SIZE_S) + kDiamondMargin, content, disc);
    // Centred on the slot instead of the disc, so the start of the tail and the edge positions
    // hold still while the disc swings.
    edgeCollision = makeDiamond(scale, content, getContentCenter());
    successCollision = makeDiamond(scale, content, disc);
}

void PointNode::updateDrawingLine() {
    for (int i = 0; i < kDrawingLineCount; ++i) {
        LineNode* line = drawingLines[static_cast<std::size_t>(i)];
        if (!line) continue;
        const std::array<Vec2, 4>& diamond = i < 4 ? perfectCollision : successCollision;
        // Only the position needs an update: the diamonds shift with the disc, while their size,
        // and so the length and angle of the sides, stays the same.
        line->setPosition(diamond[kDrawingEdges[i % 4].from]);
    }
}

void PointNode::showLines(int first, float delay, float duration) {
    // The two lower sides grow first, the two upper ones after them.
    for (int k = 0; k < 4; ++k) {
        LineNode* line = drawingLines[static_cast<std::size_t>(first + k)];
        if (!line) continue;
        line->setVisible(true);
        // The index k follows the rows of kDrawingEdges, where 0 and 1 are the lower sides.
        line->showLine(k < 2 ? 0.f : delay, duration);
    }
}

void PointNode::hideLines(int first, float delay, float duration) {
    // The upper sides retract first, the lower ones after them.
    for (int k = 0; k < 4; ++k) {
        LineNode* line = drawingLines[static_cast<std::size_t>(first + k)];
        if (!line) continue;
        line->hideLine(k < 2 ? delay : 0.f, duration, false);
    }
}

// Delay and duration are equal, so the upper sides set off just as the lower ones arrive, and the
// outline closes after 0.5 + 0.5 = 1 second.
void PointNode::showPerfectFill() { showLines(0, 0.5f, 0.5f); }

void PointNode::hidePerfectFill() { hideLines(0, 0.25f, 0.25f); }

// Slower than the perfect outline: 0.75 + 0.75 = 1.5 seconds in all.
void PointNode::showSuccessFill() { showLines(4, 0.75f, 0.75f); }

void PointNode::hideSuccessFill() { hideLines(4, 0.5f, 0.5f); }

void PointNode::clearDrawFill() {
    for (LineNode* line : drawingLines) {
        if (!line) continue;
        line->setVisible(false);
        // The immediate form also cancels a slide in progress and leaves the bar slid out, so the
        // next showLines starts from nothing.
        line->hideLine(0.f, 0.f, true);
    }
    perfectDrawn = false;
    successDrawn = false;
}

// --- State ----------------------------------------------------------------------------------

void PointNode::enablePoint() {
    if (wayPoint) {
        wayPoint->setColor(isMovingPoint() ? kMovingColor : kNormalColor);
        wayPoint->setOpacity(255);
    }
    if (tailLine) tailLine->enableLine();
    // Enabling and disabling both wipe the outlines, so neither state inherits a half-drawn one.
    clearDrawFill();
}

void PointNode::disablePoint() {
    if (wayPoint) {
        wayPoint->setColor(kDisabledColor);
        wayPoint->setOpacity(kDisabledOpacity);
    }
    if (tailLine) tailLine->disableLine();
    clearDrawFill();
}

void PointNode::movePoint() {
    // A moving point needs its tail built first, because createTailLine sets the target of the
    // swing.
    if (!isMovingPoint() || !wayPoint) return;
    const Vec2 centre = getContentCenter();
    wayPoint->stopAllActions();
    // Back to the centre first, so a repeated call starts the same swing and does not begin from
    // wherever the disc was.
    wayPoint->setPosition(centre);
    wayPoint->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(kMoveDuration, moveTarget),
                                  engine::MoveTo::create(kMoveDuration, centre)})));
}

void PointNode::stopPoint() {
    // The disc stays where it stopped; restorePoint brings it back.
    if (wayPoint) wayPoint->stopAllActions();
}

float PointNode::restorePoint() {
    if (!wayPoint) return 0.f;
    const Vec2 centre = getContentCenter();
    const float reach = centre.distance(moveTarget);
    // A point without a track has nowhere to come back from.
    const float duration =
        reach > 0.f ? centre.distance(wayPoint->getPosition()) * 3.f / reach : 0.f;
    // The time is proportional to the distance: with a reach of 100, a disc 50 away takes 50 × 3 /
    // 100 = 1.5 seconds, and the full reach takes 3. A running swing is not ended here, so
    // stopPoint belongs before this call. The duration is returned so that the caller can wait for
    // it.
    wayPoint->runAction(engine::MoveTo::create(duration, centre));
    return duration;
}

// --- Queries --------------------------------------------------------------------------------

float PointNode::getSizeScale(SIZETYPE size) {
    switch (size) {
        case SIZE_S:
            return 1.6f;
        case SIZE_M:
            return 2.6f;
        case SIZE_L:
            return 3.6f;
        case SIZE_ML:
            return 3.1f;
        case SIZE_XS:
        default:
            return 1.1f;
    }
}

// The lower left corner of the node in its parent, which is added to local vertices to compare
// them with positions on the field.
Vec2 PointNode::getOrigin() const { return getBoundingBox().origin; }

Vec2 PointNode::getContentCenter() const {
    const engine::Size& content = getContentSize();
    return Vec2(content.width * 0.5f, content.height * 0.5f);
}

bool PointNode::isDiamondContain(const std::array<Vec2, 4>& d, const Vec2& origin, const Vec2& p) {
    // The open interior: a piece resting on the point's centre has its side corners on the
    // horizontal diagonal, and they are inside; only the border is outside. The diamond is
    // moved out to the parent (rather than p into the point), as `getGlobalVert` gives it.
    return isPointInDiamond(p, d[kLeft] + origin, d[kTop] + origin, d[kRight] + origin,
                            d[kBottom] + origin);
}

bool PointNode::isDiamondContainAll(const std::array<Vec2, 4>& diamond, const Vec2& origin,
                                    const PointArray* points) {
    // Fewer than four points never count as contained; points after the fourth are ignored.
    if (!points || points->count() < 4) return false;
    // The diamond is convex, so when the four corners are inside, everything between them is too.
    for (std::size_t i = 0; i < 4; ++i) {
        if (!isDiamondContain(diamond, origin, points->getPointAtIndex(i))) return false;
    }
    return true;
}

bool PointNode::isPerfectContainPoint(const Vec2& p) const {
    return isDiamondContain(perfectCollision, getOrigin(), p);
}

bool PointNode::isSuccessContainPoint(const Vec2& p) const {
    return isDiamondContain(successCollision, getOrigin(), p);
}

bool PointNode::isPerfectContainCollision(const PointArray* points, bool /*unused*/) const {
    return isDiamondContainAll(perfectCollision, getOrigin(), points);
}

bool PointNode::isSuccessContainCollision(const PointArray* points) const {
    return isDiamondContainAll(successCollision, getOrigin(), points);
}

Vec2 PointNode::getLocalEdgePos(DIRTYPE dir) const {
    // A hidden point shows no edge, so lines to it run to its centre.
    if (pointType == POINT_HIDDEN) return getContentCenter();
    const std::array<Vec2, 4>& d = edgeCollision;
    switch (dir) {
        case DIRECTION_DOWN_RIGHT:
            // The direction is that of travel, so the result is the middle of the side facing back
            // along it: down-right gives the upper left side. With left at (0, 20) and top at (20,
            // 40) that is (10, 30).
            return (d[kLeft] + d[kTop]) * 0.5f;
        case DIRECTION_DOWN_LEFT:
            return (d[kTop] + d[kRight]) * 0.5f;
        case DIRECTION_UP_RIGHT:
            return (d[kBottom] + d[kLeft]) * 0.5f;
        case DIRECTION_UP_LEFT:
            return (d[kRight] + d[kBottom]) * 0.5f;
        default:
            return Vec2();
    }
}

Vec2 PointNode::getEdgePos(DIRTYPE dir) const { return getLocalEdgePos(dir) + getOrigin(); }

float PointNode::getTailAngle(DIRTYPE dir, bool reverse) const {
    Vec2 a;
    Vec2 b;
    if (isDiagonal(dir)) {
        // Measured from the far side to the side of dir, so for down-right the tail leads away up
        // and to the left. The reverse form swaps the two ends and points the opposite way. For a
        // direction that is not diagonal both ends stay at zero.
        a = getLocalEdgePos(oppositeOf(dir));
        b = getLocalEdgePos(dir);
    }
    return reverse ? -getAngleDegree(b, a) : -getAngleDegree(a, b);
}

Vec2 PointNode::getGlobalVert(int i) const {
    // Valid indices are 0 to 3, as left, top, right and bottom; others give the zero vector.
    if (i < 0 || i > 3) return Vec2();
    return successCollision[static_cast<std::size_t>(i)] + getOrigin();
}

Vec2 PointNode::getInfoPos() const {
    if (!wayPoint) return Vec2();
    // The x stays in the middle of the slot, while the y is the disc's lower edge and so follows a
    // moving disc up and down.
    return Vec2(getContentSize().width * 0.5f, wayPoint->getBoundingBox().origin.y);
}

Vec2 PointNode::getBaseOffset() const {
    if (!isMovingPoint() || !wayPoint) return Vec2();
    // How far the disc has swung: with the centre at (20, 20) and the disc at (50, 40) the offset
    // is (30, 20). Points that do not move report zero.
    return wayPoint->getPosition() - getContentCenter();
}
