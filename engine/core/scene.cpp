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
    if (col.a == 0) return;
    const Vec2 p0 = nodeToWorld.apply({0.f, 0.f});
    const Vec2 p1 = nodeToWorld.apply({s.width, 0.f});
    const Vec2 p2 = nodeToWorld.apply({0.f, s.height});
    const Vec2 p3 = nodeToWorld.apply({s.width, s.height});
    const Vertex v[6] = {{p0.x, p0.y, col, 0.f, 0.f}, {p1.x, p1.y, col, 0.f, 0.f},
                         {p2.x, p2.y, col, 0.f, 0.f}, {p2.x, p2.y, col, 0.f, 0.f},
                         {p1.x, p1.y, col, 0.f, 0.f}, {p3.x, p3.y, col, 0.f, 0.f}};
    renderer.drawTriangles(nullptr, getProgramState(), v, 6);
}

}  // namespace engine
