// A play field on stand-ins of its own: the catalogue it builds from, the sounds it plays, the
// score it adds to and the notifications it posts are the ones it was handed, and none of the
// game's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "field_fixture.h"
#include "game/field/ground_node.h"
#include "game/field/jump_path.h"
#include "game/state/game_manager.h"

using engine::Vec2;

namespace {

/// One level of three points in a straight line up the field: (2, 2), (4, 6), (6, 10).
class StandInServices : public FieldServices {
  public:
    // Each code goes to one index of the level's parallel arrays. The post-increment reads the
    // index before count grows, so three codes on a fresh level fill 0 to 2 and leave count at 3.
    StandInServices() : level_(LevelData::create(1, 1)) {
        const LevelData::SlotCode codes[] = {{LevelData::SLOT_START, LevelData::SLOTSIZE_L, 2, 2},
                                             {LevelData::SLOT_POINT, LevelData::SLOTSIZE_L, 4, 6},
                                             {LevelData::SLOT_GOAL, LevelData::SLOTSIZE_L, 6, 10}};
        for (const auto& c : codes) {
            const auto i = static_cast<std::size_t>(level_->count++);
            level_->slotType[i] = c.slotType;
            level_->sizeType[i] = c.sizeType;
            level_->slotX[i] = c.x;
            level_->slotY[i] = c.y;
        }
    }
    void addScore(std::int32_t chapter, std::int32_t points) override {
        said.push_back("score " + std::to_string(chapter) + " " + std::to_string(points));
    }
    void playSound(AudioManager::AUDIOTYPE sound) override {
        said.push_back("sound " + std::to_string(sound));
    }
    // Hands out a borrowed pointer, kept alive by level_. Any pair other than chapter 1, level 1
    // gets null, so the field has one level to build from.
    const LevelData* getLevelData(std::int32_t chapter, std::int32_t level) const override {
        return chapter == 1 && level == 1 ? level_.get() : nullptr;
    }
    std::int32_t getFinalLevel(std::int32_t) const override { return 1; }
    void post(const char* name, engine::Ref*) override {
        said.push_back(std::string("post ") + name);
    }
    bool isHintDone(std::int32_t) const override { return hintDone; }
    void setHintDone(std::int32_t chapter) override {
        said.push_back("hint done " + std::to_string(chapter));
        hintDone = true;
    }
    void report(const char* kind, const std::string& details) override {
        said.push_back(std::string(kind) + " " + details);
    }

    // Starts true, so a field that asks finds the hint already done and no "hint done" line is
    // expected in the log.
    bool hintDone = true;

    // The calls that act on the outside append here in the order they come, so one comparison
    // checks both what was said and its sequence. The queries leave no entry.
    std::vector<std::string> said;

  private:
    engine::RefPtr<LevelData> level_;
};

class FieldServicesTest : public FieldFixture {};

TEST_F(FieldServicesTest, AFieldPlaysOnTheServicesItIsHanded) {
    StandInServices standIn;
    auto* ground = GroundNode::create();
    ground->setContentSize({640.f, 960.f});
    ground->initialize(1, 1, GAMEMODE_BASIC, standIn);
    scene_->addChild(ground);
    ground->addLevelData(1);
    ASSERT_EQ(ground->getPointNodes().size(), 3u) << "the stand-in's level";
    ground->updateLevelNodes(1);
    seconds(1.1);
    ASSERT_TRUE(ground->takesPresses());
    // Without a solution the charge becomes 0 and the hold below has nothing to wait for.
    const float charge = getChargeForStraightJump({2, 2}, {4, 6}).value_or(0.f);
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    // Holds the press until the gauge is within 1e-4 of the wanted charge, so rounding in the
    // summed 1/60 steps does not cost an extra tick. The cap of 200 ticks, about 3.3 seconds, ends
    // the loop if the charge never gets there.
    for (int i = 0; i < 200 && ground->getCharge().value() + 1e-4f < charge; ++i) {
        ground->updateTick(1.f / 60.f);
        frames(1);
    }
    ground->touchEnd(Vec2());
    seconds(charge + 0.2);
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), ground->getPointNode(4, 6));
    // The whole log must match: a score, a post or a hint on this jump to the middle point would
    // fail it too.
    const std::vector<std::string> expected = {
        "sound " + std::to_string(AudioManager::AUDIO_SPAWNOBJECT),
        "sound " + std::to_string(AudioManager::AUDIO_MOVE),
        "sound " + std::to_string(AudioManager::AUDIO_SUCCESS)};
    EXPECT_EQ(standIn.said, expected);
    EXPECT_EQ(plays("move"), 0) << "none of the game's sounds";
    EXPECT_EQ(GameManager::getInstance()->getScore(), 0);

    // A miss fails through the stand-in's notifications and sounds.
    standIn.said.clear();
    ground->gameOver(false);
    EXPECT_EQ(standIn.said, (std::vector<std::string>{
                                "post DEAD_LEVEL",
                                "sound " + std::to_string(AudioManager::AUDIO_OUT),
                            }));
    EXPECT_TRUE(posted.empty()) << "nothing reached the game's notification centre";
    ground->removeFromParentAndCleanup(true);
}

}  // namespace
