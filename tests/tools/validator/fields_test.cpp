// Reading a class's fields through the registry alone: which of them hold template names (found by probing,
// since a field carries no type), where inside lists and records they sit, and a value in a field's own form.
#include <gtest/gtest.h>

#include <optional>

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/data/json.h"
#include "engine/core/registry.h"
#include "tools/content/fields.h"

namespace {

// The innermost record: one template name beside two text fields and a number, so a probe has to
// tell a name from ordinary text.
struct ProbeRow {
    engine::TemplateRef look;
    std::string note;
    std::optional<std::string> title;
    int count = 0;
    static void Reflect(engine::RecordBuilder<ProbeRow>& r) {
        r.Field("look", &ProbeRow::look).Field("note", &ProbeRow::note).Field("title", &ProbeRow::title)
            .Field("count", &ProbeRow::count);
    }
};

// Puts the rows one list deeper and adds an object reference, which must not be taken for a
// template name.
struct ProbeWave {
    std::vector<ProbeRow> rows;
    engine::Ref<engine::SceneObject> anchor;
    static void Reflect(engine::RecordBuilder<ProbeWave>& r) {
        r.Field("rows", &ProbeWave::rows).Field("anchor", &ProbeWave::anchor);
    }
};

// Four fields lead to template names: `prefab` directly, `extras` through a list, `wave` and
// `waves` through records. The other seven are there to be passed over.
class ProbeSpawner : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<ProbeSpawner>& c) {
        c.Field("prefab", &ProbeSpawner::prefab)
            .Field("sceneToLoad", &ProbeSpawner::sceneToLoad)
            .Field("label", &ProbeSpawner::label)
            .Field("target", &ProbeSpawner::target)
            .Field("extras", &ProbeSpawner::extras)
            .Field("names", &ProbeSpawner::names)
            .Field("wave", &ProbeSpawner::wave)
            .Field("waves", &ProbeSpawner::waves)
            .Field("offset", &ProbeSpawner::offset)
            .Field("level", &ProbeSpawner::level)
            .Field("on", &ProbeSpawner::on);
    }

    engine::TemplateRef prefab;
    std::string sceneToLoad;
    std::optional<std::string> label;
    engine::Ref<engine::SceneObject> target;
    std::vector<engine::TemplateRef> extras;
    std::vector<std::string> names;
    // Both this and `waves` are empty by default, so the names inside them cannot be found by
    // looking at a fresh component's values.
    std::optional<ProbeWave> wave;
    std::vector<std::shared_ptr<ProbeWave>> waves;
    engine::Vec3 offset;
    int level = 1;
    bool on = true;
};
ENGINE_REGISTER(ProbeSpawner, "ValidatorProbeSpawner");

// `info` is declared before `world` and so is bound first: looking up the class needs no world.
class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The call names no world; the fixture's own already exists when SetUp runs.
        scratch = engine::CreateObject("scratch");
        scratch->SetActive(false);
    }
    const engine::ClassInfo& info = engine::InfoOf<ProbeSpawner>();
    engine::World world;
    engine::SceneObject* scratch = nullptr;
};

TEST_F(FieldsTest, TemplateNamesAreFoundInListsRecordsAndSharedRecordsButNotInTextOrReferences) {
    std::vector<std::pair<std::string, validator::FieldPath>> found;
    for (const validator::TemplateRefField& t : validator::TemplateRefFields(info, *scratch))
        found.emplace_back(t.field->name, t.path);
    using P = validator::FieldPath;
    // Stands in a path for every item of a list. The field's own name is not part of the path, so
    // `prefab` has an empty one and `wave` starts at "rows".
    const std::string each(validator::kEach);
    std::vector<std::pair<std::string, validator::FieldPath>> expected = {
        {"prefab", P{}},
        {"extras", P{each}},
        {"wave", P{"rows", each, "look"}},
        {"waves", P{each, "rows", each, "look"}},
    };
    // Compares order as well as content, so one wrongly found field fails it too.
    EXPECT_EQ(found, expected);
}

TEST_F(FieldsTest, ValuesAtAPathAreVisitedWithTheirFieldLabels) {
    engine::Value v;
    // The first wave has no rows and adds nothing, so the visits start at waves[1]. A null name is
    // still visited, and the labels carry real indices where the path has kEach.
    ASSERT_TRUE(engine::ParseJson(R"([{"rows": []}, {"rows": [{"look": "a"}, {"look": null}]}])", v));
    std::vector<std::string> seen;
    validator::ForEachAt(v, {std::string(validator::kEach), "rows", std::string(validator::kEach), "look"}, "S.waves",
                         [&](const engine::Value& name, const std::string& label) {
                             seen.push_back(label + "=" + (name.IsNull() ? "null" : name.AsString()));
                         });
    EXPECT_EQ(seen, (std::vector<std::string>{"S.waves[1].rows[0].look=a", "S.waves[1].rows[1].look=null"}));
}

TEST_F(FieldsTest, CanonicalFormsAgreeAcrossNumberSpellingsAndFillInDefaults) {
    const engine::FieldInfo* waves = info.FindField("waves");
    ASSERT_NE(waves, nullptr);
    engine::Value whole, fraction, other;
    ASSERT_TRUE(engine::ParseJson(R"([{"rows": [{"count": 2}]}])", whole));
    // Differs from the first in spelling only: 2.0 for 2, and an empty note written out where the
    // other leaves it to the default.
    ASSERT_TRUE(engine::ParseJson(R"([{"rows": [{"count": 2.0, "note": ""}]}])", fraction));
    ASSERT_TRUE(engine::ParseJson(R"([{"rows": [{"count": 3}]}])", other));
    // The empty path asks for the form of the whole field.
    auto a = validator::Canonical(info, *waves, {}, whole, *scratch);
    auto b = validator::Canonical(info, *waves, {}, fraction, *scratch);
    auto c = validator::Canonical(info, *waves, {}, other, *scratch);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, *b);
    // Without this, a form that ignored the count would pass as well.
    EXPECT_NE(*a, *c);
    engine::Value bad;
    // One unreadable count deep inside leaves the whole list without a form.
    ASSERT_TRUE(engine::ParseJson(R"([{"rows": [{"count": "two"}]}])", bad));
    EXPECT_FALSE(validator::Canonical(info, *waves, {}, bad, *scratch)) << "a value that does not read has no form";
}

}  // namespace
