// The player's piece: flags, the collision diamond, the picture by mode and the appear and
// vanish animations with their timing and sound.
#include "game/field/player_node.h"

#include "field_fixture.h"
#include "game/field/point_node.h"

using engine::Vec2;

namespace {

constexpr float kW = 64.f;
constexpr float kH = 36.992f;
const Vec2 kPos(300.f, 400.f);

class PlayerNodeTest : public FieldFixture {
  protected:
    PlayerNode* make(bool init = true) {
        auto* player = engine::makeAutoreleased<PlayerNode>();
        player->setAnchorPoint(Vec2(0.5f, 0.f));
        player->setContentSize({kW, kH});
        player->setPosition(kPos);
        if (init) player->initialize();
        scene_->addChild(player, 100);
        return player;
    }
    static float pieceY(PlayerNode* p) { return p->getPieceNode()->getPositionY(); }
    static float pieceHeight(PlayerNode* p) {
        return p->getPieceNode()->getBoundingBox().size.height;
    }
    static float ringFull(PlayerNode* p) { return kW / p->getSpawnNode()->getContentSize().width; }
};

TEST_F(PlayerNodeTest, FlagsBeforeAndAfterInitialize) {
    PlayerNode* player = make(false);
    EXPECT_TRUE(player->getDead());
    EXPECT_FALSE(player->getAllowMove());
    EXPECT_FALSE(player->getFixMoving());
    EXPECT_EQ(player->getCurPointNode(), nullptr);
    player->initialize();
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
    const Vec2 local[4] = {{0.f, kH / 2}, {kW / 2, kH}, {kW, kH / 2}, {kW / 2, 0.f}};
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
    EXPECT_EQ(mine->getPointAtIndex(0).y, player->getLocalCenterVert().y);
    EXPECT_EQ(mine->getPointAtIndex(2).y, player->getLocalCenterVert().y);
    EXPECT_NE(player->getGlobalCollision(), theirs) << "a new array each time";

    // The array follows the node.
    player->setPosition(kPos + Vec2(10.f, -4.f));
    EXPECT_EQ(player->getGlobalCollision()->getPointAtIndex(1),
              local[1] + origin + Vec2(10.f, -4.f));
}

TEST_F(PlayerNodeTest, AtRestOnAPointItsSideVerticesLieOnTheDiagonal) {
    PlayerNode* player = make();
    PointNode* point = PointNode::create();
    point->setAnchorPoint(Vec2(0.5f, 0.f));
    point->setContentSize({kW, kH});
    point->setPosition(kPos);
    point->initialize(PointNode::POINT_NORMAL, PointNode::POINT_NONE, PointNode::SIZE_L,
                      DIRECTION_NONE, true);
    scene_->addChild(point);

    PointArray* at = player->getGlobalCollision();
    const Vec2 diagonalY = point->getGlobalVert(0);
    EXPECT_EQ(at->getPointAtIndex(0).y, diagonalY.y);
    EXPECT_EQ(at->getPointAtIndex(2).y, diagonalY.y);
    // The strict test counts those two vertices as outside.
    EXPECT_FALSE(point->isSuccessContainCollision(at));
    EXPECT_FALSE(point->isPerfectContainCollision(at, false));
    // A hair off the diagonal the whole piece is inside both diamonds.
    player->setPosition(kPos + Vec2(0.f, 0.5f));
    EXPECT_TRUE(point->isSuccessContainCollision(player->getGlobalCollision()));
    EXPECT_TRUE(point->isPerfectContainCollision(player->getGlobalCollision(), false));
}

TEST_F(PlayerNodeTest, OnEverySlotOfARowTheRestingPieceMeetsTheDiagonalExactly) {
    PlayerNode* player = make();
    for (int y = 0; y < 48; y += 5) {
        for (int x = 0; x < 10; ++x) {
            // Where points and the piece stand on a 640-wide field: slot centre minus h/2.
            const bool odd = y % 2 != 0;
            const Vec2 stand(kW * x + kW / 2 + (odd ? kW / 2 : 0.f),
                             kH * static_cast<float>(y / 2) + (odd ? kH / 2 : 0.f));
            PointNode* point = PointNode::create();
            point->setAnchorPoint(Vec2(0.5f, 0.f));
            point->setContentSize({kW, kH});
            point->setPosition(stand);
            point->initialize(PointNode::POINT_NORMAL, PointNode::POINT_NONE, PointNode::SIZE_M,
                              DIRECTION_NONE, false);
            player->setPosition(stand);
            EXPECT_FALSE(point->isSuccessContainCollision(player->getGlobalCollision()))
                << x << "," << y;
            player->setPosition(stand + Vec2(0.f, 0.25f));
            EXPECT_TRUE(point->isSuccessContainCollision(player->getGlobalCollision()))
                << x << "," << y << " a hair up";
        }
    }
}

TEST_F(PlayerNodeTest, PictureByGameMode) {
    const std::pair<GAMEMODETYPE, const char*> table[] = {
        {GAMEMODE_NONE, "player_base.png"},
        {GAMEMODE_BASIC, "player_base.png"},
        {GAMEMODE_INFINITE, "player_blue.png"},
    };
    for (const auto& [mode, picture] : table) {
        GameManager::getInstance()->setGameMod(mode);
        PlayerNode* player = make();
        EXPECT_EQ(pictureOf(player->getPieceNode()), picture) << mode;
    }
}

TEST_F(PlayerNodeTest, PieceSeenThroughItsMask) {
    PlayerNode* player = make();
    engine::Sprite* piece = player->getPieceNode();
    engine::ClippingNode* clipper = player->getClipper();
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(clipper->getParent(), player);
    EXPECT_EQ(piece->getParent(), clipper);
    EXPECT_EQ(clipper->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.f);
    EXPECT_FALSE(clipper->isInverted());
    auto* mask = dynamic_cast<engine::Sprite*>(clipper->getStencil());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(pictureOf(mask), "player_mask.png");
    EXPECT_EQ(piece->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_NEAR(piece->getBoundingBox().size.width, kW, 1e-3f);
    EXPECT_EQ(mask->getAnchorPoint(), piece->getAnchorPoint());
    EXPECT_EQ(mask->getScaleX(), piece->getScaleX());
    EXPECT_EQ(mask->getScaleY(), piece->getScaleY());
    EXPECT_EQ(mask->getPosition(), Vec2(kW / 2, 0.f));

    engine::Sprite* ring = player->getSpawnNode();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(pictureOf(ring), "player_spawn.png");
    EXPECT_EQ(ring->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(ring->getPosition(), Vec2(kW / 2, kH / 2));
}

TEST_F(PlayerNodeTest, AppearTimeline) {
    PlayerNode* player = make();
    engine::Sprite* ring = player->getSpawnNode();
    EXPECT_FLOAT_EQ(ring->getScale(), 0.f);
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
    seconds(1.0);
    EXPECT_EQ(plays("spawn"), 1);
    EXPECT_FLOAT_EQ(pieceY(player), 0.f);
}

TEST_F(PlayerNodeTest, VanishTimeline) {
    PlayerNode* player = make();
    seconds(1.5);
    player->hideplayer();
    EXPECT_TRUE(player->getDead()) << "dead at once";
    seconds(0.32);
    EXPECT_FLOAT_EQ(pieceY(player), -pieceHeight(player)) << "sunk after 0.3 s";
    EXPECT_FLOAT_EQ(player->getSpawnNode()->getScale(), ringFull(player)) << "ring waits 0.1 s";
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
    player->showplayer();
    EXPECT_FALSE(player->getDead());
    seconds(2.0);
    EXPECT_FLOAT_EQ(player->getSpawnNode()->getScale(), ringFull(player));
    EXPECT_FLOAT_EQ(pieceY(player), 0.f);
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
    player->showEffect();
    EXPECT_EQ(plays("spawn"), 1);
}

}  // namespace
