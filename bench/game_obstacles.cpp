// The play field's per-frame obstacle work for a screenful of bar obstacles: every obstacle
// keeps its segments current, then the piece's diamond is tested against each one's lethal
// shape (a miss everywhere, so every bar is looked at), with the bars moving in between.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/scene.h"
#include "game/common/point_array.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_kinds.h"

namespace {

using engine::Vec2;

void BM_BarObstacleFrame(benchmark::State& state) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(LL_SOURCE_DIR);
    files->setSearchPaths({"res/HD"});
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    engine::Scene* scene = engine::Scene::create();
    d->runWithScene(scene);
    engine::Node* field = engine::Node::create();
    scene->addChild(field);

    // Ten rows of three: a line obstacle of each line type in turn, a cross and a rhombus.
    std::vector<ObstacleBase*> obstacles;
    const std::int32_t lineSlots[] = {20, 21, 22, 23, 24, 25, 26, 27};
    for (int row = 0; row < 10; ++row) {
        ObstacleSpawn spawn;
        spawn.slotSize = engine::Size(64.f, 36.992f);
        spawn.previousCentre = Vec2(row % 2 == 0 ? 0.f : 640.f, 0.f);
        for (int column = 0; column < 3; ++column) {
            spawn.slotCentre = Vec2(100.f + 220.f * column, 60.f + 90.f * row);
            if (column == 0) {
                spawn.slotType = lineSlots[row % 8];
            } else if (column == 1) {
                spawn.slotType = LevelData::SLOT_CROSSLINE;
            } else {
                spawn.slotType = LevelData::SLOT_ROTATE_0 + row % 4;
            }
            const ObstacleKindRow* kind = findObstacleKind(spawn.slotType);
            ObstacleBase* obstacle = kind->create(*kind, spawn);
            field->addChild(obstacle);
            obstacles.push_back(obstacle);
            spawn.previousObstacle = obstacle;
        }
    }
    engine::AutoreleasePool::current().drain();

    // The piece (one slot) where nothing is.
    engine::RefPtr<PointArray> diamond(PointArray::create(4));
    const Vec2 centre(-200.f, -200.f);
    diamond->addPoint(centre + Vec2(-32.f, 0.f));
    diamond->addPoint(centre + Vec2(0.f, 18.496f));
    diamond->addPoint(centre + Vec2(32.f, 0.f));
    diamond->addPoint(centre + Vec2(0.f, -18.496f));

    engine::ActionManager& manager = d->getActionManager();
    int touched = 0;
    for (auto _ : state) {
        manager.update(1.f / 60.f);
        for (ObstacleBase* obstacle : obstacles) {
            obstacle->updateTick(1.f / 60.f);
            if (obstacle->isCollision(diamond.get(), centre)) ++touched;
        }
    }
    state.counters["obstacles"] = static_cast<double>(obstacles.size());
    benchmark::DoNotOptimize(touched);
    d->reset();
}
BENCHMARK(BM_BarObstacleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
