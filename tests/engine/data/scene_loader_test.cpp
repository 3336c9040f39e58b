/*
 * Checks, through a live world, how scene and template data become objects: build order, reference
 * resolution, template overrides, cloning, scene switches and error reports. A registered
 * component carries the field kinds under test and notes its creation in file-level globals, which
 * Load clears so that the recorded order belongs to one scene load. Tests of the fixture request a
 * scene, step the world so that the pending switch is applied, then look objects up by path. The
 * last test instead builds its own world on a temporary data folder and applies the switch by
 * hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/world/api.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/data/scene_manager.h"
#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Element type of Probe::rows. It is a plain record, not a component, so it describes its fields
// through RecordBuilder and needs no registration of its own here.
struct ProbeRow {
    int level = 0;
    float speed = 0;
    static void Reflect(RecordBuilder<ProbeRow>& r) { r.Field("level", &ProbeRow::level).Field("speed", &ProbeRow::speed); }
};

// Labels in the order the creation hooks ran. Every Probe in the process appends here, also those
// made by Instantiate, so the list is only meaningful counted from the last Load.
std::vector<std::string> g_created;
// Set by the hook that finds g_created empty, which is the first one after a Load. A scene that
// creates no Probe leaves the previous value standing.
size_t g_probesFoundByFirstCreate = 0;

// A component with one field of each kind the loader handles; records its creation order.
class Probe : public Component {
public:
    // These strings are the keys that data files use; a key not listed is reported as an unknown
    // field, as "Probe.colour" is for Fixture_Broken. peerAtCreate stays out because the hook
    // computes it and data must not set it.
    static void Reflect(ClassBuilder<Probe>& c) {
        c.Field("label", &Probe::label).Field("peer", &Probe::peer).Field("self", &Probe::self)
            .Field("child", &Probe::child).Field("rows", &Probe::rows).Field("spawn", &Probe::spawn)
            .Field("crowd", &Probe::crowd);
    }
    // The count must come before the push: an empty list is what marks the first hook, and pushing
    // first would leave the count at its old value.
    void OnCreate() override {
        if (g_created.empty()) g_probesFoundByFirstCreate = FindObjectsOfType<Probe>().size();
        g_created.push_back(label);
        // Freezes what the reference resolved to at this moment. Reading peer later would look
        // right even if references were filled in after the hooks, so only this copy can prove the
        // order.
        peerAtCreate = peer.get();
    }
    std::string label;
    Ref<Probe> peer;
    Ref<SceneObject> self;
    Ref<Transform> child;
    std::vector<ProbeRow> rows;
    TemplateRef spawn;
    std::vector<Ref<Probe>> crowd;
    Probe* peerAtCreate = nullptr;
};
ENGINE_REGISTER(Probe, "Probe");

class SceneLoading : public test::WorldTest {
protected:
    // The creation log is cleared before the step because the hooks run inside it. LoadScene only
    // requests the switch, which happens at the end of the frame, so without Step the lookups that
    // follow would still search the old scene.
    void Load(const std::string& name) {
        g_created.clear();
        world->scenes().LoadScene(name);
        Step();
    }
    // Returns null both when nothing has that path and when the object there has no Probe, so a
    // null result does not tell the two apart.
    Probe* ProbeAt(const std::string& path) {
        SceneObject* o = world->graph().FindByPath(path, nullptr);
        return o ? o->GetComponent<Probe>() : nullptr;
    }
};

}  // namespace

TEST_F(SceneLoading, BuildsObjectsIncludesTemplatesAndReferencesBothWays) {
    Load("Fixture_Main");
    EXPECT_EQ(world->scenes().activeSceneName(), "Fixture_Main");
    Probe* first = ProbeAt("/First");
    Probe* second = ProbeAt("/Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->peer.get(), second) << "reference to an object defined later";
    EXPECT_EQ(second->peer.get(), first);
    EXPECT_EQ(first->peerAtCreate, second) << "references exist before any creation hook runs";
    ASSERT_EQ(first->rows.size(), 2u) << "a table included as a field value";
    EXPECT_FLOAT_EQ(first->rows[0].speed, 2.5f);
    EXPECT_NEAR(second->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(second->spawn.name, "fixture_enemy");

    const Transform& label = world->graph().FindByPath("/WorldLabel", nullptr)->transform();
    EXPECT_EQ(label.localPosition(), (Vec3{0, 2.9f, 0})) << "a world-space canvas keeps the placement of its data";
    EXPECT_EQ(label.localScale(), (Vec3{0.01f, 0.01f, 0.01f}));

    EXPECT_NE(ProbeAt("/SharedA"), nullptr) << "objects spliced in from an included part";
    EXPECT_NE(world->graph().FindByPath("/SharedB", nullptr), nullptr);

    Probe* placed = ProbeAt("/PlacedEnemy");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->label, "placed") << "the placement's components override the template's";
    EXPECT_EQ(placed->object().layer(), Layers::NameToLayer("Enemies"));
    EXPECT_EQ(placed->self.get(), &placed->object());
    // The template's root and its Body point at each other, so this pair of checks covers a
    // reference down to a child and one back up to the parent.
    EXPECT_EQ(placed->peer.get(), ProbeAt("/PlacedEnemy/Body"));
    EXPECT_EQ(ProbeAt("/PlacedEnemy/Body")->peer.get(), placed);

    // The five are the labels listed in g_created below. Had objects been built and created one at
    // a time, the first hook would have found fewer; the inactive Hidden is not counted.
    EXPECT_EQ(g_probesFoundByFirstCreate, 5u) << "the first creation hook finds every active object of the scene";
    // Creation hooks ran in scene order, and the inactive object's waits for its activation.
    EXPECT_EQ(g_created, (std::vector<std::string>{"first", "second", "from include", "placed", "body"}));
    // No Step follows, so the hook has to run inside SetActive itself for the label to be there on
    // the next line.
    world->graph().FindByPath("/Hidden", nullptr)->SetActive(true);
    EXPECT_EQ(g_created.back(), "hidden");
}

TEST_F(SceneLoading, InstantiatedTemplatesPointIntoTheirOwnCopy) {
    Load("Fixture_Main");
    SceneObject* parent = CreateObject("Parent");
    SceneObject* a = Instantiate(TemplateRef{"fixture_enemy"}, {10, 0, 0}, Quat::Identity(), parent);
    // A second copy of the same template is needed because its Body has the same name: only then
    // can a reference that landed in the wrong copy be told from a right one.
    SceneObject* b = Instantiate(TemplateRef{"fixture_enemy"});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_NEAR(a->transform().position().x, 10, 1e-5);
    Probe* pa = a->GetComponent<Probe>();
    EXPECT_EQ(pa->peer.get(), a->FindChild("Body")->GetComponent<Probe>());
    EXPECT_EQ(pa->child.get(), &a->FindChild("Body")->transform());
    EXPECT_NE(pa->peer.get(), b->FindChild("Body")->GetComponent<Probe>());
    EXPECT_EQ(pa->peerAtCreate, pa->peer.get()) << "created inside Instantiate, after references resolved";
}

TEST_F(SceneLoading, AVariantChangesTheTemplatesChildrenByNameAndAddsTheRest) {
    Load("Fixture_Second");
    SceneObject* variant = world->graph().FindByPath("/Variant", nullptr);
    ASSERT_NE(variant, nullptr);
    ASSERT_EQ(variant->children().size(), 3u) << "Body changed in place, Extra and a placed Body added";
    SceneObject* body = variant->children()[0];
    EXPECT_EQ(body->name(), "Body");
    EXPECT_EQ(body->transform().localPosition(), (Vec3{0, 3, 0}));
    // GetComponent yields a single Probe and would hide a duplicate, so all of them are gathered
    // to show that the variant's entry was merged into the template's component.
    std::vector<Probe*> probes;
    body->GetComponents(probes);
    ASSERT_EQ(probes.size(), 1u) << "its component is changed, not doubled";
    EXPECT_EQ(body->GetComponent<Probe>()->label, "variant body");
    EXPECT_EQ(body->GetComponent<Probe>()->peer.get(), variant->GetComponent<Probe>()) << "the template's fields stay";
    EXPECT_EQ(ProbeAt("/Variant/Body/Hat")->peer.get(), variant->GetComponent<Probe>()) << "added under the child";
    EXPECT_EQ(variant->children()[1]->name(), "Extra");
    // This child holds a Body of its own, which shows that its template was built as a separate
    // object and not merged into the first child.
    EXPECT_NE(variant->children()[2]->FindChild("Body"), nullptr) << "an entry with a template of its own is new";
    EXPECT_EQ(variant->GetComponent<Probe>()->peer.get(), body->GetComponent<Probe>());
    // The template's list of references is replaced whole; none of its entries is resolved into the old list.
    ASSERT_EQ(variant->GetComponent<Probe>()->crowd.size(), 1u);
    EXPECT_EQ(variant->GetComponent<Probe>()->crowd[0].get(), variant->children()[1]->GetComponent<Probe>());
}

TEST_F(SceneLoading, ClonesCopyFieldsAndRemapInternalReferences) {
    Load("Fixture_Main");
    SceneObject* src = world->graph().FindByPath("/PlacedEnemy", nullptr);
    Probe* outside = ProbeAt("/First");
    // Both edits are made on the live source after loading, so the clone passes only if it copies
    // current values and does not rebuild from the template data.
    src->GetComponent<Probe>()->rows = {{3, 1.5f}};
    // Body's peer pointed at its own root until now. Aiming it at /First gives the clone one
    // reference to remap and one to leave alone.
    src->FindChild("Body")->GetComponent<Probe>()->peer = outside;
    SceneObject* copy = Instantiate(*src, {0, 0, 9}, Quat::Identity());
    ASSERT_NE(copy, nullptr);
    Probe* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->label, "placed");
    ASSERT_EQ(p->rows.size(), 1u);
    EXPECT_EQ(p->rows[0].level, 3);
    EXPECT_EQ(p->peer.get(), copy->FindChild("Body")->GetComponent<Probe>()) << "inside the copy";
    EXPECT_EQ(p->self.get(), copy);
    EXPECT_EQ(copy->FindChild("Body")->GetComponent<Probe>()->peer.get(), outside) << "outside refs are kept";
    EXPECT_NEAR(copy->transform().position().z, 9, 1e-5);
}

TEST_F(SceneLoading, SwitchingScenesKeepsOnlyKeptObjects) {
    Load("Fixture_Main");
    SceneObject* kept = CreateObject("Kept");
    DontDestroyOnLoad(*kept);
    // A Ref turns false once its object is destroyed, so it can be tested after the switch, when a
    // raw pointer would dangle.
    Ref<SceneObject> first(world->graph().FindByPath("/First", nullptr));
    world->scenes().LoadScene("Fixture_Second");
    EXPECT_TRUE(first) << "the switch happens at the end of the frame";
    Step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(Ref<SceneObject>(kept));
    EXPECT_NE(ProbeAt("/Only"), nullptr);
    EXPECT_EQ(world->scenes().activeSceneBuildIndex(), 1);
}

TEST_F(SceneLoading, AsyncLoadHoldsAtExactlyPointNineUntilAllowed) {
    Load("Fixture_Main");
    auto load = world->scenes().LoadSceneAsync("Fixture_Second");
    // Cleared before the first step, so the load has no frame in which it could finish.
    load->allowSceneActivation = false;
    Step(10);
    // Compared exactly, without a tolerance: progress must be the float 0.9f itself, and a sum of
    // small steps could miss it by a bit.
    EXPECT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world->scenes().activeSceneName(), "Fixture_Main");
    load->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world->scenes().activeSceneName(), "Fixture_Second");
}

TEST_F(SceneLoading, BadDataIsLoggedPerErrorKindAndTheRestLoads) {
    LogCapture logs;
    Load("Fixture_Broken");
    // An error about a whole component has no field to name, so the form with an empty field part
    // must not appear; the next check expects the form without it.
    EXPECT_EQ(logs.Count(LogLevel::Error, "object \"/UnknownType\": field \"\": unknown component type \"NoSuchComponent\""), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error, "scenes/Fixture_Broken.json: object \"/UnknownType\": unknown component type \"NoSuchComponent\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "object \"/UnknownField\": field \"Probe.colour\": unknown field"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "object \"/Dangling\": field \"peer\": dangling reference \"/Nowhere\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "object \"/WrongType\": field \"label\": expected text"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "unknown template \"no_such_template\""), 1);
    // One bad field costs only itself: the label on the same object is still read.
    EXPECT_EQ(ProbeAt("/UnknownField")->label, "still loads");
    EXPECT_EQ(ProbeAt("/Fine")->label, "fine");

    logs.Clear();
    Load("Fixture_BadJson");
    EXPECT_EQ(logs.Count(LogLevel::Error, "scenes/Fixture_BadJson.json: not valid JSON"), 1);
    // Fixture_Broken had left objects in the world, so zero also shows that a scene with
    // unparsable data still replaces the one before it.
    EXPECT_EQ(world->graph().ObjectCount(), 0u);
}

TEST(SceneFiles, ADirectoryOrAFifoWhereADataFileBelongsIsSaidAndRefusedWithoutBlocking) {
    TempDir data;
    std::filesystem::create_directories(data.Path() / "scenes");
    std::filesystem::create_directories(data.Path() / "templates");
    data.Write("scenes/index.json", R"({"scenes": ["Folder", "Pipe"]})");
    std::filesystem::create_directory(data.Path() / "scenes/Folder.json");
    // The scene file itself is readable and the FIFO sits behind its template, so the refusal is
    // tested one level further down than with Folder.json.
    data.Write("scenes/Pipe.json", R"({"objects": [{"$template": "pipe"}]})");
    // Opening a FIFO for reading normally waits until some writer opens it, and none does here. A
    // loader that opened it that way would hang the test, so the type has to be checked first.
    ASSERT_EQ(mkfifo(data.File("templates/pipe.json").c_str(), 0600), 0);
    LogCapture logs;
    World world(WorldConfig{data.Path().string(), ""});
    world.scenes().LoadScene("Folder");
    world.scenes().ApplyPendingSwitch();
    EXPECT_EQ(logs.Count(LogLevel::Error, "scenes/Folder.json is a directory, not a file"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "scene file scenes/Folder.json is missing or broken"), 1);
    world.scenes().LoadScene("Pipe");
    world.scenes().ApplyPendingSwitch();
    EXPECT_EQ(logs.Count(LogLevel::Error, "templates/pipe.json is a FIFO, not a file"), 1);
    // An unreadable template is reported twice: once with the cause, once by the object that
    // wanted to use it. That object was the scene's only one, so nothing is built.
    EXPECT_EQ(logs.Count(LogLevel::Error, "unknown template \"pipe\""), 1);
    EXPECT_EQ(world.graph().ObjectCount(), 0u);
}
