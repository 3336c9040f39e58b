// FaultVfs: a SQLite VFS over the system's own that fails writes on demand, so tests can give the store a full
// disk or an unwritable -shm file without mounting anything. While a FaultVfs lives it is SQLite's default
// VFS (every connection opened meanwhile goes through it); the faults are atomic, as the store's checkpoint
// thread writes too.
//
//   FaultVfs vfs;
//   vfs.writeError = SQLITE_FULL;   // every write and truncate fails: a full disk
//   vfs.shmError = SQLITE_READONLY; // the shared-memory index cannot be mapped for writing
//   vfs.writeError = SQLITE_OK;     // space again
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace test {

class FaultVfs {
public:
    std::atomic<int> writeError{SQLITE_OK};  ///< returned by xWrite and xTruncate when not SQLITE_OK
    std::atomic<int> shmError{SQLITE_OK};    ///< returned by xShmMap when not SQLITE_OK
    std::atomic<int> writes{0};              ///< writes that reached the system VFS

    FaultVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "ip-fault";
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        FaultVfs* owner;
        sqlite3_file* real;  // lives right after this header
    };

    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FaultVfs*>(vfs->pAppData);
        File* f = Of(file);
        std::memset(f, 0, sizeof(File));
        f->owner = self;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            f->base.pMethods = nullptr;
            return rc;
        }
        self->MakeMethods(f->real->pMethods);
        f->base.pMethods = &self->methods_;
        return SQLITE_OK;
    }

    void MakeMethods(const sqlite3_io_methods* real) {
        if (realMethods_) return;
        realMethods_ = real;
        methods_ = *real;
        methods_.xClose = [](sqlite3_file* f) {
            int rc = Real(f)->pMethods->xClose(Real(f));
            f->pMethods = nullptr;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
            return Real(f)->pMethods->xRead(Real(f), buf, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            if (int rc = Of(f)->owner->writeError.load(); rc != SQLITE_OK) return rc;
            ++Of(f)->owner->writes;
            return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (int rc = Of(f)->owner->writeError.load(); rc != SQLITE_OK) return rc;
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
        methods_.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        if (real->iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                if (int rc = Of(f)->owner->shmError.load(); rc != SQLITE_OK) return rc;
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
        }
        if (real->iVersion >= 3) {
            // No memory-mapped pages: every write goes through xWrite, where the faults are.
            methods_.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
                *out = nullptr;
                return SQLITE_OK;
            };
            methods_.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
        }
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    const sqlite3_io_methods* realMethods_ = nullptr;
    sqlite3_io_methods methods_{};
};

}  // namespace test
