// Where the player's data lives when no one says otherwise: the XDG base directory rules.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {

namespace {

// Unset and empty variables count as absent alike.
std::optional<std::filesystem::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path HomeDir() {
    if (auto home = FromEnvironment("HOME")) return *home;
    // No HOME (a service, a stripped environment): the account database still knows it.
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return found->pw_dir;
    }
    Debug::LogWarning("PlayerPrefs: neither HOME nor the account database gives a home folder; using the current folder");
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path PlayerPrefs::ResolveDataDir(const std::optional<std::filesystem::path>& flag) {
    if (flag && !flag->empty()) return *flag;
    if (auto dir = FromEnvironment("HOSPITAL_DATA_DIR")) return *dir;
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "hospital";
    return HomeDir() / ".local" / "share" / "hospital";
}

}  // namespace engine
