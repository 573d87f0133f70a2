/*
 * Sets up a run's state on the field, works out where a level's band lies and how far a new
 * level's rows must shift, and guards removals. `init` makes the parts that stay with the node,
 * then `initialize` resets the grid, lists, charge and phase for a run. Bands and offsets are read
 * from the points listed at that moment, so their results change as levels come and go.
 */
#include "game/field/ground_node.h"

#include "engine/core/ref.h"

using engine::Vec2;

GroundNode* GroundNode::create() { return engine::makeAutoreleased<GroundNode>(); }

bool GroundNode::init() {
    if (!engine::Node::init()) return false;
    actionNode = engine::Node::create();
    if (actionNode) addChild(actionNode, kZOrderAction);
    playerCollision_ = engine::RefPtr<PointArray>(PointArray::create(4));
    return true;
}

GroundNode::~GroundNode() {
    engine::removeAndForget(landingGuide_);
    engine::removeAndForget(failureMark_);
    engine::removeAndForget(hintNode_);
    engine::removeAndForget(powerNode);
    engine::removeAndForget(playerNode);
    // These two point at nodes the lists hold, so they are only cleared here; `removeAll` deals
    // with the nodes.
    deadLineNode = nullptr;
    guardsOff_ = nullptr;
    lists_.removeAll();
}

void GroundNode::initialize(std::int32_t chapterValue, std::int32_t levelValue, GAMEMODETYPE mode,
                            FieldServices& services) {
    services_ = &services;
    chapter = chapterValue;
    hintDone_ = services.isHintDone(chapterValue);
    assists_ = services.getAssists();
    if (playerNode) playerNode->setQuickSpawn(assists_.quickRetry);
    level = levelValue;
    infinite_ = mode == GAMEMODE_INFINITE;
    initProperties();
    charge_.reset();
    setJumpPhase(JumpPhase::IDLE);
}

void GroundNode::initProperties() {
    // Slot sizes come from the width at this moment, so the content size must be set first; a
    // later resize leaves the grid unchanged until this runs again.
    grid_ = SlotGrid(getContentSize().width);
    // The lists are emptied, not their nodes taken off: a field is initialised before it
    // holds any. Path markers stay listed.
    lists_.forgetAllButMarkers();
}

// --- Level bands ---------------------------------------------------------------------------

engine::Rect GroundNode::getLevelRect(std::int32_t levelValue) const {
    float bottom = 0.f;
    float top = 0.f;
    // A point's position lies half a slot below its slot's centre, so adding this gives the
    // centre. With neither start nor goal listed, the band has no height.
    const float halfSlot = grid_.getSlotSize().height / 2.f;
    for (PointNode* point : lists_.pointNodes) {
        if (point->getLevel() != levelValue) continue;
        if (point->pointType == PointNode::POINT_START) bottom = point->getPositionY() + halfSlot;
        if (point->pointType == PointNode::POINT_GOAL) top = point->getPositionY() + halfSlot;
    }
    return engine::Rect(0.f, bottom, getContentSize().width, top - bottom);
}

std::int32_t GroundNode::getLevelDataOffset(const LevelData* data, bool before) const {
    // A record without codes has no row to line up.
    if (lists_.pointNodes.empty() || !data || data->count <= 0) return 0;
    if (!before) {
        const PointNode* last = lists_.pointNodes.back();
        if (last->pointType != PointNode::POINT_GOAL) return 0;
        // With the last goal on row 12 and the first code on row 3 this gives 9, moving that code
        // to row 12.
        return last->slotY - data->slotY[0];
    }
    const PointNode* first = lists_.pointNodes.front();
    if (first->pointType != PointNode::POINT_START) return 0;
    // Keeps the index below MAX_SLOT_COUNT even when `count` is larger.
    const int lastCode =
        data->count < LevelData::MAX_SLOT_COUNT ? data->count - 1 : LevelData::MAX_SLOT_COUNT - 1;
    return first->slotY - data->slotY[static_cast<std::size_t>(lastCode)];
}

// --- Look-ups and removals ------------------------------------------------------------------

PointNode* GroundNode::getBeginPointNode(std::int32_t levelValue) const {
    if (infinite_) return lists_.pointNodes.empty() ? nullptr : lists_.pointNodes.front();
    return lists_.getStartPointNode(levelValue);
}

Vec2 GroundNode::getPlayerPosition() const {
    return playerNode ? playerNode->getPosition() : Vec2();
}

void GroundNode::removePointNode(PointNode* point) {
    if (!point || !lists_.pointNodes.contains(point)) return;
    // References are cleared before the list lets go of the point, so none is left pointing at a
    // removed node.
    if (playerNode && playerNode->getCurPointNode() == point) playerNode->setCurPointNode(nullptr);
    if (guardsOff_ == point) guardsOff_ = nullptr;
    lists_.removePointNode(point);
}

void GroundNode::removeObstacleNode(ObstacleBase* obstacle) {
    if (!obstacle || !lists_.obstacleNodes.contains(obstacle)) return;
    if (deadLineNode == obstacle) deadLineNode = nullptr;
    lists_.removeObstacleNode(obstacle);
}
