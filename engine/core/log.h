#pragma once

namespace engine {

/// Writes one of the engine's messages as one line on stderr: the application's name
/// (`applicationName`), ": ", the message formatted as by printf, and a line break. The
/// message should not end in a line break of its own. Never fails; a message longer than a
/// few kilobytes is cut.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
