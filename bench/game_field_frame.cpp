// The play field's frame in steady play, headless: a level with obstacles built and revealed,
// the piece waiting on its start, then many frames of the field's own work (the charge, the
// target's fills, the points, the obstacles, the arrival's guards, the contact test). Prints
// the heap allocations made inside the field's frame and inside the engine's frame step (its
// actions, the obstacles' runs among them; 0 expected of both) and the frames per second of
// the whole simulation (the engine's frame step and the field's).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "game/field/ground_node.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"
#include "support/counting_allocator.h"

int main(int argc, char** argv) {
    const int levelValue = argc > 1 ? std::atoi(argv[1]) : 15;
    constexpr int kWarmUpFrames = 600;  // every obstacle through its round once (at most 6 s)
    constexpr int kFrames = 200000;
    constexpr float kDt = 1.f / 60.f;  // seconds

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(LL_SOURCE_DIR);
    files->setSearchPaths({"res/HD"});
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    LevelManager::getInstance()->initManager();
    GameManager::getInstance()->setGameMod(GAMEMODE_BASIC);
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);

    engine::RefPtr<GroundNode> ground(GroundNode::create());
    ground->setAnchorPoint(engine::Vec2(0.f, 0.f));
    ground->setContentSize({640.f, 960.f});
    ground->initialize(1, levelValue, GAMEMODE_BASIC);
    scene->addChild(ground.get());
    ground->addLevelData(levelValue);
    ground->addNextLevelData(levelValue + 1);
    ground->updateLevelNodes(levelValue);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        director->stepFrame(kDt);
        ground->updateTick(kDt);
    }

    // The engine's step once the piece has waited this long: a respawn and the obstacles it
    // starts again (their staggered starts among them) are over by then.
    constexpr int kSettledFrames = 120;
    long long failures = 0;
    long long steadyFrames = 0;
    long long settledFrames = 0;
    int waitedFrames = 0;
    std::uint64_t fieldAllocations = 0;
    std::uint64_t engineAllocations = 0;
    bool wasOver = ground->isRunOver();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        // A failure and its respawn are no steady play: only waiting frames are counted.
        waitedFrames = ground->getJumpPhase() == GroundNode::JumpPhase::IDLE ? waitedFrames + 1 : 0;
        const std::uint64_t before = bench::heapAllocations();
        director->stepFrame(kDt);
        const std::uint64_t between = bench::heapAllocations();
        const bool steady = ground->getJumpPhase() == GroundNode::JumpPhase::IDLE;
        ground->updateTick(kDt);
        const std::uint64_t after = bench::heapAllocations();
        if (steady) {
            ++steadyFrames;
            fieldAllocations += after - between;
            if (waitedFrames > kSettledFrames) {
                ++settledFrames;
                engineAllocations += between - before;
            }
        }
        const bool over = ground->isRunOver();
        if (over && !wasOver) ++failures;
        wasOver = over;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("field frame, level %d, %zu obstacles: %d frames in %.3f s, %.0f frames/s\n",
                levelValue, ground->getObstacleNodes().size(), kFrames, seconds,
                seconds > 0.0 ? kFrames / seconds : 0.0);
    std::printf(
        "heap allocations: the field's %llu in %lld waiting frames, the engine's step %llu in "
        "%lld of them after 2 s of waiting (failures: %lld)\n",
        static_cast<unsigned long long>(fieldAllocations), steadyFrames,
        static_cast<unsigned long long>(engineAllocations), settledFrames, failures);
    ground->removeFromParent();
    ground = nullptr;
    director->reset();
    return fieldAllocations == 0 && engineAllocations == 0 ? 0 : 1;
}
