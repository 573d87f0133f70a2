// A long infinite run on the play field: the frame's work after 20 generated points and after
// 2,000, with the nodes on the field, the running actions and the heap allocations of one
// frame counted (those of the field's own work, and those of the engine's action step). The run
// lands by putting the piece on the next point and generating the point after it, as a landing
// does; the frame is the field's own work plus the engine's actions.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/device.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/scene.h"
#include "game/field/ground_node.h"
#include "support/counting_allocator.h"

namespace {

using engine::Vec2;

std::size_t countNodes(const engine::Node* node) {
    std::size_t n = 1;
    for (const engine::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

/// Lands until `generated` points have been made.
void landUntil(GroundNode* ground, std::int32_t generated) {
    while (ground->getGeneratedCount() < generated) {
        PlayerNode* piece = ground->getPlayerNode();
        PointNode* next = piece ? ground->getNextPointNode(piece->getCurPointNode()) : nullptr;
        if (!next) return;
        piece->setCurPointNode(next);
        ground->updateRandomNewNode();
    }
}

void BM_InfiniteRunFrame(benchmark::State& state) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(LL_SOURCE_DIR);
    files->setSearchPaths({"res/HD"});
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    engine::Random::seed(7);
    engine::Scene* scene = engine::Scene::create();
    d->runWithScene(scene);
    GroundNode* ground = GroundNode::create();
    ground->setAnchorPoint(Vec2(0.f, 0.f));
    ground->setContentSize({640.f, 960.f});
    ground->initialize(0, 1, GAMEMODE_INFINITE);
    scene->addChild(ground);
    ground->updateInfinite();
    landUntil(ground, static_cast<std::int32_t>(state.range(0)));
    engine::ActionManager& manager = d->getActionManager();
    // Let what the landings started settle into the steady frame.
    for (int i = 0; i < 600; ++i) {
        manager.update(1.f / 60.f);
        ground->updateTick(1.f / 60.f);
    }
    engine::AutoreleasePool::current().drain();

    std::size_t frames = 0;
    std::uint64_t engineMade = 0;
    std::uint64_t fieldMade = 0;
    for (auto _ : state) {
        const std::uint64_t start = bench::heapAllocations();
        manager.update(1.f / 60.f);
        const std::uint64_t between = bench::heapAllocations();
        ground->updateTick(1.f / 60.f);
        fieldMade += bench::heapAllocations() - between;
        engineMade += between - start;
        ++frames;
    }
    state.counters["generated"] = static_cast<double>(ground->getGeneratedCount());
    state.counters["nodes"] = static_cast<double>(countNodes(ground));
    state.counters["actions"] = static_cast<double>(manager.getTotalActionCount());
    state.counters["obstacles"] = static_cast<double>(ground->getObstacleNodes().size());
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["field_allocs_per_frame"] = static_cast<double>(fieldMade) / n;
    state.counters["action_allocs_per_frame"] = static_cast<double>(engineMade) / n;
    d->reset();
}
BENCHMARK(BM_InfiniteRunFrame)
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
