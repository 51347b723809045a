/*
 * Forwards one fixed event name to the analytics, keeping no state.
 */
#include "shell/notice/InappReview.h"

#include "shell/analytics/Analytics.h"

namespace shell {

void InappReview::Show() { Analytics::LogFirebase("prompt_ratings"); }

}  // namespace shell
