#pragma once
// The moment the app asks the player for a store rating. Only the prompt is reported; the store's
// rating flow is not part of the app.
namespace shell {

class InappReview {
public:
    // Sends the event "prompt_ratings", not gated.
    static void Show();
};

}  // namespace shell
