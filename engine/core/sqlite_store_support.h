#pragma once

#include <string>

namespace engine {

/// What the game's two SQLite stores (the settings and the desktop leaderboards) share in
/// telling damage from a refusal and in opening a file by URI. Pure functions, any thread.

/// Whether an SQLite result code (primary or extended) says the file's bytes are damaged:
/// only SQLite's own word does (corrupt, not a database); a full disk, missing rights, a lock
/// or an I/O error say nothing about the bytes already in the file.
[[nodiscard]] bool isSqliteDamage(int code);

/// Whether an SQLite result code says a write was refused for want of room, rights or the
/// lock (busy, locked, full, read-only, cannot open, I/O error, permission): the file is sound
/// and the change waits for a later try.
[[nodiscard]] bool isSqliteRefusal(int code);

/// `path` as a "file:" URI with `query` (without its "?"): the characters URIs give a meaning
/// to ('%', '?', '#') are escaped, so any file name opens as itself.
[[nodiscard]] std::string sqliteFileUri(const std::string& path, const char* query);

/// Milliseconds on the steady clock, for spacing the stores' retries.
[[nodiscard]] long long steadyMillis();

}  // namespace engine
