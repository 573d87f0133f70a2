#include "engine/sdl_gl/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
/// The window the property `name` of `window` names, or 0.
::Window windowProperty(Display* display, ::Window window, Atom name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window value = 0;
    if (XGetWindowProperty(display, window, name, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        value = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return value;
}

/// Ignores the error of asking about a window that no longer exists.
int ignoreError(Display*, XErrorEvent*) { return 0; }
#endif

}  // namespace

bool hasWindowManager(SDL_Window* window) {
    if (!window) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    if (!display) return true;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;  // no manager ever announced itself on this server
    const ::Window child = windowProperty(display, DefaultRootWindow(display), check);
    if (child == 0) return false;
    // A running manager's window names itself; a stale property names a window gone.
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    const ::Window self = windowProperty(display, child, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return self == child;
#else
    return true;
#endif
}

}  // namespace engine
