#pragma once

#include "engine/core/node.h"

namespace engine {

/// Shows its children only where its stencil node draws (or, inverted, only where it does
/// not). The stencil is drawn in the clipping node's coordinates and is never visible itself.
/// Pixels of the stencil with alpha ≤ the threshold do not count; a threshold of 1 (the
/// default) counts the stencil's whole geometry. Clipping nodes nest.
class ClippingNode : public Node {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    [[nodiscard]] Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    [[nodiscard]] float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    [[nodiscard]] bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    ClippingNode() = default;

  protected:
    ~ClippingNode() override;

  private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
};

}  // namespace engine
