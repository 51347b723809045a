#include "shell/analytics/AnalyticsFormat.h"

#include "engine/core/Format.h"

namespace shell::analytics_format {

std::string D3(long long value) { return engine::FormatInt(value, "D3"); }
// Two digits is a minimum width: 12 gives "Day12" and 123 gives "Day123".
std::string Day(int day) { return engine::Format("Day{0:00}", day); }
std::string ThemeStep(int theme, int step) { return engine::Format("Theme{0:00}-Step{1:00}", theme, step); }
std::string Joined(const std::string& prefix, long long number) { return engine::Format("{0}_{1}", prefix, number); }
std::string Design(const std::string& category, const std::string& subCategory, const std::string& outcome) {
    return engine::Format("{0}:{1}:{2}", category, subCategory, outcome);
}
std::string TutorialDay(int day, int step, const std::string& stepName) {
    std::string text = engine::Format("Day{0}", day);
    // Step 0 ignores stepName: day 3 gives "Day3", while step 2 named "x" gives "Day3:Step2_x".
    // Unlike Day, nothing is zero-padded.
    if (step != 0) text += engine::Format(":Step{0}_{1}", step, stepName);
    return text;
}
std::string Shade(int order) { return engine::Format("Shade_{0}", order); }
std::string AdImpressionMilestone(int count) { return engine::Format("AdImpression_{0}", count); }

}  // namespace shell::analytics_format
