/*
 * Gathers the report settings from a JSON file and the environment, and offers checks for the
 * token's form and the base address. Load takes the file's members over together or not at all,
 * then lets each non-empty environment variable override its own member. It does not run the two
 * checks itself, so loaded settings may still fail them.
 */
#include "shell/report/ChatSettings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace shell {

namespace {

// An unset variable and an empty one both come out as an empty string, so an empty variable never
// overrides the file.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// ASCII only, whatever the locale says.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

// The range must lie inside the text; IsBotToken makes sure of that by testing the length first.
bool AllOf(const std::string& text, size_t from, size_t count, bool (*test)(char)) {
    for (size_t i = from; i < from + count; ++i)
        if (!test(text[i])) return false;
    return true;
}

// Reads one text member; a member of another type is a fault of the file, named without its value.
bool ReadMember(const nlohmann::json& document, const char* name, std::string& out, std::string& fault) {
    // An absent member is no fault and leaves `out` as it was, so a file may give only some of the
    // settings.
    if (!document.contains(name)) return true;
    if (!document[name].is_string()) {
        fault = std::string("\"") + name + "\" is not a text";
        return false;
    }
    out = document[name].get<std::string>();
    return true;
}

}  // namespace

std::filesystem::path ChatSettings::DefaultFile() {
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty()) return std::filesystem::path(config) / "hospital" / "chat.json";
    const std::string home = Environment("HOME");
    if (!home.empty()) return std::filesystem::path(home) / ".config" / "hospital" / "chat.json";
    // With neither variable set the path is empty, which Load treats as having no file.
    return {};
}

ChatSettings ChatSettings::Load(const std::filesystem::path& file) {
    ChatSettings settings;
    std::error_code error;
    if (!file.empty() && std::filesystem::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Parse errors are reported by position only: their usual excerpt could show the token.
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        std::string fault;
        // A file that could not be opened gives an empty text, which is not valid JSON either;
        // this test comes first so that the message names the real cause.
        if (!in.good() && !in.eof()) fault = "it cannot be read";
        else if (document.is_discarded()) fault = "it is not valid JSON";
        else if (!document.is_object()) fault = "it is not a JSON object";
        // Filled apart from `settings`: if the token is a text but the channel is a number, the
        // token is not taken over either.
        ChatSettings fromFile;
        if (fault.empty() && ReadMember(document, "token", fromFile.token, fault) &&
            ReadMember(document, "channel", fromFile.channel, fault) &&
            ReadMember(document, "baseAddress", fromFile.baseAddress, fault))
            settings = fromFile;
        if (!fault.empty())
            engine::Debug::Log("Chat settings file " + file.string() + " is ignored: " + fault + ".");
    }
    if (std::string value = Environment(kTokenVariable); !value.empty()) settings.token = value;
    if (std::string value = Environment(kChannelVariable); !value.empty()) settings.channel = value;
    if (std::string value = Environment(kBaseAddressVariable); !value.empty()) settings.baseAddress = value;
    return settings;
}

bool ChatSettings::IsBotToken(const std::string& token) {
    // prefix(4) - number(13) - number(13) - key(24)
    if (token.size() != 57) return false;
    // The blocks cover 0-3, 5-17, 19-31 and 33-56, which puts the hyphens at 4, 18 and 32: 4 + 13
    // + 13 + 24 characters and 3 hyphens make 57.
    if (token[4] != '-' || token[18] != '-' || token[32] != '-') return false;
    return AllOf(token, 0, 4, &IsLetter) && AllOf(token, 5, 13, &IsDigit) && AllOf(token, 19, 13, &IsDigit) &&
           AllOf(token, 33, 24, &IsLetterOrDigit);
}

std::string ChatSettings::CheckBaseAddress(const std::string& address) {
    if (address.empty()) return "no base address is set";
    if (address.rfind("https://", 0) == 0) return address.size() > 8 ? "" : "the base address has no host";
    if (address.rfind("http://", 0) != 0) return "the base address is neither https nor http";
    std::string host = address.substr(7);
    host = host.substr(0, host.find('/'));
    if (!host.empty() && host.front() == '[') {
        // Inside brackets the colons belong to the IPv6 address, so the host ends at the bracket:
        // "[::1]:8080" gives "::1".
        host = host.substr(1, host.find(']') == std::string::npos ? std::string::npos : host.find(']') - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host == "127.0.0.1" || host == "localhost" || host == "::1") return {};
    return "plain http is only allowed to this machine; use https";
}

}  // namespace shell
