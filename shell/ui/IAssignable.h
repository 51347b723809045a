#pragma once
namespace shell {

// Marks an interface type whose elements are assigned to it from its scene (nothing to implement).
class IAssignable {
public:
    virtual ~IAssignable() = default;
};

}  // namespace shell
