#pragma once
// The outside services the bootstrap brings up, each behind a small interface with a real default here
// (the social network's SDK is the analytics facade's, Analytics::Social()):
//   CrashLog         the crash-reporting log: an append-only file in the data folder, rotated by size
//   DependencyCheck  the app-services platform's dependency check: probes run on a worker thread
//   ErrorReporter    the chat error reporter of development builds (the team chat's SlackLogger)
// AppServices::Get() holds the ones in use; the app replaces them at start-up, tests swap them.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace shell {

// Appends one entry per call to <folder>/crash.log ("<UTC time> <text>"); when the file would grow past
// `maxBytes`, it becomes crash.log.1 (replacing the older one) and a new file starts. Thread-safe.
class CrashLog {
public:
    static constexpr const char* kFileName = "crash.log";
    static constexpr uintmax_t kDefaultMaxBytes = 512 * 1024;

    // An empty folder: the app's persistent data folder at the time of each write.
    explicit CrashLog(std::filesystem::path folder = {}, uintmax_t maxBytes = kDefaultMaxBytes);
    // False when the entry could not be written (the reason goes to standard error, never to the log,
    // which would call back here).
    bool Log(const std::string& text);
    std::filesystem::path path() const;

private:
    std::filesystem::path folder_;
    uintmax_t maxBytes_;
    std::mutex mutex_;
};

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* DependencyStatusName(DependencyStatus status);

// One thing the app's services need; answers an empty text when it is fine, else what is wrong.
struct DependencyProbe {
    std::string name;
    DependencyStatus failure = DependencyStatus::UnavailableOther;
    std::function<std::string()> check;
};

// Runs the probes in order on a worker thread and reports the first failure, or Available. The callback
// runs on the worker thread. The destructor waits for a check still running.
class DependencyCheck {
public:
    struct Result {
        DependencyStatus status = DependencyStatus::Available;
        std::string detail;  // "<probe>: <what is wrong>" for a failure
    };
    explicit DependencyCheck(std::vector<DependencyProbe> probes);
    ~DependencyCheck();
    DependencyCheck(const DependencyCheck&) = delete;
    DependencyCheck& operator=(const DependencyCheck&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(const Result&)> onComplete);

    // The data folder (as it is now) can be created and written into: a probe file is written, read back
    // and removed.
    static DependencyProbe DataFolderWritable();
    // The analytics store's file (as it is now) opens for reading and writing as an SQLite database;
    // a store kept in memory, or none running, fails.
    static DependencyProbe AnalyticsStoreOpens();

private:
    std::vector<DependencyProbe> probes_;
    std::thread worker_;
};

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void SetupAdditionalData(const std::string& title, const std::string& text) = 0;
    virtual void SendToRemote(const std::string& condition, const std::string& stackTrace) = 0;
};

// The team chat's reporter (ChatErrorReporter::Make).
std::function<std::unique_ptr<ErrorReporter>()> DefaultErrorReporter();

struct AppServices {
    std::shared_ptr<CrashLog> crashLog = std::make_shared<CrashLog>();
    // Made on the main thread when the check starts, so each probe can take what it needs with it.
    std::function<std::vector<DependencyProbe>()> dependencyProbes = [] {
        return std::vector<DependencyProbe>{DependencyCheck::DataFolderWritable(), DependencyCheck::AnalyticsStoreOpens()};
    };
    // The chat error reporter of development builds (ChatErrorReporter::Make); none when empty or null.
    std::function<std::unique_ptr<ErrorReporter>()> makeErrorReporter = DefaultErrorReporter();

    static AppServices& Get();
    // Back to the defaults above.
    static void Reset();
};

}  // namespace shell
