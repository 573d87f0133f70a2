/*
 * Turns events from across the game into time-stamped lines of text. install() puts one observer
 * on each of seven sources, and each observer formats its event and passes it to write(), which
 * stamps and prints it. Sound starts come in through TracingAudioEngine instead, which calls the
 * same write(). The observers capture a bare `this`, so uninstall() must clear them before the
 * object goes.
 */
#include "game/program/trace.h"

#include "engine/core/file_utils.h"
#include "engine/core/notification_center.h"
#include "engine/core/readable_text.h"
#include "engine/core/user_defaults.h"
#include "game/field/field_services.h"
#include "game/screens/layer_base.h"
#include "game/screens/play_layer.h"
#include "game/services/helper_manager.h"
#include "game/shell/key_focus.h"

Trace::Trace(std::FILE* out, Clock clock) : out_(out), clock_(std::move(clock)) {}

Trace::~Trace() { uninstall(); }

void Trace::install() {
    engine::NotificationCenter::getInstance()->setPostObserver(
        [this](const std::string& name, engine::Ref* payload) {
            // A missing payload and one of another type both cast to null, which leaves the bare
            // name on the line.
            const auto* number = dynamic_cast<const engine::Integer*>(payload);
            write("notify", number ? name + " " + std::to_string(number->getValue()) : name);
        });
    engine::UserDefaults::getInstance()->setWriteObserver(
        [this](const std::string& key, const std::string& value) {
            write("store", oneLine(key) + " " + oneLine(value));
        });
    HelperManager::setServiceObserver(
        [this](const std::string& operation, const std::string& args) {
            write("service", args.empty() ? operation : operation + " " + args);
        });
    LayerBase::setScreenObserver([this](const char* name, LayerBase::ScreenChange change) {
        write("screen", std::string(name) +
                            (change == LayerBase::ScreenChange::Shown ? " shown" : " removed"));
    });
    PlayLayer::setRunObserver([this](bool paused) { write("run", paused ? "paused" : "resumed"); });
    // The reporter supplies the kind itself, so this one hook can write lines of several kinds.
    FieldServices::setReportObserver(
        [this](const char* kind, const std::string& details) { write(kind, details); });
    KeyFocus::setObserver([this](const char* screen, const char* button) {
        write("focus", std::string(screen) + " " + button);
    });
    installed_ = true;
}

void Trace::uninstall() {
    // Makes a second call harmless, and keeps a Trace that was never installed from clearing hooks
    // it did not set.
    if (!installed_) return;
    installed_ = false;
    engine::NotificationCenter::getInstance()->setPostObserver(nullptr);
    engine::UserDefaults::getInstance()->setWriteObserver(nullptr);
    HelperManager::setServiceObserver(nullptr);
    LayerBase::setScreenObserver(nullptr);
    PlayLayer::setRunObserver(nullptr);
    FieldServices::setReportObserver(nullptr);
    KeyFocus::setObserver(nullptr);
    std::fflush(out_);
}

void Trace::write(const std::string& kind, const std::string& details) {
    // Without a clock the stamp is 0.000. At 1.5 s a paused run gives "1.500 run paused".
    std::fprintf(out_, "%.3f %s %s\n", clock_ ? clock_() : 0.0, kind.c_str(), details.c_str());
    // Line by line: whoever follows the trace of a live run sees it as it happens, and a run
    // that is killed loses nothing it has written.
    std::fflush(out_);
}

std::string Trace::resourcePath(const std::string& path) {
    const std::string& root = engine::FileUtils::getInstance()->getResourceRoot();
    // With root "/lattice-leap" (13 characters), "/lattice-leap/res/a.mp3" becomes "res/a.mp3",
    // while "/lattice-leap2/a.mp3" fails the slash test and stays whole. The size test comes
    // first, so the index is in range.
    if (!root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/')
        return path.substr(root.size() + 1);
    return path;
}

std::string Trace::oneLine(const std::string& text) {
    return engine::readableExcerpt(text, kTraceExcerptBytes);
}

int TracingAudioEngine::play2d(const std::string& path, bool loop, float volume) {
    // The root is dropped before the excerpt is cut, so it uses up none of the byte limit.
    if (trace_)
        trace_->write("audio", Trace::oneLine(Trace::resourcePath(path)) + (loop ? " loop" : ""));
    return inner_->play2d(path, loop, volume);
}
