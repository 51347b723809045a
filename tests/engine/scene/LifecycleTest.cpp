/*
 * Drives objects and components through creation, activation, enabling, parenting and destruction,
 * and checks which hooks run and when. Most tests add a Probe, step frames with Frames and then
 * compare the shared journal or the probe's update count. Hooks tied to activation run inside the
 * call that causes them, while Start and the frame hooks wait for the next frame. Destroy takes
 * effect for handles at once, but OnDisable, OnDestroy and the freeing come at the end of the
 * frame or in FlushDestroyed. The last tests cover world placement and the refusal of a parent
 * cycle.
 */
#include "SceneTestSupport.h"

namespace engine::test {

using Lifecycle = EngineTest;
using ::testing::ElementsAre;

TEST_F(Lifecycle, AddComponentOnActiveObjectAwakesAndEnablesAtOnceStartsBeforeFirstUpdate) {
    GameObject* object = GameObject::Create("a");
    auto* probe = object->AddComponent<Probe>();
    EXPECT_THAT(journal(), ElementsAre("probe:Awake", "probe:OnEnable"));
    Frames(1);
    // The whole journal is compared, so the two hooks from AddComponent must not run again when
    // the first frame adds Start. Fixed steps leave no trace here, because Probe counts them
    // without journaling.
    EXPECT_THAT(journal(), ElementsAre("probe:Awake", "probe:OnEnable", "probe:Start", "probe:Update", "probe:LateUpdate"));
    EXPECT_EQ(probe->updates, 1);
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivationOnly) {
    GameObject* object = GameObject::Create("a");
    // Must come before AddComponent, which would otherwise run Awake and OnEnable on the spot.
    object->SetActive(false);
    object->AddComponent<Probe>();
    Frames(2);
    EXPECT_TRUE(journal().empty());
    object->SetActive(true);
    object->SetActive(false);
    object->SetActive(true);
    // Three switches give one Awake but an OnEnable or OnDisable each. Start is absent because no
    // frame runs after the activation.
    EXPECT_THAT(journal(), ElementsAre("probe:Awake", "probe:OnEnable", "probe:OnDisable", "probe:OnEnable"));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildrenAndFrameHooksStop) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* probe = child->AddComponent<Probe>();
    Frames(1);
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child keeps its own active flag when a parent is switched off, which is why switching
    // the parent back on is enough to resume its updates.
    EXPECT_TRUE(child->activeSelf());
    Frames(3);
    EXPECT_EQ(probe->updates, 1);
    parent->SetActive(true);
    Frames(1);
    EXPECT_EQ(probe->updates, 2);
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameHooksAndStartWaitsForEnable) {
    GameObject* object = GameObject::Create("a");
    auto* probe = object->AddComponent<Probe>();
    // Switched off before any frame has run, so Start is still owed. The two frames must not
    // deliver it, and the first frame after enabling must deliver it exactly once.
    probe->SetEnabled(false);
    Frames(2);
    EXPECT_THAT(journal(), ElementsAre("probe:Awake", "probe:OnEnable", "probe:OnDisable"));
    probe->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(probe->updates, 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "probe:Start"), 1);
}

TEST_F(Lifecycle, DestroyedObjectReadsNullAtOnceAndIsFreedAtEndOfFrame) {
    GameObject* object = GameObject::Create("a");
    auto* probe = object->AddComponent<Probe>();
    // The handles are taken while the object lives. They have to notice its destruction by
    // themselves, for the component as well as for the object that carries it.
    Ref<GameObject> handle(object);
    Ref<Probe> probeHandle(probe);
    Frames(1);
    // Drops the entries from creation and the first frame, so that what follows holds only the
    // hooks of destruction.
    journal().clear();
    Object::Destroy(object);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_TRUE(probeHandle == nullptr);
    EXPECT_TRUE(journal().empty()) << "hooks run when the object is freed, not at Destroy";
    // Access through a dead handle throws rather than reaching the object, even though the object
    // is not freed until the frame ends. The cast only discards the value.
    EXPECT_THROW((void)handle->name, MissingReferenceError);
    Frames(1);
    EXPECT_THAT(journal(), ElementsAre("probe:OnDisable", "probe:OnDestroy"));
    EXPECT_TRUE(World::Get().SceneObjects().empty());
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
    GameObject* object = GameObject::Create("a");
    auto* probe = object->AddComponent<Probe>();
    Object::Destroy(probe);
    EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
    // Frees what is waiting without running a frame, so no frame hook can interfere.
    World::Get().FlushDestroyed();
    // The test added only the probe, so the component that remains is one the object has had since
    // its creation.
    EXPECT_EQ(object->components().size(), 1u);
    EXPECT_TRUE(Ref<GameObject>(object));
}

TEST_F(Lifecycle, HandleToAFreedSlotDoesNotSeeTheNextObject) {
    GameObject* first = GameObject::Create("first");
    Ref<GameObject> handle(first);
    Object::Destroy(first);
    World::Get().FlushDestroyed();
    // The new object may take over the place the first one left. The old handle must stay null
    // even then, so matching the place alone would not be enough.
    GameObject* second = GameObject::Create("second");
    EXPECT_TRUE(handle == nullptr);
    EXPECT_TRUE(Ref<GameObject>(second));
}

TEST_F(Lifecycle, ExceptionInOneUpdateIsLoggedAndOthersRun) {
    struct Thrower : Component {
        ENGINE_TYPE(Thrower)
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    // Created before the probe so that its Update throws first in the pass. Two frames show that
    // the probe is reached each time. The logged text joins the type, the hook, the object's name
    // and the exception's message.
    GameObject::Create("bad")->AddComponent<Thrower>();
    auto* probe = GameObject::Create("good")->AddComponent<Probe>();
    Frames(2);
    EXPECT_EQ(probe->updates, 2);
    EXPECT_TRUE(log.Contains(LogType::Exception, "Thrower.Update on 'bad': boom"));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        ENGINE_TYPE(Spawner)
        Probe* spawned = nullptr;
        void Update() override {
            // The check limits it to one probe, added while the Update pass is running. That probe
            // gets no Update in the same frame, so its count is 0 after the first frame and 1
            // after the second.
            if (!spawned) spawned = gameObject()->AddComponent<Probe>();
        }
    };
    auto* spawner = GameObject::Create("a")->AddComponent<Spawner>();
    Frames(1);
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_EQ(spawner->spawned->updates, 0);
    Frames(1);
    EXPECT_EQ(spawner->spawned->updates, 1);
}

TEST_F(Lifecycle, ApplicationQuitReachesActiveComponents) {
    struct Quitter : Component {
        ENGINE_TYPE(Quitter)
        int quits = 0;
        void OnApplicationQuit() override { ++quits; }
    };
    auto* q = GameObject::Create("a")->AddComponent<Quitter>();
    // Called directly with no frame before it, so a component need not have started to receive the
    // hook.
    World::Get().BroadcastApplicationQuit();
    EXPECT_EQ(q->quits, 1);
}

TEST_F(Lifecycle, TransformWorldValuesFollowParent) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    child->transform()->SetParent(parent->transform(), false);
    // A quarter turn about y carries the parent's z axis onto world x, so local (0,0,1) ends at
    // (10,0,0) + (1,0,0) = (11,0,0).
    child->transform()->SetLocalPosition({0, 0, 1});
    Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 11.0f, 1e-5);
    EXPECT_NEAR(p.z, 0.0f, 1e-5);
    // Re-parenting with world placement kept.
    child->transform()->SetParent(nullptr, true);
    // Without a parent, local and world placement are the same, so the kept world x of 11 shows up
    // as the local x.
    EXPECT_NEAR(child->transform()->localPosition().x, 11.0f, 1e-5);
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(child->transform()->position().x, 11.0f, 1e-5);
    EXPECT_EQ(child->transform()->GetPath(), "p/c");
    EXPECT_EQ(parent->transform()->Find("c"), child->transform());
}

TEST_F(Lifecycle, ParentingUnderOwnChildIsRefused) {
    LogCapture log;
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    // Accepting this would make the two transforms each other's parent, and a walk up the
    // hierarchy would never end. The call leaves the parent as a root and logs one error instead
    // of throwing.
    parent->transform()->SetParent(child->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

}  // namespace engine::test
