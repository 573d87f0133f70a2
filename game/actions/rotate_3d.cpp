#include "game/actions/rotate_3d.h"

#include <cmath>

#include "engine/core/node.h"
#include "game/common/angles.h"

namespace Kestrel {

namespace {

/// A point of the circle of radius `r` the flipped edge runs on, at angle `a`: the
/// distance along the flip's axis (r + r·cos a) and the perspective shift across it
/// (r·sin a / d, none without a divisor).
struct EdgePoint {
    float along;
    float shift;
};

EdgePoint edgePoint(float r, float d, double a) {
    // The angle is rounded back to single precision before its sine and cosine.
    const double angle = static_cast<float>(a);
    const double rr = r;
    EdgePoint p;
    p.along = static_cast<float>(rr + rr * std::cos(angle));
    const bool noPerspective = d == 0.f || std::isnan(d);
    p.shift = noPerspective ? 0.f : static_cast<float>(rr * std::sin(angle) / d);
    return p;
}

/// The four angles of the corners: the near edge at φ and −φ, the far one half a turn on.
struct CornerAngles {
    double phi;
    double minusPhi;
    double piMinusPhi;
    double phiPlusPi;
};

CornerAngles cornerAngles(float degrees) {
    const float phi = degrees * kRadiansPerDegree;
    return {phi, -phi, kPi - phi, phi + kPi};
}

}  // namespace

void flipQuadAboutX(engine::Quad& quad, const engine::Size& size, float halfExtent,
                    float perspective, float degrees) {
    const CornerAngles a = cornerAngles(degrees);
    const float w = size.width;
    const EdgePoint tr = edgePoint(halfExtent, perspective, a.phi);
    const EdgePoint tl = edgePoint(halfExtent, perspective, a.minusPhi);
    const EdgePoint bl = edgePoint(halfExtent, perspective, a.piMinusPhi);
    const EdgePoint br = edgePoint(halfExtent, perspective, a.phiPlusPi);
    quad.tl.x = tl.shift;
    quad.tl.y = tl.along;
    quad.bl.x = bl.shift;
    quad.bl.y = bl.along;
    quad.tr.x = w + tr.shift;
    quad.tr.y = tr.along;
    quad.br.x = w + br.shift;
    quad.br.y = br.along;
}

void flipQuadAboutY(engine::Quad& quad, const engine::Size& size, float halfExtent,
                    float perspective, float degrees) {
    const CornerAngles a = cornerAngles(degrees);
    const float h = size.height;
    const EdgePoint tr = edgePoint(halfExtent, perspective, a.phi);
    const EdgePoint tl = edgePoint(halfExtent, perspective, a.phiPlusPi);
    const EdgePoint bl = edgePoint(halfExtent, perspective, a.piMinusPhi);
    const EdgePoint br = edgePoint(halfExtent, perspective, a.minusPhi);
    quad.tl.x = tl.along;
    quad.tl.y = h + tl.shift;
    quad.bl.x = bl.along;
    quad.bl.y = bl.shift;
    quad.tr.x = tr.along;
    quad.tr.y = h + tr.shift;
    quad.br.x = br.along;
    quad.br.y = br.shift;
}

// ----- Rotate3DX -----

Rotate3DX::Rotate3DX(float duration, float startAngle, float endAngle, float perspective)
    : engine::RotateTo(duration, endAngle), fromAngle_(startAngle), perspective_(perspective) {}

Rotate3DX* Rotate3DX::create(float duration, float startAngle, float endAngle, float perspective) {
    auto* a = new Rotate3DX(duration, startAngle, endAngle, perspective);
    a->autorelease();
    return a;
}

void Rotate3DX::startWithTarget(engine::Node* target) {
    engine::RotateTo::startWithTarget(target);
    // The given start angle, not the node's rotation, is normalised against the end.
    normalizeAngles(fromAngle_, dstAngle_, startAngle_, diffAngle_);
    sprite_ = dynamic_cast<engine::Sprite*>(target);
    if (target) halfExtent_ = target->getContentSize().height / 2.f;
}

void Rotate3DX::update(float t) {
    if (!target_ || !sprite_) return;
    engine::Quad quad = sprite_->getQuad();
    flipQuadAboutX(quad, sprite_->getContentSize(), halfExtent_, perspective_,
                   startAngle_ + diffAngle_ * t);
    sprite_->setQuad(quad);
}

// ----- Rotate3DY -----

Rotate3DY::Rotate3DY(float duration, float startAngle, float endAngle, float perspective)
    : engine::RotateTo(duration, endAngle), fromAngle_(startAngle), perspective_(perspective) {}

Rotate3DY* Rotate3DY::create(float duration, float startAngle, float endAngle, float perspective) {
    auto* a = new Rotate3DY(duration, startAngle, endAngle, perspective);
    a->autorelease();
    return a;
}

void Rotate3DY::startWithTarget(engine::Node* target) {
    engine::RotateTo::startWithTarget(target);
    normalizeAngles(fromAngle_, dstAngle_, startAngle_, diffAngle_);
    sprite_ = dynamic_cast<engine::Sprite*>(target);
    if (target) halfExtent_ = target->getContentSize().width / 2.f;
}

void Rotate3DY::update(float t) {
    if (!target_ || !sprite_) return;
    engine::Quad quad = sprite_->getQuad();
    flipQuadAboutY(quad, sprite_->getContentSize(), halfExtent_, perspective_,
                   startAngle_ + diffAngle_ * t);
    sprite_->setQuad(quad);
}

}  // namespace Kestrel
