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

}  // namespace shell
