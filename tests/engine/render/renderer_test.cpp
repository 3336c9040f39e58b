/*
 * Checks how renderers and mesh filters pass from shared assets to private copies, and how
 * particle systems keep time. Asking a component for its own material or mesh makes the copy and
 * puts it in the slot that the shared getter reads, so later reads and clones see the copy. The
 * tests therefore depend on the order in which copies are taken and shared assets changed. Others
 * fill the components from template data or through reflected fields, and step the world's clock
 * until an effect ends.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/render/light.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

class RenderTest : public test::WorldTest {
protected:
    // Gives the object a box to draw through its mesh filter and sets the shared slot without
    // making a copy. A null material is accepted, for tests that fill the slots afterwards.
    MeshRenderer* Renderer(const char* name, MaterialPtr shared) {
        SceneObject* o = CreateObject(name);
        o->AddComponent<MeshFilter>()->SetSharedMesh(world->render().meshes().Find("Box"));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(shared));
        return r;
    }
};

}  // namespace

// Greying one NPC must not grey the others: each renderer changes its own copy.
TEST_F(RenderTest, MaterialCopiesArePerRenderer) {
    MaterialPtr grass = world->render().materials().Find("Grass");
    ASSERT_TRUE(grass);
    MeshRenderer* a = Renderer("A", grass);
    MeshRenderer* b = Renderer("B", grass);
    MeshRenderer* c = Renderer("C", grass);

    // The first call swaps the renderer's slot to a copy named after the original plus "
    // (Instance)". Later calls return that same object, so the reference can be kept.
    Material& own = a->material();
    own.mainTexture.clear();
    own.color = Color::Grey();
    own.SetFloat("_OutlineWidth", 0);
    own.SetFloat("_EffectAmount", 1);
    EXPECT_EQ(own.name, "Grass (Instance)");
    EXPECT_EQ(&a->material(), &own) << "the copy is made once";
    EXPECT_EQ(a->sharedMaterial().get(), &own);

    // Even this read makes b's copy, while the effect amount is still 0. The renderer c is kept
    // away from material(), so it goes on pointing at the grass asset and later reads 0.5.
    EXPECT_FLOAT_EQ(b->material().GetFloat("_EffectAmount"), 0.0f);
    EXPECT_NE(b->material().color, Color::Grey());
    EXPECT_FLOAT_EQ(grass->GetFloat("_EffectAmount"), 0.0f) << "the shared asset is untouched";

    // Changing the shared asset (a POI's grey-able materials) reaches the renderers still sharing it.
    grass->SetFloat("_EffectAmount", 0.5f);
    EXPECT_FLOAT_EQ(c->sharedMaterial()->GetFloat("_EffectAmount"), 0.5f);
    EXPECT_FLOAT_EQ(a->material().GetFloat("_EffectAmount"), 1.0f);
    EXPECT_FLOAT_EQ(b->material().GetFloat("_EffectAmount"), 0.0f) << "b took its copy before the change";
}

TEST_F(RenderTest, EveryMaterialSlotGetsItsOwnCopyAndClonesCopyThem) {
    MeshRenderer* r = Renderer("Fog", nullptr);
    r->SetSharedMaterials({world->render().materials().Find("Grass"), world->render().DefaultMaterial()});
    // One call copies both slots, so slot 1 can be tinted without touching the world's default
    // material.
    std::vector<Material*> own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    own[1]->SetColor("_TintColor", Color::Red());

    SceneObject* copy = Instantiate(r->object());
    auto* cr = copy->GetComponent<MeshRenderer>();
    ASSERT_EQ(cr->sharedMaterials().size(), 2u);
    EXPECT_NE(cr->sharedMaterials()[1].get(), own[1]) << "the clone's own material is a copy";
    EXPECT_EQ(cr->sharedMaterials()[1]->GetColor("_TintColor"), Color::Red());
    // Writes to slot 0 of the clone. The source's slot 0 must still read 0, which shows that the
    // slot without a tint was copied as well.
    cr->material().SetFloat("_EffectAmount", 1);
    EXPECT_FLOAT_EQ(own[0]->GetFloat("_EffectAmount"), 0.0f);

    MeshRenderer* shared = Renderer("Shared", world->render().materials().Find("Grass"));
    auto* sharedCopy = Instantiate(shared->object())->GetComponent<MeshRenderer>();
    EXPECT_EQ(sharedCopy->sharedMaterial(), shared->sharedMaterial()) << "a table material stays shared";
    EXPECT_EQ(sharedCopy->DrawnMesh(), world->render().meshes().Find("Box").get());
}

TEST_F(RenderTest, MeshFiltersEditTheirOwnCopy) {
    SceneObject* o = CreateObject("Water");
    auto* filter = o->AddComponent<MeshFilter>();
    filter->SetSharedMesh(world->render().meshes().Find("Plane"));
    Mesh& own = filter->mesh();
    // Triangles stop sharing corners, which raises the count from 121 to 600 vertices, or 200
    // triangles of 3. It has to act on the filter's copy, since Find hands out the common mesh.
    own.Unshare();
    own.dynamic = true;
    EXPECT_EQ(own.vertices().size(), 600u);
    EXPECT_EQ(world->render().meshes().Find("Plane")->vertices().size(), 121u) << "the primitive is untouched";
    EXPECT_EQ(filter->sharedMesh().get(), &own);

    auto* clone = Instantiate(*o)->GetComponent<MeshFilter>();
    ASSERT_TRUE(clone->sharedMesh());
    EXPECT_NE(clone->sharedMesh().get(), &own);
    EXPECT_EQ(clone->sharedMesh()->vertices().size(), 600u) << "a procedural mesh is copied whole";
    EXPECT_TRUE(clone->sharedMesh()->dynamic);

    auto* empty = CreateObject("New")->AddComponent<MeshFilter>();
    EXPECT_TRUE(empty->mesh().vertices().empty()) << "no mesh yet: a new empty one";
}

TEST_F(RenderTest, TemplateDataFillsEveryRenderComponent) {
    SceneObject* props = Instantiate(TemplateRef{"fixture_props"});
    auto* filter = props->GetComponent<MeshFilter>();
    EXPECT_EQ(filter->sharedMesh(), world->render().meshes().Find("Sphere"));
    auto* r = props->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[0], world->render().materials().Find("Grass"));
    EXPECT_EQ(r->sharedMaterials()[1]->name, "Glow");
    const Color tint = r->sharedMaterials()[1]->GetColor("_TintColor");
    EXPECT_FLOAT_EQ(tint.r, 1);
    EXPECT_NEAR(tint.a, 0.5f, 0.01f);
    EXPECT_EQ(r->DrawnMesh(), filter->sharedMesh().get());
    auto* light = props->GetComponent<Light>();
    EXPECT_EQ(light->lightType, LightType::Directional);
    EXPECT_FLOAT_EQ(light->intensity, 2.5f);
    auto* outline = props->GetComponent<Outline>();
    EXPECT_FALSE(outline->enabled());
    EXPECT_TRUE(outline->highlighted);
    EXPECT_FLOAT_EQ(outline->width, 4);

    // Field access by name, as automation does it.
    const FieldInfo* materials = r->classInfo().FindField("materials");
    ASSERT_TRUE(materials);
    WriteContext w;
    // The accessor expects a pointer to the class that declares the field, hence the cast. A
    // material from the table is written as its bare name, while "Glow" comes out as an object
    // with a name entry.
    Value v = materials->write(materials->declaringClass->Cast(r), w);
    ASSERT_EQ(v.Size(), 2u);
    EXPECT_EQ(v[0].AsString(), "Grass");
    EXPECT_EQ(v[1].Get("name").AsString(), "Glow");
}

TEST_F(RenderTest, UnknownAssetNamesAreLoggedWithTheirField) {
    LogCapture logs;
    SceneObject* o = CreateObject("Bad");
    auto* r = o->AddComponent<MeshRenderer>();
    const FieldInfo* f = r->classInfo().FindField("materials");
    // The context carries file, object and field, so the error can tell where the misspelt name
    // stands.
    ReadContext ctx;
    ctx.source = "scenes/Test.json";
    ctx.object = o->Path();
    ctx.field = "materials";
    Value names = Value::MakeArray();
    names.PushBack("Gras");
    f->read(f->declaringClass->Cast(r), names, ctx);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "unknown material \"Gras\""));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "scenes/Test.json"));
}

TEST_F(RenderTest, ParticleSystemsPlayWithTheirChildrenAndEndOnScaledTime) {
    SceneObject* root = CreateObject("Fx");
    auto* burst = root->AddComponent<ParticleSystem>();
    burst->playOnAwake = false;
    burst->loop = false;
    burst->duration = 0.5f;
    burst->startLifetime = 0.25f;
    SceneObject* child = CreateObject("Smoke", root);
    auto* smoke = child->AddComponent<ParticleSystem>();
    EXPECT_TRUE(smoke->IsPlaying()) << "play on awake when enabled";
    // Starting on awake leaves playCount at 0. The explicit Play() on the parent raises it to 1 in
    // both systems.
    EXPECT_EQ(smoke->playCount, 0);

    burst->Play();
    EXPECT_EQ(burst->playCount, 1);
    EXPECT_EQ(smoke->playCount, 1);
    // 10 steps of 0.05 s make 0.5 s, short of the 0.75 s at which the last particle can die.
    Step(10, 0.05);
    EXPECT_TRUE(burst->IsPlaying());
    Time::SetTimeScale(0);
    Step(20, 0.05);
    EXPECT_TRUE(burst->IsPlaying()) << "scaled time: frozen at scale 0";
    Time::SetTimeScale(1);
    // The frozen steps added nothing, so the age goes from 0.5 s to 0.5 + 6 * 0.05 = 0.8 s.
    Step(6, 0.05);
    EXPECT_FALSE(burst->IsPlaying()) << "0.8 s > duration 0.5 + lifetime 0.25";
    EXPECT_TRUE(smoke->IsPlaying()) << "looping";

    // Deactivating the child ends its playing without raising stopCount. It has to come before
    // Stop(), which passes over inactive children.
    child->SetActive(false);
    EXPECT_FALSE(smoke->IsPlaying());
    burst->Stop();
    burst->Clear();
    EXPECT_EQ(burst->stopCount, 1);
    EXPECT_EQ(smoke->stopCount, 0) << "inactive children are left alone";
    EXPECT_EQ(burst->clearCount, 1);
}
