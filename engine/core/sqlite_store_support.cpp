/*
 * Sorts SQLite result codes into damage and refusal, and builds the URI that opens a file; a code
 * in neither group makes both tests false.
 */
#include "engine/core/sqlite_store_support.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace engine {

bool isSqliteDamage(int code) {
    // Extended codes keep the primary code in their low byte: 266, a read error, masks to 10,
    // SQLITE_IOERR.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isSqliteRefusal(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

// The path a?b.db with the query mode=ro becomes file:a%3Fb.db?mode=ro.
std::string sqliteFileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

long long steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace engine
