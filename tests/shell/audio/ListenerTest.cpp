// The listener: placed by hand, or following a target every frame.
#include "engine/scene/GameObject.h"
#include "tests/shell/audio/AudioTestSupport.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ListenerTest = AudioTest;

// Pins where the listener stands while it follows a target, after that target dies, after a second
// target takes over, and when the listener or the target is missing. The tests change the state
// through static AudioManager calls, let frames pass with Frames, and read the position back
// through this helper from the live manager. Following is applied frame by frame, so a test that
// moves a target has to run a frame before the listener can be expected to have moved with it.
engine::Vector3 ListenerAt() { return AudioManager::Instance()->listener()->transform()->position(); }

TEST_F(ListenerTest, AFollowedTargetCarriesTheListenerFromTheCallOnEveryFrame) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({1, 2, 3});
    AudioManager::SetListener_AutoPositioning(target->transform());
    // No frame has run since the call, so this pins that the call itself moves the listener
    // instead of leaving it for the next frame.
    EXPECT_EQ(ListenerAt(), engine::Vector3(1, 2, 3));
    target->transform()->SetPosition({4, 0, 0});
    Frames(1);
    EXPECT_EQ(ListenerAt(), engine::Vector3(4, 0, 0));
    // A position set by hand holds only until the next frame while the listener follows.
    AudioManager::SetListener_Position({9, 9, 9});
    EXPECT_EQ(ListenerAt(), engine::Vector3(9, 9, 9));
    Frames(1);
    EXPECT_EQ(ListenerAt(), engine::Vector3(4, 0, 0));
    EXPECT_TRUE(AudioManager::Instance()->isListenerFollowing());
}

TEST_F(ListenerTest, FollowingEndsWhenTheTargetIsGone) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    AudioManager::SetListener_AutoPositioning(target->transform());
    engine::Object::Destroy(target);
    Frames(2);
    EXPECT_FALSE(AudioManager::Instance()->isListenerFollowing());
    AudioManager::SetListener_Position({5, 0, 5});
    // The frame matters: a listener that still followed something would lose the hand-set position
    // here, as the test above shows.
    Frames(1);
    EXPECT_EQ(ListenerAt(), engine::Vector3(5, 0, 5));
    EXPECT_THAT(Warnings(), IsEmpty());
}

TEST_F(ListenerTest, ANewTargetReplacesTheOldOne) {
    engine::GameObject* first = engine::GameObject::Create("First");
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->transform()->SetPosition({0, 0, 7});
    AudioManager::SetListener_AutoPositioning(first->transform());
    AudioManager::SetListener_AutoPositioning(second->transform());
    // The old target moves only after it was replaced, so a listener still tied to it would end at
    // (3, 3, 3).
    first->transform()->SetPosition({3, 3, 3});
    Frames(2);
    EXPECT_EQ(ListenerAt(), engine::Vector3(0, 0, 7));
}

struct MissingCase {
    const char* name;
    bool destroyListener;
    bool withTarget;
    std::vector<std::string> warnings;
};

class MissingFollowTest : public AudioTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFollowTest, FollowingWithoutListenerOrTargetWarnsNamingTheMissingOneAndEnds) {
    const MissingCase& c = GetParam();
    AudioManager* manager = AudioManager::Instance();
    engine::GameObject* target = engine::GameObject::Create("Target");
    // Following starts with a valid target first, so the false below shows that the failing call
    // ended it, not that it had never begun.
    AudioManager::SetListener_AutoPositioning(target->transform());
    if (c.destroyListener) {
        engine::Object::Destroy(manager->listener()->gameObject());
        Frames(1);
    }
    AudioManager::SetListener_AutoPositioning(c.withTarget ? target->transform() : nullptr);
    EXPECT_FALSE(manager->isListenerFollowing());
    // The whole list is compared: the frame that ran without a listener must not have added a
    // warning of its own.
    EXPECT_EQ(Warnings(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Missing, MissingFollowTest,
    ::testing::Values(MissingCase{"no target", false, false, {"[AudioManager - SetListener_AutoPositioning] Target is null !"}},
                      MissingCase{"no listener", true, true,
                                  {"[AudioManager - SetListener_AutoPositioning] Listener is null !"}}),
    tests::ByName());

}  // namespace
}  // namespace shell::test
