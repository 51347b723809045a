/*
 * Holds a clamped balance and tells its registered listeners, by pointer and in order of
 * registration, when it really changes.
 */
#include "shell/hud/CurrencyCounter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace shell {

void CurrencyCounter::Add(int amount) {
    // The sum is made in 64 bits so it can't overflow before the clamp: 5 plus -8 gives 0.
    const std::int64_t next = std::clamp<std::int64_t>(static_cast<std::int64_t>(_value) + amount, 0,
                                                       std::numeric_limits<int>::max());
    if (next == _value) return;
    _value = static_cast<int>(next);
    // A copy: a listener may come or go while the change is told.
    const auto listeners = _listeners;
    // Only pointers are copied, so a listener removed during the round is still called and must
    // live until it ends.
    for (const Listener* listener : listeners)
        if (listener && *listener) (*listener)(_value);
}

void CurrencyCounter::AddListener(const Listener* listener) {
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void CurrencyCounter::RemoveListener(const Listener* listener) { std::erase(_listeners, listener); }

}  // namespace shell
