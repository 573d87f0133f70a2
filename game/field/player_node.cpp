/*
 * Builds and animates the player's piece, a ring sprite plus a picture seen through a mask, and
 * keeps the diamond used for collision. initialize prepares the geometry and the sprites before
 * showplayer, whose animations take their scales and offsets from them. showplayer and hideplayer
 * work on the same sprites and flags, so each stops a sprite's pending actions before it starts
 * new ones there. Callbacks in the piece's sequences trigger what depends on its progress: the
 * sound as it rises, the ring's shrinking once it has sunk.
 */
#include "game/field/player_node.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/ref.h"
#include "game/services/audio_manager.h"

using engine::Vec2;

bool PlayerNode::init() { return engine::Node::init(); }

PlayerNode::~PlayerNode() {
    removeSpawnNode();
    removeBaseNode();
}

void PlayerNode::initialize(bool infinite) {
    initCollision();
    createSpawnNode();
    createBaseNode(infinite);
    showplayer();
}

// The vertices are edge midpoints of the content rectangle: 80 by 40 gives (0, 20), (40, 40), (80,
// 20), (40, 0) and the centre (40, 20). They are computed once, so a later change of content size
// does not reach them.
void PlayerNode::initCollision() {
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    collision = {Vec2(0.f, h / 2.f), Vec2(w / 2.f, h), Vec2(w, h / 2.f), Vec2(w / 2.f, 0.f)};
    centre = Vec2(w / 2.f, h / 2.f);
}

void PlayerNode::createSpawnNode() {
    removeSpawnNode();
    spawnNode = engine::Sprite::create(kSpawnPicture);
    if (!spawnNode) return;
    spawnNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    spawnNode->setScale(0.f);
    const engine::Size& content = getContentSize();
    spawnNode->setPosition(content.width * 0.5f, content.height * 0.5f);
    addChild(spawnNode);
}

void PlayerNode::createBaseNode(bool infinite) {
    removeBaseNode();
    pieceNode = engine::Sprite::create(infinite ? kBluePicture : kBasePicture);
    if (!pieceNode) return;

    const float width = getContentSize().width;
    const float pictureWidth = pieceNode->getContentSize().width;
    pieceNode->setAnchorPoint(Vec2(0.5f, 0.f));
    // One factor for both axes keeps the picture's proportions: a picture 160 wide in a slot 80
    // wide is scaled by 0.5. The check avoids dividing by a zero width.
    if (pictureWidth > 0.f) pieceNode->setScale(width / pictureWidth);
    pieceNode->setPosition(width * 0.5f, 0.f);

    engine::Sprite* mask = engine::Sprite::create(kMaskPicture);
    if (mask) {
        // The mask copies the piece's resting placement and then stays still while the piece
        // moves, which is what makes the piece seem to come out of the ground.
        mask->setAnchorPoint(pieceNode->getAnchorPoint());
        mask->setScale(pieceNode->getScaleX(), pieceNode->getScaleY());
        mask->setPosition(pieceNode->getPosition());
    }

    clipper = engine::ClippingNode::create();
    if (!clipper) {
        pieceNode = nullptr;  // never added anywhere: the pool frees it
        return;
    }
    clipper->setAlphaThreshold(0.f);
    clipper->setInverted(false);
    if (mask) clipper->setStencil(mask);
    clipper->addChild(pieceNode);
    addChild(clipper);
}

void PlayerNode::removeSpawnNode() { engine::removeAndForget(spawnNode); }

void PlayerNode::removeBaseNode() {
    // The piece is a child of the clipper, so it is taken out while its parent still exists.
    engine::removeAndForget(pieceNode);
    engine::removeAndForget(clipper);
}

void PlayerNode::showplayer() {
    float delay = 0.f;
    if (spawnNode) {
        const float ringWidth = spawnNode->getContentSize().width;
        const float scale = ringWidth > 0.f ? getContentSize().width / ringWidth : 0.f;
        // A shrink still pending from the last vanish must not undo this growth.
        spawnNode->stopAllActions();
        spawnNode->runAction(engine::ScaleTo::create(ringDuration(), scale));
        // Normally the piece waits 1 s, twice the ring's 0.5 s; with quick spawn it waits just the
        // ring's 0.1 s.
        delay = quickSpawn_ ? ringDuration() : 2.f * ringDuration();
    }
    if (pieceNode) {
        const float x = pieceNode->getPositionX();
        pieceNode->stopAllActions();
        // The bounding box gives the scaled height, so the piece starts exactly its own visible
        // height below its resting place.
        pieceNode->setPosition(x, -pieceNode->getBoundingBox().size.height);
        shown = false;
        // The callback sits between the wait and the rise. If hideplayer comes during the wait, it
        // stops this sequence, so the piece is never marked as shown and the sound does not play.
        pieceNode->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay), engine::CallFunc::create([this] {
                 shown = true;
                 showEffect();
             }),
             engine::EaseBackOut::create(engine::MoveTo::create(pieceDuration(), Vec2(x, 0.f)))}));
    } else {
        // Nothing to rise: there is nothing to wait for either.
        shown = true;
    }
    // Set without waiting for the animation, so while the ring grows the piece is alive but not
    // yet shown.
    dead = false;
}

void PlayerNode::hideplayer() {
    dead = true;
    shown = false;
    if (!pieceNode) return;
    const float x = pieceNode->getPositionX();
    pieceNode->stopAllActions();
    pieceNode->runAction(engine::Sequence::create(
        {engine::EaseBackIn::create(engine::MoveTo::create(
             pieceDuration(), Vec2(x, -pieceNode->getBoundingBox().size.height))),
         engine::CallFunc::create([this] { hideplayerDone(); })}));
}

// Runs when the piece has sunk. The 0.1 s pause is the same with quick spawn; only the shrinking
// gets shorter, from 0.5 s to 0.1 s.
void PlayerNode::hideplayerDone() {
    if (!spawnNode) return;
    spawnNode->stopAllActions();
    spawnNode->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kRingHideDelay), engine::ScaleTo::create(ringDuration(), 0.f)}));
}

void PlayerNode::showEffect() {
    AudioManager* audio = AudioManager::getInstance();
    if (audio) audio->playAudio(AudioManager::AUDIO_SPAWN);
}

PointArray* PlayerNode::getLocalCollision() const {
    PointArray* points = PointArray::create(4);
    for (const Vec2& vertex : collision) points->addPoint(vertex);
    return points;
}

PointArray* PlayerNode::getGlobalCollision() const {
    // The box's lower left corner moves the vertices into the parent's coordinates: with the
    // corner at (160, 100), the vertex (40, 40) becomes (200, 140). This is a shift only, so it
    // relies on the node being neither scaled nor rotated.
    const Vec2 origin = getBoundingBox().origin;
    PointArray* points = PointArray::create(4);
    for (const Vec2& vertex : collision) points->addPoint(vertex + origin);
    return points;
}

void PlayerNode::getGlobalCollision(PointArray& out) const {
    const Vec2 origin = getBoundingBox().origin;
    out.clear();
    for (const Vec2& vertex : collision) out.addPoint(vertex + origin);
}

Vec2 PlayerNode::getGlobalCenterVert() const { return centre + getBoundingBox().origin; }
