#pragma once
// Runs a caller's callback so that its error is logged instead of breaking the view that called it.
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Log.h"

namespace shell {

inline void GuardedCall(const std::function<void()>& callback, const char* where) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string(where) + ": " + e.what());
    } catch (...) {
        engine::Debug::LogException(std::string(where) + ": unknown error");
    }
}

}  // namespace shell
