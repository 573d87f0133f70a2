/*
 * Drains SDL's queue and turns its events into touches, keys and application calls for the
 * director's view and dispatcher. Positions travel in two hops: to frame pixels, where a press is
 * tested against the game area, then to design points for the dispatcher. The fields source_,
 * finger_ and touchId_ describe the single touch: a press is taken only while source_ is None, and
 * moves and releases count only from the source that began it. Focus loss and the background both
 * clear that state through cancelHeld. Event types without a case of their own go to the pads.
 */
#include "engine/sdl_gl/sdl_input.h"

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/view.h"
#include "engine/sdl_gl/gl_view.h"

namespace engine {

KeyCode SdlInput::mapKey(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return KeyCode::BACK;
    if (key == SDLK_SPACE) return KeyCode::SPACE;
    if (key == SDLK_UP) return KeyCode::UP;
    if (key == SDLK_DOWN) return KeyCode::DOWN;
    if (key == SDLK_LEFT) return KeyCode::LEFT;
    if (key == SDLK_RIGHT) return KeyCode::RIGHT;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return KeyCode::ENTER;
    // SDLK_a is 97, so it becomes KEY_OTHER_BASE + 97. SDL sets bit 30 in the codes of keys that
    // have no character, so the base must stay low enough for the sum to fit an int.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_OTHER_BASE) + static_cast<int>(key));
}

Vec2 SdlInput::windowToFrame(const View& view, const Vec2& windowPoint, const Size& windowSize) {
    const Size& frame = view.getFrameSize();
    // A frame 1600 pixels wide in a window 800 wide gives 2, so x = 100 becomes 200. A window
    // without width or height keeps the ratio 1 on that axis instead of dividing by zero.
    const float rx = windowSize.width > 0.f ? frame.width / windowSize.width : 1.f;
    const float ry = windowSize.height > 0.f ? frame.height / windowSize.height : 1.f;
    return Vec2(windowPoint.x * rx, windowPoint.y * ry);
}

Vec2 SdlInput::windowToDesign(const View& view, const Vec2& windowPoint, const Size& windowSize) {
    return view.frameToDesign(windowToFrame(view, windowPoint, windowSize));
}

Vec2 SdlInput::mouseToFrame(int x, int y) const {
    const Vec2 p(static_cast<float>(x), static_cast<float>(y));
    View* view = Director::getInstance()->getView();
    if (!view) return p;
    // The window size is asked of an SdlGlView only; for another kind of view the position passes
    // through unscaled.
    if (auto* gv = dynamic_cast<SdlGlView*>(view))
        return windowToFrame(*view, p, gv->getWindowSize());
    return p;
}

Vec2 SdlInput::fingerToFrame(float x, float y) const {
    // Touch positions are fractions of the window.
    View* view = Director::getInstance()->getView();
    if (!view) return Vec2(x, y);
    // On a frame 1600 wide, x = 0.25 lands on pixel 400; the window's own size is not needed.
    const Size& f = view->getFrameSize();
    return Vec2(x * f.width, y * f.height);
}

Vec2 SdlInput::toDesign(const Vec2& framePoint) {
    View* view = Director::getInstance()->getView();
    return view ? view->frameToDesign(framePoint) : framePoint;
}

bool SdlInput::touchDown(Source source, std::int64_t finger, Vec2 framePoint) {
    View* view = Director::getInstance()->getView();
    // Leaves before source_ changes, so the moves and the release of a press on a bar fail their
    // source checks too, and the next press can still begin a touch.
    if (view && !view->isInGameArea(framePoint)) return false;  // on a bar
    source_ = source;
    finger_ = finger;
    // The number goes up only here: the first touch is 1, and its moves and its end reuse touchId_
    // until the next press.
    Director::getInstance()->getEventDispatcher().dispatchTouchBegan(++touchId_,
                                                                     toDesign(framePoint));
    return true;
}

void SdlInput::cancelTouch() {
    if (source_ == Source::None) return;
    // With the source cleared, the moves and release that still come from the held button or
    // finger are ignored, so no end follows the cancel.
    source_ = Source::None;
    Director::getInstance()->getEventDispatcher().cancelAllTouches();
}

bool SdlInput::isFocusLossPending() {
    SDL_Event pending[16];
    // Peeking leaves the events queued, so the focus loss is still handled in its turn. Up to 16
    // window events are looked at; on an error n is negative and the answer is false.
    const int n = SDL_PeepEvents(pending, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (pending[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST) return true;
    return false;
}

// May run twice for one focus loss, first from a key-up that sees it waiting and then from the
// event itself; the second time cancelTouch finds no touch.
void SdlInput::cancelHeld() {
    cancelTouch();
    gamepads_.forgetHeld();
    Director::getInstance()->getEventDispatcher().cancelAllKeys();
}

void SdlInput::enterBackground() {
    // Minimising can bring both MINIMIZED and HIDDEN; the flag lets the first through and the
    // application hears of it once.
    if (background_) return;
    background_ = true;
    cancelHeld();
    if (app_) app_->applicationDidEnterBackground();
}

void SdlInput::enterForeground() {
    // The SHOWN event of a newly opened window ends here, as there was no background to return
    // from.
    if (!background_) return;
    background_ = false;
    if (app_) app_->applicationWillEnterForeground();
}

bool SdlInput::handleEvent(const SDL_Event& e) {
    Director* director = Director::getInstance();
    EventDispatcher& events = director->getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            director->end();
            return true;

        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                source_ != Source::None)
                return false;
            // The mouse has no finger id; the 0 is not read, since finger_ is compared only while
            // the source is Finger.
            return touchDown(Source::Mouse, 0, mouseToFrame(e.button.x, e.button.y));
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return false;
            events.dispatchTouchMoved(touchId_, toDesign(mouseToFrame(e.motion.x, e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                source_ != Source::Mouse)
                return false;
            // Cleared before the dispatch, so a cancelTouch reached from a listener would not
            // cancel a touch that is already ending.
            source_ = Source::None;
            events.dispatchTouchEnded(touchId_, toDesign(mouseToFrame(e.button.x, e.button.y)));
            return true;

        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::None) return false;
            return touchDown(Source::Finger, e.tfinger.fingerId,
                             fingerToFrame(e.tfinger.x, e.tfinger.y));
        case SDL_FINGERMOTION:
            // With finger_ at 3, moves and lifts of finger 4 are refused here and below, and the
            // touch of finger 3 goes on.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::Finger ||
                e.tfinger.fingerId != finger_)
                return false;
            events.dispatchTouchMoved(touchId_, toDesign(fingerToFrame(e.tfinger.x, e.tfinger.y)));
            return true;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::Finger ||
                e.tfinger.fingerId != finger_)
                return false;
            source_ = Source::None;
            events.dispatchTouchEnded(touchId_, toDesign(fingerToFrame(e.tfinger.x, e.tfinger.y)));
            return true;

        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) {
                // Repeats are swallowed without toggling, or holding the key would flip the window
                // back and forth.
                if (!e.key.repeat) {
                    if (auto* v = dynamic_cast<SdlGlView*>(director->getView()))
                        v->toggleFullscreen();
                }
                return true;
            }
            if (e.key.repeat) return false;
            events.dispatchKeyPressed(mapKey(e.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            // The dispatcher never got the press, so it must not get the release.
            if (e.key.keysym.sym == SDLK_F11) return true;
            // SDL lets every key held go up when the window loses the keyboard, just before it
            // says so: those are no releases (a held charge would jump), the keys are lost.
            if (isFocusLossPending()) {
                cancelHeld();
                return true;
            }
            events.dispatchKeyReleased(mapKey(e.key.keysym.sym));
            return true;

        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            return true;

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // A window hidden because the game is closing it is no trip to the
                    // background.
                    if (director->getView() && !director->getView()->isOpen()) return false;
                    enterBackground();
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Done even when no background preceded it: maximising a visible window also
                    // comes here, and enterForeground then does nothing.
                    if (auto* v = dynamic_cast<SdlGlView*>(director->getView()))
                        v->notePictureLost();
                    enterForeground();
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                    // What was on screen may be gone: the next frame is drawn again.
                    if (auto* v = dynamic_cast<SdlGlView*>(director->getView()))
                        v->notePictureLost();
                    return true;
                // SDL sends SIZE_CHANGED ahead of RESIZED, so one resize can refresh the frame
                // size twice.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    if (auto* v = dynamic_cast<SdlGlView*>(director->getView()))
                        v->refreshFrameSize();
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    cancelHeld();
                    return true;
                default:
                    return false;
            }
        default:
            return gamepads_.handleEvent(e);
    }
}

// Each event leaves the queue before it is handled, so isFocusLossPending sees only those that
// come after the key-up in hand.
void SdlInput::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

}  // namespace engine
