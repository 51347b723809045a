/*
 * Finds a collector address and token in the environment or a JSON file, and returns nothing when
 * delivery should stay off. Both sources pass through the same address check, so a bad address is
 * refused alike wherever it came from. Only the address and token are read here; batch size and
 * delays keep their defaults.
 */
#include "shell/analytics/CollectorSettings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace shell {

namespace {

std::optional<std::string> FromEnvironment(const char* name) {
    // A variable set to nothing counts as unset, so an empty HOSPITAL_ANALYTICS_COLLECTOR falls
    // through to the file.
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<CollectorSettings> Checked(CollectorSettings settings, const std::string& from) {
    std::string problem = CheckCollectorAddress(settings.address);
    if (!problem.empty()) {
        engine::Debug::LogWarning("Analytics: the collector address from " + from + " is not used: " + problem +
                                  "; events stay in the local store");
        return std::nullopt;
    }
    return settings;
}

}  // namespace

std::filesystem::path UserConfigDir() {
    if (auto xdg = FromEnvironment("XDG_CONFIG_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) return *xdg;
    if (auto home = FromEnvironment("HOME")) return std::filesystem::path(*home) / ".config";
    return {};
}

std::string CheckCollectorAddress(const std::string& address) {
    const auto scheme = address.find("://");
    if (scheme == std::string::npos) return "it has no scheme (http:// or https://)";
    const std::string name = address.substr(0, scheme);
    if (name != "http" && name != "https") return "only http and https are allowed, not " + name;
    const std::string rest = address.substr(scheme + 3);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty()) return "it names no host";
    if (authority.find('@') != std::string::npos) return "it carries credentials; put them in the token setting";
    for (char c : address) {
        // Without the cast, bytes from 0x80 up are negative where char is signed and would be
        // refused as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return "it contains spaces or control characters";
    }
    return "";
}

std::optional<CollectorSettings> ReadCollectorSettings() {
    // Once this variable is set the file is not read, even if the address is refused, so a token
    // from the file never goes to an address from the environment.
    if (auto address = FromEnvironment("HOSPITAL_ANALYTICS_COLLECTOR")) {
        CollectorSettings settings;
        settings.address = *address;
        settings.token = FromEnvironment("HOSPITAL_ANALYTICS_TOKEN").value_or("");
        return Checked(settings, "HOSPITAL_ANALYTICS_COLLECTOR");
    }
    const std::filesystem::path config = UserConfigDir();
    if (config.empty()) return std::nullopt;
    const std::filesystem::path file = config / "hospital" / "analytics.json";
    std::ifstream in(file);
    if (!in) return std::nullopt;
    // The false turns parse exceptions off: malformed or empty content gives a discarded value
    // instead.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Debug::LogWarning("Analytics: " + file.string() + " is not a JSON object; no collector is used");
        return std::nullopt;
    }
    auto text = [&json](const char* key) -> std::optional<std::string> {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto address = text("collector");
    if (!address || address->empty()) {
        // {"collector": 5} warns, while an object without the key means no collector was asked for
        // and stays silent.
        if (json.contains("collector")) {
            engine::Debug::LogWarning("Analytics: \"collector\" in " + file.string() + " is not an address; no collector is used");
        }
        return std::nullopt;
    }
    CollectorSettings settings;
    settings.address = *address;
    settings.token = text("token").value_or("");
    return Checked(settings, file.string());
}

}  // namespace shell
