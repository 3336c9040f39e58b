/*
 * Checks reading a whole file and testing a path before a write, against real entries in a
 * temporary directory. A result is judged by its fault code and mostly by the problem text too,
 * and for reads also by what is left in the output string. A missing path is a fault for the read
 * but fine for the slot check, since a write can create the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/util/files.h"

using namespace engine;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("ip-files-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string At(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(Files, OnlyARegularFileIsReadAndEveryOtherCaseSaysWhyWithoutBlocking) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the first read.
    std::ofstream(At("text.json"), std::ios::binary) << "{\"a\": 1}\n";
    std::ofstream(At("empty"), std::ios::binary);
    std::filesystem::create_directory(At("folder"));
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        FileFault fault;
        const char* problem;
        const char* text;
    };
    const Case cases[] = {
        {"text.json", FileFault::None, "", "{\"a\": 1}\n"},
        {"empty", FileFault::None, "", ""},
        {"missing", FileFault::Missing, "does not exist", ""},
        {"folder", FileFault::NotAFile, "is a directory, not a file", ""},
        // Opening a FIFO with no writer would wait forever; it is refused at once.
        {"fifo", FileFault::NotAFile, "is a FIFO, not a file", ""},
        {"text.json/below", FileFault::Unreadable, "cannot be opened: Not a directory", ""},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show that a failed read clears the text instead of leaving the old
        // one.
        std::string text = "left over", problem;
        EXPECT_EQ(ReadWholeFile(At(c.name), text, problem), c.fault) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    std::string text, problem;
    // The file holds 9 bytes, over the limit of 4: the text comes back empty, not cut to its first
    // 4.
    EXPECT_EQ(ReadWholeFile(At("text.json"), text, problem, 4), FileFault::Unreadable);
    EXPECT_EQ(problem, "is larger than 4 bytes");
    EXPECT_EQ(text, "");

    // Before a write: a file or nothing can take it; a FIFO would hold the writer until someone read it.
    for (const char* slot : {"text.json", "missing"}) EXPECT_EQ(CheckFileSlot(At(slot), problem), FileFault::None) << slot;
    EXPECT_EQ(CheckFileSlot(At("fifo"), problem), FileFault::NotAFile);
    EXPECT_EQ(problem, "is a FIFO, not a file");
    EXPECT_EQ(CheckFileSlot(At("folder"), problem), FileFault::NotAFile);
}
