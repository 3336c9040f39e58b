// The automation server in-process: the protocol, every core command and its refusals. Components defined
// here give the records, lists, references, base classes and methods that the engine's own classes lack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/automation.h"
#include "app/automation_probe.h"
#include "app/runner.h"
#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/data/json.h"
#include "engine/data/key_value_store.h"
#include "engine/time/time.h"
#include "engine/util/datetime.h"
#include "engine/util/log.h"
#include "support/fault_vfs.h"

using engine::Value;

namespace {

// A record holding both a plain number and a list, so that paths such as rows[0].values[1] cross a
// list, a record and a second list.
struct Row {
    int level = 0;
    std::vector<int> values;
    static void Reflect(engine::RecordBuilder<Row>& r) { r.Field("level", &Row::level).Field("values", &Row::values); }
};

// The base component of these tests. Its methods cover the shapes a call can take: a number in and
// out, a const method, one without a result, and one taking a reference and returning text.
class Unit : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<Unit>& c) {
        c.Field("hp", &Unit::hp).Field("rows", &Unit::rows).Field("peer", &Unit::peer)
            .Method("Hit", &Unit::Hit).Method("Twice", &Unit::Twice).Method("Heal", &Unit::Heal)
            .Method("Follow", &Unit::Follow);
    }
    // Virtual and registered once, here. Boss does not register it again, so a call on a Boss
    // shows whether the registered method still dispatches to the override.
    virtual int Hit(int damage) { return hp -= damage; }
    int Twice(int n) const { return 2 * n; }
    void Heal() { hp = 100; }
    std::string Follow(engine::Ref<engine::SceneObject> leader) {
        peer = leader;
        // A null reference is a valid argument and gives "nobody", which lets a test tell a passed
        // null from a refused call.
        return leader ? leader->name() : "nobody";
    }
    int hp = 100;
    std::vector<Row> rows;
    engine::Ref<engine::SceneObject> peer;
};
// Requests use this registered name, "AutoUnit", not the C++ class name.
ENGINE_REGISTER(Unit, "AutoUnit");

// The derived component: it inherits the registered fields and methods through Base, overrides Hit
// and adds a field that Unit lacks.
class Boss : public Unit {
public:
    static void Reflect(engine::ClassBuilder<Boss>& c) { c.Base<Unit>().Field("armor", &Boss::armor); }
    // Halves the damage in whole numbers, so a hit of 10 takes 100 to 95, where Unit would end at
    // 90.
    int Hit(int damage) override { return hp -= damage / 2; }
    float armor = 0.5f;
};
ENGINE_REGISTER(Boss, "AutoBoss");

// Gives each test its own runner and a server on top of it. Requests go straight to HandleLine, so
// no process or pipe is involved except in the Serve test.
class AutomationTest : public ::testing::Test {
protected:
    AutomationTest() : runner({IP_TEST_FIXTURES, "", app::kDefaultFrameTime, 1}), automation(runner) {}

    // The wall clock is shared by the whole process, not owned by the runner, so a test that fixed
    // it would otherwise pass its time on to the next one.
    void TearDown() override { engine::UseSystemWallClock(); }

    Value Send(const std::string& line) {
        Value reply;
        std::string error;
        // Whatever the request was, the reply has to parse as JSON; this check therefore runs for
        // refused requests as well.
        EXPECT_TRUE(engine::ParseJson(automation.HandleLine(line), reply, &error)) << error;
        return reply;
    }
    /// The reply to a request that must succeed.
    Value Ok(const std::string& line) {
        // Returns the reply even when the check fails, so the test goes on and the message shows
        // both the request and its answer.
        Value reply = Send(line);
        EXPECT_TRUE(reply.Get("ok").AsBool()) << line << " -> " << engine::ToJson(reply);
        return reply;
    }
    /// The error text of a request that must fail.
    std::string Error(const std::string& line) {
        Value reply = Send(line);
        EXPECT_FALSE(reply.Get("ok").AsBool()) << line << " -> " << engine::ToJson(reply);
        // Checks that the key is present, not its value: a request without an id still gets one,
        // set to null.
        EXPECT_TRUE(reply.Has("id")) << "every reply has an id";
        return reply.Get("error").AsString();
    }

    Unit* MakeUnit(const std::string& name) {
        Unit* u = engine::CreateObject(name)->AddComponent<Unit>();
        // Levels 1 to 3 with two, one and no values, so index mistakes show up as a different
        // number and an empty inner list is covered too.
        u->rows = {{1, {10, 11}}, {2, {20}}, {3, {}}};
        return u;
    }

    // Members are built in declaration order, and the server takes the runner in its constructor,
    // so the runner must stay first.
    app::Runner runner;
    app::Automation automation;
};

TEST_F(AutomationTest, BadRequestsGetErrorRepliesAndTheServerCarriesOn) {
    // The object exists so that requests naming "/A" get past the path lookup and fail at the
    // later argument the case is about.
    MakeUnit("A");
    struct Case {
        const char* line;
        const char* error;
    };
    // The cases run from text that is not JSON, through missing and unknown commands, to single
    // bad arguments. Each expected text is a fragment of the message. "/A" has its Transform at
    // component index 0 and its Unit at 1, which is why index 2 is out of range and index 0 has no
    // "hp".
    const Case cases[] = {
        {"garbage", "not valid JSON"},
        {"{\"cmd\": \"step\"", "not valid JSON"},
        {"[1, 2]", "a request is a JSON record"},
        {"null", "a request is a JSON record"},
        {"{\"id\": 5}", "missing \"cmd\""},
        {"{\"cmd\": 7}", "missing \"cmd\""},
        {"{\"cmd\": \"fly\"}", "unknown command \"fly\""},
        {"{\"cmd\": \"step\", \"frames\": -1}", "\"frames\": expected a whole number from 0 to 1000000, got -1"},
        {"{\"cmd\": \"step\", \"frames\": 1.5}", "\"frames\": expected a whole number, got 1.5"},
        {"{\"cmd\": \"step\", \"frames\": \"many\"}", "\"frames\": expected a whole number, got text"},
        {"{\"cmd\": \"step\", \"frames\": 1, \"seconds\": 1}", "not both"},
        {"{\"cmd\": \"step\", \"seconds\": -0.5}", "\"seconds\": expected a number from 0 to"},
        {"{\"cmd\": \"get_field\", \"field\": \"hp\"}", "missing argument \"path\""},
        {"{\"cmd\": \"get_field\", \"path\": \"A\", \"field\": \"hp\"}", "must be absolute"},
        {"{\"cmd\": \"get_field\", \"path\": \"/Nope\", \"field\": \"hp\"}", "no object at \"/Nope\""},
        {"{\"cmd\": \"get_field\", \"path\": \"/A\"}", "missing argument \"field\""},
        {"{\"cmd\": \"get_field\", \"path\": \"/A\", \"field\": \"mana\"}", "has a field \"mana\""},
        {"{\"cmd\": \"get_field\", \"path\": \"/A\", \"component\": \"Nope\", \"field\": \"hp\"}",
         "no component class named \"Nope\""},
        {"{\"cmd\": \"get_field\", \"path\": \"/A\", \"component\": \"AutoBoss\", \"field\": \"hp\"}",
         "\"/A\" has no AutoBoss"},
        {"{\"cmd\": \"get_field\", \"path\": \"/A\", \"component\": 2, \"field\": \"hp\"}",
         "\"component\": expected a whole number from 0 to 1, got 2"},
        {"{\"cmd\": \"get_field\", \"path\": \"/A\", \"component\": 0, \"field\": \"hp\"}",
         "Transform has no field \"hp\""},
        {"{\"cmd\": \"get_active\", \"handle\": 123456789}", "is not a live object"},
        {"{\"cmd\": \"set_active\", \"path\": \"/A\"}", "missing argument \"active\""},
        {"{\"cmd\": \"set_active\", \"path\": \"/A\", \"active\": \"yes\"}", "must be true or false"},
        {"{\"cmd\": \"get_enabled\", \"path\": \"/A\"}", "missing argument \"component\""},
        {"{\"cmd\": \"set_transform\", \"path\": \"/A\", \"speed\": [1, 2, 3]}", "Transform has no field \"speed\""},
        {"{\"cmd\": \"call\", \"path\": \"/A\", \"method\": \"Fly\"}", "has a method \"Fly\""},
        {"{\"cmd\": \"call\", \"path\": \"/A\", \"method\": \"Twice\", \"args\": 2}", "\"args\" must be a list"},
        {"{\"cmd\": \"find_objects\", \"type\": \"Nope\"}", "no component class named \"Nope\""},
        {"{\"cmd\": \"load_scene\", \"scene\": \"Nope\"}", "no scene named \"Nope\""},
        {"{\"cmd\": \"load_scene\", \"index\": 99}", "no scene at build index 99"},
        {"{\"cmd\": \"set_time_scale\", \"scale\": -1}", "\"scale\": expected a number from 0 to 100, got -1"},
        {"{\"cmd\": \"set_clock\", \"utc\": \"yesterday\"}", "ISO 8601"},
        {"{\"cmd\": \"advance_clock\", \"seconds\": \"1\"}", "\"seconds\": expected a number, got text"},
        {"{\"cmd\": \"store_set\", \"key\": \"k\", \"value\": 5000000000}", "\"value\": expected a whole number from -2147483648 to 2147483647, got 5000000000"},
        {"{\"cmd\": \"store_set\", \"key\": \"k\", \"value\": true}", "\"value\" must be text"},
        {"{\"cmd\": \"store_set\", \"key\": \"k\", \"value\": 1, \"type\": \"blob\"}", "\"type\" must be"},
        {"{\"cmd\": \"store_set\", \"key\": \"k\", \"value\": 1e300, \"type\": \"float\"}", "\"value\": expected a number a float can hold"},
        {"{\"cmd\": \"log_since\", \"level\": \"loud\"}", "\"level\" must be"},
        {"{\"cmd\": \"log_since\", \"mark\": -3}", "\"mark\": expected a whole number from 0"},
    };
    // All lines go to the same server one after another, so each case also shows that the refusals
    // before it did no lasting damage.
    for (const Case& c : cases) EXPECT_NE(Error(c.line).find(c.error), std::string::npos) << c.line;

    // The brackets are balanced, so nesting depth is the only thing wrong with this text. It must
    // come back as an error reply instead of exhausting the stack.
    std::string deep(100000, '[');
    EXPECT_NE(Error(deep + std::string(100000, ']')).find("nested deeper"), std::string::npos);
    EXPECT_FALSE(runner.world().store().HasKey("k")) << "refused store writes leave nothing behind";
    // Several of the refused requests were steps, so a frame count of 0 shows that they were
    // rejected before running anything.
    EXPECT_EQ(Ok(R"({"cmd": "get_time"})").Get("frame").AsInt(), 0) << "no refused request ran a frame";
}

TEST_F(AutomationTest, RepliesEchoTheIdOfAnyType) {
    // The ids include a record, so the server has to hand the value back whole and not treat it as
    // a number or a string.
    for (const char* id : {"7", "\"seven\"", "{\"run\": [1, 2]}", "null", "2.5"}) {
        Value expected;
        ASSERT_TRUE(engine::ParseJson(id, expected));
        EXPECT_EQ(Ok(std::string(R"({"cmd": "get_time", "id": )") + id + "}").Get("id"), expected) << id;
        // The same id is sent with an unknown command, because error replies must be matched to
        // their requests just like successful ones.
        EXPECT_EQ(Send(std::string(R"({"cmd": "nope", "id": )") + id + "}").Get("id"), expected) << id;
    }
    EXPECT_TRUE(Ok(R"({"cmd": "get_time"})").Get("id").IsNull()) << "no id: null";
}

TEST_F(AutomationTest, NestedRecordFieldsAndListElementsReadAndWrite) {
    Unit* u = MakeUnit("A");
    // Indices start at 0, so rows[2] is the third row, whose level is 3.
    EXPECT_EQ(Ok(R"({"cmd": "get_field", "path": "/A", "field": "rows[2].level"})").Get("value"), Value(3));
    EXPECT_EQ(Ok(R"({"cmd": "get_field", "path": "/A", "field": "rows[0].values[1]"})").Get("value"), Value(11));
    // A path may stop at a record, in which case the value is the whole record.
    EXPECT_EQ(Ok(R"({"cmd": "get_field", "path": "/A", "field": "rows[1]"})").Get("value").Get("level"), Value(2));

    // The reply to a write carries the value the field holds afterwards.
    EXPECT_EQ(Ok(R"({"cmd": "set_field", "path": "/A", "field": "rows[1].level", "value": 9})").Get("value"), Value(9));
    Ok(R"({"cmd": "set_field", "path": "/A", "field": "rows[0].values[0]", "value": 42})");
    // Writing inside an element must not resize or reset the list around it, so the size, the
    // changed rows and the untouched third row are all checked.
    ASSERT_EQ(u->rows.size(), 3u);
    EXPECT_EQ(u->rows[1].level, 9);
    EXPECT_EQ(u->rows[0].values, (std::vector<int>{42, 11})) << "the rest of the list is kept";
    EXPECT_EQ(u->rows[2].level, 3);

    // Writing the list itself replaces it instead of merging: three rows become one.
    Ok(R"({"cmd": "set_field", "path": "/A", "field": "rows", "value": [{"level": 5}]})");
    ASSERT_EQ(u->rows.size(), 1u);
    EXPECT_EQ(u->rows[0].level, 5);

    struct Case {
        const char* field;
        const char* error;
    };
    // Follows the replacement above, so the list has a single row and rows[1] is already past its
    // end. The remaining paths fail on a wrong kind of value, an unknown member or bad syntax.
    const Case bad[] = {
        {"rows[1].level", "has 1 elements, no [1]"}, {"rows.level", "\"rows\" is not a record"},
        {"hp[0]", "\"hp\" is not a list"},           {"rows[0].speed", "has no member \"speed\""},
        {"rows[", "expected [index]"},              {"rows[x]", "expected [index]"},
        {"rows[-1]", "expected [index]"},           {"rows[]", "expected [index]"},
        {"", "a name is missing"},                  {"rows[0].", "a name is missing"},
        {"rows]", "malformed field path"},
    };
    for (const Case& c : bad) {
        // Only reads are tried here; the raw string ends inside the quotes of "field", and the
        // appended text closes them and the record.
        std::string get = std::string(R"({"cmd": "get_field", "path": "/A", "field": ")") + c.field + "\"}";
        EXPECT_NE(Error(get).find(c.error), std::string::npos) << c.field;
    }
}

TEST_F(AutomationTest, RefusedWritesLeaveTheFieldAsItWas) {
    Unit* u = MakeUnit("A");
    engine::LogCapture capture;
    // A list is rebuilt before its elements are read; a refused element must not leave it half replaced.
    EXPECT_NE(Error(R"({"cmd": "set_field", "path": "/A", "field": "rows[1].level", "value": "high"})")
                  .find("expected a whole number"),
              std::string::npos);
    // The first element is valid and the second is not. If elements were applied as they were
    // read, the list would end up with a row of level 8.
    Error(R"({"cmd": "set_field", "path": "/A", "field": "rows", "value": [{"level": 8}, {"level": "x"}]})");
    ASSERT_EQ(u->rows.size(), 3u);
    // The values are compared as well as the levels, because a rebuilt row could have the right
    // level and an emptied list.
    EXPECT_EQ(u->rows[0].values, (std::vector<int>{10, 11}));
    EXPECT_EQ(u->rows[1].level, 2);
    EXPECT_EQ(u->rows[1].values, (std::vector<int>{20}));

    // A list offered to a number field is refused by kind, and the old number stays.
    Error(R"({"cmd": "set_field", "path": "/A", "field": "hp", "value": [1]})");
    EXPECT_EQ(u->hp, 100);

    // A transform write is all or nothing.
    engine::Transform& t = u->transform();
    // A position other than zero, so that a transform reset to its defaults would be noticed too.
    t.SetLocalPosition({1, 2, 3});
    // The position is valid by itself and comes first; only the second part of the scale is wrong.
    // Writing field by field would already have moved the object to 7, 7, 7.
    Error(R"({"cmd": "set_transform", "path": "/A", "position": [7, 7, 7], "localScale": [1, "big", 1]})");
    EXPECT_EQ(t.localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(t.localScale(), engine::Vec3::One());
}

TEST_F(AutomationTest, NumbersTheirTargetCannotHoldAreRefusedAndChangeNothing) {
    Unit* u = MakeUnit("A");
    // Boss is needed for its float field, since Unit has only whole numbers and references.
    Boss* b = engine::CreateObject("B")->AddComponent<Boss>();
    engine::Transform& t = u->transform();
    // Set before the refused writes, so the comparison below is against a known position.
    t.SetLocalPosition({1, 2, 3});
    engine::LogCapture capture;
    struct Case {
        const char* line;
        const char* error;
    };
    // The values sit just past a limit or far beyond it. 2147483648 is one more than a 32-bit int
    // holds, and 1e39 exceeds the largest float, about 3.4e38. By contrast -3e38 would fit a
    // float, so it is the transform's own range of a million either way that refuses it.
    const Case cases[] = {
        {R"({"cmd": "set_field", "path": "/A", "field": "hp", "value": 2147483648})",
         "field \"hp\": expected a whole number from -2147483648 to 2147483647, got 2147483648"},
        {R"({"cmd": "set_field", "path": "/A", "field": "hp", "value": 1e10})", "got 10000000000"},
        {R"({"cmd": "set_field", "path": "/A", "field": "rows[0].values[1]", "value": -1e308})", "got -1e+308"},
        {R"({"cmd": "set_field", "path": "/B", "field": "armor", "value": 1e39})",
         "field \"armor\": expected a number a float can hold"},
        {R"({"cmd": "set_transform", "path": "/A", "position": [1e39, 0, 0]})",
         "field \"position\": expected a value from -1000000 to 1000000, got 1e+39"},
        {R"({"cmd": "set_transform", "path": "/A", "localScale": [2, 2, 2], "localPosition": [0, -3e38, 0]})",
         "got -3e+38"},
        {R"({"cmd": "call", "path": "/A", "method": "Hit", "args": [3e9]})", "expected a whole number from -2147483648 to 2147483647, got 3000000000"},
        {R"({"cmd": "set_time_scale", "scale": 1e308})", "\"scale\": expected a number from 0 to 100, got 1e+308"},
        {R"({"cmd": "set_time_scale", "scale": 101})", "\"scale\": expected a number from 0 to 100"},
        {R"({"cmd": "step", "frames": 9223372036854775807})", "\"frames\": expected a whole number from 0 to 1000000"},
        {R"({"cmd": "step", "frames": 1e300})", "\"frames\": expected a whole number from 0 to 1000000"},
        {R"({"cmd": "step", "seconds": 1e308})", "\"seconds\": expected a number from 0 to"},
        {R"({"cmd": "advance_clock", "seconds": 1e300})", "\"seconds\": expected a number from"},
        {R"({"cmd": "store_set", "key": "k", "value": 1e39, "type": "float"})", "a float can hold"},
        {R"({"cmd": "store_set", "key": "k", "value": 2.5, "type": "int"})", "expected a whole number, got 2.5"},
        {R"({"cmd": "log_since", "mark": 1e300})", "\"mark\": expected a whole number from 0"},
        {R"({"cmd": "get_active", "handle": 1e300})", "\"handle\": expected a whole number from 0"},
        {R"({"cmd": "load_scene", "index": 4294967296})", "\"index\": expected a whole number from 0 to 2147483647"},
    };
    const engine::DateTime clock = engine::UtcNow();
    // Fixing the clock at the current time keeps it still, so the tick comparison below can be
    // exact; a running clock would differ even with nothing advanced.
    engine::SetWallClock(clock);
    for (const Case& c : cases) EXPECT_NE(Error(c.line).find(c.error), std::string::npos) << c.line;
    // From here each kind of target named in the cases is read directly through the engine, not
    // through the server whose replies are under test.
    EXPECT_EQ(u->hp, 100);
    EXPECT_EQ(u->rows[0].values, (std::vector<int>{10, 11}));
    EXPECT_EQ(b->armor, 0.5f);
    EXPECT_EQ(t.localPosition(), engine::Vec3(1, 2, 3));
    // The request with the bad localPosition also carried a valid localScale of 2, which must not
    // have been applied.
    EXPECT_EQ(t.localScale(), engine::Vec3::One());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(engine::UtcNow().ticks, clock.ticks);
    EXPECT_FALSE(runner.world().store().HasKey("k"));
    // None of the oversized step requests was cut down to the maximum and run.
    EXPECT_EQ(runner.world().time().frameCount, 0);
}

TEST_F(AutomationTest, ReferencesReadAsPathsAndWriteFromPathsOrHandles) {
    Unit* u = MakeUnit("A");
    engine::SceneObject* b = engine::CreateObject("B");
    // A child of "/A", so that the same name can be found relative to that object and is reported
    // with its full path.
    engine::SceneObject* child = engine::CreateObject("Child", &u->object());
    // An unset reference reads as null, not as an empty path.
    EXPECT_TRUE(Ok(R"({"cmd": "get_field", "path": "/A", "field": "peer"})").Get("value").IsNull());

    EXPECT_EQ(Ok(R"({"cmd": "set_field", "path": "/A", "field": "peer", "value": "/B"})").Get("value"), Value("/B"));
    EXPECT_EQ(u->peer.get(), b);
    EXPECT_EQ(Ok(R"({"cmd": "set_field", "path": "/A", "field": "peer", "value": "Child"})").Get("value"),
              Value("/A/Child"))
        << "relative paths start at the field's own object";
    EXPECT_EQ(u->peer.get(), child);

    Value found = Ok(R"({"cmd": "get_object", "path": "/B"})");
    // A handle is given as a record with one member, which keeps it distinct from a path, which is
    // text. The two closing braces end that record and the request.
    std::string byHandle = R"({"cmd": "set_field", "path": "/A", "field": "peer", "value": {"handle": )" +
                           std::to_string(found.Get("handle").AsInt()) + "}}";
    // The reference was pointing at the child, so reading "/B" shows that the handle really
    // changed it, and that replies give a path whichever form was written.
    EXPECT_EQ(Ok(byHandle).Get("value"), Value("/B"));

    engine::LogCapture capture;
    Error(R"({"cmd": "set_field", "path": "/A", "field": "peer", "value": "/Nowhere"})");
    EXPECT_EQ(u->peer.get(), b) << "a dangling path is refused";
    // Null is accepted as a value and clears the reference, unlike a path that leads nowhere.
    Ok(R"({"cmd": "set_field", "path": "/A", "field": "peer", "value": null})");
    EXPECT_EQ(u->peer.get(), nullptr);

    // Built while B is alive and kept as text, so the very same request can be sent again after
    // the object is destroyed.
    std::string get = R"({"cmd": "get_active", "handle": )" + std::to_string(found.Get("handle").AsInt()) + "}";
    EXPECT_TRUE(Ok(get).Get("activeSelf").AsBool()) << "objects are addressed by handle too";
    engine::Destroy(b);
    // A frame runs after Destroy, so the object is gone by the time the handle is tried again.
    Ok(R"({"cmd": "step"})");
    EXPECT_NE(Error(get).find("not a live object"), std::string::npos);
}

TEST_F(AutomationTest, ComponentsArePickedByBaseTypeIndexOrField) {
    // Component order matters in this test: the Transform is at index 0, the Unit at 1 and the
    // Boss at 2.
    engine::SceneObject* o = engine::CreateObject("Pair");
    Unit* unit = o->AddComponent<Unit>();
    Boss* boss = o->AddComponent<Boss>();
    // Different numbers make the reply show which of the two components answered.
    unit->hp = 1;
    boss->hp = 2;
    // The selector is spliced in after the field, so it has to begin with a comma, or be empty for
    // no component.
    auto hp = [&](const std::string& selector) {
        return Ok(R"({"cmd": "get_field", "path": "/Pair", "field": "hp")" + selector + "}").Get("value").AsInt();
    };
    EXPECT_EQ(hp(""), 1) << "no component named: the first with the field";
    // A Boss counts as an AutoUnit as well; the Unit answers because it was added first.
    EXPECT_EQ(hp(R"(, "component": "AutoUnit")"), 1) << "the first component that is an AutoUnit";
    EXPECT_EQ(hp(R"(, "component": "AutoBoss")"), 2);
    EXPECT_EQ(hp(R"(, "component": 2)"), 2);
    // With no component named, the search goes past the Unit, which has no such field, and reaches
    // the Boss.
    EXPECT_EQ(Ok(R"({"cmd": "get_field", "path": "/Pair", "field": "armor"})").Get("value"), Value(0.5f))
        << "a field only the derived class has";

    // Only the named component may change, so the other one on the same object is checked beside
    // it.
    Ok(R"({"cmd": "set_enabled", "path": "/Pair", "component": "AutoBoss", "enabled": false})");
    EXPECT_FALSE(boss->enabled());
    EXPECT_TRUE(unit->enabled());
    Value state = Ok(R"({"cmd": "get_enabled", "path": "/Pair", "component": 2})");
    // The object itself is still active, so both answers are false because of the component's own
    // flag.
    EXPECT_FALSE(state.Get("enabled").AsBool());
    EXPECT_FALSE(state.Get("activeAndEnabled").AsBool());
}

TEST_F(AutomationTest, CallsRegisteredMethodsWithValuesAndReturnsTheirResults) {
    engine::SceneObject* o = engine::CreateObject("Pair");
    Unit* unit = o->AddComponent<Unit>();
    Boss* boss = o->AddComponent<Boss>();
    engine::CreateObject("Leader");
    // The first component with the method is the Unit; Twice is const and changes nothing, so its
    // health is still 100 for the next call.
    EXPECT_EQ(Ok(R"({"cmd": "call", "path": "/Pair", "method": "Twice", "args": [21]})").Get("result"), Value(42));
    // 100 - 10 = 90: the Unit's own version runs when no component is named.
    EXPECT_EQ(Ok(R"({"cmd": "call", "path": "/Pair", "method": "Hit", "args": [10]})").Get("result"), Value(90));
    // The method was registered on the base class, yet the Boss loses only 10 / 2 = 5.
    EXPECT_EQ(Ok(R"({"cmd": "call", "path": "/Pair", "component": "AutoBoss", "method": "Hit", "args": [10]})")
                  .Get("result"),
              Value(95))
        << "the override runs";
    EXPECT_EQ(Ok(R"({"cmd": "call", "path": "/Pair", "method": "Follow", "args": ["/Leader"]})").Get("result"),
              Value("Leader"))
        << "a path argument becomes a reference";
    // The returned name alone would not show that the right object was passed, so the stored
    // reference is compared with the object itself.
    EXPECT_EQ(unit->peer.get(), engine::FindObject("Leader"));
    EXPECT_EQ(Ok(R"({"cmd": "call", "path": "/Pair", "method": "Follow", "args": [null]})").Get("result"),
              Value("nobody"));
    unit->hp = 5;
    // Heal returns nothing, so the result is null; the health below is the sign that it ran.
    EXPECT_TRUE(Ok(R"({"cmd": "call", "path": "/Pair", "method": "Heal"})").Get("result").IsNull());
    EXPECT_EQ(unit->hp, 100);

    engine::LogCapture capture;
    // Too few arguments, too many, text for a number, and a fraction for a whole number. A
    // fraction is refused rather than rounded.
    for (const char* bad : {R"([])", R"([1, 2])", R"(["ten"])", R"([1.5])"}) {
        std::string line = std::string(R"({"cmd": "call", "path": "/Pair", "method": "Hit", "args": )") + bad + "}";
        EXPECT_NE(Error(line).find("argument(s) of the right types"), std::string::npos) << bad;
    }
    // The Unit stands at 100 because Heal restored it, and the Boss at 95 from its one accepted
    // hit, so any refused call that ran would show in one of them.
    EXPECT_EQ(unit->hp, 100) << "refused calls do not run";
    EXPECT_EQ(boss->hp, 95);
}

TEST_F(AutomationTest, FindsObjectsByBaseTypeInCreationOrderInactiveIncluded) {
    MakeUnit("First");
    engine::SceneObject* boss = engine::CreateObject("Second");
    boss->AddComponent<Boss>();
    // The inactive object is also the one of the derived class, so it tests both the search by
    // base type and the inclusion of inactive objects.
    boss->SetActive(false);
    engine::SceneObject* gone = engine::CreateObject("Gone");
    gone->AddComponent<Unit>();
    MakeUnit("Third");
    // Destroyed after "Third" was created, so the list has to close up around it without losing
    // its order.
    engine::Destroy(gone);
    Ok(R"({"cmd": "step"})");

    // The extra text joins the request after the type and needs its own leading comma.
    auto paths = [&](const std::string& extra) {
        std::vector<std::string> out;
        Value reply = Ok(R"({"cmd": "find_objects", "type": "AutoUnit")" + extra + "}");
        for (const Value& e : reply.Get("objects").Items()) out.push_back(e.Get("path").AsString());
        return out;
    };
    EXPECT_EQ(paths(""), (std::vector<std::string>{"/First", "/Second", "/Third"}));
    // The default includes inactive objects; leaving them out has to be asked for.
    EXPECT_EQ(paths(R"(, "includeInactive": false)"), (std::vector<std::string>{"/First", "/Third"}));

    Value second = Ok(R"({"cmd": "find_objects", "type": "AutoBoss"})").Get("objects")[0];
    EXPECT_EQ(second.Get("type"), Value("AutoBoss"));
    // Index 1, because the Transform takes 0.
    EXPECT_EQ(second.Get("component"), Value(1));
    EXPECT_FALSE(second.Get("active").AsBool());
    // Handle and component index are copied straight from the entry, the way a client would go
    // from a search result to a field.
    std::string byHandle = R"({"cmd": "get_field", "handle": )" + std::to_string(second.Get("handle").AsInt()) +
                           R"(, "component": )" + std::to_string(second.Get("component").AsInt()) +
                           R"(, "field": "armor"})";
    EXPECT_EQ(Ok(byHandle).Get("value"), Value(0.5f)) << "an entry addresses its component";
}

TEST_F(AutomationTest, StepsWholeFramesAndHonoursPauseAndTimeScale) {
    Ok(R"({"cmd": "load_scene", "scene": "Fixture_Automation"})");
    auto* probe = engine::FindObject("Probe")->GetComponent<app::AutomationProbe>();
    ASSERT_NE(probe, nullptr);

    struct Case {
        const char* request;
        int64_t frames;
    };
    // A frame lasts 1/30 s and seconds are rounded up to whole frames. 0.1 s is exactly 3 frames
    // and must not become 4 through rounding error, while 0.034 s is slightly more than one frame
    // and takes 2.
    const Case cases[] = {
        {R"({"cmd": "step"})", 1},
        {R"({"cmd": "step", "frames": 0})", 0},
        {R"({"cmd": "step", "frames": 4})", 4},
        {R"({"cmd": "step", "seconds": 0.1})", 3},
        {R"({"cmd": "step", "seconds": 1})", 30},
        {R"({"cmd": "step", "seconds": 0.034})", 2},
        {R"({"cmd": "step", "seconds": 0})", 0},
    };
    // The reply gives the running frame number, so the expected counts are added up; after all the
    // cases it is 40.
    int64_t frame = 0;
    for (const Case& c : cases) {
        Value reply = Ok(c.request);
        frame += c.frames;
        EXPECT_EQ(reply.Get("stepped").AsInt(), c.frames) << c.request;
        EXPECT_EQ(reply.Get("frame").AsInt(), frame) << c.request;
    }
    // The probe counts its own updates, which shows that the frames really ran and were not just
    // reported.
    EXPECT_EQ(probe->updates, frame);
    // 40 frames of 1/30 s are about 1.333 s; the tolerance allows for the summing of fractions.
    EXPECT_NEAR(runner.world().time().unscaledTime, frame / 30.0, 1e-4);

    Value paused = Ok(R"({"cmd": "pause"})");
    EXPECT_TRUE(paused.Get("paused").AsBool());
    // A step while paused is accepted, not refused: it succeeds and reports 0 frames.
    Value stepped = Ok(R"({"cmd": "step", "frames": 5})");
    EXPECT_EQ(stepped.Get("stepped").AsInt(), 0);
    EXPECT_EQ(stepped.Get("frame").AsInt(), frame) << "no frame runs while paused";
    EXPECT_EQ(probe->updates, frame);
    EXPECT_FALSE(Ok(R"({"cmd": "resume"})").Get("paused").AsBool());

    // Taken before the scale changes, since physics steps have already run in the frames above.
    int fixed = probe->fixedSteps;
    EXPECT_EQ(Ok(R"({"cmd": "set_time_scale", "scale": 0})").Get("timeScale"), Value(0.0f));
    Ok(R"({"cmd": "step", "frames": 6})");
    EXPECT_EQ(probe->fixedSteps, fixed) << "no physics steps at time scale 0";
    // Unlike a pause, a time scale of 0 still runs frames and updates; only the physics steps
    // stop.
    EXPECT_EQ(probe->updates, frame + 6);
    Ok(R"({"cmd": "set_time_scale", "scale": 2})");
    // Three frames of 1/30 s, doubled, make 0.2 s of game time. The 1.333 s played before equal
    // 66.67 physics steps, and this brings them to 76.67, so the leftover fraction does not change
    // the count of ten.
    Ok(R"({"cmd": "step", "seconds": 0.1})");
    EXPECT_EQ(probe->fixedSteps, fixed + 10) << "0.1 s at double speed is ten 0.02 s steps";
    EXPECT_NEAR(Ok(R"({"cmd": "get_time"})").Get("timeScale").AsDouble(), 2, 1e-6);
}

TEST_F(AutomationTest, LoadsScenesAtOnceAndRefusesBrokenOnes) {
    Value loaded = Ok(R"({"cmd": "load_scene", "scene": "Fixture_Automation"})");
    EXPECT_EQ(loaded.Get("scene"), Value("Fixture_Automation"));
    // The index is the scene's place in the build order, and the objects are counted as built from
    // the scene file.
    EXPECT_EQ(loaded.Get("index"), Value(4));
    EXPECT_EQ(loaded.Get("objects"), Value(4));
    EXPECT_NE(engine::FindObject("Probe"), nullptr) << "built when the reply comes, before any frame";
    EXPECT_EQ(runner.world().time().frameCount, 0);

    engine::LogCapture capture;
    EXPECT_NE(Error(R"({"cmd": "load_scene", "scene": "Fixture_BadJson"})").find("not valid JSON"), std::string::npos);
    // Asked after the failed load, to show that the file was rejected before the running scene was
    // given up.
    Value scene = Ok(R"({"cmd": "get_scene"})");
    EXPECT_EQ(scene.Get("scene"), Value("Fixture_Automation")) << "a refused scene leaves the current one";
    EXPECT_EQ(scene.Get("buildOrder")[0], Value("Fixture_Main")) << "the build order, index 0 first";
    // The log names the file, so the cause can be found there as well as in the reply.
    EXPECT_TRUE(capture.Has(engine::LogLevel::Error, "Fixture_BadJson.json: not valid JSON"));

    EXPECT_EQ(Ok(R"({"cmd": "load_scene"})").Get("scene"), Value("Fixture_Main")) << "no name: build index 0";
    // The index counts from 0, so 1 is the second scene of the build order.
    EXPECT_EQ(Ok(R"({"cmd": "load_scene", "index": 1})").Get("scene"), Value("Fixture_Second"));
}

TEST_F(AutomationTest, StoreKeepsEachKeysType) {
    struct Case {
        const char* value;
        const char* type;
        Value expected;
    };
    // Without a "type" the way the number is written decides: 0 and 1 are stored as int, 0.0 and
    // 1.0 as float. A given type overrides that, so a plain 3 can be stored as a float. Empty text
    // is a value like any other.
    const Case cases[] = {
        {R"(3)", nullptr, Value(3)},
        {R"(0)", nullptr, Value(0)},
        {R"(1)", nullptr, Value(1)},
        {R"(2.5)", nullptr, Value(2.5f)},
        {R"(0.0)", nullptr, Value(0.0f)},
        {R"(1.0)", nullptr, Value(1.0f)},
        {R"(3)", "float", Value(3.0f)},
        {R"("")", nullptr, Value("")},
        {R"("hello")", "string", Value("hello")},
    };
    // Matched to the cases by position, so a new case needs its entry here at the same place.
    const char* types[] = {"int", "int", "int", "float", "float", "float", "float", "string", "string"};
    // Every case writes the same key, so each write also has to replace the type left by the one
    // before, for example int by float.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A null type leaves the argument out completely, which is different from sending an empty
        // one.
        std::string set = std::string(R"({"cmd": "store_set", "key": "k", "value": )") + c.value +
                          (c.type ? std::string(R"(, "type": ")") + c.type + "\"" : "") + "}";
        Ok(set);
        Value got = Ok(R"({"cmd": "store_get", "key": "k"})");
        EXPECT_EQ(got.Get("type"), Value(types[i])) << set;
        EXPECT_EQ(got.Get("value"), c.expected) << set;
    }
    // Read through the store itself: the last case's text is what game code would get.
    EXPECT_EQ(runner.world().store().GetString("k"), "hello");
    Ok(R"({"cmd": "store_set", "key": "a", "value": 1})");
    // "a" was written after "k" but is listed before it.
    EXPECT_EQ(Ok(R"({"cmd": "store_keys"})").Get("keys"), Value(Value::Array{"a", "k"}));
    EXPECT_TRUE(Ok(R"({"cmd": "store_delete", "key": "k"})").Get("deleted").AsBool());
    // Deleting a key that is not there succeeds and says false, so a client can tell the two
    // outcomes apart without handling an error.
    EXPECT_FALSE(Ok(R"({"cmd": "store_delete", "key": "k"})").Get("deleted").AsBool());
    // Reading a missing key is no error either: the reply has "exists" false and a null value.
    Value gone = Ok(R"({"cmd": "store_get", "key": "k"})");
    EXPECT_FALSE(gone.Get("exists").AsBool());
    EXPECT_TRUE(gone.Get("value").IsNull());
    EXPECT_FALSE(runner.world().store().HasKey("k"));
}

TEST_F(AutomationTest, AStoreThatCannotSaveKeepsItsChangesSaysWhyAndQuitReportsIt) {
    const auto dir = std::filesystem::temp_directory_path() / "ip-automation-disk-full";
    // Clears what an interrupted earlier run may have left, so the count of 40 at the end comes
    // from this run alone.
    std::filesystem::remove_all(dir);
    // Set up before the store is opened, with no error chosen yet, so that opening works and only
    // later writes fail.
    test::FaultVfs vfs;
    engine::KeyValueStore& store = runner.world().store();
    ASSERT_TRUE(store.Open((dir / "store.db").string()));
    engine::LogCapture quiet;
    Value status = Ok(R"({"cmd": "store_status"})");
    // The healthy state is checked first, so the change after the fault can be put down to the
    // fault.
    EXPECT_EQ(status.Get("saving"), Value(true));
    EXPECT_TRUE(status.Get("notice").IsNull());

    vfs.writeError = SQLITE_FULL;
    // Each write gets a different key and is followed by a frame. Both requests must succeed
    // although nothing reaches the disk, because the changes stay in memory.
    for (int i = 0; i < 40; ++i) {
        Ok(R"({"cmd": "store_set", "key": "k)" + std::to_string(i) + R"(", "value": )" + std::to_string(i) + "}");
        Ok(R"({"cmd": "step"})");
    }
    status = Ok(R"({"cmd": "store_status"})");
    EXPECT_EQ(status.Get("saving"), Value(false));
    EXPECT_EQ(status.Get("failure"), Value("disk full"));
    EXPECT_EQ(status.Get("notice"), Value("Cannot save: disk full"));
    // One pending change for each of the 40 keys: failed attempts neither drop changes nor count
    // them twice.
    EXPECT_EQ(status.Get("pending"), Value(40));
    EXPECT_EQ(Ok(R"({"cmd": "store_get", "key": "k39"})").Get("value"), Value(39)) << "readers see every write";

    // The session ends, and the reply says what is lost.
    EXPECT_NE(Error(R"({"cmd": "quit"})").find("cannot save (disk full): 40 changes are not saved and will be lost"),
              std::string::npos);
    EXPECT_TRUE(automation.quitRequested());

    // Space again before the end: nothing was lost after all.
    vfs.writeError = SQLITE_OK;
    EXPECT_TRUE(store.Save());
    // Closing and opening again makes the count below come from the file and not from what was
    // still in memory.
    store.Close();
    ASSERT_TRUE(store.Open((dir / "store.db").string()));
    EXPECT_EQ(store.Keys().size(), 40u);
    // Closed here because the store belongs to the fixture and outlives this test's local vfs, and
    // because the directory is removed next.
    store.Close();
    std::filesystem::remove_all(dir);
}

TEST_F(AutomationTest, ReadsLogLinesSinceAMark) {
    engine::LogCapture capture;
    // Logged before the mark is taken, so it must be missing from each list below.
    engine::log::Info("before the mark");
    int64_t mark = Ok(R"({"cmd": "log_mark"})").Get("mark").AsInt();
    engine::log::Info("plain");
    engine::log::Warning("careful");
    engine::log::Error("broken");
    // The level argument is optional text to splice in after the mark, with its own leading comma.
    auto texts = [&](const std::string& level) {
        std::vector<std::string> out;
        Value reply = Ok(R"({"cmd": "log_since", "mark": )" + std::to_string(mark) + level + "}");
        for (const Value& l : reply.Get("lines").Items())
            out.push_back(l.Get("level").AsString() + ":" + l.Get("text").AsString());
        // The new mark counts all three lines even when the filter returns fewer, so a client that
        // goes on from it does not meet the skipped lines again.
        EXPECT_EQ(reply.Get("mark").AsInt(), mark + 3);
        return out;
    };
    EXPECT_EQ(texts(""), (std::vector<std::string>{"info:plain", "warning:careful", "error:broken"}));
    // The level is a minimum: "warning" also returns errors.
    EXPECT_EQ(texts(R"(, "level": "warning")"), (std::vector<std::string>{"warning:careful", "error:broken"}));
    EXPECT_EQ(texts(R"(, "level": "error")"), (std::vector<std::string>{"error:broken"}));
}

TEST_F(AutomationTest, SetsAndAdvancesTheWallClock) {
    Value set = Ok(R"({"cmd": "set_clock", "utc": "2026-01-02T03:04:05Z"})");
    // The reply has seven decimals, which is the resolution of the clock's ticks, 100 ns each.
    EXPECT_EQ(set.Get("utc"), Value("2026-01-02T03:04:05.0000000Z"));
    EXPECT_TRUE(set.Get("fixed").AsBool());
    // 30 frames are one second of game time, enough to show in the wall clock if frames moved it.
    Ok(R"({"cmd": "step", "frames": 30})");
    EXPECT_EQ(Ok(R"({"cmd": "get_clock"})").Get("utc"), Value("2026-01-02T03:04:05.0000000Z"))
        << "frames do not move a fixed wall clock";
    // 3600.5 s are one hour and half a second, so 03:04:05 becomes 04:04:05.5; the fraction must
    // not be dropped.
    EXPECT_EQ(Ok(R"({"cmd": "advance_clock", "seconds": 3600.5})").Get("utc"), Value("2026-01-02T04:04:05.5000000Z"));
    // The engine's own clock is read too, since that is the time game code sees.
    EXPECT_EQ(engine::UtcNow().Hour(), 4);
    EXPECT_FALSE(Ok(R"({"cmd": "set_clock", "system": true})").Get("fixed").AsBool());
    // The reply already said so; this asks the engine directly, as the return to system time must
    // not exist in the reply alone.
    EXPECT_FALSE(engine::IsWallClockFixed());
}

TEST_F(AutomationTest, ServeAnswersInOrderSkipsBlankLinesAndStopsAtQuit) {
    // An empty line and one of spaces with a carriage return get no reply, while "bad" gets an
    // error. The step after quit is there to show that it is never read as a request.
    std::istringstream in(
        "{\"cmd\": \"get_time\", \"id\": 1}\n\n   \r\nbad\n"
        "{\"cmd\": \"quit\", \"id\": 2}\n{\"cmd\": \"step\", \"id\": 3}\n");
    char* text = nullptr;
    size_t size = 0;
    // Serve writes to a C stream, so an in-memory one stands in for the output. Its buffer is
    // allocated by the library and has to be released with free.
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    automation.Serve(in, out);
    // Pointer and size are dependable only after a flush or a close, so the stream is closed
    // before the text is copied.
    std::fclose(out);
    std::string written(text, size);
    std::free(text);
    std::vector<Value> replies;
    std::istringstream lines(written);
    // Each reply takes exactly one line; a line break inside a reply would make the parse below
    // fail.
    for (std::string line; std::getline(lines, line);) {
        Value v;
        ASSERT_TRUE(engine::ParseJson(line, v)) << line;
        replies.push_back(v);
    }
    // Three replies for get_time, the bad line and quit. This check ends the test on failure,
    // because the lines below index the list.
    ASSERT_EQ(replies.size(), 3u) << written;
    EXPECT_EQ(replies[0].Get("id"), Value(1));
    EXPECT_FALSE(replies[1].Get("ok").AsBool());
    EXPECT_EQ(replies[2].Get("id"), Value(2));
    EXPECT_TRUE(automation.quitRequested());
    EXPECT_EQ(runner.world().time().frameCount, 0) << "nothing after quit runs";
}

TEST_F(AutomationTest, ExtraCommandsJoinTheTable) {
    // The handler returns only its own members; the server adds the id and the final "ok" to them.
    automation.Register("echo", [](const app::Request& req) {
        Value out;
        out.Set("said", req.String("text"));
        out.Set("ok", false);  // the server owns "ok" and "id"
        return out;
    });
    // Ok demands a true "ok", so this also shows that the false set by the handler was
    // overwritten.
    Value reply = Ok(R"({"cmd": "echo", "text": "hi", "id": 4})");
    EXPECT_EQ(reply.Get("said"), Value("hi"));
    EXPECT_EQ(reply.Get("id"), Value(4));
    // The list has to hold both the added command and a core one, so registering must extend the
    // table and not replace it.
    Value names = Ok(R"({"cmd": "commands"})").Get("commands");
    EXPECT_NE(std::find(names.Items().begin(), names.Items().end(), Value("echo")), names.Items().end());
    EXPECT_NE(std::find(names.Items().begin(), names.Items().end(), Value("set_field")), names.Items().end());
}

}  // namespace
