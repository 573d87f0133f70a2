// Visiting a scene of 5,000 nodes once a frame (transforms and draw submissions counted by
// the headless renderer), the per-frame cost every screen of the game pays.
#include <benchmark/benchmark.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/headless/headless_platform.h"

namespace {

void BM_VisitTree5000(benchmark::State& state) {
    engine::HeadlessPlatform platform;
    engine::Director* d = engine::Director::getInstance();
    d->createView("bench");
    engine::Scene* scene = engine::Scene::create();
    d->runWithScene(scene);
    auto* tex = new engine::Texture(32, 32, 1.f);
    // 50 groups of 99 sprites under a plain node each: 5,000 nodes with the groups.
    for (int g = 0; g < 50; ++g) {
        engine::Node* group = engine::Node::create();
        group->setPosition(static_cast<float>(g * 12), static_cast<float>(g * 18));
        group->setRotation(static_cast<float>(g));
        scene->addChild(group, g % 3);
        for (int i = 0; i < 99; ++i) {
            engine::Sprite* s = engine::Sprite::createWithTexture(tex);
            s->setPosition(static_cast<float>(i * 6), static_cast<float>(i % 10) * 9.f);
            s->setScale(0.5f + 0.01f * static_cast<float>(i));
            group->addChild(s, i % 5 - 2);
        }
    }
    tex->release();
    platform.renderer().setRecording(false);
    for (auto _ : state) {
        // Moving the groups dirties their transforms, as animations do.
        for (engine::Node* g : scene->getChildren()) g->setPositionX(g->getPositionX() + 0.01f);
        platform.step();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = platform.renderer().getDrawCallsLastFrame();
}
BENCHMARK(BM_VisitTree5000)->Unit(benchmark::kMicrosecond);

}  // namespace
