/*
 * Checks how the stored progression value turns into levels, opens level groups and survives a
 * restart, and how unlock markers and the starting money stack depend on it. Tests seed the
 * preference store first, then build the scene and run a frame, since the progression manager
 * reads the store when it starts. Adding progression moves the value, writes it back and opens the
 * groups up to the new level; a recorder notes the order in which they act. The later tests cover
 * the starting stack, whose collection lifts the value from -1 to 0, and the keys of the zone
 * snapshot.
 */
#include <optional>

#include "engine/host/Snapshot.h"
#include "game/presentation/ObjectArrowControl.h"
#include "game/zones/DisableAfterExpansion.h"
#include "game/zones/MoneyStackBegin.h"
#include "game/zones/UnlockTest.h"
#include "tests/CaseNames.h"
#include "tests/game/zones/ZoneTestSupport.h"

namespace game::test {
namespace {

using engine::PlayerPrefs;
using ::testing::ElementsAre;

struct LevelCase {
    int progression;
    int level;
};

class ProgressionLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ProgressionLevel, FollowsTheThresholds) {
    EXPECT_EQ(ProgressionManager::LevelOf(GetParam().progression), GetParam().level);
}

// The pairs sit on both sides of the thresholds 0, 20 and 50: 19 is still level 0 and 20 is level
// 1. Values below zero give -1, and 500 shows that level 2 is the highest.
INSTANTIATE_TEST_SUITE_P(Thresholds, ProgressionLevel,
                         ::testing::Values(LevelCase{-5, -1}, LevelCase{-1, -1}, LevelCase{0, 0}, LevelCase{19, 0},
                                           LevelCase{20, 1}, LevelCase{49, 1}, LevelCase{50, 2}, LevelCase{500, 2}),
                         [](const auto& info) { return "progression_" + tests::Spelled(info.param.progression); });

class ProgressionTest : public ZoneTest {
protected:
    // Starts the manager (its first frame) with `stored` in the store, or none.
    ProgressionManager* Start(std::optional<int> stored, int groups = 3) {
        // The value has to be stored before the frame below, in which the manager starts and reads
        // it. Without a stored value the key stays absent, which is the fresh game.
        if (stored) PlayerPrefs::SetInt("Progression", *stored);
        MakePlayerAndManagers(Vector3(-20.0f, 0.0f, 0.0f));
        ProgressionManager* progression = MakeProgression(groups);
        Frames(1, 0.1f);
        return progression;
    }
};

// One addition and its result. The value is the total afterwards, counted from -1 when nothing is
// stored, so a fresh game plus 56 gives 55.
struct AddCase {
    const char* name;
    std::optional<int> stored;
    int add;
    int value;
    std::vector<int> notes;  // group actions, in order
};

class ProgressionAdds : public ProgressionTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ProgressionAdds, OpenEveryGroupUpToTheNewLevelOnce) {
    const AddCase& c = GetParam();
    ProgressionManager* progression = Start(c.stored);
    // Starting with a stored 19 already opens group 0 and leaves a note. Clearing the notes here
    // keeps just those caused by the addition.
    Recorder::notes().clear();
    progression->AddProgression(c.add);
    EXPECT_EQ(progression->CurrentProgression(), c.value);
    EXPECT_EQ(PlayerPrefs::GetInt("Progression"), c.value);
    EXPECT_EQ(Recorder::notes(), c.notes);
    // A note is the index of its group, so it also serves to look up the member that must now be
    // shown.
    for (int group : c.notes) EXPECT_TRUE(groupMembers[static_cast<size_t>(group)]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ProgressionAdds,
    ::testing::Values(AddCase{"NineteenPlusOne", 19, 1, 20, {1}}, AddCase{"FortyNinePlusOne", 49, 1, 50, {2}},
                      AddCase{"FreshToFiftyFive", std::nullopt, 56, 55, {0, 1, 2}},
                      AddCase{"WithinALevel", 5, 3, 8, {}}, AddCase{"FreshToMinusOne", std::nullopt, 0, -1, {}}),
    tests::ByName());

// Starting alone writes nothing: the value reads -1 while the store still has no key.
TEST_F(ProgressionTest, AFreshGameStartsAtMinusOneWithNothingOpen) {
    ProgressionManager* progression = Start(std::nullopt);
    EXPECT_EQ(progression->CurrentProgression(), -1);
    EXPECT_EQ(progression->ProgressLevel(), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Progression"));
    EXPECT_THAT(GroupsShown(), ElementsAre(false, false, false));
}

TEST_F(ProgressionTest, ARestartOpensTheStoredLevelsAgainAndClearsTheGuidance) {
    PlayerPrefs::SetInt("Progression", 25);
    MakePlayerAndManagers(Vector3(-20.0f, 0.0f, 0.0f));
    // The target is set before the manager's first frame, so that finding it null afterwards
    // proves the start cleared it.
    manager->SetNextObject(GameObject::Create("Arrow target")->transform());
    ProgressionManager* progression = MakeProgression(3);
    Frames(1, 0.1f);
    EXPECT_EQ(progression->CurrentProgression(), 25);
    EXPECT_EQ(progression->ProgressLevel(), 1);
    // A stored 25 is level 1, so groups 0 and 1 open again in ascending order and group 2 stays
    // hidden.
    EXPECT_THAT(GroupsShown(), ElementsAre(true, true, false));
    EXPECT_THAT(Recorder::notes(), ElementsAre(0, 1));
    EXPECT_EQ(manager->ObjectToPointAt(), nullptr);
    EXPECT_THAT(progression->GroupsOpened(), ElementsAre(0, 1));
}

TEST_F(ProgressionTest, AMissingLevelGroupIsReported) {
    ProgressionManager* progression = Start(std::nullopt, 1);
    engine::LogCapture log;
    // -1 + 26 = 25 is level 1, but the scene has a single group. Group 0 opens, level 1 is
    // reported, and the value still advances.
    progression->AddProgression(26);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_unlocks has no group for level 1"));
    EXPECT_EQ(progression->CurrentProgression(), 25);
    EXPECT_THAT(GroupsShown(), ElementsAre(true));
}

TEST_F(ProgressionTest, TheDisplayCountsUpToTheNewValue) {
    MakePlayerAndManagers(Vector3(-20.0f, 0.0f, 0.0f));
    GameObject* object = GameObject::CreateDetached("ProgressionManager");
    GameObject* fill = Child(object, "Bar", Vector3::zero);
    fill->AddComponent<engine::Image>();
    GameObject* text = Child(object, "Percentage", Vector3::zero);
    text->AddComponent<engine::Text>();
    auto* progression = object->AddComponent<ProgressionManager>();
    // The fields are filled in before the object is attached, so the component finds its bar and
    // text when it starts.
    engine::ApplyFields(*progression, {{"_fill", "fill"}, {"_percentage", "text"}}, {{"fill", fill}, {"text", text}});
    Attach(object);
    Frames(1, 0.1f);
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, "-1/100");
    engine::LogCapture log;  // no level groups in this scene
    progression->AddProgression(41);
    Frames(1, 0.1f);
    // -1 + 41 = 40, so the bar is heading for 0.4. After one frame of 0.1 s it must be on its way,
    // neither at the start nor at the end; three more frames bring it there.
    const float halfway = fill->GetComponent<engine::Image>()->fillAmount();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.4f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::Image>()->fillAmount(), 0.4f);
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, "40/100");
}

class UnlockTestMarker : public ZoneTest {
protected:
    // An UnlockTest named `name` with the thing it unlocks (hidden) and its zone (shown).
    UnlockTest* Make(const std::string& name, bool active = true) {
        // Each call overwrites these two members, so a test that makes two markers must save the
        // first pair itself.
        thing = GameObject::Create(name + "Thing");
        thing->SetActive(false);
        zoneObject = GameObject::Create(name + "Zone");
        GameObject* object = GameObject::CreateDetached(name);
        // The active state is set before attaching: a hidden marker does not run its creation
        // step, and so writes no record until it is shown.
        object->SetActive(active);
        auto* test = object->AddComponent<UnlockTest>();
        engine::ApplyFields(*test, {{"_unlock", "thing"}, {"_unlockZone", "zone"}},
                            {{"thing", thing}, {"zone", zoneObject}});
        Attach(object);
        return test;
    }
    GameObject* thing = nullptr;
    GameObject* zoneObject = nullptr;
};

TEST_F(UnlockTestMarker, AFirstCreationMarksItSeen) {
    Make("Bed2");
    // The default of -1 tells a missing record from the stored 0 that means seen but not done. The
    // record's key is the name of the marker's object.
    EXPECT_EQ(PlayerPrefs::GetInt("Bed2", -1), 0);
    EXPECT_FALSE(thing->activeSelf());
    EXPECT_TRUE(zoneObject->activeSelf());
}

TEST_F(UnlockTestMarker, ADoneMarkShowsTheThingAndHidesItsZone) {
    PlayerPrefs::SetInt("Bed2", 1);
    Make("Bed2");
    EXPECT_TRUE(thing->activeSelf());
    EXPECT_FALSE(zoneObject->activeSelf());
}

TEST_F(UnlockTestMarker, FullUnlockStoresDone) {
    UnlockTest* test = Make("Nurse1");
    test->FullUnlock();
    EXPECT_EQ(PlayerPrefs::GetInt("Nurse1"), 1);
}

TEST_F(UnlockTestMarker, TheProgressionShowsTheMarkersThatHaveARecord) {
    PlayerPrefs::SetInt("Bed3", 1);
    UnlockTest* recorded = Make("Bed3", false);
    // Saved now because making the second marker replaces the member.
    GameObject* recordedThing = thing;
    UnlockTest* unrecorded = Make("Bed4", false);
    MakePlayerAndManagers(Vector3(-20.0f, 0.0f, 0.0f));
    MakeProgression(3, nullptr, {recorded->gameObject(), unrecorded->gameObject()});
    Frames(1, 0.1f);
    EXPECT_TRUE(recorded->gameObject()->activeSelf());
    EXPECT_TRUE(recordedThing->activeSelf()) << "its creation step ran on being shown";
    // Bed4 was made hidden, so it never recorded itself as seen. With no key in the store, the
    // manager leaves it hidden.
    EXPECT_FALSE(unrecorded->gameObject()->activeSelf());
}

TEST_F(ZoneTest, DisableAfterExpansionHidesItsTargetAtCreation) {
    GameObject* wall = GameObject::Create("OldWall");
    GameObject* object = GameObject::CreateDetached("Expansion");
    auto* component = object->AddComponent<DisableAfterExpansion>();
    engine::ApplyFields(*component, {{"_toBeDisabled", "wall"}}, {{"wall", wall}});
    // No frame is run: attaching alone has to hide the wall, and the field must already be set by
    // then.
    Attach(object);
    EXPECT_FALSE(wall->activeSelf());
}

class StartingStackTest : public ZoneTest {
protected:
    // Builds the scene in order of dependence: the store, then the managers, the stack, the zone
    // that collects from it, and last the progression manager, which is given the stack's object
    // to show or hide. The closing frame lets that manager start.
    void Build(std::optional<int> storedProgression) {
        if (storedProgression) PlayerPrefs::SetInt("Progression", *storedProgression);
        MakePlayerAndManagers(Vector3(-20.0f, 0.0f, 0.0f), 0.05f, 10, 35);  // 35 / 10 = 3 banknotes
        begin = MakeStack<MoneyStackBegin>("BeginStack", Vector3(5.0f, 0.0f, 0.0f), 2);
        GameObject* arrow = GameObject::Create("Marker");
        marker = begin->gameObject()->AddComponent<ObjectArrowControl>();
        engine::ApplyFields(*marker, {{"_arrow", "arrow"}}, {{"arrow", arrow}});
        MakeMoneyZone("BeginZone", Vector3(0.0f, 0.0f, 5.0f), begin);
        progression = MakeProgression(3, begin->gameObject());
        Frames(1, 1.0f / 60.0f);
    }
    MoneyStackBegin* begin = nullptr;
    ObjectArrowControl* marker = nullptr;
    ProgressionManager* progression = nullptr;
};

TEST_F(StartingStackTest, CollectingItOpensTheFirstLevel) {
    Build(std::nullopt);
    EXPECT_EQ(begin->Count(), 3) << "laid out at once when first enabled";
    EXPECT_EQ(begin->InFlight(), 0);
    EXPECT_TRUE(begin->gameObject()->activeSelf());
    EXPECT_EQ(progression->CurrentProgression(), -1);
    Teleport(player, Vector3(0.0f, 0.0f, 5.0f));
    // Stops as soon as the stack is hidden, or after 120 frames (2 s) if it never is, so that a
    // failure ends in the checks below and not in an endless loop.
    for (int i = 0; i < 120 && begin->gameObject()->activeSelf(); ++i) Frames(1, 1.0f / 60.0f);
    // 3 banknotes of 10 make 30; the remainder of 5 from the starting 35 is not laid out.
    EXPECT_EQ(manager->TotalMoney(), 30);
    EXPECT_EQ(progression->CurrentProgression(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Progression"), 0);
    EXPECT_FALSE(begin->gameObject()->activeSelf()) << "hidden once the level is 0";
    EXPECT_THAT(GroupsShown(), ElementsAre(true, false, false));
    EXPECT_FALSE(marker->IsArrowOn());
    EXPECT_EQ(BanknotesOut(), 0);
}

TEST_F(StartingStackTest, ARestartPastTheFirstLevelHidesIt) {
    // A stored 0 is already level 0, the level reached by collecting the stack, so it must not be
    // offered again.
    Build(0);
    EXPECT_FALSE(begin->gameObject()->activeSelf());
    EXPECT_EQ(progression->CurrentProgression(), 0);
}

TEST_F(ZoneTest, ABanknoteWorthNothingIsReportedAndLaysNoStartingMoney) {
    engine::LogCapture log;
    MakePlayerAndManagers(Vector3(-20.0f, 0.0f, 0.0f), 0.05f, 0, 500);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "PerBill must be positive"));
    auto* begin = MakeStack<MoneyStackBegin>("BeginStack", Vector3(5.0f, 0.0f, 0.0f), 2);
    auto* stack = MakeStack("BedStack", Vector3(-20.0f, 0.0f, 0.0f), 2);
    MakeMoneyZone("BedZone", Vector3(-20.0f, 0.0f, 0.0f), stack);
    // The player stands in this stack's zone from the start. Both banknotes are collected, and 2 x
    // 0 leaves the money at 0.
    stack->Lay(2);
    for (int i = 0; i < 60; ++i) Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(begin->Count(), 0);
    EXPECT_EQ(stack->Count(), 0) << "banknotes still fly to the player";
    EXPECT_EQ(manager->TotalMoney(), 0);
}

std::vector<std::string> Keys(const nlohmann::json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST_F(ZoneTest, TheSnapshotSectionsHaveTheListedKeys) {
    MakePlayerAndManagers(Vector3::zero);
    OpenStack* stack = MakeStack("BedStack", Vector3(5.0f, 0.0f, 0.0f), 2);
    stack->Lay(4);
    MakeMoneyZone("BedMoneyZone", Vector3(0.0f, 0.0f, 10.0f), stack);
    MakeUnlockZone("Bed2Area", Vector3(-10.0f, 0.0f, 0.0f), 100, 2.0f, 1);
    MakeProgression(3);
    Frames(1, 0.1f);
    RegisterZoneSnapshot();
    const nlohmann::json snapshot = engine::Snapshot::Take();
    // Sections are registered globally, so they are removed at once to keep them out of other
    // tests. The snapshot taken above is a separate value and stays usable.
    engine::Snapshot::ClearSections();

    const nlohmann::json& zones = snapshot.at("zones");
    ASSERT_EQ(zones.size(), 2u);
    for (const auto& zone : zones) {
        if (zone["class"] == "UnlockZone") {
            EXPECT_THAT(Keys(zone), ::testing::UnorderedElementsAre("name", "class", "active", "playerInside", "fill",
                                                                    "neededLeft", "timeLeft", "paid", "price", "points"));
            // The area was made as "Bed2Area", yet the snapshot names the zone by its own object,
            // "UnlockZone".
            EXPECT_EQ(zone["name"], "UnlockZone");
            EXPECT_EQ(zone["neededLeft"], 100);
            EXPECT_EQ(zone["paid"], false);
        } else {
            EXPECT_THAT(Keys(zone), ::testing::UnorderedElementsAre("name", "class", "active", "playerInside", "fill"));
            EXPECT_EQ(zone["class"], "MoneyZone");
            EXPECT_EQ(zone["active"], true);
            EXPECT_EQ(zone["playerInside"], false);
        }
    }
    // Comparing parsed JSON ignores the order of keys, but an additional or absent key fails the
    // test.
    EXPECT_EQ(snapshot.at("stacks"), nlohmann::json::parse(R"([{"name": "BedStack", "active": true, "count": 4, "inFlight": 0, "owed": 0}])"));
    EXPECT_EQ(snapshot.at("progression"), nlohmann::json::parse(R"({"value": -1, "level": -1, "groupsOpened": []})"));
}

}  // namespace
}  // namespace game::test
