#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/data/key_value_store.h"
#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "support/fault_vfs.h"

using namespace engine;

namespace {

// A key and a text that would break a statement built by pasting strings.
constexpr const char* kHostileKey = "x'); DROP TABLE kv; --";
constexpr const char* kHostileText = "'\"; DELETE FROM kv; \xe5\xb3\xb6";

// Numbered keys; built with += because GCC 12 warns falsely (-Wrestrict) on "literal" + std::to_string.
std::string NumberedKey(const char* prefix, size_t i) {
    std::string key = prefix;
    key += std::to_string(i);
    return key;
}

// gtest builds a new fixture for each test, so no store file is shared between tests. The member
// dir must stay declared before path, because members are initialised in that order and path is
// computed from dir.
class StoreFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("save/store.db");
};

TEST(KeyValueStore, TypedGetsReturnTheValueOnlyForItsOwnTypeAndTheDefaultOtherwise) {
    KeyValueStore store;
    ASSERT_TRUE(store.OpenInMemory());
    store.SetInt("i", -7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");
    store.SetString("empty", "");

    // Holds what each getter must return when called with the defaults 42, 99 and "def". For key
    // "i", only GetInt finds its own type and gives -7, while the other two fall back to 99 and
    // "def".
    struct Case { const char* key; bool has; int i; float f; std::string s; };
    const Case cases[] = {
        {"i", true, -7, 99, "def"},
        {"f", true, 42, 2.5f, "def"},
        {"s", true, 42, 99, "text"},
        {"empty", true, 42, 99, ""},
        {"missing", false, 42, 99, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key, 42), c.i);
        EXPECT_EQ(store.GetFloat(c.key, 99), c.f);
        EXPECT_EQ(store.GetString(c.key, "def"), c.s);
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");

    // A key takes the type it was last set with.
    store.SetString("i", "now text");
    // The old integer -7 must not survive beside the text, so the integer getter falls back to its
    // default.
    EXPECT_EQ(store.GetInt("i", 42), 42);
    EXPECT_EQ(store.GetString("i"), "now text");
    // Keys come back sorted rather than in the order they were set, and "i" appears once although
    // it was set twice.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"empty", "f", "i", "s"}));
}

TEST_F(StoreFile, CloseCommitsAndReopenRestoresKeysDeletesAndDeleteAll) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));  // creates save/
        store.SetInt("gone", 1);
        store.SetString("old", "x");
        store.CommitFrame();
        // Delete-all then new keys in the same frame: only the new keys survive.
        store.DeleteAll();
        store.SetInt("kept", 5);
        store.SetString(kHostileKey, kHostileText);
        store.SetFloat("time", 12.75f);
        store.CommitFrame();
        store.DeleteKey("kept");
        store.SetInt("kept", 6);
        store.DeleteKey("time");
        store.SetInt("last", 3);
        // Pending changes are counted per key, not per call: the four calls above touch kept, time
        // and last, which makes 3.
        EXPECT_EQ(store.PendingChanges(), 3u);
    }  // the destructor commits
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    // "gone" and "old" fell to DeleteAll and "time" to its own delete, while "kept" was deleted
    // and set again in one frame and must end up present.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"kept", "last", kHostileKey}));
    EXPECT_EQ(store.GetInt("kept"), 6);
    EXPECT_EQ(store.GetInt("last"), 3);
    EXPECT_EQ(store.GetString(kHostileKey), kHostileText);

    store.DeleteAll();
    // No CommitFrame comes first, so this shows that an explicit Close writes a pending delete-all
    // too. The same object can then be opened again.
    store.Close();
    ASSERT_TRUE(store.Open(path));
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(StoreFile, AbruptExitKeepsExactlyTheCommittedFrames) {
    // The parent opens its store only after the child has ended, because an SQLite connection must
    // not be carried across a fork.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child never returns into the test: _exit skips every destructor, as a crash would.
        KeyValueStore store;
        // The child reports through its exit status, since a failed gtest assertion in its copy of
        // the process would not reach the parent.
        if (!store.Open(path)) _exit(1);
        store.SetInt("a", 1);
        store.SetString("b", "first");
        store.CommitFrame();
        store.SetInt("a", 2);
        store.SetFloat("c", 0.5f);
        store.CommitFrame();
        store.SetInt("a", 3);
        store.DeleteKey("b");
        store.SetInt("d", 4);
        // The changes to a, b and d are still pending here, so exit status 0 also confirms that
        // the third frame was never committed.
        _exit(store.PendingChanges() == 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    // Each value comes from the second commit or earlier: a is 2 rather than 3, b is back despite
    // its pending delete, and d never existed in the file.
    EXPECT_EQ(store.GetInt("a"), 2);
    EXPECT_EQ(store.GetString("b"), "first");
    EXPECT_EQ(store.GetFloat("c"), 0.5f);
    EXPECT_FALSE(store.HasKey("d"));
    EXPECT_EQ(logs.Errors(), 0);
}

TEST_F(StoreFile, CommitWritesOnlyWhenSomethingChanged) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetString("profile", "{\"cash\":1}");
    store.SetFloat("zero", 0.0f);
    store.CommitFrame();
    // New commits are appended to the WAL, so its size serves as the measure of whether a commit
    // wrote anything. The file must exist when this is called, because file_size throws otherwise.
    const auto walSize = [&] { return std::filesystem::file_size(path + "-wal"); };
    const auto afterFirst = walSize();

    store.CommitFrame();
    store.SetString("profile", "{\"cash\":1}");  // the same value again
    store.SetFloat("zero", 0.0f);
    store.DeleteKey("never set");
    // Setting an equal value and deleting an absent key leave the contents as they were, so
    // neither may count as a change.
    EXPECT_EQ(store.PendingChanges(), 0u);
    store.CommitFrame();
    EXPECT_EQ(walSize(), afterFirst);

    store.SetFloat("zero", -0.0f);  // equal as a float, but another value
    // Since -0.0f == 0.0f is true, a change check based on == would drop this set; the sign bit
    // has to count.
    EXPECT_EQ(store.PendingChanges(), 1u);
    store.CommitFrame();
    EXPECT_GT(walSize(), afterFirst);
    EXPECT_EQ(store.PendingChanges(), 0u);
}

TEST_F(StoreFile, FloatsReadBackBitExactAfterReopen) {
    // These values expose lossy storage: fractions with no exact binary form, the smallest
    // denormal, the extremes, infinities and the neighbour of 2. 16777217 is 2^24 + 1, which a
    // float cannot hold, so the literal is already rounded to 16777216 before it is stored.
    const float values[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            16777217.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::nextafter(2.0f, 3.0f),
                            -123456.789f};
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        for (size_t i = 0; i < std::size(values); ++i) store.SetFloat(NumberedKey("f", i), values[i]);
        // NaN is kept out of the table because only its being NaN is required after reopening, not
        // its exact bits.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    for (size_t i = 0; i < std::size(values); ++i) {
        // The default 7 is not among the values, so a key that was lost or came back with another
        // type fails the comparison.
        float got = store.GetFloat(NumberedKey("f", i), 7.0f);
        // Comparing bits tells -0.0f from 0.0f, which == would treat as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(values[i])) << values[i] << " read " << got;
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
}

// A second connection holding the write lock makes commits fail: the changes must stay pending, one error is
// logged for the whole run of failures, and the next commit after the lock is gone writes them.
TEST_F(StoreFile, FailedCommitKeepsChangesForTheNextOne) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, whereas a plain BEGIN would wait for the first
    // write and let the store's commits through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture logs;
    store.SetInt("cash", 100);
    store.CommitFrame();
    store.SetInt("gems", 3);
    store.CommitFrame();
    // This is the third failed attempt in a row. Save returns the failure, whereas CommitFrame
    // gives no result and shows it only through PendingChanges and the log.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.PendingChanges(), 2u);
    EXPECT_EQ(logs.Count(LogLevel::Error, "commit failed"), 1);

    // Ending the transaction frees the write lock; without this the commit below would fail like
    // the others.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Nothing new was set, so this commit has to pick up both cash and gems from the earlier
    // failed frames.
    store.CommitFrame();
    EXPECT_EQ(store.PendingChanges(), 0u);
    EXPECT_TRUE(logs.Has(LogLevel::Info, "commits again"));
    // Reopening makes the reads below come from the file, since the cache would return both values
    // even if they had never been written.
    store.Close();
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("cash"), 100);
    EXPECT_EQ(store.GetInt("gems"), 3);
}

// A full disk: a commit that fails keeps every change and retries; nothing acknowledged is lost while the
// store stays open, the failure is said once and in the player's words, and what cannot be saved at the end
// is reported, not dropped.
TEST_F(StoreFile, AFullDiskKeepsEveryChangePendingUntilWritingWorksAgain) {
    test::FaultVfs vfs;
    LogCapture logs;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.SaveFailure(), "");
        for (size_t i = 0; i < 40; ++i) {
            if (i == 14) vfs.writeError = SQLITE_FULL;
            store.SetString(NumberedKey("key", i), std::string(500, 'x'));
            store.CommitFrame();
        }
        EXPECT_EQ(store.PendingChanges(), 26u) << "the 26 keys written while the disk was full are kept";
        EXPECT_EQ(store.SaveFailure(), "disk full");
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(logs.Count(LogLevel::Error, "commit failed (disk full"), 1) << "one line for the whole run";
        EXPECT_EQ(store.GetString("key39"), std::string(500, 'x')) << "readers see every write";

        vfs.writeError = SQLITE_OK;
        store.CommitFrame();
        EXPECT_EQ(store.PendingChanges(), 0u);
        EXPECT_EQ(store.SaveFailure(), "");
        EXPECT_TRUE(logs.Has(LogLevel::Info, "commits again"));
    }
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.Keys().size(), 40u) << "all 40 acknowledged keys survive";

        // Still full when the store closes: the loss is reported with the keys, never silent.
        vfs.writeError = SQLITE_FULL;
        store.SetInt("late", 1);
        store.DeleteKey("key3");
        logs.Clear();
        store.Close();
        EXPECT_EQ(logs.Count(LogLevel::Error, "closed with 2 unsaved changes (disk full); they are lost: key3, late"), 1);
    }
    {
        // Opening on a full disk says so at once.
        KeyValueStore store;
        logs.Clear();
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.SaveFailure(), "disk full");
        EXPECT_EQ(logs.Count(LogLevel::Error, "opened, but cannot be written (disk full"), 1);
        EXPECT_EQ(store.Keys().size(), 40u) << "reading works";
        vfs.writeError = SQLITE_OK;
    }
}

TEST_F(StoreFile, AStoreThatCannotBeWrittenSaysSoAndStillLosesNothing) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("before", 1);
    }
    test::FaultVfs vfs;
    LogCapture logs;
    {
        // A shared-memory file that cannot be mapped: the store cannot even be read, and says so at once.
        vfs.shmError = SQLITE_READONLY;
        KeyValueStore store;
        EXPECT_FALSE(store.Open(path));
        EXPECT_EQ(logs.Count(LogLevel::Error, path + " cannot be opened"), 1);
        EXPECT_TRUE(std::filesystem::exists(path)) << "not moved aside: the file is fine";
        vfs.shmError = SQLITE_OK;
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    // Read-only from now on: the reason is the player's, and changes wait.
    vfs.writeError = SQLITE_READONLY;
    store.SetInt("after", 2);
    store.CommitFrame();
    EXPECT_EQ(store.SaveFailure(), "the save folder is read-only");
    EXPECT_EQ(store.PendingChanges(), 1u);
    vfs.writeError = SQLITE_OK;
    store.Close();
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("before"), 1);
    EXPECT_EQ(store.GetInt("after"), 2);
}

// Each case leaves an unreadable store.db behind; Open must move it (and its WAL) aside, say so, and start over.
TEST_F(StoreFile, UnreadableFileIsMovedAsideAndAFreshStoreWorks) {
    const std::string garbage(6000, '\x5a');
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; data
        // they need arrives through the parameters.
        void (*make)(const std::string& db, const std::string& bytes);
        bool wal;  ///< leaves a -wal file that must move along
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string& db, const std::string& bytes) {
             std::ofstream(db, std::ios::binary) << bytes;
             std::ofstream(db + "-wal", std::ios::binary) << bytes;
         },
         true},
        {"another program's database",
         [](const std::string& db, const std::string&) {
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             // The result is a valid SQLite file, so opening it as a database succeeds and the
             // store must notice that the contents are not its own.
             sqlite3_exec(other, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         false},
        {"store cut in half",
         [](const std::string& db, const std::string& bytes) {
             {
                 KeyValueStore store;
                 store.Open(db);
                 for (int i = 0; i < 40; ++i) store.SetString(NumberedKey("k", static_cast<size_t>(i)), bytes);
                 // Moves the 40 values of 6000 bytes, about 240,000 bytes, out of the WAL into the
                 // main file, so that halving the file really cuts stored data. The enclosing
                 // scope closes the store before the cut.
                 store.SyncToDisk();
             }
             std::filesystem::resize_file(db, std::filesystem::file_size(db) / 2);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string db = caseDir.File("store.db");
        c.make(db, garbage);
        // Taken before Open, which puts a new file at this path; it is the reference for checking
        // that the old one was moved unaltered.
        const std::string before = caseDir.Read("store.db");

        LogCapture logs;
        KeyValueStore store;
        ASSERT_TRUE(store.Open(db));
        EXPECT_TRUE(store.Keys().empty());
        // The checks below treat the first name as the main file and add "-wal" to it, so Names
        // must list the main file ahead of its companions.
        std::vector<std::string> aside = caseDir.Names(".corrupt-");
        ASSERT_FALSE(aside.empty());
        // Compared as booleans: the files are binary and long.
        EXPECT_TRUE(caseDir.Read(aside[0]) == before) << "the moved file was changed";
        if (c.wal) {
            EXPECT_TRUE(caseDir.Read(aside[0] + "-wal") == garbage) << "the WAL did not move along";
        }
        EXPECT_EQ(logs.Errors(), 1);
        EXPECT_TRUE(logs.Has(LogLevel::Error, db + " cannot be read"));
        // The message must also give the full path of the moved file, so that a user can find the
        // old data.
        EXPECT_TRUE(logs.Has(LogLevel::Error, caseDir.File(aside[0])));

        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Save());
        store.Close();
        ASSERT_TRUE(store.Open(db));
        EXPECT_EQ(store.GetInt("fresh"), 1);
        // Still the single error from the first Open: the replacement store must reopen without
        // complaint.
        EXPECT_EQ(logs.Errors(), 1);
    }
}

// What SQLite would misread or block on: kept aside like any unreadable store, with the reason.
TEST_F(StoreFile, AnEmptyFileADirectoryOrAFifoIsMovedAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        void (*make)(const std::string& db);
        const char* reason;
        bool (*is)(const std::filesystem::path& p);
    };
    const Case cases[] = {
        {"empty file", [](const std::string& db) { std::ofstream(db, std::ios::binary); }, "it is empty (0 bytes)",
         [](const std::filesystem::path& p) { return std::filesystem::is_regular_file(p); }},
        {"directory", [](const std::string& db) { std::filesystem::create_directory(db); },
         "it is a directory, not a file",
         [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }},
        {"FIFO", [](const std::string& db) { mkfifo(db.c_str(), 0600); }, "it is a FIFO, not a file",
         [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string db = caseDir.File("store.db");
        c.make(db);
        LogCapture logs;
        KeyValueStore store;
        ASSERT_TRUE(store.Open(db));
        EXPECT_TRUE(logs.Has(LogLevel::Error, db + " cannot be read (" + c.reason + "); moved it to"));
        std::vector<std::string> aside = caseDir.Names(".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(c.is(caseDir.Path() / aside[0])) << "kept as it was";
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(store.SaveFailure(), "");
    }
}

TEST_F(StoreFile, EachCorruptFileGetsItsOwnName) {
    LogCapture logs;
    for (int round = 0; round < 2; ++round) {
        // The round number makes the two files differ, which lets the comparison below show that
        // the second move did not overwrite the first.
        dir.Write("store.db", "not a database, round " + std::to_string(round) + std::string(600, '!'));
        KeyValueStore store;
        ASSERT_TRUE(store.Open(dir.File("store.db")));
    }
    std::vector<std::string> aside = dir.Names(".corrupt-");
    // Companion files are dropped from the list so that the count covers main files only, one for
    // each round.
    aside.erase(std::remove_if(aside.begin(), aside.end(),
                               [](const std::string& n) { return n.ends_with("-wal") || n.ends_with("-shm"); }),
                aside.end());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(dir.Read(aside[0]), dir.Read(aside[1]));
    EXPECT_EQ(logs.Errors(), 2);
}

TEST_F(StoreFile, FolderThatCannotBeMadeFailsWithoutTouchingAnything) {
    dir.Write("blocker", "a file where the save folder should be");
    LogCapture logs;
    KeyValueStore store;
    // "blocker" is a regular file, so no folder of that name can be made and the open must fail
    // before any database is created.
    EXPECT_FALSE(store.Open(dir.File("blocker/store.db")));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "cannot create folder"));
    EXPECT_EQ(dir.Read("blocker"), "a file where the save folder should be");

    // The game keeps running on the cache; an explicit save reports that nothing is kept.
    store.SetInt("cash", 5);
    EXPECT_EQ(store.GetInt("cash"), 5);
    EXPECT_FALSE(store.Save());
    // Neither a store nor a moved-aside copy may appear, even after the failed save.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"blocker"}));
}

// Back-to-back commits leave the checkpoint thread no gap to catch up in, and only a checkpoint that catches up
// lets the WAL start over. It must still stay near its cap (about 16 MB) rather than hold all 80 MB written.
TEST_F(StoreFile, WalStaysBoundedUnderBackToBackCommits) {
    // 24 MiB leaves room above the cap of about 16 MB yet is far below the 1000 x 20 x 4000 =
    // 80,000,000 bytes written in total.
    constexpr uintmax_t kBound = 24u << 20;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    std::string blob(4000, ' ');
    uintmax_t largest = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        // The letter differs from the previous frame's, so no set is skipped as unchanged and each
        // commit writes all 20 values.
        std::fill(blob.begin(), blob.end(), static_cast<char>('a' + frame % 26));  // every page changes
        for (size_t i = 0; i < 20; ++i) store.SetString(NumberedKey("task", i), blob);
        store.CommitFrame();
        // Sampled after each commit, because the size at the end alone could miss an earlier peak.
        largest = std::max(largest, std::filesystem::file_size(path + "-wal"));
    }
    EXPECT_LT(largest, kBound);
    store.Close();
    ASSERT_TRUE(store.Open(path));
    // 999 % 26 is 11, so the last frame filled its values with 'l'; an older letter would mean
    // that late commits were lost.
    EXPECT_EQ(store.GetString("task19"), std::string(4000, static_cast<char>('a' + 999 % 26)));
}

TEST_F(StoreFile, SyncToDiskLeavesEverythingInTheMainFile) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetString("profile", std::string(20000, 'p'));
    ASSERT_TRUE(store.SyncToDisk());
    EXPECT_EQ(store.PendingChanges(), 0u);
    // The store is still open, so the WAL is expected to exist but be empty; a missing file would
    // make file_size throw.
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);

    // The main file alone, without its WAL, holds the value.
    std::filesystem::copy_file(path, dir.File("copy.db"));
    KeyValueStore copy;
    ASSERT_TRUE(copy.Open(dir.File("copy.db")));
    EXPECT_EQ(copy.GetString("profile"), std::string(20000, 'p'));
}

}  // namespace
