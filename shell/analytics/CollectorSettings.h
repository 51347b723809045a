#pragma once
// Where stored analytics events are delivered, when anywhere: a setting outside the repository.
//   environment  HOSPITAL_ANALYTICS_COLLECTOR (the address), HOSPITAL_ANALYTICS_TOKEN (optional)
//   or the file  $XDG_CONFIG_HOME/hospital/analytics.json (else ~/.config/hospital/analytics.json):
//                {"collector": "https://collector.example/events", "token": "..."}
// The environment wins over the file. The token goes out as "Authorization: Bearer <token>" and is
// never logged.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace shell {

struct CollectorSettings {
    std::string address;  // http or https, no credentials in it
    std::string token;    // empty: no Authorization header
    int batchSize = 100;  // events per request
    std::chrono::milliseconds retryDelay{2000};     // after the first failure; doubles up to the maximum
    std::chrono::milliseconds maxRetryDelay{60000};
};

// Reads the settings. No address anywhere: nullopt and no message. A bad address or a settings file
// that does not parse: nullopt and a warning that names what was wrong.
std::optional<CollectorSettings> ReadCollectorSettings();

// "" when the address can be used; else why not.
std::string CheckCollectorAddress(const std::string& address);

// The user's config folder: $XDG_CONFIG_HOME when absolute, else ~/.config.
std::filesystem::path UserConfigDir();

}  // namespace shell
