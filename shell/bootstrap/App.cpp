/*
 * Brings the app up and keeps its process-wide state. Awake claims the single live instance and
 * hooks into logging; Start then runs a coroutine that starts the social SDK, analytics and a
 * dependency check in turn, with frames between them, and ends with a version check. State that
 * must outlive one App object, such as the language and the listeners, sits in a struct reached
 * through P(). The static routine helpers work on the live instance, so they need its Awake to
 * have run first.
 */
#include "shell/bootstrap/App.h"

#include <atomic>
#include <map>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Screen.h"
#include "shell/analytics/Analytics.h"
#include "shell/bootstrap/BuildSetting.h"
#include "shell/bootstrap/User.h"

namespace shell {

using engine::Debug;
using engine::PlayerPrefs;
using engine::Screen;

namespace {

constexpr const char* kLanguageKey = "sa_l";
constexpr const char* kChangedLanguageKey = "sa_cl";

struct ProcessState {
    engine::SystemLanguage language = engine::SystemLanguage::None;
    engine::Ref<App> singleton;
    bool initFB = false;
    std::map<int, std::function<void()>> onChangedRemoteConfig;
    int nextListener = 1;
};
// A function-local static is built on first use, so it is ready even for a caller that runs while
// other globals are still being initialised.
ProcessState& P() {
    static ProcessState state;
    return state;
}

void SetChangedLanguage(bool changed) { PlayerPrefs::SetInt(kChangedLanguageKey, changed ? 1 : 0); }

}  // namespace

std::function<std::chrono::system_clock::time_point()> App::clock = [] { return std::chrono::system_clock::now(); };

// Clears memory only: the preferences stay, so the next call to Language reads the stored language
// again.
void App::ResetProcessState() {
    P() = ProcessState{};
    clock = [] { return std::chrono::system_clock::now(); };
}

App::SystemLanguage App::Language() {
    ProcessState& p = P();
    if (p.language == SystemLanguage::None) {
        const int stored = PlayerPrefs::GetInt(kLanguageKey, static_cast<int>(DEFAULT_LAN));
        // A stored number that is not a defined language gives DEFAULT_LAN; the preference itself
        // is not rewritten.
        p.language = engine::IsDefinedSystemLanguage(stored) ? static_cast<SystemLanguage>(stored) : DEFAULT_LAN;
    }
    return p.language;
}

void App::SetLanguage(SystemLanguage language) {
    if (language == P().language) return;
    P().language = language;
    PlayerPrefs::SetInt(kLanguageKey, static_cast<int>(language));
    SetChangedLanguage(true);
}

bool App::IsChangedLanguage() { return PlayerPrefs::GetInt(kChangedLanguageKey, 0) == 1; }

App* App::singleton() { return P().singleton.get(); }

bool App::IsInitialized() {
    const App* app = singleton();
    return app && app->_isInitialized;
}

int App::AddOnChangedRemoteConfig(std::function<void()> listener) {
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer listener until ResetProcessState restarts the count.
    const int token = P().nextListener++;
    P().onChangedRemoteConfig.emplace(token, std::move(listener));
    return token;
}

void App::RemoveOnChangedRemoteConfig(int token) { P().onChangedRemoteConfig.erase(token); }

void App::RaiseOnChangedRemoteConfig() {
    // Iterates over a copy, so a listener may add or remove listeners without breaking the loop.
    // One removed during the round is still called in it; one added waits for the next.
    const auto listeners = P().onChangedRemoteConfig;
    for (const auto& [token, listener] : listeners)
        if (listener) listener();
}

engine::RoutineHandle App::StartRoutine(engine::Routine routine) {
    App* app = singleton();
    if (!app) {
        Debug::LogError("[Marrowind.Core.App.StartRoutine] there is no App to run the routine on");
        return {};
    }
    return app->StartCoroutine(std::move(routine));
}

void App::CancelRoutine(const engine::RoutineHandle& handle) {
    if (App* app = singleton()) app->StopCoroutine(handle);
}

// The old routine is cancelled before the new one starts, so the two do not run side by side under
// one handle. An invalid routine, or having no App, leaves the handle empty.
void App::SwapRoutine(engine::RoutineHandle& handle, engine::Routine routine) {
    if (handle.IsValid()) CancelRoutine(handle);
    handle = routine.valid() ? StartRoutine(std::move(routine)) : engine::RoutineHandle{};
}

void App::ReleaseRoutine(engine::RoutineHandle& handle) {
    if (handle.IsValid()) CancelRoutine(handle);
    handle = {};
}

void App::SetResolution(ResolutionType type) {
    switch (type) {
        case ResolutionType::Native: SetResolutionNactive(); return;
        case ResolutionType::_900: SetResolution(900); return;
        case ResolutionType::_1080: SetResolution(1080); return;
        case ResolutionType::_720:
        default: SetResolution(720); return;
    }
}

// Scales the shorter side to `resShort`, keeps the aspect ratio and does not enlarge. With 720, a
// 1080x2160 screen has d = 2 and becomes 720x1440, and 1920x1080 has d = 0.5625 and becomes
// 1280x720; a screen 600 wide and 1000 high keeps its own size.
void App::SetResolution(int resShort) {
    const engine::Resolution current = Screen::currentResolution();
    const int w = current.width, h = current.height;
    // A width of zero would make the ratio infinite, and the cast to int further down would then
    // be undefined.
    if (w <= 0 || h <= 0) {
        SetResolutionNactive();
        return;
    }
    const double d = static_cast<double>(h) / static_cast<double>(w);
    int width = 0, height = 0;
    if (d < 1.0) {
        if (h < resShort) {
            SetResolutionNactive();
            return;
        }
        // The cast drops the fraction: 1366x768 at 720 gives 1280.625, so the width is 1280.
        width = static_cast<int>(resShort / d);
        height = resShort;
    } else {
        if (w < resShort) {
            SetResolutionNactive();
            return;
        }
        width = resShort;
        height = static_cast<int>(d * resShort);
    }
    Screen::SetResolution(width, height, true);
}

void App::SetResolutionNactive() {
    const engine::Resolution current = Screen::currentResolution();
    Screen::SetResolution(current.width, current.height, true);
}

void App::RegistDontDestroy() {
    App* app = singleton();
    if (!app) return;
    app->gameObject()->SetActive(true);
    engine::Object::DontDestroyOnLoad(app->gameObject());
}

void App::LogMessageReceiver(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    // Other log types stop here. `_slack` is set up in Awake for development builds alone, so it
    // has to be tested before use.
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    if (auto& crashLog = AppServices::Get().crashLog) crashLog->Log(condition + stackTrace);
    if (_slack) _slack->SendToRemote(condition, stackTrace);
}

void App::Awake() {
    User::Init();
    if (!BuildSetting::IS_DEV() && !BuildSetting::IS_ON_DEBUGLOG_AT_RELEASEMODE())
        Debug::unityLogger().filterLogType = engine::LogType::Error;
    _isInitialized = false;
    engine::Time::targetFrameRate = 60;

    // A second App removes its own object and leaves before it registers itself or adds a log
    // handler; with two handlers, each error would be reported twice.
    if (App* live = singleton(); live && live != this) {
        Destroy(gameObject());
        return;
    }
    P().singleton = engine::Ref<App>(this);

    if (BuildSetting::IS_DEV()) {
        if (auto& make = AppServices::Get().makeErrorReporter) _slack = make();
        if (_slack) {
            _slack->SetupAdditionalData("Device Name", engine::SystemInfo::deviceName());
            _slack->SetupAdditionalData("Device Model", engine::SystemInfo::deviceModel());
            _slack->SetupAdditionalData("Operating System", engine::SystemInfo::operatingSystem());
        }
    }
    _logToken = engine::Application::AddLogHandler(
        [this](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            LogMessageReceiver(condition, stackTrace, type);
        });
}

void App::Methods(engine::MethodTable& m) {
    m.Add("SetResolution", &App::SetResolutionByName);
    m.Add("SetResolutionType", &App::SetResolutionTypeByName);
}

void App::Start() { StartCoroutine(StartUp()); }

engine::Routine App::StartUp() {
    DontDestroyOnLoad(gameObject());
    co_await engine::NextFrame();
    co_await engine::NextFrame();

    // The flag belongs to the process, not the object, so a later App does not start the SDK
    // again. It is set as soon as Init is requested; the callback activates the app whenever it
    // arrives.
    if (!P().initFB) {
        SocialEvents& social = Analytics::Social();
        if (social.IsInitialized()) social.ActivateApp();
        else social.Init([] { Analytics::Social().ActivateApp(); });
        P().initFB = true;
    }
    co_await engine::NextFrame();

    co_await engine::NextFrame();
    co_await engine::NextFrame();

    if (Analytics::Social().IsInitialized()) Analytics::Social().SetAdvertiserTrackingEnabled(true);
    co_await engine::NextFrame();
    co_await engine::NextFrame();

    Analytics::Init();
    co_await engine::NextFrame();
    co_await engine::NextFrame();

    co_await InitFirebase();

    // Reached whether the dependency check succeeded, failed or timed out, since InitFirebase logs
    // the trouble and returns. From here on IsInitialized answers true and OnApplicationPause may
    // activate the app again.
    _isInitialized = true;
    co_await engine::NextFrame();

    CheckReleaseVersion();
}

engine::Routine App::InitFirebase() {
    // Written by the worker thread, read here once a frame.
    struct Shared {
        std::atomic<bool> initialized{false};
        std::atomic<bool> wait{true};
        std::atomic<int> status{0};
        std::string detail;  // written before `wait` is cleared, read after
    };
    // Owned by both this routine and the callback: after a timeout the routine is gone while the
    // worker may still write its answer here.
    auto shared = std::make_shared<Shared>();
    float timer = kDependencyTimeoutSeconds;
    const auto& makeProbes = AppServices::Get().dependencyProbes;
    _dependencies = std::make_unique<DependencyCheck>(makeProbes ? makeProbes() : std::vector<DependencyProbe>{});
    _dependencies->CheckAndFixDependenciesAsync([shared](const DependencyCheck::Result& result) {
        shared->status = static_cast<int>(result.status);
        shared->detail = result.detail;
        if (result.status == DependencyStatus::Available) shared->initialized = true;
        // Cleared last, because this atomic store publishes the plain string `detail`: once the
        // loop sees false, the string is complete and can be read without a lock.
        shared->wait = false;
    });
    while (shared->wait) {
        timer -= engine::Time::deltaTime;
        // Ends the waiting, not the check itself. Start-up goes on, and a late answer only lands
        // in `shared`, where nobody reads it.
        if (timer < 0.0f) {
            Debug::LogWarning("[Marrowind.Core.App.InitFirebase] the dependency check gave no answer within 15 s; going on");
            co_return;
        }
        co_await engine::NextFrame();
    }
    if (!shared->initialized) {
        const auto status = static_cast<DependencyStatus>(shared->status.load());
        Debug::LogError(std::string("Could not resolve all Firebase dependencies ") + DependencyStatusName(status) +
                        (shared->detail.empty() ? "" : " (" + shared->detail + ")"));
    }
    co_await engine::NextFrame();
}

void App::CheckReleaseVersion() {
    if (BuildSetting::IS_DEV()) return;
    const std::string version = AppFootTail();
    // Starts with one empty part so that `parts.back()` exists for the first character.
    std::vector<std::string> parts{""};
    for (char c : version) {
        if (c == '.') parts.emplace_back();
        else parts.back() += c;
    }
    if (parts.size() == 3 && parts[2] == "0") return;
    Analytics::LogFirebase("invalid_ver", Analytics::FB_PARAM::version, version);
    Debug::LogWarning("[Marrowind.Core.App] version " + version + " is not of the form major.minor.0; quitting");
    engine::Application::Quit();
}

void App::OnApplicationPause(bool pause) {
    if (pause) {
        _pausedTime = clock();
        return;
    }
    const double away = std::chrono::duration<double>(clock() - _pausedTime).count();
    // An absence of exactly the limit is not enough. If the system clock was set back during the
    // pause, the span is negative and counts as a short absence.
    if (away > kReactivateAfterSeconds && _isInitialized && Analytics::Social().IsInitialized()) Analytics::Social().ActivateApp();
}

void App::OnDestroy() {
    // The handler captured `this`, so it has to go before the object does, or the next log line
    // would call into a destroyed App.
    if (_logToken) engine::Application::RemoveLogHandler(_logToken);
    _logToken = 0;
    // A duplicate that Awake turned away is destroyed through here as well and must not clear the
    // reference to the live instance.
    if (P().singleton.get() == this) P().singleton.Reset();
    _dependencies.reset();
}

}  // namespace shell
