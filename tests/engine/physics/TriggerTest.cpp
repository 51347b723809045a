/*
 * Checks who is told of trigger contacts, when, and in what order. The fixture puts a zone at the
 * origin and a player with a body 5 units away, with two probes on each; a probe counts its calls
 * and writes lines such as "zoneA:Enter:Player" to a shared journal. Tests move or change these
 * objects, run physics steps, then compare the counts and the journal. New contacts are found
 * during a step, so a change has to be followed by Steps or Walk before an Enter can show;
 * disabling or deactivating differs, as its Exit comes inside the call.
 */
#include "PhysicsTestSupport.h"
#include "tests/CaseNames.h"

namespace engine::test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Triggers : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        zone = Zone("Zone", {0.0f, 0.0f, 0.0f});
        zoneA = Probe(zone, "zoneA");
        zoneB = Probe(zone, "zoneB");
        player = Mover("Player", {-5.0f, 0.0f, 0.0f});
        playerA = Probe(player, "playerA");
        playerB = Probe(player, "playerB");
    }
    // Puts the player there (code moving its transform) and runs one physics step.
    void Walk(const Vector3& to) {
        // Writing the transform is a jump: the player gets from -5 to 0 in one step, while
        // MovePosition further down needs two steps for 3.5 units.
        player->transform()->SetPosition(to);
        Steps(1);
    }
    GameObject* zone = nullptr;
    GameObject* player = nullptr;
    TriggerProbe *zoneA = nullptr, *zoneB = nullptr, *playerA = nullptr, *playerB = nullptr;
};

TEST_F(Triggers, EnterOnceStayEveryStepExitOnLeaving) {
    Steps(3);
    EXPECT_THAT(journal(), IsEmpty());
    Walk({0.0f, 0.0f, 0.0f});
    // Every component of both objects, the lower instance id's side first; Enter before Stay.
    const bool zoneFirst = zone->GetComponent<Collider>()->GetInstanceID() <
                           player->GetComponent<Collider>()->GetInstanceID();
    const std::vector<std::string> zoneSide = {"zoneA:Enter:Player", "zoneB:Enter:Player"};
    const std::vector<std::string> playerSide = {"playerA:Enter:Zone", "playerB:Enter:Zone"};
    std::vector<std::string> expected = zoneFirst ? zoneSide : playerSide;
    for (const auto& line : zoneFirst ? playerSide : zoneSide) expected.push_back(line);
    // The bound is a fixed 4 because the loop itself grows expected to 8 lines: the four Stays
    // repeat the order of the Enters.
    for (size_t i = 0; i < 4; ++i) {
        std::string stay = expected[i];
        stay.replace(stay.find("Enter"), 5, "Stay");
        expected.push_back(stay);
    }
    EXPECT_EQ(journal(), expected);
    // Nine steps on top of the one in Walk, which gave both Enter and a first Stay, make the 10
    // Stays checked below.
    Steps(9);
    for (TriggerProbe* probe : {zoneA, zoneB, playerA, playerB}) {
        EXPECT_EQ(probe->enters, 1) << probe->label;
        EXPECT_EQ(probe->stays, 10) << probe->label << ": one Stay per overlapping step";
        EXPECT_EQ(probe->exits, 0) << probe->label;
    }
    journal().clear();
    Walk({5.0f, 0.0f, 0.0f});
    EXPECT_THAT(journal(), ::testing::UnorderedElementsAre("zoneA:Exit:Player", "zoneB:Exit:Player",
                                                           "playerA:Exit:Zone", "playerB:Exit:Zone"));
    Steps(3);
    EXPECT_EQ(zoneA->exits, 1);
    EXPECT_EQ(zoneA->stays, 10);
}

TEST_F(Triggers, StayCountFollowsStepsNotFrames) {
    Walk({0.0f, 0.0f, 0.0f});
    // One Stay from Walk plus five from this frame gives 6; the next frame is too short for a step
    // and adds none.
    FrameLoop::Get().Step(0.1f);  // five physics steps in one frame
    EXPECT_EQ(FrameLoop::Get().lastPhysicsSteps(), 5);
    EXPECT_EQ(zoneA->stays, 6);
    FrameLoop::Get().Step(0.01f);  // no physics step
    EXPECT_EQ(zoneA->stays, 6);
}

// How a collider leaves while it overlaps, and who is told.
struct LeaveCase {
    const char* name;
    bool zoneLeaves;             // else the player leaves
    std::function<void(GameObject*)> leave;
    bool leavingSideIsTold;      // its object stays active and alive
    bool atOnce;                 // told inside the call; else at the next physics step
};

class LeavingTheWorld : public Triggers, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheWorld, TellsTheOtherSideOnce) {
    const LeaveCase c = GetParam();
    Walk({0.0f, 0.0f, 0.0f});
    Steps(2);
    GameObject* leaving = c.zoneLeaves ? zone : player;
    TriggerProbe* staying = c.zoneLeaves ? playerA : zoneA;
    TriggerProbe* stayingToo = c.zoneLeaves ? playerB : zoneB;
    // The leaving side may be freed by the end of a frame: read what it was told from the journal.
    const std::string leavingExit = c.zoneLeaves ? "zoneA:Exit:" : "playerA:Exit:";
    // 3 by now: one from Walk, two from Steps. The steps after the leave must not add to it.
    const int staysBefore = staying->stays;
    journal().clear();

    c.leave(leaving);
    if (c.atOnce) {
        EXPECT_EQ(staying->exits, 1) << "told at once";
        EXPECT_EQ(stayingToo->exits, 1);
    }
    Steps(3);
    EXPECT_EQ(staying->exits, 1);
    EXPECT_EQ(stayingToo->exits, 1);
    EXPECT_EQ(staying->stays, staysBefore) << "no Stay once the other has left";
    // rfind(text, 0) == 0 tests for a prefix. Only the first probe of the leaving side is counted,
    // so a side that is told gives 1, not 2.
    EXPECT_EQ(std::count_if(journal().begin(), journal().end(),
                            [&](const std::string& line) { return line.rfind(leavingExit, 0) == 0; }),
              c.leavingSideIsTold ? 1 : 0);
}

// The two flags that end a row are leavingSideIsTold and atOnce. Disabling and deactivating tell
// at once, destroying at the next step. The leaving side hears its own Exit only in the rows where
// just its components go and the object itself stays active.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheWorld,
    ::testing::Values(
        LeaveCase{"zoneColliderDisabled", true, [](GameObject* o) { o->GetComponent<Collider>()->SetEnabled(false); },
                  true, true},
        LeaveCase{"zoneDeactivated", true, [](GameObject* o) { o->SetActive(false); }, false, true},
        LeaveCase{"zoneDestroyed", true, [](GameObject* o) { Object::Destroy(o); }, false, false},
        LeaveCase{"zoneColliderDestroyed", true, [](GameObject* o) { Object::Destroy(o->GetComponent<Collider>()); },
                  true, false},
        LeaveCase{"playerColliderDisabled", false,
                  [](GameObject* o) { o->GetComponent<Collider>()->SetEnabled(false); }, true, true},
        LeaveCase{"playerDeactivated", false, [](GameObject* o) { o->SetActive(false); }, false, true},
        LeaveCase{"playerParentDeactivated", false,
                  [](GameObject* o) {
                      GameObject* parent = GameObject::Create("Parent");
                      o->transform()->SetParent(parent->transform());
                      parent->SetActive(false);
                  },
                  false, true},
        LeaveCase{"playerDestroyed", false, [](GameObject* o) { Object::Destroy(o); }, false, false},
        LeaveCase{"playerBodyAndColliderDisabled", false,
                  [](GameObject* o) {
                      o->GetComponent<Rigidbody>()->SetEnabled(false);
                      o->GetComponent<Collider>()->SetEnabled(false);
                  },
                  true, true}),
    tests::ByName());

TEST_F(Triggers, DestroyedFromAHookLeavesAtOnceAndTheStepGoesOn) {
    // Two zones entered in the same step; whichever is told first destroys the player.
    GameObject* second = Zone("Second", {0.5f, 0.0f, 0.0f});
    TriggerProbe* secondProbe = Probe(second, "second");
    // The player is destroyed while the step is still handing out events, and its Exit is due
    // within that same step, unlike the Destroy rows above, which wait for the next one.
    zoneA->onEnter = secondProbe->onEnter = [&](Collider&) { Object::Destroy(player); };
    Walk({0.0f, 0.0f, 0.0f});
    // Which zone hears first is read from the outcome instead of being assumed.
    const bool zoneFirst = zoneA->enters == 1;
    TriggerProbe* told = zoneFirst ? zoneA : secondProbe;
    TriggerProbe* untold = zoneFirst ? secondProbe : zoneA;
    EXPECT_EQ(told->enters, 1);
    EXPECT_EQ(told->exits, 1) << "the player left in the middle of the step";
    EXPECT_EQ(told->stays, 0);
    EXPECT_EQ(untold->enters, 0) << "the other zone never met it";
    EXPECT_EQ(untold->exits, 0) << ::testing::PrintToString(journal());
    // The player may have been told its Enter before the zone's side (by id order), but nothing after.
    for (const std::string& line : journal()) {
        if (line.rfind("player", 0) == 0) {
            EXPECT_NE(line.find(":Enter:"), std::string::npos) << line;
        }
    }
    Steps(2);
    EXPECT_EQ(told->exits, 1);
}

TEST_F(Triggers, EnabledAgainEntersAgain) {
    Walk({0.0f, 0.0f, 0.0f});
    // The Exit comes with this call and ends the contact, so meeting again after the return counts
    // as a new Enter, the second.
    zone->SetActive(false);
    Steps(2);
    zone->SetActive(true);
    EXPECT_EQ(zoneA->enters, 1) << "not before a step";
    Steps(1);
    EXPECT_EQ(zoneA->enters, 2);
    EXPECT_EQ(playerA->enters, 2);
}

TEST_F(Triggers, LeavingOneOfTwoZonesComesAfterTheOthersStay) {
    // Zone covers x in [-1, 1]; Second covers [0.5, 2.5]. Standing at 0.9 overlaps both.
    GameObject* second = Zone("Second", {1.5f, 0.0f, 0.0f});
    Probe(second, "second");
    Walk({0.9f, 0.0f, 0.0f});
    journal().clear();
    // x = 2 is outside Zone and inside Second. The pair with Second gives 3 Stays (two player
    // probes, one of its own), the pair with Zone 4 Exits: 7 lines in all.
    Walk({2.0f, 0.0f, 0.0f});
    EXPECT_THAT(journal(), ::testing::UnorderedElementsAre("playerA:Stay:Second", "playerB:Stay:Second",
                                                           "second:Stay:Player", "zoneA:Exit:Player",
                                                           "zoneB:Exit:Player", "playerA:Exit:Zone",
                                                           "playerB:Exit:Zone"));
    // The player's flag set by a Stay is cleared by an Exit of the same step, as a zone game expects.
    ASSERT_EQ(journal().size(), 7u);
    // With exactly 3 Stays among the 7 lines, finding them in the first 3 places puts the Exits
    // last.
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(journal()[i].find(":Stay:"), std::string::npos) << journal()[i];
}

TEST_F(Triggers, PairsGoInInstanceIdOrder) {
    std::vector<GameObject*> zones = {zone};
    for (int i = 0; i < 4; ++i) {
        // With these there are five zones in one place, so a single step starts five pairs with
        // the player.
        zones.push_back(Zone("Z" + std::to_string(i), {0.0f, 0.0f, 0.0f}));
        Probe(zones.back(), "z" + std::to_string(i));
    }
    Walk({0.0f, 0.0f, 0.0f});
    std::vector<std::pair<int, std::string>> byId;
    for (GameObject* z : zones) byId.emplace_back(z->GetComponent<Collider>()->GetInstanceID(), z->name);
    // Pairs sort by their first member, the id. Keeping only the lines of playerA below leaves one
    // line per zone, whichever side of a pair is told first.
    std::sort(byId.begin(), byId.end());
    std::vector<std::string> expected, told;
    for (auto& [id, name] : byId) expected.push_back("playerA:Enter:" + name);
    for (const std::string& line : journal())
        if (line.rfind("playerA:Enter:", 0) == 0) told.push_back(line);
    EXPECT_EQ(told, expected);
}

TEST_F(Triggers, TriggerMeetsTrigger) {
    player->GetComponent<Collider>()->isTrigger = true;
    Walk({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(zoneA->enters, 1);
    EXPECT_EQ(playerA->enters, 1);
}

TEST_F(Triggers, TwoCollidersWithoutABodyNeverMeet) {
    // The crate fills the same place as the zone while the player waits at x = -5, so an Enter
    // could come only from these two.
    GameObject* crate = Box("Crate", {0.0f, 0.0f, 0.0f}, {1, 1, 1});
    TriggerProbe* crateProbe = Probe(crate, "crate");
    Steps(3);
    EXPECT_EQ(crateProbe->enters, 0);
    EXPECT_EQ(zoneA->enters, 0);
}

TEST_F(Triggers, ChildColliderOfABodyReportsToTheChildAndTheBody) {
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({-5.0f, 0.0f, 0.0f});
    body->AddComponent<Rigidbody>();
    // This probe sits on the object of the body, which is given no collider of its own; it hears
    // through the one on the hand.
    TriggerProbe* bodyProbe = Probe(body, "body");
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetParent(body->transform());
    hand->transform()->SetLocalPosition({1.0f, 0.0f, 0.0f});
    hand->AddComponent<SphereCollider>()->radius = 0.2f;
    TriggerProbe* handProbe = Probe(hand, "hand");
    Steps(1);
    journal().clear();
    BodyOf(body)->MovePosition({-1.5f, 0.0f, 0.0f});  // the hand reaches x = -0.5, inside the zone
    Steps(2);                                          // 3.5 units: two steps at most 2 units each
    EXPECT_EQ(handProbe->enters, 1);
    EXPECT_EQ(bodyProbe->enters, 1);
    EXPECT_EQ(zoneA->enters, 1);
    EXPECT_THAT(journal(), ::testing::Contains("zoneA:Enter:Hand")) << "the other collider is the hand";
    EXPECT_EQ(hand->GetComponent<Collider>()->attachedRigidbody(), BodyOf(body));
}

TEST_F(Triggers, LayerMatrixDecidesWhoMeets) {
    Layers::SetCollide(kZoneLayer, 0, false);
    // The player is on layer 0, so it now overlaps the zone for three steps without an Enter.
    Walk({0.0f, 0.0f, 0.0f});
    Steps(2);
    EXPECT_EQ(zoneA->enters, 0);
    EXPECT_EQ(playerA->enters, 0);

    // The flag says ignore, the reverse of SetCollide: false lets the layers meet again. The
    // player has not moved, so the Enter comes from the matrix alone.
    Physics::IgnoreLayerCollision(kZoneLayer, 0, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kZoneLayer, 0));
    Steps(1);
    EXPECT_EQ(zoneA->enters, 1) << "contacts come back when the layers meet again";

    Physics::IgnoreLayerCollision(kZoneLayer, 0);
    Steps(1);
    EXPECT_EQ(zoneA->exits, 1) << "and end when they stop meeting";
    EXPECT_EQ(playerA->exits, 1);
}

TEST_F(Triggers, ChangingTheObjectsLayerRefilters) {
    constexpr int kPlayerLayer = 9;
    Layers::SetCollide(kZoneLayer, kPlayerLayer, false);
    Walk({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(zoneA->enters, 1);
    player->layer = kPlayerLayer;
    Steps(1);
    EXPECT_EQ(zoneA->exits, 1);
}

TEST_F(Triggers, LayerMatrixTurnsSolidContactsOffToo) {
    constexpr int kGhostLayer = 10;
    GameObject* wall = Box("Wall", {3.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 10.0f});
    wall->layer = kGhostLayer;
    Layers::SetCollide(kGhostLayer, 0, false);
    player->transform()->SetPosition({0.0f, 0.0f, 5.0f});
    // 30 moves of 0.2 take the player from x = 0 to 6, past the wall at 2.9 to 3.1; held back by
    // it, the player would stay below 3.
    for (int i = 0; i < 30; ++i) {
        BodyOf(player)->MovePosition(player->transform()->position() + Vector3(0.2f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_GT(player->transform()->position().x, 5.0f) << "walked through a wall its layer does not meet";
}

TEST_F(Triggers, LayerOutsideTheMatrixIsReportedAndMeetsNothing) {
    // Begun before the layer is written, so the error is caught whether the write or the step
    // reports it.
    LogCapture log;
    zone->layer = 40;
    Walk({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(zoneA->enters, 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "layer 40"));
    EXPECT_TRUE(log.Contains(LogType::Error, "'Zone'"));
}

TEST_F(Triggers, ResetRuntimeLeavesThePhysicsWorldEmpty) {
    Walk({0.0f, 0.0f, 0.0f});
    ASSERT_GT(PhysicsWorld::Get().bodyCount(), 0);
    ResetRuntime();
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 0);
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 0u);
    EXPECT_EQ(PhysicsWorld::Get().triggerPairCount(), 0u);

    // And it works again afterwards.
    GameObject* again = Zone("Again", {0.0f, 0.0f, 0.0f});
    TriggerProbe* probe = Probe(again, "again");
    // The walker starts inside the new zone, so one step is enough. The zone, player and probes of
    // the fixture are not used after the reset.
    GameObject* walker = Mover("Walker", {0.0f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_EQ(probe->enters, 1);
    EXPECT_TRUE(walker->activeInHierarchy());
}

}  // namespace engine::test
