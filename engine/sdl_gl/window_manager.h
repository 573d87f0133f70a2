#pragma once

struct SDL_Window;

namespace engine {

/// Whether a window manager looks after `window`: on X11, whether one has announced itself
/// on the root window (the `_NET_SUPPORTING_WM_CHECK` property a running manager keeps, and
/// a manager that is gone leaves pointing at nothing); elsewhere (Wayland, a phone) always,
/// the compositor being the manager. Without one (a bare X server, as under `xvfb-run`),
/// nothing answers a request to go full screen, yet SDL takes the window for the display's
/// size afterwards. False for a null window.
bool hasWindowManager(SDL_Window* window);

}  // namespace engine
