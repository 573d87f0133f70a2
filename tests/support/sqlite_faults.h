#pragma once

#include <sqlite3.h>

/// While alive, SQLite's default file system behaves like a full disk or like a store the
/// player may only read, for every connection opened after it was made (connections opened
/// before keep the real file system):
///   FullDisk      no new file can be made (the write-ahead log, its shared memory, a journal)
///                 and no write reaches an existing one (SQLITE_FULL);
///   ReadOnlyFile  the database opens read-only, as a file of mode 0444 does for a user, and
///                 no file can be made beside it, as in a read-only directory.
/// Works for root too, where chmod stops nothing. One at a time; not thread-safe.
class SqliteFaults {
  public:
    enum class Fault { FullDisk, ReadOnlyFile };

    explicit SqliteFaults(Fault fault) {
        real() = sqlite3_vfs_find(nullptr);
        fault_() = fault;
        shim_ = *real();
        shim_.zName = "lattice-leap-faults";
        shim_.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
        shim_.xOpen = &open;
        sqlite3_vfs_register(&shim_, 1);
    }
    ~SqliteFaults() {
        sqlite3_vfs_unregister(&shim_);
        sqlite3_vfs_register(real(), 1);
    }
    SqliteFaults(const SqliteFaults&) = delete;
    SqliteFaults& operator=(const SqliteFaults&) = delete;

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };

    static sqlite3_vfs*& real() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static Fault& fault_() {
        static Fault f = Fault::FullDisk;
        return f;
    }
    static sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->base.pMethods = nullptr;
        wrapped->inner = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        const bool exists = [&] {
            int found = 0;
            return name &&
                   real()->xAccess(real(), name, SQLITE_ACCESS_EXISTS, &found) == SQLITE_OK &&
                   found != 0;
        }();
        if (!exists) return SQLITE_CANTOPEN;
        if (fault_() == Fault::ReadOnlyFile && (flags & SQLITE_OPEN_READWRITE)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = real()->xOpen(real(), name, wrapped->inner, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        wrapped->base.pMethods = &methods();
        return SQLITE_OK;
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) {
                sqlite3_file* inner = in(f);
                return inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
            };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
                return in(f)->pMethods->xRead(in(f), b, n, at);
            };
            io.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) {
                return fault_() == Fault::FullDisk ? SQLITE_FULL : SQLITE_READONLY;
            };
            io.xTruncate = [](sqlite3_file*, sqlite3_int64) { return SQLITE_IOERR_TRUNCATE; };
            io.xSync = [](sqlite3_file* f, int flags) {
                return in(f)->pMethods->xSync(in(f), flags);
            };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return in(f)->pMethods->xFileSize(in(f), size);
            };
            io.xLock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); };
            io.xUnlock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return in(f)->pMethods->xCheckReservedLock(in(f), out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return in(f)->pMethods->xFileControl(in(f), op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                return in(f)->pMethods->xDeviceCharacteristics(in(f));
            };
            // No shared memory can be made for the log: neither room nor a writable directory.
            io.xShmMap = [](sqlite3_file*, int, int, int, void volatile**) {
                return SQLITE_IOERR_SHMOPEN;
            };
            io.xShmLock = [](sqlite3_file*, int, int, int) { return SQLITE_IOERR_SHMLOCK; };
            io.xShmBarrier = [](sqlite3_file*) {};
            io.xShmUnmap = [](sqlite3_file*, int) { return SQLITE_OK; };
            io.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** p) {
                *p = nullptr;
                return SQLITE_OK;
            };
            io.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
            return io;
        }();
        return m;
    }

    sqlite3_vfs shim_{};
};
