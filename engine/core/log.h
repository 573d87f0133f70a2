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

}  // namespace engine
