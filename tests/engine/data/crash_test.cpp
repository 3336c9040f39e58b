// Kills a writer process at random moments (mid-frame, mid-commit, mid-checkpoint, mid-open) and checks that the
// store it leaves always opens cleanly and holds one whole frame that the writer had committed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "engine/data/crash_writer/frame.h"
#include "engine/data/key_value_store.h"
#include "engine/data/temp_dir.h"
#include "engine/util/log.h"

extern char** environ;

using namespace engine;

namespace {

struct Writer {
    pid_t pid = -1;
    int reports = -1;  ///< read end of the writer's stdout
};

Writer StartWriter(const std::string& db) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string exe = IP_CRASH_WRITER;
    std::string arg = db;
    char* argv[] = {exe.data(), arg.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// Every frame number the (dead) writer reported, in order.
std::vector<int> ReadReports(int fd) {
    std::vector<int> frames;
    std::string bytes;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
    for (size_t i = 0; i + sizeof(int) <= bytes.size(); i += sizeof(int)) {
        int frame;
        std::memcpy(&frame, bytes.data() + i, sizeof frame);
        frames.push_back(frame);
    }
    return frames;
}

TEST(KeyValueStoreCrash, KilledWriterNeverLeavesATornOrLostFrame) {
    constexpr int kRuns = 60;
    constexpr int kMaxDelayUs = 200000;
    TempDir dir;
    const std::string db = dir.File("store.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, kMaxDelayUs);

    int committed = 0;  // the frame the store held after the previous run
    int runsWithProgress = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Writer writer = StartWriter(db);
        ASSERT_GT(writer.pid, 0) << "cannot start " << IP_CRASH_WRITER;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(kill(writer.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        std::vector<int> reported = ReadReports(writer.reports);
        close(writer.reports);

        // The writer carries on from the frame it found.
        for (size_t i = 0; i < reported.size(); ++i) ASSERT_EQ(reported[i], committed + 1 + static_cast<int>(i));
        const int lastReported = reported.empty() ? committed : reported.back();

        LogCapture logs;
        KeyValueStore store;
        ASSERT_TRUE(store.Open(db));
        EXPECT_EQ(logs.Errors() + logs.Count(LogLevel::Warning), 0);
        ASSERT_TRUE(dir.Names(".corrupt-").empty()) << "the store was moved aside";
        const int frame = store.GetInt("frame");
        // A reported frame reached the file; the next one may have too, just before the kill.
        ASSERT_TRUE(frame == lastReported || frame == lastReported + 1)
            << "store holds frame " << frame << ", last reported " << lastReported;
        if (frame > 0) {
            EXPECT_EQ(store.Keys().size(), 1u + crash_frame::kBlobs + crash_frame::kSmall);
            for (int i = 0; i < crash_frame::kBlobs; ++i)
                ASSERT_TRUE(store.GetString(crash_frame::BlobKey(i)) == crash_frame::Blob(frame, i))
                    << crash_frame::BlobKey(i) << " is not from frame " << frame;
            for (int i = 0; i < crash_frame::kSmall; ++i)
                ASSERT_TRUE(crash_frame::SmallMatches(store, frame, i))
                    << crash_frame::SmallKey(i) << " is not from frame " << frame;
        }
        if (frame > committed) ++runsWithProgress;
        committed = frame;
    }
    // Most kills must land while frames are being written, or the test proves little.
    EXPECT_GE(runsWithProgress, kRuns / 4);
}

}  // namespace
