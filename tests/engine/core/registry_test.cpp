/*
 * Exercises reflection through two small record types and two registered components. Records go
 * through Codec to a Value and back, which covers field order, defaults and error reports.
 * Components are looked up by registered name, and their methods are then called either by name on
 * a whole object or through a MethodInfo with Value arguments. The derived types check that
 * inherited fields and methods are found and that overrides run.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/data/json.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// The values skip from 0 to 4, so writing an enumerator's position instead of its value would give
// 1 and be noticed.
enum class Kind { Small = 0, Large = 4 };
ENGINE_ENUM(Kind, {{"Small", 0}, {"Large", 4}});

struct Row {
    int level = 0;
    float speed = 1;
    std::optional<std::string> note;
    Kind kind = Kind::Small;
    std::vector<int> values;
    static void Reflect(RecordBuilder<Row>& r) {
        r.Field("level", &Row::level).Field("speed", &Row::speed).Field("note", &Row::note).Field("kind", &Row::kind)
            .Field("values", &Row::values);
    }
};

// Calling Base<Row>() before Field puts the inherited fields ahead of extra in the written JSON.
struct DerivedRow : Row {
    bool extra = false;
    static void Reflect(RecordBuilder<DerivedRow>& r) { r.Base<Row>().Field("extra", &DerivedRow::extra); }
};

class Base : public Component {
public:
    static void Reflect(ClassBuilder<Base>& c) {
        c.Field("count", &Base::count).Method("Add", &Base::Add).Method("Hit", &Base::Hit).Method("Twice", &Base::Twice);
    }
    virtual void Hit() { hits += 1; }
    void Add(int n) { count += n; }
    int Twice(int n) const { return 2 * n; }
    int count = 0;
    // Not registered as a field, which is why the list of field names below does not contain it.
    int hits = 0;
};
ENGINE_REGISTER(Base, "RegBase");

class Derived : public Base {
public:
    // Hit is overridden but not registered again; the entry made by Base still reaches the
    // override through virtual dispatch.
    static void Reflect(ClassBuilder<Derived>& c) {
        c.Base<Base>().Field("rows", &Derived::rows).Field("peer", &Derived::peer).Field("tint", &Derived::tint)
            .Method("TakeRow", &Derived::TakeRow);
    }
    void Hit() override { hits += 10; }
    // Takes a non-const reference, so named calls must be able to pass an argument of that kind.
    void TakeRow(Row& r) { taken = r.level; }
    std::vector<Row> rows;
    Ref<Base> peer;
    Color tint;
    int taken = -1;
};
ENGINE_REGISTER(Derived, "RegDerived");

class Registry_ : public test::WorldTest {};

}  // namespace

TEST_F(Registry_, ClassesKnowTheirNamesBasesFieldsAndMethods) {
    const ClassInfo* d = Registry::Find("RegDerived");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsA(InfoOf<Base>()));
    EXPECT_FALSE(InfoOf<Base>().IsA(*d));
    std::vector<std::string> names;
    for (const FieldInfo* f : d->AllFields()) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"count", "rows", "peer", "tint"})) << "base fields first";
    // Add is registered on Base only, so finding it here proves that the lookup climbs to base
    // classes.
    EXPECT_NE(d->FindMethod("Add"), nullptr);
    EXPECT_EQ(Registry::Find("NoSuchClass"), nullptr);
}

TEST_F(Registry_, RecordsRoundTripWithTheSaveConventions) {
    DerivedRow r;
    r.level = 7;
    r.speed = 0.05f;
    r.kind = Kind::Large;
    r.values = {1, 2};
    WriteContext w;
    Value v = Codec<DerivedRow>::Write(r, w);
    // The enum is written as its number, the empty optional as null, and 0.05f in short form
    // rather than as the longer digits of its double value.
    EXPECT_EQ(ToJson(v), R"({"level":7,"speed":0.05,"note":null,"kind":4,"values":[1,2],"extra":false})");

    DerivedRow back;
    ReadContext ctx;
    // With strict fields off, the key "unknown" in the text below does not make the read fail.
    ctx.strictFields = false;
    Value parsed;
    // The enum is given by name here although it is written as a number, so reading accepts both
    // forms. The keys are also out of declaration order.
    ASSERT_TRUE(ParseJson(R"({"kind":"Large","level":3,"unknown":1,"note":"hi"})", parsed));
    EXPECT_TRUE(Codec<DerivedRow>::Read(parsed, back, ctx));
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.kind, Kind::Large);
    EXPECT_EQ(back.note, std::optional<std::string>("hi"));
    EXPECT_FLOAT_EQ(back.speed, 1) << "missing fields keep their defaults";
}

TEST_F(Registry_, WrongValueTypesAreLoggedAndLeaveTheField) {
    Row r;
    r.level = 5;
    ReadContext ctx;
    ctx.source = "test.json";
    Value bad;
    ASSERT_TRUE(ParseJson(R"({"level":"five","kind":"Huge"})", bad));
    LogCapture logs;
    // One read reports both bad fields, so it carries on after the first error instead of stopping
    // there.
    EXPECT_FALSE(Codec<Row>::Read(bad, r, ctx));
    EXPECT_EQ(r.level, 5);
    EXPECT_EQ(logs.Count(LogLevel::Error, "test.json: field \"level\": expected a whole number"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "unknown name \"Huge\""), 1);
}

TEST_F(Registry_, NamedCallsReachEveryComponentWithTheMethodAndDispatchVirtually) {
    SceneObject* o = CreateObject("o");
    Base* b = o->AddComponent<Base>();
    Derived* d = o->AddComponent<Derived>();
    // The result is the number of components called: one Base and one Derived.
    EXPECT_EQ(CallNamed(*o, "Hit"), 2);
    EXPECT_EQ(b->hits, 1);
    EXPECT_EQ(d->hits, 10) << "the override runs";
    Row row;
    row.level = 9;
    // Only Derived has TakeRow, so the plain Base component is skipped without counting.
    EXPECT_EQ(CallNamed(*o, "TakeRow", row), 1);
    EXPECT_EQ(d->taken, 9);
    LogCapture logs;
    EXPECT_EQ(CallNamed(*o, "Missing"), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error, "has a method \"Missing\""), 1);
}

TEST_F(Registry_, MethodsCallWithValuesAndReturnResults) {
    SceneObject* o = CreateObject("o");
    Base* b = o->AddComponent<Base>();
    const MethodInfo* add = b->classInfo().FindMethod("Add");
    ReadContext ctx;
    // The component pointer is cast to the class that declared the method before the call, as the
    // method entry belongs to that class.
    add->callWithValues(add->declaringClass->Cast(b), {Value(5)}, ctx);
    EXPECT_EQ(b->count, 5);
    const MethodInfo* twice = b->classInfo().FindMethod("Twice");
    EXPECT_EQ(twice->callWithValues(twice->declaringClass->Cast(b), {Value(21)}, ctx), Value(42));
    LogCapture logs;
    // A string cannot become an int, so Add must not run: count stays at 5 and an error is logged.
    add->callWithValues(add->declaringClass->Cast(b), {Value("x")}, ctx);
    EXPECT_EQ(b->count, 5);
    EXPECT_GE(logs.Errors(), 1);
}
