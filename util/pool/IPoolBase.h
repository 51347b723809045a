#pragma once
// The two interfaces of pooling that do not depend on the item type: a pool as its items see it, and
// an item that wants to hear of its own pooling.
#include <any>

namespace util {

// Every PoolBase<T> is one. An item reaches its pool through this without knowing the pool's item
// type: the object is converted to the pool's item type when it is one (the item itself, a pointer
// to it, or an IPoolObject* that is it); an object of another type counts as an absent item, so
// Contains answers false and Return and Terminate do nothing.
class IPoolBase {
public:
    virtual ~IPoolBase() = default;
    virtual bool Contains(const std::any& item) = 0;
    virtual void Return(const std::any& item) = 0;
    virtual void Terminate(const std::any& item) = 0;
};

class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    // The pool that generated the item; set when it is generated, cleared when it is terminated.
    virtual IPoolBase* OwnPool() const = 0;
    virtual void SetOwnPool(IPoolBase* pool) = 0;
    // Once, after the item was made.
    virtual void OnGenerate() = 0;
    // Each time the item is handed out.
    virtual void OnGet() = 0;
    // Each time the item goes back to the inactive store (also right after generation by Prepare).
    virtual void OnReturn() = 0;
    // Once, when the item is destroyed.
    virtual void OnTerminate() = 0;
};

}  // namespace util
