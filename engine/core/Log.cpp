/*
 * Filters log messages, prints them to standard error and hands them to subscribed handlers. The
 * Debug calls funnel into Write, which asks the shared Logger whether the type passes, echoes the
 * line, then captures one stack trace for the handlers. Handlers live in one process-wide table
 * keyed by token. LogCapture is itself such a handler: it subscribes on construction, and
 * unsubscribes and restores the echo setting on destruction.
 */
#include "engine/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace engine {

namespace {
struct HandlerTable {
    std::map<int, LogHandler> handlers;
    int next = 1;
    bool dispatching = false;
};
// Built on first use, so code that logs or subscribes during static initialization finds a
// constructed table.
HandlerTable& Handlers() {
    static HandlerTable table;
    return table;
}

// backtrace_symbols gives "binary(mangled+0x1f) [0x...]"; keep the demangled name when there is one.
std::string Demangle(const char* symbol) {
    std::string text(symbol);
    auto open = text.find('(');
    auto plus = text.find('+', open == std::string::npos ? 0 : open);
    // With "app(_Z3foov+0x1f)", open is 3 and plus is 11, so the seven characters between give
    // "foo()". A frame without a symbol, "app(+0x1f)", has plus right after open and is returned
    // whole.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. Names it
    // rejects, such as plain C functions, keep the raw text.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name) return text;
    return name.get();
}
}  // namespace

bool Application::isPlaying = true;
bool Application::isEditor = false;
std::string Application::version = HOSPITAL_VERSION;
std::string Application::productName = HOSPITAL_PRODUCT;
std::string Application::persistentDataPath;
RuntimePlatform Application::platform = RuntimePlatform::LinuxPlayer;
bool Application::quitRequested_ = false;
int Debug::breakRequests = 0;

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

// Compares enum values: with the filter at Warning (2), Error (0) and Assert (1) pass and Log (3)
// is dropped. Exception (4) would fail that comparison, so it is let through first.
bool Logger::IsLogTypeAllowed(LogType type) const {
    if (!logEnabled) return false;
    if (type == LogType::Exception) return true;
    if (filterLogType == LogType::Exception) return true;
    return static_cast<int>(type) <= static_cast<int>(filterLogType);
}

std::string CaptureStackTrace(int skip) {
    void* frames[64];
    int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string trace;
    // Skip this function itself as well as the caller's request.
    for (int i = 1 + skip; i < count; ++i) {
        trace += symbols ? Demangle(symbols[i]) : std::string("?");
        trace += '\n';
    }
    // The strings share one block with the array, so this single free releases them too.
    std::free(symbols);
    return trace;
}

// The returned lock owns the mutex until the caller drops it. The mutex is not recursive: a thread
// holding it must not log with the echo on.
std::unique_lock<std::mutex> LockStandardError() {
    static std::mutex mutex;
    return std::unique_lock<std::mutex>(mutex);
}

Logger& Debug::unityLogger() {
    static Logger logger;
    return logger;
}

void Debug::Write(LogType type, const std::string& message) {
    Logger& logger = unityLogger();
    if (!logger.IsLogTypeAllowed(type)) return;
    if (logger.echoToStderr) {
        // Released before the handlers run, so a handler that logs can still print its line.
        const auto lock = LockStandardError();
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), message.c_str());
    }
    HandlerTable& table = Handlers();
    // A handler that logs must not recurse into the handlers again.
    if (table.dispatching || table.handlers.empty()) return;
    table.dispatching = true;
    // Skipping one more frame leaves out Write itself.
    std::string trace = CaptureStackTrace(1);
    // Handlers may subscribe or unsubscribe while running without disturbing this loop; such
    // changes take effect from the next message.
    auto copy = table.handlers;
    for (auto& [token, handler] : copy) {
        try {
            handler(message, trace, type);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[Exception] log handler failed: %s\n", e.what());
        }
    }
    table.dispatching = false;
}

void Debug::Log(const std::string& message) { Write(LogType::Log, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& error) { Write(LogType::Exception, error.what()); }
void Debug::LogException(const std::string& message) { Write(LogType::Exception, message); }

int Application::AddLogHandler(LogHandler handler) {
    HandlerTable& table = Handlers();
    int token = table.next++;
    table.handlers.emplace(token, std::move(handler));
    return token;
}

void Application::RemoveLogHandler(int token) { Handlers().handlers.erase(token); }

// The old echo setting is saved before silencing. Nested captures must end in reverse order to
// restore it properly.
LogCapture::LogCapture(bool silence) : previousEcho_(Debug::unityLogger().echoToStderr) {
    if (silence) Debug::unityLogger().echoToStderr = false;
    token_ = Application::AddLogHandler([this](const std::string& condition, const std::string& trace, LogType type) {
        entries_.push_back({condition, trace, type});
    });
}

LogCapture::~LogCapture() {
    Application::RemoveLogHandler(token_);
    Debug::unityLogger().echoToStderr = previousEcho_;
}

bool LogCapture::Contains(LogType type, const std::string& fragment) const {
    for (const auto& e : entries_)
        if (e.type == type && e.condition.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogType type) const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.type == type;
    return n;
}

}  // namespace engine
