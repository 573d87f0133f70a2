#pragma once

#include <array>

#include "engine/core/clipping_node.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "game/common/point_array.h"

class PointNode;

/// The player's piece: four flags the play field reads and writes, the collision diamond
/// (left, top, right, bottom) in its own and its parent's coordinates, and the appear and
/// vanish animations — a spawn ring that grows and shrinks, and the piece rising out of and
/// sinking into the ground through a mask.
///
/// The play field allocates it (`engine::makeAutoreleased<PlayerNode>()`), sets anchor
/// (0.5, 0), the slot size as content size and the slot position, then calls `initialize`.
class PlayerNode : public engine::Node {
  public:
    static constexpr const char* kBasePicture = "player_base.png";
    static constexpr const char* kBluePicture = "player_blue.png";
    static constexpr const char* kMaskPicture = "player_mask.png";
    static constexpr const char* kSpawnPicture = "player_spawn.png";
    /// Seconds the ring takes to grow or shrink.
    static constexpr float kRingDuration = 0.5f;
    /// Seconds the piece takes to rise or sink.
    static constexpr float kPieceDuration = 0.3f;
    /// Seconds the ring waits after the piece has sunk.
    static constexpr float kRingHideDelay = 0.1f;

    /// With quick retry: seconds the ring takes, and the piece's rise or sink.
    static constexpr float kQuickRingDuration = 0.1f;
    static constexpr float kQuickPieceDuration = 0.15f;

    bool init() override;

    /// Quick retry: the ring and the piece take their short times, and the piece rises as
    /// soon as the ring has grown (not after twice its time).
    void setQuickSpawn(bool quick) { quickSpawn_ = quick; }

    virtual PointNode* getCurPointNode() const { return curPointNode; }
    virtual void setCurPointNode(PointNode* point) { curPointNode = point; }
    virtual bool getAllowMove() const { return allowMove; }
    virtual void setAllowMove(bool value) { allowMove = value; }
    virtual bool getDead() const { return dead; }
    virtual void setDead(bool value) { dead = value; }
    virtual bool getFixMoving() const { return fixMoving; }
    virtual void setFixMoving(bool value) { fixMoving = value; }

    /// Builds the diamond, the ring and the piece from the content size and plays the appear
    /// animation. The piece of an infinite run is the blue one.
    void initialize(bool infinite);

    /// The ring grows, then the piece rises with the spawn sound; alive at once, shown once it
    /// begins to rise (at once without a piece picture).
    void showplayer();
    /// Dead and no longer shown at once; the piece sinks, then the ring shrinks.
    void hideplayer();
    /// Whether the player can see the piece: from the moment it begins to rise out of its ring
    /// until it is told to sink. Not while it is still only a growing ring.
    [[nodiscard]] bool isShown() const { return shown; }
    void showEffect();

    /// A new array of the local diamond: left, top, right, bottom.
    [[nodiscard]] PointArray* getLocalCollision() const;
    /// The same in the parent's coordinates.
    [[nodiscard]] PointArray* getGlobalCollision() const;
    /// The same into an existing array (emptied first), without allocating when it has room
    /// for four points.
    void getGlobalCollision(PointArray& out) const;
    [[nodiscard]] engine::Vec2 getLocalCenterVert() const { return centre; }
    [[nodiscard]] engine::Vec2 getGlobalCenterVert() const;

    void removeSpawnNode();
    void removeBaseNode();

    [[nodiscard]] engine::Sprite* getSpawnNode() const { return spawnNode; }
    [[nodiscard]] engine::Sprite* getPieceNode() const { return pieceNode; }
    [[nodiscard]] engine::ClippingNode* getClipper() const { return clipper; }

    PlayerNode() = default;

  protected:
    ~PlayerNode() override;

    void initCollision();
    void createSpawnNode();
    void createBaseNode(bool infinite);
    void hideplayerDone();

  private:
    bool quickSpawn_ = false;
    [[nodiscard]] float ringDuration() const {
        return quickSpawn_ ? kQuickRingDuration : kRingDuration;
    }
    [[nodiscard]] float pieceDuration() const {
        return quickSpawn_ ? kQuickPieceDuration : kPieceDuration;
    }

    PointNode* curPointNode = nullptr;
    bool allowMove = false;
    bool dead = true;
    bool fixMoving = false;
    bool shown = false;
    engine::Vec2 centre;
    std::array<engine::Vec2, 4> collision{};
    engine::Sprite* spawnNode = nullptr;
    engine::Sprite* pieceNode = nullptr;
    engine::ClippingNode* clipper = nullptr;
};
