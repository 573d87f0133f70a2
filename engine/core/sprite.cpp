/*
 * Draws a rectangle of a texture, either as two triangles or as a grid of up to nine stretched
 * cells. Changes to the texture, its rectangle, the size, the flips or the centre all end in
 * resetQuad, which rebuilds the four cached corners from that state. Drawing only reads those
 * corners and moves them through the node's transform. The grid takes its texture range and colour
 * from the same corners, but its positions from the content size.
 */
#include "engine/core/sprite.h"

#include <algorithm>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/texture.h"

namespace engine {

Sprite* Sprite::create(const std::string& fileName) {
    Texture* t = Director::getInstance()->getTextureCache().addImage(fileName);
    if (!t) return nullptr;
    return createWithTexture(t);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    const Size s = texture->getContentSize();
    return createWithTexture(texture, Rect(0.f, 0.f, s.width, s.height));
}

// The new sprite holds one reference: a failed init gives it back at once, which destroys the
// sprite, while success hands it to the autorelease pool.
Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!texture || !Node::init()) return false;
    // Must be set before setTextureRect, which ends in resetQuad and divides by this texture's
    // size.
    texture_ = texture;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    texture_ = texture;
    const Size s = texture->getContentSize();
    setTextureRect(Rect(0.f, 0.f, s.width, s.height));
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    // Calls the base version directly, since the override here would rebuild the quad a second
    // time.
    Node::setContentSize(rect.size);
    resetQuad();
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    resetQuad();
}

// The given corners last until the next resetQuad, and their colours only until the next
// updateDisplayedColor.
void Sprite::setQuad(const Quad& quad) { quad_ = quad; }

void Sprite::setCenterRectNormalized(const Rect& rect) {
    centerRect_ = rect;
    resetQuad();
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    resetQuad();
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
    resetQuad();
}

// Turns the texture rectangle into fractions of the texture: x 64 and width 32 in a 256-wide
// texture give u from 0.25 to 0.375. A flip swaps texture coordinates and leaves positions alone.
// The colours are filled in last because assigning whole corners resets them.
void Sprite::resetQuad() {
    const Size& s = getContentSize();
    float u0 = 0.f, u1 = 1.f, v0 = 0.f, v1 = 1.f;  // v0 is the top row
    if (texture_) {
        const Size ts = texture_->getContentSize();
        if (ts.width > 0.f && ts.height > 0.f) {
            u0 = textureRect_.getMinX() / ts.width;
            u1 = textureRect_.getMaxX() / ts.width;
            v0 = textureRect_.getMinY() / ts.height;
            v1 = textureRect_.getMaxY() / ts.height;
        }
    }
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);
    quad_.bl = {0.f, 0.f, 0.f, {}, u0, v1};
    quad_.br = {s.width, 0.f, 0.f, {}, u1, v1};
    quad_.tl = {0.f, s.height, 0.f, {}, u0, v0};
    quad_.tr = {s.width, s.height, 0.f, {}, u1, v0};
    updateDisplayedColor();
}

void Sprite::updateDisplayedColor() {
    const Color4B c{getDisplayedColor(), getDisplayedOpacity()};
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = c;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    if (quad_.bl.color.a == 0 && quad_.tr.color.a == 0) return;
    if (isNineSlice()) {
        scratch_.clear();
        appendNineSlice(nodeToWorld, quad_.bl.color);
        renderer.drawTriangles(texture_.get(), getProgramState(), scratch_.data(), scratch_.size());
        return;
    }
    const auto put = [&](const QuadVertex& q) {
        const Vec2 p = nodeToWorld.apply({q.x, q.y});
        return Vertex{p.x, p.y, q.color, q.u, q.v};
    };
    const Vertex bl = put(quad_.bl);
    const Vertex br = put(quad_.br);
    const Vertex tl = put(quad_.tl);
    // Both triangles share the diagonal from br to tl.
    const Vertex v[6] = {bl, br, tl, tl, br, put(quad_.tr)};
    renderer.drawTriangles(texture_.get(), getProgramState(), v, 6);
}

// Cuts the content into a 3 by 3 grid. With a 40-wide source and a centre from 0.25 to 0.75, left
// and right are 10, so a width of 100 gives xs 0, 10, 90, 100. At width 10, k is 0.5 and xs
// becomes 0, 5, 5, 10.
void Sprite::appendNineSlice(const AffineTransform& nodeToWorld, Color4B color) {
    const Size s = getContentSize();
    const Size src = textureRect_.size;
    const Rect& c = centerRect_;  // fractions of the picture, y measured from the top
    float left = c.getMinX() * src.width;
    float right = (1.f - c.getMaxX()) * src.width;
    float top = c.getMinY() * src.height;
    float bottom = (1.f - c.getMaxY()) * src.height;
    // Smaller than its corners: the corners shrink together instead of overlapping.
    if (left + right > s.width && left + right > 0.f) {
        const float k = s.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > s.height && top + bottom > 0.f) {
        const float k = s.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float xs[4] = {0.f, left, s.width - right, s.width};
    const float ys[4] = {0.f, bottom, s.height - top, s.height};
    const float u0 = quad_.bl.u, u1 = quad_.br.u, vTop = quad_.tl.v, vBottom = quad_.bl.v;
    // Interpolating between the quad's own corners keeps the cuts inside the texture rectangle and
    // carries flips along. Rows run upwards while the centre is measured from the top, hence the 1
    // - y terms for v.
    const float us[4] = {u0, u0 + (u1 - u0) * c.getMinX(), u0 + (u1 - u0) * c.getMaxX(), u1};
    const float vs[4] = {vBottom, vBottom + (vTop - vBottom) * (1.f - c.getMaxY()),
                         vBottom + (vTop - vBottom) * (1.f - c.getMinY()), vTop};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips cells without area, such as the middle column once the corners have shrunk to
            // meet.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            auto put = [&](int i, int j) {
                const Vec2 p = nodeToWorld.apply({xs[i], ys[j]});
                scratch_.push_back({p.x, p.y, color, us[i], vs[j]});
            };
            put(col, row);
            put(col + 1, row);
            put(col, row + 1);
            put(col, row + 1);
            put(col + 1, row);
            put(col + 1, row + 1);
        }
    }
}

}  // namespace engine
