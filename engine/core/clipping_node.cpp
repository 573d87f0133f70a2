/*
 * Draws children through a stencil node that is kept outside the child list, so this class itself
 * passes enter, exit and cleanup on to it and maintains its parent link. A visit draws the stencil
 * first, then the children, within one clip on the renderer.
 */
#include "engine/core/clipping_node.h"

#include "engine/core/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return makeAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = create();
    if (c) c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    // Others may still hold the stencil, so its raw parent pointer must not outlive this node.
    if (stencil_ && stencil_->parent_ == this) stencil_->parent_ = nullptr;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    if (stencil && stencil->getParent()) return;  // a node has one parent at a time
    if (stencil_) {
        // The old stencil exits and is detached before the assignment below drops our reference to
        // it.
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->parent_ = nullptr;
    }
    stencil_ = stencil;
    if (stencil_) {
        stencil_->parent_ = this;  // its transforms are relative to this node
        if (isRunning()) stencil_->onEnter();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The check avoids entering a stencil twice when it is already running.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    if (!stencil_) {
        // Nothing to clip against: an inverted clip shows everything, a plain one nothing.
        if (inverted_) visitChildren(renderer, toWorld);
        return;
    }
    // These calls must stay in this order and paired; the early returns above leave before a clip
    // is begun.
    renderer.beginStencil(alphaThreshold_, inverted_);
    stencil_->visit(renderer, toWorld);
    renderer.beginClippedContent();
    visitChildren(renderer, toWorld);
    renderer.endClip();
}

}  // namespace engine
