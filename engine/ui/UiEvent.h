#pragma once
// Listeners that code adds to an interface element's event, called in the order they were added.
// Adding answers a token for removing. A listener may add or remove listeners, or destroy the element,
// while the event runs: the listeners present when it was raised are the ones called.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        const int token = nextToken_++;
        listeners_.emplace_back(token, std::move(listener));
        return token;
    }
    void Remove(int token) {
        std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }

    void Invoke(Args... args) const {
        const auto listeners = listeners_;
        for (const auto& entry : listeners) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextToken_ = 1;
};

}  // namespace engine
