#pragma once
// The app shell's bootstrap component. It sits in the first scene, survives every later scene load and
// brings the outside services up one step every frame or two (the social network, analytics, the
// app-services dependency check); at creation it loads the user record, narrows the log of release
// builds, caps the frame rate, claims the single-instance slot and installs the app-wide log handler
// (crash log always, the chat reporter in development builds). It also keeps the interface language
// ("sa_l", "sa_cl"), runs routines for code that is not a component, offers resolution presets and
// re-activates the social network after a long pause. A release build whose version is not
// major.minor.0 reports it ("invalid_ver") and quits.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/scene/Component.h"
#include "shell/bootstrap/Services.h"

namespace shell {

class App final : public engine::Component {
    ENGINE_TYPE(App)
public:
    using SystemLanguage = engine::SystemLanguage;
    static constexpr SystemLanguage DEFAULT_LAN = SystemLanguage::English;
    enum class ResolutionType { Native = 0, _720 = 1, _900 = 2, _1080 = 3 };
    // Seconds an app must have been in the background before its return re-activates the social network.
    static constexpr double kReactivateAfterSeconds = 5.0;
    static constexpr float kDependencyTimeoutSeconds = 15.0f;

    // The interface language: the stored "sa_l" when it is a language, else DEFAULT_LAN (nothing is
    // stored by reading). Setting a new one stores it and marks it as the player's choice ("sa_cl").
    static SystemLanguage Language();
    static void SetLanguage(SystemLanguage language);
    static bool IsChangedLanguage();
    // A live App that has finished its start-up.
    static bool IsInitialized();
    static App* singleton();

    // The remote-configuration change event (nothing here raises it yet; Raise is for a config source).
    static int AddOnChangedRemoteConfig(std::function<void()> listener);
    static void RemoveOnChangedRemoteConfig(int token);
    static void RaiseOnChangedRemoteConfig();

    // The app's version string, as the build set it.
    std::string AppFootTail() const { return engine::Application::version; }

    // Routines run on the live App's object (an error is logged and nothing runs when there is none).
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
    static void CancelRoutine(const engine::RoutineHandle& handle);
    // Stops the handle's routine, then starts `routine` (none: the handle is cleared).
    static void SwapRoutine(engine::RoutineHandle& handle, engine::Routine routine);
    static void ReleaseRoutine(engine::RoutineHandle& handle);

    static void SetResolution(ResolutionType type);
    // The screen's short side becomes resShort pixels, keeping the display's shape; a display smaller
    // than that keeps its own resolution.
    static void SetResolution(int resShort);
    static void SetResolutionNactive();
    static void RegistDontDestroy();

    // The app-wide log handler: errors and exceptions go to the crash log and, when there is one, to the
    // chat reporter; other messages are ignored.
    void LogMessageReceiver(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    // "SetResolution" (short side) and "SetResolutionType" (a ResolutionType) by name, so that a
    // settings button or an animation event can pick a resolution.
    void Methods(engine::MethodTable& m) override;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pause) override;
    void OnDestroy() override;

    // The wall clock of the background rule (tests set another).
    static std::function<std::chrono::system_clock::time_point()> clock;
    // Forgets what this process knew (language read, social network started, listeners, the clock);
    // for tests and hosts that play several app lives in one process.
    static void ResetProcessState();

    bool hasErrorReporter() const { return _slack != nullptr; }

private:
    void SetResolutionByName(int resShort) { SetResolution(resShort); }
    void SetResolutionTypeByName(int type) { SetResolution(static_cast<ResolutionType>(type)); }
    engine::Routine StartUp();
    engine::Routine InitFirebase();
    void CheckReleaseVersion();

    bool _isInitialized = false;
    std::unique_ptr<ErrorReporter> _slack;
    std::chrono::system_clock::time_point _pausedTime{};
    int _logToken = 0;
    std::unique_ptr<DependencyCheck> _dependencies;
};

}  // namespace shell
