// Data as written, followed through template placements as the loader builds them: a placement's entry that
// names a child of its template changes that child (fields land on its components, the file that wrote each
// field is kept); other entries add children.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/temp_dir.h"
#include "tools/content/raw_data.h"

namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace

TEST(RawData, APlacementChangesTheTemplatesChildrenByNameAndAddsTheRest) {
    TempDir dir;
    Write(dir.Path() / "templates/box.json",
          R"({"name": "Box", "children": [{"name": "Lid", "components": [{"type": "Probe", "a": 1, "b": 2}]}]})");
    Write(dir.Path() / "scenes/S.json", R"({"name": "S", "objects": [{"$template": "box", "children": [
        {"name": "Lid", "components": [{"type": "Probe", "b": 3}]}, {"name": "Extra", "components": [{"type": "Probe"}]}]}]})");
    validator::RawData raw(dir.Path().string());
    std::vector<validator::RawComponent> components = raw.Components("scenes/S.json");
    ASSERT_EQ(components.size(), 2u) << "the lid's probe changed, not doubled, and the extra one";
    EXPECT_EQ(components[0].object, "/Box/Lid");
    ASSERT_NE(components[0].Find("a"), nullptr);
    EXPECT_EQ(components[0].Find("a")->file, "templates/box.json");
    EXPECT_EQ(components[0].Find("b")->file, "scenes/S.json");
    EXPECT_EQ(components[0].Find("b")->value.AsInt(), 3);
    EXPECT_EQ(components[1].object, "/Box/Extra");
}
