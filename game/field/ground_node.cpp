/*
 * Sets up and takes down the play field, turns slot coordinates into positions and answers lookups
 * over its points, lines and obstacles. The slot size is derived from the content width during
 * initialize, so the field needs its size before that call and positions are only meaningful after
 * it. Rows are staggered: an odd row lies half a slot to the right of and above the even row it is
 * paired with. The order of pointNodes matters, because next, previous and the joining of level
 * records all go by it. Lookups scan the lists from the front and give null when nothing matches.
 */
#include "game/field/ground_node.h"

#include "engine/core/ref.h"

using engine::Vec2;

GroundNode* GroundNode::create() { return engine::makeAutoreleased<GroundNode>(); }

bool GroundNode::init() {
    if (!engine::Node::init()) return false;
    actionNode = engine::Node::create();
    if (actionNode) addChild(actionNode, kZOrderAction);
    // Made here so that the frame work can refill it without allocating; updatePlayerCollision
    // tries again if this gave nothing.
    playerCollision_ = engine::RefPtr<PointArray>(PointArray::create(4));
    return true;
}

GroundNode::~GroundNode() {
    engine::removeAndForget(powerNode);
    engine::removeAndForget(playerNode);
    // Only the pointer is dropped here; this line takes no node off the field.
    deadLineNode = nullptr;
    removeAllFrom(pathPointNodes);
    removeAllFrom(lineNodes);
    removeAllFrom(pointNodes);
    removeAllFrom(obstacleNodes);
    removeAllFrom(infoNodes);
}

void GroundNode::initialize(std::int32_t chapterValue, std::int32_t levelValue, GAMEMODETYPE mode) {
    chapter = chapterValue;
    level = levelValue;
    infinite_ = mode == GAMEMODE_INFINITE;
    initProperties();
    // Charge and jump phase go back to rest together, so a field that is initialised again does
    // not carry on an earlier press.
    charge_.reset();
    setJumpPhase(JumpPhase::IDLE);
}

void GroundNode::initProperties() {
    const float w = getContentSize().width * kSlotWidthRatio;
    slotSize = engine::Size(w, w * kSlotHeightRatio);
    pointNodes.clear();
    lineNodes.clear();
    obstacleNodes.clear();
    infoNodes.clear();
}

// --- Slot grid ----------------------------------------------------------------------------

std::int32_t GroundNode::getAlignedY(std::int32_t y) { return (y - (y % 2)) / 2; }

float GroundNode::getSlotPosX(std::int32_t x, std::int32_t /*alignedY*/, bool odd) const {
    const float w = slotSize.width;
    // Half a slot is added to reach the column's centre: with slots 100 wide, column 2 lies at
    // 250, or at 300 in an odd row.
    float pos = w * static_cast<float>(x) + w / 2.f;
    if (odd) pos += w / 2.f;
    return pos;
}

float GroundNode::getSlotPosY(std::int32_t /*x*/, std::int32_t alignedY, bool odd) const {
    const float h = slotSize.height;
    // Two rows share one aligned row: with slots 60 high, rows 4 and 5 both have alignedY 2 and
    // lie at 150 and 180, so neighbouring rows are half a slot apart.
    float pos = h * static_cast<float>(alignedY) + h / 2.f;
    if (odd) pos += h / 2.f;
    return pos;
}

Vec2 GroundNode::getSlotPos(std::int32_t x, std::int32_t alignedY, bool odd) const {
    return Vec2(getSlotPosX(x, alignedY, odd), getSlotPosY(x, alignedY, odd));
}

Vec2 GroundNode::getSlotCentre(std::int32_t x, std::int32_t y) const {
    return getSlotPos(x, getAlignedY(y), y % 2 != 0);
}

Vec2 GroundNode::getStandPos(std::int32_t x, std::int32_t y) const {
    // The middle of the slot's lower edge, half a slot height under its centre.
    return getSlotCentre(x, y) - Vec2(0.f, slotSize.height / 2.f);
}

// The direction leads from a to b. The comparisons are exact, without tolerance, so even a tiny
// difference on both axes counts as a diagonal.
DIRTYPE GroundNode::getEdgeDir(const Vec2& a, const Vec2& b) {
    if (b.x > a.x && b.y > a.y) return DIRECTION_UP_RIGHT;
    if (b.x > a.x && b.y < a.y) return DIRECTION_DOWN_RIGHT;
    if (b.x < a.x && b.y > a.y) return DIRECTION_UP_LEFT;
    if (b.x < a.x && b.y < a.y) return DIRECTION_DOWN_LEFT;
    return DIRECTION_NONE;
}

// The level's start gives the lower edge and its goal the upper one, each raised half a slot from
// the node's position. An edge whose point is not in the list stays at 0, so both must be there
// for a meaningful rectangle.
engine::Rect GroundNode::getLevelRect(std::int32_t levelValue) const {
    float bottom = 0.f;
    float top = 0.f;
    const float halfSlot = slotSize.height / 2.f;
    for (PointNode* point : pointNodes) {
        if (point->getLevel() != levelValue) continue;
        if (point->pointType == PointNode::POINT_START) bottom = point->getPositionY() + halfSlot;
        if (point->pointType == PointNode::POINT_GOAL) top = point->getPositionY() + halfSlot;
    }
    return engine::Rect(0.f, bottom, getContentSize().width, top - bottom);
}

// The number of rows to add to a record so that it joins the points already laid. Placed after
// them, its first code meets the row of the last goal; placed before them, its last code meets the
// row of the first start. A last goal on row 24 and a record beginning on row 3 give 21. The
// result is 0 if the point at that end is not of the expected type.
std::int32_t GroundNode::getLevelDataOffset(const LevelData* data, bool before) const {
    // A record without codes has no row to line up.
    if (pointNodes.empty() || !data || data->count <= 0) return 0;
    if (!before) {
        const PointNode* last = pointNodes.back();
        if (last->pointType != PointNode::POINT_GOAL) return 0;
        return last->slotY - data->slotY[0];
    }
    const PointNode* first = pointNodes.front();
    if (first->pointType != PointNode::POINT_START) return 0;
    // Keeps the index below MAX_SLOT_COUNT even when the record's count is larger.
    const int lastCode =
        data->count < LevelData::MAX_SLOT_COUNT ? data->count - 1 : LevelData::MAX_SLOT_COUNT - 1;
    return first->slotY - data->slotY[static_cast<std::size_t>(lastCode)];
}

// --- Lookups ------------------------------------------------------------------------------

namespace {

PointNode* findInSlot(const engine::RefVector<PointNode>& points, std::int32_t x, std::int32_t y) {
    for (PointNode* point : points)
        if (point->slotX == x && point->slotY == y) return point;
    return nullptr;
}

}  // namespace

PointNode* GroundNode::getPointNode(std::int32_t x, std::int32_t y) const {
    return findInSlot(pointNodes, x, y);
}

PointNode* GroundNode::getPathPointNode(std::int32_t x, std::int32_t y) const {
    return findInSlot(pathPointNodes, x, y);
}

PointNode* GroundNode::getNextPointNode(const PointNode* point) const {
    const std::ptrdiff_t i = pointNodes.indexOf(point);
    // Null both for a point that is not in the list (negative index) and for the last one.
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= pointNodes.size()) return nullptr;
    return pointNodes[static_cast<std::size_t>(i) + 1];
}

PointNode* GroundNode::getPrevPointNode(const PointNode* point) const {
    const std::ptrdiff_t i = pointNodes.indexOf(point);
    // Covers the first point and an unlisted one in a single test.
    if (i <= 0) return nullptr;
    return pointNodes[static_cast<std::size_t>(i) - 1];
}

LineNode* GroundNode::getLineNodebyBeginNode(const PointNode* point) const {
    for (LineNode* line : lineNodes)
        if (line->getBeginPoint() == point) return line;
    return nullptr;
}

LineNode* GroundNode::getLineNodebyEndNode(const PointNode* point) const {
    for (LineNode* line : lineNodes)
        if (line->getEndPoint() == point) return line;
    return nullptr;
}

bool GroundNode::isExistPointLine(const PointNode* a, const PointNode* b) const {
    for (LineNode* line : lineNodes) {
        const PointNode* begin = line->getBeginPoint();
        const PointNode* end = line->getEndPoint();
        // A line counts whichever way it was drawn, so the order of a and b does not matter.
        if ((begin == a && end == b) || (begin == b && end == a)) return true;
    }
    return false;
}

PointNode* GroundNode::getBeginPointNode(std::int32_t levelValue) const {
    // In infinite mode the level is ignored and the first point of the list is the beginning,
    // whatever its type.
    if (infinite_) return pointNodes.empty() ? nullptr : pointNodes.front();
    for (PointNode* point : pointNodes)
        if (point->getLevel() == levelValue && point->pointType == PointNode::POINT_START)
            return point;
    return nullptr;
}

Vec2 GroundNode::getPlayerPosition() const {
    // Without a piece this gives (0, 0), which a caller cannot tell from a piece standing there.
    return playerNode ? playerNode->getPosition() : Vec2();
}

// Searches by level and type instead of reading deadLineNode, so it can answer for any level whose
// obstacles are in the list.
ObstacleBase* GroundNode::getDeadLineNode(std::int32_t levelValue) const {
    for (ObstacleBase* obstacle : obstacleNodes)
        if (obstacle->getLevel() == levelValue &&
            obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_LINE)
            return obstacle;
    return nullptr;
}
