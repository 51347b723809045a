#pragma once
// The loading overlay, callable from anywhere: a full-screen cover that fades in and out, and a
// parts-of-screen indicator with a moving icon. On first use it loads its settings from
// "Marrowind/SimpleLoadingSettings" and its view from the template "SimpleLoadingView", makes the view
// once and keeps it across scene loads; what is missing is logged and tried again at the next call.
#include <functional>
#include <string>

#include "engine/scene/Object.h"

namespace shell {

class SimpleLoadingSettings;
class SimpleLoadingView;

class SimpleLoading {
public:
    using DoneCallback = std::function<void()>;

    static constexpr const char* FOLDER_SETTINGS = "Marrowind";
    static constexpr const char* FILE_SETTINGS = "SimpleLoadingSettings";
    static inline const std::string SettingsPath = std::string(FOLDER_SETTINGS) + "/" + FILE_SETTINGS;
    static constexpr const char* ViewPath = "SimpleLoadingView";

    // The view exists and shows that layer.
    static bool IsVisibleFullOfScreen();
    static bool IsVisiblePartsOfScreen();

    // Without a view the callback (may be empty) is called at once; with one, as the view says.
    static void ShowFullOfScreen(DoneCallback doneCallback = {});
    static void HideFullOfScreen(DoneCallback doneCallback = {});
    // Nothing without a view.
    static void ShowPartsOfScreen();
    static void HidePartsOfScreen();

private:
    // Loads what is not there yet; answers the view, or null.
    static SimpleLoadingView* Prepare();
    static void InitSettings();
    static void InitView();
};

}  // namespace shell
