/*
 * Runs an application without a window, on a simulated clock. The constructor hands the director
 * pointers to services this object owns, which is why the destructor resets the director before
 * they go. run launches the application and repeats step until the director ends or a limit is
 * met; launch and the step methods can also be called directly.
 */
#include "engine/headless/headless_platform.h"

#include "engine/core/director.h"
#include "engine/text/ttf_text_rasterizer.h"

namespace engine {

namespace {
/// A few nanoseconds of slack so an event at exactly a frame's time lands on that frame.
constexpr double kClockSlack = 1e-9;
}  // namespace

HeadlessPlatform::HeadlessPlatform(const HeadlessRunOptions& options)
    : options_(options), text_(std::make_unique<TtfTextRasterizer>()), input_(options.input) {
    Director* d = Director::getInstance();
    const std::optional<Size> frame = options_.frameSize;
    // The size is captured by value, so the factory does not refer back to this object.
    d->setViewFactory([frame](const std::string&) {
        auto v = std::make_unique<View>();
        if (frame) v->setFrameSize(frame->width, frame->height);
        return v;
    });
    d->setRenderer(&renderer_);
    d->setTextureFactory(&textures_);
    d->setTextRasterizer(text_.get());
    d->setAudioEngine(&audio_);
    d->setDevice(&device_);
}

HeadlessPlatform::~HeadlessPlatform() {
    // Nothing of the run may outlive the services it points at.
    Director::getInstance()->reset();
}

bool HeadlessPlatform::launch(Application& app) {
    app_ = &app;
    app.initGLContextAttrs();
    const bool ok = app.applicationDidFinishLaunching();
    Director* d = Director::getInstance();
    // Made only when the application created no view of its own while launching.
    if (!d->getView()) d->createView("");
    return ok;
}

int HeadlessPlatform::run(Application& app) {
    if (!launch(app)) return 1;
    Director* d = Director::getInstance();
    while (!d->isEnding()) {
        // Counts frames drawn, so time in the background adds nothing here, though it does count
        // towards maxSeconds.
        if (options_.maxFrames && framesRun_ >= *options_.maxFrames) break;
        // Ten steps of 0.1 add up to slightly less than 1.0; without the slack, a limit of 1
        // second would run an eleventh.
        if (options_.maxSeconds && clock_ + kClockSlack >= *options_.maxSeconds) break;
        step();
    }
    audio_.end();
    return 0;
}

void HeadlessPlatform::inject(const InputEvent& e) { input_.play(e, app_); }

void HeadlessPlatform::step() {
    Director* d = Director::getInstance();
    input_.playUntil(clock_, app_);
    const double dt = d->getAnimationInterval();
    clock_ += dt;
    if (!d->isAnimating()) return;  // in the background: the clock runs, frames do not
    const auto fdt = static_cast<float>(dt);
    audio_.advance(fdt);
    renderer_.beginFrame();
    d->drawFrame(fdt);
    renderer_.endFrame();
    ++framesRun_;
}

void HeadlessPlatform::stepFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) step();
}

void HeadlessPlatform::stepSeconds(double seconds) {
    // Whole steps only: at an interval of 0.25, asking for 0.6 takes three steps and moves the
    // clock by 0.75.
    const double end = clock_ + seconds;
    while (clock_ + kClockSlack < end) step();
}

}  // namespace engine
