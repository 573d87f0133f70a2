// Presses at the edges of a run, through the scene's own input as a player makes them: a press
// before the piece shows, one held through a respawn or a level change, the options opened
// during a charge, a flight, a count or a rising dead line, the game-over buttons pressed while
// they slide in, and the mode buttons pressed on their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/notification_center.h"
#include "game/field/field_services.h"
#include "game/field/ground_node.h"
#include "game/field/jump_path.h"
#include "game/obstacles/obstacle_deadcount.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/play_layer.h"
#include "game/screens/start_button_node.h"
#include "shell_fixture.h"

using engine::Vec2;
using Phase = GroundNode::JumpPhase;

namespace {

/// A place in the play band, away from every control.
const Vec2 kBand(320.f, 480.f);

class RunInputTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        launch();
        scene = mainScene();
        ASSERT_NE(scene, nullptr);
        frames(1);
        PlayLayer::setRunObserver(
            [this](bool paused) { runLines.push_back(paused ? "paused" : "resumed"); });
    }
    void TearDown() override {
        PlayLayer::setRunObserver(nullptr);
        ShellFixture::TearDown();
    }

    /// A run of `mode` begins, from the level after `cleared` in basic mode.
    void start(GAMEMODETYPE mode, int cleared = 0) {
        if (cleared > 0) preset("LEVEL_1", cleared);
        game()->setGameMod(mode);
        engine::NotificationCenter::getInstance()->postNotification("START_GAME");
    }
    /// A finger down (or up) in the band, or at `at`.
    void down(const Vec2& at = kBand) { press(at.x, at.y); }
    void up(const Vec2& at = kBand) { release(at.x, at.y); }
    [[nodiscard]] GroundNode* field() const {
        PlayLayer* play = scene->getPlayLayer();
        return play ? play->getGroundNode() : nullptr;
    }
    /// Frames until `done` holds, at most `limit` seconds; whether it came.
    bool waitFor(const std::function<bool()>& done, double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0) && !done(); ++i) frames(1);
        return done();
    }
    bool waitForPresses() {
        return waitFor([this] { return field() && field()->takesPresses(); }, 5.0);
    }
    /// The charge that lands on the point after the piece's own (through a hidden turn).
    [[nodiscard]] float chargeToNext() const {
        const PointNode* current = field()->getPlayerNode()->getCurPointNode();
        const PointNode* next = field()->getNextPointNode(current);
        const SlotCoord from{current->slotX, current->slotY};
        if (next->pointType == PointNode::POINT_HIDDEN) {
            const PointNode* after = field()->getNextPointNode(next);
            return getChargeForCornerJump(from, {next->slotX, next->slotY},
                                          {after->slotX, after->slotY})
                .value_or(0.f);
        }
        return getChargeForStraightJump(from, {next->slotX, next->slotY}).value_or(0.f);
    }
    /// A press held in the band until the charge reaches `charge` (rising), then let go.
    void holdTo(float charge) {
        down();
        ASSERT_TRUE(field()->isTouching()) << "the press charges";
        waitFor([&] { return field()->getCharge().value() + 1e-4f >= charge; }, 3.0);
        up();
    }
    int moves() { return plays("/move.mp3", false); }
    int failures() const { return logged("notify DEAD_LEVEL"); }

    MainScene* scene = nullptr;
    std::vector<std::string> runLines;
};

// A tap before the piece has risen out of its ring is no jump, on a new run as after a respawn;
// the first tap once it shows is.
TEST_F(RunInputTest, ATapBeforeThePieceShowsIsNoJump) {
    start(GAMEMODE_BASIC);
    seconds(0.6);  // the field is built and revealed; the piece is a growing ring
    ASSERT_NE(field(), nullptr);
    ASSERT_TRUE(field()->getPlayerNode()->getAllowMove()) << "the gauge is up";
    ASSERT_FALSE(field()->getPlayerNode()->isShown());
    down();
    up();
    seconds(0.2);
    EXPECT_EQ(moves(), 0);
    EXPECT_EQ(failures(), 0);
    ASSERT_TRUE(waitForPresses());
    // A zero jump misses; during the respawn the gauge comes back 0.2 s before the piece.
    down();
    up();
    EXPECT_EQ(moves(), 1);
    ASSERT_TRUE(waitFor([this] { return failures() == 1; }, 1.0));
    ASSERT_TRUE(waitFor([this] { return field()->getPlayerNode()->getAllowMove(); }, 3.0));
    EXPECT_FALSE(field()->takesPresses()) << "the piece is still a ring";
    down();
    up();
    seconds(0.5);
    EXPECT_EQ(moves(), 1) << "no jump before the piece shows";
    EXPECT_EQ(failures(), 1);
    EXPECT_TRUE(field()->takesPresses());
}

// A press down when the field starts taking presses charges from that moment, whatever held
// them back: the start of a run, a respawn, a flight and the level change that follows it.
TEST_F(RunInputTest, APressHeldWhenControlReturnsChargesFromThen) {
    start(GAMEMODE_BASIC);
    seconds(0.4);
    down();
    ASSERT_TRUE(waitFor([this] { return field() && field()->isTouching(); }, 2.0));
    EXPECT_TRUE(field()->getPlayerNode()->isShown());
    EXPECT_LT(field()->getCharge().value(), 0.05f) << "from the moment the piece shows";
    up();
    EXPECT_EQ(moves(), 1);
    // The first jump (a short one) misses; held through the respawn, the press charges once
    // the piece is back, and its release jumps.
    ASSERT_TRUE(waitFor([this] { return failures() == 1; }, 2.0));
    down();
    seconds(1.5);
    EXPECT_FALSE(field()->isTouching());
    ASSERT_TRUE(waitFor([this] { return field()->isTouching(); }, 1.0));
    seconds(0.5);
    up();
    EXPECT_EQ(moves(), 2);
    EXPECT_EQ(field()->getJumpPhase(), Phase::FLYING);

    // Level 1 cleared jump by jump; the press made during the flight into level 2 is held
    // through the banner and the reveal, and charges once the piece may jump again.
    ASSERT_TRUE(waitFor([this] { return failures() == 2; }, 3.0));
    ASSERT_TRUE(waitForPresses());
    holdTo(chargeToNext());
    ASSERT_TRUE(waitForPresses());
    EXPECT_EQ(failures(), 2);
    holdTo(chargeToNext());
    down();
    EXPECT_FALSE(field()->isTouching()) << "during the flight";
    ASSERT_TRUE(waitFor([this] { return logged("notify UPDATE_LEVEL") == 1; }, 3.0));
    EXPECT_FALSE(field()->isTouching()) << "during the level change";
    ASSERT_TRUE(waitFor([this] { return field()->isTouching(); }, 5.0));
    EXPECT_TRUE(field()->takesPresses() || field()->isTouching());
    EXPECT_EQ(field()->getCurrentLevel(), 2);
    up();
    EXPECT_EQ(field()->getJumpPhase(), Phase::FLYING);
    EXPECT_EQ(failures(), 2);
}

// The first-play hint: beside the piece whenever it waits for a press, gone at the press, back
// after a miss, done for good at the mode's first landing (stored), back after a progress
// reset; the infinite mode has its own.
TEST_F(RunInputTest, TheHintTeachesUntilTheFirstLanding) {
    std::vector<std::string> reports;
    FieldServices::setReportObserver([&](const char* kind, const std::string& what) {
        reports.push_back(std::string(kind) + " " + what);
    });
    start(GAMEMODE_BASIC);
    ASSERT_TRUE(waitForPresses());
    frames(1);
    ASSERT_NE(field()->getHintNode(), nullptr) << "shown once the piece may jump";
    EXPECT_EQ(field()->getHintNode()->getTextLabel()->getString(),
              "Hold to charge,\nrelease to leap");
    const engine::Rect hint = field()->getHintNode()->getBoundingBox();
    const Vec2 piece = field()->getPlayerPosition();
    EXPECT_FALSE(hint.containsPoint(piece + Vec2(0.f, 10.f))) << "clear of the piece";
    const PointNode* next = field()->getNextPointNode(field()->getPlayerNode()->getCurPointNode());
    EXPECT_FALSE(hint.intersectsRect(next->getBoundingBox())) << "clear of the next point";
    down();
    EXPECT_EQ(field()->getHintNode(), nullptr) << "gone at the press";
    up();  // a short jump: a miss
    ASSERT_TRUE(waitFor([this] { return failures() == 1; }, 2.0));
    ASSERT_TRUE(waitForPresses());
    frames(1);
    EXPECT_NE(field()->getHintNode(), nullptr) << "back after the miss";
    EXPECT_FALSE(game()->isHintDone(1));
    holdTo(chargeToNext());
    ASSERT_TRUE(waitForPresses());
    frames(1);
    EXPECT_EQ(field()->getHintNode(), nullptr) << "never again after the first landing";
    EXPECT_TRUE(game()->isHintDone(1));
    EXPECT_EQ(logged("store HINT_DONE_1 true"), 1);
    EXPECT_FALSE(game()->isHintDone(0)) << "infinite mode teaches on its own first run";
    const std::vector<std::string> expected = {"hint shown", "hint removed", "feedback miss short",
                                               "hint shown", "hint removed"};
    EXPECT_EQ(reports, expected);
    // Reset Progress brings it back.
    game()->resetProcess(1);
    EXPECT_FALSE(game()->isHintDone(1));
    FieldServices::setReportObserver(nullptr);
}

/// What the options stop, read off the field at one moment.
struct Still {
    Vec2 piece;
    int count = -1;
    float deadLine = 0.f;
    bool operator==(const Still&) const = default;
};

struct PauseCase {
    const char* name;
    int cleared;  // the run starts on the level after it
    /// Brings the run to the moment the options open.
    void (*arrange)(RunInputTest& t);
};

// The options opened during a run: the charge is dropped without a jump, every action of the
// field stands still and nothing fails, however long they stay open; closed, the run goes on
// from exactly there.
class OptionsPauseTest : public RunInputTest, public ::testing::WithParamInterface<PauseCase> {
  protected:
    Still still() {
        Still s;
        GroundNode* ground = field();
        s.piece = ground->getPlayerNode()->getPosition();
        if (auto* count = dynamic_cast<ObstacleDeadcount*>(ground->getNextDeadCountNode()))
            s.count = count->getCurCount();
        if (const ObstacleDeadline* line = ground->getActiveDeadLine()) {
            if (!line->getPieceNodes().empty())
                s.deadLine = line->getPieceNodes().front()->getPositionY();
        }
        return s;
    }

  public:
    void charging() {
        ASSERT_TRUE(waitForPresses());
        down();
        seconds(0.4);
    }
    void flying() {
        ASSERT_TRUE(waitForPresses());
        holdTo(chargeToNext());
        seconds(0.2);
        ASSERT_EQ(field()->getJumpPhase(), Phase::FLYING);
    }
    void counting() {
        ASSERT_TRUE(waitForPresses());
        seconds(1.5);
        ASSERT_NE(field()->getNextDeadCountNode(), nullptr);
    }
    void rising() {
        ASSERT_TRUE(waitForPresses());
        holdTo(chargeToNext());
        ASSERT_TRUE(waitFor([this] { return field()->getActiveDeadLine() != nullptr; }, 3.0));
        seconds(1.0);
    }
};

TEST_P(OptionsPauseTest, TheRunStandsStillUnderTheOptions) {
    const PauseCase& c = GetParam();
    start(GAMEMODE_BASIC, c.cleared);
    c.arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    const int movesBefore = moves();
    const int failuresBefore = failures();
    const bool wasCharging = field()->isTouching();
    backKey();
    ASSERT_TRUE(scene->getPlayLayer()->isRunPaused());
    EXPECT_EQ(runLines, std::vector<std::string>{"paused"});
    EXPECT_FALSE(field()->isTouching()) << "a charge is dropped";
    EXPECT_EQ(field()->getCharge().value(), 0.f);
    const Still opened = still();
    seconds(6.0);
    if (wasCharging) up();  // the finger lifts under the options: no jump
    EXPECT_EQ(still(), opened) << "nothing moves under the options";
    EXPECT_EQ(moves(), movesBefore);
    EXPECT_EQ(failures(), failuresBefore);
    backKey();
    EXPECT_FALSE(scene->getPlayLayer()->isRunPaused());
    EXPECT_EQ(runLines, (std::vector<std::string>{"paused", "resumed"}));
    seconds(1.5);
    if (!wasCharging) {
        const Still later = still();
        EXPECT_FALSE(later == opened) << "and it goes on";
    }
}

const PauseCase kPauseCases[] = {
    {"DuringACharge", 0, [](RunInputTest& t) { static_cast<OptionsPauseTest&>(t).charging(); }},
    {"DuringAFlight", 0, [](RunInputTest& t) { static_cast<OptionsPauseTest&>(t).flying(); }},
    // Level 35: a count of 10 guards the point after the start.
    {"WhileACountRuns", 34, [](RunInputTest& t) { static_cast<OptionsPauseTest&>(t).counting(); }},
    // Level 13: its dead line rises from the first landing on.
    {"WhileTheDeadLineRises", 12,
     [](RunInputTest& t) { static_cast<OptionsPauseTest&>(t).rising(); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, OptionsPauseTest, ::testing::ValuesIn(kPauseCases),
                         [](const ::testing::TestParamInfo<PauseCase>& param) {
                             return std::string(param.param.name);
                         });

// The game-over buttons slide in under each other's resting places: a press at a button's
// resting place before it has come to rest is nothing, not the button passing under the finger.
TEST_F(RunInputTest, TheGameOverButtonsTakePressesOnlyAtRest) {
    start(GAMEMODE_INFINITE);
    ASSERT_TRUE(waitForPresses());
    down();
    up();
    ASSERT_TRUE(waitFor([this] { return scene->getGameOverLayer() != nullptr; }, 1.0));
    const engine::RefPtr<GameOverLayer> keep(scene->getGameOverLayer());
    GameOverLayer* over = keep.get();
    // Where the buttons will rest, in the scene's coordinates.
    auto restOf = [over](const TextButtonNode* button) {
        const engine::Rect box = button->getBoundingBox();
        return Vec2(box.getMidX(), box.getMidY());
    };
    ASSERT_NE(over->getRestartButton(), nullptr);
    ASSERT_NE(over->getExitButton(), nullptr);
    ASSERT_NE(over->getContinueButton(), nullptr);
    const Vec2 restart = restOf(over->getRestartButton());
    const Vec2 exit = restOf(over->getExitButton());
    log.clear();
    auto atRest = [over] {
        return over->getRestartButton()->getReady() || over->getExitButton()->getReady();
    };
    int tries = 0;
    for (; tries < 200 && !atRest(); ++tries) {
        for (const Vec2& at : {restart, exit}) {
            if (atRest()) break;
            down(at);
            up(at);
        }
    }
    EXPECT_GT(tries, 10) << "the presses came while the screen slid in";
    EXPECT_EQ(logged("notify EXIT_GAME"), 0);
    EXPECT_EQ(logged("notify RESTART_GAME"), 0);
    EXPECT_EQ(std::count(services.begin(), services.end(), "showRewardVideo reward_continue"), 0);
    ASSERT_TRUE(waitFor([over] { return over->getRestartButton()->getReady(); }, 2.0));
    down(restart);
    up(restart);
    EXPECT_EQ(logged("notify RESTART_GAME"), 1) << "at rest it takes the press";
}

// A mode's name is drawn above its line: a press on the name starts the mode as one on the
// line does; a press beside both does nothing.
TEST_F(RunInputTest, TheModeButtonsTakePressesOnTheirNames) {
    seconds(3.0);  // the title's entry animation
    MainMenuLayer* menu = scene->getMainMenuLayer();
    ASSERT_NE(menu, nullptr);
    StartButtonNode* basic = menu->getBasicButton();
    ASSERT_NE(basic, nullptr);
    const engine::Rect line = basic->getBoundingBox();
    const engine::Rect name =
        basic->getNodeToParentTransform().applyToRect(basic->getTextNode()->getBoundingBox());
    ASSERT_GT(name.getMaxY(), line.getMaxY()) << "the premise: the name stands above the box";
    const Vec2 upperName(name.getMidX(), (line.getMaxY() + name.getMaxY()) / 2.f);
    const Vec2 aboveName(name.getMidX(), name.getMaxY() + 2.f);
    const Vec2 offset = menu->getPosition();
    down(aboveName + offset);
    up(aboveName + offset);
    EXPECT_EQ(game()->getGameMod(), GAMEMODE_NONE);
    down(upperName + offset);
    up(upperName + offset);
    EXPECT_EQ(game()->getGameMod(), GAMEMODE_BASIC);
}

}  // namespace
