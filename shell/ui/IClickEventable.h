#pragma once
// What an interface screen offers to the buttons and toggles that report to it.
namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace shell {

class IClickEventable {
public:
    virtual ~IClickEventable() = default;
    virtual void OnButtonEvent(engine::Button* button) = 0;
    virtual void OnToggleEvent(engine::Toggle* toggle) = 0;
};

// Marks an interface type whose elements are assigned to it from its scene (nothing to implement).
class IAssignable {
public:
    virtual ~IAssignable() = default;
};

}  // namespace shell
