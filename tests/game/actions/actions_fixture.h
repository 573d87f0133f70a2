#pragma once

#include <string>

#include "engine/core/action.h"
#include "engine/core/label.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "tests/support/headless_test.h"

/// The engine's running headless scene (torn down with a leak check), with nodes of each
/// kind the actions work on.
class ActionsFixture : public HeadlessTest {
  protected:
    /// A plain node on stage at `position`.
    engine::Node* addNode(const engine::Vec2& position = {}, float rotation = 0.f) {
        engine::Node* n = engine::Node::create();
        n->setPosition(position);
        n->setRotation(rotation);
        scene_->addChild(n);
        return n;
    }
    /// A sprite on stage showing a picture of `w` × `h` points.
    engine::Sprite* addSprite(float w, float h, const engine::Vec2& position = {}) {
        engine::Sprite* s =
            engine::Sprite::createWithTexture(texture(static_cast<int>(w), static_cast<int>(h)));
        s->setPosition(position);
        scene_->addChild(s);
        return s;
    }
    engine::Label* addLabel(const std::string& text = "") {
        engine::Label* l = engine::Label::createWithSystemFont(text, "Arial", 24.f);
        scene_->addChild(l);
        return l;
    }

    /// One frame of the director's interval: actions, updates, drawing.
    void frame() { platform_->step(); }
    /// Frames until `node` runs no action (at most `limit`); false when it never got there.
    bool runUntilIdle(engine::Node* node, int limit = 10000) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (node->getNumberOfRunningActions() == 0) return true;
        }
        return false;
    }
};
