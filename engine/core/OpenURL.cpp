#include "engine/core/OpenURL.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

std::string DefaultProgram() {
    const char* named = std::getenv(URLOpener::kProgramVariable);
    return named && *named ? named : URLOpener::kDefaultProgram;
}

std::string& Program() {
    // Initialised on the first call, so a later change to the environment variable is picked up
    // only when SetProgram gets an empty name.
    static std::string program = DefaultProgram();
    return program;
}

// Openers still running, so that WaitForOpeners can wait for them.
struct Running {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
    int started = 0;
};
Running& Openers() {
    static Running running;
    return running;
}

// Only the letters of text are folded, so prefix must be in lower case.
bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Collects the opener's exit so that it does not linger as a zombie process.
[[maybe_unused]] void Reap(pid_t pid) {  // unused in the browser build, which has no processes
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Running& running = Openers();
        std::lock_guard lock(running.mutex);
        --running.count;
        running.done.notify_all();
    }).detach();
}

}  // namespace

const std::string& URLOpener::program() { return Program(); }

void URLOpener::SetProgram(const std::string& program) { Program() = program.empty() ? DefaultProgram() : program; }

bool URLOpener::IsOpenable(const std::string& url) {
    size_t rest = 0;
    if (StartsWithIgnoringCase(url, "http://")) rest = 7;
    else if (StartsWithIgnoringCase(url, "https://")) rest = 8;
    else return false;
    // A host must follow the scheme.
    if (url.size() == rest || url[rest] == '/') return false;
    // Unsigned, because bytes from 0x80 up would be negative in a signed char and be refused as <=
    // 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool URLOpener::Open(const std::string& url) {
    if (!IsOpenable(url)) {
        Debug::LogError("Refused to open \"" + url + "\": only http and https addresses are opened.");
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // A page opens the address in a new tab of the browser; there is no program to start.
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    std::lock_guard lock(Openers().mutex);
    ++Openers().started;
    return true;
#else
    const std::string program = Program();
    std::string address = url;
    char* argv[] = {const_cast<char*>(program.c_str()), address.data(), nullptr};
    Running& running = Openers();
    // Counted before the start, so that a fast opener's exit never finds the count at zero.
    {
        std::lock_guard lock(running.mutex);
        ++running.count;
    }
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        {
            std::lock_guard lock(running.mutex);
            --running.count;
        }
        Debug::LogError("Could not start \"" + program + "\" to open \"" + url + "\": " + std::strerror(error));
        return false;
    }
    {
        std::lock_guard lock(running.mutex);
        ++running.started;
    }
    Reap(pid);
    return true;
#endif
}

void URLOpener::WaitForOpeners() {
    Running& running = Openers();
    std::unique_lock lock(running.mutex);
    // Returns at once when the count is zero; otherwise each wake-up checks it again, as other
    // openers may still run.
    running.done.wait(lock, [&] { return running.count == 0; });
}

int URLOpener::OpenedCount() {
    Running& running = Openers();
    std::lock_guard lock(running.mutex);
    return running.started;
}

}  // namespace engine
