#pragma once
// The toast message, callable from anywhere: one line that rises into view, stays two seconds and rises
// out while fading. On first use it loads its settings from "Marrowind/SimpleToastMessageSettings" and
// its view from the template "SimpleToastMessageView", makes the view once and keeps it across scene
// loads. Missing settings are logged and tried again at the next call; once the settings are there, a
// view that could not be made is not tried again and toasts are dropped.
#include <functional>
#include <string>

namespace engine {
class Material;
}

namespace shell {

class SimpleToastMessageView;

class SimpleToastMessage {
public:
    using DoneCallback = std::function<void()>;

    static constexpr const char* SettingsPath = "Marrowind/SimpleToastMessageSettings";
    static constexpr const char* ViewPath = "SimpleToastMessageView";

    // Nothing for an empty message. `doneCallback` (may be empty) is called once the toast has risen out
    // or a newer one replaced it; a dropped toast never calls it.
    static void Show(const std::string& message, DoneCallback doneCallback = {});
    // The message's font (resource path; empty for the default one) and its look (null for the font's own).
    static void SetFont(const std::string& fontAsset, const engine::Material* fontMaterial);

    // The view, or null when there is none (yet).
    static SimpleToastMessageView* View();

private:
    static void Init();
};

}  // namespace shell
