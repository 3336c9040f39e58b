/*
 * Checks DataManager's static functions in two groups: text conversions that need no world, and
 * file operations that act on the save folder of the world currently standing. The fixture gives
 * its world a temporary folder for this, so a record saved by one call can be found, read, listed
 * and deleted by later ones. Reads report failure through an empty optional, and the refused file
 * operations through error lines caught by a LogCapture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "engine/world/world.h"
#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "src/save/area_progress.h"
#include "src/save/data_manager.h"

TEST(DataManagerText, CompressedTextComesBackUnchanged) {
    // The cases cover no text, plain ASCII, multi-byte UTF-8 and a long repetitive run. The empty
    // text matters because its result must be an optional holding "", which has_value tells apart
    // from a failed unpacking.
    for (std::string text : {std::string(), std::string("plain"), std::string("Ünïcödé – 警察 🚓"),
                             std::string(10000, 'x')}) {
        std::string packed = DataManager::Compressed(text);
        std::optional<std::string> back = DataManager::Decompressed(packed);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, text);
    }
    engine::LogCapture log;
    EXPECT_FALSE(DataManager::Decompressed("not base64 at all!").has_value());
}

TEST(DataManagerText, HexAndWhitespace) {
    std::vector<uint8_t> bytes{0x00, 0x0f, 0xa5, 0xff};
    // Each byte gives two upper-case digits with the leading zero kept, so 0x0f becomes "0F" and
    // four bytes give eight characters.
    EXPECT_EQ(DataManager::ByteArrayToHex(bytes), "000FA5FF");
    EXPECT_EQ(DataManager::StringToByteArray("000FA5FF"), bytes);
    EXPECT_EQ(DataManager::StringToByteArray("000fa5ff"), bytes) << "either case";
    // Empty text is valid input: the optional holds an empty vector. An empty optional is kept for
    // malformed text, as in the two checks below.
    EXPECT_EQ(DataManager::StringToByteArray(""), std::vector<uint8_t>{});
    engine::LogCapture log;
    EXPECT_FALSE(DataManager::StringToByteArray("ABC").has_value()) << "odd length";
    EXPECT_FALSE(DataManager::StringToByteArray("G0").has_value()) << "not a hex digit";
    EXPECT_EQ(DataManager::RemoveWhitespace(" a\tb\r\nc "), "abc");
}

class DataManagerFiles : public ::testing::Test {
protected:
    // Declared before the world because members are built in declaration order and the world's
    // configuration reads dir.Path(). Destruction runs in reverse, so the world goes before its
    // folder.
    TempDir dir;
    engine::World world{engine::WorldConfig{"", dir.Path().string()}};
};

TEST_F(DataManagerFiles, RecordsGoToFilesUnderTheSaveFolder) {
    AreaProgress ap{"Area1", "crimeRate", 40, 10, 100, false};
    EXPECT_FALSE(DataManager::DataExists("progress", "a.json"));
    EXPECT_FALSE(DataManager::LoadDataFromDisk<AreaProgress>("progress", "a.json").has_value());
    // Nothing has created the "progress" folder yet, so saving must make the missing folders
    // itself.
    DataManager::SaveDataToDisk(ap, "progress", "a.json");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "DataCache" / "progress" / "a.json"));
    EXPECT_TRUE(DataManager::DataExists("progress", "a.json"));
    std::optional<AreaProgress> back = DataManager::LoadDataFromDisk<AreaProgress>("progress", "a.json");
    ASSERT_TRUE(back.has_value());
    EXPECT_FLOAT_EQ(back->currentProgress, 40);
    // The file holds exactly the text of ToJson, with nothing added around it.
    EXPECT_EQ(DataManager::ReadJsonToString("progress", "a.json"), DataManager::ToJson(ap));
    DataManager::DeleteFile("progress", "a.json");
    EXPECT_FALSE(DataManager::DataExists("progress", "a.json"));
    EXPECT_FALSE(DataManager::ReadJsonToString("progress", "a.json").has_value());
}

TEST_F(DataManagerFiles, AFileThatIsNoFileReadsAsNoRecordWithAnErrorLine) {
    // Puts a directory where the record's file would be. The call also creates the "progress"
    // folder, which mkfifo needs further down because it makes no parents.
    std::filesystem::create_directories(DataManager::GetFullPath("progress") / "a.json");
    engine::LogCapture log;
    EXPECT_FALSE(DataManager::LoadDataFromDisk<AreaProgress>("progress", "a.json").has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "a.json is a directory, not a file"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(DataManager::GetFullPath("progress") / "a.json")) << "left as it is";

    // Writing where a FIFO is would wait for a reader forever: refused at once.
    ASSERT_EQ(mkfifo((DataManager::GetFullPath("progress") / "b.json").c_str(), 0600), 0);
    DataManager::SaveDataToDisk(AreaProgress{"Area1", "crimeRate", 40, 10, 100, false}, "progress", "b.json");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "b.json is a FIFO, not a file; it is not written"), 1);
}

TEST_F(DataManagerFiles, FolderListingsAreOldestFirstAndJsonOnlyWhenAsked) {
    // "z" is written before "a" so that age order and name order disagree. The pauses keep the
    // file times far enough apart to be ordered.
    DataManager::SaveDataToDisk(AreaProgress{"z", "", 1, 10, 100, false}, "list", "z.json");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DataManager::SaveDataToDisk(AreaProgress{"a", "", 2, 10, 100, false}, "list", "a.json");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(DataManager::GetFullPath("list") / "notes.txt") << "not a record";

    std::vector<std::filesystem::path> files = DataManager::GetAllFilesContent("list");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].filename(), "z.json") << "created first, listed first";
    EXPECT_EQ(files[1].filename(), "a.json");
    EXPECT_EQ(files[2].filename(), "notes.txt");
    std::vector<std::string> texts = DataManager::GetJsonStringsFromAllFiles("list");
    // The listing gives three paths but only two texts, since notes.txt is not JSON.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("\"z\""), std::string::npos);

    DataManager::DeleteAllFilesInDir("list");
    // Deleting takes notes.txt too, not just the JSON records. A folder that was never made lists
    // as empty as well.
    EXPECT_TRUE(DataManager::GetAllFilesContent("list").empty());
    EXPECT_TRUE(DataManager::GetAllFilesContent("never-made").empty());
}

TEST(DataManagerNoSaveFolder, FileOperationsRefuseWithALogLine) {
    // A world built without a configuration has no save folder, unlike the fixture's, which passes
    // one as the second field.
    engine::World world;
    engine::LogCapture log;
    DataManager::SaveDataToDisk(AreaProgress{}, "progress", "a.json");
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "no save folder"));
    EXPECT_FALSE(DataManager::DataExists("progress", "a.json"));
}
