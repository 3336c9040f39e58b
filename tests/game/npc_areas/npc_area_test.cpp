// NPC areas on real scenes: a group spawns one NPC per free point in shuffled order, respawns whole after its
// last death, comes out as ships at sea that keep their hulls apart, and shrinks when points run out; the blue
// and green triggers.
#include <algorithm>
#include <cmath>
#include <set>

#include "game/npc_areas/areas_support.h"
#include "src/npc/npc_canvas.h"
#include "game/scenarios/session.h"

using areastest::AreaTest;
using areastest::Data;

namespace {

// A clear stretch of the first island's ground, west of the main street.
const engine::Vec3 kClearGround{-6, 0, -12};
// Offsets from the area's centre. The groups of 2 and 3 used below add up to exactly these five
// points, so a full group leaves none free, and the cases with fewer points take the front of this
// list.
const std::vector<engine::Vec3> kFivePoints = {{-2, 0, -2}, {2, 0, -2}, {0, 0, 0}, {-2, 0, 2}, {2, 0, 2}};

class NpcAreaOnIsland : public AreaTest {
protected:
    // Open also runs the scene for half a second, and the tests that look up the scene's own areas
    // rely on that: they read the members without stepping first.
    void SetUp() override { Open("HcGame_LVL1"); }
};

// Copies the pointers because Init reorders spawnPoints in place; a reference to the list could
// not show that a respawn changed the order.
std::vector<engine::Transform*> Order(const NpcArea& area) {
    std::vector<engine::Transform*> out;
    for (const auto& p : area.spawnPoints) out.push_back(p.get());
    return out;
}

}  // namespace

TEST_F(NpcAreaOnIsland, CountsOfTwoAndThreeFillFiveFreePointsOnePerPointInShuffledOrder) {
    NpcArea* area = BuildArea(kClearGround, kFivePoints, {Data(1, 2), Data(2, 3)});
    area->Init();
    std::vector<NPC*> members = Members(*area);
    ASSERT_EQ(members.size(), 5u);
    for (size_t i = 0; i < members.size(); ++i) {
        // All five points start free, so member i must stand under entry i of the list as it is
        // after the shuffle.
        EXPECT_EQ(PointOf(*members[i]), area->spawnPoints[i].get()) << "member " << i << " takes the i-th point";
        EXPECT_EQ(area->spawnPoints[i]->object().children().size(), 1u);
        EXPECT_EQ(members[i]->activeNPCMesh.charId, i < 2 ? "npcLevel1" : "npcLevel2") << "spawn data in order";
        EXPECT_TRUE(members[i]->npcArea == area);
        const std::string& name = members[i]->object().parent()->name();
        // Searching backwards from position 0 matches only a prefix. It is an ASSERT because
        // substr(4) throws on a shorter name and stoi throws when no number follows; "NPC 37"
        // gives 37.
        ASSERT_EQ(name.rfind("NPC ", 0), 0u) << name;
        int number = std::stoi(name.substr(4));
        EXPECT_TRUE(number >= 0 && number < 10000) << name;
    }
    for (NPC* npc : members) EXPECT_TRUE(npc->isMoving) << "every member strolls from the start";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(NpcAreaOnIsland, FourDeathsRespawnNothingTheLastStartsTheWholeGroupAfterRespawnTimeOnPointsFreedBy2s) {
    NpcArea* area = BuildArea(kClearGround, kFivePoints, {Data(1, 2), Data(2, 3)});
    area->respawnTime = 10;
    area->Init();
    std::vector<engine::Transform*> firstOrder = Order(*area);
    std::vector<NPC*> members = Members(*area);
    // The count belongs to the manager and not to this area, so the test compares against its
    // value before the kills.
    int killed = Manager().killedNPCCount;

    for (int i = 0; i < 4; ++i) Kill(*members[i]);
    // Kill only sets the health, so a few frames must pass before the deaths are noticed. These 3
    // frames also count toward the 2 s the bodies stay: with the 54 frames below they make 1.9 s,
    // and 6 more make 2.1 s.
    Run(0.1);
    EXPECT_EQ(area->activeNpcs.size(), 1u);
    EXPECT_FALSE(area->IsInvoking("Init")) << "partial losses are never refilled";
    EXPECT_EQ(Manager().killedNPCCount, killed + 4) << "counted at the death, not at the removal";
    Run(1.8);
    EXPECT_EQ(std::ranges::count_if(area->spawnPoints, [](auto& p) { return p->object().children().empty(); }), 0)
        << "bodies stay 2 s";
    Run(0.2);
    // Four and not five: the last member is alive and still occupies its point.
    EXPECT_EQ(std::ranges::count_if(area->spawnPoints, [](auto& p) { return p->object().children().empty(); }), 4);

    Kill(*members[4]);
    Run(0.1);
    EXPECT_TRUE(area->activeNpcs.empty());
    EXPECT_TRUE(area->IsInvoking("Init"));
    // With the 0.1 s already run this reaches 9.8 s after the kill, just short of respawnTime; the
    // next 0.3 s passes 10 s. The last body is gone after 2 s, so all five points are free by
    // then.
    Run(9.7);
    EXPECT_TRUE(area->activeNpcs.empty()) << "not before respawnTime";
    Run(0.3);
    ASSERT_EQ(area->activeNpcs.size(), 5u) << "the whole group at once";
    for (NPC* npc : Members(*area)) EXPECT_TRUE(npc->canBeInteractedWith && npc->isAlive);
    EXPECT_NE(Order(*area), firstOrder) << "the respawn reshuffles the points";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(NpcAreaOnIsland, WithoutAFreePointTheGroupIsSmallerAndTheSpawnedOnesStillStroll) {
    // Five NPCs are wanted in each case, and the free points, which are points minus occupied,
    // limit how many come out.
    struct Case {
        size_t points;
        size_t occupied;  ///< points already holding something
        size_t expected;
    };
    // In order: 3 points give 3 members and "smaller by 2 of 5"; 5 points with 2 taken also leave
    // 3; no points at all give an empty group and "smaller by 5 of 5".
    const Case cases[] = {{3, 0, 3}, {5, 2, 3}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.occupied << " taken");
        // Each case expects exactly one warning, so lines left from the case before would spoil
        // the count.
        log.Clear();
        std::vector<engine::Vec3> points(kFivePoints.begin(), kFivePoints.begin() + long(c.points));
        NpcArea* area = BuildArea(kClearGround, points, {Data(1, 2), Data(2, 3)});
        // A point counts as taken once it has a child, whatever that child is. The crates must be
        // in place before Init looks for free points.
        for (size_t i = 0; i < c.occupied; ++i)
            engine::CreateObject("Crate", &*area->spawnPointParent->object().children()[i]);
        area->Init();
        EXPECT_EQ(area->activeNpcs.size(), c.expected);
        const std::string shortfall = "smaller by " + std::to_string(5 - c.expected) + " of 5";
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, shortfall), c.expected < 5 ? 1 : 0) << "one line";
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no free spawn point"), c.expected < 5 ? 1 : 0);
        for (NPC* npc : Members(*area)) EXPECT_TRUE(npc->isMoving);
        // The next case builds on the same ground, so this area goes first, along with its points
        // and the members parented under them.
        engine::Destroy(&area->object());
        Run(0.1);
    }

    // A count far beyond any scene's points stops at the last point, at once, with one line.
    log.Clear();
    // The first entry uses up all three points and the second gets none. 2000000003 wanted minus 3
    // spawned is the 2000000000 in the message, and the total still fits a 32-bit int. The single
    // log line shows that the shortfall is reported once and not per missing NPC.
    std::vector<engine::Vec3> three(kFivePoints.begin(), kFivePoints.begin() + 3);
    NpcArea* area = BuildArea(kClearGround, three, {Data(1, 2000000000), Data(2, 3)});
    area->Init();
    EXPECT_EQ(area->activeNpcs.size(), 3u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "smaller by 2000000000 of 2000000003"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(NpcAreaOnIsland, TheFirstIslandSpawnsItsGroupsAndPlacedNpcsAndTheGroupsStrollOnTheNavigationMesh) {
    struct Expected {
        const char* area;
        // A multiset, because the order of members does not matter here but the number of each
        // look does.
        std::multiset<std::string> looks;
    };
    const Expected expected[] = {{"/A1_Street", {"npcLevel1", "npcLevel1", "npcLevel1"}},
                                 {"/A1_Market", {"npcLevel1", "npcLevel1", "npcRanged2"}},
                                 {"/A1_Hideout", {"npcLevel2", "npcLevel2", "bossArea1"}}};
    std::vector<std::pair<NPC*, engine::Vec3>> start;
    for (const Expected& e : expected) {
        auto* area = gametest::At<NpcArea>(e.area);
        std::multiset<std::string> looks;
        for (NPC* npc : Members(*area)) {
            looks.insert(npc->activeNPCMesh.charId);
            start.emplace_back(npc, npc->transform().position());
        }
        EXPECT_EQ(looks, e.looks) << e.area;
    }
    EXPECT_EQ(Manager().npcAreas.size(), 3u);
    for (const auto& placed : Manager().activeNPCs) {
        ASSERT_TRUE(placed);
        EXPECT_TRUE(placed->canBeInteractedWith) << placed->object().Path() << " started from its own spawn data";
    }
    // The three areas hold nine members between them, so a count of four means this list leaves
    // them out and holds the placed NPCs.
    EXPECT_EQ(Manager().activeNPCs.size(), 4u);

    // Counts samples, not NPCs: one stroller standing still for 0.5 s adds about 5. The loop
    // samples every 0.1 s for 20 s.
    int paused = 0;
    std::vector<float> farthest(start.size(), 0);
    for (int step = 0; step < 200; ++step) {
        Run(0.1);
        for (size_t i = 0; i < start.size(); ++i) {
            paused += start[i].first->isMoving ? 0 : 1;
            // Keeps the greatest distance seen, since a stroller may be back near its start when
            // the loop ends.
            farthest[i] = std::max(farthest[i], (start[i].first->transform().position() - start[i].second).Magnitude());
        }
    }
    for (size_t i = 0; i < start.size(); ++i) {
        NPC* npc = start[i].first;
        EXPECT_TRUE(npc->agent->isOnNavMesh()) << npc->object().parent()->name();
        EXPECT_GT(farthest[i], 1.5f) << npc->object().parent()->name() << " walked away from its point";
        EXPECT_EQ(npc->npcState, NPCState::NonAgressive);
    }
    EXPECT_GT(paused, 0) << "strollers reach their wander targets and pause there";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(NpcAreaOnIsland, GreenOnlyMarksPresenceBlueWakesTheGroupAnNpcBeyondGreenGivesUpAndDeathSendsAllBack) {
    auto* area = gametest::At<NpcArea>("/A1_Street");
    engine::Vec3 c = area->center->position();
    // Reads the members afresh on each call, so one lambda serves before and after every move. The
    // vectors it is compared with have three entries because the street's group has three members.
    auto states = [&] {
        std::vector<NPCState> s;
        for (NPC* npc : Members(*area)) s.push_back(npc->npcState);
        return s;
    };
    const std::vector<NPCState> idle(3, NPCState::NonAgressive), chasing(3, NPCState::Chasing);

    Player()->transform().SetPosition(c + engine::Vec3{0, 0, 12});  // between 8 (blue) and 16 (green)
    Run(0.2);
    EXPECT_TRUE(area->green->isPlayerInTrigger);
    EXPECT_FALSE(area->blue->isPlayerInTrigger);
    EXPECT_EQ(states(), idle);

    Player()->transform().SetPosition(c + engine::Vec3{0, 0, 5});
    Run(0.2);
    EXPECT_TRUE(area->blue->isPlayerInTrigger);
    EXPECT_EQ(states(), chasing);
    for (NPC* npc : Members(*area)) EXPECT_TRUE(npc->chasedObject == &Player()->object());

    // The player stays inside blue throughout, so only the runaway's own distance, 20 against
    // green's 16, can end its chase. The second member shows that the rest of the group is
    // unaffected.
    NPC* runaway = Members(*area)[0];
    runaway->agent->SetEnabled(false);  // held where it is put
    runaway->transform().SetPosition(c + engine::Vec3{0, 0, -20});
    Run(0.1);
    EXPECT_EQ(runaway->npcState, NPCState::NonAgressive) << "left the green sphere";
    EXPECT_EQ(Members(*area)[1]->npcState, NPCState::Chasing);

    // The test does not move the player out of the spheres, so the cleared flags and the idle
    // group have to follow from this call.
    ZEBGameManager::Instance()->OnPlayerDied();
    Run(0.1);
    EXPECT_FALSE(area->green->isPlayerInTrigger);
    EXPECT_FALSE(area->blue->isPlayerInTrigger);
    EXPECT_EQ(states(), idle);
}

TEST_F(NpcAreaOnIsland, TriggersTakeTheirRadiusAndAreaAtCreation) {
    for (const char* path : {"/A1_Street/Blue", "/A1_Street/Green", "/A1_Hideout/Green"}) {
        auto* trigger = gametest::At<NpcAreaTrigger>(path);
        // The trigger's own radius field is the source and the collider's radius the copy; the
        // area is the one on the trigger's parent object.
        EXPECT_FLOAT_EQ(trigger->GetComponent<engine::SphereCollider>()->radius, trigger->radius) << path;
        EXPECT_TRUE(trigger->npcArea == trigger->object().parent()->GetComponent<NpcArea>()) << path;
    }
}

TEST(NearestSpawnPoint, SmallestSquaredDistanceEarlierOnTiesNoneForAnEmptyList) {
    engine::World world(engine::WorldConfig{IP_DATA_DIR, ""});
    auto at = [](engine::Vec3 p) {
        engine::SceneObject* o = engine::CreateObject("Point");
        o->transform().SetPosition(p);
        return engine::Ref<engine::Transform>(&o->transform());
    };
    engine::Transform& from = *at({0, 0, 0});
    // Squared distances from the origin are 25 for far, 4 for both ties and 2 for near.
    auto far = at({5, 0, 0}), tieA = at({0, 0, 2}), tieB = at({-2, 0, 0}), near = at({1, 0, 1});
    using List = std::vector<engine::Ref<engine::Transform>>;
    struct Case {
        List points;
        engine::Transform* expected;
    };
    // The two tie cases hold the same pair in opposite order, so an inclusive comparison, which
    // would return the later one, fails both. In the last case near wins by 2 against 4; summing
    // the axes instead of squaring would make that a tie at 2 and return tieA.
    const Case cases[] = {{{}, nullptr}, {{far}, far.get()}, {{far, tieA, tieB}, tieA.get()},
                          {{tieB, tieA}, tieB.get()}, {{far, tieA, near}, near.get()}};
    for (const Case& c : cases) EXPECT_EQ(NpcArea::GetNearestSpawnPointFrom(from, c.points), c.expected);
}

TEST_F(AreaTest, AtSeaEveryMemberIsAShipTurnedToAHeadingBetween0And180) {
    Open("HcGame_OpenSea");
    std::vector<NPC*> ships;
    for (const char* path : {"/Pirates_West", "/Pirates_East"})
        for (NPC* npc : Members(*gametest::At<NpcArea>(path))) ships.push_back(npc);
    EXPECT_EQ(ships.size(), 6u);
    NpcArea* extra = BuildArea({-20, 0, 40}, {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 0, -10}},
                               {Data(3, 5, "npcLevel", NPCType::Ship)});
    extra->Init();
    // Starting at the far ends lets the first heading replace both. With no members the difference
    // would be -360, so the spread check below also fails for an empty group.
    float lowest = 360, highest = 0;
    for (NPC* npc : Members(*extra)) {
        float yaw = npc->transform().eulerAngles().y;
        // Brings signed angles into 0 to 360, so -180 counts as the allowed 180 while -170 becomes
        // 190 and fails. The headings are read before any frame runs, because sailing would turn
        // the ships.
        if (yaw < 0) yaw += 360;
        lowest = std::min(lowest, yaw);
        highest = std::max(highest, yaw);
        ships.push_back(npc);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 180);
    EXPECT_GT(highest - lowest, 1) << "headings are drawn, not fixed";
    for (NPC* npc : ships) {
        EXPECT_EQ(npc->npcType, NPCType::Ship);
        EXPECT_EQ(npc->activeNPCMesh.charId, "npcShip");
    }
    Run(2);
    for (NPC* npc : ships) EXPECT_TRUE(npc->agent->isOnNavMesh()) << "on the water's navigation mesh";
    EXPECT_EQ(log.Errors(), 0);
}

TEST(ShipsAtSea, SentToOnePointTheyKeepTheirHullsApart) {
    engine::LogCapture log;
    gametest::Session session;
    session.Load("HcGame_OpenSea");
    session.Step(60);
    std::vector<std::string> ships;
    const engine::Value npcs = session.Do(R"({"cmd":"find_objects","type":"NPC"})");
    // The trailing slash limits the match to objects below that area, leaving out the other
    // group's ships.
    for (const engine::Value& o : npcs.Get("objects").Items())
        if (o.Get("path").AsString().rfind("/Pirates_West/", 0) == 0) ships.push_back(o.Get("path").AsString());
    ASSERT_EQ(ships.size(), 3u);
    for (const std::string& ship : ships)
        session.Do(R"({"cmd":"call","path":")" + ship + R"(","component":"NavAgent","method":"SetDestination","args":[[-90, 0, -20]]})");
    // Hulls 7.5 long: centres at least that far apart never overlap, whatever the headings.
    float nearest = 1e9f;
    // 30 rounds of 6 frames cover 6 s, sampled every 0.2 s. The smallest gap of any pair over the
    // whole run is kept, measured on x and z only.
    for (int step = 0; step < 30; ++step) {
        session.Step(6);
        std::vector<engine::Value> at;
        for (const std::string& ship : ships) at.push_back(session.Position(ship));
        for (size_t i = 0; i < at.size(); ++i)
            for (size_t j = i + 1; j < at.size(); ++j)
                nearest = std::min(nearest, static_cast<float>(std::hypot(at[i][0].AsDouble() - at[j][0].AsDouble(),
                                                                          at[i][2].AsDouble() - at[j][2].AsDouble())));
    }
    EXPECT_GE(nearest, 7.5f);
    EXPECT_EQ(log.Errors(), 0);
}
