// Level assembly: levels of the catalogue built into points, lines, labels and the piece, a
// goal handing its slot to the next level's start, obstacles through the table of kinds, a
// level taken off, the staggered reveal, the path road, the power gauge and leaving the run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "field_fixture.h"
#include "game/common/geometry.h"
#include "game/field/ground_node.h"
#include "game/level/level_manager.h"
#include "game/obstacles/obstacle_kinds.h"

using engine::Vec2;

namespace {

constexpr float kW = 64.f;
constexpr float kH = 36.992f;

/// Where a point or the piece stands on slot (x, y) of a 640-wide field.
Vec2 standPos(int x, int y) {
    const bool odd = y % 2 != 0;
    return {kW * x + kW / 2 + (odd ? kW / 2 : 0.f),
            kH * static_cast<float>(y / 2) + (odd ? kH / 2 : 0.f)};
}

/// What the fake obstacle kind below was handed, call by call.
std::vector<ObstacleSpawn> spawned;

ObstacleBase* makeFakeObstacle(const ObstacleKindRow& /*kind*/, const ObstacleSpawn& spawn) {
    spawned.push_back(spawn);
    ObstacleBase* obstacle = ObstacleBase::create();
    obstacle->updatePrefs(false, true, false, false);
    obstacle->setAnchorPoint(Vec2(0.5f, 0.5f));
    obstacle->setContentSize(spawn.slotSize);
    obstacle->setPosition(spawn.slotCentre);
    obstacle->setType(ObstacleBase::OBSTACLE_OUTLINE_HALF);
    return obstacle;
}

constexpr const char* kFakePictures[] = {"line_base.png"};
const ObstacleKindRow kFakeRows[] = {{42, 45, &makeFakeObstacle, kFakePictures}};

/// Which table of kinds a test field builds its obstacles from.
enum class Kinds {
    Game,  ///< the game's own
    Fake,  ///< one fake kind for the half outlines (42 to 45)
    None,  ///< no kind at all
};

class AssemblyGround : public GroundNode {
  public:
    Kinds kinds = Kinds::Game;

  protected:
    const ObstacleKindRow* findObstacleKind(std::int32_t slotType) const override {
        switch (kinds) {
            case Kinds::Fake:
                return ::findObstacleKind(kFakeRows, slotType);
            case Kinds::None:
                return nullptr;
            case Kinds::Game:
            default:
                return GroundNode::findObstacleKind(slotType);
        }
    }
};

class LevelAssemblyTest : public FieldFixture {
  protected:
    // The catalogue is made before the fixture counts what is alive: it outlives the test.
    void prepare() override {
        LevelManager::getInstance()->initManager();
        spawned.clear();
    }
    void tearDownWorld() override {
        setDebugShapesOn(false);
        FieldFixture::tearDownWorld();
    }

    AssemblyGround* makeGround(GAMEMODETYPE mode = GAMEMODE_BASIC, Kinds kinds = Kinds::Game) {
        auto* ground = engine::makeAutoreleased<AssemblyGround>();
        ground->kinds = kinds;
        ground->setAnchorPoint(Vec2(0.f, 0.f));
        ground->setContentSize({640.f, 960.f});
        ground->setPosition(0.f, 0.f);
        ground->initialize(1, 1, mode);
        scene_->addChild(ground);
        return ground;
    }
    /// A basic run begun at `first`, as the play screen builds it.
    AssemblyGround* startRun(int first, Kinds kinds = Kinds::Game) {
        AssemblyGround* ground = makeGround(GAMEMODE_BASIC, kinds);
        ground->addLevelData(first);
        ground->addNextLevelData(first + 1);
        ground->updateLevelNodes(first);
        return ground;
    }

    static std::vector<const PointNode*> pointsOf(const GroundNode* ground, int level) {
        std::vector<const PointNode*> points;
        for (const PointNode* p : ground->getPointNodes())
            if (p->getLevel() == level) points.push_back(p);
        return points;
    }
    static bool isOnField(const GroundNode* ground, const PointNode* point) {
        return ground->getPointNodes().contains(point);
    }
    /// Every line joins two points of the field: none ends at a point that has gone.
    static void expectNoStaleLineEnd(const GroundNode* ground) {
        for (const LineNode* line : ground->getLineNodes()) {
            EXPECT_TRUE(isOnField(ground, line->getBeginPoint())) << "level " << line->getLevel();
            EXPECT_TRUE(isOnField(ground, line->getEndPoint())) << "level " << line->getLevel();
        }
    }
};

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what,
                float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST_F(LevelAssemblyTest, TheFirstLevelOfARun) {
    AssemblyGround* ground = makeGround();
    ground->addLevelData(1);

    // 1100607 start, 1020215 point, 1220724 goal.
    struct Expected {
        int x, y;
        PointNode::POINTTYPE type;
        PointNode::SIZETYPE size;
    };
    const Expected expected[] = {{6, 7, PointNode::POINT_START, PointNode::SIZE_S},
                                 {2, 15, PointNode::POINT_NORMAL, PointNode::SIZE_L},
                                 {7, 24, PointNode::POINT_GOAL, PointNode::SIZE_L}};
    ASSERT_EQ(ground->getPointNodes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const PointNode* p = ground->getPointNodes()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(p->slotX, e.x) << i;
        EXPECT_EQ(p->slotY, e.y) << i;
        EXPECT_EQ(p->pointType, e.type) << i;
        EXPECT_EQ(p->sizeType, e.size) << i;
        EXPECT_EQ(p->getLevel(), 1);
        EXPECT_FALSE(p->isVisible()) << "hidden until the reveal";
        EXPECT_EQ(p->getLocalZOrder(), GroundNode::kZOrderPoint);
        EXPECT_EQ(p->getAnchorPoint(), Vec2(0.5f, 0.f));
        expectNear(p->getPosition(), standPos(e.x, e.y), "point " + std::to_string(i));
    }

    // Two path lines, from each point's edge facing the next to the next one's facing edge.
    ASSERT_EQ(ground->getLineNodes().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const LineNode* line = ground->getLineNodes()[i];
        PointNode* q = ground->getPointNodes()[i];
        PointNode* p = ground->getPointNodes()[i + 1];
        EXPECT_EQ(line->getBeginPoint(), q);
        EXPECT_EQ(line->getEndPoint(), p);
        EXPECT_EQ(line->getLineType(), LineNode::LINE_PATH);
        EXPECT_FALSE(line->getPathLine());
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(line->getLocalZOrder(), GroundNode::kZOrderLine);
        const Vec2 from = q->getEdgePos(GroundNode::getEdgeDir(p->getPosition(), q->getPosition()));
        const Vec2 to = p->getEdgePos(GroundNode::getEdgeDir(q->getPosition(), p->getPosition()));
        expectNear(line->getPosition(), from, "line start");
        EXPECT_NEAR(line->getContentSize().width, from.distance(to), 1e-3f);
        EXPECT_NEAR(line->getContentSize().height, kH * 0.075f, 1e-4f);
        EXPECT_FLOAT_EQ(line->getRotation(), -getAngleDegree(from, to));
        EXPECT_FLOAT_EQ(line->getSkewX(), line->getRotation());
    }

    // The piece on the start, alive, standing on its point; no label for level 1.
    PlayerNode* player = ground->getPlayerNode();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getCurPointNode(), ground->getPointNodes()[0]);
    expectNear(player->getPosition(), standPos(6, 7), "piece");
    EXPECT_EQ(player->getLocalZOrder(), GroundNode::kZOrderPlayer);
    EXPECT_FALSE(player->getDead());
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(pictureOf(player->getPieceNode()), "player_base.png");
    EXPECT_TRUE(ground->getInfoNodes().empty());
    EXPECT_TRUE(ground->getObstacleNodes().empty());
}

TEST_F(LevelAssemblyTest, ARunBegunAtLevelOneHoldsThreeLevelsWithTheGoalsGivenToTheStarts) {
    AssemblyGround* ground = startRun(1, Kinds::None);
    // Level 2 lands 14 rows up (its start on level 1's goal row), level 3 on level 2's goal.
    const std::vector<const PointNode*> one = pointsOf(ground, 1);
    const std::vector<const PointNode*> two = pointsOf(ground, 2);
    const std::vector<const PointNode*> three = pointsOf(ground, 3);
    ASSERT_EQ(one.size(), 2u) << "the goal gave its slot to level 2's start";
    ASSERT_EQ(two.size(), 2u) << "and level 2's goal to level 3's start";
    ASSERT_EQ(three.size(), 4u);
    EXPECT_EQ(two[0]->pointType, PointNode::POINT_START);
    EXPECT_EQ(two[0]->slotX, 7);
    EXPECT_EQ(two[0]->slotY, 24);
    EXPECT_EQ(two[1]->slotY, 34);
    EXPECT_EQ(three[0]->slotX, 7);
    EXPECT_EQ(three[0]->slotY, 45) << "level 3's start on level 2's goal";
    EXPECT_EQ(three.back()->slotY, 45 - 9 + 45);
    EXPECT_EQ(ground->getPointNode(7, 24), two[0]) << "one point on the slot";
    EXPECT_EQ(ground->getPointNodes().size(), 8u);

    // Each later start carries its level's counter: "01" beside level 2, "02" beside level 3.
    ASSERT_EQ(ground->getInfoNodes().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const LevelInfoNode* info = ground->getInfoNodes()[i];
        const PointNode* start = i == 0 ? two[0] : three[0];
        EXPECT_EQ(info->getLevel(), static_cast<int>(i) + 2);
        ASSERT_NE(info->getLevelLabel(), nullptr);
        EXPECT_EQ(info->getLevelLabel()->getString(), i == 0 ? "01" : "02");
        EXPECT_EQ(info->getAnchorPoint(), Vec2(1.f, 0.f));
        EXPECT_NEAR(info->getContentSize().width, 3 * kW, 1e-3f);
        EXPECT_NEAR(info->getContentSize().height, 2 * kH, 1e-3f);
        // Beside the start's disc (whose box the reveal has shrunk to nothing by now).
        expectNear(info->getPosition(),
                   start->getPosition() - Vec2(kW / 2, 0.f) + start->getInfoPos(), "label");
        EXPECT_FLOAT_EQ(info->getRotation(), -30.f);
        EXPECT_FLOAT_EQ(info->getSkewX(), -30.f);
        EXPECT_EQ(info->getLocalZOrder(), GroundNode::kZOrderInfo);
    }

    // The line that ran to level 1's goal runs to level 2's start now, and no line ends at a
    // point that has gone.
    ASSERT_EQ(ground->getLineNodes().size(), 2u + 2u + 3u);
    EXPECT_EQ(ground->getLineNodes()[1]->getEndPoint(), two[0]);
    EXPECT_EQ(ground->getLineNodes()[1]->getLevel(), 1);
    EXPECT_EQ(ground->getLineNodes()[3]->getEndPoint(), three[0]);
    expectNoStaleLineEnd(ground);
    for (const PointNode* point : ground->getPointNodes())
        EXPECT_EQ(ground->getLineNodebyEndNode(point) != nullptr, point != one[0])
            << point->slotX << "," << point->slotY;

    // The half-outline obstacle 4420731 names a kind this field does not have: nothing, quietly.
    EXPECT_TRUE(ground->getObstacleNodes().empty());
    seconds(1.0);
    expectNoStaleLineEnd(ground);
}

TEST_F(LevelAssemblyTest, ObstaclesComeFromTheTableOfKindsAndFollowTheGoalToTheStart) {
    AssemblyGround* ground = makeGround(GAMEMODE_BASIC, Kinds::Fake);
    ground->addLevelData(1);
    ground->addNextLevelData(2);
    // 4420731 after the goal 1220731 of level 2, on its slot (7, 31 + 14).
    ASSERT_EQ(spawned.size(), 1u);
    ASSERT_EQ(ground->getObstacleNodes().size(), 1u);
    const ObstacleSpawn& spawn = spawned[0];
    EXPECT_EQ(spawn.level, 2);
    EXPECT_EQ(spawn.slotType, 44);
    EXPECT_EQ(spawn.sizeType, 2);
    EXPECT_EQ(spawn.x, 7);
    EXPECT_EQ(spawn.y, 45);
    expectNear(spawn.slotCentre, standPos(7, 45) + Vec2(0.f, kH / 2), "slot centre");
    EXPECT_NEAR(spawn.slotSize.width, kW, 1e-4f);
    EXPECT_NEAR(spawn.slotSize.height, kH, 1e-4f);
    expectNear(spawn.previousCentre, standPos(7, 45) + Vec2(0.f, kH / 2),
               "the goal was built just before");
    EXPECT_EQ(spawn.previousObstacle, nullptr);

    ObstacleBase* obstacle = ground->getObstacleNodes()[0];
    PointNode* goal = ground->getPointNode(7, 45);
    EXPECT_EQ(obstacle->getLevel(), 2);
    EXPECT_EQ(obstacle->getSlotX(), 7);
    EXPECT_EQ(obstacle->getSlotY(), 45);
    EXPECT_EQ(ground->getTargetPoint(obstacle), goal);
    EXPECT_FALSE(obstacle->isVisible());
    EXPECT_EQ(obstacle->getParent(), ground);
    EXPECT_EQ(obstacle->getLocalZOrder(), GroundNode::kZOrderObstacle);

    // Level 3 takes the goal's slot with its start: the obstacle guards the start now.
    ground->addNextLevelData(3);
    PointNode* start = ground->getPointNode(7, 45);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->pointType, PointNode::POINT_START);
    EXPECT_EQ(start->getLevel(), 3);
    EXPECT_EQ(ground->getTargetPoint(obstacle), start);
    expectNoStaleLineEnd(ground);
}

TEST_F(LevelAssemblyTest, AnObstacleBeforeItsPointGetsItsTargetLaterOrKeepsNone) {
    AssemblyGround* ground = makeGround(GAMEMODE_BASIC, Kinds::Fake);
    // A made-up level: the obstacle's code comes before its point's, and a second obstacle has
    // no point at all.
    LevelManager::getInstance()->addData(1, 500, 1, 1100107, 4410115, 4410999, 1010115, 1210124);
    ground->addLevelData(500);
    ground->addNextLevelData(501);  // not in the catalogue: nothing
    ASSERT_EQ(ground->getObstacleNodes().size(), 2u);
    EXPECT_EQ(spawned[1].previousObstacle, ground->getObstacleNodes()[0]);
    expectNear(spawned[0].previousCentre, standPos(1, 7) + Vec2(0.f, kH / 2), "the start");
    EXPECT_EQ(ground->getTargetPoint(ground->getObstacleNodes()[0]), nullptr);
    ground->updateObstacleTarget();
    EXPECT_EQ(ground->getTargetPoint(ground->getObstacleNodes()[0]), ground->getPointNode(1, 15));
    EXPECT_EQ(ground->getTargetPoint(ground->getObstacleNodes()[1]), nullptr);
    LevelManager::getInstance()->initManager();  // the made-up level goes again
}

TEST_F(LevelAssemblyTest, TakingALevelOffLeavesTheOthersWhole) {
    AssemblyGround* ground = startRun(1, Kinds::Fake);
    PlayerNode* player = ground->getPlayerNode();
    ASSERT_NE(player, nullptr);
    const std::size_t points = ground->getPointNodes().size();

    for (const int none : {0, -1}) {
        ground->removeLevelData(none);
        EXPECT_EQ(ground->getPointNodes().size(), points) << none;
    }
    ground->removeLevelData(1);
    EXPECT_TRUE(pointsOf(ground, 1).empty());
    for (const LineNode* line : ground->getLineNodes()) EXPECT_NE(line->getLevel(), 1);
    EXPECT_EQ(ground->getPointNodes().size(), points - 2);
    EXPECT_EQ(player->getCurPointNode(), nullptr) << "the piece lets go of its point";
    expectNoStaleLineEnd(ground);

    ground->removeLevelData(2);
    EXPECT_TRUE(ground->getObstacleNodes().empty()) << "level 2's obstacle went with it";
    for (const LevelInfoNode* info : ground->getInfoNodes()) EXPECT_NE(info->getLevel(), 2);
    ASSERT_FALSE(pointsOf(ground, 3).empty());
    EXPECT_EQ(ground->getPointNodes().front()->pointType, PointNode::POINT_START);
    expectNoStaleLineEnd(ground);
    seconds(0.5);
}

TEST_F(LevelAssemblyTest, TheRevealPopsTheNodesInOneAfterAnother) {
    // Frames of 2 ms, to see the 0.01 s steps.
    engine::Director::getInstance()->setAnimationInterval(0.002);
    AssemblyGround* ground = startRun(1);
    // Collected in order: level 1's start and point, level 2's start, level 1's two lines.
    std::vector<engine::Node*> nodes = {ground->getPointNodes()[0], ground->getPointNodes()[1],
                                        ground->getPointNodes()[2], ground->getLineNodes()[0],
                                        ground->getLineNodes()[1]};
    EXPECT_EQ(ground->getPointNodes()[2]->getLevel(), 2);
    EXPECT_EQ(plays("spawnobject"), 1);
    ASSERT_EQ(ground->getInfoNodes().size(), 2u);
    EXPECT_TRUE(ground->getInfoNodes()[0]->isVisible()) << "level 2's counter shows at once";
    EXPECT_FALSE(ground->getInfoNodes()[1]->isVisible()) << "level 3 is not revealed";
    for (const PointNode* p : pointsOf(ground, 3)) EXPECT_FALSE(p->isVisible());

    const double start = platform_->getClock();
    std::vector<double> shown(nodes.size(), -1.0);
    double done = -1.0;
    while (platform_->getClock() - start < 1.0) {
        seconds(0.002);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (shown[i] < 0 && nodes[i]->isVisible()) shown[i] = platform_->getClock();
        if (done < 0 && ground->getPlayerNode()->getAllowMove()) done = platform_->getClock();
    }
    ASSERT_GE(shown[0], 0.0);
    EXPECT_LE(shown[0] - start, 0.0041) << "the first node at once";
    for (std::size_t i = 1; i < nodes.size(); ++i)
        EXPECT_NEAR(shown[i] - shown[0], 0.01 * static_cast<double>(i), 0.0021) << i;
    EXPECT_NEAR(done - shown[0], 4 * 0.01 + 0.2, 0.0021) << "(N - 1) × 0.01 + 0.2 s";
    for (engine::Node* node : nodes) EXPECT_FLOAT_EQ(node->getScale(), 1.f);
    for (const PointNode* p : pointsOf(ground, 3)) EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(ground->isLevelChanging());
}

TEST_F(LevelAssemblyTest, TheEndOfTheRevealLaysTheGaugeBesideThePiece) {
    AssemblyGround* ground = startRun(1);
    EXPECT_EQ(ground->getPowerNode(), nullptr);
    EXPECT_FALSE(ground->touchBegan(Vec2())) << "the piece may not move yet";
    seconds(0.8);
    GaugeNode* gauge = ground->getPowerNode();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getLocalZOrder(), GroundNode::kZOrderPower);
    EXPECT_EQ(gauge->getAnchorPoint(), Vec2(0.f, 0.5f));
    EXPECT_NEAR(gauge->getContentSize().width, 1.75f * kW, 1e-3f);
    EXPECT_NEAR(gauge->getContentSize().height, 0.5f * kH, 1e-3f);
    PointNode* start = ground->getPointNodes()[0];
    PointNode* next = ground->getPointNodes()[1];
    const Vec2 from =
        start->getEdgePos(GroundNode::getEdgeDir(next->getPosition(), start->getPosition()));
    const Vec2 to =
        next->getEdgePos(GroundNode::getEdgeDir(start->getPosition(), next->getPosition()));
    expectNear(gauge->getPosition(), from, "the start's edge facing the next point");
    EXPECT_FLOAT_EQ(gauge->getRotation(), -getAngleDegree(from, to));
    EXPECT_FLOAT_EQ(gauge->getSkewX(), gauge->getRotation());
    EXPECT_GT(gauge->getRotation(), -180.f) << "toward the upper left";
    EXPECT_LT(gauge->getRotation(), -90.f);
    EXPECT_EQ(gauge->getBaseSprite()->getOpacity(), 255) << "faded in";
    EXPECT_TRUE(ground->getPlayerNode()->getAllowMove());

    // A press is taken once the piece has risen out of its ring, and its end resets the
    // charge; the piece stays.
    EXPECT_FALSE(ground->touchBegan(Vec2())) << "the piece is still a ring";
    seconds(0.3);
    EXPECT_TRUE(ground->getPlayerNode()->isShown());
    EXPECT_TRUE(ground->touchBegan(Vec2()));
    EXPECT_TRUE(ground->isTouching());
    ground->touchEnd(Vec2());
    EXPECT_FALSE(ground->isTouching());
    expectNear(ground->getPlayerPosition(), standPos(6, 7), "the piece");

    ground->hidePowerNode();
    EXPECT_EQ(gauge->getBaseSprite()->getOpacity(), 0);
    EXPECT_FALSE(ground->getPlayerNode()->getAllowMove());
    EXPECT_FALSE(ground->touchBegan(Vec2()));
}

TEST_F(LevelAssemblyTest, MovingDiscsSlideOnlyOnceTheRevealIsDone) {
    // Level 8: a start, two moving points (1410222, 1410733) and a goal.
    AssemblyGround* ground = startRun(8);
    PointNode* moving = ground->getPointNode(2, 22);
    ASSERT_NE(moving, nullptr);
    ASSERT_TRUE(moving->isMovingPoint());
    ASSERT_NE(moving->getTailLine(), nullptr);
    const Vec2 home = moving->getWayPoint()->getPosition();
    seconds(0.05);
    EXPECT_EQ(moving->getWayPoint()->getPosition(), home) << "still during the reveal";
    seconds(1.5);
    EXPECT_GT(moving->getWayPoint()->getPosition().distance(home), 1.f);
    // Its diamonds follow the disc once the field ticks.
    ground->updateTick(1.f / 60.f);
    expectNear(moving->getPerfectCollision()[1],
               moving->getWayPoint()->getPosition() + Vec2(0.f, 1.7f * kH / 2), "diamond");
}

TEST_F(LevelAssemblyTest, ALevelWithPathMarkersDrawsItsRoad) {
    // Level 5: start (1, 9), points (6, 18) and (1, 27), goal (7, 39), a marker on each.
    AssemblyGround* ground = startRun(5);
    ASSERT_EQ(ground->getPathPointNodes().size(), 4u);
    for (const LineNode* line : ground->getLineNodes())
        EXPECT_TRUE(line->getLevel() != 5 || line->getPathLine());
    seconds(0.5);

    // The road replaces the lines; the markers stand for the ordinary points.
    for (const LineNode* line : ground->getLineNodes())
        EXPECT_TRUE(line->getLevel() != 5 || !line->isVisible());
    const auto& markers = ground->getPathPointNodes();
    for (std::size_t i = 0; i < 4; ++i) {
        const PointNode* point = ground->getPointNode(markers[i]->slotX, markers[i]->slotY);
        ASSERT_NE(point, nullptr);
        // The goal's marker now lies under level 6's start, which came after it.
        EXPECT_EQ(point->getPathPoint(), point->getLevel() == 5) << i;
        const bool ordinary = point->pointType == PointNode::POINT_NORMAL;
        EXPECT_EQ(markers[i]->isVisible(), ordinary) << i;
        EXPECT_EQ(point->isVisible(), !ordinary) << i;
        EXPECT_EQ(markers[i]->pointType, PointNode::POINT_PATH);
    }
    engine::DrawNode* road = ground->getPathDrawNode();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->getLocalZOrder(), GroundNode::kZOrderPoint);
    EXPECT_FLOAT_EQ(road->getLineWidth(), 4.f);
    // Three stretches of two lines each, a cap at each end; a line is two triangles.
    EXPECT_EQ(road->getVertexCount(), (3u * 2u + 2u) * 6u);

    // From (1, 9) to (6, 18): right and up; the next marker (1, 27) lies left and up of
    // (6, 18), so line 2 ends on its left vertex.
    const PointNode* a = markers[0];
    const PointNode* b = markers[1];
    const auto road01 = GroundNode::getPathRoad(a, b, markers[2], nullptr, true, false);
    ASSERT_EQ(road01.size(), 3u);
    expectNear(road01[0].from, a->getGlobalVert(0), "start cap");
    expectNear(road01[0].to, a->getGlobalVert(3), "start cap");
    expectNear(road01[1].from, a->getGlobalVert(3), "line 1");
    expectNear(road01[1].to, b->getGlobalVert(2), "line 1");
    expectNear(road01[2].from, a->getGlobalVert(0), "line 2");
    expectNear(road01[2].to, b->getGlobalVert(0), "line 2, joined");
    // From (1, 27) to (7, 39), the last stretch, after (6, 18), which lies right and down of
    // (1, 27): line 1 starts on its right vertex.
    const auto road23 =
        GroundNode::getPathRoad(markers[2], markers[3], nullptr, markers[1], false, true);
    ASSERT_EQ(road23.size(), 3u);
    expectNear(road23[0].from, markers[3]->getGlobalVert(1), "end cap");
    expectNear(road23[0].to, markers[3]->getGlobalVert(2), "end cap");
    expectNear(road23[1].from, markers[2]->getGlobalVert(2), "line 1, joined");
    expectNear(road23[2].from, markers[2]->getGlobalVert(0), "line 2");
    expectNear(road23[2].to, markers[3]->getGlobalVert(1), "line 2");
}

TEST_F(LevelAssemblyTest, PathRoadShapesByWhereTheNextMarkerLies) {
    AssemblyGround* ground = makeGround();
    auto marker = [ground](int x, int y) {
        ground->createPointPathNode(1, LevelData::SLOT_PATH, 1, x, y);
        return ground->getPathPointNodes().back();
    };
    const PointNode* centre = marker(4, 20);
    // b from a → (line 1 a→b, line 2 a→b, start cap, end cap), vertices 0 left … 3 bottom.
    struct Case {
        int x, y;
        int l1[2], l2[2], startCap[2], endCap[2];
        const char* what;
    };
    const Case table[] = {
        {6, 24, {3, 2}, {0, 1}, {0, 3}, {1, 2}, "right and up"},
        {6, 16, {0, 3}, {1, 2}, {0, 1}, {2, 3}, "right and down"},
        {2, 24, {3, 0}, {2, 1}, {2, 3}, {0, 1}, "left and up"},
        {2, 16, {2, 3}, {1, 0}, {1, 2}, {0, 3}, "left and down"},
    };
    for (const Case& t : table) {
        const PointNode* b = marker(t.x, t.y);
        const auto road = GroundNode::getPathRoad(centre, b, nullptr, nullptr, true, true);
        ASSERT_EQ(road.size(), 4u) << t.what;
        expectNear(road[0].from, centre->getGlobalVert(t.startCap[0]), t.what);
        expectNear(road[0].to, centre->getGlobalVert(t.startCap[1]), t.what);
        expectNear(road[1].from, b->getGlobalVert(t.endCap[0]), t.what);
        expectNear(road[1].to, b->getGlobalVert(t.endCap[1]), t.what);
        expectNear(road[2].from, centre->getGlobalVert(t.l1[0]), t.what);
        expectNear(road[2].to, b->getGlobalVert(t.l1[1]), t.what);
        expectNear(road[3].from, centre->getGlobalVert(t.l2[0]), t.what);
        expectNear(road[3].to, b->getGlobalVert(t.l2[1]), t.what);
        EXPECT_EQ(GroundNode::getPathRoad(centre, b, nullptr, nullptr, false, false).size(), 2u);
    }
    EXPECT_TRUE(GroundNode::getPathRoad(centre, nullptr, nullptr, nullptr, true, true).empty());
}

TEST_F(LevelAssemblyTest, ARunResumedAtTheEndOfTheCatalogueBuildsWhatThereIs) {
    AssemblyGround* ground = startRun(89);
    EXPECT_FALSE(pointsOf(ground, 89).empty());
    EXPECT_FALSE(pointsOf(ground, 90).empty());
    EXPECT_TRUE(pointsOf(ground, 91).empty());
    expectNoStaleLineEnd(ground);
    seconds(0.5);
    EXPECT_TRUE(ground->getPlayerNode()->getAllowMove());
}

TEST_F(LevelAssemblyTest, ARevealWithNothingToShowIsDoneAtOnce) {
    AssemblyGround* ground = makeGround(GAMEMODE_INFINITE);
    ground->updateLevelNodes(1);
    EXPECT_EQ(ground->getActionNode()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(ground->getPointNodes().empty()) << "infinite mode builds nothing ahead";
    EXPECT_NE(ground->getPathDrawNode(), nullptr) << "the end of a reveal draws the road";
    EXPECT_EQ(ground->getJumpPhase(), GroundNode::JumpPhase::IDLE);
}

TEST_F(LevelAssemblyTest, LeavingTheRunShrinksEverythingAndPostsTheExitASecondLater) {
    AssemblyGround* ground = startRun(1);
    seconds(0.5);
    const double asked = platform_->getClock();
    ground->hideAllNodes();
    EXPECT_TRUE(ground->getPlayerNode()->getDead());
    EXPECT_EQ(plays("hide"), 1);
    EXPECT_FALSE(ground->getPlayerNode()->getAllowMove());
    EXPECT_FALSE(ground->touchBegan(Vec2()));
    seconds(0.9);
    EXPECT_TRUE(std::find(posted.begin(), posted.end(), "EXIT_PROCESS") == posted.end());
    for (const PointNode* p : ground->getPointNodes()) EXPECT_FLOAT_EQ(p->getScale(), 0.f);
    for (const LineNode* l : ground->getLineNodes()) EXPECT_FLOAT_EQ(l->getScale(), 0.f);
    for (const LevelInfoNode* n : ground->getInfoNodes()) EXPECT_FLOAT_EQ(n->getScale(), 0.f);
    seconds(0.2);
    const auto exit = std::find(posted.begin(), posted.end(), "EXIT_PROCESS");
    ASSERT_NE(exit, posted.end());
    EXPECT_NEAR(postedTimes[static_cast<std::size_t>(exit - posted.begin())] - asked, 1.0,
                1.0 / 60.0 + 1e-9);
}

TEST_F(LevelAssemblyTest, LeavingDuringTheRevealStopsIt) {
    AssemblyGround* ground = startRun(1);
    seconds(0.05);
    ground->hideAllNodes();
    seconds(1.2);
    EXPECT_TRUE(std::find(posted.begin(), posted.end(), "EXIT_PROCESS") != posted.end());
    // No node popped back in, and neither the gauge nor a press came back.
    for (const PointNode* p : ground->getPointNodes()) EXPECT_FLOAT_EQ(p->getScale(), 0.f);
    for (const LineNode* l : ground->getLineNodes()) EXPECT_FLOAT_EQ(l->getScale(), 0.f);
    EXPECT_FALSE(ground->getPlayerNode()->getAllowMove());
    EXPECT_FALSE(ground->touchBegan(Vec2()));
    EXPECT_EQ(ground->getPathDrawNode(), nullptr);
}

TEST_F(LevelAssemblyTest, TheDebugOverlayDrawsTheDiamondsOfThisFrame) {
    AssemblyGround* ground = startRun(1);
    ground->updateTick(1.f / 60.f);
    EXPECT_EQ(ground->getDebugShapesNode(), nullptr) << "off unless asked for";
    setDebugShapesOn(true);
    ground->updateTick(1.f / 60.f);
    DebugShapesNode* overlay = ground->getDebugShapesNode();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), ground);
    EXPECT_EQ(overlay->getLocalZOrder(), GroundNode::kZOrderDebugShapes);
    // Two diamonds for each of the 8 points and one for the piece, four sides each, a side
    // two triangles; drawn again, not added to, on the next frame.
    const std::size_t vertices = (8u * 2u + 1u) * 4u * 6u;
    EXPECT_EQ(overlay->getVertexCount(), vertices);
    ground->updateTick(1.f / 60.f);
    EXPECT_EQ(overlay->getVertexCount(), vertices);
    setDebugShapesOn(false);
    ground->updateTick(1.f / 60.f);
    EXPECT_EQ(ground->getDebugShapesNode(), nullptr);
}

}  // namespace
