#pragma once
// The update notice: a popup telling the player that a newer version exists, answering whether the
// player chose to update or to wait. The popup is made on first need from the template that the
// settings asset names, kept across scene loads, and driven through whichever of its components
// implements IUpdateNotifyPopupView.
#include <functional>

#include "engine/scene/Component.h"

namespace shell {

class IUpdateNotifyPopupView;

class UpdateNotifyHelper {
public:
    enum class EResult { Update = 1, NotNow = 2 };
    using Callback = std::function<void(EResult)>;

    // Shows the popup; `onHideCallback` (may be empty) receives the player's choice once, or NotNow
    // at once when the popup is already shown or cannot be made.
    static void ShowPopup(Callback onHideCallback = {});
    // Closes a shown popup; its caller's callback is then never called.
    static void HidePopup();
    // True while the popup is shown.
    static bool IsVisiblePopup();

private:
    static bool TryLoadView();
    static bool ViewAlive();
};

// The popup's component. Show must call `onCloseCallback` once, when the player closes the popup;
// Hide closes it without a result.
class IUpdateNotifyPopupView {
public:
    virtual ~IUpdateNotifyPopupView() = default;
    virtual void Show(UpdateNotifyHelper::Callback onCloseCallback) = 0;
    virtual void Hide() = 0;
};

}  // namespace shell
