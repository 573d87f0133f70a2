// The play field's frame in steady play, headless: a level with obstacles built and revealed,
// the piece waiting on its start, then many frames of the field's own work (the charge, the
// target's fills, the points, the obstacles, the arrival's guards, the contact test). Prints
// the heap allocations made inside the field's frame (a counting allocator; 0 expected) and
// the frames per second of the whole simulation (the engine's frame step and the field's).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "game/field/ground_node.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    const int levelValue = argc > 1 ? std::atoi(argv[1]) : 15;
    constexpr int kWarmUpFrames = 120;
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

    long long failures = 0;
    long long steadyFrames = 0;
    bool wasOver = ground->isRunOver();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        director->stepFrame(kDt);
        // A failure and its respawn are no steady play: only waiting frames are counted.
        const bool steady = ground->getJumpPhase() == GroundNode::JumpPhase::IDLE;
        if (steady) ++steadyFrames;
        counting.store(steady, std::memory_order_relaxed);
        ground->updateTick(kDt);
        counting.store(false, std::memory_order_relaxed);
        const bool over = ground->isRunOver();
        if (over && !wasOver) ++failures;
        wasOver = over;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("field frame, level %d, %zu obstacles: %d frames in %.3f s, %.0f frames/s\n",
                levelValue, ground->getObstacleNodes().size(), kFrames, seconds,
                seconds > 0.0 ? kFrames / seconds : 0.0);
    std::printf("heap allocations in %lld waiting frames of the field: %lld (failures: %lld)\n",
                steadyFrames, allocations.load(), failures);
    ground->removeFromParent();
    ground = nullptr;
    director->reset();
    return allocations.load() == 0 ? 0 : 1;
}
