/*
 * Exercises how TextResources turns a bare name into a file's text: which extension wins, what
 * comes back when no file fits, and which names are turned away. SetUp fills a temporary folder
 * and points the loader at its text subfolder. A failed load shows twice, as an empty optional and
 * as a logged warning, so each LogCapture is created before the Load it watches.
 */
#include <gtest/gtest.h>

#include "engine/data/temp_dir.h"
#include "engine/data/text_resources.h"
#include "engine/util/log.h"

using namespace engine;

namespace {

class TextFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "text");
        dir.Write("text/questCsv.csv", "id,reward\r\n1,50\r\n");
        dir.Write("text/notes.txt", "plain \xe5\xb3\xb6");
        dir.Write("text/both.csv", "from csv");
        dir.Write("text/both.txt", "from txt");
        dir.Write("text/empty.csv", "");
        // One level above the root, so "../secret" would reach a real file if the name were not
        // refused.
        dir.Write("secret.csv", "outside the text folder");
        resources.SetRoot(dir.File("text"));
    }
    TempDir dir;
    TextResources resources;
};

TEST_F(TextFolder, LoadsCsvBeforeTxtWithTheBytesUnchanged) {
    const std::pair<const char*, const char*> cases[] = {
        {"questCsv", "id,reward\r\n1,50\r\n"}, {"notes", "plain \xe5\xb3\xb6"}, {"both", "from csv"}, {"empty", ""}};
    LogCapture logs;
    for (const auto& [name, text] : cases) {
        std::optional<std::string> got = resources.Load(name);
        // An empty file must still give a value, the empty string; nullopt is kept for failure.
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(*got, text) << name;
    }
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(TextFolder, AResourceThatIsNoFileIsNulloptWithAWarningSayingWhat) {
    std::filesystem::create_directory(dir.Path() / "text" / "odd.csv");
    LogCapture logs;
    EXPECT_FALSE(resources.Load("odd").has_value());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "odd.csv is a directory, not a file"), 1);
}

TEST_F(TextFolder, MissingResourceIsNulloptWithAWarning) {
    LogCapture logs;
    EXPECT_FALSE(resources.Load("nothing").has_value());
    EXPECT_TRUE(logs.Has(LogLevel::Warning, "'nothing' not found"));
    TextResources unset;
    EXPECT_FALSE(unset.Load("questCsv").has_value());
    // One warning for each failed Load, the loader without a root included.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 2);
}

TEST_F(TextFolder, NamesThatCouldLeaveTheFolderAreRefused) {
    const char* names[] = {"../secret", "..", "text/../../secret", "sub/questCsv", "..\\secret", "\\secret",
                           "/etc/passwd", "a..b"};
    for (const char* name : names) {
        // A new capture per name, so an earlier name's warning cannot satisfy this check.
        LogCapture logs;
        EXPECT_FALSE(resources.Load(name).has_value()) << name;
        EXPECT_TRUE(logs.Has(LogLevel::Warning, "refused")) << name;
    }
}

}  // namespace
