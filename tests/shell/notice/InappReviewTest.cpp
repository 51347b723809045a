#include <gmock/gmock.h>

#include "shell/notice/InappReview.h"
#include "tests/shell/analytics/AnalyticsFixture.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;

using InappReviewTest = AnalyticsFixture;

// The prompt is reported as it is asked for, every time, and before the social SDK is up: it is not gated.
TEST_F(InappReviewTest, EachPromptReachesTheStoreUngated) {
    InappReview::Show();
    InappReview::Show();
    EXPECT_THAT(Firebase(), ElementsAre("prompt_ratings", "prompt_ratings"));
}

}  // namespace
}  // namespace shell::test
