#include "engine/data/key_value_store.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/util/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Bumped when the table changes; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;

// WAL size that asks the checkpoint thread for a checkpoint: SQLite's own default, about 4 MB.
constexpr int kCheckpointPages = 1000;
// Only a checkpoint that catches up with the last commit lets the WAL start over. Commits back to back can
// outrun the thread; past this size the writer checkpoints itself rather than let the WAL grow on.
constexpr int kMaxWalPages = 4 * kCheckpointPages;

// Keys a lost-changes line names before "...".
constexpr size_t kListedLostKeys = 10;

// The type column.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeText = 2;

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Errors that say the file's content is bad, as opposed to the folder, the disk or another process.
bool IsContentError(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Runs every statement in `sql` to the end. `first`, when given, receives a row's first column.
int Exec(sqlite3* db, const char* sql, std::string* first = nullptr) {
    const char* tail = sql;
    while (*tail) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, -1, &raw, &tail);
        if (rc != SQLITE_OK) return rc;
        if (!raw) break;  // only whitespace left
        Stmt stmt(raw);
        bool firstRow = true;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            if (first && firstRow) {
                const unsigned char* text = sqlite3_column_text(raw, 0);
                *first = text ? reinterpret_cast<const char*>(text) : "";
            }
            firstRow = false;
        }
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_OK;
}

// Steps a statement that returns no rows and readies it for the next use.
bool Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// Renames the file and its WAL and shared-memory files to "<path>.corrupt-<stamp>[-n]"; the WAL goes along so
// the copy stays readable with tools, and so that it is never replayed into the fresh file.
bool MoveAside(const std::string& path, std::string& aside, std::string& why) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    aside = base;
    for (int n = 2; fs::exists(aside) || fs::exists(aside + "-wal"); ++n) aside = base + "-" + std::to_string(n);
    for (const char* suffix : {"-wal", "-shm", ""}) {
        std::error_code ec;
        fs::path from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            why = "cannot rename " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// The table, in one transaction. `value` has no declared type, so SQLite keeps each value's storage class as
// bound: a REAL column would store whole floats as integers and turn -0.0 into 0.0.
int CreateTable(sqlite3* db) {
    const std::string create =
        "BEGIN; CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
        "PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
    return Exec(db, create.c_str());
}

// A new store file is made whole under a temporary name and renamed into place, so a store.db is never seen
// half made: an empty one is not a crash of ours but a fault to report. Leftovers of an earlier attempt that
// was cut short are removed first.
bool MakeStoreFile(const std::string& path, std::string& problem) {
    const std::string temp = path + ".new";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ec;
        fs::remove(temp + suffix, ec);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string mode;
    if (rc == SQLITE_OK) rc = CreateTable(db);
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK) problem = std::string(sqlite3_errstr(rc)) + ": " + sqlite3_errmsg(db);
    sqlite3_close(db);
    std::error_code ec;
    if (rc == SQLITE_OK) fs::rename(temp, path, ec);
    if (rc == SQLITE_OK && ec) problem = "cannot rename " + temp + ": " + ec.message();
    if (rc == SQLITE_OK && !ec) return true;
    fs::remove(temp, ec);
    return false;
}

// A path that holds something SQLite would misread: not a file (a directory, a FIFO SQLite would block on),
// or an empty file (SQLite would take it for a new store and say nothing). Empty `problem`: fine to open.
std::string FileKindProblem(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return {};  // nothing there yet, or SQLite will say why
    if (S_ISDIR(st.st_mode)) return "it is a directory, not a file";
    if (!S_ISREG(st.st_mode)) return S_ISFIFO(st.st_mode) ? "it is a FIFO, not a file" : "it is not a regular file";
    if (st.st_size == 0) return "it is empty (0 bytes)";
    return {};
}

// SQLite reports a write that ran out of room as SQLITE_FULL only for ENOSPC; a file-size limit (EFBIG) or a
// quota comes back as a plain write error, without the errno. So a write error is checked against the room
// left: the folder's free space, and the process's file-size limit against the store's files.
bool OutOfRoom(const std::string& path) {
    constexpr uint64_t kSlack = 1 << 20;
    struct statvfs vfs{};
    const std::string folder = fs::path(path).parent_path().string();
    if (statvfs(folder.empty() ? "." : folder.c_str(), &vfs) == 0 &&
        static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize < kSlack)
        return true;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const uintmax_t size = fs::file_size(path + suffix, ec);
        if (!ec && size + kSlack >= limit.rlim_cur) return true;
    }
    return false;
}

// Why writes fail, in the player's words. A file-size limit reads like a full disk: the remedy is the same,
// room for the save.
std::string WriteFailure(int rc, int systemErrno, const std::string& path) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EFBIG)
        return "disk full";
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN || systemErrno == EROFS ||
        systemErrno == EACCES || systemErrno == EPERM)
        return "the save folder is read-only";
    if (primary == SQLITE_IOERR && OutOfRoom(path)) return "disk full";
    return std::string("write error (") + sqlite3_errstr(rc) + ")";
}

template <class T, class Map>
const T* FindAs(const Map& cache, std::string_view key) {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

struct KeyValueStore::Statements {
    Stmt begin, commit, rollback, upsert, erase, clear;
};

// Copies the WAL into the main file on a thread of its own, through a second connection, so that the copy and
// its fsyncs (tens of milliseconds for a full WAL) never stall a frame. The writer's WAL hook, which replaces
// SQLite's automatic checkpoint, asks for one when the WAL has grown past kCheckpointPages. Errors are handed to
// the writer's thread to log.
struct KeyValueStore::Checkpointer {
    sqlite3* db = nullptr;
    std::mutex running;  ///< held during each checkpoint; SyncToDisk holds it to checkpoint on the writer's side
    std::mutex mutex;    ///< guards the fields below
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
    std::string error;
    std::thread thread;
    int walPages = 0;  ///< WAL size after the last commit; the writer's thread only

    bool Start(const std::string& path, std::string& why) {
        // A connection sees WAL mode only once it has read the file; until then a checkpoint does nothing.
        std::string mode;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            Exec(db, "PRAGMA journal_mode", &mode) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        if (mode != "wal") {
            why = "journal mode " + mode;
            return false;
        }
        // The writer's Close makes the last checkpoint and deletes the WAL.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        thread = std::thread([this] { Run(); });
        return true;
    }

    ~Checkpointer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
        sqlite3_close(db);
    }

    static int OnWalCommit(void* self, sqlite3*, const char*, int pages) {
        auto* checkpointer = static_cast<Checkpointer*>(self);
        checkpointer->walPages = pages;
        if (pages >= kCheckpointPages) checkpointer->Request();
        return SQLITE_OK;
    }

    void Request() {
        {
            std::lock_guard lock(mutex);
            requested = true;
        }
        wake.notify_one();
    }

    std::string TakeError() {
        std::lock_guard lock(mutex);
        return std::exchange(error, {});
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return requested || stopping; });
            if (stopping) return;
            requested = false;
            lock.unlock();
            int rc;
            std::string why;
            {
                std::lock_guard busy(running);
                rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
            }
            lock.lock();
            // Busy only means the writer was restarting the WAL just then; the next commit asks again.
            if (rc != SQLITE_OK && rc != SQLITE_BUSY && error.empty()) error = why;
        }
    }
};

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() { Close(); }

bool KeyValueStore::Open(const std::string& path) {
    Close();
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        ClearCache();
        log::Error("key-value store: cannot create folder ", parent.string(), " for ", path, ": ", ec.message());
        return false;
    }
    return OpenFile(path, false);
}

bool KeyValueStore::OpenInMemory() {
    Close();
    return OpenFile(":memory:", true);
}

// Opens and loads `path`; a file whose content cannot be read is moved aside once and replaced.
bool KeyValueStore::OpenFile(const std::string& path, bool inMemory) {
    saveFailure_.clear();
    commitFailing_ = false;
    for (int attempt = 0;; ++attempt) {
        ClearCache();
        std::error_code ec;
        std::string problem;
        if (!inMemory && !fs::exists(fs::symlink_status(path, ec)) && !MakeStoreFile(path, problem)) {
            log::Error("key-value store ", path, " cannot be created: ", problem);
            return false;
        }
        if (!inMemory) problem = FileKindProblem(path);
        bool unreadable = !problem.empty();
        if (!unreadable && TryOpen(path, inMemory, problem, unreadable)) {
            path_ = inMemory ? std::string() : path;
            if (!inMemory) {
                StartCheckpointer();
                ProbeWrite();
            }
            return true;
        }
        CloseDb();
        ClearCache();
        if (!unreadable || inMemory || attempt > 0) {
            log::Error("key-value store ", path, " cannot be opened: ", problem);
            return false;
        }
        std::string aside, why;
        if (!MoveAside(path, aside, why)) {
            log::Error("key-value store ", path, " cannot be read (", problem, ") and could not be moved aside (", why,
                       "); it is left as it is and nothing is saved");
            return false;
        }
        log::Error("key-value store ", path, " cannot be read (", problem, "); moved it to ", aside,
                   " and started a fresh store");
    }
}

// One attempt: on failure `problem` says why and `unreadable` whether the file's content is to blame.
bool KeyValueStore::TryOpen(const std::string& path, bool inMemory, std::string& problem, bool& unreadable) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Until the file proves readable, closing must not checkpoint and delete a WAL that is to be moved aside.
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string check, mode;
    if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA quick_check", &check);
    if (rc == SQLITE_OK && check != "ok") {
        unreadable = true;
        problem = "quick check: " + check;
        return false;
    }
    // The schema first: a file that is not ours is moved aside exactly as it was, journal mode included.
    if (rc == SQLITE_OK) rc = CheckSchema(problem);
    if (rc == SQLITE_OK && !problem.empty()) {
        unreadable = true;
        return false;
    }
    if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA journal_mode = WAL", &mode);
    if (rc == SQLITE_OK && mode != (inMemory ? "memory" : "wal")) {
        problem = "journal mode stays " + mode;
        return false;
    }
    if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK) rc = Load();
    if (rc == SQLITE_OK) rc = Prepare();
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (rc == SQLITE_OK) return true;
    unreadable = IsContentError(rc);
    problem = sqlite3_errstr(rc);
    if (db_) problem += std::string(": ") + sqlite3_errmsg(db_);
    return false;
}

// Creates the table in an empty file. A database with anything else in it is not ours: `problem` says so.
int KeyValueStore::CheckSchema(std::string& problem) {
    constexpr const char* kVersion = "PRAGMA user_version";
    constexpr const char* kNames = "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)";
    constexpr const char* kColumns =
        "SELECT group_concat(name) FROM (SELECT name FROM pragma_table_info('kv') ORDER BY cid)";
    std::string version, names, columns;
    int rc = Exec(db_, kVersion, &version);
    if (rc == SQLITE_OK) rc = Exec(db_, kNames, &names);
    if (rc == SQLITE_OK && version == "0" && names.empty()) {
        rc = CreateTable(db_);
        if (rc == SQLITE_OK) rc = Exec(db_, kVersion, &version);
        if (rc == SQLITE_OK) rc = Exec(db_, kNames, &names);
    }
    if (rc == SQLITE_OK) rc = Exec(db_, kColumns, &columns);
    if (rc != SQLITE_OK) return rc;
    // The primary key's automatic index is the one other entry of a file we made.
    if (version != std::to_string(kSchemaVersion) || names != "kv,sqlite_autoindex_kv_1" ||
        columns != "key,type,value")
        problem = "not a key-value store: schema version " + version + ", tables " + names;
    return SQLITE_OK;
}

int KeyValueStore::Prepare() {
    auto stmts = std::make_unique<Statements>();
    const std::pair<Stmt*, const char*> all[] = {
        {&stmts->begin, "BEGIN"},
        {&stmts->commit, "COMMIT"},
        {&stmts->rollback, "ROLLBACK"},
        {&stmts->upsert,
         "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&stmts->erase, "DELETE FROM kv WHERE key = ?1"},
        {&stmts->clear, "DELETE FROM kv"},
    };
    for (auto [stmt, sql] : all) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        stmt->reset(raw);
        if (rc != SQLITE_OK) return rc;
    }
    stmts_ = std::move(stmts);
    return SQLITE_OK;
}

// Reads every row into the cache. A row whose value does not match its type is skipped with a warning.
int KeyValueStore::Load() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    Stmt select(raw);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
        int type = sqlite3_column_int(raw, 1);
        int stored = sqlite3_column_type(raw, 2);
        sqlite3_int64 whole = sqlite3_column_int64(raw, 2);
        if (type == kTypeInt && stored == SQLITE_INTEGER && whole >= std::numeric_limits<int>::min() &&
            whole <= std::numeric_limits<int>::max()) {
            cache_[key] = static_cast<int>(whole);
        } else if (type == kTypeFloat && stored == SQLITE_FLOAT) {
            cache_[key] = static_cast<float>(sqlite3_column_double(raw, 2));
        } else if (type == kTypeFloat && stored == SQLITE_NULL) {
            cache_[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite binds NaN as NULL
        } else if (type == kTypeText && stored == SQLITE_TEXT) {
            cache_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 2)),
                                      static_cast<size_t>(sqlite3_column_bytes(raw, 2)));
        } else {
            log::Warning("key-value store: key '", key, "' holds no value of its type ", type, "; ignoring it");
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// One small write at open, so that a store that opens but cannot be written (a full disk, a read-only file or
// -shm) says so at the start and not at the first save.
void KeyValueStore::ProbeWrite() {
    const std::string sql = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if (Exec(db_, sql.c_str()) == SQLITE_OK) return;
    saveFailure_ = WriteFailure(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_), path_);
    commitFailing_ = true;
    log::Error("key-value store ", path_, " opened, but cannot be written (", saveFailure_, ": ",
               sqlite3_errmsg(db_), "); changes are kept in memory and saved once writing works again");
}

void KeyValueStore::StartCheckpointer() {
    auto checkpointer = std::make_unique<Checkpointer>();
    std::string why;
    if (!checkpointer->Start(path_, why)) {
        log::Warning("key-value store ", path_, ": no checkpoint thread (", why,
                     "); SQLite checkpoints during commits instead");
        return;
    }
    checkpointer_ = std::move(checkpointer);
    sqlite3_wal_hook(db_, &Checkpointer::OnWalCommit, checkpointer_.get());
}

void KeyValueStore::CloseDb() {
    // The checkpoint thread's connection goes first, so that closing the writer's checkpoints and deletes the WAL.
    checkpointer_.reset();
    stmts_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::ClearCache() {
    cache_.clear();
    dirty_.clear();
    clearPending_ = false;
}

void KeyValueStore::Close() {
    if (!db_) return;
    if (!Commit()) {
        // Nothing more can be done for them here; never dropped without a word.
        std::string keys;
        size_t listed = 0;
        for (auto key = dirty_.begin(); key != dirty_.end() && listed < kListedLostKeys; ++key, ++listed)
            keys += (listed ? ", " : "") + *key;
        if (dirty_.size() > listed) keys += ", ...";
        log::Error("key-value store ", path_, ": closed with ", PendingChanges(), " unsaved changes (",
                   saveFailure_.empty() ? "no file" : saveFailure_, "); they are lost: ", keys,
                   clearPending_ ? " and a delete-all" : "");
    }
    CloseDb();
    path_.clear();
}

int KeyValueStore::GetInt(std::string_view key, int def) const {
    const int* v = FindAs<int>(cache_, key);
    return v ? *v : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const float* v = FindAs<float>(cache_, key);
    return v ? *v : def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string def) const {
    const std::string* v = FindAs<std::string>(cache_, key);
    return v ? *v : def;
}

void KeyValueStore::SetInt(std::string_view key, int value) { Set(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

void KeyValueStore::Set(std::string_view key, Value value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        cache_.emplace(std::string(key), std::move(value));
    } else {
        // Floats compare by bits so that -0 replaces 0 and a NaN is stored again.
        const float* a = std::get_if<float>(&it->second);
        const float* b = std::get_if<float>(&value);
        bool same = a && b ? std::bit_cast<uint32_t>(*a) == std::bit_cast<uint32_t>(*b) : it->second == value;
        if (same) return;  // rewriting what is there costs a row write for nothing
        it->second = std::move(value);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool KeyValueStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

KeyValueStore::Type KeyValueStore::TypeOf(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return Type::None;
    switch (it->second.index()) {
        case 0: return Type::Int;
        case 1: return Type::Float;
        default: return Type::String;
    }
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    cache_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void KeyValueStore::DeleteAll() {
    cache_.clear();
    dirty_.clear();
    clearPending_ = true;
}

bool KeyValueStore::Commit() {
    if (PendingChanges() == 0) return true;
    if (!db_) return false;
    bool ok = Run(stmts_->begin.get());
    if (ok && clearPending_) ok = Run(stmts_->clear.get());
    for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
        auto it = cache_.find(*key);
        sqlite3_stmt* stmt = it == cache_.end() ? stmts_->erase.get() : stmts_->upsert.get();
        sqlite3_bind_text64(stmt, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != cache_.end()) {
            const Value& v = it->second;
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(stmt, 2, kTypeInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(stmt, 2, kTypeFloat);
                sqlite3_bind_double(stmt, 3, *f);
            } else {
                sqlite3_bind_int(stmt, 2, kTypeText);
                const std::string& text = std::get<std::string>(v);
                sqlite3_bind_text64(stmt, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        ok = Run(stmt);
    }
    if (ok) ok = Run(stmts_->commit.get());
    if (!ok) {
        std::string why = sqlite3_errmsg(db_);
        saveFailure_ = WriteFailure(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_), path_);
        if (!sqlite3_get_autocommit(db_)) Run(stmts_->rollback.get());
        if (!commitFailing_)
            log::Error("key-value store ", path_, ": commit failed (", saveFailure_, ": ", why, "); keeping ",
                       PendingChanges(), " changes for the next commit");
        commitFailing_ = true;
        return false;
    }
    if (checkpointer_) {
        std::string why = checkpointer_->TakeError();
        if (!why.empty()) log::Warning("key-value store ", path_, ": background checkpoint failed: ", why);
        if (checkpointer_->walPages >= kMaxWalPages && Checkpoint(SQLITE_CHECKPOINT_PASSIVE))
            checkpointer_->walPages = 0;
    }
    if (commitFailing_) log::Info("key-value store ", path_, ": commits again");
    commitFailing_ = false;
    saveFailure_.clear();
    dirty_.clear();
    clearPending_ = false;
    return true;
}

bool KeyValueStore::Save() {
    if (!db_ && PendingChanges() > 0) {
        log::Error("key-value store: no file is open; ", PendingChanges(), " changes are kept in memory only");
        return false;
    }
    return Commit();
}

void KeyValueStore::CommitFrame() { Commit(); }

bool KeyValueStore::SyncToDisk() {
    if (!db_) {
        log::Error("key-value store: no file is open to sync");
        return false;
    }
    return Commit() && Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
}

// A checkpoint on the writer's connection, after any the thread is running. With no commit in progress it
// copies every WAL frame, so the next commit starts the WAL over. Like commits, only the first of a run of
// failures is logged.
bool KeyValueStore::Checkpoint(int mode) {
    std::unique_lock<std::mutex> idle;
    if (checkpointer_) idle = std::unique_lock(checkpointer_->running);
    bool ok = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) == SQLITE_OK;
    if (!ok && !checkpointFailing_) log::Error("key-value store ", path_, ": checkpoint failed: ", sqlite3_errmsg(db_));
    checkpointFailing_ = !ok;
    return ok;
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (const auto& [key, value] : cache_) keys.push_back(key);
    return keys;
}

}  // namespace engine
