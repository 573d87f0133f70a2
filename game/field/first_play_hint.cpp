// The first-play hint: shown beside the piece whenever it waits for a press, until the mode's
// first landing; gone at the press.
#include "game/field/ground_node.h"

void GroundNode::updateHint() {
    if (hintDone_ || hintNode_ || !takesPresses()) return;
    const PointNode* current = playerNode->getCurPointNode();
    const PointNode* next = current ? getTargetPointNode(current) : nullptr;
    if (!next) return;
    HintNode* hint = HintNode::create(grid_.getSlotSize());
    if (!hint) return;
    hint->placeBeside(playerNode->getPosition(), next->getPosition(), getContentSize().width);
    addChild(hint, kZOrderDebugShapes);
    // Reduced motion: the finger rests instead of pressing again and again.
    if (assists_.reducedMotion && hint->getFinger()) hint->getFinger()->stopAllActions();
    hintNode_ = hint;
    services_->report("hint", "shown");
}

void GroundNode::removeHint() {
    if (!hintNode_) return;
    engine::removeAndForget(hintNode_);
    services_->report("hint", "removed");
}

void GroundNode::finishHint() {
    removeHint();
    if (hintDone_) return;
    hintDone_ = true;
    services_->setHintDone(chapter);
}
