#pragma once
// The engine log: four levels, a filter, and an event that every message passes through.
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Held by whoever writes to standard error, and by code that points standard error elsewhere for a while
// (the sound device's search, on its worker): a line written meanwhile waits instead of being swallowed.
std::unique_lock<std::mutex> LockStandardError();

// Same order and values as the engine log the game was written against.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// (condition, stack trace, type): what the app shell's handlers receive.
using LogHandler = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

class Logger {
public:
    // Messages of a type above the filter are dropped; exceptions always pass.
    // Error passes errors and asserts; Log (the default) passes everything.
    LogType filterLogType = LogType::Log;
    bool logEnabled = true;
    // When false, messages reach the handlers but are not printed to standard error.
    bool echoToStderr = true;

    bool IsLogTypeAllowed(LogType type) const;
};

class Debug {
public:
    static Logger& unityLogger();

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void LogException(const std::exception& error);
    static void LogException(const std::string& message);
    static void Write(LogType type, const std::string& message);
    // Asks the development environment to pause; without one it only counts the request.
    static void Break() { ++breakRequests; }
    static int breakRequests;
};

// Where the app runs; only the desktop player exists here, the others are for code that asks.
enum class RuntimePlatform { LinuxPlayer = 13, Android = 11, IPhonePlayer = 8, WebGLPlayer = 17 };

class Application {
public:
    // Subscribe to every message that passes the filter. Returns a token for RemoveLogHandler.
    static int AddLogHandler(LogHandler handler);
    static void RemoveLogHandler(int token);

    // The host ends its loop after the frame in which Quit was asked for.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuitRequest() { quitRequested_ = false; }
    static bool isPlaying;
    static bool isEditor;           // never: there is no development environment here
    static std::string version;      // the project's version (CMake), "major.minor.patch"
    static std::string productName;
    // The folder of the player's files (the preference store's folder); hosts set it before a scene loads.
    static std::string persistentDataPath;
    static RuntimePlatform platform;

private:
    static bool quitRequested_;
};

// The current C++ call stack, one demangled frame a line, innermost first; `skip` drops frames.
std::string CaptureStackTrace(int skip = 0);

// Collects log messages while alive; for tests and tools that read what was logged.
class LogCapture {
public:
    struct Entry {
        std::string condition;
        std::string stackTrace;
        LogType type;
    };
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(LogType type, const std::string& fragment) const;
    size_t Count(LogType type) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    int token_;
    bool previousEcho_;
};

}  // namespace engine
