#pragma once
// An ordered list of parameterless callbacks, called in the order they were added. Adding the same
// callback twice calls it twice; removing takes its last occurrence out.
#include <cstddef>
#include <vector>

#include "kit/update/Callable.h"

namespace kit {

class KCallbackList {
public:
    void Add(const Callable<void()>& callback);
    // False when the callback is not in the list.
    bool Remove(const Callable<void()>& callback);
    bool Contains(const Callable<void()>& callback) const;
    bool empty() const { return callbacks_.empty(); }
    std::size_t size() const { return callbacks_.size(); }
    void Clear() { callbacks_.clear(); }

    // Calls every callback of the list as it is now. A failing callback is logged as an exception and
    // the others still run, so one broken pass does not stop the kit's other passes.
    void Invoke() const;

private:
    std::vector<Callable<void()>> callbacks_;
};

}  // namespace kit
