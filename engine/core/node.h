#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Action;
class Renderer;
class ProgramState;
class Scene;

/// A scene-graph node: a transform, a colour, children and the hooks the frame loop calls.
///
/// Children are kept sorted by local z-order and, for equal z-orders, by order of arrival
/// (adding a child, or changing its z-order, gives it a fresh arrival number). Children
/// with a negative z-order draw before their parent, the others after it.
///
/// The node-to-parent transform maps a local point p to
///   translate(position) · rotate(clockwise by rotation) · scale(sx, sy) · skew
///   · translate(−anchor × content size) · p,
/// where skew maps (x, y) to (x + tan(skewX)·y, y + tan(skewY)·x).
///
/// A node's actions and `update` run only while it is part of the running scene
/// (between `onEnter` and `onExit`); they are paused, not lost, while it is off stage.
/// `cleanup` (which removal with clean-up calls) stops them for good.
class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    /// The engine's node initialisation; derived classes call it first. Always succeeds.
    virtual bool init();

    // ----- hierarchy -----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    [[nodiscard]] Node* getParent() const { return parent_; }
    /// Sorted as drawn (z-order, then arrival).
    [[nodiscard]] const RefVector<Node>& getChildren() const { return children_; }
    [[nodiscard]] std::size_t getChildrenCount() const { return children_.size(); }
    [[nodiscard]] Node* getChildByTag(int tag) const;
    [[nodiscard]] Node* getChildByName(const std::string& name) const;
    /// Does nothing when `child` is not a child of this node.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    /// Same as `removeFromParentAndCleanup(true)`.
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return localZOrder_; }
    [[nodiscard]] std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }
    /// The scene this node belongs to, or none.
    [[nodiscard]] Scene* getScene() const;

    // ----- geometry -----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    [[nodiscard]] const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    [[nodiscard]] float getPositionX() const { return position_.x; }
    [[nodiscard]] float getPositionY() const { return position_.y; }
    /// Fractions of the content size; (0, 0) is the lower-left corner.
    virtual void setAnchorPoint(const Vec2& anchor);
    [[nodiscard]] const Vec2& getAnchorPoint() const { return anchorPoint_; }
    [[nodiscard]] Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    [[nodiscard]] virtual const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// The x scale (the uniform scale when both are equal).
    [[nodiscard]] float getScale() const { return scaleX_; }
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }
    /// Degrees; positive turns clockwise on screen.
    virtual void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotation_; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    [[nodiscard]] float getSkewX() const { return skewX_; }
    [[nodiscard]] float getSkewY() const { return skewY_; }

    /// Axis-aligned box, in the parent's coordinates, of the transformed content rectangle.
    [[nodiscard]] Rect getBoundingBox() const;
    [[nodiscard]] const AffineTransform& getNodeToParentTransform() const;
    [[nodiscard]] AffineTransform getParentToNodeTransform() const;
    [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
    [[nodiscard]] AffineTransform getWorldToNodeTransform() const;
    [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // ----- appearance -----
    virtual void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return visible_; }
    /// 0 (transparent) to 255 (opaque).
    virtual void setOpacity(std::uint8_t opacity);
    [[nodiscard]] std::uint8_t getOpacity() const { return opacity_; }
    /// Own opacity times the parent's displayed opacity when cascading is on (off by default).
    [[nodiscard]] std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// The tint; white leaves a picture as it is.
    virtual void setColor(const Color3B& color);
    [[nodiscard]] const Color3B& getColor() const { return color_; }
    [[nodiscard]] Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor_; }
    /// The shader of this node; none draws with the engine's default program.
    void setProgramState(ProgramState* state);
    [[nodiscard]] ProgramState* getProgramState() const { return programState_.get(); }

    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    [[nodiscard]] const std::string& getName() const { return name_; }

    // ----- life cycle -----
    /// Called when the node (or an ancestor) joins the running scene; resumes actions/updates.
    virtual void onEnter();
    /// Called when the node leaves the running scene; pauses its actions and updates.
    virtual void onExit();
    [[nodiscard]] bool isRunning() const { return running_; }
    /// Stops this node's actions and update, and those of all its descendants.
    virtual void cleanup();

    /// Switches the per-frame `update` on (called each frame while running).
    void scheduleUpdate();
    void unscheduleUpdate();
    [[nodiscard]] bool isUpdateScheduled() const { return updateScheduled_; }
    virtual void update(float dt);

    /// Holds the actions of this node and of every node below it (a game paused under a
    /// menu): a held action neither steps nor ends, and actions run on the tree while it is
    /// held, or on nodes added to it, wait too. `update` is not affected (its owner decides).
    /// Holding a held tree again, or letting go of one that is not held, does nothing; a node
    /// below that holds on its own stays held when this one lets go.
    void holdActions();
    void releaseActions();
    /// Whether this node or one above it holds its actions.
    [[nodiscard]] bool isActionHeld() const;

    /// The pace of the actions of this node and every node below it: 1 (the default) runs
    /// them on the frame's time, 0.5 at half speed (a play slowed on its own clock). Scales
    /// multiply down the tree; a scale that is not a positive finite number counts as 1.
    /// `update` is not affected (its owner scales its own time).
    void setActionTimeScale(float scale);
    [[nodiscard]] float getActionTimeScale() const { return actionTimeScale_; }
    /// The product of the scales of this node and those above it (1 when none is set).
    [[nodiscard]] float getTreeActionTimeScale() const;

    // ----- actions -----
    /// Runs `action` on this node through the director's action manager; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] std::size_t getNumberOfRunningActions() const;

    // ----- drawing -----
    /// Draws this node and its children (skipped when invisible).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Draws this node's own content with the given node-to-world transform.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    Node();

  protected:
    ~Node() override;

    /// Draws the children in order around this node's own `draw`.
    void visitChildren(Renderer& renderer, const AffineTransform& nodeToWorld);
    /// Hook for nodes whose look depends on the displayed colour or opacity.
    virtual void updateDisplayedColor() {}
    /// Marks the transform for recalculation; derived nodes that cache geometry extend it.
    virtual void transformChanged();

  private:
    friend class ClippingNode;  // hangs its stencil under itself without making it a child
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void propagateColor();

    Node* parent_ = nullptr;
    RefVector<Node> children_;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f;
    float skewY_ = 0.f;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    RefPtr<ProgramState> programState_;

    int tag_ = INVALID_TAG;
    std::string name_;
    bool running_ = false;
    bool updateScheduled_ = false;
    bool holdsActions_ = false;
    float actionTimeScale_ = 1.f;

    /// Pauses (or resumes) the action entries of this node and its descendants; a resume
    /// leaves a node off stage, and the tree of a node that holds on its own, as they are.
    void setTreeActionsPaused(bool paused);
};

}  // namespace engine

namespace engine {

/// Takes a child a node made out of its parent with clean-up and clears the reference it kept:
/// the reference is cleared first, so whatever the removal runs (exit hooks, a destructor that
/// reaches back) already sees it gone. Nothing when the reference is null. Works for any
/// pointer to a node type, and for a node that is not in the tree (only the reference goes).
template <typename T>
void removeAndForget(T*& child) {
    if (!child) return;
    T* node = child;
    child = nullptr;
    node->removeFromParentAndCleanup(true);
}

}  // namespace engine
