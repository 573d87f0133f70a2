// The play field's slot grid, directions, level bands, row offsets and lookups.
#include "game/field/ground_node.h"

#include "field_fixture.h"

using engine::Vec2;

namespace {

/// A field whose lists the test fills itself, the way the level builder will.
class TestGround : public GroundNode {
  public:
    // The order of calls matters: slot lookups return the first match, neighbours are list
    // neighbours, and row offsets look at the two ends of the list. The list entry and the child
    // link are separate, so emptying the list leaves the point on the field.
    PointNode* addPoint(PointNode::POINTTYPE type, int x, int y, int levelValue = 1) {
        PointNode* point = makePoint(type, x, y, levelValue);
        lists_.pointNodes.pushBack(point);
        addChild(point, kZOrderPoint);
        return point;
    }
    // Path markers have a list of their own, so getPointNode does not find them, and initialize
    // leaves them in place.
    PointNode* addPathPoint(int x, int y) {
        PointNode* point = makePoint(PointNode::POINT_PATH, x, y, 1);
        lists_.pathPointNodes.pushBack(point);
        addChild(point, kZOrderPoint);
        return point;
    }
    // The line gets its two ends and no position or size, which is enough for the lookups by begin
    // and end point.
    LineNode* addLine(PointNode* begin, PointNode* end) {
        LineNode* line = LineNode::create();
        line->setBeginPoint(begin);
        line->setEndPoint(end);
        lists_.lineNodes.pushBack(line);
        addChild(line, kZOrderLine);
        return line;
    }
    // Puts a piece straight into the field's playerNode without a spawn. It has no current point
    // yet, so a test that fails or lands the piece must set one itself.
    PlayerNode* addPlayer(int x, int y) {
        auto* player = engine::makeAutoreleased<PlayerNode>();
        player->setAnchorPoint(Vec2(0.5f, 0.f));
        player->setContentSize(getSlotSize());
        player->setPosition(standPos(x, y));
        playerNode = player;
        addChild(player, kZOrderPlayer);
        return player;
    }
    LevelInfoNode* addInfo() {
        LevelInfoNode* info = LevelInfoNode::create();
        lists_.infoNodes.pushBack(info);
        addChild(info, kZOrderInfo);
        return info;
    }
    GaugeNode* addPower() {
        powerNode = GaugeNode::create();
        addChild(powerNode, kZOrderPower);
        return powerNode;
    }
    // Sets the phase alone, without the sound, the notification and the resetting of obstacles
    // that gameOver brings.
    void setGameOver() { setJumpPhase(JumpPhase::FAILED); }
    void guard(ObstacleBase* obstacle, PointNode* point) { lists_.setTargetPoint(obstacle, point); }
    // Returns the obstacle's own type, so a test can go on reading the counters of a
    // CountingGuard.
    template <typename T>
    T* addObstacle(T* obstacle) {
        lists_.obstacleNodes.pushBack(obstacle);
        addChild(obstacle, kZOrderObstacle);
        return obstacle;
    }

  private:
    // The middle of the slot's lower edge, which matches the (0.5, 0) anchor of points and piece.
    // For slot (4, 3) of a 640-wide field the centre is (320, 73.984), and half a slot height of
    // 18.496 less gives (320, 55.488).
    Vec2 standPos(int x, int y) const {
        return getSlotPos(x, getAlignedY(y), y % 2 != 0) - Vec2(0.f, getSlotSize().height / 2.f);
    }
    // The position and the slot are stored separately: level bands are measured from where a point
    // stands, while getPointNode compares slot numbers. Both come from the same x and y here, so
    // they cannot disagree.
    PointNode* makePoint(PointNode::POINTTYPE type, int x, int y, int levelValue) {
        PointNode* point = PointNode::create();
        point->setAnchorPoint(Vec2(0.5f, 0.f));
        point->setContentSize(getSlotSize());
        point->setPosition(standPos(x, y));
        point->initialize(type, PointNode::POINT_NONE, PointNode::SIZE_M, DIRECTION_NONE, false);
        point->updateSlot(x, y);
        point->setLevel(levelValue);
        return point;
    }
};

/// An obstacle that counts how often it is switched off and back on.
class CountingGuard : public ObstacleBase {
  public:
    // The overrides count and do nothing else, so a test sees exactly how often the field called
    // them.
    int disabled = 0;
    int reset = 0;
    void disableNode() override { ++disabled; }
    void resetNodeAction() override { ++reset; }
};

class GroundNodeTest : public FieldFixture {
  protected:
    // The size is set before initialize, and the tests add their points after it, because
    // initialize empties the point, line and label lists. Calling this twice puts two independent
    // fields on the scene.
    TestGround* makeGround(float width = 640.f, float height = 960.f,
                           GAMEMODETYPE mode = GAMEMODE_BASIC) {
        auto* ground = engine::makeAutoreleased<TestGround>();
        ground->setAnchorPoint(Vec2(0.f, 0.f));
        ground->setContentSize({width, height});
        ground->setPosition(0.f, 0.f);
        ground->initialize(1, 1, mode);
        scene_->addChild(ground);
        return ground;
    }
};

// The height is 0.578 of the slot's width: 0.578 * 64 = 36.992, and 0.578 * 32 = 18.496 on the
// field of half the width.
TEST_F(GroundNodeTest, SlotSizeIsATenthOfTheWidth) {
    TestGround* ground = makeGround();
    EXPECT_FLOAT_EQ(ground->getSlotSize().width, 64.f);
    EXPECT_FLOAT_EQ(ground->getSlotSize().height, 36.992f);
    TestGround* narrow = makeGround(320.f);
    EXPECT_FLOAT_EQ(narrow->getSlotSize().width, 32.f);
    EXPECT_FLOAT_EQ(narrow->getSlotSize().height, 18.496f);
}

TEST_F(GroundNodeTest, SlotCentresOfEvenAndOddRows) {
    TestGround* ground = makeGround();
    struct Case {
        int x;
        int y;
        Vec2 centre;
    };
    // Rows come in pairs one slot height apart, and the odd row of a pair is shifted by half a
    // slot to the right and up. Slot (3, 7) is in pair 3: x = 3 * 64 + 32 + 32 = 256 and y = 3 *
    // 36.992 + 18.496 + 18.496 = 147.968.
    const Case table[] = {
        {0, 0, {32.f, 18.496f}},   {0, 1, {64.f, 36.992f}},   {9, 18, {608.f, 351.424f}},
        {9, 19, {640.f, 369.92f}}, {3, 7, {256.f, 147.968f}}, {5, 2, {352.f, 55.488f}},
        {0, 40, {32.f, 758.336f}},
    };
    for (const Case& t : table) {
        const Vec2 p = ground->getSlotPos(t.x, GroundNode::getAlignedY(t.y), t.y % 2 != 0);
        EXPECT_NEAR(p.x, t.centre.x, 1e-3f) << t.x << "," << t.y;
        EXPECT_NEAR(p.y, t.centre.y, 1e-3f) << t.x << "," << t.y;
        // Each coordinate depends on its own axis only.
        EXPECT_EQ(ground->getSlotPosX(t.x, 99, t.y % 2 != 0), p.x);
        // The 99 stands on the axis that must not count. The comparison is exact, since the same
        // arithmetic has to give the same float.
        EXPECT_EQ(ground->getSlotPosY(99, GroundNode::getAlignedY(t.y), t.y % 2 != 0), p.y);
    }
}

TEST_F(GroundNodeTest, AlignedRowDropsTheOddBit) {
    // The negative rows pin down division that truncates towards zero: -1 gives 0 and -3 gives -1,
    // where a right shift would give -1 and -2.
    const std::pair<int, int> table[] = {{0, 0}, {1, 0},  {2, 1},   {7, 3},  {8, 4},
                                         {9, 4}, {-1, 0}, {-2, -1}, {-3, -1}};
    for (const auto& [y, aligned] : table) EXPECT_EQ(GroundNode::getAlignedY(y), aligned) << y;
}

TEST_F(GroundNodeTest, EdgeDirectionOfAStep) {
    struct Case {
        Vec2 a;
        Vec2 b;
        DIRTYPE dir;
    };
    // Only the signs of the two differences decide, and a zero on either axis means no direction.
    // There is no tolerance, so even a step of 1e-4 on both axes has one.
    const Case table[] = {
        {{0.f, 0.f}, {1.f, 1.f}, DIRECTION_UP_RIGHT},
        {{0.f, 0.f}, {1.f, -1.f}, DIRECTION_DOWN_RIGHT},
        {{0.f, 0.f}, {-1.f, 1.f}, DIRECTION_UP_LEFT},
        {{0.f, 0.f}, {-1.f, -1.f}, DIRECTION_DOWN_LEFT},
        {{5.f, 0.f}, {5.f, 100.f}, DIRECTION_NONE},  // equal x, whatever y
        {{5.f, 100.f}, {5.f, 0.f}, DIRECTION_NONE},  //
        {{0.f, 3.f}, {50.f, 3.f}, DIRECTION_NONE},   // equal y
        {{-50.f, 3.f}, {0.f, 3.f}, DIRECTION_NONE},  //
        {{2.f, 2.f}, {2.f, 2.f}, DIRECTION_NONE},    // no step
        {{0.f, 0.f}, {1e-4f, 1e-4f}, DIRECTION_UP_RIGHT},
    };
    for (const Case& t : table) EXPECT_EQ(GroundNode::getEdgeDir(t.a, t.b), t.dir);
    // Steps between real neighbours on the lattice.
    TestGround* ground = makeGround();
    // Because odd rows lie half a slot to the right, the neighbours of an even row have the same x
    // number on the right and one less on the left. From the centre x of 288, slot (4, 5) lies at
    // 320 and slot (3, 5) at 256.
    const Vec2 home = ground->getSlotPos(4, 2, false);                       // slot (4, 4)
    EXPECT_EQ(GroundNode::getEdgeDir(home, ground->getSlotPos(4, 2, true)),  // (4, 5)
              DIRECTION_UP_RIGHT);
    EXPECT_EQ(GroundNode::getEdgeDir(home, ground->getSlotPos(3, 2, true)),  // (3, 5)
              DIRECTION_UP_LEFT);
    EXPECT_EQ(GroundNode::getEdgeDir(home, ground->getSlotPos(4, 1, true)),  // (4, 3)
              DIRECTION_DOWN_RIGHT);
    EXPECT_EQ(GroundNode::getEdgeDir(home, ground->getSlotPos(3, 1, true)),  // (3, 3)
              DIRECTION_DOWN_LEFT);
}

TEST_F(GroundNodeTest, LevelBandRunsFromStartCentreToGoalCentre) {
    TestGround* ground = makeGround();
    // With no start or goal to measure from, the band keeps the field's full width and has no
    // height.
    EXPECT_EQ(ground->getLevelRect(1), engine::Rect(0.f, 0.f, 640.f, 0.f)) << "no points";

    ground->addPoint(PointNode::POINT_START, 4, 0, 1);
    ground->addPoint(PointNode::POINT_NORMAL, 5, 3, 1);
    ground->addPoint(PointNode::POINT_GOAL, 4, 8, 1);
    // The goal of level 1 and the start of level 2 share slot (4, 8) as two separate points, and
    // the level value tells them apart.
    ground->addPoint(PointNode::POINT_START, 4, 8, 2);
    ground->addPoint(PointNode::POINT_GOAL, 6, 14, 2);

    // The start's centre is at 18.496 and the goal on row 8 has its centre at 4 * 36.992 + 18.496
    // = 166.464, so the height is 147.968. The normal point on row 3 plays no part.
    const engine::Rect one = ground->getLevelRect(1);
    EXPECT_FLOAT_EQ(one.origin.x, 0.f);
    EXPECT_FLOAT_EQ(one.origin.y, 18.496f);
    EXPECT_FLOAT_EQ(one.size.width, 640.f);
    EXPECT_NEAR(one.size.height, 4.f * 36.992f, 1e-3f);
    // Rows 8 to 14 are three row pairs, so the height is three slot heights.
    const engine::Rect two = ground->getLevelRect(2);
    EXPECT_NEAR(two.origin.y, 4.f * 36.992f + 18.496f, 1e-3f);
    EXPECT_NEAR(two.size.height, 3.f * 36.992f, 1e-3f);
    EXPECT_EQ(ground->getLevelRect(3), engine::Rect(0.f, 0.f, 640.f, 0.f)) << "unknown level";

    // A later start overrides an earlier one.
    ground->addPoint(PointNode::POINT_START, 2, 10, 2);
    // The band now begins on row 10, five pairs up, and only two pairs remain to the goal on row
    // 14. getBeginPointNode decides the other way and keeps the first start of a level.
    EXPECT_NEAR(ground->getLevelRect(2).origin.y, 5.f * 36.992f + 18.496f, 1e-3f);
    EXPECT_NEAR(ground->getLevelRect(2).size.height, 2.f * 36.992f, 1e-3f);
}

TEST_F(GroundNodeTest, RowOffsetJoinsALevelToTheBuiltOnes) {
    LevelData* data = LevelData::create(1, 2);
    // The rows 2, 5 and 9 matter here: the first is used when the level is joined after the built
    // ones, the last when it is joined before them.
    data->addSlotCode(LevelData::encodeSlotCode(LevelData::SLOT_START, 0, 4, 2));
    data->addSlotCode(LevelData::encodeSlotCode(LevelData::SLOT_POINT, 0, 5, 5));
    data->addSlotCode(LevelData::encodeSlotCode(LevelData::SLOT_GOAL, 0, 3, 9));
    LevelData* empty = LevelData::create(1, 3);

    TestGround* ground = makeGround();
    EXPECT_EQ(ground->getLevelDataOffset(data, false), 0) << "no points yet";
    EXPECT_EQ(ground->getLevelDataOffset(data, true), 0) << "no points yet";

    ground->addPoint(PointNode::POINT_START, 4, 4);
    ground->addPoint(PointNode::POINT_GOAL, 4, 12);
    // Added to the record's rows, 10 brings its start from row 2 to row 12, onto the built goal,
    // and -5 brings its goal from row 9 to row 4, onto the built start.
    EXPECT_EQ(ground->getLevelDataOffset(data, false), 10) << "after: goal row 12 - first row 2";
    EXPECT_EQ(ground->getLevelDataOffset(data, true), -5) << "before: start row 4 - last row 9";
    // An empty or null record gives 0, the same value as a level that fits without a shift, so a
    // caller cannot tell the two apart from the result.
    EXPECT_EQ(ground->getLevelDataOffset(empty, false), 0) << "a record without codes";
    EXPECT_EQ(ground->getLevelDataOffset(nullptr, true), 0);

    // The rows are the same as above, so only the types of the end points can make the difference.
    TestGround* open = makeGround();
    open->addPoint(PointNode::POINT_NORMAL, 4, 4);
    open->addPoint(PointNode::POINT_NORMAL, 4, 12);
    EXPECT_EQ(open->getLevelDataOffset(data, false), 0) << "last point is no goal";
    EXPECT_EQ(open->getLevelDataOffset(data, true), 0) << "first point is no start";
}

TEST_F(GroundNodeTest, PointAndLineLookups) {
    TestGround* ground = makeGround();
    PointNode* a = ground->addPoint(PointNode::POINT_START, 4, 0, 1);
    PointNode* b = ground->addPoint(PointNode::POINT_NORMAL, 5, 3, 1);
    PointNode* c = ground->addPoint(PointNode::POINT_GOAL, 4, 6, 1);
    // Shares its slot with b but comes later in the list. Slot lookups must prefer b, while
    // neighbour lookups must tell the two nodes apart.
    PointNode* twin = ground->addPoint(PointNode::POINT_NORMAL, 5, 3, 1);
    PointNode* marker = ground->addPathPoint(5, 3);
    // In none of the field's lists, so it has no neighbours, just like a null argument.
    PointNode* stranger = PointNode::create();
    LineNode* ab = ground->addLine(a, b);
    LineNode* bc = ground->addLine(b, c);

    EXPECT_EQ(ground->getPointNode(5, 3), b) << "the first point on the slot";
    EXPECT_EQ(ground->getPointNode(3, 5), nullptr) << "x and y are not swapped";
    EXPECT_EQ(ground->getPathPointNode(5, 3), marker);
    EXPECT_EQ(ground->getPathPointNode(4, 0), nullptr);

    EXPECT_EQ(ground->getNextPointNode(a), b);
    // Neighbours are found by the node itself and not by its slot: a match on slot (5, 3) would
    // stop at b and return c.
    EXPECT_EQ(ground->getNextPointNode(twin), nullptr) << "the last point";
    EXPECT_EQ(ground->getPrevPointNode(a), nullptr) << "the first point";
    EXPECT_EQ(ground->getPrevPointNode(c), b);
    EXPECT_EQ(ground->getNextPointNode(stranger), nullptr);
    EXPECT_EQ(ground->getPrevPointNode(stranger), nullptr);
    EXPECT_EQ(ground->getNextPointNode(nullptr), nullptr);

    EXPECT_EQ(ground->getLineNodebyBeginNode(a), ab);
    EXPECT_EQ(ground->getLineNodebyBeginNode(b), bc);
    EXPECT_EQ(ground->getLineNodebyBeginNode(c), nullptr);
    EXPECT_EQ(ground->getLineNodebyEndNode(b), ab);
    EXPECT_EQ(ground->getLineNodebyEndNode(a), nullptr);
    EXPECT_TRUE(ground->isExistPointLine(a, b));
    // The lookups by begin and end point respect a line's direction, while this check accepts the
    // pair in either order.
    EXPECT_TRUE(ground->isExistPointLine(b, a)) << "either direction";
    EXPECT_FALSE(ground->isExistPointLine(a, c));
}

TEST_F(GroundNodeTest, BeginPointByMode) {
    // The field goes by the mode it was given, not by the game's current one.
    GameManager::getInstance()->setGameMod(GAMEMODE_INFINITE);
    // The manager stays on infinite for both rounds, so the basic round would fail if the field
    // asked the manager for its mode.
    for (const GAMEMODETYPE mode : {GAMEMODE_BASIC, GAMEMODE_INFINITE}) {
        TestGround* ground = makeGround(640.f, 960.f, mode);
        EXPECT_EQ(ground->isInfinite(), mode == GAMEMODE_INFINITE);
        EXPECT_EQ(ground->getBeginPointNode(1), nullptr);
        // A normal point ahead of the start separates the modes: basic skips it in search of a
        // start, infinite takes it for being first.
        PointNode* first = ground->addPoint(PointNode::POINT_NORMAL, 4, 0, 1);
        PointNode* start1 = ground->addPoint(PointNode::POINT_START, 4, 2, 1);
        ground->addPoint(PointNode::POINT_GOAL, 4, 6, 1);
        PointNode* start2 = ground->addPoint(PointNode::POINT_START, 4, 6, 2);
        ground->addPoint(PointNode::POINT_START, 4, 8, 2);
        if (mode == GAMEMODE_BASIC) {
            EXPECT_EQ(ground->getBeginPointNode(1), start1);
            EXPECT_EQ(ground->getBeginPointNode(2), start2) << "the first start of the level";
            EXPECT_EQ(ground->getBeginPointNode(3), nullptr);
        } else {
            // The level asked for does not count here: level 2 is requested and the point returned
            // belongs to level 1.
            EXPECT_EQ(ground->getBeginPointNode(2), first) << "infinite: the first point";
        }
    }
}

TEST_F(GroundNodeTest, FreshFieldHasItsActionNodeAndNoPiece) {
    TestGround* ground = makeGround();
    ASSERT_NE(ground->getActionNode(), nullptr);
    EXPECT_EQ(ground->getActionNode()->getParent(), ground);
    EXPECT_EQ(ground->getActionNode()->getLocalZOrder(), 0);
    EXPECT_EQ(ground->getChapter(), 1);
    EXPECT_EQ(ground->getCurrentLevel(), 1);
    EXPECT_EQ(ground->getPlayerPosition(), Vec2(0.f, 0.f)) << "no piece";
    PlayerNode* player = ground->addPlayer(4, 3);
    EXPECT_EQ(ground->getPlayerPosition(), player->getPosition());
    // Row 3 is odd, so the x of slot 4 is 4 * 64 + 32 + 32. The piece stands on the slot's lower
    // edge, 1.5 slot heights up, and not at its centre.
    EXPECT_NEAR(player->getPositionX(), 4 * 64.f + 64.f, 1e-3f);
    EXPECT_NEAR(player->getPositionY(), 1.5f * 36.992f, 1e-3f);

    // A field can be initialised again after a failure: the failed phase is cleared and the new
    // chapter and level replace the old ones.
    ground->setGameOver();
    ground->initialize(0, 7, GAMEMODE_INFINITE);
    EXPECT_FALSE(ground->isGameOver());
    EXPECT_EQ(ground->getChapter(), 0);
    EXPECT_EQ(ground->getCurrentLevel(), 7);
}

TEST_F(GroundNodeTest, InitializeEmptiesTheListsOfPointsLinesAndLabels) {
    TestGround* ground = makeGround();
    PointNode* a = ground->addPoint(PointNode::POINT_START, 4, 0);
    PointNode* b = ground->addPoint(PointNode::POINT_GOAL, 4, 4);
    ground->addLine(a, b);
    ground->addInfo();
    ground->addPathPoint(4, 6);
    ground->initialize(1, 2, GAMEMODE_BASIC);
    EXPECT_TRUE(ground->getPointNodes().empty());
    EXPECT_TRUE(ground->getLineNodes().empty());
    EXPECT_TRUE(ground->getInfoNodes().empty());
    EXPECT_EQ(ground->getPathPointNodes().size(), 1u) << "path markers are kept";
    EXPECT_EQ(ground->getPointNode(4, 0), nullptr);
    EXPECT_EQ(a->getParent(), ground) << "the lists are emptied, the children stay";
}

TEST_F(GroundNodeTest, RemovedFieldTakesItsChildrenDown) {
    TestGround* ground = makeGround();
    // The references keep the nodes alive past the end of the field, so their parent and actions
    // can still be read afterwards.
    engine::RefPtr<PointNode> point = ground->addPoint(PointNode::POINT_START, 4, 0);
    engine::RefPtr<PointNode> marker = ground->addPathPoint(4, 2);
    engine::RefPtr<PlayerNode> player = ground->addPlayer(4, 0);
    engine::RefPtr<LineNode> line = ground->addLine(point, point);
    engine::RefPtr<LevelInfoNode> info = ground->addInfo();
    engine::RefPtr<GaugeNode> power = ground->addPower();
    EXPECT_EQ(point->getParent(), ground);
    ground->removeFromParentAndCleanup(true);
    // The field was created autoreleased, so the pool may still hold it after it leaves the scene.
    // Draining lets go of that reference before the children are checked.
    engine::AutoreleasePool::current().drain();
    for (engine::Node* child :
         {static_cast<engine::Node*>(point.get()), static_cast<engine::Node*>(marker.get()),
          static_cast<engine::Node*>(player.get()), static_cast<engine::Node*>(line.get())}) {
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    }
}

}  // namespace

// GroundNodeTest belongs to the unnamed namespace closed above, whose names remain visible in the
// rest of this source file.
TEST_F(GroundNodeTest, AnInfiniteRunWaitsInItsFailureUntilAContinueBringsThePieceBack) {
    // An infinite run comes back on the point reached; a basic one respawns on its start by
    // itself and a continue adds nothing.
    for (const GAMEMODETYPE mode : {GAMEMODE_INFINITE, GAMEMODE_BASIC}) {
        TestGround* ground = makeGround(640.f, 960.f, mode);
        PointNode* start = ground->addPoint(PointNode::POINT_START, 2, 3);
        PointNode* reached = ground->addPoint(PointNode::POINT_NORMAL, 4, 7);
        ground->addPoint(PointNode::POINT_NORMAL, 6, 11);
        PlayerNode* piece = ground->addPlayer(4, 7);
        // Sets the point an infinite run returns to. It differs from the start, so the final check
        // can tell a continue from a respawn.
        piece->setCurPointNode(reached);
        ground->gameOver(false);
        ASSERT_EQ(ground->getJumpPhase(), GroundNode::JumpPhase::FAILED);
        // Three seconds without a change show that an infinite run does not respawn by itself. The
        // basic round skips the wait, so its continue arrives while the field is still in its
        // failure.
        if (mode == GAMEMODE_INFINITE) {
            seconds(3.0);
            EXPECT_EQ(ground->getJumpPhase(), GroundNode::JumpPhase::FAILED) << "no respawn";
        }
        ground->continuePlay();
        seconds(2.0);
        // In basic mode the piece ends on the start although it had reached a later point, so the
        // continue did not redirect the respawn.
        EXPECT_EQ(piece->getCurPointNode(), mode == GAMEMODE_INFINITE ? reached : start) << mode;
        EXPECT_EQ(ground->getJumpPhase(), GroundNode::JumpPhase::IDLE) << mode;
        // A second continue starts nothing more.
        ground->continuePlay();
        // Checked with no time in between, so a phase begun by the second call would still show.
        EXPECT_EQ(ground->getJumpPhase(), GroundNode::JumpPhase::IDLE) << mode;
        ground->removeFromParent();
    }
}

TEST_F(GroundNodeTest, AnArrivalSwitchesTheGuardsOffOnceAndNotDuringAFailure) {
    TestGround* ground = makeGround();
    ground->addPoint(PointNode::POINT_START, 2, 3);
    PointNode* target = ground->addPoint(PointNode::POINT_NORMAL, 4, 7);
    ground->addPoint(PointNode::POINT_GOAL, 6, 11);
    auto* guard = ground->addObstacle(engine::makeAutoreleased<CountingGuard>());
    ground->guard(guard, target);
    // This piece was never spawned, so the point it left and its being alive are set by hand
    // before the field ticks.
    PlayerNode* piece = ground->addPlayer(2, 3);
    piece->setCurPointNode(ground->getPointNodes()[0]);
    piece->setDead(false);
    ground->addPower();
    ground->hidePowerNode();  // under way
    // Inside the target's area: its guard goes off, once, however many frames pass.
    piece->setPosition(target->getPosition());
    // The piece stays in the target's area for all five ticks, so a field that did not remember
    // the arrival would count 5. Only updateTick runs, so no engine frames move the piece
    // meanwhile.
    for (int i = 0; i < 5; ++i) ground->updateTick(1.f / 60.f);
    EXPECT_EQ(guard->disabled, 1);
    // A failure there (a count reaching 0) brings it back with the respawn, and the frames of
    // the failure leave it on.
    guard->disabled = 0;
    // The counter was cleared first, so a later call shows as 1 and not as the old arrival. The
    // reset count is read before any tick, which shows that gameOver itself puts the guard back.
    ground->gameOver(false);
    EXPECT_EQ(guard->reset, 1) << "the level put back";
    // The piece was placed in the target's area and no respawn has had time to run, so it is the
    // failed phase that must hold the arrival check back.
    for (int i = 0; i < 5; ++i) ground->updateTick(1.f / 60.f);
    EXPECT_EQ(guard->disabled, 0) << "no arrival check while failed";
}
