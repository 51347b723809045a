/*
 * Tests the Animation component, which plays named clips on its object's transform, by stepping
 * frames of 0.125 s and comparing state times and scales. Most cases use the Pop clip, whose three
 * keys make the scale tell where in the clip the playback stands. The first frame after a Play
 * from rest shows the start time without advancing, so a count written 1 + n means n frames of
 * playing time.
 */
#include "AnimTestSupport.h"
#include "engine/assets/SceneFile.h"

namespace engine::test {
namespace {

AnimationClip Clip(const std::string& name, float length, WrapMode mode) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.wrapMode = mode;
    return clip;
}

// An icon that pops: its scale goes 0 -> 2 -> 1 over half a second.
AnimationClip Pop(WrapMode mode = WrapMode::Default) {
    // The keys are deliberately usable in any order: 0.25 s is listed before 0, yet the expected
    // poses follow the times.
    AnimationClip clip = Clip("Pop", 0.5f, mode);
    clip.localScale = {{0.25f, Vector3(2, 2, 2)}, {0.0f, Vector3(0, 0, 0)}, {0.5f, Vector3(1, 1, 1)}};
    return clip;
}

// The object is built detached and attached last, so the clips, the default clip and the
// automatic-play flag are already set when the component is enabled. Attached first, it would be
// enabled with no clips to play.
Animation* MakeAnimation(std::vector<AnimationClip> clips, const std::string& defaultClip = "",
                         bool playAutomatically = false) {
    GameObject* object = GameObject::CreateDetached("Icon");
    auto* animation = object->AddComponent<Animation>();
    animation->clips = std::move(clips);
    animation->clip = defaultClip;
    animation->playAutomatically = playAutomatically;
    World::Get().Attach(object);
    return animation;
}

TEST_F(AnimTest, AClipPlayedOnceEndsByItselfAfterItsLength) {
    Animation* animation = MakeAnimation({Pop(), Clip("Idle", 1.0f, WrapMode::Loop)});
    ASSERT_TRUE(animation->Play("Pop"));
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_TRUE(animation->IsPlaying("Pop"));
    EXPECT_FALSE(animation->IsPlaying("Idle"));
    Frames(1 + 3, 0.125f);  // the start frame, then 0.375 s
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_FLOAT_EQ((*animation)["Pop"]->time, 0.375f);
    EXPECT_EQ(animation->Describe(), "playing 'Pop' 0.375/0.500 s");
    // This frame brings the time from 0.375 to 0.5 s, exactly the length; reaching it is enough to
    // end the clip.
    Frames(1, 0.125f);
    EXPECT_FALSE(animation->isPlaying()) << "ended at its length";
    EXPECT_EQ((*animation)["Pop"]->time, 0.0f) << "and rewound";
    EXPECT_EQ(animation->transform()->localScale(), Vector3(1, 1, 1)) << "its last pose stays";
    EXPECT_EQ(animation->Describe(), "stopped");
}

TEST_F(AnimTest, WrapModesLoopPingPongAndClamp) {
    Animation* animation = MakeAnimation({Pop(WrapMode::Loop)});
    animation->Play("Pop");
    Frames(1 + 5, 0.125f);  // 0.625 s: 0.125 into the second cycle
    EXPECT_TRUE(animation->isPlaying());
    // The state's time keeps counting over the cycles instead of wrapping: 0.625 s / 0.5 s = 1.25.
    EXPECT_FLOAT_EQ((*animation)["Pop"]->normalizedTime(), 1.25f);
    // At 0.125 s into a cycle the scale is halfway from 0 to 2.
    EXPECT_EQ(animation->transform()->localScale(), Vector3(1, 1, 1));

    // Without the Stop, the next Play would go on from the current time instead of starting at 0,
    // and the expected poses would be off.
    animation->Stop();
    (*animation)["Pop"]->wrapMode = WrapMode::PingPong;
    animation->Play("Pop");
    Frames(1 + 5, 0.125f);  // 0.625 s: on the way back, at 0.375
    // At 0.375 s the scale is halfway between 2 at 0.25 s and 1 at 0.5 s.
    EXPECT_EQ(animation->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f));

    animation->Stop();
    (*animation)["Pop"]->wrapMode = WrapMode::ClampForever;
    animation->Play("Pop");
    // One second is twice the length. A looping clip would be back at scale 0 here, so the pose
    // tells clamping from looping.
    Frames(1 + 8, 0.125f);
    EXPECT_TRUE(animation->isPlaying()) << "clamped clips play on at their last pose";
    EXPECT_EQ(animation->transform()->localScale(), Vector3(1, 1, 1));

    // The component's wrap mode serves the clips left at Default.
    Animation* other = MakeAnimation({Pop()});
    other->wrapMode = WrapMode::Loop;
    other->Play("Pop");
    // Also one second, where a clip played once would have ended at 0.5 s.
    Frames(1 + 8, 0.125f);
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(AnimTest, PlayStopsTheOthersAndGoesOnWithAClipAlreadyPlaying) {
    Animation* animation = MakeAnimation({Pop(), Clip("Shine", 2.0f, WrapMode::Once)});
    animation->Play("Shine");
    Frames(1 + 2, 0.125f);
    animation->Play("Shine");
    // No start frame this time, since the clip was already running: 0.25 s + 0.125 s = 0.375 s.
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ((*animation)["Shine"]->time, 0.375f) << "playing a playing clip does not rewind it";
    // Starting another clip stops Shine and rewinds it at once, before any frame runs.
    animation->Play("Pop");
    EXPECT_FALSE(animation->IsPlaying("Shine"));
    EXPECT_EQ((*animation)["Shine"]->time, 0.0f);
    EXPECT_TRUE(animation->IsPlaying("Pop"));

    animation->Stop();
    EXPECT_FALSE(animation->isPlaying());
    LogCapture log;
    EXPECT_FALSE(animation->Play("Nope"));
    EXPECT_TRUE(
        log.Contains(LogType::Warning, "The animation state Nope could not be played because it couldn't be found!"));
    EXPECT_FALSE(animation->Play()) << "no default clip";
    // An unknown name gives a null state, so index only with names that are among the component's
    // clips.
    EXPECT_EQ((*animation)["Nope"], nullptr);
}

TEST_F(AnimTest, PlaySampleStopPutsTheObjectAtTheFirstFrame) {
    Animation* animation = MakeAnimation({Pop()});
    // A scale that no key of Pop holds, so the change to 0 can only come from the sampled pose.
    animation->transform()->SetLocalScale(Vector3(5, 5, 5));
    animation->Play("Pop");
    // Sample applies the pose at time 0 without waiting for a frame, and Stop then leaves that
    // pose in place.
    animation->Sample();
    animation->Stop();
    EXPECT_EQ(animation->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_FALSE(animation->isPlaying());
    Frames(3, 0.125f);
    EXPECT_EQ(animation->transform()->localScale(), Vector3(0, 0, 0)) << "a stopped clip does not move the object";
}

TEST_F(AnimTest, StateTimeAndSpeedCanBeSetByName) {
    Animation* animation = MakeAnimation({Pop()});
    AnimationState* pop = (*animation)["Pop"];
    ASSERT_NE(pop, nullptr);
    pop->speed = 2.0f;
    // A quarter of 0.5 s is 0.125 s. Play keeps a time set beforehand on a stopped clip.
    pop->SetNormalizedTime(0.25f);
    animation->Play("Pop");
    Frames(1, 0.125f);
    EXPECT_EQ(animation->transform()->localScale(), Vector3(1, 1, 1)) << "starts where its time was set";
    // At double speed each frame adds 0.25 s: 0.125 becomes 0.375, still playing, and the next
    // frame passes 0.5 and ends the clip. At normal speed it would still be playing then.
    Frames(1, 0.125f);
    EXPECT_TRUE(animation->isPlaying());
    Frames(1, 0.125f);
    EXPECT_FALSE(animation->isPlaying()) << "twice as fast";
}

TEST_F(AnimTest, TheDefaultClipPlaysAutomaticallyWhenEnabledAndDisablingStopsIt) {
    Animation* animation = MakeAnimation({Pop(WrapMode::Loop)}, "Pop", true);
    EXPECT_TRUE(animation->IsPlaying("Pop"));
    animation->gameObject()->SetActive(false);
    EXPECT_FALSE(animation->isPlaying());
    // Cleared before the object is enabled again, so that enabling does not start the clip and the
    // explicit Play below is what does.
    animation->playAutomatically = false;
    animation->gameObject()->SetActive(true);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(animation->Play());
    EXPECT_TRUE(animation->IsPlaying("Pop"));
}

TEST_F(AnimTest, AnAnimationComesFromASceneFile) {
    Write("Scene.json", R"({"objects": [{"name": "Star", "components": [{"type": "Animation", "fields": {
        "clip": "Reveal", "playAutomatically": true,
        "clips": [{"name": "Reveal", "length": 0.25, "wrapMode": 1,
                   "localScale": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [1, 1, 1]}]}]}}]}]})");
    std::ifstream in(dir / "Scene.json");
    std::vector<GameObject*> roots = BuildObjects(nlohmann::json::parse(in), "Scene.json");
    ASSERT_EQ(roots.size(), 1u);
    // BuildObjects returns the roots unattached; attaching enables the component, which starts the
    // default clip before any frame.
    World::Get().Attach(roots[0]);
    auto* animation = roots[0]->GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsPlaying("Reveal"));
    Frames(1 + 1, 0.125f);
    // One frame of playing time is 0.125 s of the 0.25 s clip, so the scale is halfway from 0 to
    // 1.
    EXPECT_EQ(roots[0]->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    Frames(1, 0.125f);
    EXPECT_FALSE(animation->isPlaying());
}

}  // namespace
}  // namespace engine::test
