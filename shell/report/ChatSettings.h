#pragma once
// Where error reports go and what authorises them: the chat service's bot token, the channel and the
// web API's base address. They are the user's settings, never part of the repository: a JSON file in
// the user's config folder, {"token": "...", "channel": "...", "baseAddress": "https://..."}, each
// member overridden by an environment variable. The token is a secret: nothing here ever logs it.
#include <filesystem>
#include <string>

namespace shell {

struct ChatSettings {
    std::string token;
    std::string channel;
    std::string baseAddress;

    static constexpr const char* kTokenVariable = "HOSPITAL_CHAT_TOKEN";
    static constexpr const char* kChannelVariable = "HOSPITAL_CHAT_CHANNEL";
    static constexpr const char* kBaseAddressVariable = "HOSPITAL_CHAT_BASE_URL";

    // $XDG_CONFIG_HOME/hospital/chat.json, else ~/.config/hospital/chat.json.
    static std::filesystem::path DefaultFile();
    // The file's members (a missing file gives none), then the environment's. A file that cannot be
    // used is named in one information line and ignored.
    static ChatSettings Load(const std::filesystem::path& file = DefaultFile());

    // The bot-token form, 57 characters: a four-letter type prefix, two 13-digit numbers and a
    // 24-character alphanumeric string, joined by hyphens.
    static bool IsBotToken(const std::string& token);

    // Empty when the address may carry the token, else why not. Only https, or plain http to this
    // machine itself (a local relay, the tests' server), so the token never crosses a network in clear.
    static std::string CheckBaseAddress(const std::string& address);
};

}  // namespace shell
