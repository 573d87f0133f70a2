/*
 * Checks what obstacle kinds inherit from `ObstacleBase`: stored settings, switching pieces live
 * or dead, removing and clearing them, contact, and the stop, disable and reset calls. A piece is
 * normally held twice, as a child of the obstacle node and by the `pieceNodes` list, and many
 * tests are about ending both holds together. Plain obstacles with hand-filled lists cover that
 * ownership. A probe kind with two sliding bars covers what needs actions, passing time and a
 * place on the field. The probe needs its size and prefs before `initialize`, which reads both.
 */
#include "game/obstacles/obstacle_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/common/point_array.h"
#include "game/obstacles/obstacle_geometry.h"
#include "obstacles_fixture.h"

using engine::Size;
using engine::Vec2;

namespace {

/// The smallest obstacle kind that keeps the contract: two bars sliding along the track, the
/// first dangerous, the second harmless. The base gives it the rest: stopping, the reset, the
/// tick, the switch of a bar and the contact (an edge of the player's polygon crossing the
/// segment of an active bar).
class ObstacleProbe : public ObstacleBase {
  public:
    static ObstacleProbe* create() { return engine::makeAutoreleased<ObstacleProbe>(); }

    // Content size and prefs have to be set before this call: the bars take their size and place
    // from the one, and auto play is read here. With a slot of 64 × 36.992 each bar comes out 16
    // wide and about 7.4 high.
    void initialize(OBSTACLETYPE value) {
        setType(value);
        createPieceNodes();
        if (getAutoPlay()) playNodeAction();
    }

    // Has two modes. With an empty list it builds and lists the bars; with a filled one it keeps
    // the same nodes and puts back their position, active state and colour, so calling it again
    // neither doubles the bars nor invalidates pointers to them.
    void createPieceNodes() override {
        const Size size = getContentSize();
        if (pieceNodes.empty()) {
            for (int i = 0; i < 2; ++i) {
                ObstaclePiece* piece = ObstaclePiece::create();
                // The anchor at the middle of the left edge makes a bar's position its left end on
                // the track's axis, so a bar 16 wide at x 0 covers 0 to 16 in the obstacle's own
                // space.
                piece->setAnchorPoint(Vec2(0.f, 0.5f));
                piece->setContentSize(Size(size.width * 0.25f, size.height * 0.2f));
                piece->setPosition(startOf(i));
                piece->initialize(i, ObstaclePiece::PIECE_BAR,
                                  i == 0 ? ObstaclePiece::COLOR_CYAN : ObstaclePiece::COLOR_GRAY,
                                  false, false);
                // Danger hangs on this state and not on the colour, so both bars get it
                // explicitly: index 0 dangerous, index 1 not.
                piece->setActive(i == 0);
                addChild(piece);
                // The list's hold comes on top of the one taken by `addChild`; a bar goes away
                // when both are given up.
                pieceNodes.pushBack(piece);
            }
            return;
        }
        // The index given at creation picks the start and the state, not the place in the list, so
        // a bar is restored correctly even after another one has been removed.
        for (ObstaclePiece* piece : pieceNodes) {
            piece->setPosition(startOf(piece->getIndex()));
            piece->setActive(piece->getIndex() == 0);
            piece->updateColor(0.f, piece->getColorType());
        }
    }

    void removePieceNode(ObstaclePiece* piece) override {
        // Noted before the base is called, since that call may give up the last reference to the
        // piece. A null piece is noted as -1.
        removed.push_back(piece ? piece->getIndex() : -1);
        ObstacleBase::removePieceNode(piece);
    }

    void playNodeAction() override {
        for (ObstaclePiece* piece : pieceNodes) {
            // Without the stop, playing twice would leave two endless loops moving the same bar.
            piece->stopAllActions();
            // Half the width out in one second, the same way back in the next: at a width of 64,
            // bar 0 runs between x 0 and 32 and bar 1 between 32 and 64.
            auto* there = engine::MoveBy::create(1.f, Vec2(getContentSize().width * 0.5f, 0.f));
            auto* back = engine::MoveBy::create(1.f, Vec2(-getContentSize().width * 0.5f, 0.f));
            piece->runAction(
                engine::RepeatForever::create(engine::Sequence::create({there, back})));
        }
    }

    void disableNode() override {
        stopNodeAction();
        // False leaves the visibility alone: a disabled bar stays in sight, frozen and harmless.
        for (ObstaclePiece* piece : pieceNodes) inactivePiece(piece, false);
    }

    /// Switched dead, a bar turns grey; live again, it takes its colour back.
    void onPieceSwitched(ObstaclePiece* piece, bool live, bool /*visibilityToo*/) override {
        piece->updateColor(0.f, live ? piece->getColorType() : ObstaclePiece::COLOR_GRAY);
    }

    // Left end of bar `i` in the obstacle's own space; for a slot of 64 × 36.992 that is (0,
    // 18.496) and (32, 18.496).
    Vec2 startOf(int i) const {
        return Vec2(i == 0 ? 0.f : getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    }

    // Indices in the order the removals were asked for, which shows both that the override was
    // reached and in which direction clearing goes.
    std::vector<int> removed;
};

/// A kind whose removal forgets to take the piece out of the list.
class StubbornObstacle : public ObstacleBase {
  public:
    static StubbornObstacle* create() { return engine::makeAutoreleased<StubbornObstacle>(); }
    void removePieceNode(ObstaclePiece* piece) override {
        ++calls;
        // Cuts the child link alone. The list keeps its entry, so a clearing loop that waited for
        // the list to shrink would not end.
        removeChild(piece, true);
    }
    int calls = 0;
};

// Parent and list are separate arguments, so that a test can make a piece a child of one obstacle
// while it is listed somewhere else. The returned pointer carries no reference of its own.
ObstaclePiece* addPiece(ObstacleBase* obstacle, engine::RefVector<ObstaclePiece>& list, int index) {
    ObstaclePiece* piece = ObstaclePiece::create();
    piece->setContentSize(Size(10.f, 2.f));
    piece->initialize(index, ObstaclePiece::PIECE_BAR, ObstaclePiece::COLOR_CYAN, false, false);
    obstacle->addChild(piece);
    list.pushBack(piece);
    return piece;
}

/// Gives the tests the protected list of pieces to fill directly.
template <typename T>
class Open : public T {
  public:
    // Defined again because the inherited `create` would build a plain T, which has no `pieces()`.
    static Open* create() { return engine::makeAutoreleased<Open>(); }
    // The base class depends on the template parameter, so the compiler finds the member only
    // through `this->`.
    engine::RefVector<ObstaclePiece>& pieces() { return this->pieceNodes; }
};

// The corners go round the shape, left, top, right, bottom. Contact is decided by edges between
// neighbouring points, so swapping two of them would give another shape.
PointArray* diamond(Vec2 centre, float halfWidth, float halfHeight) {
    PointArray* points = PointArray::create(4);
    points->addPoint(centre + Vec2(-halfWidth, 0.f));
    points->addPoint(centre + Vec2(0.f, halfHeight));
    points->addPoint(centre + Vec2(halfWidth, 0.f));
    points->addPoint(centre + Vec2(0.f, -halfHeight));
    return points;
}

using ObstacleBaseTest = ObstaclesFixture;

TEST_F(ObstacleBaseTest, FreshObstacleHasNothingSet) {
    ObstacleBase* obstacle = ObstacleBase::create();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->getType(), ObstacleBase::OBSTACLE_NONE);
    // An obstacle that was not placed must not read as standing on slot (0, 0), hence -1.
    EXPECT_EQ(obstacle->getSlotX(), -1);
    EXPECT_EQ(obstacle->getSlotY(), -1);
    EXPECT_EQ(obstacle->getLevel(), 0);
    EXPECT_FALSE(obstacle->getOverSize());
    EXPECT_FALSE(obstacle->getAutoPlay());
    EXPECT_FALSE(obstacle->getReversePlay());
    EXPECT_FALSE(obstacle->getEnableCollision());
    EXPECT_TRUE(obstacle->getPieceNodes().empty());
}

// Pins the numbers themselves: a type inserted in the middle of the enum would silently renumber
// those after it, and fails here instead.
TEST_F(ObstacleBaseTest, TypeValuesAreFixed) {
    EXPECT_EQ(ObstacleBase::OBSTACLE_LINE, 1);
    EXPECT_EQ(ObstacleBase::OBSTACLE_ROTATE, 2);
    EXPECT_EQ(ObstacleBase::OBSTACLE_OUTLINE, 3);
    EXPECT_EQ(ObstacleBase::OBSTACLE_OUTLINE_HALF, 4);
    EXPECT_EQ(ObstacleBase::OBSTACLE_CROSS_LINE, 5);
    EXPECT_EQ(ObstacleBase::OBSTACLE_DEAD_LINE, 6);
    EXPECT_EQ(ObstacleBase::OBSTACLE_DEAD_COUNT, 7);
    EXPECT_EQ(ObstacleBase::OBSTACLE_SPIKE, 8);
}

TEST_F(ObstacleBaseTest, SlotAndPrefsAreStoredInOrder) {
    ObstacleBase* obstacle = ObstacleBase::create();
    obstacle->setSlot(4, 17);
    EXPECT_EQ(obstacle->getSlotX(), 4);
    EXPECT_EQ(obstacle->getSlotY(), 17);

    // Each flag on its own, so a mix-up of any two shows.
    const bool table[4][4] = {
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
        {false, false, false, true},
    };
    for (const auto& row : table) {
        // All four parameters are bools, so the compiler cannot notice a swap. Each call also has
        // to write its false values, or the flag set by the row before would linger.
        obstacle->updatePrefs(row[0], row[1], row[2], row[3]);
        EXPECT_EQ(obstacle->getOverSize(), row[0]);
        EXPECT_EQ(obstacle->getAutoPlay(), row[1]);
        EXPECT_EQ(obstacle->getReversePlay(), row[2]);
        EXPECT_EQ(obstacle->getEnableCollision(), row[3]);
    }

    obstacle->setType(ObstacleBase::OBSTACLE_SPIKE);
    obstacle->setLevel(13);
    EXPECT_EQ(obstacle->getType(), ObstacleBase::OBSTACLE_SPIKE);
    EXPECT_EQ(obstacle->getLevel(), 13);
}

TEST_F(ObstacleBaseTest, BaseDoesNothingAndTouchesNothing) {
    ObstacleBase* obstacle = ObstacleBase::create();
    obstacle->createPieceNodes();
    obstacle->updateTick(1.f / 60.f);
    obstacle->playNodeAction();
    obstacle->stopNodeAction();
    obstacle->resetNodeAction();
    obstacle->disableNode();
    EXPECT_TRUE(obstacle->getPieceNodes().empty());
    EXPECT_EQ(obstacle->getChildrenCount(), 0u);
    EXPECT_EQ(obstacle->getNumberOfRunningActions(), 0u);

    // Nothing kills without pieces, with collision on or off, whatever the polygon.
    LethalShape shape;
    obstacle->collectLethalShape(shape);
    EXPECT_TRUE(shape.empty());
    PointArray* on = diamond(Vec2(0.f, 0.f), 1.f, 1.f);
    for (const bool collides : {false, true}) {
        obstacle->setEnableCollision(collides);
        EXPECT_FALSE(obstacle->isCollision(on, Vec2()));
        // A null polygon has to be turned down as well, even while collision is on.
        EXPECT_FALSE(obstacle->isCollision(nullptr, Vec2()));
    }
}

TEST_F(ObstacleBaseTest, SwitchingAPieceSetsItsStateAndItsVisibilityOnlyWhenAsked) {
    auto* obstacle = Open<ObstacleBase>::create();
    ObstaclePiece* piece = addPiece(obstacle, obstacle->pieces(), 0);
    struct Case {
        bool live;
        bool visibilityToo;
        bool visibleBefore;
        bool visibleAfter;
    };
    const Case cases[] = {
        {true, true, false, true},
        {true, false, false, false},
        {false, true, true, false},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.live) + std::to_string(c.visibilityToo));
        // Starts from the opposite state, so that a call which did nothing would fail.
        piece->setActive(!c.live);
        // Visibility starts as the opposite of `live` in all four cases. A switch that was asked
        // for but left out shows, and so does one that was made unasked.
        piece->setVisible(c.visibleBefore);
        if (c.live)
            obstacle->activePiece(piece, c.visibilityToo);
        else
            obstacle->inactivePiece(piece, c.visibilityToo);
        EXPECT_EQ(piece->isActive(), c.live);
        EXPECT_EQ(piece->isVisible(), c.visibleAfter);
    }
    // Null is accepted; getting past these two calls without a crash is the check.
    obstacle->activePiece(nullptr, true);
    obstacle->inactivePiece(nullptr, true);
}

TEST_F(ObstacleBaseTest, RemovingAListedPieceEndsBothOwnerships) {
    auto* obstacle = Open<ObstacleBase>::create();
    scene_->addChild(obstacle);
    ObstaclePiece* first = addPiece(obstacle, obstacle->pieces(), 0);
    // The test's own reference keeps the piece alive beyond its removal, so that it can still be
    // examined.
    engine::RefPtr<ObstaclePiece> second = addPiece(obstacle, obstacle->pieces(), 1);
    second->runAction(engine::MoveBy::create(5.f, Vec2(10.f, 0.f)));
    // Read after both holds are taken and the action is started, so the difference checked below
    // is just what the removal gives up: one for the list and one for the parent.
    const std::uint32_t held = second->getReferenceCount();

    obstacle->removePieceNode(second);
    ASSERT_EQ(obstacle->getPieceNodes().size(), 1u);
    EXPECT_EQ(obstacle->getPieceNodes()[0], first);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u) << "removed with clean-up";
    EXPECT_EQ(second->getReferenceCount(), held - 2) << "released by the list and the obstacle";
}

TEST_F(ObstacleBaseTest, RemovingAnUnlistedChildStillDetachesIt) {
    auto* obstacle = Open<ObstacleBase>::create();
    engine::RefVector<ObstaclePiece> elsewhere;
    ObstaclePiece* loose = addPiece(obstacle, elsewhere, 0);
    addPiece(obstacle, obstacle->pieces(), 1);

    obstacle->removePieceNode(loose);
    EXPECT_EQ(loose->getParent(), nullptr);
    // The listed piece stays: an unlisted piece must not cost some other entry its place.
    EXPECT_EQ(obstacle->getPieceNodes().size(), 1u);
    obstacle->removePieceNode(nullptr);
    EXPECT_EQ(obstacle->getPieceNodes().size(), 1u);
}

TEST_F(ObstacleBaseTest, RemovingAPieceHeldOnlyByTheListIsSafe) {
    // Needs an owner outside the pool, or the drain below would destroy the obstacle along with
    // its pool reference.
    engine::RefPtr<Open<ObstacleBase>> obstacle = Open<ObstacleBase>::create();
    ObstaclePiece* piece = ObstaclePiece::create();
    obstacle->pieces().pushBack(piece);
    engine::AutoreleasePool::current().drain();  // now the list holds the only reference
    ASSERT_EQ(piece->getReferenceCount(), 1u);
    // The piece was never made a child, so giving up its list entry destroys it during this very
    // call; the removal must not use it after that.
    obstacle->removePieceNode(piece);
    EXPECT_TRUE(obstacle->getPieceNodes().empty());
}

TEST_F(ObstacleBaseTest, PieceOfAnotherNodeStaysWhereItIs) {
    auto* obstacle = Open<ObstacleBase>::create();
    auto* other = ObstacleBase::create();
    scene_->addChild(other);
    engine::RefVector<ObstaclePiece> elsewhere;
    ObstaclePiece* foreign = addPiece(other, elsewhere, 0);
    obstacle->removePieceNode(foreign);
    // A removal that went through the piece's own parent, without asking whether that parent is
    // this obstacle, would have taken it off `other`.
    EXPECT_EQ(foreign->getParent(), other);
}

TEST_F(ObstacleBaseTest, ClearingGoesFromTheLastThroughTheOverride) {
    ObstacleProbe* probe = ObstacleProbe::create();
    probe->setContentSize(Size(64.f, 36.992f));
    probe->initialize(ObstacleBase::OBSTACLE_LINE);
    ASSERT_EQ(probe->getPieceNodes().size(), 2u);
    // Called through the base type, so the log fills only if clearing dispatches virtually to the
    // probe's `removePieceNode`.
    ObstacleBase* asBase = probe;
    asBase->clearPieceNodes();
    // Going from the end, erasing an entry does not shift the ones still to be visited.
    EXPECT_EQ(probe->removed, (std::vector<int>{1, 0}));
    EXPECT_TRUE(probe->getPieceNodes().empty());
    EXPECT_EQ(probe->getChildrenCount(), 0u);
}

TEST_F(ObstacleBaseTest, ClearingWithNoPiecesOnlyEmptiesTheList) {
    ObstacleProbe* probe = ObstacleProbe::create();
    engine::Node* child = engine::Node::create();
    probe->addChild(child);
    probe->clearPieceNodes();
    EXPECT_TRUE(probe->removed.empty());
    EXPECT_TRUE(probe->getPieceNodes().empty());
    // Clearing walks the list and not the children, so a child that is no piece stays attached.
    EXPECT_EQ(child->getParent(), probe);
}

TEST_F(ObstacleBaseTest, ClearingEndsEvenWhenAnOverrideKeepsThePiece) {
    auto* obstacle = Open<StubbornObstacle>::create();
    addPiece(obstacle, obstacle->pieces(), 0);
    addPiece(obstacle, obstacle->pieces(), 1);
    obstacle->clearPieceNodes();
    // Two calls for two pieces: each is offered once, although the override leaves its entry in
    // the list.
    EXPECT_EQ(obstacle->calls, 2);
    EXPECT_TRUE(obstacle->getPieceNodes().empty());
    EXPECT_EQ(obstacle->getChildrenCount(), 0u);
}

TEST_F(ObstacleBaseTest, GoingAwayLetsGoOfThePieces) {
    engine::RefPtr<ObstaclePiece> kept;
    {
        auto* obstacle = Open<ObstacleBase>::create();
        scene_->addChild(obstacle);
        kept = addPiece(obstacle, obstacle->pieces(), 0);
        obstacle->removeFromParentAndCleanup(true);
        // Drops the pool's references. The obstacle is destroyed here, and its list has to release
        // the piece with it.
        engine::AutoreleasePool::current().drain();
    }
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "only this test still holds the piece";
}

/// A probe on the field as the play field sets one up: anchor in the middle, slot-sized,
/// on the slot, prefs, then its own initialisation.
class ObstacleProbeTest : public ObstaclesFixture {
  protected:
    void SetUp() override {
        ObstaclesFixture::SetUp();
        probe_ = ObstacleProbe::create();
        probe_->setAnchorPoint(Vec2(0.5f, 0.5f));
        probe_->setContentSize(Size(64.f, 36.992f));
        probe_->setPosition(Vec2(100.f, 100.f));
        // Auto play and collision on, oversize and reverse off. This has to come before
        // `initialize`, which starts the motion if auto play is set.
        probe_->updatePrefs(false, true, false, true);
        probe_->initialize(ObstacleBase::OBSTACLE_LINE);
        scene_->addChild(probe_);
    }
    ObstaclePiece* piece(std::size_t i) const { return probe_->getPieceNodes()[i]; }

    ObstacleProbe* probe_ = nullptr;
};

TEST_F(ObstacleProbeTest, OnlyActivePiecesAreTouched) {
    ASSERT_EQ(probe_->getPieceNodes().size(), 2u);
    // The obstacle's box starts at (68, 81.504); the cyan bar lies from x 68 to 84 on y 100,
    // the grey one from 100 to 116.
    EXPECT_TRUE(probe_->isCollision(diamond(Vec2(76.f, 100.f), 3.f, 3.f), Vec2(76.f, 100.f)));
    EXPECT_FALSE(probe_->isCollision(diamond(Vec2(108.f, 100.f), 3.f, 3.f), Vec2(108.f, 100.f)))
        << "the grey bar is harmless";
    // The lowest corner is at y 117, well above the bar on y 100.
    EXPECT_FALSE(probe_->isCollision(diamond(Vec2(76.f, 120.f), 3.f, 3.f), Vec2(76.f, 120.f)));
}

TEST_F(ObstacleProbeTest, CollisionOffTouchesNothing) {
    const Vec2 onBar(76.f, 100.f);
    probe_->setEnableCollision(false);
    EXPECT_FALSE(probe_->isCollision(diamond(onBar, 3.f, 3.f), onBar));
    LethalShape shape;
    probe_->collectLethalShape(shape);
    EXPECT_EQ(shape.segmentCount(), 1u) << "what kills is still there, for the overlay";
    // The same polygon is asked about again, so the flag has to be looked at on each query.
    probe_->setEnableCollision(true);
    EXPECT_TRUE(probe_->isCollision(diamond(onBar, 3.f, 3.f), onBar));
}

TEST_F(ObstacleProbeTest, DisableFreezesAndDisarms) {
    seconds(0.5);
    const Vec2 there = piece(0)->getPosition();
    EXPECT_GT(there.x, 0.f) << "playing at once with auto play";
    probe_->disableNode();
    seconds(1.0);
    EXPECT_EQ(piece(0)->getPosition(), there);
    EXPECT_FALSE(piece(0)->isActive());
    // A tick after the disable must not arm the bar again.
    probe_->updateTick(1.f / 60.f);
    // The box's corner plus the bar's position is the bar's left end, and 8 more its middle. The
    // polygon therefore lies right on the bar, and a miss comes from the disarming, not from the
    // place.
    const Vec2 centre = Vec2(68.f, 81.504f) + there + Vec2(8.f, 0.f);
    EXPECT_FALSE(probe_->isCollision(diamond(centre, 3.f, 3.f), centre));
}

TEST_F(ObstacleProbeTest, ResetPutsBackAndPlaysAgain) {
    seconds(0.5);
    probe_->disableNode();
    probe_->resetNodeAction();
    // Compared before time moves on, because the reset has set the bars playing again. The start
    // is written outright, so the comparison can be exact: 36.992 / 2 = 18.496.
    EXPECT_EQ(piece(0)->getPosition(), Vec2(0.f, 18.496f));
    EXPECT_TRUE(piece(0)->isActive());
    EXPECT_FALSE(piece(1)->isActive());
    ASSERT_NE(piece(0)->getBaseNode(), nullptr);
    // The cyan of the dangerous bar; the grey it took when disabled has to be gone.
    EXPECT_EQ(piece(0)->getBaseNode()->getColor(), (engine::Color3B{0, 255, 222}));
    seconds(0.5);
    EXPECT_GT(piece(0)->getPosition().x, 0.f);

    // The loop started by the first reset is still running here, so the second reset has to stop
    // it as well as not start a new one.
    probe_->setAutoPlay(false);
    probe_->resetNodeAction();
    seconds(0.5);
    EXPECT_EQ(piece(0)->getPosition(), Vec2(0.f, 18.496f)) << "no auto play: stays at the start";
}

TEST_F(ObstacleProbeTest, StopFreezesWhereItStands) {
    seconds(0.3);
    probe_->stopNodeAction();
    const Vec2 at = piece(0)->getPosition();
    // A bar still moving would be at about x 32 by now, one second after the start, against 9.6
    // where it was stopped.
    seconds(0.7);
    EXPECT_EQ(piece(0)->getPosition(), at);
    EXPECT_TRUE(piece(0)->isActive()) << "stopping does not disarm";
}

}  // namespace
