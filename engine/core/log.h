#pragma once

#include <string>

namespace engine {

/// Writes one of the engine's messages as one line on stderr: the application's name
/// (`applicationName`), ": ", the message formatted as by printf, and a line break. The
/// message should not end in a line break of its own. Never fails; a message longer than a
/// few kilobytes is cut.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// As logLine, but only the first time a message of `kind` is asked for (any text that
/// names what the message is about: "picture:<path>"); later calls of the same kind write
/// nothing. True when this call wrote. Safe from any thread.
bool logLineOnce(const std::string& kind, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/// Where the engine's own lines go while the standard error is taken over (a capture of what a
/// library prints there for itself): `fd`, a descriptor that still reaches the real standard
/// error, or -1 (the default) for stderr itself. Waits for a line being written on another
/// thread to be done, so that the caller may close the descriptor it hands back once this
/// returns with -1. Safe from any thread.
void setLogDescriptor(int fd);

}  // namespace engine
