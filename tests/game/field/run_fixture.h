#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "field_fixture.h"
#include "game/field/ground_node.h"
#include "game/field/jump_path.h"
#include "game/field/slot_grid.h"
#include "game/level/level_manager.h"

/// A play field advanced once a frame, as the play screen does.
class RunGround : public GroundNode {
  public:
    void update(float dt) override { updateTick(dt); }
};

/// A basic run on a 640 x 960 field, built the way the play screen builds it (the start level
/// and the one after it, the start level revealed), and the gestures of a player: a press held
/// to a charge and let go.
class RunFixture : public FieldFixture {
  protected:
    static constexpr float kW = 64.f;
    static constexpr float kH = 36.992f;

    // The catalogue is made before the fixture counts what is alive: it outlives the test.
    void prepare() override { LevelManager::getInstance()->initManager(); }

    /// Where a point or the piece stands on slot (x, y) of the 640-wide field.
    static engine::Vec2 standPos(int x, int y) { return SlotGrid(640.f).getStandPos(x, y); }

    /// The run begun at `first`, revealed, the piece free to jump.
    GroundNode* startRun(int first, GAMEMODETYPE mode = GAMEMODE_BASIC) {
        GameManager::getInstance()->setGameMod(mode);
        auto* ground = engine::makeAutoreleased<RunGround>();
        ground->setAnchorPoint(engine::Vec2(0.f, 0.f));
        ground->setContentSize({640.f, 960.f});
        ground->setPosition(0.f, 0.f);
        ground->initialize(1, first, mode);
        scene_->addChild(ground);
        ground->scheduleUpdate();
        ground->addLevelData(first);
        ground->addNextLevelData(first + 1);
        ground->updateLevelNodes(first);
        seconds(1.0);
        return ground;
    }

    /// Once the field takes presses (the piece risen out of its ring, at most 2 s from now), a
    /// press held until the charge reaches `charge` (on the way up), then let go.
    void jump(GroundNode* ground, float charge) {
        for (int i = 0; i < 120 && !ground->takesPresses(); ++i) frames(1);
        ASSERT_TRUE(ground->touchBegan(engine::Vec2())) << "the press is refused";
        for (int i = 0; i < 400 && ground->getCharge().value() + 1e-4f < charge; ++i) frames(1);
        ground->touchEnd(engine::Vec2());
    }

    /// The charge that lands on the point after the piece's own (through a hidden turn).
    static float chargeToNext(const GroundNode* ground) {
        const PointNode* current = ground->getPlayerNode()->getCurPointNode();
        const PointNode* next = ground->getNextPointNode(current);
        if (!current || !next) return 0.f;
        const SlotCoord from{current->slotX, current->slotY};
        if (next->pointType == PointNode::POINT_HIDDEN) {
            const PointNode* after = ground->getNextPointNode(next);
            return getChargeForCornerJump(from, {next->slotX, next->slotY},
                                          {after->slotX, after->slotY})
                .value_or(0.f);
        }
        return getChargeForStraightJump(from, {next->slotX, next->slotY}).value_or(0.f);
    }

    /// How often `name` was posted.
    int postedCount(const std::string& name) const {
        return static_cast<int>(std::count(posted.begin(), posted.end(), name));
    }
};
