// The frame passes visit only components whose type overrides the hook, in the order they joined,
// however the type came to be made and wherever in its bases the override sits.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/core/Time.h"

namespace engine::test {
namespace {

// Journals its frame hooks as "<label>:<hook>".
struct Journaling : Component {
    // Each component is told apart in the journal only by this label, so every test gives its
    // components different ones.
    std::string label;
    void Log(const char* hook) { Probe::journal().push_back(label + ":" + hook); }
};
struct UpdateOnly : Journaling {
    ENGINE_TYPE(UpdateOnly)
    void Update() override { Log("Update"); }
};
struct LateOnly : Journaling {
    ENGINE_TYPE(LateOnly)
    void LateUpdate() override { Log("LateUpdate"); }
};
// Update comes from its base, LateUpdate from itself.
struct UpdateAndLate : UpdateOnly {
    ENGINE_TYPE(UpdateAndLate)
    void LateUpdate() override { Log("LateUpdate"); }
};
struct FixedOnly : Journaling {
    ENGINE_TYPE(FixedOnly)
    void FixedUpdate() override { Log("FixedUpdate"); }
};
struct NoFrameHooks : Journaling {
    ENGINE_TYPE(NoFrameHooks)
    void Start() override { Log("Start"); }
};

// Takes another component out of the pass when it updates (once), and fails if told to.
struct Remover : Journaling {
    ENGINE_TYPE(Remover)
    Component* disable = nullptr;
    GameObject* destroy = nullptr;
    bool fail = false;
    void Update() override {
        Log("Update");
        if (disable) disable->SetEnabled(false);
        if (destroy) Object::Destroy(destroy);
        disable = nullptr;
        destroy = nullptr;
        if (fail) throw std::runtime_error("failed");
    }
};

class FrameHookLists : public EngineTest {
protected:
    // Puts each component on a new object of its own, named after the label. The label is set only
    // after AddComponent returns, so a type that journaled Awake or OnEnable would write an empty
    // label there. The types used here override neither.
    template <class T>
    T* Add(const std::string& label) {
        auto* c = GameObject::Create(label)->AddComponent<T>();
        c->label = label;
        return c;
    }
};

TEST_F(FrameHookLists, EachPassVisitsTheOverridersInTheOrderTheyJoined) {
    // CreateComponent below looks the type up by name, so LateOnly must be registered first. The
    // other types are made directly and need no entry.
    TypeRegistry::Get().Add<LateOnly>();
    Add<UpdateOnly>("a");
    Add<NoFrameHooks>("b");
    Add<UpdateAndLate>("c");
    // Made by name, as scene files and clones are.
    auto byName = TypeRegistry::Get().CreateComponent("LateOnly");
    static_cast<LateOnly*>(byName.get())->label = "d";
    GameObject::Create("d")->AddComponent(std::move(byName));
    // Made as an untyped component: it keeps every hook.
    auto untyped = std::make_unique<FixedOnly>();
    untyped->label = "e";
    // Handing it over as a Component pointer hides the concrete type at compile time, so
    // AddComponent cannot tell which hooks are overridden.
    GameObject::Create("e")->AddComponent(std::unique_ptr<Component>(std::move(untyped)));
    Add<FixedOnly>("f");

    FrameLoop::Get().Step(Time::fixedDeltaTime);
    EXPECT_THAT(journal(), ::testing::ElementsAre("b:Start", "e:FixedUpdate", "f:FixedUpdate", "a:Update",
                                                  "c:Update", "c:LateUpdate", "d:LateUpdate"));
    EXPECT_EQ(World::Get().FrameListSize(Component::kFixedUpdate), 2u);
    // The journal names only a and c for Update, but e sits in this list too, because it was added
    // untyped. Its inherited Update journals nothing. LateUpdate likewise holds c, d and e, while
    // FixedUpdate holds just e and f.
    EXPECT_EQ(World::Get().FrameListSize(Component::kUpdate), 3u);
    EXPECT_EQ(World::Get().FrameListSize(Component::kLateUpdate), 3u);
}

TEST_F(FrameHookLists, AComponentEnabledAgainRunsLastInEveryPassItHas) {
    auto* first = Add<UpdateAndLate>("first");
    Add<UpdateOnly>("second");
    Add<LateOnly>("third");
    Frames(1);
    // Disabling takes the component out of its lists and enabling puts it back at the end, so it
    // moves behind second in the Update pass and behind third in the LateUpdate pass.
    first->SetEnabled(false);
    first->SetEnabled(true);
    journal().clear();
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("second:Update", "first:Update", "third:LateUpdate",
                                                  "first:LateUpdate"));
}

TEST_F(FrameHookLists, ComponentsDisabledOrDestroyedDuringAPassAreSkippedAndTheRestRun) {
    auto* remover = Add<Remover>("remover");
    auto* disabled = Add<UpdateAndLate>("disabled");
    auto* destroyed = Add<UpdateAndLate>("destroyed");
    Add<UpdateAndLate>("kept");
    Frames(1);
    remover->disable = disabled;
    remover->destroy = destroyed->gameObject();
    journal().clear();
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("remover:Update", "kept:Update", "kept:LateUpdate"));
    journal().clear();
    disabled->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("remover:Update", "kept:Update", "disabled:Update",
                                                  "kept:LateUpdate", "disabled:LateUpdate"));
}

TEST_F(FrameHookLists, AFailingHookAmidNeighboursOfItsTypeIsLoggedAndTheWalkGoesOn) {
    struct Flaky : Journaling {
        ENGINE_TYPE(Flaky)
        bool fail = false;
        bool spawn = false;
        void Update() override {
            Log("Update");
            if (spawn) gameObject()->AddComponent<Flaky>()->label = label + "+";  // joins after this pass
            spawn = false;
            if (fail) throw std::runtime_error("flaky");
        }
    };
    LogCapture log;
    Add<Flaky>("f1");
    Add<Flaky>("f2")->fail = true;
    Add<Flaky>("f3")->spawn = true;
    Add<UpdateOnly>("u");
    Add<Flaky>("f4")->fail = true;
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("f1:Update", "f2:Update", "f3:Update", "u:Update", "f4:Update"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "Flaky.Update on 'f2': flaky"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "Flaky.Update on 'f4': flaky"));
    journal().clear();
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("f1:Update", "f2:Update", "f3:Update", "u:Update", "f4:Update",
                                                  "f3+:Update"));
}

TEST_F(FrameHookLists, ATypeDerivedWithoutADeclarationOfItsOwnRunsItsOwnHook) {
    struct Base : Journaling {
        ENGINE_TYPE(Base)
        void Update() override { Log("Base.Update"); }
    };
    struct Derived : Base {
        int more[16] = {};  // bigger than Base: not kept beside the Base objects
        void Update() override { Log("Derived.Update"); }
    };
    Add<Base>("a");
    Add<Derived>("b");
    Add<Base>("c");
    Object::Destroy(Add<Derived>("d")->gameObject());
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("a:Base.Update", "b:Derived.Update", "c:Base.Update"));
}

TEST_F(FrameHookLists, ComponentsOfOneTypeLieSideBySideInTheOrderTheyWereMade) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer every object has its own allocation";
#endif
    struct Packed : Journaling {
        ENGINE_TYPE(Packed)
        void Update() override {}
    };
    std::vector<Packed*> made;
    for (int i = 0; i < 12; ++i) made.push_back(Add<Packed>("p" + std::to_string(i)));
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_EQ(reinterpret_cast<char*>(made[i]) - reinterpret_cast<char*>(made[i - 1]), sizeof(Packed)) << i;
    // A freed place is the next one taken.
    Packed* freed = made[5];
    Object::Destroy(freed->gameObject());
    World::Get().FlushDestroyed();
    EXPECT_EQ(Add<Packed>("again"), freed);
    // All freed, the places are taken again front to back, whatever order they were freed in.
    Packed* front = *std::min_element(made.begin(), made.end());
    World::Get().Reset();
    Packed* previous = nullptr;
    for (int i = 0; i < 12; ++i) {
        Packed* p = Add<Packed>("q" + std::to_string(i));
        EXPECT_EQ(p, previous ? previous + 1 : front) << i;
        previous = p;
    }
}

// Neighbours of one type side by side are walked as an array: one that takes a later neighbour out
// of the pass (disabled or destroyed) still keeps it from being called.
TEST_F(FrameHookLists, ANeighbourTakenOutBySideBySideComponentsIsSkipped) {
    LogCapture log;
    std::vector<Remover*> n;
    for (int i = 0; i < 6; ++i) n.push_back(Add<Remover>("n" + std::to_string(i)));
    Frames(1);
    n[0]->fail = true;
    n[1]->disable = n[2];
    n[3]->destroy = n[4]->gameObject();
    journal().clear();
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("n0:Update", "n1:Update", "n3:Update", "n5:Update"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "Remover.Update on 'n0': failed"));
    journal().clear();
    n[0]->fail = false;
    Frames(1);
    EXPECT_THAT(journal(), ::testing::ElementsAre("n0:Update", "n1:Update", "n3:Update", "n5:Update"));
}

}  // namespace
}  // namespace engine::test
