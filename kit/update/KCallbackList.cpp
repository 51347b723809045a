/*
 * Runs callbacks from a copy of the list, so edits made while it runs take effect from the next
 * Invoke().
 */
#include "kit/update/KCallbackList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "kit/update/Guard.h"

namespace kit {

void KCallbackList::Add(const Callable<void()>& callback) {
    if (callback) callbacks_.push_back(callback);
}

bool KCallbackList::Remove(const Callable<void()>& callback) {
    auto last = std::find(callbacks_.rbegin(), callbacks_.rend(), callback);
    if (last == callbacks_.rend()) return false;
    // A reverse iterator's base() lies one element past the one it refers to, hence the extra
    // step: in [a, b, a], removing a erases index 2.
    callbacks_.erase(std::next(last).base());
    return true;
}

bool KCallbackList::Contains(const Callable<void()>& callback) const {
    return std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end();
}

void KCallbackList::Invoke() const {
    // A copy: a callback may add or remove others while the list runs.
    const std::vector<Callable<void()>> snapshot = callbacks_;
    for (const auto& callback : snapshot) {
        if (auto error = TryRun([&callback] { callback(); })) engine::Debug::LogException(*error);
    }
}

}  // namespace kit
