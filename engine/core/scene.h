#pragma once

#include "engine/core/node.h"

namespace engine {

/// The root of what the director draws; its content size is the design size.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

/// A full-screen node for a screen of the game (content size = the design size).
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
};

/// A layer filled with one colour (the colour's alpha times the node's opacity).
class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
