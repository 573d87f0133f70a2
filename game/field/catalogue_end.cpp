// The end of the catalogue: the piece settled on the goal of the last level opens the
// all-clear screen, once a field.
#include "game/common/notification_names.h"
#include "game/field/ground_node.h"

bool GroundNode::isCatalogueEnd(const PointNode* point) const {
    if (infinite_ || !point || point->pointType != PointNode::POINT_GOAL) return false;
    const std::int32_t finalLevel = services_->getFinalLevel(chapter);
    return finalLevel > 0 && point->getLevel() == finalLevel;
}

void GroundNode::checkAllClear(const PointNode* point) {
    if (allCleared_ || !isCatalogueEnd(point)) return;
    allCleared_ = true;
    // The last goal leads nowhere: the gauge stays away and no press is taken.
    hidePowerNode();
    services_->post(kNotifyShowAllClear);
}
