#pragma once

namespace engine {

/// Sends SDL's own log output (SDL_Log and its categories, which SDL_mixer and SDL_image use
/// too) through the engine's one-line messages: "<app>: SDL: <message>", each distinct
/// message once per run, however often it comes. Messages of the verbose and debug
/// priorities, which SDL drops by default, stay dropped. Safe to call more than once and
/// before SDL_Init; SDL may call the route from any of its threads.
void routeSdlLogThroughEngine();

}  // namespace engine
