// Advancing 10,000 running actions on 2,000 nodes once a frame through the action manager:
// moves, turns and fades inside sequences, spawns, easings and repeats, the mix the play
// field and the screens keep running.
#include <benchmark/benchmark.h>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace {

using namespace engine;

void BM_Actions10000(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    int calls = 0;
    for (int i = 0; i < 2000; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 40) * 16.f, static_cast<float>(i / 40) * 19.f);
        scene->addChild(n);
        const float phase = 0.01f * static_cast<float>(i % 50);
        n->runAction(
            RepeatForever::create(Sequence::create({MoveBy::create(0.5f + phase, Vec2(8.f, 0.f)),
                                                    MoveBy::create(0.5f, Vec2(-8.f, 0.f))})));
        n->runAction(RepeatForever::create(RotateBy::create(1.f + phase, 90.f)));
        n->runAction(RepeatForever::create(Sequence::create(
            {FadeTo::create(0.3f, 60), DelayTime::create(phase), FadeTo::create(0.3f, 255),
             CallFunc::create([&calls] { ++calls; })})));
        n->runAction(RepeatForever::create(EaseBackOut::create(Sequence::create(
            {MoveBy::create(0.4f, Vec2(0.f, 6.f)), MoveBy::create(0.4f, Vec2(0.f, -6.f))}))));
        // A long one-off chain, like a level's reveal (never finishes during the benchmark).
        n->runAction(Sequence::create(
            {DelayTime::create(phase),
             EaseOut::create(Spawn::create({FadeTo::create(1e6f, 0), RotateBy::create(1e6f, 5.f)}),
                             3.f),
             CallFunc::create([&calls] { ++calls; })}));
    }
    AutoreleasePool::current().drain();
    ActionManager& manager = d->getActionManager();
    for (auto _ : state) manager.update(1.f / 60.f);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["actions"] = static_cast<double>(manager.getTotalActionCount());
    benchmark::DoNotOptimize(calls);
    d->reset();
}
BENCHMARK(BM_Actions10000)->Unit(benchmark::kMicrosecond);

}  // namespace
