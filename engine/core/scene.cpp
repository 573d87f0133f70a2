/*
 * Creates the scene and layer nodes and draws a layer's solid fill. Scenes and plain layers take
 * the director's window size once, in init. A colour layer keeps its fill as node colour and
 * opacity, and draw reads back the displayed values on every call, so a colour change needs no
 * rebuilt geometry.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"
#include "engine/core/renderer.h"

namespace engine {

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    Node::init();
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    Node::init();
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Skips Layer::init, so the given width and height stand without asking the director for its
    // window size.
    Node::init();
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& s = getContentSize();
    const Color3B c = getDisplayedColor();
    const Color4B col{c, getDisplayedOpacity()};
    // A fully transparent fill submits nothing.
    if (col.a == 0) return;
    const auto v = rectangleTriangles(nodeToWorld, s, col);
    renderer.drawTriangles(nullptr, getProgramState(), v.data(), v.size());
}

}  // namespace engine
