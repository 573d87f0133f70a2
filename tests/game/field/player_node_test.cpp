// The player's piece: flags, the collision diamond, the picture by mode and the appear and
// vanish animations with their timing and sound.
#include "game/field/player_node.h"

#include "field_fixture.h"
#include "game/field/point_node.h"

using engine::Vec2;

namespace {

// Width and height of one field slot. Half of them, 32 and 18.496, are the half diagonals of the
// piece's collision diamond, and the offsets below are built from these two numbers.
constexpr float kW = 64.f;
constexpr float kH = 36.992f;
const Vec2 kPos(300.f, 400.f);

class PlayerNodeTest : public FieldFixture {
  protected:
    // Size, anchor and position are set before initialize runs. With init false the node joins the
    // scene uninitialised, which is how the first test gets to see the starting flags.
    PlayerNode* make(bool init = true, bool infinite = false) {
        auto* player = engine::makeAutoreleased<PlayerNode>();
        player->setAnchorPoint(Vec2(0.5f, 0.f));
        player->setContentSize({kW, kH});
        player->setPosition(kPos);
        if (init) player->initialize(infinite);
        scene_->addChild(player, 100);
        return player;
    }
    // The piece's height inside its clipper: 0 when it stands on the ground line, minus its own
    // scaled height when it has sunk out of sight.
    static float pieceY(PlayerNode* p) { return p->getPieceNode()->getPositionY(); }
    static float pieceHeight(PlayerNode* p) {
        return p->getPieceNode()->getBoundingBox().size.height;
    }
    // Scale at which the ring picture is exactly one slot wide. It is taken from the picture's own
    // width, so a picture 128 wide would give 0.5 and the timing tests do not depend on the
    // artwork's size.
    static float ringFull(PlayerNode* p) { return kW / p->getSpawnNode()->getContentSize().width; }
};

TEST_F(PlayerNodeTest, FlagsBeforeAndAfterInitialize) {
    PlayerNode* player = make(false);
    EXPECT_TRUE(player->getDead());
    EXPECT_FALSE(player->getAllowMove());
    EXPECT_FALSE(player->getFixMoving());
    EXPECT_EQ(player->getCurPointNode(), nullptr);
    player->initialize(false);
    EXPECT_FALSE(player->getDead()) << "alive at once, still invisible";
    EXPECT_FLOAT_EQ(pieceY(player), -pieceHeight(player)) << "below the ground line";
    EXPECT_FALSE(player->getAllowMove());

    PointNode* point = PointNode::create();
    player->setCurPointNode(point);
    player->setAllowMove(true);
    player->setFixMoving(true);
    EXPECT_EQ(player->getCurPointNode(), point);
    EXPECT_TRUE(player->getAllowMove());
    EXPECT_TRUE(player->getFixMoving());
}

TEST_F(PlayerNodeTest, CollisionDiamondLocallyAndInTheParent) {
    PlayerNode* player = make();
    // Vertices run left, top, right, bottom: (0, 18.496), (32, 36.992), (64, 18.496), (32, 0).
    // Code that reads the array by index relies on this order.
    const Vec2 local[4] = {{0.f, kH / 2}, {kW / 2, kH}, {kW, kH / 2}, {kW / 2, 0.f}};
    // The anchor is (0.5, 0), so the node's lower left corner is half a width to the left of its
    // position: (268, 400).
    const Vec2 origin(kPos.x - kW / 2, kPos.y);
    PointArray* mine = player->getLocalCollision();
    PointArray* theirs = player->getGlobalCollision();
    ASSERT_EQ(mine->count(), 4u);
    ASSERT_EQ(theirs->count(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mine->getPointAtIndex(i), local[i]) << i;
        EXPECT_EQ(theirs->getPointAtIndex(i), local[i] + origin) << i;
    }
    EXPECT_EQ(player->getLocalCenterVert(), Vec2(kW / 2, kH / 2));
    EXPECT_EQ(player->getGlobalCenterVert(), Vec2(kW / 2, kH / 2) + origin);
    // Compared exactly, not nearly: the side vertices must share the centre's height to the last
    // bit, because a landing test on a point then sees them right on its own diagonal.
    EXPECT_EQ(mine->getPointAtIndex(0).y, player->getLocalCenterVert().y);
    EXPECT_EQ(mine->getPointAtIndex(2).y, player->getLocalCenterVert().y);
    EXPECT_NE(player->getGlobalCollision(), theirs) << "a new array each time";

    // The array follows the node.
    player->setPosition(kPos + Vec2(10.f, -4.f));
    // Traced for the top vertex: (32, 36.992) + (268, 400) + (10, -4) = (310, 432.992).
    EXPECT_EQ(player->getGlobalCollision()->getPointAtIndex(1),
              local[1] + origin + Vec2(10.f, -4.f));
}

// Point and piece share anchor, size and position, so their centres coincide. Containment needs
// the piece's four vertices to be inside, so the two that fall exactly on the point's left-right
// diagonal have to count as interior.
TEST_F(PlayerNodeTest, AtRestOnAPointItsSideVerticesLieOnTheDiagonalAndLand) {
    PlayerNode* player = make();
    PointNode* point = PointNode::create();
    point->setAnchorPoint(Vec2(0.5f, 0.f));
    point->setContentSize({kW, kH});
    point->setPosition(kPos);
    point->initialize(PointNode::POINT_NORMAL, PointNode::POINT_NONE, PointNode::SIZE_L,
                      DIRECTION_NONE, true);
    scene_->addChild(point);

    PointArray* at = player->getGlobalCollision();
    // This is the whole left vertex of the point's success diamond; the checks use just its
    // height, 400 + 18.496 = 418.496.
    const Vec2 diagonalY = point->getGlobalVert(0);
    EXPECT_EQ(at->getPointAtIndex(0).y, diagonalY.y);
    EXPECT_EQ(at->getPointAtIndex(2).y, diagonalY.y);
    // The diagonal is inside: a piece resting on the centre has landed, perfectly.
    EXPECT_TRUE(point->isSuccessContainCollision(at));
    EXPECT_TRUE(point->isPerfectContainCollision(at, false));
}

TEST_F(PlayerNodeTest, LandingsOnEverySlotOfTheField) {
    // Where points and the piece stand on a 640-wide field: slot centre minus h/2.
    auto stand = [](int x, int y) {
        // Odd rows are shifted half a slot right and half a slot up, so two rows make up one slot
        // height. Slot (3, 5) stands at x = 192 + 32 + 32 = 256 and y = 2 * 36.992 + 18.496 =
        // 92.48.
        const bool odd = y % 2 != 0;
        return Vec2(kW * x + kW / 2 + (odd ? kW / 2 : 0.f),
                    kH * static_cast<float>(y / 2) + (odd ? kH / 2 : 0.f));
    };
    // Where the piece comes to rest from the point's slot, by point size: at rest on it, and
    // one diagonal step (half a slot across, one row up) off.
    struct Case {
        PointNode::SIZETYPE size;
        int dx2;  ///< half slots across
        int dy;   ///< rows
        bool success;
        bool perfect;
        const char* what;
    };
    // Measure distance from the point's centre as |x|/32 + |y|/18.496. The resting piece's
    // vertices are at 1. One diagonal step puts its centre at 2 and its farthest vertex at 3,
    // beyond M's success diamond of 2.7, while L's has to reach past 3. Two steps put the farthest
    // vertex at 5, too far even for L.
    const Case table[] = {
        {PointNode::SIZE_S, 0, 0, true, true, "S, on the centre"},
        {PointNode::SIZE_M, 0, 0, true, true, "M, on the centre"},
        {PointNode::SIZE_L, 0, 0, true, true, "L, on the centre"},
        {PointNode::SIZE_L, 1, 1, true, false, "L, a diagonal step off"},
        {PointNode::SIZE_M, 1, 1, false, false, "M, a diagonal step off"},
        {PointNode::SIZE_L, 2, 2, false, false, "L, two steps off"},
    };
    PlayerNode* player = make();
    for (const Case& t : table) {
        // A step of five alternates even and odd rows, so both kinds of stagger are covered. The
        // result must not change with the place on the field, although rounding differs from one
        // coordinate to the next.
        for (int y = 0; y < 48; y += 5) {
            for (int x = 0; x < 9; ++x) {
                // The point is not added to the scene. Containment works from the point's own
                // position, with the piece's vertices given in the coordinates of a common parent.
                PointNode* point = PointNode::create();
                point->setAnchorPoint(Vec2(0.5f, 0.f));
                point->setContentSize({kW, kH});
                point->setPosition(stand(x, y));
                point->initialize(PointNode::POINT_NORMAL, PointNode::POINT_NONE, t.size,
                                  DIRECTION_NONE, false);
                player->setPosition(stand(x, y) + Vec2(t.dx2 * kW / 2, t.dy * kH / 2));
                PointArray* piece = player->getGlobalCollision();
                EXPECT_EQ(point->isSuccessContainCollision(piece), t.success)
                    << t.what << " at " << x << "," << y;
                EXPECT_EQ(point->isPerfectContainCollision(piece, false), t.perfect)
                    << t.what << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(PlayerNodeTest, PictureByGameMode) {
    EXPECT_EQ(pictureOf(make(true, false)->getPieceNode()), "player_base.png");
    EXPECT_EQ(pictureOf(make(true, true)->getPieceNode()), "player_blue.png") << "infinite";
    // The piece is told its mode; the game's current mode plays no part.
    GameManager::getInstance()->setGameMod(GAMEMODE_INFINITE);
    EXPECT_EQ(pictureOf(make(true, false)->getPieceNode()), "player_base.png");
}

TEST_F(PlayerNodeTest, PieceSeenThroughItsMask) {
    PlayerNode* player = make();
    engine::Sprite* piece = player->getPieceNode();
    engine::ClippingNode* clipper = player->getClipper();
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(clipper->getParent(), player);
    EXPECT_EQ(piece->getParent(), clipper);
    // The single child is the piece. The mask is held as the stencil and is not counted among the
    // children.
    EXPECT_EQ(clipper->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.f);
    EXPECT_FALSE(clipper->isInverted());
    auto* mask = dynamic_cast<engine::Sprite*>(clipper->getStencil());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(pictureOf(mask), "player_mask.png");
    EXPECT_EQ(piece->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_NEAR(piece->getBoundingBox().size.width, kW, 1e-3f);
    // Mask and piece share anchor and scale, and the mask stands on the ground line at (32, 0). A
    // piece at height 0 therefore lines up with it, and one lowered by its own height lies
    // entirely below it.
    EXPECT_EQ(mask->getAnchorPoint(), piece->getAnchorPoint());
    EXPECT_EQ(mask->getScaleX(), piece->getScaleX());
    EXPECT_EQ(mask->getScaleY(), piece->getScaleY());
    EXPECT_EQ(mask->getPosition(), Vec2(kW / 2, 0.f));

    engine::Sprite* ring = player->getSpawnNode();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(pictureOf(ring), "player_spawn.png");
    EXPECT_EQ(ring->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The ring is anchored at its middle on the slot centre, (32, 18.496), so it grows and shrinks
    // around that spot, unlike the piece, which is placed by its foot.
    EXPECT_EQ(ring->getPosition(), Vec2(kW / 2, kH / 2));
}

TEST_F(PlayerNodeTest, AppearTimeline) {
    PlayerNode* player = make();
    engine::Sprite* ring = player->getSpawnNode();
    EXPECT_FLOAT_EQ(ring->getScale(), 0.f);
    // The appear animation was started by initialize; no call to showplayer is needed. The steps
    // add up to 0.25, 0.52, 0.97, 1.03 and 1.32 s, a few hundredths to either side of the moments
    // that matter, so frame length does not decide the result.
    seconds(0.25);
    EXPECT_GT(ring->getScale(), 0.f);
    EXPECT_LT(ring->getScale(), ringFull(player));
    seconds(0.27);
    EXPECT_FLOAT_EQ(ring->getScale(), ringFull(player)) << "full size at 0.5 s";
    seconds(0.45);  // 0.97 s
    EXPECT_FLOAT_EQ(pieceY(player), -pieceHeight(player)) << "still under ground";
    EXPECT_EQ(plays("spawn"), 0);
    seconds(0.06);  // 1.03 s
    EXPECT_EQ(plays("spawn"), 1) << "the spawn sound as the piece starts to rise";
    EXPECT_GT(pieceY(player), -pieceHeight(player));
    seconds(0.29);  // 1.32 s
    EXPECT_FLOAT_EQ(pieceY(player), 0.f) << "standing by 1.3 s";
    // One more second shows that the animation neither repeats nor plays its sound again.
    seconds(1.0);
    EXPECT_EQ(plays("spawn"), 1);
    EXPECT_FLOAT_EQ(pieceY(player), 0.f);
}

TEST_F(PlayerNodeTest, VanishTimeline) {
    PlayerNode* player = make();
    // The appear animation takes 1.3 s, so the piece is up and the ring is full before hiding
    // starts.
    seconds(1.5);
    player->hideplayer();
    EXPECT_TRUE(player->getDead()) << "dead at once";
    seconds(0.32);
    EXPECT_FLOAT_EQ(pieceY(player), -pieceHeight(player)) << "sunk after 0.3 s";
    EXPECT_FLOAT_EQ(player->getSpawnNode()->getScale(), ringFull(player)) << "ring waits 0.1 s";
    // At 0.62 s the ring is part way down: it starts to shrink 0.1 s after the piece has sunk, at
    // about 0.4 s.
    seconds(0.3);
    EXPECT_LT(player->getSpawnNode()->getScale(), ringFull(player));
    EXPECT_GT(player->getSpawnNode()->getScale(), 0.f);
    seconds(0.3);  // 0.92 s
    EXPECT_FLOAT_EQ(player->getSpawnNode()->getScale(), 0.f);
}

TEST_F(PlayerNodeTest, ShowSoonAfterHideEndsWithTheRingAndPieceUp) {
    PlayerNode* player = make();
    seconds(1.5);
    player->hideplayer();
    seconds(0.35);  // sunk, ring about to shrink
    // The ring's shrinking is still pending here. Showing the piece has to cancel it, or it would
    // run on and leave the ring at scale 0.
    player->showplayer();
    EXPECT_FALSE(player->getDead());
    seconds(2.0);
    EXPECT_FLOAT_EQ(player->getSpawnNode()->getScale(), ringFull(player));
    EXPECT_FLOAT_EQ(pieceY(player), 0.f);
    // One sound comes from the appearance in initialize and one from showplayer.
    EXPECT_EQ(plays("spawn"), 2);
}

TEST_F(PlayerNodeTest, WithoutPictures) {
    PlayerNode* player = make();
    player->removeBaseNode();
    player->removeSpawnNode();
    EXPECT_EQ(player->getPieceNode(), nullptr);
    EXPECT_EQ(player->getClipper(), nullptr);
    EXPECT_EQ(player->getSpawnNode(), nullptr);
    EXPECT_EQ(player->getChildrenCount(), 0u);
    // With piece, clipper and ring gone, hiding and showing still have to switch the dead flag and
    // must start no action on the player.
    player->hideplayer();
    EXPECT_TRUE(player->getDead()) << "even without the piece";
    player->showplayer();
    EXPECT_FALSE(player->getDead());
    EXPECT_EQ(player->getNumberOfRunningActions(), 0u);
    player->removeBaseNode();  // twice is harmless
    EXPECT_EQ(player->getGlobalCollision()->count(), 4u);
}

TEST_F(PlayerNodeTest, SoundFollowsTheEffectsSetting) {
    AudioManager::getInstance()->enableAudio(false);
    make();
    seconds(1.5);
    EXPECT_EQ(plays("spawn"), 0);
    AudioManager::getInstance()->enableAudio(true);
    PlayerNode* player = make();
    // Called directly, the effect sounds at once. The new player's own appearance has not run for
    // any time yet, so the single play counted comes from this call.
    player->showEffect();
    EXPECT_EQ(plays("spawn"), 1);
}

}  // namespace
