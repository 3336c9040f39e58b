// The device key-value store: typed values (int, float, text) kept in a SQLite file.
//
// Every read is served from an in-memory cache that Open fills; every write changes the cache at once and marks
// the key pending. CommitFrame writes all pending keys in ONE transaction, so the game may set the same key many
// times a frame for the cost of one row write; setting the value a key already holds changes nothing. The
// caller commits once per frame and at pause, quit, scene switch and explicit save (Save). The file is in WAL mode
// with synchronous=NORMAL: a killed process loses at most the changes after the last commit and never leaves a
// torn frame; a power cut may also lose the last few commits but still leaves a consistent file. SyncToDisk makes
// everything committed durable (slow; see there). Copying the WAL back into the file (a checkpoint, with its
// fsyncs) runs on a thread of the store's own with a second connection, so commits do not wait for the disk;
// only when commits come back to back and outrun that thread does a commit checkpoint itself, once the WAL
// passes about 16 MB.
//
// A file that is not a database, fails SQLite's quick check or has another schema is never overwritten: Open
// closes it, renames it (with its -wal and -shm files) to "<path>.corrupt-<UTC timestamp>", logs an error naming
// both paths and starts a fresh store. So is anything at the path that is not a non-empty regular file (a
// directory, a FIFO, an empty file, which SQLite would otherwise take for a new store without a word).
//
// Failing writes (a full disk, a file-size limit, a read-only file, folder or -shm) lose nothing that can still
// be kept: a failed commit keeps every change pending and the next commit retries them all; one error line is
// logged per run of failures, and SaveFailure() says why in the player's words ("disk full") until a commit
// succeeds. Open makes one small write, so a store that opens but cannot be written says so at once. Close
// commits; whatever still cannot be written is reported (count and keys) before it goes.
//
// Types: a key holds one type, the one it was last set with. A getter for another type returns its default, as
// if the key were absent (GetInt on a float key gives the default, GetString on an int key too); HasKey is true
// for a key of any type. Floats are stored as REAL and read back bit-exact (NaN comes back as a quiet NaN).
//
// Keys and texts are bound as statement parameters, never spliced into SQL. Not thread-safe: one thread owns a
// store and makes every call. Without an open file (before Open, after Close, or when Open failed) the cache
// still works but nothing is kept.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    KeyValueStore();
    ~KeyValueStore();  ///< Closes (and so commits).
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Creates the parent folders, opens or creates the file and loads every key. A file that cannot be read is
    /// moved aside (see above) and a fresh one takes its place. False, with an error logged, only when no usable
    /// file could be had (an unwritable folder, a rename that failed); the cache is empty then.
    bool Open(const std::string& path);
    /// A store with no file, for tests: commits run through SQLite but vanish with the store.
    bool OpenInMemory();
    /// Commits pending changes, then closes the file. Keys stay readable from the cache.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    /// The file opened last; empty for the in-memory store or when none is open.
    const std::string& Path() const { return path_; }

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string def = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    enum class Type { None, Int, Float, String };
    /// The type a key was last set with; None when absent.
    Type TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Commits pending changes now. False (with an error logged) when they could not be written; they stay
    /// pending and the next commit tries again.
    bool Save();
    /// Commits pending changes in one transaction; does nothing when nothing changed. Failures are logged and
    /// the changes stay pending.
    void CommitFrame();
    /// Commits, then checkpoints the WAL into the main file and truncates it; SQLite fsyncs the WAL before and
    /// the file after copying. Slow (one or two fsyncs, milliseconds on a good disk): for benchmarks, a full
    /// reset or before handing the file elsewhere, never per frame. Returns false (logged) on failure.
    bool SyncToDisk();

    /// Every key, sorted: for automation and the debug tools.
    std::vector<std::string> Keys() const;
    /// Keys changed since the last commit, plus one when a delete-all is pending.
    size_t PendingChanges() const { return dirty_.size() + (clearPending_ ? 1 : 0); }
    /// Why writing fails now: "disk full", "the save folder is read-only" or "write error (...)"; empty while
    /// the last write worked.
    const std::string& SaveFailure() const { return saveFailure_; }

private:
    using Value = std::variant<int, float, std::string>;
    struct Statements;
    struct Checkpointer;

    bool OpenFile(const std::string& path, bool inMemory);
    bool TryOpen(const std::string& path, bool inMemory, std::string& problem, bool& unreadable);
    int CheckSchema(std::string& problem);
    int Load();
    int Prepare();
    void StartCheckpointer();
    void ProbeWrite();
    void CloseDb();
    void ClearCache();
    void Set(std::string_view key, Value value);
    bool Commit();
    bool Checkpoint(int mode);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    std::unique_ptr<Checkpointer> checkpointer_;  ///< file stores only
    std::string path_;
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string, std::less<>> dirty_;  ///< written or deleted since the last commit
    bool clearPending_ = false;                 ///< DeleteAll since the last commit
    bool commitFailing_ = false;                ///< only the first of a run of failed commits is logged
    bool checkpointFailing_ = false;            ///< the same for checkpoints
    std::string saveFailure_;                   ///< see SaveFailure()
};

}  // namespace engine
