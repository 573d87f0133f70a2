/*
 * Slips a tracing wrapper around the director's audio engine at launch and takes it out at
 * destruction, and notes background trips in the trace before the base class handles them.
 */
#include "game/program/traced_app.h"

#include "engine/core/director.h"

TracedAppDelegate::~TracedAppDelegate() {
    engine::Director* director = engine::Director::getInstance();
    // Runs before `tracingAudio_` is freed, and leaves an engine installed by someone else alone.
    if (tracingAudio_ && director->getAudioEngine() == tracingAudio_.get()) {
        director->getAudioEngine()->end();
        director->setAudioEngine(nullptr);
    }
}

bool TracedAppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // Wrapping precedes the base launch, so sounds started during it are traced too.
    if (trace_ && director->getAudioEngine()) {
        tracingAudio_ = std::make_unique<TracingAudioEngine>(director->getAudioEngine(), trace_);
        director->setAudioEngine(tracingAudio_.get());
    }
    return AppDelegate::applicationDidFinishLaunching();
}

void TracedAppDelegate::applicationDidEnterBackground() {
    if (trace_) trace_->write("app", "background");
    AppDelegate::applicationDidEnterBackground();
}

void TracedAppDelegate::applicationWillEnterForeground() {
    if (trace_) trace_->write("app", "foreground");
    AppDelegate::applicationWillEnterForeground();
}
