/*
 * Keeps a tree of nodes and ties it to the director's action manager, scheduler and event
 * dispatcher. A parent holds references to its children while the pointer back is raw, so
 * attaching and detaching must keep both sides in step. Entering and leaving the stage, clean-up,
 * colour changes and drawing pass down the tree; displayed colours, world transforms, action holds
 * and time scales are worked out by walking up it. Local transforms are cached until a setter
 * marks them stale. Two counters are shared by all nodes without a lock, so trees must not be
 * changed from several threads at once.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/scene.h"
#include "engine/core/shader.h"

namespace engine {

namespace {
// Starts at 1, so a node whose arrival number is still 0 has not yet been placed under a parent.
std::uint64_t gNextArrival = 1;
/// Nodes whose action time scale is not 1: while there are none, no action looks up its tree.
std::size_t scaledNodeCount = 0;

int clampByte(int v) { return std::clamp(v, 0, 255); }
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Keeps the count balanced when a scaled node dies; otherwise getTreeActionTimeScale would
    // lose its shortcut for the rest of the run.
    if (actionTimeScale_ != 1.f) --scaledNodeCount;
    // Whatever still points at this node from the frame loop lets go of it now.
    Director* d = Director::getInstance();
    d->getActionManager().removeAllActionsFromTarget(this);
    d->getScheduler().unscheduleUpdate(this);
    d->getEventDispatcher().removeEventListenersForNode(this);
    // A child may outlive this node if something else holds a reference to it, and its raw parent
    // pointer would then dangle.
    for (Node* child : children_) child->parent_ = nullptr;
}

Node* Node::create() { return makeAutoreleased<Node>(); }

bool Node::init() { return true; }

// ----- hierarchy -----

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that already has a parent is refused, not moved: it must be removed from the old
    // parent first.
    if (!child || child == this || child->parent_) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child == this || child->parent_) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

// Shared end of the addChild overloads, which have already checked the child. The list must stay
// sorted, because drawing relies on it. With z-orders -1, 0, 0, 2, a new child of z 0 goes in at
// index 3, after its equals.
void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    child->orderOfArrival_ = gNextArrival++;
    auto& raw = children_.raw();
    // Sorted by z, then arrival: a new arrival goes after every child of the same z.
    auto pos = std::upper_bound(raw.begin(), raw.end(), z,
                                [](int zz, const Node* n) { return zz < n->localZOrder_; });
    children_.insert(static_cast<std::size_t>(pos - raw.begin()), child);
    child->parent_ = this;
    // Needs parent_ to be set, since the displayed colour and opacity are read through it.
    child->propagateColor();
    // Comes last, so the child's hook already finds its parent, its place in the list and its
    // colour settled.
    if (running_) child->onEnter();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // alive until the end of this call, even if it was the last ref
    // Exit and clean-up run while parent_ is still set, so hooks can still reach the tree they are
    // leaving.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.eraseObject(child);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

// Reads the last child afresh on each pass, so a hook that changes the list does no harm. It goes
// straight to detachChild, so an override of removeChild is not called here.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Moves the node within its parent's list without detaching it, so no enter or exit hooks run.
// Setting the z-order it already has still gives a fresh arrival number and puts it after its
// equals.
void Node::setLocalZOrder(int z) {
    if (!parent_) {
        localZOrder_ = z;
        return;
    }
    Node* parent = parent_;
    RefPtr<Node> keep(this);
    auto& raw = parent->children_.raw();
    raw.erase(std::find(raw.begin(), raw.end(), this));
    localZOrder_ = z;
    orderOfArrival_ = gNextArrival++;
    auto pos = std::upper_bound(raw.begin(), raw.end(), z,
                                [](int zz, const Node* n) { return zz < n->localZOrder_; });
    raw.insert(pos, this);  // ownership unchanged: the vector still holds its one reference
}

// Climbs to the root and returns it if it is a Scene; a tree with any other root gives null.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ----- geometry -----

void Node::transformChanged() { transformDirty_ = true; }

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

// The anchor offset is a fraction of the size, so a new size also moves the content and makes the
// transform stale.
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformChanged();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformChanged();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformChanged();
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformChanged();
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    transformChanged();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    transformChanged();
}

// Rebuilds the cached matrix only when stale, leaving out steps that would change nothing. The
// rightmost factor acts first: with position (100, 50), scale 2, size 40 × 20 and anchor (0.5,
// 0.5), the local origin goes to (-20, -10), then (-40, -20), then (60, 30).
const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        AffineTransform t = AffineTransform::translation(position_.x, position_.y);
        if (rotation_ != 0.f) t = t * AffineTransform::rotationClockwise(rotation_);
        if (scaleX_ != 1.f || scaleY_ != 1.f) t = t * AffineTransform::scaling(scaleX_, scaleY_);
        if (skewX_ != 0.f || skewY_ != 0.f) t = t * AffineTransform::skew(skewX_, skewY_);
        const Vec2 a = getAnchorPointInPoints();
        if (a.x != 0.f || a.y != 0.f) t = t * AffineTransform::translation(-a.x, -a.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so its transform acts after those below it. Only
    // local matrices are cached, so moving a parent needs no marking of its descendants.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    // Takes the size through the virtual getter, whereas the anchor offset uses contentSize_
    // directly; a class overriding the getter alone changes the box but not the offset.
    const Size& s = getContentSize();
    return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, s.width, s.height));
}

// ----- appearance -----

void Node::setVisible(bool visible) { visible_ = visible; }

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    propagateColor();
}

// Climbs until a node that does not cascade or has no parent. Division rounds down: own 128 under
// a displayed 128 gives 16384 / 255 = 64.
std::uint8_t Node::getDisplayedOpacity() const {
    if (!cascadeOpacity_ || !parent_) return opacity_;
    return static_cast<std::uint8_t>(clampByte(opacity_ * parent_->getDisplayedOpacity() / 255));
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    propagateColor();
}

Color3B Node::getDisplayedColor() const {
    if (!cascadeColor_ || !parent_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    return Color3B{static_cast<std::uint8_t>(color_.r * p.r / 255),
                   static_cast<std::uint8_t>(color_.g * p.g / 255),
                   static_cast<std::uint8_t>(color_.b * p.b / 255)};
}

// Runs the hook here, then in children that cascade colour or opacity. A child that cascades
// neither shows its own values, so nothing below it can be affected and the walk stops there.
void Node::propagateColor() {
    updateDisplayedColor();
    for (Node* c : children_)
        if (c->cascadeColor_ || c->cascadeOpacity_) c->propagateColor();
}

void Node::setProgramState(ProgramState* state) { programState_ = state; }

// ----- life cycle -----

void Node::onEnter() {
    running_ = true;
    Director* d = Director::getInstance();
    // A held tree stays paused on entering; releaseActions resumes it later.
    if (!isActionHeld()) d->getActionManager().resumeTarget(this);
    // Iterate over a retained copy: a child's onEnter may change the list.
    const RefVector<Node> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    Director::getInstance()->getActionManager().pauseTarget(this);
    const RefVector<Node> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    Director* d = Director::getInstance();
    d->getActionManager().removeAllActionsFromTarget(this);
    unscheduleUpdate();
    d->getEventDispatcher().removeEventListenersForNode(this);
    const RefVector<Node> kids = children_;
    for (Node* c : kids) c->cleanup();
}

void Node::scheduleUpdate() {
    Director::getInstance()->getScheduler().scheduleUpdate(this);
    updateScheduled_ = true;
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    Director::getInstance()->getScheduler().unscheduleUpdate(this);
    updateScheduled_ = false;
}

void Node::update(float) {}

// ----- actions -----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    ActionManager& actions = Director::getInstance()->getActionManager();
    const bool held = isActionHeld();
    // The last argument starts the action paused when the node is off stage or held; onEnter or
    // releaseActions resumes it.
    actions.addAction(action, this, !running_ || held);
    // The node may already have had an entry, made before its tree was held.
    if (held) actions.pauseTarget(this);
    return action;
}

void Node::holdActions() {
    if (holdsActions_) return;
    holdsActions_ = true;
    setTreeActionsPaused(true);
}

void Node::releaseActions() {
    if (!holdsActions_) return;
    holdsActions_ = false;
    // The node's own flag is cleared first, so this asks whether an ancestor still holds. If one
    // does, everything stays paused until that ancestor lets go.
    if (!isActionHeld()) setTreeActionsPaused(false);
}

bool Node::isActionHeld() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->holdsActions_) return true;
    return false;
}

void Node::setActionTimeScale(float scale) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    if (!(scale > 0.f) || !std::isfinite(scale)) scale = 1.f;
    const bool was = actionTimeScale_ != 1.f;
    actionTimeScale_ = scale;
    const bool is = actionTimeScale_ != 1.f;
    // The count changes only on crossing between 1 and another value: going from 0.5 to 0.25
    // leaves it alone.
    if (is && !was) ++scaledNodeCount;
    if (was && !is) --scaledNodeCount;
}

float Node::getTreeActionTimeScale() const {
    if (scaledNodeCount == 0) return 1.f;
    float scale = 1.f;
    // Scales multiply: 0.5 here under a parent at 0.5 gives 0.25.
    for (const Node* n = this; n; n = n->parent_) scale *= n->actionTimeScale_;
    return scale;
}

// Pausing reaches the whole subtree. Resuming skips branches with a hold of their own, and passes
// over nodes off stage, which onEnter will resume.
void Node::setTreeActionsPaused(bool paused) {
    ActionManager& actions = Director::getInstance()->getActionManager();
    if (paused) {
        actions.pauseTarget(this);
    } else if (running_) {
        actions.resumeTarget(this);
    }
    for (Node* c : children_)
        if (paused || !c->holdsActions_) c->setTreeActionsPaused(paused);
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that was started on another node is left running.
    if (action && action->getOriginalTarget() == this)
        Director::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ----- drawing -----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node skips its whole subtree, but only for drawing: its actions are not paused.
    if (!visible_) return;
    visitChildren(renderer, parentToWorld * getNodeToParentTransform());
}

// Relies on the list being sorted, so negative z-orders come first: with -2, -1, 0, 3 two children
// draw, then this node, then the other two. The count is read once, so children must not be
// removed during a visit.
void Node::visitChildren(Renderer& renderer, const AffineTransform& nodeToWorld) {
    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, nodeToWorld);
    draw(renderer, nodeToWorld);
    for (; i < n; ++i) children_[i]->visit(renderer, nodeToWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
