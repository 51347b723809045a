/*
 * Checks what the player owns and carries: money, the guidance target, one attached object and a
 * stack. Money lives in the manager and is written through to PlayerPrefs under "Money", which the
 * manager reads when it is created. A stack request starts a timed flight that ends with the
 * object parented to the stack slot at the cursor, which then rises; removal lowers the cursor
 * again. Requests that come during a flight, during the cool-down or with a full stack are
 * dropped, not queued.
 */
#include <optional>

#include "engine/host/Snapshot.h"
#include "game/player/CustomLerp.h"
#include "tests/CaseNames.h"
#include "tests/game/player/GameTestSupport.h"

namespace game::test {
namespace {

using engine::PlayerPrefs;

class PlayerManagerTest : public GameTest {
protected:
    // Makes the player but no manager. The manager reads the stored money at creation, so a test
    // must be able to write preferences first.
    void SetUp() override {
        GameTest::SetUp();
        MakeCamera(Vector3(0.0f, 10.0f, -10.0f), Vector3(45.0f, 0.0f, 0.0f));
        player = MakePlayer(Vector3::zero);
    }
    // Local height, measured against the cursor's parent. Tests compare differences to a first
    // reading, so the starting height does not matter.
    float CursorHeight() const { return player->StackSlotCursor()->localPosition().y; }
    // An object standing somewhere in the scene, ready to fly onto the stack.
    static GameObject* Crate(const std::string& name, const Vector3& position) {
        GameObject* crate = GameObject::Create(name);
        crate->transform()->SetPosition(position);
        return crate;
    }
    PlayerControl* player = nullptr;
};

struct StoredMoneyCase {
    const char* name;
    // Empty means that the key is never written, which is a different start from a stored 0 even
    // though both give 0.
    std::optional<int> stored;
    int expected;
};

class PlayerMoneyAtCreation : public PlayerManagerTest, public ::testing::WithParamInterface<StoredMoneyCase> {};

TEST_P(PlayerMoneyAtCreation, ComesFromTheStoreOrIsZero) {
    if (GetParam().stored) PlayerPrefs::SetInt("Money", *GetParam().stored);
    EXPECT_EQ(MakePlayerManager(player)->TotalMoney(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Store, PlayerMoneyAtCreation,
                         ::testing::Values(StoredMoneyCase{"FreshInstall", std::nullopt, 0},
                                           StoredMoneyCase{"Stored", 250, 250}, StoredMoneyCase{"StoredZero", 0, 0}),
                         tests::ByName());

struct DecreaseCase {
    const char* name;
    int money;
    int amount;
    // `left` and `shortfall` split the request: with 30 held and 50 asked, 0 is left and 20 is
    // returned as not covered.
    int left;
    int shortfall;
};

class PlayerMoneyDecrease : public PlayerManagerTest, public ::testing::WithParamInterface<DecreaseCase> {};

TEST_P(PlayerMoneyDecrease, NeverGoesNegativeAndReturnsWhatWasNotCovered) {
    const DecreaseCase& c = GetParam();
    PlayerPrefs::SetInt("Money", c.money);
    PlayerManager* manager = MakePlayerManager(player);
    EXPECT_EQ(manager->DecreaseMoney(c.amount), c.shortfall);
    EXPECT_EQ(manager->TotalMoney(), c.left);
    // The fallback of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), c.left);
}

// A negative amount is not rejected: taking -10 from 30 leaves 40, with no shortfall.
INSTANTIATE_TEST_SUITE_P(Amounts, PlayerMoneyDecrease,
                         ::testing::Values(DecreaseCase{"MoreThanHeld", 30, 50, 0, 20},
                                           DecreaseCase{"ExactlyAllOfIt", 30, 30, 0, 0},
                                           DecreaseCase{"Part", 30, 10, 20, 0},
                                           DecreaseCase{"NegativeAdds", 30, -10, 40, 0},
                                           DecreaseCase{"FromNothing", 0, 5, 0, 5}),
                         tests::ByName());

TEST_F(PlayerManagerTest, IncreaseStoresEveryChangeEvenOfZero) {
    PlayerManager* manager = MakePlayerManager(player);
    // Creating the manager only reads the store. The key appears with the first change, even one
    // of 0.
    ASSERT_FALSE(PlayerPrefs::HasKey("Money"));
    manager->IncreaseMoney(0);
    EXPECT_TRUE(PlayerPrefs::HasKey("Money"));
    manager->IncreaseMoney(15);
    manager->IncreaseMoney(15);
    EXPECT_EQ(manager->TotalMoney(), 30);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 30);
}

TEST_F(PlayerManagerTest, TheGuidanceTargetReadsNullOnceItIsDestroyed) {
    PlayerManager* manager = MakePlayerManager(player);
    GameObject* target = GameObject::Create("Reception");
    manager->SetNextObject(target->transform());
    EXPECT_EQ(manager->ObjectToPointAt(), target->transform());
    // No frame runs between this call and the next check, so the manager must notice the destroyed
    // target immediately and not at the end of a frame.
    engine::Object::Destroy(target);
    EXPECT_EQ(manager->ObjectToPointAt(), nullptr);
    manager->SetNextObject(nullptr);
    EXPECT_EQ(manager->ObjectToPointAt(), nullptr);
}

TEST_F(PlayerManagerTest, OneAttachmentAtATimeAlignedOnTheAttachSlot) {
    PlayerManager* manager = MakePlayerManager(player);
    GameObject* first = Crate("Chart", Vector3(3.0f, 0.0f, 1.0f));
    first->transform()->SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    GameObject* second = Crate("Pill", Vector3(-3.0f, 0.0f, 0.0f));
    Frames(1, 0.05f);

    manager->GetAttach(first);
    // Dropped because the first object already holds the place; its parent stays null.
    manager->GetAttach(second);
    EXPECT_EQ(manager->Attachment(), first);
    // The parent changes at once, while position and rotation are still on their way. The local
    // position therefore shrinks towards zero during the move.
    EXPECT_EQ(first->transform()->parent(), player->AttachSlot());
    EXPECT_EQ(second->transform()->parent(), nullptr);
    Frames(1, 0.05f);
    EXPECT_GT(first->transform()->localPosition().magnitude(), 0.1f) << "half way after 0.05 s";
    // Brings the total to 0.15 s, past the 0.1 s the move takes. The position is then compared for
    // exact equality, so the end has to be set and not merely approached.
    Frames(2, 0.05f);
    EXPECT_EQ(first->transform()->localPosition(), Vector3::zero);
    EXPECT_NEAR(engine::Quaternion::Angle(first->transform()->localRotation(), engine::Quaternion::identity), 0.0f,
                1e-3f);

    // Only clears the manager's reference, which frees the place for the next object. Whoever
    // takes the object over has to give it a new parent.
    manager->RemoveAttach();
    EXPECT_EQ(manager->Attachment(), nullptr);
    EXPECT_EQ(first->transform()->parent(), player->AttachSlot()) << "it keeps its parent and place";
    manager->GetAttach(second);
    EXPECT_EQ(manager->Attachment(), second);
}

TEST_F(PlayerManagerTest, OneStackFlightAtATimeWithACoolDown) {
    PlayerManager* manager = MakePlayerManager(player);
    GameObject* a = Crate("A", Vector3(4.0f, 0.0f, 0.0f));
    GameObject* b = Crate("B", Vector3(5.0f, 0.0f, 0.0f));
    GameObject* c = Crate("C", Vector3(6.0f, 0.0f, 0.0f));
    Frames(1, 0.1f);

    manager->GetStack(a);
    manager->GetStack(b);
    manager->GetStack(c);
    // The first request closes the gate in the call itself, before any frame has run, which is
    // what turns away the other two.
    EXPECT_FALSE(manager->CanTakeStack());
    Frames(1, 0.1f);
    // Half way along the arc lifted by 2 above the midpoint.
    const Vector3 start(4.0f, 0.0f, 0.0f);
    // Read before the landing, because placing an object raises the cursor. The later check of the
    // landed position needs this old value.
    const Vector3 slot = player->StackSlotCursor()->position();
    const Vector3 mid = CustomLerp::QuadraticLerp(start, CustomLerp::GetMidPoint(start, slot, 2.0f), slot, 0.5f);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), mid), 0.0f, 1e-4f);
    Frames(1, 0.1f);
    ASSERT_EQ(manager->StackList().size(), 1u) << "placed after 0.2 s; the other two requests were dropped";
    EXPECT_EQ(manager->StackList()[0].get(), a);
    EXPECT_EQ(a->transform()->parent(), player->StackSlot());
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), slot), 0.0f, 1e-4f);
    EXPECT_EQ(b->transform()->position(), Vector3(5.0f, 0.0f, 0.0f));

    // Asked for after landing but inside the cool-down, so it is dropped as well. The gate opens
    // 0.7 s after the start: 0.2 s of flight and 0.5 s of waiting. The stack still holding one
    // object at the end shows that the request was not kept for later.
    manager->GetStack(b);
    Frames(4, 0.1f);  // 0.6 s after the flight started
    EXPECT_FALSE(manager->CanTakeStack());
    Frames(1, 0.1f);  // 0.7 s
    EXPECT_TRUE(manager->CanTakeStack());
    EXPECT_EQ(manager->StackList().size(), 1u);
}

TEST_F(PlayerManagerTest, AFullStackDropsRequests) {
    PlayerManager* manager = MakePlayerManager(player, 2);
    // Places the object directly, without flight or cool-down, so the stack of two is full before
    // any frame runs.
    manager->FinishTakeStack(Crate("A", Vector3::zero));
    manager->FinishTakeStack(Crate("B", Vector3::zero));
    manager->GetStack(Crate("C", Vector3::zero));
    // A request refused for lack of room starts neither flight nor cool-down, so the gate stays
    // open although nothing more fits.
    EXPECT_TRUE(manager->CanTakeStack());
    Frames(5, 0.1f);
    EXPECT_EQ(manager->StackList().size(), 2u);
}

TEST_F(PlayerManagerTest, TheCursorRisesPerObjectAndRemovalLowersTheOnesAbove) {
    PlayerManager* manager = MakePlayerManager(player);
    const float base = CursorHeight();
    std::vector<GameObject*> crates;
    for (const char* name : {"A", "B", "C"}) {
        // Each crate is created at the cursor's current position, which has risen by 0.3 since the
        // one before.
        GameObject* crate = Crate(name, player->StackSlotCursor()->position());
        manager->FinishTakeStack(crate);
        crates.push_back(crate);
    }
    // Three objects at 0.3 each.
    EXPECT_NEAR(CursorHeight() - base, 0.9f, 1e-5f);
    EXPECT_EQ(manager->stackIndex(), 3);
    const float bHeight = crates[1]->transform()->localPosition().y;
    const float cHeight = crates[2]->transform()->localPosition().y;

    // Taking out the lowest closes the gap: B and C each sink by one object height and the cursor
    // goes from 0.9 to 0.6 above its base.
    manager->RemoveStack(crates[0]);
    EXPECT_NEAR(crates[1]->transform()->localPosition().y, bHeight - 0.3f, 1e-5f);
    EXPECT_NEAR(crates[2]->transform()->localPosition().y, cHeight - 0.3f, 1e-5f);
    EXPECT_NEAR(CursorHeight() - base, 0.6f, 1e-5f);
    EXPECT_EQ(manager->stackIndex(), 2);

    // Takes C, the last one added, so B remains.
    manager->RemoveTopStack();
    ASSERT_EQ(manager->StackList().size(), 1u);
    EXPECT_EQ(manager->StackList()[0].get(), crates[1]);
    EXPECT_NEAR(CursorHeight() - base, 0.3f, 1e-5f);
}

TEST_F(PlayerManagerTest, RemovingWhatIsNotThereChangesNothing) {
    PlayerManager* manager = MakePlayerManager(player);
    const float base = CursorHeight();
    engine::LogCapture log;
    manager->RemoveTopStack();
    manager->RemoveStack(Crate("Stranger", Vector3::zero));
    // One warning per refused removal. Count and cursor must not move, or an empty stack would end
    // up with a negative index and a cursor below its base.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
    EXPECT_EQ(manager->stackIndex(), 0);
    EXPECT_FLOAT_EQ(CursorHeight(), base);
}

TEST_F(PlayerManagerTest, TheSnapshotSectionHasTheListedKeys) {
    PlayerPrefs::SetInt("Money", 70);
    PlayerManager* manager = MakePlayerManager(player);
    manager->SetNextObject(GameObject::Create("Bed1")->transform());
    manager->SetCanControl(false);
    RegisterPlayerSnapshot();
    const nlohmann::json section = engine::Snapshot::Take().at("player");
    // Takes back the registration made above; `section` is a separate value and remains usable.
    engine::Snapshot::ClearSections();
    std::vector<std::string> keys;
    for (auto it = section.begin(); it != section.end(); ++it) keys.push_back(it.key());
    // Fails on an extra key as well as on a missing one, so a change to the section has to be made
    // here too.
    EXPECT_THAT(keys, ::testing::UnorderedElementsAre("money", "position", "canActivateZone", "canControl",
                                                      "standTimer", "guidanceTarget"));
    EXPECT_EQ(section["money"], 70);
    EXPECT_EQ(section["canControl"], false);
    EXPECT_EQ(section["guidanceTarget"], "Bed1");
    EXPECT_EQ(section["position"], nlohmann::json::array({0.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace game::test
