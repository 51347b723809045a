/*
 * Calls the loading overlay's static functions, steps frames of 1/64 s and reads the outcome back
 * from the scene by object name. The overlay loads its JSON settings and view template when it is
 * called, so cases write those files (or switch to the shipped ones) before the first call.
 * Callbacks append their names to one list, which shows both that an answer came and in what
 * order. The table-driven cases cover fade timing, icon turning, missing files and refused
 * settings. The single cases cover set-up, destruction, failing callbacks and calls made from
 * inside a callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/overlay/SimpleLoading.h"
#include "shell/overlay/SimpleLoadingView.h"
#include "tests/CaseNames.h"
#include "tests/shell/overlay/OverlayFixture.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;

// A view with both layers, every part named so the cases can look at it.
const char* kView = R"({"type": "GameObject", "object": {"name": "SimpleLoadingView",
  "components": [{"type": "SimpleLoadingView", "fields": {
    "_fullOfScreen": {"Self": "full", "CanvasGroup": "full", "Dimd": "fullDim", "Thumbnail": "fullThumbnail"},
    "_partsOfScreen": {"Self": "parts", "CanvasGroup": "parts", "Dimd": "partsDim", "Thumbnail": "partsIcon"}}}],
  "children": [
    {"name": "Full", "id": "full", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.6}}], "children": [
      {"name": "FullDim", "id": "fullDim", "components": [{"type": "Image", "fields": {"color": [0.1, 0.2, 0.3, 0.4]}}]},
      {"name": "FullThumbnail", "id": "fullThumbnail", "components": [{"type": "Image", "fields": {}}]}]},
    {"name": "Parts", "id": "parts", "components": [{"type": "CanvasGroup", "fields": {}}], "children": [
      {"name": "PartsDim", "id": "partsDim", "components": [{"type": "Image", "fields": {"color": [0.5, 0.6, 0.7, 0.8]}}]},
      {"name": "PartsIcon", "id": "partsIcon", "components": [{"type": "Image", "fields": {"sprite": "asset:Sprites/Square"}}],
       "scale": [2, 2, 2]}]}]}})";

// Both arguments are pasted in as raw JSON, so each must be a complete object. The default
// full-screen record names no durations, so cases using it run on the built-in quarter-second
// fades.
std::string Settings(const std::string& parts, const std::string& full = R"({"DimdColor": [1, 0, 0, 1]})") {
    return R"({"type": "SimpleLoadingSettings", "fields": {"_fullOfScreen": )" + full + R"(, "_partsOfScreen": )" + parts + "}}";
}

// Shared helpers of the cases. Those that read a part dereference what Part returns, so a call
// that makes the view has to come first.
class LoadingTest : public OverlayFixture {
protected:
    // Has to run before the first overlay call, which looks for these two files. The default
    // record sets no DirectingSpeed, and the icon then makes one turn a second: 16 frames are 0.25
    // s, which is 90 degrees.
    void Standard(const std::string& parts = R"({"DimdColor": [0, 0, 1, 0.5]})") {
        Asset("Marrowind/SimpleLoadingSettings", Settings(parts));
        Asset("SimpleLoadingView", kView);
    }
    // Finds children and inactive objects too, so hidden layers can be inspected. Dead objects are
    // skipped, because a destroyed view may still be listed under the same name as its
    // replacement. Null when nothing matches.
    static engine::GameObject* Part(const std::string& name) {
        for (auto* object : engine::World::Get().SceneObjects())
            if (object->IsAlive() && object->name == name) return object;
        return nullptr;
    }
    // The template starts this group at 0.6, so a reading of 0 shows that the view was reset and
    // not merely left as loaded.
    static float FullAlpha() { return Part("Full")->GetComponent<engine::CanvasGroup>()->alpha(); }
    static bool FullActive() { return Part("Full")->activeSelf(); }
    static bool PartsActive() { return Part("Parts")->activeSelf(); }
    // The icon's turn in degrees, 0 up to 360, measured clockwise.
    static float IconTurn() {
        // Euler z grows counter-clockwise, so it is subtracted to get a clockwise angle. The 720
        // keeps the operand of fmod positive, as fmod keeps the sign of its first argument: z =
        // 270 gives 450, which wraps to 90.
        const float z = Part("PartsIcon")->transform()->localRotation().eulerAngles().z;
        return std::fmod(720.0f - z, 360.0f);
    }
    // The callback holds a pointer to this fixture, so it must not run after the fixture is gone.
    // TearDown resets the runtime while the list still exists.
    SimpleLoading::DoneCallback Answer(const std::string& name) {
        return [this, name] { answered.push_back(name); };
    }
    std::vector<std::string> answered;
};

// One call of a sequence, made after `frame` frames.
struct Call {
    // Counted from the start of the sequence, where 0 is before its first step. The one frame that
    // SetUp runs is not included.
    int frame;
    enum What { ShowFull, HideFull, ShowParts, HideParts } what;
    std::string callback;  // the name its answer is recorded under
};
// What the view looks like after `frame` frames (and the calls of that frame).
struct Look {
    // Looks are taken after the calls of the same frame, so an answer given at once is already in
    // the list of that look.
    int frame;
    // Opacity of the full-screen layer alone; the parts layer has no fade to follow.
    float alpha;
    bool fullShown;   // the full-screen layer is active
    bool fullVisible; // IsVisibleFullOfScreen
    bool parts;       // the parts layer is active and IsVisiblePartsOfScreen
    // The whole list so far in the order of the answers, not just what is new since the previous
    // look.
    std::vector<std::string> answered;
};
// Looks must be in rising frame order, because the runner walks them with a single index and would
// pass over one that comes too late. Calls may be in any order, but those of one frame run in list
// order. A call later than the last look is not made.
struct SequenceCase {
    std::string name;
    std::vector<Call> calls;
    std::vector<Look> looks;
};

// GoogleTest finds this by argument lookup and prints the case's name for a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class OverlaySequence : public LoadingTest, public ::testing::WithParamInterface<SequenceCase> {};

// A fade that is turned round starts from the current opacity and still takes its full 16 frames,
// so it moves more slowly. Hidden at frame 8 with opacity 0.5, the layer is at 0.5 * (1 - 8/16) =
// 0.25 at frame 16 and at 0 at frame 24. The interrupted call is answered at the moment of the
// turn, and the new one at the end of its own fade.
TEST_P(OverlaySequence, RunsWithItsTimings) {
    Standard();
    const SequenceCase& c = GetParam();
    int last = 0;
    // The run is only as long as the last look needs.
    for (const Look& look : c.looks) last = std::max(last, look.frame);
    size_t next = 0;
    // The order within a frame is calls, then looks, then one step. Moving the step to the front
    // would put each expected opacity off by 1/16 in a plain fade.
    for (int frame = 0; frame <= last; ++frame) {
        for (const Call& call : c.calls) {
            if (call.frame != frame) continue;
            switch (call.what) {
                case Call::ShowFull: SimpleLoading::ShowFullOfScreen(Answer(call.callback)); break;
                case Call::HideFull: SimpleLoading::HideFullOfScreen(Answer(call.callback)); break;
                case Call::ShowParts: SimpleLoading::ShowPartsOfScreen(); break;
                case Call::HideParts: SimpleLoading::HidePartsOfScreen(); break;
            }
        }
        // A loop and not a single test, so that several looks may share a frame.
        while (next < c.looks.size() && c.looks[next].frame == frame) {
            const Look& look = c.looks[next++];
            SCOPED_TRACE("after frame " + std::to_string(frame));
            EXPECT_NEAR(FullAlpha(), look.alpha, 1e-5f);
            EXPECT_EQ(FullActive(), look.fullShown);
            EXPECT_EQ(SimpleLoading::IsVisibleFullOfScreen(), look.fullVisible);
            EXPECT_EQ(PartsActive(), look.parts);
            // Compared with the same expectation as the layer's active flag, so the public answer
            // and the scene cannot drift apart.
            EXPECT_EQ(SimpleLoading::IsVisiblePartsOfScreen(), look.parts);
            EXPECT_EQ(answered, look.answered);
        }
        Frames(1);
    }
    // Interrupting, repeating or ignoring a call is normal use and must leave nothing in the error
    // log.
    EXPECT_TRUE(Errors().empty());
}

// Fades of 0.25 s are 16 frames: the opacity steps by 1/16 a frame and the answer comes at the 16th.
INSTANTIATE_TEST_SUITE_P(
    Loading, OverlaySequence,
    ::testing::Values(
        SequenceCase{"show fades in over a quarter second and answers at its end",
                     {{0, Call::ShowFull, "show"}},
                     {{0, 0.0f, true, true, false, {}},
                      {8, 0.5f, true, true, false, {}},
                      {15, 15.0f / 16, true, true, false, {}},
                      {16, 1.0f, true, true, false, {"show"}},
                      {40, 1.0f, true, true, false, {"show"}}}},
        SequenceCase{"show twice answers the second at once without restarting the fade",
                     {{0, Call::ShowFull, "first"}, {8, Call::ShowFull, "second"}},
                     {{8, 0.5f, true, true, false, {"second"}},
                      {9, 9.0f / 16, true, true, false, {"second"}},
                      {16, 1.0f, true, true, false, {"second", "first"}}}},
        SequenceCase{"hide during the fade in answers the show and fades out from where it was",
                     {{0, Call::ShowFull, "show"}, {8, Call::HideFull, "hide"}},
                     {{8, 0.5f, true, false, false, {"show"}},
                      {16, 0.25f, true, false, false, {"show"}},
                      {24, 0.0f, false, false, false, {"show", "hide"}}}},
        SequenceCase{"show during the fade out answers the hide and fades in from where it was",
                     {{0, Call::ShowFull, "show"}, {16, Call::HideFull, "hide"}, {24, Call::ShowFull, "again"}},
                     {{20, 0.75f, true, false, false, {"show"}},
                      {24, 0.5f, true, true, false, {"show", "hide"}},
                      {32, 0.75f, true, true, false, {"show", "hide"}},
                      {40, 1.0f, true, true, false, {"show", "hide", "again"}}}},
        SequenceCase{"hide when hidden answers at once",
                     {{0, Call::HideFull, "hide"}},
                     {{0, 0.0f, false, false, false, {"hide"}}}},
        SequenceCase{"hide after the fade in turns the layer off at the end of its fade",
                     {{0, Call::ShowFull, "show"}, {16, Call::HideFull, "hide"}},
                     {{31, 1.0f / 16, true, false, false, {"show"}},
                      {32, 0.0f, false, false, false, {"show", "hide"}}}},
        SequenceCase{"parts of screen shows at once without a fade",
                     {{0, Call::ShowParts, ""}, {10, Call::HideParts, ""}},
                     {{0, 0.0f, false, false, true, {}}, {10, 0.0f, false, false, false, {}}}},
        SequenceCase{"parts of screen while the full screen is shown does nothing",
                     {{0, Call::ShowFull, "show"}, {16, Call::ShowParts, ""}},
                     {{16, 1.0f, true, true, false, {"show"}}}},
        SequenceCase{"showing the full screen hides the parts of screen first",
                     {{0, Call::ShowParts, ""}, {4, Call::ShowFull, "show"}},
                     {{0, 0.0f, false, false, true, {}}, {4, 0.0f, true, true, false, {}}}},
        SequenceCase{"parts of screen may show as soon as the full screen starts fading out",
                     {{0, Call::ShowFull, "show"}, {16, Call::HideFull, "hide"}, {20, Call::ShowParts, ""}},
                     {{20, 0.75f, true, false, true, {"show"}}, {32, 0.0f, false, false, true, {"show", "hide"}}}}),
    tests::ByName());

struct TurnCase {
    std::string name;
    std::string parts;  // the settings' parts-of-screen record
    int frames;
    // Whole turns are dropped: 40 frames at two turns a second are 0.625 s, or 1.25 turns, or 450
    // degrees, which is written as 90.
    float turn;  // degrees clockwise after that many frames
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class IconMotion : public LoadingTest, public ::testing::WithParamInterface<TurnCase> {};

// The settings record is the only thing that differs between the cases. It is read when the view
// is set up, so it is written before the icon is shown.
TEST_P(IconMotion, FollowsTheStyleAndSpeed) {
    Standard(GetParam().parts);
    SimpleLoading::ShowPartsOfScreen();
    EXPECT_NEAR(IconTurn(), 0.0f, 1e-3f);
    // The template scales the icon by 2, so a scale of one here is the work of showing it.
    EXPECT_EQ(Part("PartsIcon")->transform()->localScale(), engine::Vector3::one);
    Frames(GetParam().frames);
    // Takes the shortest way round the circle, so a reading just under 360 counts as close to 0.
    // For 359.999 against 0, the sum 899.999 wraps to 179.999, and taking off 180 leaves -0.001.
    // Adding 540 also keeps the operand of fmod positive.
    const float difference = std::fmod(IconTurn() - GetParam().turn + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(difference, 0.0f, 1e-2f) << "turned " << IconTurn();
}

// The two cases at half a turn a second belong together: an icon that stood still would also read
// 0 after 128 frames, and only the 180 after 64 frames rules that out. Heartbeat is an accepted
// style, but the icon does not turn in it.
INSTANTIATE_TEST_SUITE_P(
    Loading, IconMotion,
    ::testing::Values(TurnCase{"one turn a second, a quarter second", R"({"DirectingSpeed": 1})", 16, 90.0f},
                      TurnCase{"half a turn a second turns half in one second", R"({"DirectingSpeed": 0.5})", 64, 180.0f},
                      TurnCase{"half a turn a second is round again after two seconds", R"({"DirectingSpeed": 0.5})", 128, 0.0f},
                      TurnCase{"two turns a second, a turn and a quarter", R"({"DirectingSpeed": 2})", 40, 90.0f},
                      TurnCase{"heartbeat gives no motion", R"({"DirectingStyle": 1, "DirectingSpeed": 1})", 32, 0.0f}),
    tests::ByName());

TEST_F(LoadingTest, HidingThePartsStopsTheIconAndShowingAgainStartsItUpright) {
    Standard();
    SimpleLoading::ShowPartsOfScreen();
    Frames(16);
    SimpleLoading::HidePartsOfScreen();
    Frames(8);
    EXPECT_NEAR(IconTurn(), 90.0f, 1e-2f);  // still where it stopped
    SimpleLoading::ShowPartsOfScreen();
    // The angle goes back to 0 at the call itself, before a frame is stepped.
    EXPECT_NEAR(IconTurn(), 0.0f, 1e-3f);
    Frames(16);
    // 90 and not 180, so the second showing neither carries on from the old angle nor adds a
    // second motion to the first.
    EXPECT_NEAR(IconTurn(), 90.0f, 1e-2f);
}

// Gives the two layers different colours, so that mixing up the two records would be noticed.
TEST_F(LoadingTest, InitTakesTheSettingsColoursAndPictures) {
    Asset("Marrowind/SimpleLoadingSettings",
          Settings(R"({"DimdColor": [0, 0, 1, 0.5], "LoadingIcon": "asset:Sprites/Picture"})",
                   R"({"DimdColor": [1, 0, 0, 1], "Thumbnail": "asset:Sprites/Picture"})"));
    Asset("SimpleLoadingView", kView);
    // Any call that needs the view would set it up. Showing and hiding the parts does so without
    // starting a fade, and leaves both layers off for the checks at the end.
    SimpleLoading::ShowPartsOfScreen();
    SimpleLoading::HidePartsOfScreen();
    EXPECT_EQ(Part("FullDim")->GetComponent<engine::Image>()->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(Part("PartsDim")->GetComponent<engine::Image>()->color, engine::Color(0, 0, 1, 0.5f));
    auto* thumbnail = Part("FullThumbnail");
    ASSERT_NE(thumbnail, nullptr);
    // This is the thumbnail's own flag, which stays on although its parent layer is off.
    EXPECT_TRUE(thumbnail->activeSelf());
    // The asset's name is the last piece of its path, here of Sprites/Picture.
    EXPECT_EQ(thumbnail->GetComponent<engine::Image>()->sprite.get()->name, "Picture");
    EXPECT_EQ(Part("PartsIcon")->GetComponent<engine::Image>()->sprite.get()->name, "Picture");
    EXPECT_EQ(FullAlpha(), 0.0f);
    EXPECT_FALSE(FullActive());
    EXPECT_FALSE(PartsActive());
}

TEST_F(LoadingTest, WithoutPicturesTheThumbnailIsHiddenAndTheIconKept) {
    Standard();
    SimpleLoading::ShowPartsOfScreen();
    // A thumbnail without a picture is switched off, while the icon falls back to the template's
    // own sprite.
    EXPECT_FALSE(Part("FullThumbnail")->activeSelf());
    EXPECT_EQ(Part("PartsIcon")->GetComponent<engine::Image>()->sprite.get()->name, "Square");
}

// Here only the template exists. A missing settings file is logged but does not stop the overlay,
// unlike a missing template.
TEST_F(LoadingTest, WithoutSettingsTheTemplateColoursStayTheFadesTakeAQuarterSecondAndTheIconStaysStill) {
    Asset("SimpleLoadingView", kView);
    SimpleLoading::ShowPartsOfScreen();
    Frames(16);
    // A settings file that leaves out the speed still turns the icon; having no settings file at
    // all does not.
    EXPECT_NEAR(IconTurn(), 0.0f, 1e-3f);
    EXPECT_EQ(Part("FullDim")->GetComponent<engine::Image>()->color, engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Part("PartsDim")->GetComponent<engine::Image>()->color, engine::Color(0.5f, 0.6f, 0.7f, 0.8f));
    SimpleLoading::ShowFullOfScreen(Answer("show"));
    Frames(15);
    // One frame short of the 16, so the next check pins the exact frame of the answer.
    EXPECT_TRUE(answered.empty());
    Frames(1);
    EXPECT_THAT(answered, ElementsAre("show"));
    // Every call tries the settings again until they are there.
    EXPECT_THAT(Errors(), ::testing::Each(std::string("[SimpleLoading.InitSettings] 셋팅 파일을 로드하지 못했습니다.")));
    // One from each of the two show calls, and none from the 32 frames between and after them. The
    // count matters because Each also accepts an empty list.
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(LoadingTest, OneViewIsMadeAndKeptAcrossSceneLoads) {
    Standard();
    SimpleLoading::ShowFullOfScreen();
    SimpleLoading::HideFullOfScreen();
    SimpleLoading::ShowPartsOfScreen();
    // The count does not include the view's children, so one view with both its layers counts as
    // 1.
    EXPECT_EQ(LiveObjects(), 1u);
    // The instance carries the template's name with (Clone) added, and this is the name to look it
    // up by.
    EXPECT_TRUE(Part("SimpleLoadingView(Clone)")->keepAcrossLoads());
}

TEST_F(LoadingTest, ADestroyedViewReadsAsHiddenAndIsMadeAgain) {
    Standard();
    SimpleLoading::ShowFullOfScreen();
    engine::Object::Destroy(Part("SimpleLoadingView(Clone)"));
    // LiveObjects flushes pending destruction before it counts, so the view is really gone for the
    // lines that follow.
    EXPECT_EQ(LiveObjects(), 0u);
    EXPECT_FALSE(SimpleLoading::IsVisibleFullOfScreen());
    SimpleLoading::ShowPartsOfScreen();
    EXPECT_TRUE(SimpleLoading::IsVisiblePartsOfScreen());
    EXPECT_EQ(LiveObjects(), 1u);
}

// The callback throws in the middle of a frame step. The exception must be caught there, or it
// would leave Frames and end the case.
TEST_F(LoadingTest, AFailingCallbackIsLoggedAndTheOverlayGoesOn) {
    Standard();
    SimpleLoading::ShowFullOfScreen([] { throw std::runtime_error("caller broke"); });
    Frames(16);
    SimpleLoading::HideFullOfScreen(Answer("hide"));
    Frames(16);
    EXPECT_THAT(answered, ElementsAre("hide"));
    EXPECT_FALSE(FullActive());
    // Errors collects both the error and the exception log types, so the one entry is the
    // callback's exception.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("caller broke"));
}

// Hiding at frame 8 answers the pending show, whose callback asks for the overlay again before the
// hide has returned. The newer request has to win: if the hide went on after that callback, it
// would fade the overlay out.
TEST_F(LoadingTest, ACallbackThatShowsAgainIsNotOverriddenByTheHideThatAnsweredIt) {
    Standard();
    SimpleLoading::ShowFullOfScreen([this] {
        answered.push_back("show");
        SimpleLoading::ShowFullOfScreen(Answer("again"));
    });
    Frames(8);
    SimpleLoading::HideFullOfScreen(Answer("hide"));  // answers the show, which asks for the overlay again
    // The hide is answered within its own call, since the nested show has already replaced it.
    EXPECT_THAT(answered, ElementsAre("show", "hide"));
    EXPECT_TRUE(SimpleLoading::IsVisibleFullOfScreen());
    // The nested show fades from 0.5 to 1, again over the full 16 frames.
    Frames(16);
    EXPECT_THAT(answered, ElementsAre("show", "hide", "again"));
    EXPECT_NEAR(FullAlpha(), 1.0f, 1e-6f);
}

// A file is written only when its string is not empty, so an empty one stands for a missing asset.
struct MissingCase {
    std::string name;
    std::string settings;  // empty: none
    std::string view;      // empty: none
    std::vector<std::string> errors;  // of one call
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingPieces : public LoadingTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPieces, AreLoggedAnsweredAtOnceAndTriedAgain) {
    if (!GetParam().settings.empty()) Asset("Marrowind/SimpleLoadingSettings", GetParam().settings);
    if (!GetParam().view.empty()) Asset("SimpleLoadingView", GetParam().view);
    SimpleLoading::ShowFullOfScreen(Answer("show"));
    SimpleLoading::ShowPartsOfScreen();
    // No frame has been stepped, so the answer came from inside the call. A caller that waits for
    // it is not left hanging when there is nothing to show.
    EXPECT_THAT(answered, ElementsAre("show"));
    EXPECT_FALSE(SimpleLoading::IsVisibleFullOfScreen());
    EXPECT_FALSE(SimpleLoading::IsVisiblePartsOfScreen());
    // Two calls were made and each logs the full set in the same order, so the list is doubled.
    // The copy is taken from the parameter because vector::insert must not be given iterators into
    // the vector it changes.
    std::vector<std::string> expected = GetParam().errors;
    expected.insert(expected.end(), GetParam().errors.begin(), GetParam().errors.end());
    EXPECT_EQ(Errors(), expected);
    EXPECT_EQ(LiveObjects(), 0u);  // no useless copies left behind
}

// Loads as a valid object but has no SimpleLoadingView component, which leads to the second of the
// two view errors instead of the first.
const char* kNoView = R"({"type": "GameObject", "object": {"name": "SimpleLoadingView", "components": [{"type": "Image"}]}})";

// An empty parts record is valid, so the first two cases log nothing about the settings.
INSTANTIATE_TEST_SUITE_P(
    Loading, MissingPieces,
    ::testing::Values(
        MissingCase{"no template", Settings("{}"), "", {"[SimpleLoading.InitView] 뷰 프리팹을 로드하지 못했습니다."}},
        MissingCase{"template without the view", Settings("{}"), kNoView, {"[SimpleLoading.InitView] 뷰 생성에 실패했습니다."}},
        MissingCase{"neither settings nor template",
                    "",
                    "",
                    {"[SimpleLoading.InitSettings] 셋팅 파일을 로드하지 못했습니다.",
                     "[SimpleLoading.InitView] 뷰 프리팹을 로드하지 못했습니다."}}),
    tests::ByName());

struct BadSettingsCase {
    std::string name;
    std::string full;
    std::string parts;
    std::string field;  // named in the loader's error
};

void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.name; }

class BadSettings : public LoadingTest, public ::testing::WithParamInterface<BadSettingsCase> {};

// One refused field discards the settings as a whole, and the overlay then behaves as if there
// were no file.
TEST_P(BadSettings, AreRefusedNamingTheFieldAndTheDefaultsServe) {
    Asset("Marrowind/SimpleLoadingSettings", Settings(GetParam().parts, GetParam().full));
    Asset("SimpleLoadingView", kView);
    SimpleLoading::ShowFullOfScreen(Answer("show"));
    Frames(16);  // the built-in quarter second
    EXPECT_THAT(answered, ElementsAre("show"));
    const auto errors = Errors();
    // One call logs a pair: first the loader's message with the field, then the overlay's own.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr(GetParam().field));
    EXPECT_EQ(errors[1], "[SimpleLoading.InitSettings] 셋팅 파일을 로드하지 못했습니다.");
}

// Each case spoils one field of one record and keeps the other record valid, so the field named in
// the error can only be that one.
INSTANTIATE_TEST_SUITE_P(
    Loading, BadSettings,
    ::testing::Values(BadSettingsCase{"negative show duration", R"({"Duration_show": -1})", "{}", "Duration_show"},
                      BadSettingsCase{"negative hide duration", R"({"Duration_hide": -0.5})", "{}", "Duration_hide"},
                      BadSettingsCase{"unknown icon style", "{}", R"({"DirectingStyle": 7})", "DirectingStyle"}),
    tests::ByName());

TEST_F(LoadingTest, ShippedSettingsAndTemplateWorkTogether) {
    UseShippedAssets();
    SimpleLoading::ShowPartsOfScreen();
    EXPECT_TRUE(SimpleLoading::IsVisiblePartsOfScreen());
    Frames(16);
    SimpleLoading::ShowFullOfScreen(Answer("show"));
    // Showing the full screen hides the parts at once, before a frame is stepped.
    EXPECT_FALSE(SimpleLoading::IsVisiblePartsOfScreen());
    Frames(16);
    SimpleLoading::HideFullOfScreen(Answer("hide"));
    Frames(16);
    // Holds only while the shipped durations are no longer than 16 frames, or 0.25 s. Longer ones
    // need more frames here.
    EXPECT_THAT(answered, ElementsAre("show", "hide"));
    // The text after the check is evaluated only when it fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace shell::test
