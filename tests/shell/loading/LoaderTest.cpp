// The boot scene's Loader, run on the app's own boot scene: logo groups, the fade, the bar's timings,
// the picture lists, the next scene, the listeners and the release version report.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "engine/anim/Register.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/view/Register.h"
#include "shell/loading/Loader.h"
#include "shell/loading/Register.h"
#include "tests/CaseNames.h"
#include "tests/shell/ShellFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using shell::App;
using shell::Loader;

// Uses HOSPITAL_ASSETS when it is set and not empty, otherwise "assets" under the working
// directory. An empty variable counts as unset, so it can't turn into an empty path.
fs::path ProjectAssets() {
    const char* assets = std::getenv("HOSPITAL_ASSETS");
    return fs::absolute(assets && *assets ? assets : "assets");
}

// The boot scene with a small scene after it, in an assets folder copied from the project's own.
class LoaderRun : public tests::ShellTest {
protected:
    // A sibling of the fixture's own folder, not a child of it. The initializer reads dir while
    // the object is being constructed, so dir must already have its value before SetUp runs.
    fs::path assets = dir.string() + "-assets";
    std::optional<int> completedAtFrame;

    void SetUp() override {
        tests::ShellTest::SetUp();
        // Clears what an interrupted run may have left behind: copy_file below throws when its
        // target already exists.
        fs::remove_all(assets);
        fs::create_directories(assets / "Scenes");
        // Copies: the assets folder refuses files whose real place is outside it.
        for (const char* folder : {"Marrowind", "Controllers", "Materials"})
            fs::copy(ProjectAssets() / folder, assets / folder, fs::copy_options::recursive);
        // Only the boot scene is taken from the project's scenes; its successor is the tiny one
        // written next.
        fs::copy_file(ProjectAssets() / "Scenes" / "Boot.json", assets / "Scenes" / "Boot.json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can load it.
        std::ofstream(assets / "Scenes" / "Next.json") << R"({"name": "Next", "objects": [{"name": "NextThing"}]})";
        engine::Resources::SetRoot(assets);
        engine::RegisterViewTypes();
        engine::RegisterAnimTypes();
        shell::RegisterLoadingTypes();
        engine::InstallSceneLoader();
        // The done state and the listeners are reached through static calls and belong to no
        // single loader, so they are reset before each case and again in TearDown.
        Loader::ResetProcessState();
        // Order matters: the cases boot the first entry and expect the loader to move on to the
        // one after it.
        engine::SceneManager::buildScenes() = {{"Boot", "Scenes/Boot"}, {"Next", "Scenes/Next"}};
    }
    void TearDown() override {
        tests::ShellTest::TearDown();
        Loader::ResetProcessState();
        engine::Resources::SetRoot({});
        fs::remove_all(assets);
    }

    // The scene is there when this returns: callers look up the loader straight away, without
    // stepping a frame.
    void LoadBoot() { engine::SceneManager::LoadSceneNow("Boot"); }
    Loader* TheLoader() const { return engine::World::Get().FindObjectOfType<Loader>(true); }
    float GaugeWidth(Loader* loader) const { return loader->_loadingGauge->sizeDelta().x; }
    // The cases use the bar being switched on as the sign that the fade has ended.
    bool BarShown(Loader* loader) const { return loader->_bar->activeSelf(); }
};

TEST(LoaderGauge, GrowsFromTheStartSizeToTheFullSizeOverFiveSeconds) {
    const Vector2 s{15.0f, 50.0f}, e{815.0f, 50.0f};
    struct Case {
        float timer, width;
    };
    // The timer counts down from 5, so the width is 15 + 800 * (1 - timer / 5): at 2 s left that
    // is 15 + 800 * 0.6 = 495. Values outside 0 to 5 are clamped, so -3 gives the full 815 and 9
    // gives the starting 15.
    for (const Case c : {Case{5.0f, 15.0f}, Case{2.0f, 495.0f}, Case{0.0f, 815.0f}, Case{-3.0f, 815.0f}, Case{9.0f, 15.0f}}) {
        EXPECT_NEAR(Loader::GaugeSize(c.timer, s, e).x, c.width, 1e-3f) << c.timer;
        EXPECT_FLOAT_EQ(Loader::GaugeSize(c.timer, s, e).y, 50.0f);
    }
}

struct Flavour {
    bool dev;
    const char* name;
};

class LoaderLogos : public LoaderRun, public ::testing::WithParamInterface<Flavour> {};

// Without a partner logo only the maker's group shows and one controller plays "Logo"; with one, both.
TEST_P(LoaderLogos, ShowTheGroupOfTheBuildAndPlayLogoOnEveryController) {
    // Chosen before the boot scene loads, so that the loader runs under this flavour from its
    // first frame.
    if (GetParam().dev) UseDev();
    LoadBoot();
    Loader* loader = TheLoader();
    ASSERT_TRUE(loader);
    // A second picture of the partner (the app's scene has none).
    engine::GameObject* badge = engine::GameObject::Create("Badge");
    badge->AddComponent<engine::RectTransform>()->SetSizeDelta({50.0f, 50.0f});
    // Added before the first frame, so the loader meets it while setting up the logos. It starts
    // without a sprite and at 50 x 50; the checks below expect it to end up with the partner logo
    // and that logo's size, as the main picture does.
    loader->_logoWithParnter._partner._subLogos.emplace_back(badge->AddComponent<engine::Image>());
    // Two frames are enough for the logos to be set up and the controllers to start, and still
    // well inside the first second, so the visible group has not begun to fade.
    Frames(2);
    auto& only = loader->_logoMarrowindOnly;
    auto& both = loader->_logoWithParnter;
    const bool partner = !GetParam().dev;
    EXPECT_EQ(only._canvasGroup->gameObject()->activeSelf(), !partner);
    EXPECT_FLOAT_EQ(only._canvasGroup->alpha(), partner ? 0.0f : 1.0f);
    EXPECT_EQ(both._canvasGroup->gameObject()->activeSelf(), partner);
    EXPECT_FLOAT_EQ(both._canvasGroup->alpha(), partner ? 1.0f : 0.0f);
    auto plays = [](const shell::Loader::LogoInfo& logo) { return logo._animController->GetCurrentAnimatorStateInfo(0).IsName("Logo"); };
    EXPECT_EQ(plays(only._marrowind), !partner);
    EXPECT_EQ(plays(both._marrowind), partner);
    EXPECT_EQ(plays(both._partner), partner);
    if (partner) {
        engine::Sprite* logo = shell::BuildSetting::PartnerLogo();
        ASSERT_TRUE(logo);
        std::vector<engine::Image*> images{both._partner._mainLogo.get()};
        for (const auto& sub : both._partner._subLogos) images.push_back(sub.get());
        // The main picture and the badge added above. A further one in the scene would make this
        // fail.
        ASSERT_EQ(images.size(), 2u);
        for (engine::Image* image : images) {
            EXPECT_EQ(image->sprite.get(), logo);
            EXPECT_EQ(image->rectTransform()->sizeDelta().x, logo->size.x);
            EXPECT_EQ(image->rectTransform()->sizeDelta().y, logo->size.y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderLogos, ::testing::Values(Flavour{true, "development maker only"}, Flavour{false, "release with partner"}),
                         tests::ByName());

TEST_F(LoaderRun, ServicesUpWhenTheFadeEndsFillTheBarWithinASecondThenTheNextSceneStays) {
    int listenerCalls = 0;
    // Registered before there is any loader: the listener has to be kept until the load completes.
    Loader::AddOnLoadComplete([&] { ++listenerCalls; });
    LoadBoot();
    Loader* loader = TheLoader();
    // Turns false once the loader is destroyed, which the raw pointer can't tell.
    engine::Ref<Loader> alive(loader);
    // Read before any frame runs: the scene holds the gauge at its full width, and the loader
    // later shrinks it to kStartWidth and grows it back.
    const float full = GaugeWidth(loader);
    int frames = 0;
    // The limit makes a fade that never ends fail at the assertion below instead of hanging the
    // run.
    while (!BarShown(loader) && frames < 400) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(BarShown(loader));
    ASSERT_TRUE(App::IsInitialized());
    // A second of logo, then about a second of fading.
    EXPECT_NEAR(engine::Time::time, 2.0f, 0.1f);
    // The services were up: the scene load was asked for in this frame and the bar took its first step.
    EXPECT_NEAR(GaugeWidth(loader), Loader::kStartWidth + (full - Loader::kStartWidth) / 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(loader->_logoWithParnter._canvasGroup->alpha(), 0.0f);

    int toFull = 0;
    // The reference is tested first because the loader may go during the loop, and its gauge must
    // not be read after that.
    while (alive && GaugeWidth(loader) < full && toFull < 120) {
        Frames(1);
        ++toFull;
    }
    EXPECT_LE(toFull, 61) << "five times as fast: within a second";
    // When the bar is full the next scene is already active, but the listeners have not been
    // called yet. That and the loader's removal come in the frames stepped below.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Next");
    EXPECT_EQ(listenerCalls, 0);
    Frames(3);
    EXPECT_FALSE(alive) << "the loader removes itself";
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_TRUE(Loader::IsDone());
    EXPECT_FALSE(Loader::HasOnLoadComplete());
    EXPECT_EQ(Loader::AddOnLoadComplete([&] { ++listenerCalls; }), 0);
    EXPECT_TRUE(engine::GameObject::Find("NextThing"));
    EXPECT_TRUE(App::singleton()) << "App stays across the load";
}

// Holds App's start-up back with a dependency check that blocks until the case lets it go, which
// puts the moment the services come up under the case's control.
TEST_F(LoaderRun, ServicesThreeSecondsAfterTheFadeMeanSixtyPercentThenTheRestInFourTenths) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    shell::AppServices::Get().dependencyProbes = [&] {
        // The check captures the mutex, the condition and the flag by reference, so it must have
        // finished before this function returns; the wait for background work below sees to that.
        return std::vector<shell::DependencyProbe>{{"slow", shell::DependencyStatus::UnavailableOther, [&]() -> std::string {
                                                        std::unique_lock<std::mutex> lock(mutex);
                                                        // The predicate covers both a wake-up without cause
                                                        // and a release that came before the wait began.
                                                        released.wait(lock, [&] { return release; });
                                                        return {};
                                                    }}};
    };
    // One frame of 1/60 s, the unit in which the tolerances below are written.
    auto step = [] { engine::FrameLoop::Get().Step(1.0f / 60.0f); };
    LoadBoot();
    Loader* loader = TheLoader();
    const float full = GaugeWidth(loader);
    for (int i = 0; i < 400 && !BarShown(loader); ++i) step();
    ASSERT_TRUE(BarShown(loader));
    const double fadeEnd = engine::Time::timeAsDouble;
    // App needs a few frames after the check answers; answer so that it is up 3 s after the fade.
    while (engine::Time::timeAsDouble < fadeEnd + 3.0 - 2.5 / 60.0) step();
    {
        // The flag changes under the mutex the waiting check uses, so the change can't slip
        // between its test of the flag and its going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    // Waits in real time without stepping, so the answer arrives without moving the game clock.
    engine::BackgroundWork::WaitUntilIdle(std::chrono::seconds(15));
    while (!App::IsInitialized()) step();
    const double up = engine::Time::timeAsDouble - fadeEnd;
    // Progress from 0 at the start width to 1 at the full width, so it can be compared directly
    // with elapsed time over five seconds.
    const float fraction = (GaugeWidth(loader) - Loader::kStartWidth) / (full - Loader::kStartWidth);
    EXPECT_NEAR(up, 3.0, 2.0 / 60.0);
    // The gauge counts the frame it is shown in.
    EXPECT_NEAR(fraction, up / 5.0, 1.0 / 60.0 / 5.0 + 1e-3);
    EXPECT_NEAR(fraction, 0.6f, 0.02f);
    const double loadAt = engine::Time::timeAsDouble;
    while (GaugeWidth(loader) < full) step();
    // At 60 percent, 2 s of the five-second countdown remain; at five times the speed they take
    // 0.4 s.
    EXPECT_NEAR(engine::Time::timeAsDouble - loadAt, 0.4, 2.0 / 60.0);
}

// Notes, as its object goes, whether the interface dispatcher beside it was still enabled.
class DispatcherProbe final : public engine::Component {
    ENGINE_TYPE(DispatcherProbe)
public:
    // Points into the test, since the probe is gone by the time the result is read. Still empty
    // means OnDestroy never ran, which is different from a dispatcher found disabled.
    std::optional<bool>* enabledAtDestroy = nullptr;
    // Its neighbour on the object, which goes with it (at the end of the same frame).
    engine::EventSystem* events = nullptr;
    void OnDestroy() override { *enabledAtDestroy = events->enabled(); }
};

TEST_F(LoaderRun, TheSceneChangeDisablesTheInterfaceDispatcherAndRemovesItsObject) {
    LoadBoot();
    // Kept across loads, so only the loader can remove it.
    engine::GameObject* holder = engine::GameObject::Create("EventSystem");
    engine::Object::DontDestroyOnLoad(holder);
    engine::EventSystem* events = holder->AddComponent<engine::EventSystem>();
    std::optional<bool> enabledAtDestroy;
    auto* probe = holder->AddComponent<DispatcherProbe>();
    probe->enabledAtDestroy = &enabledAtDestroy;
    probe->events = events;
    engine::Ref<engine::GameObject> alive(holder);
    int frames = 0;
    // The dispatcher must still be enabled before each frame that begins with its object alive, so
    // disabling and removal have to fall within one frame.
    while (alive && frames < 600) {
        EXPECT_TRUE(events->enabled());
        Frames(1);
        ++frames;
    }
    ASSERT_FALSE(alive) << "the dispatcher's object is removed";
    EXPECT_EQ(enabledAtDestroy, std::optional<bool>(false)) << "disabled first";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Next") << "in the frame of the scene change";
    EXPECT_EQ(engine::EventSystem::current(), nullptr);
}

struct LanguageCase {
    int stored;
    const char* list;  // "", "_kr", "_jp"
    const char* name;
};

class LoaderPicture : public LoaderRun, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LoaderPicture, ComesFromTheListOfThePlayersLanguage) {
    // Stored before the boot scene loads, so that App finds the language when it starts.
    engine::PlayerPrefs::SetInt("sa_l", GetParam().stored);
    LoadBoot();
    Loader* loader = TheLoader();
    const std::string suffix = GetParam().list;
    const auto& expected = suffix == "_kr" ? loader->_loadingMessageSprites_kr
                           : suffix == "_jp" ? loader->_loadingMessageSprites_jp
                                             : loader->_loadingMessageSprites;
    // Compares addresses: PicturesFor has to hand back the loader's own list, not a copy with
    // equal contents.
    EXPECT_EQ(&loader->PicturesFor(App::Language()), &expected);
    for (int i = 0; i < 400 && !BarShown(loader); ++i) Frames(1);
    ASSERT_TRUE(loader->_loadingMessage->gameObject()->activeSelf());
    const engine::Sprite* shown = loader->_loadingMessage->sprite.get();
    // Any entry of the list will do; the case does not depend on which one is picked.
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const auto& s) { return s.get() == shown; }));
    // Checks the scene's data as well as the choice: a Korean picture must have "Loading_kr_0" in
    // its texture name, and one from the default list "Loading_0", which the suffixed names do not
    // contain.
    EXPECT_NE(shown->texture.find("Loading" + suffix + "_0"), std::string::npos) << shown->texture;
}

// Only 23 and 22 have lists of their own; the other languages, French and simplified Chinese
// included, fall back to the unsuffixed list.
INSTANTIATE_TEST_SUITE_P(Cases, LoaderPicture,
                         ::testing::Values(LanguageCase{23, "_kr", "Korean"}, LanguageCase{22, "_jp", "Japanese"},
                                           LanguageCase{10, "", "English"}, LanguageCase{14, "", "French"},
                                           LanguageCase{40, "", "Chinese simplified"}),
                         tests::ByName());

TEST_F(LoaderRun, AnEmptyListOrAnEmptyEntryLeavesThePictureHidden) {
    for (bool emptyEntry : {false, true}) {
        // SetUp runs once for the whole test, so the second round has to clear the first one's
        // runtime, App and loader state itself.
        engine::ResetRuntime();
        App::ResetProcessState();
        Loader::ResetProcessState();
        LoadBoot();
        Loader* loader = TheLoader();
        // Changed after loading but before the first frame, ahead of the choice of picture. Only
        // the unsuffixed list is touched, so the case relies on a language that uses it.
        loader->_loadingMessageSprites.clear();
        // Adds a single reference to nothing, so whichever entry is picked is the empty one.
        if (emptyEntry) loader->_loadingMessageSprites.emplace_back();
        for (int i = 0; i < 400 && !BarShown(loader); ++i) Frames(1);
        ASSERT_TRUE(BarShown(loader));
        EXPECT_FALSE(loader->_loadingMessage->gameObject()->activeSelf()) << (emptyEntry ? "empty entry" : "empty list");
    }
}

struct VersionCase {
    const char* version;
    bool dev;
    bool reported;
    const char* name;
};

class LoaderVersion : public LoaderRun, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(LoaderVersion, AReleaseBuildReportsALastPartThatIsNotZero) {
    if (GetParam().dev) UseDev();
    engine::Application::version = GetParam().version;
    // The event is one of those sent only once the social network is up (App's start-up does it).
    shell::Analytics::Social().Init({});
    // A bare loader without the boot scene: the version report must not depend on the logos or the
    // bar.
    engine::GameObject* object = engine::GameObject::Create("Loader");
    object->AddComponent<Loader>();
    Frames(1);
    engine::Object::Destroy(object);
    Frames(1);
    const auto logged = Logged("last_promo_fail");
    if (GetParam().reported) {
        ASSERT_EQ(logged.size(), 1u);
        // The parameters are a JSON array of name and value pairs; the first has to carry the
        // whole version, not just its last part.
        EXPECT_EQ(nlohmann::json::parse(logged[0].params)[0], nlohmann::json::array({"version", GetParam().version}));
    } else {
        EXPECT_TRUE(logged.empty());
    }
}

// What counts is the text after the last dot, or the whole version when there is none. "00" is as
// good as zero, while "beta" is not a number and is reported. A development build stays silent
// even for 2.1.3.
INSTANTIATE_TEST_SUITE_P(Cases, LoaderVersion,
                         ::testing::Values(VersionCase{"2.1.0", false, false, "2.1.0"}, VersionCase{"2.1.00", false, false, "2.1.00"},
                                           VersionCase{"2.1.3", false, true, "2.1.3"}, VersionCase{"2.1.beta", false, true, "2.1.beta"},
                                           VersionCase{"7", false, true, "a lone 7"}, VersionCase{"0", false, false, "a lone 0"},
                                           VersionCase{"2.1.3", true, false, "development 2.1.3"}),
                         tests::ByName());

}  // namespace
