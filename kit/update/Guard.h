#pragma once
// Runs caller-supplied code and turns what it throws into text, for the kit's "log it and go on" rule.
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace kit {

// The error's text when `call` throws, nothing when it returns normally.
template <class F>
std::optional<std::string> TryRun(F&& call) {
    try {
        std::forward<F>(call)();
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
        return std::string("an unknown error was thrown");
    }
}

}  // namespace kit
