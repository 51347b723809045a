/*
 * Checks a label that counts between two numbers, a row of star images, and a star reveal that is
 * spread over frames. Each test wires its widget to plain engine components, starts it, steps time
 * with Frames and reads the components back. The counting tests use steps that are exact in
 * binary, so the expected texts do not depend on rounding. The reveal also needs a sound player in
 * the world, because its stars are followed by sounds.
 */
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "kit/audio/KSoundFX.h"
#include "kit/widgets/UIStar.h"
#include "kit/widgets/UIStarAnim.h"
#include "kit/widgets/UITextCount.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;

class UITextCountTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
        counter = engine::GameObject::Create("Counter")->AddComponent<UITextCount>();
        counter->textWrapper = label;
    }
    engine::Text* label = nullptr;
    UITextCount* counter = nullptr;
};

TEST_F(UITextCountTest, CountsOverTheDurationAndEnds) {
    counter->StartCount(0, 100, 2.0f);
    EXPECT_EQ(label->text, "0");
    // Four steps of 0.25 make 1 of 2 seconds, so the count is halfway at 50.
    Frames(4, 0.25f);
    EXPECT_EQ(label->text, "50");
    Frames(4, 0.25f);
    EXPECT_EQ(label->text, "100");
    // One more frame lets the count finish for good. The marker text written next would be
    // overwritten if the counter were still running.
    Frames(1, 0.25f);
    label->text = "untouched";
    Frames(2, 0.25f);
    EXPECT_EQ(label->text, "untouched");
}

TEST_F(UITextCountTest, StartingAgainRestartsFromTheNewValue) {
    counter->StartCount(0, 100, 2.0f);
    Frames(4, 0.25f);
    // Restarts at half time. After 0.5 of 1 second the label must read 1500; a leftover of the
    // first count would write values below 100.
    counter->StartCount(1000, 2000, 1.0f);
    EXPECT_EQ(label->text, "1000");
    Frames(2, 0.25f);
    EXPECT_EQ(label->text, "1500");
    Frames(2, 0.25f);
    EXPECT_EQ(label->text, "2000");
}

TEST_F(UITextCountTest, NoDurationWritesTheEndAtOnce) {
    // Zero and negative durations write the end value inside StartCount, with no frame needed and
    // no division by the duration showing in the result.
    counter->StartCount(10, 0, 0.0f);
    EXPECT_EQ(label->text, "0");
    counter->StartCount(3, 7, -1.0f);
    EXPECT_EQ(label->text, "7");
}

TEST_F(UITextCountTest, CountingDownTruncatesTowardZero) {
    counter->StartCount(0, -10, 1.0f);
    // 0.375 of the way to -10 is -3.75, which is cut to -3; rounding down would give -4.
    Frames(1, 0.375f);
    EXPECT_EQ(label->text, "-3");
}

TEST_F(UITextCountTest, AWrapperWithoutTextIsLeftAlone) {
    auto* image = engine::GameObject::Create("Image")->AddComponent<engine::Image>();
    counter->textWrapper = image;
    // Zero duration makes the counter write at once, so a complaint about the missing text would
    // show up without a frame.
    counter->StartCount(0, 5, 0.0f);
    EXPECT_TRUE(Warnings().empty());
}

class UIStarTest : public KitTest {};

TEST_F(UIStarTest, TheFirstValueImagesAreOn) {
    engine::Sprite on, off;
    auto* star = engine::GameObject::Create("Stars")->AddComponent<UIStar>();
    star->on = &on;
    star->off = &off;
    std::vector<engine::Image*> images;
    for (int i = 0; i < 3; ++i) {
        images.push_back(engine::GameObject::Create("Star")->AddComponent<engine::Image>());
        star->images.emplace_back(images.back());
    }
    // A value of 2 switches on indices 0 and 1. Index 2 gets the off sprite and is also dimmed to
    // half grey and half transparent.
    star->SetStar(2);
    EXPECT_EQ(images[0]->sprite.get(), &on);
    EXPECT_EQ(images[1]->sprite.get(), &on);
    EXPECT_EQ(images[2]->sprite.get(), &off);
    EXPECT_EQ(images[0]->color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(images[2]->color, engine::Color(0.5f, 0.5f, 0.5f, 0.5f));
    star->SetStar(0);
    EXPECT_EQ(images[0]->sprite.get(), &off);
}

class UIStarAnimTest : public KitTest {
protected:
    void SetUp() override {
        // Called before the base SetUp so that no real audio device is opened at any point of the
        // test.
        engine::AudioDevice::DisableForTests();
        KitTest::SetUp();
        std::vector<float> samples(200, 0.1f);
        starClip = engine::AudioClip::Create("star", std::move(samples), 1, 1000);
        engine::GameObject* sfx = engine::GameObject::CreateDetached("SFX");
        auto* player = sfx->AddComponent<KSoundFX>();
        player->maxSFX = 8;
        // The player receives only the address; the fixture owns the clip and keeps it until the
        // test is over.
        player->clips.emplace_back(starClip.get());
        engine::World::Get().Attach(sfx);
        sound = player;
        reveal = engine::GameObject::Create("Reveal")->AddComponent<UIStarAnim>();
        // Half a second separates the stars, which the tests count as 30 frames.
        reveal->timeOffset = 0.5f;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* star = engine::GameObject::Create("Star" + std::to_string(i));
            auto* animation = star->AddComponent<engine::Animation>();
            animation->clip = "Pop";
            engine::AnimationClip pop;
            pop.name = "Pop";
            // Much longer than the frames any test steps, so isPlaying tells whether a star was
            // started, not whether it has finished already.
            pop.length = 10.0f;
            pop.localScale = {{0.0f, {0, 0, 0}}, {10.0f, {1, 1, 1}}};
            animation->clips.push_back(pop);
            animation->playAutomatically = false;
            auto* image = star->AddComponent<engine::Image>();
            // The same index must mean the same star in both lists: one gives the animation to
            // play, the other the image to enable.
            reveal->stars.emplace_back(animation);
            reveal->activeStars.emplace_back(image);
        }
    }
    engine::Animation* Star(int i) { return reveal->stars[static_cast<size_t>(i)].get(); }
    engine::Image* Image(int i) { return reveal->activeStars[static_cast<size_t>(i)].get(); }

    std::unique_ptr<engine::AudioClip> starClip;
    KSoundFX* sound = nullptr;
    UIStarAnim* reveal = nullptr;
};

TEST_F(UIStarAnimTest, StarsPlayOneAfterAnotherWithTheirSounds) {
    reveal->SetStar(2);
    EXPECT_TRUE(Image(0)->enabled());
    EXPECT_TRUE(Image(1)->enabled());
    EXPECT_FALSE(Image(2)->enabled());
    // SetStar switches the images at once but starts no animation until the next frame.
    EXPECT_FALSE(Star(0)->isPlaying());
    Frames(1);  // the first pass: star 0
    EXPECT_TRUE(Star(0)->isPlaying());
    EXPECT_FALSE(Star(1)->isPlaying());
    Frames(30);  // 30 frames later: star 1 and star 0's sound
    EXPECT_TRUE(Star(1)->isPlaying());
    EXPECT_EQ(sound->playingIdx(), 0);
    // Star 1 started at frame 31, so its sound is due 30 frames later, at frame 61. This stops at
    // frame 60 to prove that it does not come early.
    Frames(29);
    EXPECT_EQ(sound->playingIdx(), 0);
    Frames(1);  // star 1's sound
    EXPECT_EQ(sound->playingIdx(), 1);
    Frames(60);
    EXPECT_FALSE(Star(2)->isPlaying());
    EXPECT_EQ(sound->playingIdx(), 1);
    EXPECT_EQ(Star(2)->transform()->localScale(), engine::Vector3(0, 0, 0));  // reset to its first frame
}

TEST_F(UIStarAnimTest, ALowerRatingCancelsWhatAHigherOneScheduled) {
    reveal->Play3();
    Frames(1);
    reveal->SetStar(1);
    EXPECT_FALSE(Image(1)->enabled());
    // Long enough for everything Play3 had planned to come due. Any sound left from that first
    // schedule would push the index past 0.
    Frames(120);
    EXPECT_FALSE(Star(1)->isPlaying());
    EXPECT_FALSE(Star(2)->isPlaying());
    EXPECT_EQ(sound->playingIdx(), 0);  // only star 0's sound was played
}

}  // namespace
}  // namespace kit::test
