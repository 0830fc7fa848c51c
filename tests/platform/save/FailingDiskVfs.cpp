/*
 * Wraps SQLite's default VFS so that tests can make the disk seem full. Calls pass through to the
 * system VFS, but while a process-wide flag is set, writes, truncations and syncs return
 * SQLITE_FULL and are counted. A static initialiser registers the wrapper as the default, Open
 * pairs SQLite's file record with the real one, and the file methods reach the real file through
 * that pair. Fill and Free only switch the flag.
 */
#include "platform/save/FailingDiskVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace {

// Both are atomic, so a test may switch the flag or read the count while another thread is inside
// SQLite.
std::atomic<bool> full{false};
std::atomic<int> refused{0};

// Our file record, followed in the same allocation by the wrapped VFS's own file record.
struct WrappedFile {
    // Has to stay the first member: SQLite hands back a sqlite3_file pointer, and Real casts it to
    // the whole record.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_vfs* RealVfs();

// Truncations and syncs count here too, so the total is of refused calls, not of xWrite calls
// alone.
int Refuse() {
    refused.fetch_add(1);
    return SQLITE_FULL;
}

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<WrappedFile*>(file)->real; }

int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // Checked before the real file is touched, so a refused call leaves its contents as they were.
    if (full) return Refuse();
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (full) return Refuse();
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    if (full) return Refuse();
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// The 3 is the methods version. It tells SQLite that the shared-memory calls and Fetch and Unfetch
// are present, and the order of entries must match the struct.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    wrapped->base.pMethods = nullptr;
    // The first byte after our record, inside the block SQLite allocated; szOsFile in MakeVfs
    // reserves the room for it.
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    // The system VFS is passed as the first argument in place of ours, since its functions expect
    // their own object.
    const int rc = RealVfs()->xOpen(RealVfs(), name, wrapped->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    if (wrapped->real->pMethods != nullptr) wrapped->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return RealVfs()->xDelete(RealVfs(), name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return RealVfs()->xAccess(RealVfs(), name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return RealVfs()->xFullPathname(RealVfs(), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return RealVfs()->xDlOpen(RealVfs(), name); }
void DlError(sqlite3_vfs*, int size, char* out) { RealVfs()->xDlError(RealVfs(), size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return RealVfs()->xDlSym(RealVfs(), handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { RealVfs()->xDlClose(RealVfs(), handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return RealVfs()->xRandomness(RealVfs(), size, out); }
int SleepFor(sqlite3_vfs*, int microseconds) { return RealVfs()->xSleep(RealVfs(), microseconds); }
int CurrentTime(sqlite3_vfs*, double* now) { return RealVfs()->xCurrentTime(RealVfs(), now); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return RealVfs()->xGetLastError(RealVfs(), size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return RealVfs()->xCurrentTimeInt64(RealVfs(), now); }

// The system VFS as it was before ours took its place.
sqlite3_vfs* RealVfs() {
    // Looked up once, at the first call, which MakeVfs makes before registration. A lookup after
    // that would find our own VFS, and its forwarding calls would recurse without end.
    static sqlite3_vfs* const real = sqlite3_vfs_find(nullptr);
    return real;
}

sqlite3_vfs MakeVfs() {
    sqlite3_vfs vfs{};
    // Version 2 covers xCurrentTimeInt64 and promises none of the system-call hooks of version 3.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for a file, so it must cover our record and the real one
    // behind it.
    vfs.szOsFile = static_cast<int>(sizeof(WrappedFile)) + RealVfs()->szOsFile;
    vfs.mxPathname = RealVfs()->mxPathname;
    vfs.zName = "failing-disk";
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = SleepFor;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    return vfs;
}

// Registered before main, so no connection of the test process is opened past it.
[[maybe_unused]] const bool registered = [] {
    // Static because SQLite keeps the pointer it is given; the 1 below makes this the default VFS.
    static sqlite3_vfs vfs = MakeVfs();
    return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
}();

}  // namespace

// Takes effect on files already open as well, because the flag is read at each write, truncation
// and sync.
void FailingDiskVfs::Fill() { full = true; }

void FailingDiskVfs::Free() { full = false; }

// A running total for the process that Free does not reset, so compare the values before and after
// a step.
int FailingDiskVfs::RefusedWrites() { return refused; }
